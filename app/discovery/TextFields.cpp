/*
 * Cuts and cleans listing text by plain scanning, keeping no state between calls; separators and
 * removed words match in either case.
 */
#include "TextFields.h"

#include <QStringList>

namespace DiscoveryText {

QString field(const QString &text, const QString &separator, int n)
{
    // An empty separator would match at start without ever moving it on.
    if (n < 1 || separator.isEmpty())
        return QString();
    int start = 0;
    for (int i = 1; i < n; ++i) {
        const int at = text.indexOf(separator, start, Qt::CaseInsensitive);
        if (at < 0)
            return QString();
        start = at + separator.size();
    }
    // For field 2 of "a|b|c", start is 2 and end is 3, giving "b".
    const int end = text.indexOf(separator, start, Qt::CaseInsensitive);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

int fieldCount(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return 0;
    return text.count(separator, Qt::CaseInsensitive) + 1;
}

QString removeAll(QString text, std::initializer_list<const char *> words)
{
    // Order matters: taking "b" from "abc" leaves "ac", which a later word can match.
    for (const char *word : words)
        text.remove(QLatin1String(word), Qt::CaseInsensitive);
    return text;
}

QString withoutControls(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            clean.append(c);
    }
    return clean;
}

QStringList lines(const QString &output)
{
    if (output.isEmpty())
        return {};
    QString text = output;
    // CR LF becomes two CRs, so an empty line appears between the two real ones.
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return text.split(QLatin1Char('\r'));
}

} // namespace DiscoveryText
