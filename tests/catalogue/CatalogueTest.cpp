/*
 * Checks the printer catalogue from three sides: the lists built from the shipped database, the
 * records made from small fixture databases, and the presets written to the user's own copy. The
 * tests share process-wide state (App::driverType, UtilityMod::printerModels and
 * UtilityMod::model), which a CatalogueBundle resets around each test, so the bundle has to exist
 * before anything else is touched. The usual order is to install a database, choose the edition or
 * make, call GetPrinterModels and then inspect the list. Where a test needs an independent view of
 * a file, it opens a named connection of its own and removes it after the handle's scope ends.
 */
#include "App.h"
#include "Catalogue.h"
#include "CatalogueFixture.h"
#include "Editions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Keeps list order and duplicates, so comparing two results also checks sorting and repeated rows.
QStringList modelNames(const QList<UtilityMod::PrinterModelRef> &models)
{
    QStringList names;
    for (const auto &m : models)
        names << m->Model;
    return names;
}

// --- every edition's catalogue from the database the build made ----------

struct EditionCatalogue {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
    const char *name;
    int code;
    QStringList genericRows; // expected after the database rows
    // This row is itself a database row, moved to the end of the list; it therefore counts in
    // databaseRows and not in genericRows.
    const char *lastRow;     // a held-back row, or nullptr
};

class BuiltCatalogue : public ::testing::TestWithParam<EditionCatalogue> {
protected:
    // A failed assertion here keeps the test body from running, so no test goes on without a
    // database.
    void SetUp() override { ASSERT_TRUE(bundle.installBuiltDatabase()); }
    // Rows of the make(s) in the built file, counted apart from the catalogue.
    int databaseRows(const QStringList &makes)
    {
        int count = 0;
        {
            // Opens the build's own file and not the bundle's copy, on a separate connection, so
            // the expected count does not depend on the catalogue's handle.
            QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "count");
            handle.setDatabaseName(builtDatabasePath());
            EXPECT_TRUE(handle.open());
            // An edition may cover several makes; their counts are added up, which is right as
            // long as no make is listed twice.
            for (const QString &make : makes) {
                QSqlQuery query(handle);
                query.prepare("SELECT count(*) FROM printers WHERE make = ?");
                query.addBindValue(make);
                EXPECT_TRUE(query.exec() && query.next());
                count += query.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase("count");
        return count;
    }
    CatalogueBundle bundle;
};

// The expected list is the sorted database rows without the held-back one, then the generic rows,
// then the held-back row. With 10 database rows and 2 generic ones the list has 12 entries, the
// generic ones at 10 and 11. With 10 database rows, no generic ones and one held back, it has 10
// entries, and only the first 9 must be sorted.
TEST_P(BuiltCatalogue, ListsTheMakesRowsThenGenericRows)
{
    const EditionCatalogue &c = GetParam();
    // Must come before GetPrinterModels and catalogueMakes, since both work from the driver type
    // that this sets.
    CatalogueBundle::selectEdition(c.code);
    const UtilityMod::CatalogueResult result = UtilityMod::GetPrinterModels();
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());

    const QStringList makes = UtilityMod::catalogueMakes(App::driverType);
    const int dbRows = databaseRows(makes);
    // Without this check, a make that is missing from the file would pass the later comparisons
    // with an empty list.
    ASSERT_GT(dbRows, 0) << "no models for " << App::driverType.toStdString();
    const QStringList names = modelNames(UtilityMod::printerModels);
    ASSERT_EQ(names.size(), dbRows + c.genericRows.size());

    const int held = c.lastRow ? 1 : 0;
    QStringList fromDatabase = names.mid(0, dbRows - held);
    QStringList sorted = fromDatabase;
    std::sort(sorted.begin(), sorted.end()); // binary order, as SQLite sorts text
    EXPECT_EQ(fromDatabase, sorted);
    EXPECT_EQ(names.mid(dbRows - held, c.genericRows.size()), c.genericRows);
    if (c.lastRow) {
        EXPECT_EQ(names.last(), QString::fromUtf8(c.lastRow));
    }

