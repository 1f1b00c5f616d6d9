#include "Choosers.h"

namespace UtilityMod {

QStringList languageChooserRows()
{
    return {QStringLiteral("Direct Protocol / Fingerprint"), QStringLiteral("IPL"), QStringLiteral("ESIM")};
}

QString languageCodeForRow(const QString &rowText)
{
    // ESIM is the printer's EPL emulation, stored as the EPL code.
    if (rowText.compare(QLatin1String("IPL"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IPL");
    if (rowText.compare(QLatin1String("ESIM"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("E");
    return QStringLiteral("FIN");
}

QStringList resolutionRows(const QString &dpiOpts)
{
    // Fields are not trimmed: what the catalogue holds is shown and stored.
    QStringList rows;
    for (const QString &field : dpiOpts.split(QLatin1Char(','))) {
        if (field == QLatin1String("203"))
            rows << QStringLiteral("200");
        rows << field;
    }
    return rows;
}

QString resolutionForRow(const QString &rowText)
{
    return rowText == QLatin1String("200") ? QStringLiteral("203") : rowText;
}

} // namespace UtilityMod
