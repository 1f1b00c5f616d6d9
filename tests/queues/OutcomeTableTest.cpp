// lpadmin's answers, the installed-queue table from PPD fixtures, the
// calibration decision and bytes, and the test picture.
#include "Installer.h"
#include "InstalledPrinters.h"
#include "LabelSize.h"
#include "LpadminOutcome.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "PrivateSpool.h"
#include "RaceHarness.h"
#include "RecordingUi.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"
#include "TestLabel.h"
#include "WriterPpd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <gtest/gtest.h>
#include <unistd.h>

using UtilityMod::Keys;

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
    if (row.kind == LpadminOutcome::KnownError && row.code != 0) {
        EXPECT_TRUE(out.message.endsWith(" error code: " + QString::number(row.code))) << out.message.toStdString();
    }
    // No scheduler: the message says how to start it, and shows no code 0
    // (which reads as "no error").
    if (row.code == 0) {
        EXPECT_TRUE(out.message.startsWith("An error occured while installing your printer.\r\r"));
        EXPECT_TRUE(out.message.contains(platform::schedulerStartCommand())) << out.message.toStdString();
        EXPECT_FALSE(out.message.contains("error code")) << out.message.toStdString();
    }
    if (row.kind == LpadminOutcome::Unrecognised) {
        EXPECT_TRUE(out.message.startsWith("An error occurred Code: 99 \r\r")) << out.message.toStdString();
    }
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
        {"NoSchedulerCode0", "lpadmin: Unable to connect to server: No such file or directory\n", 1,
         LpadminOutcome::KnownError, 0},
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
    if (::geteuid() != 0)
        GTEST_SKIP() << kInstalledLayoutNeedsRoot;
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
    put("name-cleaned-apart.PPD");
    GetInstalledPrinters();
    EXPECT_EQ(InstalledPrinters.value("a.b (2)")->InternalName, "ab2");
    EXPECT_EQ(ppdFilesOfQueue("ab2"), (QStringList{platform::Paths::instance().ppdFolder() + "a.b(2).PPD",
                                                    platform::Paths::instance().ppdFolder() + "name-cleaned-apart.PPD"}));
}

// PPDs written by the product's writer: the keys that rename the queue (UPS,
// SalesForce) sit wherever the writer packs them, past the third settings
// line among them.
struct WriterRow {
    const char *name;
    WriterSettings settings;
    const char *shownName;
    const char *queue;
    const char *ppdFile;
};

class WriterTableTest : public TableTest, public ::testing::WithParamInterface<WriterRow> {
protected:
    void TearDown() override
    {
        leaveSettingsWorld();
        TableTest::TearDown();
    }
};