    for (const auto &record : UtilityMod::printerModels) {
        // Generic rows are included here: their options come from a reference row, so they carry a
        // make and all the columns below as well.
        EXPECT_TRUE(makes.contains(record->options.value("make"), Qt::CaseInsensitive)) << record->Model.toStdString();
        // The model step reads these without asking.
        for (const char *column : {"defLanguage", "defResolution", "resolution", "slowdown", "bufsize", "type",
                                   "defSpeed", "minSpeed", "maxSpeed", "defTemp", "minTemp", "maxTemp", "defGap",
                                   "minGap", "maxGap", "defBarOff", "minBarOff", "maxBarOff", "defBlackMark",
                                   "minBlackMark", "maxBlackMark", "defReverse", "backend", "prinSpec", "rfid",
                                   "headwidth", "printerRot", "startstop"})
            EXPECT_TRUE(record->options.contains(column)) << column;
    }
    // Generic rows have no language of their own; the make's rows have theirs.
    for (int i = 0; i < names.size(); ++i) {
        // A held-back row falls outside this range, so it must have a language although its name
        // begins with "Other" like the generic ones.
        const bool generic = i >= dbRows - held && i < dbRows - held + c.genericRows.size();
        EXPECT_EQ(UtilityMod::printerModels.at(i)->language.isEmpty(), generic) << names.at(i).toStdString();
    }
}

