#include "txtrecord.h"

#include "messages.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace zelt {
namespace {

// TXT texts are logged one per line; a control byte in them must not start
// a line of its own in the scheduler's reading of standard error.
std::string forLog(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

// Cuts a text at a length limit.
std::string clip(std::string s, size_t max)
{
    if (s.size() > max)
        s.resize(max);
    return s;
}

bool startsWithNoCase(const std::string &s, const char *prefix)
{
    const size_t n = strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// Case-insensitive search, as text searches in this system ignore case
// unless a rule says otherwise. Returns npos when absent.
size_t findNoCase(const std::string &hay, const char *needle, size_t from = 0)
{
    const size_t n = strlen(needle);
    for (size_t i = from; i + n <= hay.size(); ++i)
        if (strncasecmp(hay.c_str() + i, needle, n) == 0)
            return i;
    return std::string::npos;
}

// Appends to a bounded text, cutting what does not fit.
void appendClipped(std::string &target, const std::string &more, size_t max)
{
    if (target.size() >= max)
        return;
    target.append(more, 0, max - target.size());
}

// Builds the "CMD:" language list from a page description list such as
// "application/pdf,image/urf". Returns the list with its leading comma, or an
// empty text when no known language is named.
std::string commandList(const std::string &pdl)
{
    std::string list;
    if (findNoCase(pdl, "application/pdf") != std::string::npos)
        list += ",PDF";
    if (findNoCase(pdl, "application/postscript") != std::string::npos)
        list += ",PS";
    if (findNoCase(pdl, "application/vnd.hp-PCL") != std::string::npos)
        list += ",PCL";
    for (size_t at = findNoCase(pdl, "image/"); at != std::string::npos;
         at = findNoCase(pdl, "image/", at + 6)) {
        if (list.size() < kCommandListMax)
            list += ',';
        // The subtype's letters and digits name the language ("urf", "pwg-raster" -> "PWG").
        for (size_t i = at + 6; i < pdl.size() && list.size() < kCommandListMax; ++i) {
            const unsigned char c = static_cast<unsigned char>(pdl[i]);
            if (!isalnum(c))
                break;
            list += static_cast<char>(toupper(c));
        }
    }
    return list;
}

} // namespace

int parsePriority(const std::string &value)
{
    errno = 0;
    const long v = strtol(value.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

TxtInfo parseTxtRecord(const uint8_t *data, size_t length)
{
    TxtInfo info;
    std::string make;
    std::string model = "Unknown";
    std::string pdl;
    std::string deviceId;

    const uint8_t *p = data;
    const uint8_t *end = data + length;
    while (data && p < end) {
        const size_t entryLen = *p;
        if (entryLen == 0 || p + 1 + entryLen > end)
            break;
        // Entries are C texts to every later consumer; an embedded zero ends one.
        std::string entry(reinterpret_cast<const char *>(p + 1), entryLen);
        entry = entry.substr(0, entry.find('\0'));
        p += 1 + entryLen;

        const size_t eq = entry.find('=');
        if (eq == std::string::npos) {
            logf("DEBUG2: query_callback: \"%s\" with no value.\n", forLog(entry).c_str());
            continue;
        }
        const std::string key = entry.substr(0, eq);
        const std::string value = entry.substr(eq + 1);
        logf("DEBUG2: query_callback: \"%s=%s\".\n", forLog(key).c_str(), forLog(value).c_str());

        if (startsWithNoCase(key, "usb_"))
            appendClipped(deviceId, key.substr(4) + ":" + value + ";", kDeviceIdMax);

        if (!strcasecmp(key.c_str(), "usb_MFG") || !strcasecmp(key.c_str(), "usb_MANU")
            || !strcasecmp(key.c_str(), "usb_MANUFACTURER")) {
            make = clip(value, kMakeMax);
        } else if (!strcasecmp(key.c_str(), "usb_MDL") || !strcasecmp(key.c_str(), "usb_MODEL")) {
            model = clip(value, kModelMax);
        } else if (!strcasecmp(key.c_str(), "product")) {
            // Ghostscript-based drivers advertise the rendering engine, not the printer.
            if (value.find("Ghostscript") != std::string::npos)
                continue;
            std::string m = value;
            if (!m.empty() && m[0] == '(') {
                m.erase(0, 1);
                if (m.size() > 1 && m.back() == ')')
                    m.pop_back();
            }
            model = clip(m, kModelMax);
        } else if (!strcasecmp(key.c_str(), "ty")) {
            model = clip(value.substr(0, value.find(',')), kModelMax);
        } else if (!strcasecmp(key.c_str(), "pdl")) {
            pdl = clip(value, kPdlMax);
        } else if (!strcasecmp(key.c_str(), "priority")) {
            info.priority = parsePriority(value);
        } else if (!strcasecmp(key.c_str(), "printer-type")) {
            info.printerType = true;
        } else if (!strcasecmp(key.c_str(), "UUID")) {
            info.uuid = value;
        }
    }

    // A device ID from make and model, for printers that do not send usb_ keys.
    if (deviceId.empty() && model != "Unknown") {
        if (!make.empty()) {
            deviceId = "MFG:" + make + ";MDL:" + model + ";";
        } else if (startsWithNoCase(model, "designjet ")) {
            deviceId = "MFG:HP;MDL:" + model.substr(10) + ";";
        } else if (startsWithNoCase(model, "stylus ")) {
            deviceId = "MFG:EPSON;MDL:" + model.substr(7) + ";";
        } else if (model.find(' ') != std::string::npos) {
            const size_t blank = model.find(' ');
            make = clip(model.substr(0, blank), kMakeMax);
            deviceId = "MFG:" + make + ";MDL:" + model.substr(blank + 1) + ";";
        }
        deviceId = clip(deviceId, kDeviceIdMax);
    }

    // The command set, unless the printer named its own (case counts here:
    // these are the 1284 keys as printers send them).
    if (!deviceId.empty() && deviceId.find("CMD:") == std::string::npos
        && deviceId.find("COMMAND SET:") == std::string::npos
        && (findNoCase(pdl, "application/pdf") != std::string::npos
            || findNoCase(pdl, "application/postscript") != std::string::npos
            || findNoCase(pdl, "application/vnd.hp-PCL") != std::string::npos
            || findNoCase(pdl, "image/") != std::string::npos)) {
        const std::string list = commandList(pdl);
        appendClipped(deviceId, "CMD:" + list.substr(list.empty() ? 0 : 1) + ";", kDeviceIdMax);
    }

    if (!deviceId.empty())
        info.deviceId = deviceId;

    if (!make.empty()) {
        std::string mm = clip(make + " " + model, kMakeModelMax);
        // Some printers repeat their maker in the model name.
        if (startsWithNoCase(mm, "EPSON EPSON "))
            mm.erase(0, 6);
        else if (startsWithNoCase(mm, "HP HP "))
            mm.erase(0, 3);
        else if (startsWithNoCase(mm, "Lexmark International Lexmark "))
            mm.erase(0, 22);
        info.makeModel = mm;
    } else {
        info.makeModel = model;
    }
    return info;
}

} // namespace zelt
