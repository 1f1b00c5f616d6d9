/*
 * Builds the machine on which a driver installation test runs, and offers the steps and
 * measurements its tests share. SetUp points process-wide settings at the temporary root and at
 * this fixture's own recorders, and TearDown detaches them again. During a start, root requests
 * pass through the gate, which logs them before it lets them on or refuses them, while the
 * progress recorder collects the captions and messages. Clearing the records between two runs lets
 * a test judge the second alone.
 */
#include "DriverFixture.h"

#include "Preferences.h"
#include "RootTool.h"

#include <QProcess>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

int GatedAuthorization::startBroker(platform::PrivilegedProcess *process)
{
    // Recorded ahead of the refusal check, so a refused request is in both lists too, at the same
    // index.
    const QString text = MainMod::lastRequest.text();
    commands << text;
    requests << MainMod::lastRequest;
    if (refuse && refuse(text))
        return refusalStatus;
    return platform::LinuxAuthorization::startBroker(process);
}

void DriverFixture::SetUp()
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the installation's owners and modes are real only as root";
    ASSERT_TRUE(root.isValid());
    MainMod::shutdownShell();
    gate = new GatedAuthorization;
    // The platform owns the gate from here on; the raw pointer stays usable only until another
    // authorization is set.
    platform::setAuthorization(std::unique_ptr<platform::Authorization>(gate));
    platform::setQuitHandler([this](int code) { quitCode = code; });

    // The built bundle's components, with their modes and times, inside the root.
    const QString contents = sys(QStringLiteral("/Volumes/Cardovel/Cardovel.app/Contents"));
    ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/Resources")));
    ASSERT_TRUE(QDir().mkpath(contents + QStringLiteral("/MacOS")));
    const int copied = QProcess::execute(
        QStringLiteral("/bin/cp"),
        {QStringLiteral("-a"), QStringLiteral(CARDOVEL_RESOURCES_DIR "/Varnholt"), contents + QStringLiteral("/Resources/")});
    ASSERT_EQ(copied, 0);
    for (const char *program : {"launchctl", "cardovel-rootfs", "cardovel-root-broker"})
        ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/cp"),
                                    {QStringLiteral("-a"), QStringLiteral(CARDOVEL_BUNDLE_DIR "/Contents/MacOS/") + QLatin1String(program),
                                     contents + QStringLiteral("/MacOS/")}),
                  0);
    // The trailing slash matters: bundleItem() appends its relative path directly.
    platform::Paths::instance().setResourcesFolder(contents + QStringLiteral("/Resources/"));
    // Root's file tool is the bundle's own, as in the installed application.
    platform::RootTool::setToolPath(QString());
    // CUPS is installed on the machine: its backend folder is there.
    ASSERT_TRUE(QDir().mkpath(platform::Paths::instance().cupsBackendFolder()));

    UtilityMod::resetEditionState();
    App::zeltver = QStringLiteral("zelt");
    App::rasterNames = UtilityMod::allRasterNames().join(QChar(0x00B1));
    UtilityMod::rasterName = QStringLiteral("rastertovarnholtZ");
    DriverMod::resetState();
    DriverMod::setProgress(&busy);
    DriverMod::setClock([] { return QTime(14, 7); });
}

// GoogleTest calls this even when SetUp skipped or failed, so nothing here may use gate, which can
// still be null.
void DriverFixture::TearDown()
{
    DriverMod::resetState();
    DriverMod::setClock(nullptr);
    platform::Paths::instance().setResourcesFolder(QString());
    // The handler captured this fixture, which is destroyed after the test.
    platform::setQuitHandler(nullptr);
    restoreRealAuthorization();
    App::quiter = false;
}

QString DriverFixture::resources() const
{
    return platform::Paths::instance().resourcesFolder();
}

QString DriverFixture::cupsBackend(const QString &file) const
{
    return platform::Paths::instance().cupsBackendFolder() + file;
}

QString DriverFixture::printerFolder(const QString &sub) const
{
    return platform::Paths::instance().printerFolder() + sub;
}

bool DriverFixture::fullStart()
{
    // The session lives until the steps below have returned, so they share it.
    MainMod::RootSession session;
    return fullStartStepByStep();
}

bool DriverFixture::fullStartStepByStep()
{
    DriverMod::makeFolders();
    if (App::quiter)
        return false;
    DriverMod::fixSupportFolderPermissions();
    return DriverMod::installDriverParts();
}

void DriverFixture::runComponent(const QString &name)
{
    resetRecords();
    DriverMod::checkDriverInstallation(name);
}

// Needs the gate from SetUp. A refusal rule and quitCode stay as they are.
void DriverFixture::resetRecords()
{
    busy = RecordingProgress();
    gate->commands.clear();
    gate->requests.clear();
    DriverMod::fileErrors.clear();
}

QString DriverFixture::ownerOf(const QString &path)
{
    const QFileInfo info(path);
    return info.owner() + QLatin1Char(':') + info.group();
}

int DriverFixture::modeOf(const QString &path)
{
    struct stat st;
    // lstat reads a link itself, not its target. The mask drops the file type but keeps the
    // setuid, setgid and sticky bits: 0100755 gives 0755. A failed lookup gives -1.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

void DriverFixture::setAge(const QString &path, int secondsFromNow)
{
    // Whole seconds, so that two items given the same age compare equal.
    struct timeval times[2];
    times[0].tv_sec = ::time(nullptr) + secondsFromNow;
    times[0].tv_usec = 0;
    // Access and modification time are set alike; -3600 puts both an hour back.
    times[1] = times[0];
    ::lutimes(QFile::encodeName(path).constData(), times);
}
