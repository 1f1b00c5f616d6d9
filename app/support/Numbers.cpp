/*
 * Rounds numbers and turns them into text, with a decimal comma where App::isComma is 1.
 */
#include "MainMod.h"

#include "App.h"

#include <algorithm>
#include <cmath>

namespace MainMod {

double RoundDecimals(double value, int places)
{
    const auto factor = static_cast<long long>(std::pow(10.0, places));
    if (factor == 0)
        return value; // negative places: nothing to round to
    // Halves go away from zero: 1.25 to one place becomes 12.5, then 13, then 1.3.
    return std::round(value * double(factor)) / double(factor);
}

QString iscommafunc(const QString &numberText)
{
    if (App::isComma != 1)
        return numberText;
    QString out = numberText;
    out.replace('.', ',');
    return out;
}

QString plainDecimal(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    const int wholeDigits = magnitude >= 1 ? int(std::floor(std::log10(magnitude))) + 1 : 0;
    // Whole digits use up part of the 15: 56.99999999999999 has two, so 13 decimals print
    // "57.0000000000000", trimmed to "57".
    QString text = QString::number(value, 'f', std::clamp(15 - wholeDigits, 0, 15));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -1e-20 prints only zeros and trims to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace MainMod
