#include "MainMod.h"

#include "App.h"

#include <cmath>

namespace MainMod {

double RoundDecimals(double value, int places)
{
    const auto factor = static_cast<long long>(std::pow(10.0, places));
    if (factor == 0)
        return value; // negative places: nothing to round to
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

} // namespace MainMod
