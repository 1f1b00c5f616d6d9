/*
 * Checks how an edition code in App::therver is turned into a make, a raster filter, a discovery
 * scheme and a label text. SetDriverType reads the code and writes the results to program-wide
 * variables, so the tests that call it hold a CatalogueBundle while they run. The scheme differs
 * from the other results: an edition that names none leaves the previous one standing, which makes
 * the order of calls matter.
 */
#include "App.h"
#include "CatalogueFixture.h"
#include "Editions.h"
#include "PrinterModel.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

struct EditionCase {
    // Becomes part of the test name, where GoogleTest accepts letters, digits and underscores, so
    // it cannot simply repeat a make such as "Honeywell - Intermec".
    const char *name;
    int code;
    const char *make;
    const char *raster;
    const char *scheme; // expected discovery scheme after the call from "unchanged"
};

class EditionTable : public ::testing::TestWithParam<EditionCase> {
protected:
    // As a fixture member it is built anew for each case and outlives the test body.
    CatalogueBundle bundle;
};

TEST_P(EditionTable, SetsMakeFilterSchemeAndLabel)
{
    const EditionCase &c = GetParam();
    QStringList labels;
    UtilityMod::setMakeLabelWriter([&labels](const QString &text) { labels << text; });
    // A scheme the table never names shows which rows leave it alone.
    App::zeltver = QStringLiteral("unchanged");
    App::therver = c.code;

    UtilityMod::SetDriverType();

    EXPECT_EQ(App::therver, c.code);
    EXPECT_EQ(App::driverType, QString::fromUtf8(c.make));
    EXPECT_EQ(UtilityMod::rasterName, QString::fromUtf8(c.raster));
    EXPECT_EQ(App::zeltver, QString::fromUtf8(c.scheme));
    // Comparing the whole list also proves that the label is written exactly once. A code without
    // a make gives the text "For " with nothing after it.
    EXPECT_EQ(labels, QStringList{QStringLiteral("For ") + QString::fromUtf8(c.make)});
}

