// The PPD writer: file name, model code, record changes, template filling
// and the replacement of the file.
#include "SettingsFixture.h"

#include "Editions.h"
#include "RaceHarness.h"
#include "ShellQuote.h"

#include <QFileInfo>

#include <unistd.h>

using UtilityMod::Keys;

using UtilityMod::MakePPD;
using UtilityMod::printerVars;

namespace {

class PPDWriterTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        set(Keys::Name, QStringLiteral("My Printer-2"));
        set(Keys::Make, QStringLiteral("Vivoz"));
        set(Keys::Model, QStringLiteral("ZD420"));
        addSize(QStringLiteral("Label 4 x 6"), 4, 6);
    }
    // The filled text of a small template of the test's own.
    static QString fill(const QString &templ)
    {
        UtilityMod::eol = QStringLiteral("\n");
        const UtilityMod::FilledPPD filled = UtilityMod::fillTemplate(templ);
        EXPECT_TRUE(filled.ok) << filled.error.toStdString();
        UtilityMod::eol = QStringLiteral("\r");
        return filled.text;
    }
};

struct NameRow {
    const char *name;
    const char *printer;
    const char *file; // empty: refused
};
class FileNameTest : public ::testing::TestWithParam<NameRow> {};
TEST_P(FileNameTest, Rows)
{
    const UtilityMod::PPDFileName n = UtilityMod::ppdFileName(QString::fromUtf8(GetParam().printer));
    EXPECT_EQ(n.fileName, QString::fromUtf8(GetParam().file));
    EXPECT_EQ(n.error.isEmpty(), n.fileName.size() > 0);
}
const NameRow kNames[] = {
    {"blanksDashesColons", "My Printer-2", "MyPrinter2.PPD"},
    {"trimmed", "  Shipping: A ", "ShippingA.PPD"},
    {"dotsStayInFolder", "..", "...PPD"},
    {"parentPath", "../../etc/cron.d/x", ""},
    {"slash", "a/b", ""},
    {"backslash", "a\\b", ""},
    {"empty", "", ""},
    {"lineFeed", "a\nb", ""},
};
INSTANTIATE_TEST_SUITE_P(Rows, FileNameTest, ::testing::ValuesIn(kNames), [](const auto &info) { return std::string(info.param.name); });

