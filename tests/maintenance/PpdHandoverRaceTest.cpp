// The queue's PPD that root's lpadmin sends to the scheduler, while a
// printer administrator (a user of the lpadmin group, who may write the PPD
// folder) swaps the PPD for a link to a file only root may read: at the
// installation (the PPD in place) and at the Maintenance tab's
// re-installation (the new PPD kept aside until the queue has taken it).
// Raced many times, and the same link planted with no race: the PPD the
// private scheduler installs is the writer's every time, never the root-only
// file, which stays as it was; no link is ever put in a PPD's place.
#include "App.h"
#include "DriverPrinting.h"
#include "Installer.h"
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "RaceHarness.h"
#include "RecordingUi.h"
#include "Reinstall.h"
#include "SettingsFixture.h"
#include "SettingsPPD.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using UtilityMod::Keys;

using namespace UtilityMod;

namespace {

constexpr int kTrials = 100;

// A printer description that the scheduler takes for a queue's PPD, and that
// only root may read: what the racer would like root to hand over.
const QByteArray kVictimPpd = "*PPD-Adobe: \"4.3\"\n"
                              "*FormatVersion: \"4.3\"\n"
                              "*FileVersion: \"1.0\"\n"
                              "*LanguageVersion: English\n"
                              "*LanguageEncoding: ISOLatin1\n"
                              "*PCFileName: \"ROOTONLY.PPD\"\n"
                              "*Manufacturer: \"Root\"\n"
                              "*Product: \"(Root Only)\"\n"
                              "*ModelName: \"Root Only Secret\"\n"
                              "*ShortNickName: \"Root Only Secret\"\n"
                              "*NickName: \"Root Only Secret\"\n"
                              "*PSVersion: \"(3010.000) 0\"\n"
                              "*LanguageLevel: \"3\"\n"
                              "*ColorDevice: False\n"
                              "*DefaultColorSpace: Gray\n"
                              "*FileSystem: False\n"
                              "*Throughput: \"1\"\n"
                              "*LandscapeOrientation: Plus90\n"
                              "*TTRasterizer: Type42\n"
                              "*cupsFilter: \"application/vnd.cups-raw 0 -\"\n"
                              "*OpenUI *PageSize: PickOne\n"
                              "*DefaultPageSize: w288h432\n"
                              "*PageSize w288h432: \"<</PageSize[288 432]>>setpagedevice\"\n"
                              "*CloseUI: *PageSize\n"
                              "*DefaultImageableArea: w288h432\n"
                              "*ImageableArea w288h432: \"0 0 288 432\"\n"
                              "*DefaultPaperDimension: w288h432\n"
                              "*PaperDimension w288h432: \"288 432\"\n";
const QByteArray kVictimMark = "Root Only Secret";

gid_t lpadminGid()
{
    const group *gr = ::getgrnam("lpadmin");
    return gr ? gr->gr_gid : gid_t(-1);
}

bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Root's alone, mode 0600, in a folder only root may enter.
bool makeRootOnlyPpd(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(kVictimPpd) != kVictimPpd.size())
        return false;
    f.close();
    return ::chown(QFile::encodeName(path).constData(), 0, 0) == 0
           && ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

// The queue interface with a moment of the test's own: after lpadmin has
// made the queue, before the re-installation puts the new PPD in place.
class HookedUi : public RecordingUi {
public:
    void letEventsRun(int) override
    {
        if (afterLpadmin)
            afterLpadmin();
    }
    std::function<void()> afterLpadmin;
};

class PpdHandoverRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a root-only victim and a racer of another user need root";
        if (lpadminGid() == gid_t(-1))
            GTEST_SKIP() << "no lpadmin group on this machine";
        if (!PrivateCupsd::available())
            GTEST_SKIP() << "no CUPS scheduler on this machine";
        App::resetState();
        ASSERT_TRUE(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        enterCleanSettingsWorld();
        // The PPD folder and the filter as the driver installation leaves
        // them, below a root the racer may walk (as the real system's).
        ASSERT_TRUE(installDriverFilter(m_root, rasterName));
        ASSERT_TRUE(startPrintingScheduler(m_cupsd)) << m_cupsd.lastError().toStdString();
        m_victimFolder = m_root.sys(QStringLiteral("/root-only"));
        ASSERT_TRUE(QDir().mkpath(m_victimFolder));
        ASSERT_EQ(::chmod(QFile::encodeName(m_victimFolder).constData(), 0700), 0);
        m_victim = m_victimFolder + QStringLiteral("/printer.ppd");
        ASSERT_TRUE(makeRootOnlyPpd(m_victim));
        m_racer = Racer{64999, 64999, {lpadminGid()}};
    }
    void TearDown() override
    {
        leavePrintingScheduler();
        leaveSettingsWorld();
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // The record of a raw-socket printer, and its PPD by the product's writer.
    MakePPDResult writePpd(bool keepOld = false)
    {
        PrinterVars &r = *printerVars;
        r.setValue(Keys::Name, "Dock Printer");
        r.setValue(Keys::Make, "Vivoz");
        r.setValue(Keys::Model, "ZD420");
        r.setValue(Keys::Language, "Z");
        r.setValue(Keys::DPI, "203");
        r.setValue(Keys::Connection, "TCP-IP RAW (Jet Direct)");
        r.setValue(Keys::Address, "127.0.0.1");
        r.setValue(Keys::QueueName, "9");
        if (sizes.isEmpty())
            sizes << std::make_shared<LabelSize>(QStringLiteral("4 x 6"), 4.0, 6.0, 0, false);
        return MakePPD(keepOld);
    }
    QString ppdFolder() const { return platform::Paths::instance().ppdFolder(); }
    QString ppdInPlace() const { return ppdFolder() + QStringLiteral("DockPrinter.PPD"); }
    QString ppdAside() const { return ppdFolder() + QStringLiteral(".DockPrinter.PPD.pending"); }
    // The PPD the scheduler keeps for the queue.
    QByteArray installedPpd() const { return readFileBytes(m_cupsd.ppdFolder() + QStringLiteral("/DockPrinter.ppd")); }

    // The PPD folder is the printer administrators': the racer may write it.
    void expectTheInstallersPpdFolder()
    {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(ppdFolder()).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_gid, lpadminGid());
        EXPECT_EQ(st.st_mode & 07777, 0775u);
    }
    // The last installation went to the scheduler with the writer's PPD.
    void expectTheWritersPpd(const QByteArray &written)
    {
        const QByteArray installed = installedPpd();
        EXPECT_FALSE(installed.contains(kVictimMark));
        EXPECT_TRUE(installed.contains("*QuasiSet0:")) << installed.left(200).toStdString();
        EXPECT_TRUE(installed == written) << "the scheduler's PPD is not the one the writer wrote";
    }