// Four editions name a scheme: 1, 2, 5 and 19; 19 is also the one with its own filter. The codes
// 0, -3 and 25 lie outside the table and give an empty make, the common filter and an untouched
// scheme, while the code itself is kept.
const EditionCase kEditionCases[] = {
    {"Vivoz", 1, "Vivoz", "rastertovarnholtP", "zelt"},
    {"TSC", 2, "TSC", "rastertovarnholtP", "zelt97"},
    {"Citizen", 3, "Citizen", "rastertovarnholtP", "unchanged"},
    {"Datamax", 4, "Datamax", "rastertovarnholtP", "unchanged"},
    {"ZOV", 5, "ZOV", "rastertovarnholtP", "zelt94"},
    {"Varnholt", 6, "Varnholt", "rastertovarnholtP", "unchanged"},
    {"HoneywellIntermec", 7, "Honeywell - Intermec", "rastertovarnholtP", "unchanged"},
    {"Brady", 8, "Brady", "rastertovarnholtP", "unchanged"},
    {"Argox", 9, "Argox", "rastertovarnholtP", "unchanged"},
    {"Dymo", 10, "Dymo", "rastertovarnholtP", "unchanged"},
    {"Monarch", 11, "Monarch", "rastertovarnholtP", "unchanged"},
    {"SATO", 12, "SATO", "rastertovarnholtP", "unchanged"},
    {"Godex", 13, "Godex", "rastertovarnholtP", "unchanged"},
    {"Postage", 14, "Stamps", "rastertovarnholtP", "unchanged"},
    {"CAB", 15, "CAB", "rastertovarnholtP", "unchanged"},
    {"Kelvane5", 16, "Kelvane 5", "rastertovarnholtP", "unchanged"},
    {"POS", 17, "POS Printer", "rastertovarnholtP", "unchanged"},
    {"Brother", 18, "Brother", "rastertovarnholtP", "unchanged"},
    {"ColorWorks", 19, "Epson Colorworks", "rastertovarnholtEpCoP", "zelt80"},
    {"Bixolon", 20, "Bixolon/Metapace", "rastertovarnholtP", "unchanged"},
    {"Wasp", 21, "Wasp", "rastertovarnholtP", "unchanged"},
    {"Rollo", 22, "Rollo", "rastertovarnholtP", "unchanged"},
    {"Seiko", 23, "Seiko", "rastertovarnholtP", "unchanged"},
    {"Munbyn", 24, "Munbyn", "rastertovarnholtP", "unchanged"},
    {"Zero", 0, "", "rastertovarnholtP", "unchanged"},
    {"Negative", -3, "", "rastertovarnholtP", "unchanged"},
    {"PastTheEnd", 25, "", "rastertovarnholtP", "unchanged"},
};
INSTANTIATE_TEST_SUITE_P(Codes, EditionTable, ::testing::ValuesIn(kEditionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Editions, DefaultsBeforeTheFirstCall)
{
    CatalogueBundle bundle;
    EXPECT_EQ(App::therver, 1);
    EXPECT_EQ(App::driverType, "Vivoz");
    EXPECT_EQ(App::zeltver, "zelt");
    EXPECT_TRUE(App::rasterNames.isEmpty());
}

// Edition 2 sets zelt97 and edition 3 names no scheme, so zelt97 remains.
TEST(Editions, SchemeOfAnEarlierCallSurvivesARowWithoutOne)
{
    CatalogueBundle bundle;
    CatalogueBundle::selectEdition(2);
    CatalogueBundle::selectEdition(3);
    EXPECT_EQ(App::driverType, "Citizen");
    EXPECT_EQ(App::zeltver, "zelt97");
    // A ColorWorks filter does not outlive its edition either.
    CatalogueBundle::selectEdition(19);
    // Edition 16 names no scheme, so zelt80 from edition 19 stays, but the filter goes back to the
    // common one because each call sets it.
    CatalogueBundle::selectEdition(16);
    EXPECT_EQ(UtilityMod::rasterName, "rastertovarnholtP");
    EXPECT_EQ(App::zeltver, "zelt80");
}

TEST(Editions, MakeAndFilterAreSetBeforeTheLabelIsWritten)
{
    // Writing the label may create the main window, whose start-up runs the
    // selection again and reads the make: both runs must agree.
    CatalogueBundle bundle;
    App::therver = 5;
    QString makeSeen, filterSeen, schemeSeen;
    int nested = 0;
    UtilityMod::setMakeLabelWriter([&](const QString &) {
        makeSeen = App::driverType;
        filterSeen = UtilityMod::rasterName;
        schemeSeen = App::zeltver;
        // The counter lets only the first label write start a second run: it goes from 0 to 1 and
        // recurses, then from 1 to 2 and stops. The values seen at the end are those of the inner
        // run.
        if (nested++ == 0)
            UtilityMod::SetDriverType();
    });
    UtilityMod::SetDriverType();
    EXPECT_EQ(makeSeen, "ZOV");
    EXPECT_EQ(filterSeen, "rastertovarnholtP");
    EXPECT_EQ(schemeSeen, "zelt94");
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(App::driverType, "ZOV");
}

TEST(Editions, EveryEditionInstallsTheSameTwentyFiveFilters)
{
    CatalogueBundle bundle;
    // One edition with the common filter, the one with its own, and a code outside the table.
    for (int code : {1, 19, 99}) {
        CatalogueBundle::selectEdition(code);
        const QStringList names = App::rasterNames.split(QChar(0x00B1));
        // Stops here on a wrong count, since reading index 18 of a shorter list would be out of
        // range.
        ASSERT_EQ(names.size(), 25) << code;
        EXPECT_EQ(names.first(), "rastertovarnholtZP");
        EXPECT_EQ(names.at(18), "rastertovarnholtEpCoP");
        EXPECT_EQ(names.last(), "rastertovarnholtP");
        // 23 distinct names among 25 entries: repeats in the list are expected and must not be
        // removed.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 23);
        EXPECT_FALSE(App::rasterNames.startsWith(QChar(0x00B1)));
        EXPECT_FALSE(App::rasterNames.endsWith(QChar(0x00B1)));
    }
}

TEST(Editions, EveryEditionsFilterIsOneThatIsInstalled)
{
    const QStringList installed = UtilityMod::allRasterNames();
    // The loop goes two codes past either end of the table, which runs from 1 to 24.
    for (int code = -1; code <= 26; ++code)
        EXPECT_TRUE(installed.contains(UtilityMod::rasterNameFor(code))) << code;
}

TEST(Editions, BuildEditionIsSelectedAtStartUp)
{
    CatalogueBundle bundle;
    // Cleared first, so that the code checked below must have been set by selectBuildEdition.
    App::therver = 0;
    UtilityMod::selectBuildEdition();
    EXPECT_EQ(App::therver, CARDOVEL_EDITION);
    // The last check dereferences this result, so a null pointer has to end the test here.
    ASSERT_NE(UtilityMod::editionFor(CARDOVEL_EDITION), nullptr);
    EXPECT_EQ(App::driverType, QLatin1String(UtilityMod::editionFor(CARDOVEL_EDITION)->make));
}

TEST(Editions, MakeLookupIgnoresCaseAndJoinsTwoMakers)
{
    ASSERT_NE(UtilityMod::editionForMake("honeywell - intermec"), nullptr);
    EXPECT_EQ(UtilityMod::editionForMake("honeywell - intermec")->code, 7);
    // Case is ignored but blanks are not: without the spaces around the hyphen the make is not
    // found. The calls below split a joint make at a slash or at a spaced hyphen.
    EXPECT_EQ(UtilityMod::editionForMake("Honeywell-Intermec"), nullptr);
    EXPECT_EQ(UtilityMod::catalogueMakes("Bixolon/Metapace"), (QStringList{"Bixolon", "Metapace"}));
    EXPECT_EQ(UtilityMod::catalogueMakes("Honeywell - Intermec"), (QStringList{"Honeywell", "Intermec"}));
    EXPECT_EQ(UtilityMod::catalogueMakes("Vivoz"), QStringList{"Vivoz"});
}

} // namespace
