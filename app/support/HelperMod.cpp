#include "HelperMod.h"

#include <QRegularExpression>

#include <cmath>

namespace HelperMod {

// The order of the operations decides the last bit of the double, and with
// it the whole number that rounding gives: keep it.

double InchesToMM(double inches)
{
    return inches * 25.4;
}

double mmToInches(double millimetres)
{
    return millimetres / 25.4;
}

qint64 InchesToPx(double inches)
{
    return wholeNumber(std::round(inches * 72.0));
}

qint64 mmToPx(double millimetres)
{
    return wholeNumber(std::round((millimetres / 25.4) * 72.0));
}

qint64 wholeNumber(double value)
{
    if (std::isnan(value))
        return 0;
    const double limit = double(kLargestWholeNumber);
    if (value >= limit)
        return kLargestWholeNumber;
    if (value <= -limit)
        return -kLargestWholeNumber;
    return static_cast<qint64>(value);
}

double pxToMM(qint64 points)
{
    return (double(points) / 72.0) * 25.4;
}

namespace {

QString rangeNumber(double value)
{
    return QString::number(value, 'g', 15);
}

QString rangeText(const NumberRange &range)
{
    const QString kind = range.whole ? QStringLiteral("a whole number") : QStringLiteral("a number");
    const QString unit = range.unit.isEmpty() ? QString()
        : range.unit == QLatin1String("%") ? range.unit
                                           : QLatin1Char(' ') + range.unit;
    if (std::isinf(range.highest))
        return QStringLiteral("%1 of %2%3 or more").arg(kind, rangeNumber(range.lowest), unit);
    return QStringLiteral("%1 from %2 to %3%4").arg(kind, rangeNumber(range.lowest), rangeNumber(range.highest), unit);
}

} // namespace

TypedNumber readTypedNumber(const QString &what, const QString &text, const NumberRange &range, QChar decimalMark)
{
    TypedNumber out;
    out.message = QStringLiteral("The %1 must be %2 (\"%3\" is not).").arg(what, rangeText(range), text);
    // Checked as text first: the locale's reading would also take an
    // exponent ("1e9"), group marks and blanks, and the leading-number
    // reading the forms used elsewhere took "1e9" as 1 and "-5" typed into
    // a digits-only field as 5.
    const QString sign = range.lowest < 0 ? QStringLiteral("-?") : QString();
    const QString mark = range.whole ? QString() : QStringLiteral("(\\%1[0-9]+)?").arg(decimalMark);
    const QRegularExpression form(QStringLiteral("^%1[0-9]+%2$").arg(sign, mark));
    if (!form.match(text).hasMatch())
        return out;
    QString plain = text;
    plain.replace(decimalMark, QLatin1Char('.'));
    bool converted = false;
    const double value = plain.toDouble(&converted);
    if (!converted || !std::isfinite(value) || value < range.lowest || value > range.highest)
        return out;
    out.ok = true;
    out.value = value;
    out.message.clear();
    return out;
}

} // namespace HelperMod
