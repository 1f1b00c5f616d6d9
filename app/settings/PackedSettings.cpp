// Packed settings lines ("*QuasiSetN") and resolution entries.
#include "SettingsPPD.h"
#include "SettingsPrivate.h"

#include <QStringList>

Q_LOGGING_CATEGORY(lcSettings, "cardovel.settings")

namespace UtilityMod {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

QString hexByte(ushort code)
{
    return QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// A line may hold at most 255 characters; 16 of them are kept for the
// keyword, its number, the separator, the quotes and the line end.
constexpr int kLineLimit = 255;
constexpr int kLineOverhead = 16;

} // namespace

QString encodeField(const QString &text, const QString &extra)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isControl(c) || c == QLatin1Char('"') || extra.contains(c)) {
            out += QLatin1Char('%') + hexByte(c.unicode());
        } else if (c == QLatin1Char('%') && i + 2 < text.size()
                   && isHexDigit(text.at(i + 1)) && isHexDigit(text.at(i + 2))) {
            // Only a "%" that would read as a code is encoded; "50%" stays as it is.
            out += QLatin1String("%25");
        } else {
            out += c;
        }
    }
    return out;
}

QString decodeField(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 2 < text.size() && isHexDigit(text.at(i + 1)) && isHexDigit(text.at(i + 2))) {
            out += QChar(text.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QString ppdSafe(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        if (isControl(c) || c == QLatin1Char('"'))
            out += QLatin1Char('<') + hexByte(c.unicode()) + QLatin1Char('>');
        else
            out += c;
    }
    return out;
}

// Packs the record into lines of whole pieces, in the record's order. A new
// line starts when the piece would take the line past the limit; a piece
// longer than a line stands alone on its own line.
QString MakeQuasiSets()
{
    const PrinterVars &record = *printerVars;
    QStringList chunks{QString()};
    for (int i = 0; i < record.count(); ++i) {
        const QString key = record.key(i);
        if (key.isEmpty())
            continue;
        // "=" ends a key but may stand in a value: the reader splits at the first one.
        const QString piece = encodeField(key, QStringLiteral(";=")) + QLatin1Char('=')
            + encodeField(PrinterVars::textForm(record.valueAt(i)), QStringLiteral(";")) + QLatin1Char(';');
        if (chunks.last().size() + piece.size() + kLineOverhead > kLineLimit)
            chunks.append(QString());
        chunks.last() += piece;
    }
    QString out;
    for (int n = 0; n < chunks.size(); ++n)
        out += QStringLiteral("*QuasiSet") + QString::number(n) + QStringLiteral(": ") + spe + chunks.at(n) + spe + eol;
    return out;
}

QString MakeDPIs(const QString &resolutionList)
{
    QString out;
    const QStringList items = resolutionList.split(QLatin1Char(','));
    for (const QString &listed : items) {
        // "203, 300" and "203," list two and one resolutions: the blank would
        // start a choice keyword, and an empty item makes a choice without one.
        if (listed.trimmed().isEmpty())
            continue;
        // A quote or line end in the list must not reach the PPD as such.
        const QString item = ppdSafe(listed.trimmed());
        const QStringList fields = item.split(QLatin1Char(' '));
        const QString x = fields.size() == 1 ? item : fields.at(0);
        const QString y = fields.size() == 1 ? item : fields.at(1);
        QString keyword = item;
        keyword.replace(QLatin1Char(' '), QLatin1Char('x'));
        out += QStringLiteral("*Resolution ") + keyword + QStringLiteral("dpi/") + item + QStringLiteral(" DPI: ") + spe
            + QStringLiteral("<</HWResolution[") + x + QLatin1Char(' ') + y + QStringLiteral("]>>setpagedevice") + spe + eol;
    }
    return out;
}

} // namespace UtilityMod
