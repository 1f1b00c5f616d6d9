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

} // namespace HelperMod
