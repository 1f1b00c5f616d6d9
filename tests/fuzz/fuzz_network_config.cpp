// The wizard's network configuration: every field the user types, turned into
// the printer's command text. Fields are separated by zero bytes; the first
// bytes choose the switches and popup rows.
#include "FuzzSupport.h"

#include "NetworkCommands.h"

#include <QList>
#include <QStringList>

namespace {

const QStringList kSecurity = {QStringLiteral("None"), QStringLiteral("WEP 40-bit"), QStringLiteral("WEP 128-bit"),
                               QStringLiteral("WPA-PSK/WPA2-PSK")};
const QStringList kAuth = {QStringLiteral("Open"), QStringLiteral("Shared")};

// Commas each command line may hold: its own parameter separators. A field
// that brought one in would move every parameter after it.
int commasOf(const QString &line)
{
    if (line.startsWith(QLatin1String("^WS")))
        return 5;
    if (line.startsWith(QLatin1String("^KC")))
        return 3;
    if (line.startsWith(QLatin1String("^WX02")) || line.startsWith(QLatin1String("^WX03")))
        return 7;
    if (line.startsWith(QLatin1String("^WX09")))
        return 1;
    if (line.startsWith(QLatin1String("^ND")) || line.startsWith(QLatin1String("^WI")))
        return int(line.count(QLatin1Char(','))); // the address form: checked below
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QByteArray input = fuzz::bytes(data, size);
    const QList<QByteArray> fields = fuzz::bytes(data + 3, size - 3).split('\0');
    auto field = [&fields](int i) { return QString::fromUtf8(fields.value(i)); };
    NetConfig::NetworkEntries e;
    e.wired = data[0] & 1;
    e.internalServer = data[0] & 2;
    e.dhcp = data[0] & 4;
    e.hexKeys = data[0] & 8;
    e.clientIdEnabled = (data[0] >> 4) & 1;
    e.clientIdType = (data[0] >> 5) % 3;
    e.wepIndex = data[1] % 4;
    e.securityMode = data[2] % 5 < 4 ? kSecurity.at(data[2] % 5) : field(14);
    e.authType = (data[2] / 5) % 3 < 2 ? kAuth.at((data[2] / 5) % 3) : field(15);
    e.ipAddress = field(0);
    e.subnetMask = field(1);
    e.gateway = field(2);
    e.hostName = field(3);
    e.clientIdPrefix = field(4);
    e.clientIdSuffix = field(5);
    e.essid = field(6);
    e.key1 = field(7);
    e.key2 = field(8);
    e.key3 = field(9);
    e.key4 = field(10);

    const NetConfig::NetworkBuild built = NetConfig::MakeNetworkSettings(e, field(11).isEmpty() ? "Z" : field(11));
    if (!built.ok) {
        if (built.message.isEmpty())
            fuzz::fail("refused without a message", input);
        return 0;
    }
    if (!built.commands.endsWith(QLatin1String("\r\n")))
        fuzz::fail("the commands do not end with CR LF", input);
    const QStringList lines = built.commands.chopped(2).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        // One command a line: a ZPL command (one caret, no tilde) or a
        // Set-Get-Do line; no field opens another or ends the line early.
        const bool zpl = line.startsWith(QLatin1Char('^'));
        if (!(zpl || line.startsWith(QLatin1String("! U1 "))))
            fuzz::fail("a line that is no command", input);
        if (line.count(QLatin1Char('^')) != (zpl ? 1 : 0) || line.contains(QLatin1Char('~')))
            fuzz::fail("a field starts a command of its own", input);
        for (const QChar c : line)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                fuzz::fail("a control character in a command", input);
        if (line.count(QLatin1Char(',')) != commasOf(line))
            fuzz::fail("a field split a parameter", input);
        if ((line.startsWith(QLatin1String("^ND")) || line.startsWith(QLatin1String("^WI")))
            && !(line.endsWith(QLatin1Char('A')) || line.count(QLatin1Char(',')) == (line.startsWith(QLatin1String("^ND")) ? 4 : 3)))
            fuzz::fail("an address line of another form", input);
    }
    return 0;
}
