// A table of records through the PPD writer: the key lines of each PPD,
// cupstestppd's verdict, and a private scheduler that installs the PPD and
// offers its options.
#include "PrivateCupsd.h"
#include "SettingsFixture.h"

#include <QFileInfo>
#include <memory>

namespace {

// Both halves are text: the key is looked up with keyNamed, and numbers and flags are stored as
// the strings written here.
struct Setting {
    const char *key;
    const char *value;
};

// One printer record and what must come of it. Copies of a row share the lists' backing arrays,
// which is sound because the arrays of kRecords last as long as the program; a row built from
// temporaries would not have that.
struct RecordRow {
    const char *name;
    const char *make; // the edition's make (App::driverType)
    std::initializer_list<Setting> settings;
    std::initializer_list<const char *> lines;   // must stand in the PPD as whole lines
    // Matched as substrings of the listing, where the asterisk marks the default choice, so a
    // fragment can check a choice and its default together.
    std::initializer_list<const char *> options; // must show in lpoptions -l
    int isComma = 0;
    bool reducedSizes = false; // the Dymo reduction: entries 6 points under their keyword
};

// Size keywords are in points, 72 to the inch: 4 x 6 gives w288h432 and 2 x 1 gives w144h72, the
// default unless extraction takes over. An empty cupsModel leaves the number to the writer (4 for
// language E, 400 for TSPL), while a given 76 must come out as 76. Fields are positional, so a row
// that sets reducedSizes has to spell out isComma first.
const RecordRow kRecords[] = {
    {"zplTwoSizes", "Vivoz",
     {{"Name", "Shipping 1"}, {"Make", "Vivoz"}, {"Model", "ZD420"}, {"Language", "Z"}, {"cupsModel", "76"},
      {"orient", "0"}, {"DPIOpts", "203,300"}},
     {"*DefaultvpOrient: 0", "*DefaultResolution: 203dpi", "*cupsModelNumber: 76", "*DefaultPageSize: w144h72",
      "*vpRev 2000/Turn Off Reverse: \"\""},
     {"vpRev/Printer Reverse:", "Resolution/Resolution: *203dpi 300dpi", "PageSize/Media Size: w288h432 *w144h72 vrncExtrac"}},
    {"eplUnsetOrientation", "Vivoz",
     {{"Name", "EPL-Desk"}, {"Make", "Vivoz"}, {"Model", "LP2844"}, {"Language", "E"}, {"cupsModel", ""}},
     {"*DefaultvpOrient: 1", "*cupsModelNumber: 4", "*PCFileName: \"EPLDesk.PPD\""},
     {"vpOrient/Print Orientation: 0 *1"}},
    {"cutterPeelerRewinder", "Vivoz",
     {{"Name", "Cutter"}, {"Make", "Vivoz"}, {"Model", "ZT230"}, {"cutter", "1"}, {"defCutter", "5"},
      {"peeler", "1"}, {"rewinder", "1"}, {"defPeelRew", "1"}},
     {"*DefaultvpCutEvery: 5", "*vpPeelRew 2/Rewinder: \"\"", "*DefaultvpPeelRew: 1"},
     {"vpCutEvery/Cutter Every: 0 *5 999", "vpPeelRew/Peeler Actions: 0 *1 2"}},
    {"sharedQueue", "Vivoz",
     {{"Name", "Remote"}, {"Make", "Vivoz"}, {"Model", "ZD420"}, {"isShared", "True"}, {"QueueName", "Front_Desk"}},
     {"*cupsFilter: \"application/pdf 0 -\"", "*APRemoteQueueID: \"Front_Desk\""},
     {"vpTemp/Darkness: 0 *7 15"}},
    {"extractionArea", "Vivoz",
     // An area with its scale, as the extraction window saves one (the
     // record's default scale, 0, is no recipe's a job could print with).
     {{"Name", "Extract"}, {"Make", "Vivoz"}, {"Model", "ZD420"}, {"extrac", "True"}, {"extracWidth", "10000"},
      {"extracHeight", "15000"}, {"extracPageWidth", "612"}, {"extracPageHeight", "792"}, {"extracRot", "90"},
      {"extracScale", "100"}},
     {"*DefaultPageSize: vrnExtrac", "*DefaultvpExtrac: On", "*vrnExtractionRotation: \"90\""},
     {"PageSize/Media Size: w288h432 w144h72 *vrnExtrac", "vpExtrac/Extract Label From Page: *On Off"}},
    {"extractionChooseSize", "Vivoz",
     {{"Name", "Choose"}, {"Make", "Vivoz"}, {"Model", "ZD420"}, {"extrac", "True"}},
     {"*DefaultPageSize: vrncExtrac"},
     {"PageSize/Media Size: w288h432 w144h72 *vrncExtrac"}},
    {"forcedExtraction", "Vivoz",
     {{"Name", "Forced"}, {"Make", "Vivoz"}, {"Model", "ZD420"}, {"extrac", "True"}, {"forceExtrac", "True"},
      {"extracWidth", "5000"}, {"amazSpecial", "True"}},
     {"*DefaultPageSize: vrnExtrac", "*vrnSpecialOptions: \"1|2|\""},
     {"PageSize/Media Size: *vrnExtrac"}},
    {"kelvaneEdition", "Varnholt",
     {{"Name", "Kelvane"}, {"Make", "Varnholt"}, {"Model", "Kelvane 5"}, {"Language", "TSPL"}, {"cupsModel", ""},
      {"Ribbon", "True"}, {"defBarOff", "3"}, {"maxBarOff", "10"}, {"defBlackMark", "2"}, {"maxBlackMark", "5"},
      {"vpPrinterSpec", "K5"}},
     {"*cupsModelNumber: 400", "*vrnThermalTransfer: \"1\"", "*DefaultvpBarOffset: 3", "*DefaultvpBlackMark: 2"},
     {"vpBarOffset/Bar Offset: 0 *3 10 Custom.STRING", "vpBlackMark/Black Mark: 0 *2 5 Custom.STRING", "vpPrinterSpec/Printer Spec: *K5"}},
    // The 4-inch model: the rows' 4 x 6 in label is wider than the 2-inch
    // ones print.
    {"dymoEdition", "Dymo",
     {{"Name", "Dymo 4XL"}, {"Make", "Dymo"}, {"Model", "LabelWriter 4XL"}, {"Language", "DY"}, {"cupsModel", ""},
      {"headwidth", "4"}, {"DPI", "300 600"}, {"DPIOpts", "300 600"}},
     {"*cupsModelNumber: 60045", "*DefaultResolution: 300x600dpi"},
     {"Resolution/Resolution: *300x600dpi"},
     0,
     true},
    {"fingerprintLanguage", "Vivoz",
     {{"Name", "FP"}, {"Make", "Vivoz"}, {"Model", "PM43"}, {"Language", "FIN|2"}, {"cupsModel", ""}, {"headwidth", "4"},
      {"defHeat", "15"}, {"defSpeed", "3"}, {"defGap", "4"}},
     {"*cupsModelNumber: 204", "*vrnLanguage: \"FIN\"", "*vpGap 4/4: \"\""},
     {"vpSpeed/Print Speed: 1 *3 5", "vpGap/Label Gap: 0 *4 10"}},
    {"decimalCommaNames", "Vivoz",
     {{"Name", "Komma"}, {"Make", "Vivoz"}, {"Model", "ZD420"}, {"Location", "Lager; Tor \"3\"\nHalle"}},
     {"*DefaultPageSize: w144h72"},
     {"PageSize/Media Size: w288h432 *w144h72 vrncExtrac"},
     1},
};

// Shares one private scheduler among all rows of a suite, while the record and sizes are set up
// for each test.
class CupsAcceptanceTest : public SettingsFixture, public ::testing::WithParamInterface<RecordRow> {
protected:
    static void SetUpTestSuite()
    {
        // Leaves the pointer null, which the tests take as the sign to check the PPD alone.
        if (!PrivateCupsd::available())
            return;
        cupsd = std::make_unique<PrivateCupsd>();
        // The object is kept even when the start fails, so a test reports the stored error instead
        // of skipping as if there were no cupsd.
        if (!cupsd->start({QStringLiteral("socket")}))
            startError = cupsd->lastError();
    }
    static void TearDownTestSuite() { cupsd.reset(); }