    TempRoot m_root;
    QTemporaryDir m_runtime;
    PrivateCupsd m_cupsd;
    HookedUi m_ui;
    QString m_victimFolder;
    QString m_victim;
    Racer m_racer{};
};

TEST_F(PpdHandoverRaceTest, InstallationRacedByAPrinterAdministrator)
{
    long swaps = 0;
    int changed = 0;
    int leaked = 0;
    int installed = 0;
    for (int i = 0; i < kTrials; ++i) {
        const MakePPDResult written = writePpd();
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        if (i == 0)
            expectTheInstallersPpdFolder();
        const VictimState before = victimState(m_victim);
        {
            ForeignLinkSwapper racer(ppdInPlace(), m_victim, m_racer);
            ASSERT_TRUE(racer.ok());
            const InstallResult result = Installprinter(4, false);
            ASSERT_TRUE(racer.running()) << "the racer could not run as its user";
            racer.stop();
            swaps += racer.successes();
            if (result.stage == InstallResult::Installed)
                ++installed;
        }
        if (installedPpd().contains(kVictimMark))
            ++leaked;
        else
            EXPECT_TRUE(installedPpd() == written.bytes) << "trial " << i << ": not the PPD the writer wrote";
        if (!(victimState(m_victim) == before))
            ++changed;
    }
    EXPECT_GT(swaps, 0) << "the racer never swapped the PPD";
    EXPECT_EQ(leaked, 0) << "the scheduler got the root-only file in " << leaked << " of " << kTrials << " trials";
    EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials";
    EXPECT_EQ(installed, kTrials);
    // Nothing of the hand-over stays in the private folder.
    EXPECT_TRUE(QDir(m_runtime.filePath("cardovel-spool")).isEmpty());
}

