#pragma once

#include "LabelSize.h"

#include <QList>
#include <QString>

// The label-size catalogue offered for the make of the current edition, and
// the grids and fraction names it is built from. All of it appends to
// UtilityMod::defaultSizes; none of it touches the printer's own sizes.
namespace UtilityMod {

// Name of a separator entry: it divides groups of sizes in the size menus
// and is never a size of its own.
inline const QString kSeparatorName = QStringLiteral("-");

// Rebuilds UtilityMod::defaultSizes from scratch for App::driverType:
// Dymo, Brother (generic list when the settings record's Language is "Z",
// else the millimetre list), Brady (empty), the postage service, Epson
// ColorWorks (read from the record's defEdge) and POS printers each have
// their own list; every other make gets the generic inch list.
void SetDefaultLabelSizes();

// Appends one inch-grid size per element of heights except the last one,
// named "Label w x h inches W x H mm" (fractions of an inch, then
// millimetres; "Continuous Label " for continuous 1).
void makelabelsizes(double width, const QList<double> &heights, qint64 continuous);

// Appends one millimetre-grid size per element of heights except the last
// one, named "Label W.00 x H.00 mm" ("Continuous Label " for 1, "Continuous
// Paper " for 2). In the POS printers edition (17) the name shows the width
// plus 6 mm; the size keeps the width given.
void makelabelsizesMM(double width, const QList<double> &heights, qint64 continuous);

// The fraction text of a value: a sign position ("-" or a blank), then the
// nearest fraction with a denominator up to maxDenominator, searched along
// the continued-fraction expansion; mixed writes a whole part before a
// proper fraction. Dec2Fraction(1.25, 1000, true) is " 1 1/4". A value whose
// fractional part is too small for any allowed denominator gives its
// nearest whole number (the search finds no candidate there).
QString Dec2Fraction(double value, int maxDenominator, bool mixed);

// Number formats of the size names: "#.##" (at most two decimals, no
// trailing zeros, no trailing point) and "#.00" (always two decimals), both
// with a decimal point; the names pass through MainMod::iscommafunc after.
QString formatUpToTwoDecimals(double value);
QString formatTwoDecimals(double value);

} // namespace UtilityMod