    static inline std::unique_ptr<PrivateCupsd> cupsd;
    static inline QString startError;
};

// Sets globals, sizes and record, has MakePPD write the PPD, checks its text and cupstestppd's
// verdict, and only then installs it. The earlier checks thus run on machines without cupsd too.
TEST_P(CupsAcceptanceTest, PpdIsValidAndInstalls)
{
    const RecordRow &row = GetParam();
    App::driverType = QString::fromLatin1(row.make);
    App::isComma = row.isComma;
    const QString unit = row.isComma ? QStringLiteral(",") : QStringLiteral(".");
    // arg replaces both %1 markers with the decimal sign. The space after each marker keeps the
    // next digit out of it, since %16 would be read as marker 16.
    addSize(QStringLiteral("Label 4 x 6 inches 101%1 6 x 152%1 4 mm").arg(unit), 4, 6);
    addSize(QStringLiteral("Label 2 x 1 inches 50%1 8 x 25%1 4 mm").arg(unit), 2, 1);
    // Counts from 0, so this picks the 2 x 1 inch label, hence w144h72 in the rows' expected
    // lines.
    UtilityMod::defaultSizeIndex = 1;
    for (const Setting &s : row.settings)
        set(UtilityMod::keyNamed(QString::fromLatin1(s.key)), QString::fromLatin1(s.value));

    const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
    // Put back before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the decimal comma set for the tests that follow.
    App::isComma = 0;
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const QString ppd = readText(written.path);
    // Splitting makes the comparison one of whole lines, so a longer line that merely contains the
    // expected text does not count. A final line end yields an empty last element, which is why
    // empty lines are accepted below. The location with a line end in decimalCommaNames would show
    // up there as a line without its asterisk.
    const QStringList lines = ppd.split(QLatin1Char('\n'));
    for (const char *line : row.lines)
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    // Values with quotes or line ends never add a line of their own.
    for (const QString &line : lines)
        EXPECT_TRUE(line.isEmpty() || line.startsWith(QLatin1Char('*'))) << line.toStdString();

    const PpdCheck check = cupstestppd(written.path, row.reducedSizes);
    EXPECT_TRUE(check.failures.isEmpty()) << check.output.toStdString();
    // Tested apart from the list of failures, so that this exit code fails the row even when no
    // failure was listed.
    EXPECT_NE(check.exitCode, 3) << check.output.toStdString();

    // Skipping ends the test here, but any failure recorded above still counts.
    if (!cupsd)
        GTEST_SKIP() << "no cupsd on this machine";
    ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
    const QString queue = QStringLiteral("Q_") + QString::fromLatin1(row.name);
    // The -E stands after -p, where it enables the queue; ahead of it, lpadmin would take it as a
    // request for encryption. The address is the local machine, and no job is sent: only the
    // options are read.
    const PrivateCupsd::ToolResult added = cupsd->lpadmin(
        {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9/?snmp=false"),
         QStringLiteral("-P"), written.path});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const PrivateCupsd::ToolResult options = cupsd->lpoptions({QStringLiteral("-p"), queue, QStringLiteral("-l")});
    ASSERT_EQ(options.exitCode, 0) << options.err.toStdString();
    // The keyword keeps the nominal size while the entry is 6 points smaller each way: 288 - 6 =
    // 282 and 432 - 6 = 426.
    if (row.reducedSizes) {
        EXPECT_TRUE(ppd.contains(QStringLiteral("*PageSize w288h432/")) && ppd.contains(QStringLiteral("[282 426]")));
    }
    for (const char *option : row.options)
        EXPECT_TRUE(options.out.contains(QString::fromUtf8(option))) << option << "\n" << options.out.toStdString();
    // The scheduler serves the whole suite, so each row takes its queue away again. A row that
    // stops early leaves its queue behind, but the distinct row names prevent a clash.
    EXPECT_EQ(cupsd->lpadmin({QStringLiteral("-x"), queue}).exitCode, 0);
}

// The row's name becomes part of the test's name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Records, CupsAcceptanceTest, ::testing::ValuesIn(kRecords),
                         [](const auto &info) { return std::string(info.param.name); });

