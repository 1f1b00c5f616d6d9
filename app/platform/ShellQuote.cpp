#include "ShellQuote.h"

namespace ShellQuote {

namespace {
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// A surrogate that is not half of a pair.
bool isLoneSurrogate(const QString &text, int i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

// Characters that are safe unescaped in any position of a shell word.
bool isPlainPathChar(QChar c)
{
    if (c.unicode() >= 0x80)
        return true; // non-ASCII letters are not special to sh
    if (c.isLetterOrNumber())
        return true;
    switch (c.unicode()) {
    case '/': case '.': case '_': case '-': case '+': case ',': case ':': case '@': case '%':
        return true;
    default:
        return false;
    }
}
} // namespace

QString shellPath(const QString &path)
{
    QString out;
    out.reserve(path.size() * 2);
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        // A lone surrogate cannot be escaped either: quoted, whatever it
        // becomes is taken literally, never as a wildcard.
        if (isControl(c) || isLoneSurrogate(path, i)) {
            out += '\'';
            out += c;
            out += '\'';
        } else if (isPlainPathChar(c)) {
            out += c;
        } else {
            out += '\\';
            out += c;
        }
    }
    if (out.isEmpty())
        out = QStringLiteral("''");
    return out;
}

QString word(const QString &value)
{
    QString out = QStringLiteral("'");
    for (const QChar c : value) {
        if (c == '\'')
            out += QStringLiteral("'\\''");
        else
            out += c;
    }
    out += '\'';
    return out;
}

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text)
        if (isControl(c))
            return true;
    return false;
}

QString controlCharacterMessage(const QString &what)
{
    return QStringLiteral("The %1 contains a control character (such as a line break or tab), which is not allowed.").arg(what);
}

bool isValidText(const QString &text)
{
    return text.isValidUtf16();
}

QString invalidTextMessage(const QString &what)
{
    return QStringLiteral("The %1 contains a character that is not valid Unicode (half of a surrogate pair), "
                          "which is not allowed.").arg(what);
}

} // namespace ShellQuote