const QString kHI = QStringLiteral("Honeywell - Intermec");
// The generic names stand in the order the catalogue must give them, which is not always
// alphabetical: for Argox it is PPLA, PPLZ, PPLB. An empty list means that nothing may follow the
// database rows.
const EditionCatalogue kEditionCatalogues[] = {
    {"Vivoz", 1, {"Other EPL Vivoz Printer", "Other ZPL Vivoz Printer"}, nullptr},
    {"TSC", 2, {"Other TSC Printer"}, nullptr},
    {"Citizen", 3, {"Other Citizen Printer", "Other Citizen ZPL Printer"}, nullptr},
    {"Datamax", 4,
     {"Other New DPL Datamax Printer", "Other Old DPL Datamax Printer", "Other LabelPoint Printer",
      "Other Workstation Datamax Printer"},
     nullptr},
    {"ZOV", 5, {"Other ZOV Printer"}, nullptr},
    {"Varnholt", 6, {"Other Varnholt Printer"}, nullptr},
    {"HoneywellIntermec", 7,
     {"Other Direct Protocol/Fingerprint " + kHI + " Printer", "Other ESIM " + kHI + " Printer",
      "Other IPL " + kHI + " Printer"},
     nullptr},
    {"Brady", 8, {}, nullptr},
    {"Argox", 9, {"Other PPLA Argox Printer", "Other PPLZ Argox Printer", "Other PPLB Argox Printer"}, nullptr},
    {"Dymo", 10, {}, nullptr},
    {"Monarch", 11, {"Other Monarch Printer"}, nullptr},
    {"SATO", 12, {"Other SATO Printer"}, nullptr},
    {"Godex", 13, {"Other Godex Printer"}, nullptr},
    {"Postage", 14, {}, nullptr},
    {"CAB", 15, {}, nullptr},
    {"Kelvane5", 16, {}, nullptr},
    {"POS", 17, {}, "Other POS Printer"},
    {"Brother", 18, {}, nullptr},
    {"ColorWorks", 19, {}, nullptr},
    {"BixolonMetapace", 20, {"Other Bixolon/Metapace Printer", "Other Bixolon/Metapace Type 2 Printer"}, nullptr},
    {"Wasp", 21, {}, nullptr},
    {"Rollo", 22, {}, nullptr},
    {"Seiko", 23, {}, nullptr},
    {"Munbyn", 24, {}, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Editions, BuiltCatalogue, ::testing::ValuesIn(kEditionCatalogues),
                         [](const auto &info) { return std::string(info.param.name); });

// Reads the built file directly, without the catalogue, so a bad row is found whichever edition it
// belongs to. Each failure prints the row's make and model.
TEST(BuiltDatabase, RowsHoldConsistentValues)
{
    // Language names the model step maps, and model codes the PPD writer
    // knows that reach the record unchanged.
    const QStringList languages = {"ZPL", "EPL", "Datamax", "Godex", "LabelPoint", "Stamps", "CAB", "Brother",
                                   "BradyL", "DPC", "TPCL", "TSPL", "SPL", "IPL", "Fingerprint", "DYMO", "MPL",
                                   "SLCS", "EPSCOL", "SEI", "STAR", "ESCP", "SCLS"};
    {
        QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "check");
        handle.setDatabaseName(builtDatabasePath());
        ASSERT_TRUE(handle.open());
        // This constructor runs the query at once. If it fails, the loop sees no rows and the row
        // count after it reports the problem.
        QSqlQuery query("SELECT * FROM printers", handle);
        int rows = 0;
        while (query.next()) {
            ++rows;
            const QSqlRecord r = query.record();
            auto v = [&r](const char *c) { return r.value(c).toString(); };
            // NULL or text that is no number becomes 0, so the headwidth check below also rejects
            // a row without a width.
            auto n = [&r](const char *c) { return r.value(c).toString().toDouble(); };
            const std::string row = (v("make") + " " + v("model")).toStdString();
            EXPECT_TRUE(languages.contains(v("defLanguage"))) << row;
            // Compares whole list entries: with "203,300" a default of "203" passes and "20" does
            // not.
            EXPECT_TRUE(v("resolution").split(',').contains(v("defResolution"))) << row;
            // The order within the combined value is fixed: "DT,TT" is accepted, "TT,DT" is not.
            EXPECT_TRUE(QStringList({"DT", "TT", "DT,TT"}).contains(v("type"))) << row;
            EXPECT_LE(n("minSpeed"), n("defSpeed")) << row;
            EXPECT_LE(n("defSpeed"), n("maxSpeed")) << row;
            EXPECT_LE(n("minTemp"), n("defTemp")) << row;
            EXPECT_LE(n("defTemp"), n("maxTemp")) << row;
            EXPECT_LE(n("minGap"), n("defGap")) << row;
            EXPECT_LE(n("defGap"), n("maxGap")) << row;
            EXPECT_GT(n("headwidth"), 0) << row;
            if (!v("trylang").isEmpty()) {
                EXPECT_TRUE(v("trylang").startsWith("epl") || v("trylang").startsWith("zpl")) << row;
            }
        }
        EXPECT_GT(rows, 60);
        QSqlQuery extractions("SELECT count(*) FROM extractions", handle);
        // A count yields one row even for an empty table, so this checks that the extractions
        // table exists, not that it has presets.
        EXPECT_TRUE(extractions.next());
    }
    QSqlDatabase::removeDatabase("check");
}

// Pins the row at index 13, the fourteenth of the sorted list. Adding or removing a Vivoz model
// that sorts before "VX420d - ZPL" shifts it and fails this test.
TEST(BuiltDatabase, VivozDefaultRowIsADesktopZplModel)
{
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installBuiltDatabase());
    CatalogueBundle::selectEdition(1);
    ASSERT_TRUE(UtilityMod::GetPrinterModels().ok);
    // Guards at(13), which must not be called on a shorter list.
    ASSERT_GT(UtilityMod::printerModels.size(), 13);
    EXPECT_EQ(UtilityMod::printerModels.at(13)->Model, "VX420d - ZPL");
    EXPECT_EQ(UtilityMod::printerModels.at(13)->language, "zpl");
}

// --- records from rows ------------------------------------------------------

class RecordFromRow : public ::testing::Test {
protected:
    // Edition 13 is Godex, so the fixture's rows must carry a make of that edition to be listed.
    void SetUp() override
    {
        ASSERT_TRUE(bundle.installFixtureDatabase("record-fields.sql"));
        CatalogueBundle::selectEdition(13);
        ASSERT_TRUE(UtilityMod::GetPrinterModels().ok);
    }
    // Returns the first row of that name. A missing row is recorded as a failure and an empty
    // record comes back, so callers can dereference the result and the test runs on.
    UtilityMod::PrinterModelRef find(const QString &name)
    {
        for (const auto &m : UtilityMod::printerModels)
            if (m->Model == name)
                return m;
        ADD_FAILURE() << "no row " << name.toStdString();
        return std::make_shared<UtilityMod::PrinterModel>();
    }
    CatalogueBundle bundle;
};

