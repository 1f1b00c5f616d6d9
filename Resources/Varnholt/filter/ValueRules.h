// The rules by which the filter takes a queue's values: the range of each
// number option, the print width a label may have, how far a printer moves
// a label. The filter reads every job by them; the application's PPD
// writer and its windows ask the same functions before they write or take a
// value, so that nothing they accept is refused by every job of the queue.
// No Qt here: the filter is built without it.
#pragma once

#include <optional>
#include <string>

namespace labelfilter {

enum class Language { ZPL, EPL };

// The language whose limits hold for a record's language ("E", "Z",
// "FPL|3": the code before a "|"): EPL has its own, every other code ZPL's,
// the widest (the filter prints ZPL and EPL only, and refuses the others'
// jobs before it reads a number).
Language limitsOf(const std::string &language);

// The numbers a number option takes. Each is a plain decimal (parseNumber)
// from low to high.
struct NumberRange {
    double low = 0;
    double high = 0;
};

// The range of one of the PPD's number options (vpTemp, vpSpeed, vpGap,
// vpBlackMark, vpThresh) in a language, or nullopt for another option.
// Where the values come from:
//   vpTemp       darkness: ZPL's ~SD takes 00 to 30, EPL's D 0 to 15;
//   vpSpeed      inches per second: ZPL's ^PR 1 to 14 (EPL's S codes are
//                picked from it, eplSpeedCode);
//   vpGap,       millimetres, 0 to 50: a label gap or black mark is a few
//   vpBlackMark  millimetres (EPL's Q sends at most 240 dots of it, ZPL
//                senses it itself);
//   vpThresh     the grey level (0 to 255) at which a dot prints.
std::optional<NumberRange> numberRange(const std::string &option, Language language);

// The value a number option takes that lies nearest to a number written in
// an older form: a decimal comma ("7,5"), an exponent ("1e1", "1e-05"),
// blanks around it. The number is brought into the option's range and
// written as a plain decimal of at most six places ("7.5", "10",
// "0.00001"). nullopt when the text holds no number in any of these forms.
std::optional<std::string> nearestNumberText(const std::string &text, const NumberRange &range);

// A number as the filter's reader takes it: a plain decimal, at most six
// places, no exponent, whatever the locale ("0.00001", "-15.5", "10").
std::string plainNumberText(double value);

// --- the label's size ----------------------------------------------------------

// No label printer takes media longer or wider than this, either way.
constexpr double kLargestLabelInches = 100;

// ZPL's label length (^LL) and field places (^FO) end at 32000 dots: a
// longer label would be cut at the limit.
constexpr long kMostZplDots = 32000;

// Whether a label of this length (points) is within ZPL's 32000 dots at
// dpi dots per inch down the label (157 in at 203 dpi, 53.3 at 600).
bool zplLengthFits(double labelLengthPoints, int dpi);

// The longest ZPL label at dpi, in inches, cut to a tenth, for messages.
double longestZplLabelInches(int dpi);

// --- the print width -----------------------------------------------------------

// How much wider than the catalogue's head width a label may be. A
// catalogue's head width is the printer's class: a "4 inch" head prints 104
// to 108 mm, a "2 inch" one 56 mm, a "6 inch" one 168 mm. A label up to a
// tenth wider than that is printed, its edges blank on the head's margin; a
// wider one would go largely off the head.
constexpr double kHeadWidthMargin = 1.1;

// Whether a label of this width fits a head of this width (inches; 0 or less
// when it is not known, which fits any label). The comparison is made in
// whole points, as a PPD's page sizes hold them (rounded half away from
// zero): the application asks with the exact width a user typed, the
// filter with the PPD's points, and both get the same answer for the same
// label, so a label the margin admits (4.4 in on a 4 in head, 316.8 pt in
// the PPD as 317) is never refused by the rounding.
bool fitsHead(double labelWidthPoints, double headWidthInches);

// The widest label a head takes, in inches (the head width with its
// margin), for messages.
double widestLabelInches(double headWidthInches);

// --- the print offset ----------------------------------------------------------

// The print offset the filter reads (vrnPrintOffset), each way, in
// hundredths of a millimetre: 100 mm either way.
constexpr double kMostPrintOffset = 10000;

// ZPL's ^LT (label top) moves a label up by at most 120 dot rows; a larger
// upward offset cannot be sent. Downward (^LH), left (^LS) and right (^LH)
// take the whole offset range, and so does EPL, whose picture the filter
// moves itself for an upward or left offset.
constexpr long kMostZplUpwardDots = 120;

// The dots a length of mm millimetres is at dpi dots per inch, as the
// filter sends offsets and gaps.
long millimetreDots(double mm, int dpi);

// The least top offset, in millimetres (negative: up), that a printer of
// the language at dpi takes: -100 mm, or ZPL's 120 dot rows.
double leastTopOffsetMM(Language language, int dpi);

// Whether a top offset of mm millimetres reaches the printer whole in the
// language at dpi (compared in the dots the filter sends).
bool topOffsetFits(double mm, Language language, int dpi);

} // namespace labelfilter