struct ModelCodeRow {
    const char *name;
    const char *cupsModel;
    const char *language;
    const char *headwidth;
    const char *model;
    const char *code;
    const char *languageAfter;
};
class ModelCodeTest : public PPDWriterTest, public ::testing::WithParamInterface<ModelCodeRow> {};
TEST_P(ModelCodeTest, Rows)
{
    const ModelCodeRow &row = GetParam();
    set(Keys::cupsModel, QString::fromLatin1(row.cupsModel));
    set(Keys::Language, QString::fromLatin1(row.language));
    set(Keys::headwidth, QString::fromLatin1(row.headwidth));
    set(Keys::Model, QString::fromLatin1(row.model));
    EXPECT_EQ(fill(QStringLiteral("@!CUPSMODEL")), QString::fromLatin1(row.code));
    EXPECT_EQ(text(Keys::Language), QString::fromLatin1(row.languageAfter));
}
const ModelCodeRow kCodes[] = {
    {"catalogueWins", "76", "E", "4", "m", "76", "E"},
    {"epl", "", "E", "4", "m", "4", "E"},
    {"lowerCaseZpl", "", "z", "4", "m", "76", "z"},
    {"fplWithNumber", "", "FPL|3", "4", "m", "103", "FPL|3"},
    {"fplAlone", "", "FPL", "4", "m", "100", "FPL"},
    {"finStoresFin", "", "FIN|2", "4", "m", "204", "FIN"},
    {"labelPoint", "", "LP", "4", "m", "1704", "LP"},
    {"labelPointNoHead", "", "LP", "-2", "m", "17", "LP"},
    {"spl", "", "SPL", "4", "m", "3004", "SPL"},
    {"dymoFourFirst", "", "DY", "2", "M450 Twin", "60025", "DY"},
    {"dymoTwin", "", "DY", "2", "Twin Pro", "60021", "DY"},
    {"dymoOther", "", "DY", "2", "Pro", "60020", "DY"},
    {"unknownCode", "", "BP", "4", "m", "4", "BP"},
    {"emptyLanguage", "", "", "4", "m", "4", ""},
    {"tspl", "", "TSPL|x", "4", "m", "400", "TSPL|x"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ModelCodeTest, ::testing::ValuesIn(kCodes), [](const auto &info) { return std::string(info.param.name); });

TEST_F(PPDWriterTest, WritesTheFileAndAdjustsTheRecordAfterPacking)
{
    // The template as it lies in an installed bundle.
    const QString resources = root.sys(QStringLiteral("/Applications/Cardovel.app/Contents/Resources/"));
    QDir().mkpath(resources);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/zpl.ppd"), resources + QStringLiteral("zpl.ppd")));
    platform::Paths::instance().setResourcesFolder(resources);
    UtilityMod::resetResourcesCache();
    _x_zpl::resetCache();
    set(Keys::DPI, QStringLiteral("300 600"));
    set(Keys::orient, QStringLiteral("0"));
    const UtilityMod::MakePPDResult r = MakePPD();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString path = ppdPath(QStringLiteral("MyPrinter2.PPD"));
    EXPECT_EQ(r.path, path);
    EXPECT_EQ(text(Keys::PPDLoc), ShellQuote::shellPath(path));
    EXPECT_EQ(text(Keys::DPIOpts), QStringLiteral("300 600"));
    EXPECT_EQ(text(Keys::orient), QStringLiteral("0")); // the PPD offers it turned over; the record keeps its own
    EXPECT_EQ(UtilityMod::eol, QStringLiteral("\r"));

    const QString ppd = readText(path);
    EXPECT_FALSE(ppd.contains(QLatin1Char('\r')));
    EXPECT_FALSE(ppd.contains(QStringLiteral("@!")));
    EXPECT_TRUE(ppd.contains(QStringLiteral("\n*PCFileName: \"MyPrinter2.PPD\"\n")));
    EXPECT_TRUE(ppd.contains(QStringLiteral("\n*DefaultResolution: 300x600dpi\n*Resolution 300x600dpi/300 600 DPI: ")));
    EXPECT_TRUE(ppd.contains(QStringLiteral("*cupsFilter:    \"application/vnd.cups-pdf 0 ") + root.path()
                             + QStringLiteral("/Library/Printers/Varnholt/Filters/rastertovarnholtP\"\n")));
    EXPECT_TRUE(ppd.contains(QStringLiteral("\n*%*PageSet=Label 4 x 6=10160,15239,0\n")));
    EXPECT_TRUE(ppd.contains(QStringLiteral("\n*DefaultvpOrient: 1\n")));
    // The packed lines hold the record as it was before the writer's changes.
    EXPECT_TRUE(ppd.contains(QStringLiteral("orient=0;")));
    EXPECT_FALSE(ppd.contains(QStringLiteral("DPIOpts=")));
    EXPECT_TRUE(ppd.contains(QStringLiteral("\n*APPrinterUtilityPath: \"") + root.path() + QStringLiteral("/Library/Printers/Varnholt/Utility/Cardovel.app\"\n")));
    EXPECT_FALSE(ppd.contains(QStringLiteral("APRemoteQueueID")));

    // A second call writes the same orientation: the mapping is not applied twice.
    ASSERT_TRUE(MakePPD().ok);
    EXPECT_TRUE(readText(path).contains(QStringLiteral("\n*DefaultvpOrient: 1\n")));
    EXPECT_EQ(text(Keys::orient), QStringLiteral("0"));
    EXPECT_EQ(text(Keys::PPDLoc), ShellQuote::shellPath(path));
}

TEST_F(PPDWriterTest, SharedQueueAndFilterChoice)
{
    EXPECT_EQ(fill(QStringLiteral("A\n\n@!!isShared\nB")), QStringLiteral("A\nB"));
    EXPECT_EQ(fill(QStringLiteral("A\n@!!isShared\nB")), QStringLiteral("AB"));
    set(Keys::Make, QStringLiteral("VARNHOLT"));
    set(Keys::Model, QStringLiteral("kelvane 5"));
    UtilityMod::rasterName = QStringLiteral("rastertovarnholtEpCoP");
    EXPECT_TRUE(fill(QStringLiteral("@!!CUPSFILTER")).endsWith(QStringLiteral("/Filters/rastertovarnholtZP\"")));
    set(Keys::Model, QStringLiteral("Other"));
    EXPECT_TRUE(fill(QStringLiteral("@!!CUPSFILTER")).endsWith(QStringLiteral("/Filters/rastertovarnholtEpCoP\"")));
    UtilityMod::rasterName = QStringLiteral("rastertovarnholtP");

    set(Keys::isShared, true);
    set(Keys::QueueName, QStringLiteral("Front_Desk"));
    EXPECT_EQ(fill(QStringLiteral("@!!CUPSFILTER\n\n@!!isShared\nB")),
              QStringLiteral("\n\n*cupsFilter: \"application/pdf 0 -\"\n*cupsFilter: \"image/* 0 -\"\n*APRemoteQueueID: \"Front_Desk\"\n\nB"));
}

// A queue with an extraction area takes PDF jobs itself as well, so that the
// scheduler does not send them through pdftopdf, which would resize each page
// before the area is cut from it; the other queues keep the one line.
TEST_F(PPDWriterTest, QueueWithAnExtractionAreaTakesPdfItself)
{
    UtilityMod::rasterName = QStringLiteral("rastertovarnholtP");
    const QString filter = root.path() + QStringLiteral("/Library/Printers/Varnholt/Filters/rastertovarnholtP\"");
    const QString cupsPdf = QStringLiteral("*cupsFilter:    \"application/vnd.cups-pdf 0 ") + filter;
    const QString pdf = QStringLiteral("*cupsFilter:    \"application/pdf 0 ") + filter;
    const struct {
        const char *width;
        const char *height;
        bool takesPdf;
    } rows[] = {
        {"0", "0", false},              // the record's default: no recipe
        {"10160", "15239", true},       // 4 x 6 in
        {"10160", "0", false},          // no height: the filter cuts nothing
        {"0|10160", "0|15239", false},  // the filter reads the first placement
        {"7620|7620", "5080|5080", true}, // a shipment area and the label
    };
    for (const auto &row : rows) {
        set(Keys::extracWidth, QString::fromLatin1(row.width));
        set(Keys::extracHeight, QString::fromLatin1(row.height));
        EXPECT_EQ(fill(QStringLiteral("@!!CUPSFILTER")), row.takesPdf ? cupsPdf + QLatin1Char('\n') + pdf : cupsPdf)
            << row.width << " x " << row.height;
    }
    // A shared queue's documents go on unfiltered, the area notwithstanding.
    set(Keys::isShared, true);
    set(Keys::QueueName, QStringLiteral("Front_Desk"));
    EXPECT_FALSE(fill(QStringLiteral("@!!CUPSFILTER\n\n@!!isShared\n")).contains(QStringLiteral("rastertovarnholt")));
}

TEST_F(PPDWriterTest, EveryFilterThePpdNamesIsOneTheInstallationInstalls)
{
    // Each edition's filter before the installation runs, and the Kelvane 5
    // exception: every one must be a file of the installed Filters folder.
    const QStringList installed = UtilityMod::allRasterNames();
    for (const char *model : {"Other", "Kelvane 5"}) {
        set(Keys::Make, QStringLiteral("Varnholt"));
        set(Keys::Model, QLatin1String(model));
        for (int code = 0; code <= 25; ++code) {
            UtilityMod::rasterName = UtilityMod::rasterNameFor(code);
            const QString line = fill(QStringLiteral("@!!CUPSFILTER"));
            const QString file = line.section(QLatin1Char('/'), -1).chopped(1);
            EXPECT_TRUE(installed.contains(file)) << model << " " << code << ": " << line.toStdString();
        }
    }
}

TEST_F(PPDWriterTest, OptionBlocks)
{
    set(Keys::Language, QStringLiteral("Z"));
    set(Keys::orient, QStringLiteral("-1"));
    EXPECT_TRUE(fill(QStringLiteral("@!!PORIENT")).contains(QStringLiteral("*DefaultvpOrient: 0\n")));
    set(Keys::orient, QStringLiteral("180"));
    EXPECT_TRUE(fill(QStringLiteral("@!!PORIENT")).contains(QStringLiteral("*DefaultvpOrient: 1\n")));

    // The reset's empty bar offset means no value: no block.
    EXPECT_EQ(fill(QStringLiteral("[@!!PBAROFF]")), QStringLiteral("[]"));
    set(Keys::defBarOff, QStringLiteral("3"));
    set(Keys::maxBarOff, QStringLiteral("10"));
    EXPECT_TRUE(fill(QStringLiteral("@!!PBAROFF")).contains(
        QStringLiteral("*vpBarOffset 0/0: \"\"\n\n*vpBarOffset 3/3: \"\"\n*vpBarOffset 10/10: \"\"\n*CloseUI: *vpBarOffset\n")));
    // A minimum equal to the maximum is offered once.
    const QString blackMark = fill(QStringLiteral("@!!PBLACKMARK"));
    EXPECT_EQ(blackMark.count(QStringLiteral("*vpBlackMark 0/0: ")), 1);

    EXPECT_EQ(fill(QStringLiteral("[@!!CUTTER]")), QStringLiteral("[]"));
    set(Keys::cutter, QStringLiteral("1"));
    set(Keys::defCutter, QStringLiteral("5"));
    const QString cutter = fill(QStringLiteral("@!!CUTTER"));
    EXPECT_TRUE(cutter.contains(QStringLiteral("*DefaultvpCutEvery: 5\n*vpCutEvery 0/Off: \"\"\n*vpCutEvery 5/Default: \"\"\n*vpCutEvery 999/End of Job: \"\"\n*CloseUI: *vpCutEvery\n\n")));
    set(Keys::cutter, QStringLiteral("True"));
    EXPECT_EQ(fill(QStringLiteral("[@!!CUTTER]")), QStringLiteral("[]"));

    set(Keys::peeler, QStringLiteral("1"));
    const QString peel = fill(QStringLiteral("@!!REWINDER"));
    EXPECT_TRUE(peel.contains(QStringLiteral("*vpPeelRew 1/Peeler: ")));
    EXPECT_FALSE(peel.contains(QStringLiteral("*vpPeelRew 2/")));

    EXPECT_EQ(fill(QStringLiteral("@!!REVERSE")).count(QStringLiteral("*vpRev ")), 14);
    set(Keys::Language, QStringLiteral("Z|x"));
    EXPECT_EQ(fill(QStringLiteral("@!!REVERSE")).count(QStringLiteral("*vpRev ")), 2);

    EXPECT_EQ(fill(QStringLiteral("[@!!SPEC]")), QStringLiteral("[]"));
    set(Keys::vpPrinterSpec, QStringLiteral("ZT410"));
    EXPECT_TRUE(fill(QStringLiteral("@!!SPEC")).contains(QStringLiteral("*vpPrinterSpec ZT410/Spec: \"\"")));

    EXPECT_EQ(fill(QStringLiteral("X@!!DEFTEMP|@!!DEFSPEED|@!!DEFGAP")), QStringLiteral("X\n*vpTemp 7: \"\"||"));
    set(Keys::amazSpecial, true);
    set(Keys::usePrinterSettings, QStringLiteral("True"));
    EXPECT_EQ(fill(QStringLiteral("@!speOpts|@!SLOWPAGE|@!RAWOUT|@!OVER")), QStringLiteral("1|3||0|0|0"));
}

TEST_F(PPDWriterTest, RecordValuesCannotAddLinesOrPlaceholders)
{
    set(Keys::Model, QStringLiteral("X\"\n*cupsFilter: \"evil 0 /bin/sh\""));
    set(Keys::Make, QStringLiteral("@!!isShared @!MODEL"));
    const QString filled = fill(QStringLiteral("*ModelName: \"@!MAKE @!MODEL\"\n\n@!!isShared\n"));
    EXPECT_EQ(filled, QStringLiteral("*ModelName: \"@!!isShared @!MODEL X<22><0A>*cupsFilter: <22>evil 0 /bin/sh<22>\"\n"));
}

TEST_F(PPDWriterTest, FailuresTouchNothing)
{
    ASSERT_TRUE(MakePPD().ok);
    const QString path = ppdPath(QStringLiteral("MyPrinter2.PPD"));
    const QString before = readText(path);
    set(Keys::Location, QStringLiteral("changed"));
    const QString record = UtilityMod::MakeQuasiSets();

    // A missing key: nothing written, the record as before, CR restored.
    printerVars->remove(Keys::defHeat);
    set(Keys::orient, QStringLiteral("0"));
    UtilityMod::MakePPDResult r = MakePPD();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("defHeat")));
    EXPECT_EQ(text(Keys::orient), QStringLiteral("0"));
    EXPECT_EQ(UtilityMod::eol, QStringLiteral("\r"));
    EXPECT_EQ(readText(path), before);
    set(Keys::defHeat, QStringLiteral("7"));

    // An unusable name.
    set(Keys::Name, QStringLiteral("../../evil"));
    r = MakePPD();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("/")));
    set(Keys::Name, QStringLiteral("My Printer-2"));

    // A link planted where the PPD goes is not written through.
    const QString victim = root.sys(QStringLiteral("/victim"));
    ASSERT_TRUE(root.writeFile(QStringLiteral("/victim"), "keep"));
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(victim, path));
    EXPECT_FALSE(MakePPD().ok);
    EXPECT_EQ(readFileBytes(victim), QByteArray("keep"));
    QFile::remove(path);

    // A missing template fails first.
    const int rootSteps = standIn->executes;
    platform::Paths::instance().setResourcesFolder(root.sys(QStringLiteral("/nowhere")));
    UtilityMod::resetResourcesCache();
    _x_zpl::resetCache();
    r = MakePPD();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("zpl.ppd")));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(standIn->executes, rootSteps); // the folder was not touched either
}