TEST_F(PpdHandoverRaceTest, ReinstallationRacedByAPrinterAdministrator)
{
    ASSERT_TRUE(writePpd().ok);
    ASSERT_EQ(Installprinter(4, false).stage, InstallResult::Installed);
    long swaps = 0;
    int changed = 0;
    int leaked = 0;
    int linkInPlace = 0;
    for (int i = 0; i < kTrials; ++i) {
        const VictimState before = victimState(m_victim);
        printerVars->setValue(Keys::Location, QStringLiteral("Dock %1").arg(i));
        Maintenance::ReinstallResult result;
        {
            ForeignLinkSwapper racer(ppdAside(), m_victim, m_racer);
            ASSERT_TRUE(racer.ok());
            result = Maintenance::reinstallQueue();
            ASSERT_TRUE(racer.running()) << "the racer could not run as its user";
            racer.stop();
            swaps += racer.successes();
        }
        // What the racer's stop put back under the aside name goes.
        QFile::remove(ppdAside());
        // The racer took the PPD kept aside away (it always can): the old
        // one stays in place, and the message says so.
        if (!result.ppdPlaced) {
            EXPECT_TRUE(result.error.startsWith(QStringLiteral("The printer was installed again, but its settings file ")
                                                + ppdInPlace() + QStringLiteral(" could not be replaced: ")))
                << result.error.toStdString();
        }
        const QByteArray installed = installedPpd();
        if (installed.contains(kVictimMark))
            ++leaked;
        // The queue has the new settings whether or not the PPD folder could
        // be given them.
        EXPECT_TRUE(installed.contains(QStringLiteral("Location=Dock %1;").arg(i).toUtf8())) << "trial " << i;
        if (isLink(ppdInPlace()) || readFileBytes(ppdInPlace()).contains(kVictimMark))
            ++linkInPlace;
        if (!(victimState(m_victim) == before))
            ++changed;
        // The next trial starts from a PPD in place, as the racer may have
        // taken it away.
        if (!QFileInfo(ppdInPlace()).isFile() || isLink(ppdInPlace())) {
            QFile::remove(ppdInPlace());
            ASSERT_TRUE(writePpd().ok);
        }
    }
    EXPECT_GT(swaps, 0) << "the racer never swapped the PPD kept aside";
    EXPECT_EQ(leaked, 0) << "the scheduler got the root-only file in " << leaked << " of " << kTrials << " trials";
    EXPECT_EQ(linkInPlace, 0) << "the PPD's place held the racer's link after " << linkInPlace << " trials";
    EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials";
    EXPECT_TRUE(QDir(m_runtime.filePath("cardovel-spool")).isEmpty());
}

