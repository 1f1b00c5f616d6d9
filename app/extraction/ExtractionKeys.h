#pragma once

#include "Keys.h"

#include <QString>
#include <QStringList>
#include <array>

// The extraction recipe as it lives in the settings record: the 28 keys the
// raster filter reads from the queue's PPD, their text forms, and the key each
// one has in the extraction format text.
//
// Lengths are hundredths of a millimetre written as whole numbers, the page
// size is in points, the scale in percent and the rotation in degrees. With a
// recorded shipment area the five placement keys hold "a|b"; the six
// move-section lists end every element with "|".
namespace Extraction {

// What a key's value may look like. The format reader checks downloaded
// values against it before anything reaches the record (and from there a PPD
// or a root command line).
enum class KeyForm {
    Boolean,        // "1"/"0"/"True"/"False"
    Count,          // a whole number of 0 or more
    Rotation,       // 0, 90, 180 or 270
    Integer,        // a whole number, sign allowed (hundredths on the page or label)
    Placement,      // one or two whole numbers joined by "|"
    ScalePlacement, // one or two numbers joined by "|"
    Number,         // a number, fraction and sign allowed
    MoveList,       // whole numbers each followed by "|", or empty
    PrinterText,    // printable text without '"', ';', '=' or control characters
};

struct ExtractionKey {
    UtilityMod::Key key;    // the settings record's key
    const char *formatKey;  // its key in the extraction format text
    KeyForm form;
};

// The 28 keys, in the order of the format text's read-back table.
extern const std::array<ExtractionKey, 28> kExtractionKeys;

// The entry of a format-text key, nullptr for a key the reader ignores. The
// comparison keeps letter case: the export writes the keys exactly so.
const ExtractionKey *keyForFormatKey(const QString &formatKey);

// True when the text has the key's form (see KeyForm).
bool matchesForm(KeyForm form, const QString &value);

// The hundredths form of a length in canvas pixels (72 to the inch): the
// millimetres rounded to two places, times 100, as whole-number text. 7 px is
// 2.47 mm, which the double multiplication leaves a hair above 247: the
// nearest whole number is written, never the fraction.
QString hundredthsFromPx(double px);
// The same for millimetres.
QString hundredthsFromMM(double millimetres);
// Millimetres × 100 rounded down, as whole-number text: the form of the page
// lines of the format text and of the developer's preset rows. The order of
// the operations is kept: 6 × 25.4 mm stays just short of 152.4, so 6 inches
// give 15239.
QString floorHundredths(double millimetres);

// Plain number text: a point as decimal separator, a whole value without one,
// at most 15 significant digits so that 1.234 × 100 prints as 123.4, and
// never an exponent, which the raster filter would refuse (MainMod::plainDecimal).
QString plainNumber(double value);

// A number typed into one of the window's fields. A point is the decimal
// separator; where the user's locale writes decimals with a comma, a comma is
// taken as well. What does not start with a number reads as 0, like the
// framework's conversion that the fields rely on.
double fieldNumber(const QString &text);

QString moveListElement(const QString &list, int oneBasedIndex);

// True for the text forms a Boolean key may carry in the format text: "1",
// or "True" in any letter case. The export writes "True", so a format it
// wrote reads back as it was.
bool formatTrue(const QString &value);

} // namespace Extraction