// Values a PPD option cannot offer, sizes no page can have and a list without
// sizes: each is refused with a message that names it, before anything is
// written; the record and the PPD already there stay as they were.
struct RefusedRow {
    const char *name;
    std::initializer_list<std::pair<const char *, const char *>> settings;
    const char *message; // a part of the message
    int sizes = 1;       // 0: no sizes; 1: the fixture's; 2: one of 0 x 0; 3: one of negative width
};

class RefusedValueTest : public PPDWriterTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedValueTest, NothingIsWritten)
{
    const RefusedRow &row = GetParam();
    ASSERT_TRUE(MakePPD().ok);
    const QString path = ppdPath(QStringLiteral("MyPrinter2.PPD"));
    const QString before = readText(path);
    if (row.sizes == 0)
        UtilityMod::sizes.clear();
    if (row.sizes == 2)
        addSize(QStringLiteral("Nothing"), 0.0, 0.0);
    if (row.sizes == 3)
        addSize(QStringLiteral("Backwards"), -2.0, 1.0);
    for (const auto &[key, value] : row.settings)
        set(UtilityMod::keyNamed(QString::fromLatin1(key)), QString::fromUtf8(value));
    const QString record = UtilityMod::MakeQuasiSets();

    const UtilityMod::MakePPDResult r = MakePPD();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(row.message))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QStringLiteral("secret"))) << r.error.toStdString();
    EXPECT_EQ(readText(path), before);
    EXPECT_EQ(UtilityMod::MakeQuasiSets(), record);
}

