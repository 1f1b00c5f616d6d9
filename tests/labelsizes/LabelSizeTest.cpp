// The label-size record: units kept in step, and the page-size keyword.
#include "LabelSize.h"

#include <gtest/gtest.h>

using UtilityMod::LabelSize;

namespace {

// One size as given to the constructor and the keyword it must produce.
struct KeywordRow {
    const char *name;
    // In millimetres when metric is true, otherwise in inches; the same goes for height.
    double width;
    double height;
    // 0 is a cut label, 1 a continuous label and 2 continuous paper; of these, 1 alone adds the
    // "vrnCont" suffix.
    qint64 continuous;
    bool metric;
    const char *keyword;
};

class KeywordTest : public ::testing::TestWithParam<KeywordRow> {};

TEST_P(KeywordTest, KeywordFromInchValues)
{
    const KeywordRow &row = GetParam();
    const LabelSize size(QStringLiteral("x"), row.width, row.height, row.continuous, row.metric);
    EXPECT_EQ(size.InternalName(), QString::fromLatin1(row.keyword));
}

// Each dimension becomes inches x 72, rounded to the nearest whole number: 100 mm is 283.46 and
// gives 283, 51 mm is 144.57 and gives 145, and 1.0625 in is exactly 76.5 and gives 77.
const KeywordRow kKeywords[] = {
    {"inches4x6", 4, 6, 0, false, "w288h432"},
    {"continuousLabels", 4, 6, 1, false, "w288h432vrnCont"},
    {"continuousPaperHasNoSuffix", 4, 6, 2, false, "w288h432"},
    {"quarterInches", 2.25, 1.25, 0, false, "w162h90"},
    {"millimetres100x150", 100, 150, 0, true, "w283h425"},
    {"millimetres51x76RoundToNearest", 51, 76, 0, true, "w145h215"},
    {"halfPointRoundsAwayFromZero", 1.0625, 1, 0, false, "w77h72"},
    {"separator", 0, 0, 0, true, "w0h0"},
};
INSTANTIATE_TEST_SUITE_P(Rows, KeywordTest, ::testing::ValuesIn(kKeywords),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LabelSizeTest, TheUnitGivenIsKeptExactly)
{
    const LabelSize metric(QStringLiteral("m"), 100.0, 150.0, 0, true);
    // Exact comparison on purpose: a value given in millimetres must not make a round trip through
    // inches, which could change its last bits.
    EXPECT_EQ(metric.WidthMM(), 100.0);
    EXPECT_EQ(metric.HeightMM(), 150.0);
    EXPECT_EQ(metric.WidthInches(), 100.0 / 25.4);

    const LabelSize inches(QStringLiteral("i"), 4.0, 6.0, 0, false);
    EXPECT_EQ(inches.WidthInches(), 4.0);
    EXPECT_EQ(inches.HeightInches(), 6.0);
    EXPECT_EQ(inches.HeightMM(), 6.0 * 25.4);
    // 6 x 25.4 as a double lies just below 152.4: the page-set writer relies on it.
    EXPECT_LT(inches.HeightMM() * 100.0, 15240.0);
}

TEST(LabelSizeTest, SettingOneUnitReplacesTheOther)
{
    LabelSize size(QStringLiteral("s"), 4.0, 6.0, 0, false);
    // Setting millimetres must refresh the inches as well: 50.8 / 25.4 = 2, replacing the 4 given
    // at construction.
    size.setWidthMM(50.8);
    EXPECT_EQ(size.WidthMM(), 50.8);
    EXPECT_DOUBLE_EQ(size.WidthInches(), 2.0);
    size.setWidthInches(3.0);
    EXPECT_EQ(size.WidthInches(), 3.0);
    EXPECT_EQ(size.WidthMM(), 3.0 * 25.4);
    EXPECT_EQ(size.HeightInches(), 6.0); // the other dimension is untouched
}

TEST(LabelSizeTest, WholeNumberConstructorMatchesTheDoubleOne)
{
    // Integer arguments choose the whole-number constructor, and the line after it the double one.
    // The unit flag must mean the same in both, or 17 mm would become 17 inches.
    const LabelSize whole(QStringLiteral("a"), 17, 54, 1, true);
    const LabelSize real(QStringLiteral("a"), 17.0, 54.0, 1, true);
    EXPECT_EQ(whole.WidthMM(), real.WidthMM());
    EXPECT_EQ(whole.HeightInches(), real.HeightInches());
    EXPECT_EQ(whole.InternalName(), real.InternalName());
    EXPECT_EQ(whole.continuous, 1);
}

TEST(LabelSizeTest, ListsStartEmptyWithoutDefault)
{
    // Gives the reset something to clear: one size, and an index naming it as the default. An
    // index left at 0 would point into an empty list.
    UtilityMod::sizes.append(std::make_shared<LabelSize>(QStringLiteral("x"), 1, 1, 0, false));
    UtilityMod::defaultSizeIndex = 0;
    UtilityMod::resetSizeLists();
    EXPECT_TRUE(UtilityMod::sizes.isEmpty());
    EXPECT_TRUE(UtilityMod::defaultSizes.isEmpty());
    EXPECT_EQ(UtilityMod::defaultSizeIndex, -1);
}

} // namespace
