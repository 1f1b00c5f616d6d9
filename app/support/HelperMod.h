#pragma once

#include <QtGlobal>

// Unit conversions of label geometry: 25.4 millimetres and 72 points to the
// inch. Point values are whole numbers; halves round away from zero, the same
// rule in every function that rounds (1.0625 inches is 76.5 points -> 77).
namespace HelperMod {

double InchesToMM(double inches);
double mmToInches(double millimetres);
qint64 InchesToPx(double inches);
qint64 mmToPx(double millimetres);
double pxToMM(qint64 points);

// A number read from a file or typed, as a whole number: the fraction cut
// toward zero, held to +-2^53 (the whole numbers a double carries exactly),
// 0 for NaN. Converting a double outside qint64's range directly is
// undefined behaviour; every such conversion goes through here.
constexpr qint64 kLargestWholeNumber = qint64(1) << 53;
qint64 wholeNumber(double value);

} // namespace HelperMod