// The language is the part after the first " - " and before the next, in lower case: "Two - Dashes
// - Here" gives "dashes". The hyphen in "EZ-1200" has no blanks around it and does not separate,
// so that row falls back to its default.
TEST_F(RecordFromRow, LanguageComesFromTheNameElseTheDefault)
{
    EXPECT_EQ(find("Two - Dashes - Here")->language, "dashes");
    EXPECT_EQ(find("Plain")->language, "");
    EXPECT_EQ(find("Upper")->language, "epl");
    EXPECT_EQ(find("Other Godex Printer")->language, "");
    EXPECT_EQ(find("EZ-1200")->language, "godex");
}

// An empty entry between two languages keeps its place in the list, while a row that names none
// gives an empty list and not a list with one empty text.
TEST_F(RecordFromRow, NotesAndLanguagesToTry)
{
    const auto noted = find("Noted");
    EXPECT_EQ(noted->Notes, "the note");
    EXPECT_EQ(noted->SelectNotes, "the selection note");
    EXPECT_EQ(noted->TryLanguages, QStringList{"zpl"});
    EXPECT_EQ(find("Gappy")->TryLanguages, (QStringList{"epl", "", "zpl"}));
    EXPECT_TRUE(find("Plain")->TryLanguages.isEmpty());
    EXPECT_TRUE(find("Upper")->Notes.isEmpty());
    EXPECT_TRUE(find("Upper")->SelectNotes.isEmpty());
}

TEST_F(RecordFromRow, OptionsHoldEveryColumnAsTextWithoutRegardToCase)
{
    const auto plain = find("Plain");
    // Compares the keys as an ordered list, so the columns must keep their order and spelling even
    // though lookups ignore case.
    EXPECT_EQ(plain->options.keys(),
              (QStringList{"make", "model", "defLanguage", "notes", "selectnotes", "trylang", "resolution", "colour"}));
    EXPECT_TRUE(plain->options.contains("COLOUR"));
    EXPECT_EQ(plain->options.value("colour"), ""); // NULL
    EXPECT_EQ(find("Upper")->options.value("RESOLUTION"), "203,300");
    // A column the table lacks gets no key, unlike a NULL column, which has a key with empty text.
    EXPECT_FALSE(plain->options.contains("cupsModel"));
}

// The generic record is separate from its reference but shares its content: Model reads "Other
// Godex Printer" while the "model" option still says "EZ-1200". The language is not taken over, as
// the language test above shows.
TEST_F(RecordFromRow, GenericRowCopiesItsReferenceRow)
{
    const auto reference = find("EZ-1200");
    const auto generic = find("Other Godex Printer");
    EXPECT_NE(reference.get(), generic.get());
    EXPECT_EQ(generic->Notes, "reference note");
    EXPECT_EQ(generic->TryLanguages, (QStringList{"epl", "zpl"}));
    EXPECT_EQ(generic->options.value("model"), "EZ-1200");
    EXPECT_EQ(generic->options.value("colour"), "green");
    // Compares the pointers, so the last entry must be this very record and not an equal one.
    EXPECT_EQ(UtilityMod::printerModels.last(), generic);
}

// --- ordering, makes, failures ---------------------------------------------

