/*
 * Turns the entries of the network settings pages into ZPL and SGD command text, and hands the
 * finished job to the print system. The two page checks return the first problem as a message, or
 * an empty string, and can be called on their own; MakeNetworkSettings runs them again before it
 * builds anything. Its command text goes through networkJob to become bytes, and sendRaw submits
 * those and starts a watch that purges the job later. Nothing is kept between calls, and the
 * helpers depend only on their arguments.
 */
#include "NetworkCommands.h"

#include "JobPurge.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QPasswordDigestor>
#include <QRegularExpression>
#include <QStringList>

// The one definition of this category; JobPurge.cpp merely declares it and logs through it.
Q_LOGGING_CATEGORY(lcNetConfig, "cardovel.netconfig")

namespace NetConfig {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A static address as the printer takes it: four numbers 0 to 255.
bool isAddress(const QString &text)
{
    // Empty parts are kept by split, so "1..2.3" yields four parts and is refused for the empty
    // one below.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // Three digits at most also keeps toInt far from overflow. Leading zeros pass: "001" reads
        // as 1.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            // isDigit accepts the digits of other scripts too; their codes lie above '9', so the
            // second test shuts them out.
            if (!c.isDigit() || c.unicode() > '9')
                return false;
        }
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

// Text that goes into a command as a parameter: a caret or tilde would start
// a new command and a comma would split the parameter.
bool isParameterText(const QString &text)
{
    // Control characters are refused along with the three separators because commands are divided
    // by line breaks. Blanks, letters beyond ASCII and empty text pass.
    for (const QChar c : text) {
        if (c == QLatin1Char('^') || c == QLatin1Char('~') || c == QLatin1Char(',') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString parameterMessage(const QString &field)
{
    return QStringLiteral("The %1 cannot hold ^, ~, commas or control characters.").arg(field);
}

bool isPassPhrase(const QString &text)
{
    // WPA's limits for a pass phrase. With only 0x20 to 0x7e let through below, characters and
    // bytes are the same count. A raw key of 64 hex digits is too long and is refused.
    if (text.size() < 8 || text.size() > 63)
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// Refuses the static addresses: all four parts empty is "You have empty
// fields", anything else that is no address names the field.
QString addressProblem(const NetworkEntries &e)
{
    const std::pair<const QString *, const char *> fields[] = {
        {&e.ipAddress, "IP Address"}, {&e.subnetMask, "Subnet Mask"}, {&e.gateway, "Default gateway"}};
    for (const auto &[value, name] : fields) {
        if (*value == QLatin1String("..."))
            return QStringLiteral("You have empty fields");
    }
    for (const auto &[value, name] : fields) {
        if (!isAddress(*value))
            return QStringLiteral("The %1 \"%2\" is not an address: enter four numbers from 0 to 255.")
                .arg(QLatin1String(name), *value);
    }
    return QString();
}

// A host name the printer keeps and a network shows as it is: letters,
// digits and "-", not at either end.
QString hostNameProblem(const QString &host)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    // Empty is allowed, since the builder then leaves out the name command. The pattern lets a
    // single letter or digit through: "a" and "a-1" fit, "-a" and "a-" do not.
    if (host.isEmpty() || (host.size() <= kMostHostNameCharacters && form.match(host).hasMatch()))
        return QString();
    return QStringLiteral("The host name may have at most %1 characters: letters A-Z, digits 0-9 and \"-\" (not "
                          "first or last). \"%2\" cannot be used.")
        .arg(kMostHostNameCharacters)
        .arg(host);
}

// A WEP key as the printer takes it: 10 (40-bit) or 26 (128-bit) hex
// digits, or 5 or 13 characters of text.
QString wepKeyProblem(const QString &key, int number, bool wep128, bool hex)
{
    // An unused key slot is no problem, whichever of the four it is.
    if (key.isEmpty())
        return QString();
    // For example, 128-bit with hex gives 26 digits, and 40-bit with text gives 5 characters.
    const int length = hex ? (wep128 ? 26 : 10) : (wep128 ? 13 : 5);
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]*$"));
    bool fits = key.size() == length && (hex ? hexDigits.match(key).hasMatch() : isParameterText(key));
    // Can only turn fits to false. It holds text keys to printable ASCII, so that 5 or 13
    // characters are also 5 or 13 bytes.
    for (const QChar c : key)
        fits = fits && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (fits)
        return QString();
    return QStringLiteral("Key %1 must be %2 %3 for %4-bit WEP.")
        .arg(number)
        .arg(length)
        .arg(hex ? QStringLiteral("hexadecimal digits (0-9, A-F)")
                 : QStringLiteral("characters of plain text, without ^, ~ or commas"))
        .arg(wep128 ? 128 : 40);
}

QString addressLine(const NetworkEntries &e)
{
    return e.dhcp ? QStringLiteral("A")
                  : QStringLiteral("P,") + e.ipAddress + QLatin1Char(',') + e.subnetMask + QLatin1Char(',') + e.gateway;
}

} // namespace

QString addressPageProblem(const NetworkEntries &e)
{
    // With DHCP the static fields are not looked at, so leftovers in them do not block the page.
    if (!e.dhcp) {
        if (const QString problem = addressProblem(e); !problem.isEmpty())
            return problem;
    }
    if (const QString problem = hostNameProblem(e.hostName.trimmed()); !problem.isEmpty())
        return problem;
    // The client identifier goes only into the wireless commands, so the wired road does not test
    // it.
    if (!e.wired && (!isParameterText(e.clientIdPrefix) || !isParameterText(e.clientIdSuffix)))
        return parameterMessage(QStringLiteral("client identifier"));
    return QString();
}

QString wirelessPageProblem(const NetworkEntries &e)
{
    const QString essid = e.essid.trimmed();
    if (!isParameterText(essid))
        return parameterMessage(QStringLiteral("ESSID"));
    // The limit counts UTF-8 bytes after trimming, not characters: "é" takes two.
    if (const int bytes = int(essid.toUtf8().size()); bytes > kMostEssidBytes)
        return QStringLiteral("The ESSID may have at most %1 bytes (letters A-Z and digits take one byte each, "
                              "other letters two to four); this one has %2.")
            .arg(kMostEssidBytes)
            .arg(bytes);
    const bool wep40 = e.securityMode == QLatin1String("WEP 40-bit");
    const bool wep128 = e.securityMode == QLatin1String("WEP 128-bit");
    if (wep40 || wep128) {
        // Key 1 is taken as typed and the others trimmed. The builder prepares its list in the
        // same way, and the two must agree so that what is checked is what is sent.
        const QString keys[] = {e.key1, e.key2.trimmed(), e.key3.trimmed(), e.key4.trimmed()};
        for (int i = 0; i < 4; ++i) {
            // Tested before the length, so that a comma in a key is reported as a forbidden
            // character and not as a wrong size.
            if (!isParameterText(keys[i]))
                return parameterMessage(QStringLiteral("WEP keys"));
            if (const QString problem = wepKeyProblem(keys[i], i + 1, wep128, e.hexKeys); !problem.isEmpty())
                return problem;
        }
    } else if (e.securityMode == QLatin1String("WPA-PSK/WPA2-PSK") && !isPassPhrase(e.key1.trimmed())) {
        return QStringLiteral("The password must be 8 to 63 characters of plain text (letters, digits, "
                              "blanks and punctuation).");
    }
    return QString();
}

NetworkBuild MakeNetworkSettings(const NetworkEntries &e, const QString &language)
{
    NetworkBuild out;
    // Case is ignored, so "z" passes as well; any other language is refused before the entries are
    // looked at.
    if (language.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        out.message = QStringLiteral("Network configuration is available for ZPL printers only.");
        return out;
    }
    out.message = addressPageProblem(e);
    if (out.message.isEmpty() && !e.wired)
        out.message = wirelessPageProblem(e);
    // Every refusal leaves by an early return with a message; ok and commands are set only at the
    // very end.
    if (!out.message.isEmpty())
        return out;

    QStringList lines{QStringLiteral("^XA")};
    if (e.wired) {
        // The IP address page shows the host name on both roads: a name
        // typed on the wired one is sent as the wireless one is, not dropped.
        const QString host = e.hostName.trimmed();
        if (!isParameterText(host)) {
            out.message = parameterMessage(QStringLiteral("host name"));
            return out;
        }
        // The parentheses matter: the choice covers only the prefix, and the address part follows
        // either one, as in "^ND2,A".
        lines << (e.internalServer ? QStringLiteral("^ND2,") : QStringLiteral("^ND1,")) + addressLine(e);
        lines << QStringLiteral("^NBC") << QStringLiteral("^NC1") << QStringLiteral("^NPP");
        if (!host.isEmpty())
            lines << QStringLiteral("^NN") + host;
        lines << QStringLiteral("^XZ");
    } else {
        const QString host = e.hostName.trimmed();
        const QString essid = e.essid.trimmed();
        if (!isParameterText(host))
            out.message = parameterMessage(QStringLiteral("host name"));
        else if (!isParameterText(e.clientIdPrefix) || !isParameterText(e.clientIdSuffix))
            out.message = parameterMessage(QStringLiteral("client identifier"));
        else if (!isParameterText(essid))
            out.message = parameterMessage(QStringLiteral("ESSID"));
        if (!out.message.isEmpty())
            return out;

        lines << QStringLiteral("^WI") + addressLine(e) << QStringLiteral("^NC2") << QStringLiteral("^NPP");
        if (!host.isEmpty())
            lines << QStringLiteral("^NN") + host;
        // The identifier is sent only when both halves hold more than blanks. Trimming serves the
        // test alone; the command carries the text as typed.
        if (!e.clientIdPrefix.trimmed().isEmpty() && !e.clientIdSuffix.trimmed().isEmpty()) {
            // Off is 0; On is 1, 2 or 3 by the identifier's type.
            const int code = e.clientIdEnabled == 1 ? 1 + e.clientIdType : 0;
            // arg fills in the number before the entries are appended, so a "%1" typed into them
            // stays as it is. Enabled with type 2 gives "^KC3,0,".
            lines << QStringLiteral("^KC%1,0,").arg(code) + e.clientIdPrefix + QLatin1Char(',') + e.clientIdSuffix;
        }
        // The same trimmed ESSID must go into calculatepsk below, since the key is derived from
        // it; a differing blank would give a key that does not match the network.
        lines << QStringLiteral("^WS") + essid + QStringLiteral(",I,L,,,") << QStringLiteral("^NBS");

        const bool wep40 = e.securityMode == QLatin1String("WEP 40-bit");
        const bool wep128 = e.securityMode == QLatin1String("WEP 128-bit");
        if (e.securityMode == QLatin1String("None")) {
            lines << QStringLiteral("^WX01");
        } else if (wep40 || wep128) {
            const QStringList keys{e.key1, e.key2.trimmed(), e.key3.trimmed(), e.key4.trimmed()};
            for (const QString &key : keys) {
                if (!isParameterText(key)) {
                    out.message = parameterMessage(QStringLiteral("WEP keys"));
                    return out;
                }
            }
            QString auth;
            if (e.authType == QLatin1String("Open"))
                auth = QStringLiteral(",O,");
            else if (e.authType == QLatin1String("Shared"))
                auth = QStringLiteral(",S,");
            if (!auth.isEmpty()) {
                // wepIndex counts from 0, the command from 1. All four slots are joined even when
                // empty, so each key keeps its place: index 0, Open and hex with only the first
                // key filled gives "^WX02,1,O,H,key,,,".
                lines << (wep40 ? QStringLiteral("^WX02,") : QStringLiteral("^WX03,")) + QString::number(e.wepIndex + 1)
                             + auth + (e.hexKeys ? QStringLiteral("H") : QStringLiteral("S")) + QLatin1Char(',')
                             + keys.join(QLatin1Char(','));
            }
        } else if (e.securityMode == QLatin1String("WPA-PSK/WPA2-PSK")) {
            const QString pass = e.key1.trimmed();
            if (!isPassPhrase(pass)) {
                out.message = QStringLiteral("The password must be 8 to 63 characters of plain text (letters, digits, "
                                             "blanks and punctuation).");
                return out;
            }
            // The derived key is sent, not the pass phrase.
            lines << QStringLiteral("^WX09,") + calculatepsk(essid, pass);
        }
        lines << QStringLiteral("^XZ");
    }
    // A second, separate format that saves the settings made by the first; it has to follow them.
    lines << QStringLiteral("^XA") << QStringLiteral("^JUS") << QStringLiteral("^XZ");
    // The reset must be the last command, after the settings are saved and the variables set,
    // because it restarts the printer.
    if (!e.wired) {
        // Region and band are fixed: the printer decides from what it hears.
        lines << QStringLiteral("! U1 setvar \"wlan.country_code\" \"not selected\"")
              << QStringLiteral("! U1 setvar \"wlan.international_mode\" \"off\"")
              << QStringLiteral("! U1 setvar \"wlan.allowed_band\" \"all\"")
              << QStringLiteral("! U1 do \"device.reset\" \"\"");
    }
    // join puts line ends only between the lines, so the last command gets its own here.
    out.commands = lines.join(kCrLf) + kCrLf;
    out.ok = true;
    return out;
}

QByteArray networkJob(const QString &commands, bool model78)
{
    QByteArray job;
    // The prefix sets the comma, caret and tilde that the commands rely on, so it has to come
    // first. Its literal is split after \x10 because the C that follows would otherwise be read as
    // another hex digit.
    if (model78)
        job += QByteArray("\x10" "CT~~CD,~CC^~CT~\r\n\r\n");
    job += commands.toUtf8() + "\r\n";
    return job;
}

QString calculatepsk(const QString &essid, const QString &passPhrase)
{
    // The WPA standard's derivation: PBKDF2 with HMAC-SHA1, the ESSID as salt, 4096 rounds and 32
    // bytes, given as 64 hex digits. The ESSID's upper and lower case count, and changing any of
    // these values gives a key the network will not accept.
    return QString::fromLatin1(QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, passPhrase.toUtf8(),
                                                                  essid.toUtf8(), 4096, 32)
                                   .toHex());
}

bool sendRaw(const QString &queue, const QByteArray &job, QString *error)
{
    // Taken once and used for the clean-up, the sending and the watch, so that all three speak to
    // the same scheduler.
    const Scheduler scheduler = currentScheduler();
    // Jobs of an earlier run that ended before its job had printed.
    purgeFinishedNetworkJobs(scheduler);
    // The clean-up's result is ignored, as a failure there need not stop this send. The local
    // string lets the caller pass a null error, which submitRawJob itself does not allow for.
    QString reason;
    const int jobId = submitRawJob(scheduler, queue, job, &reason);
    if (jobId <= 0) {
        if (error)
            *error = QStringLiteral("The settings could not be sent to %1: %2").arg(queue, reason);
        qCWarning(lcNetConfig) << "the scheduler refused the network job for" << queue << reason;
        return false;
    }
    JobPurgeWatch::start(scheduler, jobId, queue);
    // True means the scheduler has accepted the job, not that the printer has received it.
    return true;
}

} // namespace NetConfig