const RefusedRow kRefused[] = {
    {"dpiNotOffered", {{"DPI", "600"}, {"DPIOpts", "203,300"}}, "The resolution \"600\" is not one this printer offers"},
    {"dpiNoNumber", {{"DPI", "fine"}}, "The resolution \"fine\" is not a resolution"},
    {"dpiListItem", {{"DPIOpts", "203,3OO"}}, "holds \"3OO\", which is not a resolution"},
    {"orientationFive", {{"orient", "5"}}, "The print orientation \"5\""},
    {"emptyThreshold", {{"darkThreshold", ""}}, "The darkness threshold \"\" is not a number from 0 to 255"},
    {"thresholdNoNumber", {{"darkThreshold", "grey"}}, "The darkness threshold \"grey\""},
    // The record's language is EPL, whose darkness runs to 15.
    {"heatTwoWords", {{"defHeat", "7 8"}}, "The darkness \"7 8\" is not a number from 0 to 15"},
    {"emptySpeed", {{"maxSpeed", ""}}, "The highest print speed \"\""},
    {"barOffsetWithoutRange", {{"defBarOff", "3"}, {"maxBarOff", ""}}, "The largest bar offset \"\""},
    {"peelerActionMissing", {{"peeler", "1"}, {"defPeelRew", "2"}}, "The peeler action \"2\" is not one this printer has"},
    {"reverseNotAChoice", {{"defReverse", "sometimes"}}, "the printer reverse \"sometimes\" is not one of its choices"},
    {"noSizes", {}, "The printer has no label sizes", 0},
    {"zeroSize", {}, "The label size \"Nothing\" has no width or height", 2},
    {"negativeSize", {}, "The label size \"Backwards\" has no width or height", 3},
    {"longValue", {{"vpPrinterSpec", ""}, {"startStop", "^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ "
                                                         "^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ "
                                                         "^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ "
                                                         "^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ ^XA^MMT^XZ"}},
     "The value of \"startStop\" is too long to be stored with the printer"},
    {"longLocation", {{"Location", "Warehouse 12, aisle 7, second shelf from the top, next to the loading dock door "
                                   "that faces the car park behind the main building"}},
     "The location is too long: it may have at most 127 characters (this one has 128)"},
    {"notLatin1", {{"Location", "Halle 4 – Süd"}}, "The location \"Halle 4 – Süd\" holds \"–\", which a printer description (ISO Latin-1) cannot carry."},
    // The filter reads "*cupsModelNumber:" as an integer; the value stands
    // there as it is.
    {"modelNumberOpensAnOption", {{"cupsModel", "*OpenUI *Evil: PickOne"}},
     "The printer model number \"*OpenUI *Evil: PickOne\" is not a whole number"},
    {"modelNumberWithSign", {{"cupsModel", "-76"}}, "The printer model number \"-76\" is not a whole number"},
    // Every user may read the PPD and its settings lines.
    {"smbShareWithPassword", {{"Connection", "SMB"}, {"Address", "user:secret@server/labels"}},
     "SMB shares that need a user name and password are not supported"},
    {"ippAddressWithUser", {{"Connection", "TCP-IP IPP"}, {"Address", "admin@printer.local"}},
     "A printer address cannot hold a user name or password"},
};
INSTANTIATE_TEST_SUITE_P(Rows, RefusedValueTest, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

// An older record's numbers in a form the raster filter refuses (a decimal
// comma, an exponent, a value past the language's range) are written as the
// nearest value it takes, the record with them, and the log names each.
TEST_F(PPDWriterTest, OlderNumbersAreWrittenAsTheFilterTakesThemWithANote)
{
    set(Keys::Language, QStringLiteral("Z"));
    set(Keys::defHeat, QStringLiteral("7,5"));
    set(Keys::maxHeat, QStringLiteral("40"));
    set(Keys::defGap, QStringLiteral("1e-05"));
    set(Keys::darkThreshold, QStringLiteral("1.3e2"));
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
    const UtilityMod::MakePPDResult r = MakePPD();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QString ppd = QString::fromLatin1(r.bytes);
    for (const char *line : {"*DefaultvpTemp: 7.5", "*vpTemp 30/30: \"\"", "*DefaultvpGap: 0.00001", "*DefaultvpThresh: 130"})
        EXPECT_TRUE(ppd.split(QLatin1Char('\n')).contains(QLatin1String(line))) << line;
    EXPECT_EQ(text(Keys::defHeat), QStringLiteral("7.5"));
    EXPECT_EQ(text(Keys::maxHeat), QStringLiteral("30"));
    EXPECT_EQ(logged.filter(QStringLiteral("MyPrinter2.PPD")),
              (QStringList{"PPD of MyPrinter2.PPD : the darkness threshold \"1.3e2\" is written as 130, the nearest value the driver takes",
                           "PPD of MyPrinter2.PPD : the darkness \"7,5\" is written as 7.5, the nearest value the driver takes",
                           "PPD of MyPrinter2.PPD : the highest darkness \"40\" is written as 30, the nearest value the driver takes",
                           "PPD of MyPrinter2.PPD : the label gap \"1e-05\" is written as 0.00001, the nearest value the driver takes"}));
}

// "@" stands in a device's name ("Label Printer @ desk", as CUPS names a
// shared queue) and may stand in an SMB share's name: only a user name before
// a typed address is refused.
TEST_F(PPDWriterTest, AtSignOutsideAUserNameIsWritten)
{
    const struct {
        const char *connection;
        const char *address;
    } rows[] = {{"Bonjour", "Label Printer @ desk"}, {"SMB", "server/labels@dock"}, {"USB", "ZD420 @ Front"}};
    for (const auto &row : rows) {
        set(Keys::Connection, QString::fromLatin1(row.connection));
        set(Keys::Address, QString::fromLatin1(row.address));
        const UtilityMod::MakePPDResult r = MakePPD();
        EXPECT_TRUE(r.ok) << row.connection << ": " << r.error.toStdString();
        EXPECT_TRUE(readText(r.path).contains(QStringLiteral("Address=") + QString::fromLatin1(row.address)));
    }
}

TEST_F(PPDWriterTest, ReplacingKeepsNoTemporaryFilesAndNeedsNoRootForOwnFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kInstalledLayoutNeedsRoot;
    const QString folder = platform::Paths::instance().ppdFolder();
    ASSERT_TRUE(MakePPD().ok);
    const int afterFirst = standIn->executes;
    set(Keys::Location, QStringLiteral("Dock 4"));
    ASSERT_TRUE(MakePPD().ok);
    // The folder already has the writer's owner and mode: no root step again.
    EXPECT_EQ(standIn->executes, afterFirst);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("MyPrinter2.PPD")});
    EXPECT_TRUE(readText(folder + QStringLiteral("MyPrinter2.PPD")).contains(QStringLiteral("Location=Dock 4;")));
}