// Names outside ASCII and names at CUPS's bounds: the PPD passes cupstestppd,
// installs, and CUPS reads back the text that was typed. Past the bounds, or
// with a character the PPD's character set lacks, the writer refuses with a
// message and writes nothing.
struct TextRow {
    // Also goes into the printer name, the expected file name and the queue name, so it has to be
    // plain ASCII and differ from row to row.
    const char *name;
    QString model;
    QString sizeName;
    QString location;
    const char *refusal; // nullptr: written and installed
};

// Inherits the scheduler and its suite functions, which googletest runs again for this suite. Its
// test is a TEST_F without a parameter, so GetParam must not be called in it.
class CupsTextTest : public CupsAcceptanceTest {};

TEST_F(CupsTextTest, WhatCupsReadsBackIsWhatWasTyped)
{
    const QString eighty = QString(80, QLatin1Char('s'));
    // The rows stand in pairs on either side of a bound: 80 characters pass and 81 do not. Colons
    // take four places each in the PPD, as they are written in hex form, so 20 of them fill the 80
    // and 21 would need 84.
    const TextRow rows[] = {
        // "×" is in Latin-1 (0xD7); "€" and "–" are not.
        {"latin1", QStringLiteral("Größe 4×6 Étiquette"), QStringLiteral("Größe 4×6 Étiquette"), QStringLiteral("Lager Süd"), nullptr},
        // *ModelName allows letters, digits and " ./-+" only; the full text is the *NickName.
        {"modelWithBrackets", QStringLiteral("ZD420 (203 dpi) & Co."), QStringLiteral("Label"), QStringLiteral("Dock"), nullptr},
        {"sizeNameOf80", QStringLiteral("ZD420"), eighty, QStringLiteral("Dock"), nullptr},
        {"twentyColons", QStringLiteral("ZD420"), QString(20, QLatin1Char(':')), QStringLiteral("Dock"), nullptr},
        {"locationOf127", QStringLiteral("ZD420"), QStringLiteral("Label"), QString(127, QLatin1Char('l')), nullptr},
        {"notLatin1", QStringLiteral("ZD420"), QStringLiteral("Größe 4×6 € Étiquette"), QStringLiteral("Dock"),
         "The label size name \"Größe 4×6 € Étiquette\" holds \"€\""},
        {"modelNotLatin1", QStringLiteral("标签"), QStringLiteral("Label"), QStringLiteral("Dock"), "holds \"标\""},
        {"sizeNameOf81", QStringLiteral("ZD420"), eighty + QLatin1Char('s'), QStringLiteral("Dock"),
         "is too long: a printer description holds at most 80 characters"},
        {"twentyOneColons", QStringLiteral("ZD420"), QString(21, QLatin1Char(':')), QStringLiteral("Dock"),
         "is too long: a printer description holds at most 80 characters"},
        {"locationOf260", QStringLiteral("ZD420"), QStringLiteral("Label"), QString(260, QLatin1Char('l')),
         "The location is too long: it may have at most 127 characters (this one has 260)."},
    };
    for (const TextRow &row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's setup runs once for the whole loop, so each row must start over by itself.
        // Without the clearing, the first row's size would stay at index 0 and be the default
        // throughout, and a refused size name would make the later rows fail as well.
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::sizes.clear();
        set(Keys::Name, QStringLiteral("Text ") + QString::fromLatin1(row.name));
        set(Keys::Make, QStringLiteral("Vivoz"));
        set(Keys::Model, row.model);
        set(Keys::Location, row.location);
        addSize(row.sizeName, 4, 6);
        UtilityMod::defaultSizeIndex = 0;
        // Worked out beforehand, because a refused write must be shown to have left no file. The
        // space drops out of the name: "Text latin1" becomes Textlatin1.PPD.
        const QString path = ppdPath(QStringLiteral("Text") + QString::fromLatin1(row.name) + QStringLiteral(".PPD"));

        const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
        if (row.refusal) {
            EXPECT_FALSE(written.ok);
            // Only a part of the message is compared, so a row can quote just the offending
            // character or the bound.
            EXPECT_TRUE(written.error.contains(QString::fromUtf8(row.refusal))) << written.error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        ASSERT_EQ(written.path, path);
        const PpdCheck check = cupstestppd(written.path);
        EXPECT_TRUE(check.failures.isEmpty()) << check.output.toStdString();
        EXPECT_NE(check.exitCode, 3) << check.output.toStdString();

        // Not GTEST_SKIP, which would end the test at the first accepted row and leave the
        // writer's answers to the other rows unchecked.
        if (!cupsd)
            continue;
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        const QString queue = QStringLiteral("T_") + QString::fromLatin1(row.name);
        const PrivateCupsd::ToolResult added =
            cupsd->lpadmin({QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                            QStringLiteral("socket://127.0.0.1:9/?snmp=false"), QStringLiteral("-L"), row.location,
                            QStringLiteral("-P"), written.path});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
        // CUPS takes the make and model from the PPD, in its declared character set.
        const PrivateCupsd::ToolResult options = cupsd->lpoptions({QStringLiteral("-p"), queue});
        ASSERT_EQ(options.exitCode, 0) << options.err.toStdString();
        EXPECT_TRUE(options.out.contains(QStringLiteral("Vivoz ") + row.model)) << options.out.toStdString();
        // This letter is what the first UTF-8 byte of an umlaut, 0xC3, looks like when read as
        // Latin-1: "ö" would come back as "Ã¶". Finding it means the text was decoded with the
        // wrong character set.
        EXPECT_FALSE(options.out.contains(QStringLiteral("Ã"))) << options.out.toStdString();
        EXPECT_EQ(cupsd->lpadmin({QStringLiteral("-x"), queue}).exitCode, 0);
    }
}

// Needs no fixture, since the template is read straight from the source tree. Exit code 0 is
// demanded here, which is stricter than for the written PPDs, where only 3 is ruled out.
TEST(PdfTemplateTest, IsAValidPpdAsItStands)
{
    const PpdCheck check = cupstestppd(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/pdf.ppd"));
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_TRUE(check.failures.isEmpty());
}

} // namespace
