#pragma once

#include <QString>
#include <QtGlobal>

#include <limits>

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

// The values a typed number may take, in the unit its window shows.
struct NumberRange {
    double lowest = 0;
    double highest = std::numeric_limits<double>::infinity(); // no upper bound
    QString unit{};     // "mm", "%", or empty
    bool whole = false; // whole numbers only
};

// A number typed into a field that the printer or a file will obey.
struct TypedNumber {
    bool ok = false;
    double value = 0;
    QString message{}; // when not ok: what the field takes, quoting the text
};

// The one check of such a field, where it is typed or at its window's Save:
// plain decimal text (digits with at most one decimal mark, a "-" in front
// only where the range goes below 0; no exponent, group mark or blank) that
// lies in the range. `what` names the field for the message ("top offset").
// An empty text is the caller's matter: each field gives it its own meaning.
TypedNumber readTypedNumber(const QString &what, const QString &text, const NumberRange &range,
                            QChar decimalMark = QLatin1Char('.'));

} // namespace HelperMod