// The printer administrators may write the PPD folder: while the writer
// replaces a queue's PPD (or writes the one kept aside for a re-installation),
// the name is swapped for a link to a root-only file again and again. The
// file keeps its content and its 0600 mode in every trial.
TEST_F(PPDWriterTest, RacedLinkNeverReachesTheVictim)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a root-only victim needs root";
    constexpr int kTrials = 150;
    const QString folder = platform::Paths::instance().ppdFolder();
    ASSERT_TRUE(QDir().mkpath(root.sys(QStringLiteral("/root-only"))));
    ASSERT_EQ(::chmod(QFile::encodeName(root.sys(QStringLiteral("/root-only"))).constData(), 0700), 0);
    const QString victim = root.sys(QStringLiteral("/root-only/victim"));
    for (const bool keepOld : {false, true}) {
        const QString item = folder + (keepOld ? QStringLiteral(".MyPrinter2.PPD.pending") : QStringLiteral("MyPrinter2.PPD"));
        const auto prepare = [&] { ASSERT_TRUE(MakePPD(keepOld).ok); };
        int written = 0;
        const int changed = raceTrials(kTrials, item, victim, prepare, [&] {
            if (MakePPD(keepOld).ok)
                ++written;
        });
        EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials"
                              << (keepOld ? " (kept aside)" : "");
        EXPECT_GT(written, 0);
        // What the name holds afterwards is the writer's own PPD, 0664.
        EXPECT_FALSE(QFileInfo(item).isSymLink());
        EXPECT_TRUE(readText(item).contains(QStringLiteral("*cupsModelNumber:")));
        EXPECT_EQ(QFileInfo(item).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                      | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther);
    }
}

} // namespace
