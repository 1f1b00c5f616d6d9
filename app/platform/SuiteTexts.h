#pragma once

// The two texts that Cardovel writes and root puts where the system acts on
// them: the root broker's polkit action (what pkexec runs it under, and the
// prompt's words) and the helper's launch agent (what every user's session
// starts). Plain C++, so that the root broker, which installs them, knows
// them byte for byte and installs nothing else in their places.
#include <string>

namespace suite {

constexpr char kBrokerActionId[] = "com.varnholt-group.cardovel.root-broker";
// Where pkexec and polkit find them: always the real system's paths.
constexpr char kBrokerProgram[] = "/usr/libexec/cardovel/cardovel-root-broker";
constexpr char kBrokerPolicy[] = "/usr/share/polkit-1/actions/com.varnholt-group.cardovel.root-broker.policy";
constexpr char kHelperLabel[] = "com.varnholt-group.helper";
// The helper's program below the system root, as the launch agent names it.
constexpr char kHelperProgram[] = "/Library/Application Support/Varnholt/Helpers/Halvorn.app/Contents/MacOS/Halvorn";

// The polkit action of the root broker. Its message names every kind of
// step the broker's verbs take (tools/rootbroker/verbs.cpp) and no other.
inline std::string brokerPolicyText()
{
    // Only an active session's administrator is remembered, for polkit's
    // few minutes: the pieces of one start's work that follow one another
    // ask once. Elsewhere every piece asks.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE policyconfig PUBLIC \"-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd\">\n"
                       "<policyconfig>\n"
                       "  <vendor>Varnholt</vendor>\n"
                       "  <action id=\"")
        + kBrokerActionId
        + "\">\n"
          "    <description>Install, repair and remove the label printer drivers and manage printer queues</description>\n"
          "    <message>Cardovel, the label printer set-up, needs an administrator's password for these steps only: "
          "copy its own label printer drivers, their helper and Cardovel itself from its application bundle into "
          "/Library/Printers/Varnholt, /Library/Application Support/Varnholt, the CUPS backend folder, "
          "/usr/libexec/cardovel and /Applications, set their owners and modes, and remove them; let the printer "
          "administrators and CUPS write its PPD and support folders; write its helper's launch agent and this "
          "action, with Cardovel's own texts; load its helper into every user's session (/etc/xdg/autostart, "
          "/etc/systemd/user), start, stop and unload it, with its records in /var/lib/cardovel; add, change, pause or "
          "remove printer queues and their jobs; and list printers through CUPS, its own backends and CUPS's usb "
          "backend. "
          "It runs no other command.</message>\n"
          "    <defaults>\n"
          "      <allow_any>auth_admin</allow_any>\n"
          "      <allow_inactive>auth_admin</allow_inactive>\n"
          "      <allow_active>auth_admin_keep</allow_active>\n"
          "    </defaults>\n"
          "    <annotate key=\"org.freedesktop.policykit.exec.path\">"
        + kBrokerProgram
        + "</annotate>\n"
          "  </action>\n"
          "</policyconfig>\n";
}

// Text for an XML element: "<", ">", "&" and '"' as entities (what Qt's
// toHtmlEscaped gives, so both sides write the same bytes).
inline std::string xmlEscaped(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The part of the launch agent before its daily time.
inline std::string launchAgentHead(const std::string &helperProgram)
{
    const std::string program = xmlEscaped(helperProgram);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "<key>Label</key>\n"
           "<string>"
        + std::string(kHelperLabel)
        + "</string>\n"
          "<key>Program</key>\n"
          "<string>"
        + program
        + "</string>\n"
          "<key>ProgramArguments</key>\n"
          "<array>\n"
          "<string>"
        + program
        + "</string>\n"
          "</array>\n"
          "<key>KeepAlive</key>\n"
          "<false/>\n"
          "<key>RunAtLoad</key>\n"
          "<true/>\n"
          "<key>StartCalendarInterval</key>\n";
}

// The helper's launch agent: it starts `helperProgram` at login and daily
// at hour:minute.
inline std::string launchAgentText(const std::string &helperProgram, int hour, int minute)
{
    return launchAgentHead(helperProgram) + "<dict>\n<key>Hour</key>\n<integer>" + std::to_string(hour)
        + "</integer>\n<key>Minute</key>\n<integer>" + std::to_string(minute) + "</integer>\n</dict>\n</dict>\n</plist>\n";
}

// Whether `text` is the launch agent for `helperProgram` at some time of day.
inline bool isLaunchAgentText(const std::string &text, const std::string &helperProgram)
{
    const std::string head = launchAgentHead(helperProgram) + "<dict>\n<key>Hour</key>\n<integer>";
    if (text.compare(0, head.size(), head) != 0)
        return false;
    // The two numbers, each of one or two digits; the rest must then be
    // exactly what launchAgentText writes around them.
    const auto number = [&](size_t at, int *value) {
        size_t end = at;
        while (end < text.size() && end - at < 2 && text[end] >= '0' && text[end] <= '9')
            ++end;
        *value = end == at ? -1 : std::stoi(text.substr(at, end - at));
        return end;
    };
    int hour = -1, minute = -1;
    const size_t afterHour = number(head.size(), &hour);
    const std::string between = "</integer>\n<key>Minute</key>\n<integer>";
    if (hour < 0 || hour > 23 || text.compare(afterHour, between.size(), between) != 0)
        return false;
    number(afterHour + between.size(), &minute);
    return minute >= 0 && minute <= 59 && text == launchAgentText(helperProgram, hour, minute);
}

} // namespace suite