TEST(Catalogue, OrderGenericRowsAndHeldBackRow)
{
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installFixtureDatabase("catalogue-order.sql"));
    CatalogueBundle::selectEdition(1);
    // The fixture yields 6 database rows, 4 generic rows and 1 held-back row. The generic ones
    // follow their reference rows: LP2844 twice gives EPL twice, LP2844-Z gives ZPL, and lp2844
    // gives EPL again.
    ASSERT_TRUE(UtilityMod::GetPrinterModels().ok);
    // Database rows in binary order (make compared without case), one generic
    // row per reference row (also a duplicate, also a lower-case name), then
    // the last "Other POS Printer" of the result.
    EXPECT_EQ(modelNames(UtilityMod::printerModels),
              (QStringList{"AA1 - EPL", "LP2844", "LP2844", "LP2844-Z", "ZZ9", "lp2844", "Other EPL Vivoz Printer",
                           "Other EPL Vivoz Printer", "Other ZPL Vivoz Printer", "Other EPL Vivoz Printer",
                           "other pos printer"}));
    EXPECT_EQ(UtilityMod::printerModels.first()->language, "epl");
    // The note identifies which row was held back; the name alone could not tell it from another
    // of the same name.
    EXPECT_EQ(UtilityMod::printerModels.last()->Notes, "later");
}

TEST(Catalogue, RebuildMakesNewRecordsOfEqualContent)
{
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installFixtureDatabase("catalogue-order.sql"));
    ASSERT_TRUE(UtilityMod::GetPrinterModels().ok);
    // This copy of the list keeps the old records alive. Without it their memory could be reused,
    // and a new record might have an old one's address, which would spoil the pointer comparison
    // below.
    const auto first = UtilityMod::printerModels;
    // Stands for a model the user has picked; it shares ownership of its record, so replacing the
    // list must not invalidate it.
    UtilityMod::model = first.at(1);
    ASSERT_TRUE(UtilityMod::GetPrinterModels().ok);
    // Has to be fatal, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(modelNames(first), modelNames(UtilityMod::printerModels));
    for (int i = 0; i < first.size(); ++i)
        EXPECT_NE(first.at(i).get(), UtilityMod::printerModels.at(i).get());
    EXPECT_EQ(UtilityMod::model->Model, "LP2844"); // still valid after the rebuild
}

TEST(Catalogue, MakeIsBoundNotSplicedIntoTheQuery)
{
    // The test sets App::driverType directly, past selectEdition, to use makes that contain
    // quotes. In a spliced query the quote in "O'Brien" would end the literal early.
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installFixtureDatabase("catalogue-order.sql"));
    App::driverType = "O'Brien";
    ASSERT_TRUE(UtilityMod::GetPrinterModels().ok);
    EXPECT_EQ(modelNames(UtilityMod::printerModels), QStringList{"Q1"});
    // Text that would widen a spliced condition matches no make.
    App::driverType = "x' OR '1'='1";
    ASSERT_TRUE(UtilityMod::GetPrinterModels().ok);
    // The list held "Q1" before this build, so an empty one also shows that each build replaces
    // the earlier result.
    EXPECT_TRUE(UtilityMod::printerModels.isEmpty());
}

// Having no rows counts as success: the loaded flag is set, which tells an empty catalogue from
// one that was not read yet.
TEST(Catalogue, MakeWithoutRowsGivesAnEmptyListWithoutMessage)
{
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installFixtureDatabase("catalogue-order.sql"));
    CatalogueBundle::selectEdition(12);
    const UtilityMod::CatalogueResult result = UtilityMod::GetPrinterModels();
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_TRUE(UtilityMod::printerModels.isEmpty());
    EXPECT_TRUE(UtilityMod::printerModelsLoaded);
}

// No database is installed at first. SQLite normally creates a missing file when it opens one, so
// the test also checks that the failed attempt leaves nothing behind.
TEST(Catalogue, MissingDatabaseIsReportedAndNotCreated)
{
    CatalogueBundle bundle;
    const UtilityMod::CatalogueResult result = UtilityMod::GetPrinterModels();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Could Not Open Database");
    EXPECT_TRUE(UtilityMod::printerModels.isEmpty());
    EXPECT_FALSE(QFile::exists(bundle.databasePath()));

    // The handle stays; the next build opens the file once it is there.
    const QSqlDatabase before = UtilityMod::db();
    ASSERT_TRUE(bundle.installBuiltDatabase());
    EXPECT_TRUE(UtilityMod::GetPrinterModels().ok);
    EXPECT_FALSE(UtilityMod::printerModels.isEmpty());
    // An equal connection name shows that the second build reused the handle of the failed first
    // one.
    EXPECT_EQ(UtilityMod::db().connectionName(), before.connectionName());
    EXPECT_EQ(UtilityMod::db().databaseName(), bundle.databasePath());
}

