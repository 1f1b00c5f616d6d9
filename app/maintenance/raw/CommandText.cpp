/*
 * Turns the text of a raw printer command into the bytes to send, and numeric codes into
 * characters that can stand in that text. The two entry readers yield characters of code 0 to 255,
 * which commandBytes writes as one byte each, apart from CR, which it replaces with the chosen
 * line end. Names and bytes of the line ends come from one table, so a row number means the same
 * in both.
 */
#include "CommandText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Maintenance {

namespace {

struct LineEnd {
    const char *name;
    const char *bytes;
    // Stated rather than measured, since three of the endings hold a NUL where strlen would stop:
    // "\r\n\0" is 3 bytes, not 2.
    int size;
};

constexpr LineEnd kLineEnds[] = {
    {"LF", "\n", 1},
    {"CR", "\r", 1},
    {"CR LF", "\r\n", 2},
    {"LF NULL", "\n\0", 2},
    {"CR NULL", "\r\0", 2},
    {"CR LF NULL", "\r\n\0", 3},
};

} // namespace

QStringList lineEndNames()
{
    QStringList names;
    for (const LineEnd &end : kLineEnds)
        names << QString::fromLatin1(end.name);
    return names;
}

QByteArray lineEndBytes(int row)
{
    if (row < 0 || row >= int(std::size(kLineEnds)))
        row = 0;
    return QByteArray(kLineEnds[row].bytes, kLineEnds[row].size);
}

QByteArray commandBytes(const QString &text, int lineEndRow)
{
    const QByteArray end = lineEndBytes(lineEndRow);
    QByteArray out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            out += end;
        else if (c.unicode() <= 0xFF)
            out += char(c.unicode());
        else
            out += QString(c).toUtf8();
    }
    return out + end;
}

bool blankCommand(const QString &typed)
{
    return std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isSpace(); });
}

QString blankCommandMessage()
{
    return QStringLiteral("The command holds only blanks, so nothing was sent. Please type the command for the "
                          "printer.");
}

std::optional<QString> hexEntry(const QString &value)
{
    QString digits = value;
    digits.remove(QLatin1Char(' '));
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // Digits only: the number reader alone would also take a sign, or a tab
    // or line end beside a digit ("\tA" as 0A).
    for (const QChar c : digits) {
        if (!isxdigit(c.unicode()) || c.unicode() > 0x7f)
            return std::nullopt;
    }
    QString out;
    // "1B41" gives the codes 27 and 65. An empty entry skips the loop and returns an empty string,
    // not nullopt.
    for (int i = 0; i < digits.size(); i += 2)
        out += QChar(char16_t(digits.mid(i, 2).toUInt(nullptr, 16)));
    return out;
}

std::optional<QString> decimalEntry(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // Truncating before the range test lets 255.9 through as 255, while 256 is refused.
    const double code = std::trunc(number);
    if (code < 0 || code > 255)
        return std::nullopt;
    return QString(QChar(char16_t(code)));
}

} // namespace Maintenance
