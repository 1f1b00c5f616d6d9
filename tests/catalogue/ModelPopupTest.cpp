/*
 * Checks the two steps that choose the popup row for a discovered printer, using plain model lists
 * without a widget or database. The first reduces a model name to a lower-case match text by rules
 * that depend on the edition; the second compares such names and picks a row. It returns two rows,
 * because the one it asks for last may lie beyond the end of the list.
 */
#include "ModelPopup.h"

#include <gtest/gtest.h>

namespace {

// --- match text ---------------------------------------------------------

struct MatchCase {
    const char *name;
    int edition;
    const char *model;
    const char *match;
};
class MatchText : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchText, NormalisesPerEdition)
{
    EXPECT_EQ(UtilityMod::modelMatchText(GetParam().model, GetParam().edition), QString(GetParam().match));
}

// Edition 1 drops the resolution suffixes first and then each "a-", even inside a word.
// "A-600DPI-300dpi-200dpi" shows the order: the suffixes go, leaving "a", which has no hyphen left
// to match. Edition 7 joins the first and third hyphen fields with a blank, so a name without a
// third field ends in a blank, and some names are kept whole. The other editions shown only change
// to lower case.
const MatchCase kMatchCases[] = {
    {"VivozDpiSuffix", 1, "QX9-203dpi ZPL", "qx9 zpl"},
    {"VivozEverySuffix", 1, "A-600DPI-300dpi-200dpi", "a"},
    {"VivozLeadingA", 1, "A-QX9", "qx9"},
    {"VivozAInsideAWord", 1, "QA-12", "q12"},
    {"VivozNoDpiStillLosesA", 1, "LA-2844", "l2844"},
    {"VivozDpiWithoutSuffix", 1, "VX420d 300 dpi", "vx420d 300 dpi"},
    {"IntermecFirstAndThirdField", 7, "XY1-A-203", "xy1 203"},
    {"IntermecWholeName", 7, "AB-PC42-9", "ab-pc42-9"},
    {"IntermecE420Whole", 7, "E-420-X", "e-420-x"},
    {"IntermecNoThirdField", 7, "PX9", "px9 "},
    {"IntermecEmpty", 7, "", " "},
    {"OtherEditionUnchanged", 2, "A-TTP-245C-203dpi", "a-ttp-245c-203dpi"},
    {"ColorWorksUnchanged", 19, "CW-C4000", "cw-c4000"},
};
INSTANTIATE_TEST_SUITE_P(Editions, MatchText, ::testing::ValuesIn(kMatchCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- preselection ---------------------------------------------------------

struct Row {
    const char *model;
    const char *language;
};
struct PreselectCase {
    const char *name;
    int edition;
    std::vector<Row> rows;
    bool withPrinter;
    const char *printerModel;
    const char *printerLanguage;
    // May be 13 even for a list of three rows or none, so whoever uses it has to check the range.
    int row;      // the row asked for last
    int fallback; // the row kept when that one does not exist
};
class Preselect : public ::testing::TestWithParam<PreselectCase> {};

TEST_P(Preselect, FollowsTheCatalogueRules)
{
    const PreselectCase &c = GetParam();
    QList<UtilityMod::PrinterModelRef> models;
    for (const Row &r : c.rows) {
        auto m = std::make_shared<UtilityMod::PrinterModel>(r.model);
        m->language = r.language;
        models << m;
    }
    const UtilityMod::DiscoveredModel printer{c.printerModel, c.printerLanguage};
    const UtilityMod::Preselection p = UtilityMod::preselectModelRow(models, c.withPrinter ? &printer : nullptr, c.edition);
    EXPECT_EQ(p.row, c.row);
    EXPECT_EQ(p.fallbackRow, c.fallback);
}

// Must stand before the cases, which copy it during start-up in order of declaration. "B100"
// occurs in all four names but starts none, while "XB100" starts rows 1 and 2.
const std::vector<Row> kFourRows = {{"AB100", "zpl"}, {"XB100", "epl"}, {"XB100 Plus", "zpl"}, {"QB100", "zpl"}};

// A name that starts with the wanted text ends the search, otherwise the last one containing it
// wins; edition 1 then still asks for row 13 and keeps the found row as fallback. With a language,
// a matching row of another language is only remembered: "XB100" with zpl passes row 1, which is
// epl, and takes row 2. If no row has the language, the last remembered one is used, so "B100"
// with dpl gives row 3. An empty model matches every name, which leaves the choice to the
// language.
const PreselectCase kPreselectCases[] = {
    {"NoPrinterFirstRow", 2, kFourRows, false, "", "", 0, 0},
    {"NoPrinterVivozRow13", 1, kFourRows, false, "", "", 13, 0},
    {"FirstStartMatchWins", 2, kFourRows, true, "XB100", "", 1, 1},
    {"StartMatchStopsTesting", 2, {{"AB1", ""}, {"XB1", ""}, {"XB1 Pro", ""}}, true, "xb1", "", 1, 1},
    {"LaterContainingRowWins", 2, {{"AB1", ""}, {"Z-XB1", ""}, {"Y-XB1", ""}}, true, "XB1", "", 2, 2},
    {"LaterContainingRowVivozFallsToRow13", 1, {{"AB1", ""}, {"Z-XB1", ""}, {"Y-XB1", ""}}, true, "XB1", "", 13, 2},
    {"StartMatchInVivozIsKept", 1, kFourRows, true, "XB100", "", 1, 1},
    {"LanguagePrefersMatchingRow", 2, kFourRows, true, "XB100", "zpl", 2, 2},
    {"LanguageComparedWithoutCase", 2, kFourRows, true, "XB100", "ZPL", 2, 2},
    {"NoRowOfTheLanguageTakesTheLastFailing", 2, kFourRows, true, "B100", "dpl", 3, 3},
    {"NoRowOfTheLanguageVivozToo", 1, kFourRows, true, "B100", "dpl", 3, 3},
    {"PassingRowZeroYieldsToFailingRow", 2, {{"XAB1", "zpl"}, {"XAB1 Plus", "epl"}}, true, "AB1", "zpl", 1, 1},
    {"OnlyMatchIsRowZeroFailing", 2, {{"AB1", "epl"}, {"QQ", "zpl"}}, true, "AB1", "zpl", 0, 0},
    {"OnlyMatchIsRowZeroFailingVivoz", 1, {{"AB1", "epl"}, {"QQ", "zpl"}}, true, "AB1", "zpl", 13, 0},
    {"ColorWorksIgnoresLanguage", 19, {{"CW-C3500", "epscol"}, {"CW-C4000", "epscol"}}, true, "CW-C4000", "zpl", 1, 1},
    {"NothingMatches", 2, kFourRows, true, "nothing", "", 0, 0},
    {"EmptyModelMatchesTheFirstRowOfTheLanguage", 2, kFourRows, true, "", "epl", 1, 1},
    {"VivozDiscoveredNameNormalised", 1, {{"LP2844", "epl"}, {"QX9 ZPL", "zpl"}}, true, "QX9-203dpi ZPL", "", 1, 1},
    {"EmptyCatalogue", 1, {}, true, "QX9", "", 13, 0},
};
INSTANTIATE_TEST_SUITE_P(Rules, Preselect, ::testing::ValuesIn(kPreselectCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
