/*
 * Converts between the texts a printer record stores and the rows, millimetres and key values a
 * settings window works with. The functions keep no state between calls and can be called in any
 * order. Most numeric readings go through leadingNumber, so text that starts with no number counts
 * as 0 instead of failing. Several functions come in pairs that must change together: reverseRow
 * with reverseValue, and millimetreText with hundredthsOf.
 */
#include "DefaultSettings.h"

#include "MainMod.h"
#include "PPDText.h"
#include "ValueRules.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace PrinterSettings {

double leadingNumber(const QString &text)
{
    // The record's own form: optional sign, digits, a period, digits. The
    // locale plays no part, so a record reads the same everywhere.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

qint64 wholeNumber(const QString &text)
{
    return qint64(std::trunc(leadingNumber(text)));
}

QString numberText(double value)
{
    return MainMod::plainDecimal(value);
}

int reverseRow(const QString &language, const QString &defReverse, int rowCount)
{
    int row;
    if (language.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        row = int(wholeNumber(defReverse));
    } else if (defReverse.trimmed() == QLatin1String("1000")) {
        // The two largest codes are matched as text before the division below, which would turn
        // 1000 into row 102.
        row = 13;
    } else if (defReverse.trimmed() == QLatin1String("2000")) {
        row = 14;
    } else if (wholeNumber(defReverse) < 10) {
        row = int(wholeNumber(defReverse));
    } else {
        // Tens start at row 3: 10 gives 10 / 10 + 2 = 3 and 100 gives 12.
        row = int(std::trunc(leadingNumber(defReverse) / 10 + 2));
    }
    // A row outside the popup becomes -1, so the result never indexes past rowCount.
    return row >= 0 && row < rowCount ? row : -1;
}

QString reverseValue(const QString &language, int row)
{
    if (language.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0)
        return QString::number(row);
    if (row == 13)
        return QStringLiteral("1000");
    if (row == 14)
        return QStringLiteral("2000");
    if (row >= 3 && row <= 12)
        return QString::number((row - 2) * 10);
    // 0 "No Reverse", 1 "Default", 2 "0 percent after print" keep their row.
    return QString::number(row);
}

QString savedRotation(const QString &origRot, int orientationRow)
{
    if (orientationRow != 1)
        return origRot;
    const QString o = origRot.trimmed();
    if (o == QLatin1String("270"))
        return QStringLiteral("90");
    if (o == QLatin1String("180"))
        return QStringLiteral("0");
    // Reached by the smaller angles: 0 becomes 180 and 90 becomes 270. The two cases above keep
    // 180 and 270 from reaching a full turn.
    return numberText(leadingNumber(o) + 180);
}

QPair<int, int> marginShift(int rotation, int leftMm, int topMm)
{
    switch (rotation) {
    case 0: return {topMm, leftMm};
    case 90: return {-leftMm, topMm};
    case 180: return {-topMm, -leftMm};
    case 270: return {leftMm, -topMm};
    // Only the four right angles are known; another rotation shifts nothing.
    default: return {0, 0};
    }
}

QString shiftedPosition(const QString &stored, int addMm)
{
    if (addMm == 0)
        return stored;
    QStringList parts = stored.split(QLatin1Char('|'));
    // Millimetres become hundredths: "1500|200" moved by 2 gives "1700|200". Split returns at
    // least one element even for empty text, so parts[0] exists. Widening to qint64 first keeps
    // the product from overflowing int.
    parts[0] = QString::number(wholeNumber(parts[0]) + qint64(addMm) * 100);
    return parts.join(QLatin1Char('|'));
}

QString millimetreText(double hundredths, const QLocale &locale)
{
    if (hundredths == 0)
        return QString();
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Twelve significant digits in 'g' form hide binary rounding noise and trailing zeros: 1250
    // shows as 12.5.
    return l.toString(hundredths / 100.0, 'g', 12);
}

double hundredthsOf(const QString &field, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    bool ok = false;
    const double mm = l.toDouble(field.trimmed(), &ok);
    // Hundredths are whole: 1.005 mm is not a length the printer takes.
    return ok ? std::round(mm * 100) : 0.0;
}

OffsetRange printerOffsetRange(bool top, const QString &language, const QString &dpiText)
{
    OffsetRange range{-UtilityMod::kMostPrintOffsetMM, UtilityMod::kMostPrintOffsetMM, QString()};
    const labelfilter::Language limits = labelfilter::limitsOf(language.trimmed().toStdString());
    const QStringList dpi = dpiText.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int down = dpi.isEmpty() ? 0 : int(wholeNumber(dpi.last()));
    // An empty language keeps the plain range whatever limitsOf answers for it, as does a
    // resolution that is missing or not positive.
    if (!top || limits != labelfilter::Language::ZPL || language.trimmed().isEmpty() || down <= 0)
        return range;
    // Whole hundredths within the limit, as the field stores them.
    range.least = std::ceil(labelfilter::leastTopOffsetMM(limits, down) * 100) / 100;
    range.why = QStringLiteral("A ZPL printer moves a label up by at most %1 dot rows: %2 mm at %3 dpi.")
                    .arg(labelfilter::kMostZplUpwardDots)
                    .arg(numberText(-range.least))
                    .arg(down);
    return range;
}

bool barOffsetIsOff(const QString &defBarOff)
{
    const QString t = defBarOff.trimmed();
    // Compared as text, so "-1.0" does not count as off.
    return t.isEmpty() || t == QLatin1String("-1");
}

CutterChoice cutterChoice(const QString &comboText)
{
    const QString t = comboText.trimmed();
    if (t.compare(QLatin1String("Off"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("0"), QStringLiteral("0")};
    if (t.compare(QLatin1String("End Of Job"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("1"), QStringLiteral("999")};
    return {QStringLiteral("1"), numberText(leadingNumber(t))};
}

} // namespace PrinterSettings
