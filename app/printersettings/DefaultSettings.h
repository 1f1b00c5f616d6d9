#pragma once

#include <QLocale>
#include <QPair>
#include <QString>

// The rules of the default settings window that are more than moving a
// value from a control to a key: number texts, the reverse code of each
// popup row, the turn of the extraction, the margin shift and the printer
// offsets' field texts.
namespace PrinterSettings {

// The number at the start of a record text, period as separator, 0 when it
// starts with none ("2.5 mm" gives 2.5, "Off" 0).
double leadingNumber(const QString &text);
// Cut toward zero.
qint64 wholeNumber(const QString &text);
// Plain decimal text: no decimal point for an integral value, no trailing
// zeros otherwise, never an exponent ("1.5", "2", "-150", "0.00001");
// MainMod::plainDecimal.
QString numberText(double value);

// The print reverse popup row for a stored code. language "Z" has the 15
// rows (0, 1, 2, 10..100, 1000, 2000); any other language the row is the
// code itself. -1 when the row does not exist (rowCount rows).
int reverseRow(const QString &language, const QString &defReverse, int rowCount);
// The stored code for a chosen reverse row (the inverse of the above).
QString reverseValue(const QString &language, int row);

// The extraction rotation that Save stores: the original rotation for row
// 0 ("0 degrees"), turned by half a turn for row 1 ("180 degrees").
QString savedRotation(const QString &origRot, int orientationRow);

// What a margin popup's Left and Top (whole millimetres) add to the
// extraction's top and left at rotation R, in millimetres: (top, left).
QPair<int, int> marginShift(int rotation, int leftMm, int topMm);
// The stored extraction position shifted by addMm millimetres. The text may
// hold further "|"-joined elements (a recorded shipment area); they stay as
// they are and only the first element moves. No shift leaves the text alone.
QString shiftedPosition(const QString &stored, int addMm);

// A length of the record (hundredths of a millimetre) as the millimetres a
// field shows, in the locale the field is read in; "" for 0.
QString millimetreText(double hundredths, const QLocale &locale);
// A field's millimetres, read in the same locale, as hundredths; an empty
// or unreadable field is 0.
double hundredthsOf(const QString &field, const QLocale &locale);

// The millimetres a printer offset field takes: the 100 mm either way the
// driver reads (UtilityMod::kMostPrintOffsetMM) and, for the top offset of a
// ZPL printer, no further up than ZPL's label top (^LT, -120 to 120 dot
// rows in the language's description) moves a label at the printer's
// resolution down the label (the second number of "DPI" when it has two):
// 15.01 mm at 203 dpi, the limit the filter sends (leastTopOffsetMM). why
// says where a narrower bound comes from, for the message; empty for the
// plain range.
struct OffsetRange {
    double least = 0;
    double most = 0;
    QString why;
};
OffsetRange printerOffsetRange(bool top, const QString &language, const QString &dpiText);

// The text the bar offset's read-out shows for a printer without a bar
// offset (defBarOff empty or "-1", as the catalogue marks such models): no
// number the slider could stand at.
inline const QString kBarOffsetOff = QStringLiteral("Off");
// Whether a stored bar offset switches the option off.
bool barOffsetIsOff(const QString &defBarOff);

// The cutter keys for the cutter presentation from the count box's text:
// "Off" no cut, "End Of Job" 999, else the leading number (letters and all).
struct CutterChoice {
    QString cutter;    // "1" or "0"
    QString defCutter; // number text
};
CutterChoice cutterChoice(const QString &comboText);

} // namespace PrinterSettings
