// The default settings rules as tables: reverse codes both ways, the turn
// of the extraction, the margin shift with a recorded shipment area, the
// cutter keys, and the offsets' round trip through one locale.
#include "DefaultSettings.h"

#include <gtest/gtest.h>

using namespace PrinterSettings;

namespace {

// leadingNumber takes an optional sign and decimals and stops where the number ends, so a trailing
// unit is ignored. Text that starts with no number, the empty text included, gives 0 and no error.
TEST(Numbers, RecordTextReadsItsLeadingNumber)
{
    EXPECT_DOUBLE_EQ(leadingNumber("2.5 mm"), 2.5);
    EXPECT_DOUBLE_EQ(leadingNumber("-1.5"), -1.5);
    EXPECT_DOUBLE_EQ(leadingNumber("+7mm"), 7);
    EXPECT_DOUBLE_EQ(leadingNumber("Off"), 0);
    EXPECT_DOUBLE_EQ(leadingNumber(""), 0);
    EXPECT_EQ(wholeNumber("155.7"), 155);
    // The fraction is cut off towards zero: -1.5 becomes -1, where rounding down would give -2.
    EXPECT_EQ(wholeNumber("-1.5"), -1);
    EXPECT_EQ(numberText(150), "150");
    EXPECT_EQ(numberText(1.5), "1.5");
    // Negative zero loses its sign, so an offset that works out as -0.0 is not written as "-0".
    EXPECT_EQ(numberText(-0.0), "0");
    // What the raster filter reads: plain decimals, never an exponent, 15
    // significant digits at most.
    const std::pair<double, const char *> plain[] = {
        {0.00001, "0.00001"}, {-0.000025, "-0.000025"}, {1e-20, "0"}, {2e20, "200000000000000000000"},
        {56.99999999999999, "57"}, {1.0 / 3.0, "0.333333333333333"}, {-10000, "-10000"}, {123.4, "123.4"}};
    // 56.99999999999999 has 16 significant digits; held to 15 it rounds up to 57, and the zeros
    // after the point are dropped. 1e-20 becomes "0", so the count of decimals is limited as well.
    for (const auto &[value, text] : plain)
        EXPECT_EQ(numberText(value), text) << value;
}

// A row of -1 means that the stored code selects nothing. savedBack is then left empty and is not
// compared.
struct ReverseCase {
    const char *language;
    const char *stored;
    int row;
    const char *savedBack; // what Save writes for that row
};

class Reverse : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(Reverse, RowAndCodeMapBothWays)
{
    const ReverseCase c = GetParam();
    // The row count bounds the answer: fifteen rows for "Z", two for any other language in this
    // table.
    const int rows = QString::fromLatin1(c.language) == QLatin1String("Z") ? 15 : 2;
    EXPECT_EQ(reverseRow(c.language, c.stored, rows), c.row) << c.stored;
    if (c.row >= 0) {
        EXPECT_EQ(reverseValue(c.language, c.row), c.savedBack);
    }
}

// From row 3 to row 12 the "Z" codes go up in tens, row = code / 10 + 2: 50 gives 5 + 2 = 7. The
// way back is not exact for codes in between: "15" falls to row 3 and is saved as "10".
INSTANTIATE_TEST_SUITE_P(Codes, Reverse,
                         ::testing::Values(ReverseCase{"Z", "0", 0, "0"}, ReverseCase{"Z", "1", 1, "1"},
                                           ReverseCase{"Z", "2", 2, "2"}, ReverseCase{"Z", "10", 3, "10"},
                                           ReverseCase{"Z", "15", 3, "10"}, ReverseCase{"Z", "50", 7, "50"},
                                           ReverseCase{"Z", "100", 12, "100"}, ReverseCase{"Z", "1000", 13, "1000"},
                                           ReverseCase{"Z", "2000", 14, "2000"}, ReverseCase{"E", "0", 0, "0"},
                                           ReverseCase{"E", "1", 1, "1"},
                                           // A ZPL code left in another language's record selects nothing.
                                           ReverseCase{"E", "1000", -1, ""}, ReverseCase{"Z", "-3", -1, ""}));

TEST(Orientation, HalfTurnFromTheOriginalRotation)
{
    // Row 0 keeps the original rotation and row 1 adds 180, wrapped at 360: 270 + 180 = 450 is
    // saved as "90". An empty original counts as 0.
    const struct {
        const char *orig;
        int row;
        const char *saved;
    } cases[] = {{"0", 0, "0"}, {"90", 0, "90"}, {"0", 1, "180"}, {"90", 1, "270"},
                 {"180", 1, "0"}, {"270", 1, "90"}, {"", 1, "180"}};
    for (const auto &c : cases)
        EXPECT_EQ(savedRotation(c.orig, c.row), c.saved) << c.orig << " row " << c.row;
}

struct ShiftCase {
    int rotation, left, top;
    int addTop, addLeft;
};

class Margins : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(Margins, ShiftFollowsTheRotation)
{
    const ShiftCase c = GetParam();
    // The pair holds the top shift first and the left shift second, while the arguments take left
    // before top. Swapping either order would still compile.
    EXPECT_EQ(marginShift(c.rotation, c.left, c.top), qMakePair(c.addTop, c.addLeft));
}

// At 90 degrees the top shift is minus the left margin and the left shift is the top margin; the
// two cases set one margin each, so a swap or a wrong sign shows. At 270 the signs are reversed,
// and an angle off the quarter turns shifts nothing.
INSTANTIATE_TEST_SUITE_P(Rotations, Margins,
                         ::testing::Values(ShiftCase{0, 3, 2, 2, 3}, ShiftCase{90, 0, 2, 0, 2}, ShiftCase{90, 3, 0, -3, 0},
                                           ShiftCase{180, 3, 2, -2, -3}, ShiftCase{270, 3, 2, 3, -2},
                                           ShiftCase{45, 3, 2, 0, 0}));

TEST(Margins, ShipmentAreaSurvivesAndNoShiftKeepsTheText)
{
    // One unit of shift is 100 in the stored position: 1200 + 2 * 100 = 1400. The part after the
    // bar is carried over unchanged.
    EXPECT_EQ(shiftedPosition("1200|3400", 2), "1400|3400");
    EXPECT_EQ(shiftedPosition("1200|3400", 0), "1200|3400");
    // With no shift the text comes back as it was, so the ".5" is not lost by going through a
    // number.
    EXPECT_EQ(shiftedPosition("1200.5", 0), "1200.5");
    EXPECT_EQ(shiftedPosition("1200", -7), "500");
}

TEST(Cutter, DecidedByTheBoxText)
{
    // "Off" in either case is the one text here that turns the cutter off. "End Of Job" has the
    // fixed count 999 and other texts give their leading number, so an empty box leaves the cutter
    // on with a count of 0.
    const struct {
        const char *text, *cutter, *count;
    } cases[] = {{"Off", "0", "0"}, {"End Of Job", "1", "999"}, {"25", "1", "25"},
                 {"5 labels", "1", "5"}, {"", "1", "0"}, {"off", "0", "0"}};
    for (const auto &c : cases) {
        const CutterChoice got = cutterChoice(c.text);
        EXPECT_EQ(got.cutter, c.cutter) << c.text;
        EXPECT_EQ(got.defCutter, c.count) << c.text;
    }
}

TEST(Offsets, ShownAndReadInOneLocale)
{
    for (const QLocale &locale : {QLocale(QLocale::C), QLocale(QLocale::German, QLocale::Germany)}) {
        // The stored values are hundredths of a millimetre: 150 is shown as 1.5. 123456 becomes
        // 1234.56, large enough for a thousands separator, which reading must survive. The
        // comparison is exact, so the way back may not leave a floating-point remainder.
        for (double stored : {150.0, -200.0, 155.0, 1.0, 123456.0}) {
            const QString shown = millimetreText(stored, locale);
            EXPECT_EQ(hundredthsOf(shown, locale), stored) << shown.toStdString();
        }
        // Zero is shown as an empty field, so an empty field has to read back as 0. Text that is
        // no number gives 0 too.
        EXPECT_EQ(millimetreText(0, locale), "");
        EXPECT_EQ(hundredthsOf("", locale), 0);
        EXPECT_EQ(hundredthsOf("abc", locale), 0);
    }
    // The round trip above would also pass if both directions ignored the locale, so the decimal
    // comma is checked by itself.
    EXPECT_EQ(millimetreText(150, QLocale(QLocale::German, QLocale::Germany)), "1,5");
    EXPECT_EQ(hundredthsOf("1,5", QLocale(QLocale::German, QLocale::Germany)), 150);
}

} // namespace