struct FaultyDatabase {
    const char *name;
    const char *script;
};
class FaultyDatabases : public ::testing::TestWithParam<FaultyDatabase> {};

// These files open as SQLite databases but the catalogue query cannot run on them. Such a failure
// is told by ok alone, whereas a missing file also gives a message.
TEST_P(FaultyDatabases, LeaveTheListEmptyWithoutMessage)
{
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installFixtureDatabase(GetParam().script));
    const UtilityMod::CatalogueResult result = UtilityMod::GetPrinterModels();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_TRUE(UtilityMod::printerModels.isEmpty());
}
const FaultyDatabase kFaultyDatabases[] = {
    {"NoTrylangColumn", "printers-without-trylang.sql"},
    {"NoPrintersTable", "no-printers-table.sql"},
};
INSTANTIATE_TEST_SUITE_P(Files, FaultyDatabases, ::testing::ValuesIn(kFaultyDatabases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- presets go to the user's own copy ---------------------------------------

QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST(Presets, InsertGoesToTheUsersCopyNeverTheBundle)
{
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installBuiltDatabase());
    // Taken before the insert, so the later comparison covers every byte of the bundle's file.
    const QByteArray bundleBefore = digest(bundle.databasePath());

    // A preset has eleven values in a fixed order; the fourth, 90, is read back below as the
    // rotation. The first holds a quote and SQL text that must be stored as it is.
    const QVariantList preset = {"ship'); DROP TABLE printers; --", 0, "Label", 90, 100, 102, 152, 10, 20, "", "d"};
    const UtilityMod::CatalogueResult result = UtilityMod::insertExtractionPreset(preset);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(digest(bundle.databasePath()), bundleBefore);

    const QString copy = UtilityMod::userDatabasePath();
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NE(copy, bundle.databasePath());
    // Others may neither read nor write the copy and the group may not write it; group reading is
    // left open by this check.
    EXPECT_EQ(QFile::permissions(copy) & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    {
        QSqlDatabase handle = QSqlDatabase::addDatabase("QSQLITE", "copy");
        handle.setDatabaseName(copy);
        ASSERT_TRUE(handle.open());
        // Reads the first row without a filter, so the new preset must be the first one in the
        // table.
        QSqlQuery query("SELECT forSite, rotation FROM extractions", handle);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "ship'); DROP TABLE printers; --");
        EXPECT_EQ(query.value(1).toInt(), 90);
        QSqlQuery printers("SELECT count(*) FROM printers", handle);
        // The printers table still answers, so the DROP inside the preset's text was not executed.
        EXPECT_TRUE(printers.next());
    }
    QSqlDatabase::removeDatabase("copy");
}

TEST(Presets, RefusesAPlantedLinkAndAShortRow)
{
    CatalogueBundle bundle;
    ASSERT_TRUE(bundle.installBuiltDatabase());
    // Two values instead of eleven must be refused.
    EXPECT_FALSE(UtilityMod::insertExtractionPreset({"site", 0}).ok);

    const QString copy = UtilityMod::userDatabasePath();
    // The user's copy must already exist at this point; removing it frees its path for the link.
    ASSERT_TRUE(QFile::remove(copy));
    const QString victim = bundle.resources() + "victim";
    // The link's target does not exist. QFile::exists follows links and reports such a path as
    // absent, so an existence test alone would take it for free, and a write through it would
    // create the target.
    ASSERT_TRUE(QFile::link(victim, copy));
    const UtilityMod::CatalogueResult result =
        UtilityMod::insertExtractionPreset({"site", 0, "n", 0, 100, 1, 1, 0, 0, "", ""});
    EXPECT_FALSE(result.ok);
    // The complete row was refused and the target is still missing, so nothing was written through
    // the link.
    EXPECT_FALSE(QFile::exists(victim));
}

} // namespace