// The racer's link put in place beforehand, with no race.
TEST_F(PpdHandoverRaceTest, PlantedLinkAtTheInstallation)
{
    // Under the PPD's name after the writer wrote it: lpadmin gets what the
    // writer wrote all the same.
    const MakePPDResult written = writePpd();
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    ASSERT_TRUE(QFile::remove(ppdInPlace()));
    ASSERT_TRUE(QFile::link(m_victim, ppdInPlace()));
    const VictimState before = victimState(m_victim);
    const InstallResult result = Installprinter(4, false);
    ASSERT_EQ(result.stage, InstallResult::Installed) << result.message.toStdString() << m_cupsd.errorLog().toStdString();
    expectTheWritersPpd(written.bytes);

    // A PPD this run did not write, named by the record: read as this user
    // from the opened folder, and the link refused with a message before
    // anything runs as root.
    const QString planted = ppdFolder() + QStringLiteral("Planted.PPD");
    ASSERT_TRUE(QFile::link(m_victim, planted));
    printerVars->setValue(Keys::Location, "Elsewhere");
    printerVars->setValue(Keys::PPDLoc, planted);
    m_ui.messages.clear();
    const InstallResult refused = Installprinter(4, false);
    EXPECT_EQ(refused.stage, InstallResult::Refused);
    ASSERT_EQ(m_ui.messages.size(), 1);
    EXPECT_EQ(m_ui.messages.first(), QStringLiteral("The printer could not be installed: its settings file cannot be "
                                                     "read. %1 is a link; it is not read.")
                                         .arg(planted));
    EXPECT_FALSE(m_cupsd.lpstat({"-l", "-p", "DockPrinter"}).out.contains("Elsewhere"));
    expectTheWritersPpd(written.bytes);
    EXPECT_TRUE(victimState(m_victim) == before);
}

TEST_F(PpdHandoverRaceTest, PlantedLinkAtTheReinstallation)
{
    ASSERT_TRUE(writePpd().ok);
    ASSERT_EQ(Installprinter(4, false).stage, InstallResult::Installed);
    const VictimState before = victimState(m_victim);

    // In the old PPD's place: the new PPD replaces the link.
    ASSERT_TRUE(QFile::remove(ppdInPlace()));
    ASSERT_TRUE(QFile::link(m_victim, ppdInPlace()));
    printerVars->setValue(Keys::Location, "Dock 1");
    Maintenance::ReinstallResult result = Maintenance::reinstallQueue();
    EXPECT_TRUE(result.ppdPlaced) << result.error.toStdString();
    EXPECT_FALSE(isLink(ppdInPlace()));
    const QByteArray first = readFileBytes(ppdInPlace());
    EXPECT_TRUE(first.contains("Location=Dock 1;"));
    expectTheWritersPpd(first);

    // Under the aside name before the writer: the writer refuses it, and
    // nothing is installed.
    ASSERT_TRUE(QFile::link(m_victim, ppdAside()));
    printerVars->setValue(Keys::Location, "Dock 2");
    result = Maintenance::reinstallQueue();
    EXPECT_FALSE(result.ppdWritten);
    EXPECT_TRUE(result.error.contains(ppdAside() + QStringLiteral(" is a link"))) << result.error.toStdString();
    expectTheWritersPpd(first);
    ASSERT_TRUE(QFile::remove(ppdAside()));

    // Under the aside name once the queue has taken the new PPD: the queue
    // keeps it, the link is not put in the old PPD's place, and the message
    // says why the PPD folder still holds the old one.
    m_ui.afterLpadmin = [this] {
        QFile::remove(ppdAside());
        QFile::link(m_victim, ppdAside());
    };
    printerVars->setValue(Keys::Location, "Dock 3");
    result = Maintenance::reinstallQueue();
    m_ui.afterLpadmin = nullptr;
    EXPECT_TRUE(result.ppdWritten);
    EXPECT_FALSE(result.ppdPlaced);
    EXPECT_EQ(result.error, QStringLiteral("The printer was installed again, but its settings file %1 could not be "
                                           "replaced: %2 is a link; it is not put in place.")
                                .arg(ppdInPlace(), ppdAside()));
    EXPECT_TRUE(installedPpd().contains("Location=Dock 3;"));
    EXPECT_FALSE(installedPpd().contains(kVictimMark));
    EXPECT_FALSE(isLink(ppdInPlace()));
    EXPECT_TRUE(readFileBytes(ppdInPlace()) == first) << "the old PPD changed";
    EXPECT_FALSE(QFileInfo::exists(ppdAside()) || isLink(ppdAside()));
    EXPECT_TRUE(victimState(m_victim) == before);
}

} // namespace
