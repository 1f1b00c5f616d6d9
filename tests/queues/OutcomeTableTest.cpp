// lpadmin's answers, the installed-queue table from PPD fixtures, the
// calibration decision and bytes, and the test picture.
#include "Installer.h"
#include "InstalledPrinters.h"
#include "LabelSize.h"
#include "LpadminOutcome.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "RecordingUi.h"
#include "StandInAuthorization.h"
#include "TempRoot.h"
#include "TestLabel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace UtilityMod;

namespace {

struct AnswerRow {
    const char *name;
    const char *answer;
    int exitStatus;
    LpadminOutcome::Kind kind;
    int code;
};

class AnswerTest : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(AnswerTest, Judged)
{
    const AnswerRow &row = GetParam();
    const LpadminOutcome out = judgeLpadminAnswer(QString::fromUtf8(row.answer), row.exitStatus);
    EXPECT_EQ(out.kind, row.kind) << out.normalised.toStdString();
    EXPECT_EQ(out.code, row.code);
    if (row.kind == LpadminOutcome::KnownError)
        EXPECT_TRUE(out.message.endsWith(" error code: " + QString::number(row.code))) << out.message.toStdString();
    if (row.kind == LpadminOutcome::Unrecognised)
        EXPECT_TRUE(out.message.startsWith("An error occurred Code: 99 \r\r")) << out.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::ValuesIn(std::vector<AnswerRow>{
        {"SilentSuccess", "", 0, LpadminOutcome::Success, -1},
        {"BlanksOnlyWithSuccess", " \t\r\n \n", 0, LpadminOutcome::Success, -1},
        {"BlanksOnlyWithFailure", " \t\r\n \n", 1, LpadminOutcome::Unrecognised, -1},
        {"SilentButCutShort", "", -1, LpadminOutcome::Unrecognised, -1},
        {"SilentButFailed", "", 5, LpadminOutcome::Unrecognised, -1},
        {"DeprecationWarningWithSuccess",
         "lpadmin: Printer drivers are deprecated and will stop working in a future version of CUPS.\n", 0,
         LpadminOutcome::Success, -1},
        {"PrinterNameCode5", "lpadmin: Printer name can only contain printable characters.\n", 1,
         LpadminOutcome::KnownError, 5},
        {"ClassNameCode3", "lpadmin: Class name can only contain printable characters.", 1, LpadminOutcome::KnownError, 3},
        {"OptionMessageCode20", "lpadmin: Expected device URI after \"-v\" option.\n", 1, LpadminOutcome::KnownError, 20},
        {"LowerCodeWins", "lpadmin: Unknown option \"z\".\nlpadmin: Unable to connect to server: x", 1,
         LpadminOutcome::KnownError, 0},
        {"TwoLinesByLf", "lpadmin: Unable to add a printer to the class:\n         You must specify a printer name first.",
         1, LpadminOutcome::KnownError, 1},
        {"TwoLinesByCrLfMatchNoRow",
         "lpadmin: Unable to add a printer to the class:\r\n         You must specify a printer name first.", 1,
         LpadminOutcome::Unrecognised, -1},
        {"PpdWithoutOptionText", "lpadmin: Expected PPD after something", 1, LpadminOutcome::Unrecognised, -1},
        {"PpdPairCode7", "lpadmin: Expected PPD after \"-P\" option.", 1, LpadminOutcome::KnownError, 7},
        {"AlreadyMemberPair30", "lpadmin: Printer X is already a member of class Y", 1, LpadminOutcome::KnownError, 30},
        {"CaseIgnored", "LPADMIN: UNKNOWN ARGUMENT \"x\"", 1, LpadminOutcome::KnownError, 28},
        {"UnknownFailure", "lpadmin: Bad device-uri scheme \"zz\".", 1, LpadminOutcome::Unrecognised, -1},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            installStandInAuthorization();
        ASSERT_TRUE(QDir().mkpath(platform::Paths::instance().ppdFolder()));
    }
    void TearDown() override { restoreRealAuthorization(); }
    void put(const char *fixture, const QString &as = QString())
    {
        const QString name = as.isEmpty() ? QString::fromUtf8(fixture) : as;
        ASSERT_TRUE(QFile::copy(QStringLiteral(CARDOVEL_QUEUES_DATA "/") + fixture,
                                platform::Paths::instance().ppdFolder() + name));
    }
    TempRoot root;
    RecordingUi ui;
};

TEST_F(TableTest, ReadsOnlyTheApplicationsPpds)
{
    for (const char *f : {"front-desk.PPD", "Front.ppd.O", "stray.txt", "no-dpi.PPD", "dpiopts-after-dpi.PPD",
                          "crlf-lines.PPD"})
        put(f);
    GetInstalledPrinters();
    EXPECT_EQ(InstalledPrinters.keys(), (QStringList{"Late Lines", "Multi", "Front Desk"}));
    const InstalledPrinter front = *InstalledPrinters.value("front desk");
    EXPECT_EQ(front.InternalName, "FrontDesk");
    EXPECT_EQ(front.Resolution, "300");
    EXPECT_TRUE(front.VarnholtDriver);
    EXPECT_EQ(InstalledPrinters.value("Multi")->Resolution, "203,300,600");
    EXPECT_EQ(InstalledPrinters.value("Late Lines")->Resolution, "600");
    // A PPD read under another name gets a copy under its own, CR line ends.
    const QByteArray copy = readFileBytes(platform::Paths::instance().ppdFolder() + "FrontDesk.PPD");
    EXPECT_TRUE(copy.startsWith("*PPD-Adobe: \"4.3\"\r*PCFileName"));
    EXPECT_FALSE(copy.contains('\n'));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
}

TEST_F(TableTest, InternalNameIsTheInstallersQueue)
{
    for (const char *f : {"name-cleaned-apart.PPD", "salesforce-ipp.PPD", "ups-printer.PPD"})
        put(f);
    GetInstalledPrinters();
    EXPECT_EQ(InstalledPrinters.value("a.b (2)")->InternalName, "ab2");
    EXPECT_EQ(InstalledPrinters.value("Web Shop")->InternalName, "VIVOZ");
    EXPECT_EQ(InstalledPrinters.value("Shipping")->InternalName, "UPSThermalPrinter");
    EXPECT_EQ(ppdFilesOfQueue("ab2"), (QStringList{platform::Paths::instance().ppdFolder() + "a.b(2).PPD",
                                                    platform::Paths::instance().ppdFolder() + "name-cleaned-apart.PPD"}));
}

TEST_F(TableTest, HostilePcFileNameWritesNothingOutside)
{
    put("hostile-pcfilename.PPD");
    // A link planted under a PCFileName must not be followed either.
    const QString outside = root.sys("/outside.PPD");
    put("front-desk.PPD", "planted.PPD");
    ASSERT_TRUE(QFile::link(outside, platform::Paths::instance().ppdFolder() + "FrontDesk.PPD"));
    GetInstalledPrinters();
    EXPECT_TRUE(InstalledPrinters.contains("Escape Artist"));
    EXPECT_TRUE(InstalledPrinters.contains("Front Desk"));
    EXPECT_FALSE(QFileInfo::exists(root.sys("/Library/Printers/escape.PPD")));
    EXPECT_FALSE(QFileInfo::exists(root.sys("/Library/escape.PPD")));
    EXPECT_FALSE(QFileInfo::exists(outside));
}

TEST_F(TableTest, MissingFolderGivesEmptyTable)
{
    put("front-desk.PPD");
    GetInstalledPrinters();
    ASSERT_EQ(InstalledPrinters.count(), 1);
    QDir(platform::Paths::instance().ppdFolder()).removeRecursively();
    GetInstalledPrinters();
    EXPECT_EQ(InstalledPrinters.count(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// ---------------------------------------------------------------------------

TEST(Calibration, DecisionInOrder)
{
    PrinterVars r;
    r.setValue("defEdge", "0");
    r.setValue("isShared", false);
    EXPECT_TRUE(shouldCalibrate(r, true, false, 1)); // no cupsModel: like any code but 764
    EXPECT_FALSE(shouldCalibrate(r, false, false, 1));
    EXPECT_FALSE(shouldCalibrate(r, true, true, 1));
    EXPECT_FALSE(shouldCalibrate(r, true, false, 5));
    r.setValue("cupsModel", "764");
    EXPECT_FALSE(shouldCalibrate(r, true, false, 1));
    r.setValue("cupsModel", "4");
    r.setValue("isShared", "True");
    EXPECT_FALSE(shouldCalibrate(r, true, false, 1));
    r.setValue("isShared", false);
    r.setValue("defEdge", "1");
    EXPECT_FALSE(shouldCalibrate(r, true, false, 1));
}

TEST(Calibration, BytesPerLanguage)
{
    PrinterVars r;
    EXPECT_EQ(calibrationBytes("e", r), QByteArray("xa\r\n"));
    EXPECT_EQ(calibrationBytes("FIN", r), QByteArray("TESTFEED\r\n"));
    EXPECT_EQ(calibrationBytes("D", r), QByteArray());
    EXPECT_EQ(calibrationBytes("Z", r), QByteArray("~JC\r\n"));
    r.setValue("cupsModel", "78");
    const QByteArray with = calibrationBytes("Z", r);
    EXPECT_EQ(with.toHex(' '), QByteArray("10 43 54 7e 7e 43 44 2c 7e 43 43 5e 7e 43 54 7e 0d 0a 7e 4a 43 0d 0a"));
}

// ---------------------------------------------------------------------------

TEST(TestPicture, ResolutionAndSize)
{
    EXPECT_EQ(testLabelResolution("203"), 203);
    EXPECT_EQ(testLabelResolution("300 dpi"), 300);
    EXPECT_EQ(testLabelResolution(" 300"), 0);
    EXPECT_EQ(testLabelResolution("dpi"), 0);

    const QImage label = makeTestPicture(4, 6, 203, 1);
    EXPECT_EQ(label.size(), QSize(812, 1218));
    // Text in the middle, white (an empty label) at the edges.
    EXPECT_EQ(label.pixelColor(0, 0), QColor(Qt::white));
    bool dark = false;
    for (int x = 0; x < 812 && !dark; ++x)
        dark = label.pixelColor(x, 609).lightness() < 128;
    EXPECT_TRUE(dark);
    EXPECT_TRUE(makeTestPicture(4, 6, 0, 1).isNull());
    EXPECT_TRUE(makeTestPicture(162, 1, 203, 1).isNull()); // 32886 pixels
    EXPECT_FALSE(makeTestPicture(0.05, 0.05, 203, 1).isNull()); // drawn at 8 anyway
}

TEST(TestPicture, EmptyPlaceInTheSizeListPrintsNothing)
{
    RecordingUi ui;
    SetPrintSetDefaults();
    resetSizeLists();
    sizes << nullptr << std::make_shared<LabelSize>("4 x 6", 4.0, 6.0, 0, false);
    ui.sizeAnswer = QStringLiteral("0");
    const TestLabelResult result = PrintTestLabel(QStringLiteral("Q"), false);
    EXPECT_EQ(ui.sizeChoosers, 1);
    EXPECT_FALSE(result.printed);
    EXPECT_TRUE(result.command.isEmpty());
    resetSizeLists();
}

TEST(TestPicture, CommandQuotesQueueAndPath)
{
    EXPECT_EQ(testLabelCommand("Front$Desk", "w288h432", "/Library/Application Support/Varnholt/picTmp.jpg"),
              "lpr -P Front\\$Desk -o com.apple.print.PageToPaperMappingMediaName=w288h432  -o PageSize=w288h432 "
              " -o media=w288h432 /Library/Application\\ Support/Varnholt/picTmp.jpg");
}

} // namespace
