/*
 * Checks unit conversions, decimal rounding and decimal-sign formatting against fixed values. A
 * table drives the conversions to whole points; plain tests cover the unrounded ones and the
 * number helpers. The formatting test sets the global App::isComma before its calls and puts it
 * back to 0 for whatever runs next.
 */
#include "App.h"
#include "HelperMod.h"
#include "MainMod.h"

#include <gtest/gtest.h>

namespace {

struct PointCase {
    const char *name;
    double value;
    bool metric;
    qint64 points;
};

class ToPointsTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(ToPointsTest, RoundsToWholePoints)
{
    const PointCase &c = GetParam();
    EXPECT_EQ(c.metric ? HelperMod::mmToPx(c.value) : HelperMod::InchesToPx(c.value), c.points);
}

// 1.0625 inches make exactly 76.5 points and must give 77; rounding halves to even would give 76.
const PointCase kPoints[] = {
    {"one_inch", 1.0, false, 72},
    {"four_inches", 4.0, false, 288},
    {"sixteenth_lands_on_a_half", 1.0625, false, 77},
    {"zero", 0.0, false, 0},
    {"inch_in_mm", 25.4, true, 72},
    {"two_inches_in_mm", 50.8, true, 144},
    {"hundred_mm", 100.0, true, 283},
    {"sixty_two_mm", 62.0, true, 176},
};
INSTANTIATE_TEST_SUITE_P(Table, ToPointsTest, ::testing::ValuesIn(kPoints),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HelperMod, MillimetresAndInches)
{
    EXPECT_DOUBLE_EQ(HelperMod::InchesToMM(4.0), 101.6);
    EXPECT_DOUBLE_EQ(HelperMod::mmToInches(101.6), 4.0);
    EXPECT_DOUBLE_EQ(HelperMod::pxToMM(72), 25.4);
    EXPECT_DOUBLE_EQ(HelperMod::pxToMM(288), 101.6);
    // Not rounded: 1 point is a fraction of a millimetre.
    EXPECT_NEAR(HelperMod::pxToMM(1), 0.352777, 1e-6);
}

TEST(MainModNumbers, RoundDecimalsFormsTheProductInDoubles)
{
    // 1.005 is stored slightly below its decimal value, so times 100 it stays under 100.5 and
    // rounds to 100, giving 1.0.
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(1.005, 2), 1.0);
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(101.6, 2), 101.6);
    // Halves move away from zero.
    EXPECT_DOUBLE_EQ(MainMod::RoundDecimals(-2.5, 0), -3.0);
}

TEST(MainModNumbers, DecimalCommaOnlyWhenFlagIsOne)
{
    App::isComma = 1;
    EXPECT_EQ(MainMod::iscommafunc("2.25"), "2,25");
    EXPECT_EQ(MainMod::iscommafunc("1.2.3"), "1,2,3");
    // A plain truth test of the flag would fail here for 2 and -1.
    for (int flag : {0, 2, -1}) {
        App::isComma = flag;
        EXPECT_EQ(MainMod::iscommafunc("2.25"), "2.25");
        EXPECT_EQ(MainMod::iscommafunc("1.2.3"), "1.2.3");
    }
    App::isComma = 0;
}

} // namespace