TEST_P(WriterTableTest, QueueOfTheRecord)
{
    const WriterRow &row = GetParam();
    const MakePPDResult written = writePpdWithTheWriter(row.settings);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    GetInstalledPrinters();
    ASSERT_TRUE(InstalledPrinters.contains(row.shownName)) << InstalledPrinters.keys().join('|').toStdString();
    EXPECT_EQ(InstalledPrinters.value(row.shownName)->InternalName, row.queue);
    const QString ppd = platform::Paths::instance().ppdFolder() + row.ppdFile;
    EXPECT_EQ(ppdFilesOfQueue(row.queue), QStringList{ppd});
    // The file named after the shown name belongs to the renamed queue, not
    // to a queue of that name.
    const QString stem = QString::fromLatin1(row.ppdFile).chopped(4);
    if (stem != row.queue) {
        EXPECT_TRUE(ppdFilesOfQueue(stem).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, WriterTableTest,
    ::testing::ValuesIn(std::vector<WriterRow>{
        {"UpsOnUsb", {{"Name", "Shipping"}, {"UPS", "True"}, {"Connection", "USB"}, {"Address", "x"},
                      {"Backend", "vusb://Vivoz/ZD420?serial=1"}},
         "Shipping", "UPSThermalPrinter", "Shipping.PPD"},
        {"SalesForceOverIpp", {{"Name", "Web Shop"}, {"SalesForce", "True"}, {"Connection", "TCP-IP IPP"},
                               {"Address", "10.0.0.9"}},
         "Web Shop", "VIVOZ", "WebShop.PPD"},
        {"SalesForceOnUsbKeepsItsName", {{"Name", "Web Shop"}, {"SalesForce", "True"}, {"Connection", "USB"},
                                         {"Address", "x"}},
         "Web Shop", "WebShop", "WebShop.PPD"},
        {"Plain", {{"Name", "Front Desk"}, {"Connection", "TCP-IP RAW (Jet Direct)"}, {"Address", "127.0.0.1"}},
         "Front Desk", "FrontDesk", "FrontDesk.PPD"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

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

// The printer administrators may write the PPD folder, and the rebuild may
// run as root. A named pipe there is skipped at once, never waited on; a
// PPD swapped for a link to a root-only file while the table is rebuilt,
// again and again, is never read through the link.
TEST_F(TableTest, PipesAndSwappedLinksAreNotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kInstalledLayoutNeedsRoot;
    put("front-desk.PPD");
    const QString pipe = platform::Paths::instance().ppdFolder() + "Pipe.PPD";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    // Should the rebuild wait on the pipe after all, this lets it go (and
    // the test fails) instead of holding the test for ever.
    std::atomic<bool> done{false};
    std::atomic<bool> held{false};
    std::thread watchdog([&] {
        for (int waited = 0; !done.load(); waited += 100) {
            if (waited > 10000) {
                held = true;
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    GetInstalledPrinters();
    done = true;
    watchdog.join();
    EXPECT_FALSE(held.load()) << "the rebuild waited on a named pipe";
    EXPECT_EQ(InstalledPrinters.keys(), QStringList{"Front Desk"});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();

    if (::geteuid() != 0)
        return; // a root-only file needs root
    ASSERT_TRUE(QFile::remove(pipe));
    const QString victimFolder = root.sys("/root-only");
    ASSERT_TRUE(QDir().mkpath(victimFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(victimFolder).constData(), 0700), 0);
    const QString victim = victimFolder + "/secret.PPD";
    QByteArray secret = readFileBytes(QStringLiteral(CARDOVEL_QUEUES_DATA "/front-desk.PPD"));
    secret.replace("Name=Front Desk", "Name=Root Secret").replace("FrontDesk.PPD", "RootSecret.PPD");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(secret) == secret.size());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    constexpr int kTrials = 300;
    int leaked = 0;
    {
        LinkSwapper swapper(platform::Paths::instance().ppdFolder() + "front-desk.PPD", victim);
        ASSERT_TRUE(swapper.ok());
        for (int i = 0; i < kTrials; ++i) {
            GetInstalledPrinters();
            if (InstalledPrinters.contains("Root Secret"))
                ++leaked;
        }
    }
    EXPECT_EQ(leaked, 0) << "the root-only file was read in " << leaked << " of " << kTrials << " rebuilds";
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::instance().ppdFolder() + "RootSecret.PPD"));
}

TEST_F(TableTest, MissingFolderGivesEmptyTable)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kInstalledLayoutNeedsRoot;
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
    r.setValue(Keys::defEdge, "0");
    r.setValue(Keys::isShared, false);
    EXPECT_TRUE(shouldCalibrate(r, true, false, 1)); // no cupsModel: like any code but 764
    EXPECT_FALSE(shouldCalibrate(r, false, false, 1));
    EXPECT_FALSE(shouldCalibrate(r, true, true, 1));
    EXPECT_FALSE(shouldCalibrate(r, true, false, 5));
    r.setValue(Keys::cupsModel, "764");
    EXPECT_FALSE(shouldCalibrate(r, true, false, 1));
    r.setValue(Keys::cupsModel, "4");
    r.setValue(Keys::isShared, "True");
    EXPECT_FALSE(shouldCalibrate(r, true, false, 1));
    r.setValue(Keys::isShared, false);
    r.setValue(Keys::defEdge, "1");
    EXPECT_FALSE(shouldCalibrate(r, true, false, 1));
}

TEST(Calibration, BytesPerLanguage)
{
    PrinterVars r;
    EXPECT_EQ(calibrationBytes("e", r), QByteArray("xa\r\n"));
    EXPECT_EQ(calibrationBytes("FIN", r), QByteArray("TESTFEED\r\n"));
    EXPECT_EQ(calibrationBytes("D", r), QByteArray());
    EXPECT_EQ(calibrationBytes("Z", r), QByteArray("~JC\r\n"));
    r.setValue(Keys::cupsModel, "78");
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

// A test label that cannot be made says why and leaves the install page
// (status 1 after an installation, 3 from the Maintenance tab) instead of
// leaving it spinning at 2; nothing is printed.
struct FailedLabelRow {
    const char *name;
    const char *dpi;
    std::vector<double> sizes; // width, height pairs; NaN for an empty place
    bool maintenance;
    const char *messagePart;
};

class FailedTestLabel : public ::testing::TestWithParam<FailedLabelRow> {};

TEST_P(FailedTestLabel, ToldAndEnded)
{
    const FailedLabelRow &row = GetParam();
    RecordingUi ui;
    SetPrintSetDefaults();
    printerVars->setValue(Keys::DPI, QString::fromLatin1(row.dpi));
    resetSizeLists();
    for (size_t i = 0; i + 1 < row.sizes.size(); i += 2) {
        if (std::isnan(row.sizes[i]))
            sizes << nullptr;
        else
            sizes << std::make_shared<LabelSize>("Label", row.sizes[i], row.sizes[i + 1], 0, false);
    }
    const TestLabelResult result = PrintTestLabel(QStringLiteral("Q"), row.maintenance);
    EXPECT_FALSE(result.printed);
    EXPECT_TRUE(result.command.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().startsWith("The test label could not be printed on \"Q\"")) << ui.messages.first().toStdString();
    EXPECT_TRUE(ui.messages.first().contains(QString::fromUtf8(row.messagePart))) << ui.messages.first().toStdString();
    EXPECT_EQ(ui.statuses, (QList<int>{2, row.maintenance ? 3 : 1}));
    resetSizeLists();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedTestLabel,
    ::testing::ValuesIn(std::vector<FailedLabelRow>{
        {"NoSizes", "203", {}, false, "no label sizes"},
        {"NoSizesFromMaintenance", "203", {}, true, "no label sizes"},
        {"EmptyPlaceInTheList", "203", {std::nan(""), 0}, false, "no label size"},
        {"ResolutionNotANumber", "dpi", {4, 6}, false, "resolution \"dpi\""},
        {"ResolutionAfterABlank", " 300", {4, 6}, true, "resolution \" 300\""},
        // 36000 pixels; a label the printer prints (within 100 in).
        {"LabelTooLongForAPicture", "600", {60, 1}, false, "60 x 1 inches at 600"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// A size the printer cannot print is no test label: only the sizes its
// head prints are offered, and one chosen all the same (the only size of a
// record written before such sizes were refused) is refused naming both
// widths, nothing printed.
TEST(TestPicture, SizesWiderThanTheHeadAreNoTestLabels)
{
    RecordingUi ui;
    SetPrintSetDefaults();
    printerVars->setValue(Keys::headwidth, "4");
    resetSizeLists();
    sizes << std::make_shared<LabelSize>("4 x 6", 4.0, 6.0, 0, false)
          << std::make_shared<LabelSize>("Wide 8x4", 8.0, 4.0, 0, false)
          << std::make_shared<LabelSize>("Wide 4.4", 4.4, 6.0, 0, false);
    EXPECT_EQ(testLabelSizeIndexes(), (QList<int>{0, 2}));

    sizes = {std::make_shared<LabelSize>("Wide 8x4", 8.0, 4.0, 0, false)};
    const TestLabelResult result = PrintTestLabel(QStringLiteral("Q"), true);
    EXPECT_FALSE(result.printed);
    EXPECT_TRUE(result.command.isEmpty());
    EXPECT_EQ(ui.messages, QStringList{"The test label could not be printed on \"Q\": The label size \"Wide 8x4\" is 8 "
                                       "inches (203 mm) wide: wider than this printer prints. Its head is 4 inches "
                                       "across, so its labels may be at most 4.4 inches (112 mm) wide."});
    EXPECT_EQ(ui.statuses, (QList<int>{2, 3}));
    resetSizeLists();
}

// A record that lacks a value the installation reads says which one, and
// nothing runs.
TEST(Installation, MissingValueIsNamed)
{
    RecordingUi ui;
    SetPrintSetDefaults();
    printerVars->setValue(Keys::Name, "Front Desk");
    printerVars->setValue(Keys::PPDLoc, "/Library/Printers/Varnholt/PPDS/FrontDesk.PPD");
    printerVars->remove(Keys::Location);
    const QString before = MainMod::lastRequest.text();
    const InstallResult result = Installprinter(1, true);
    EXPECT_EQ(result.stage, InstallResult::NotRun);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().contains("no value for \"Location\"")) << ui.messages.first().toStdString();
    EXPECT_EQ(MainMod::lastRequest.text(), before);
    EXPECT_TRUE(ui.statuses.isEmpty());
}

// ---------------------------------------------------------------------------

// The private spool folder is the user's own: the runtime folder when that is
// private, else a folder of this run's own in the temporary folder, whose
// name no one else could take first.
TEST(PrivateSpool, PerUserFolder)
{
    QTemporaryDir base;
    const QString runtime = base.filePath("run");
    const QString tmp = base.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(tmp));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString own = QStringLiteral("/cardovel-spool-%1").arg(::geteuid());
    const auto isPrivate = [](const QString &folder) {
        struct stat st {};
        return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
            && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
    };

    PrivateFile folder = privateSpoolFolder(runtime, tmp);
    EXPECT_EQ(folder.path, runtime + "/cardovel-spool/") << folder.error.toStdString();
    EXPECT_EQ(QFileInfo(runtime + "/cardovel-spool").permissions() & QFile::Permissions(0x0077), QFile::Permissions());

    // A runtime folder others may enter, or none: a fresh folder in the
    // temporary folder, the same one for the whole run.
    QFile::setPermissions(runtime, QFile::Permissions(0x7770));
    folder = privateSpoolFolder(runtime, tmp);
    ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
    EXPECT_TRUE(folder.path.startsWith(tmp + own + "-")) << folder.path.toStdString();
    EXPECT_TRUE(isPrivate(folder.path));
    EXPECT_EQ(privateSpoolFolder(QString(), tmp).path, folder.path);

    // The names of earlier runs taken first by someone else (another
    // user's folder, a link): a folder of a fresh name all the same.
    if (::geteuid() == 0) {
        const QString squat = base.filePath("squat");
        ASSERT_TRUE(QDir().mkpath(squat + own));
        ASSERT_EQ(::chown(QFile::encodeName(squat + own).constData(), 65534, 65534), 0);
        folder = privateSpoolFolder(QString(), squat);
        ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
        EXPECT_TRUE(folder.path.startsWith(squat + own + "-")) << folder.path.toStdString();
        EXPECT_TRUE(isPrivate(folder.path));
    }
    const QString linked = base.filePath("linked");
    ASSERT_TRUE(QDir().mkpath(linked) && QDir().mkpath(base.filePath("elsewhere")));
    ASSERT_TRUE(QFile::link(base.filePath("elsewhere"), linked + own));
    folder = privateSpoolFolder(QString(), linked);
    ASSERT_TRUE(folder.ok()) << folder.error.toStdString();
    EXPECT_TRUE(isPrivate(folder.path));
    EXPECT_TRUE(QDir(base.filePath("elsewhere")).isEmpty());
}

TEST(TestPicture, CommandQuotesQueueAndPath)
{
    EXPECT_EQ(testLabelCommand("Front$Desk", "w288h432", "/Library/Application Support/Varnholt/picTmp.jpg",
                               "Test Label"),
              "lpr -P Front\\$Desk -T Test\\ Label -o com.apple.print.PageToPaperMappingMediaName=w288h432  -o "
              "PageSize=w288h432  -o media=w288h432 /Library/Application\\ Support/Varnholt/picTmp.jpg");
}

// The job is named by what it is, not by the file that carries it.
TEST(TestPicture, JobTitleNamesTheTestLabel)
{
    EXPECT_EQ(testLabelTitle("/run/user/1000/cardovel-spool/picTmp.jpg", false), "Test Label");
    EXPECT_EQ(testLabelTitle("/home/ann/Shipping/label.pdf", true), "Test Label - label.pdf");
}

} // namespace
