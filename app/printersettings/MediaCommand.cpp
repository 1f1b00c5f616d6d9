#include "MediaCommand.h"

#include <QStringList>

namespace PrinterSettings {
namespace {

// The command around its media code. Lengths in packet headers are
// big-endian and count the header; remote-mode counts are little-endian.
QByteArray commandBefore()
{
    QByteArray b;
    auto raw = [&b](std::initializer_list<int> bytes) {
        for (int v : bytes)
            b.append(char(v));
    };
    auto text = [&b](const char *t) { b.append(t); };
    // EJL entry into packet mode (plain bytes, not a packet).
    raw({0x00, 0x00, 0x00, 0x1B, 0x01}); text("@EJL 1284.4\n@EJL\n@EJL\n");
    raw({0x00, 0x00, 0x00, 0x08, 0x01, 0x00, 0x00, 0x10});           // Init, revision 1.0
    raw({0x00, 0x00, 0x00, 0x11, 0x01, 0x00, 0x09}); text("EPSON-DATA");
    raw({0x00, 0x00, 0x00, 0x11, 0x01, 0x00, 0x09}); text("EPSON-CTRL");
    raw({0x00, 0x00, 0x00, 0x12, 0x01, 0x00, 0x09}); text("EPSON-XCTRL");
    raw({0x00, 0x00, 0x00, 0x18, 0x01, 0x00, 0x09}); text("EPSON-DOWNCONTENT");
    raw({0x00, 0x00, 0x00, 0x11, 0x01, 0x00, 0x01, 0x40, 0x40, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}); // OpenChannel
    raw({0x00, 0x00, 0x00, 0x0D, 0x01, 0x00, 0x04, 0x40, 0x40, 0x00, 0x80, 0xFF, 0xFF}); // CreditRequest
    // Data packet on socket 0x40, 90 bytes with its header.
    raw({0x40, 0x40, 0x00, 0x5A, 0x00, 0x01});
    raw({0x00, 0x00, 0x00, 0x1B, 0x01}); text("@EJL 1284.4\n@EJL     \n");
    raw({0x1B, 0x40});
    raw({0x1B, 0x28, 0x52, 0x08, 0x00, 0x00}); text("REMOTE1");
    text("EX"); raw({0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24});     // media code follows
    return b;
}

QByteArray commandAfter()
{
    QByteArray b;
    auto raw = [&b](std::initializer_list<int> bytes) {
        for (int v : bytes)
            b.append(char(v));
    };
    auto text = [&b](const char *t) { b.append(t); };
    text("SV"); raw({0x00, 0x00});
    raw({0x1B, 0x00, 0x00, 0x00});
    raw({0x1B, 0x40});
    raw({0x1B, 0x28, 0x52, 0x08, 0x00, 0x00}); text("REMOTE1");
    text("JE"); raw({0x01, 0x00, 0x00});
    raw({0x1B, 0x00, 0x00, 0x00});
    raw({0x00, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x02, 0x40, 0x40, 0x00}); // CloseChannel
    return b;
}

QString hexPairs(const QByteArray &bytes)
{
    QString out;
    for (char c : bytes)
        out += QStringLiteral("%1 ").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return out;
}

} // namespace

int mediaCode(const QString &word)
{
    if (word == QLatin1String("continuous"))
        return 0x00;
    if (word == QLatin1String("diecut"))
        return 0x02;
    if (word == QLatin1String("blackmark labels"))
        return 0x03;
    return -1;
}

QString mediaWordOfRow(const QString &rowText)
{
    if (rowText == QLatin1String("Die Cut Standard Labels On Rolls (with backing between each label)"))
        return QStringLiteral("diecut");
    // The wizard's own popup words this row "... No Gaps"; both mean it.
    if (rowText == QLatin1String("Continuous Paper (Or Continuous Labels)")
        || rowText == QLatin1String("Continuous Paper (Or Continuous Labels No Gaps)"))
        return QStringLiteral("continuous");
    if (rowText == QLatin1String("Black Marked on underside of backing Labels"))
        return QStringLiteral("blackmark labels");
    return QString();
}

QString mediaCommandHex(const QString &word)
{
    const int code = mediaCode(word);
    if (code < 0)
        return QString();
    // The text before the code ends "24 "; the code's pair takes its blank
    // like every other byte.
    return hexPairs(commandBefore()) + QStringLiteral("%1 ").arg(code, 2, 16, QLatin1Char('0'))
        + hexPairs(commandAfter());
}

} // namespace PrinterSettings

namespace UtilityMod {

QByteArray usbhexconverter(const QString &hex)
{
    QStringList items = hex.split(QLatin1Char(' '));
    items.removeLast(); // the text after the final blank: no blank ends it
    QByteArray out;
    for (const QString &item : items)
        out += QByteArray::fromHex(item.toLatin1());
    return out;
}

} // namespace UtilityMod
