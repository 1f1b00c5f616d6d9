/*
 * Checks without a window the rules behind the two choosers: a comma-separated resolution list
 * becomes popup rows, and a chosen row text becomes the value to store.
 */
#include "Choosers.h"

#include <gtest/gtest.h>

namespace {

struct ResolutionCase {
    const char *name;
    const char *dpiOpts;
    QStringList rows;
};
class ResolutionRows : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolutionRows, OfferEachFieldWith203AlsoAs200)
{
    EXPECT_EQ(UtilityMod::resolutionRows(GetParam().dpiOpts), GetParam().rows);
}

// Fields keep their order and blanks. A field must be exactly 203 to gain a 200 row, so " 203"
// stays single, and an empty list still gives one empty row.
const ResolutionCase kResolutionCases[] = {
    {"GenericRow", "203,300,600", {"200", "203", "300", "600"}},
    {"Unsorted", "300,203", {"300", "200", "203"}},
    {"EmptyField", "203,,300", {"200", "203", "", "300"}},
    {"BlanksKept", " 203,300 ", {" 203", "300 "}},
    {"Single", "600", {"600"}},
    {"Empty", "", {""}},
};
INSTANTIATE_TEST_SUITE_P(Lists, ResolutionRows, ::testing::ValuesIn(kResolutionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ResolutionChoice, TwoHundredStandsFor203)
{
    EXPECT_EQ(UtilityMod::resolutionForRow("200"), "203");
    EXPECT_EQ(UtilityMod::resolutionForRow("203"), "203");
    EXPECT_EQ(UtilityMod::resolutionForRow("600"), "600");
    EXPECT_EQ(UtilityMod::resolutionForRow(" 300"), " 300");
    EXPECT_EQ(UtilityMod::resolutionForRow(""), "");
}

TEST(LanguageChoice, RowTextsGiveTheirCodes)
{
    EXPECT_EQ(UtilityMod::languageChooserRows(), (QStringList{"Direct Protocol / Fingerprint", "IPL", "ESIM"}));
    // Case is ignored, so "esim" gives E. A text that is no row, such as EPL or an empty one,
    // falls back to FIN.
    const std::pair<const char *, const char *> cases[] = {
        {"Direct Protocol / Fingerprint", "FIN"}, {"IPL", "IPL"}, {"ESIM", "E"}, {"esim", "E"}, {"", "FIN"}, {"EPL", "FIN"}};
    for (const auto &[row, code] : cases)
        EXPECT_EQ(UtilityMod::languageCodeForRow(row), QString(code)) << row;
}

} // namespace
