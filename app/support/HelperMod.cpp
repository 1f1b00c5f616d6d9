#include "HelperMod.h"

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

} // namespace HelperMod
