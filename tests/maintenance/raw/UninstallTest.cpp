// The uninstallation on a system that the installation's own code set up
// below a temporary root, with the real root runner (CI is root): what is
// left, that nothing left runs or names a removed file, and that a helper
// put back under the helper's name by someone who may write the support
// folder runs in no session.
#include "../../driverinstall/DriverFixture.h"
#include "../../queues/WriterPpd.h"

#include "LaunchAgents.h"
#include "RootTool.h"
#include "Uninstall.h"

#include <QDirIterator>
#include <QProcess>
#include <QSet>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Every item below the root, as paths below it ("/etc/xdg/autostart/..."),
// the application's bundle and its folder left out: the application stays.
QSet<QString> itemsBelow(const QString &root)
{
    QSet<QString> items;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString below = it.next().mid(root.size());
        if (!below.startsWith(QLatin1String("/Volumes")))
            items << below;
    }
    return items;
}

bool isFolder(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a file or a link says: a file's bytes, a link's target.
QByteArray contentsOf(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? QFile::encodeName(info.symLinkTarget()) : readFileBytes(path);
}

// Whether anyone but root could make `path`: its nearest existing folder
// is not root's, or others than root may write it (by its mode or by an
// entry of its access list).
bool othersCouldMake(const QString &path)
{
    QString folder = QFileInfo(path).path();
    while (!QFileInfo::exists(folder))
        folder = QFileInfo(folder).path();
    struct stat st;
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return true;
    return st.st_uid != 0 || (st.st_mode & 022) != 0 || ::getxattr(QFile::encodeName(folder).constData(),
                                                                   "system.posix_acl_access", nullptr, 0) > 0;
}

struct ProgramRun {
    int status = -1;
    QByteArray out;
};

ProgramRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    ProgramRun r;
    if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.out = p.readAll();
    return r;
}

// The end of a line in the busy page's texts: the platform's, a CR where
// none is set.
QString endOfLine()
{
    return UtilityMod::eol.isEmpty() ? QStringLiteral("\r") : UtilityMod::eol;
}

// Whether anything (a link included) has the name.
bool present(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Sets or clears a folder's immutable flag (root only): no entry of it may
// then be made or removed, by root neither. False where the file system has
// no such flag.
bool setImmutable(const QString &folder, bool on)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

class Uninstall : public DriverFixture {};

// Cancel at the password prompt: the one prompt of the uninstallation,
// nothing more is tried (no second prompt, no "Failed to uninstall
// correctly"), the application goes on, and the end says that every item is
// still there. The next uninstallation asks anew and removes them.
TEST_F(Uninstall, CancelAtThePromptEndsItWithOneMessage)
{
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    QStringList installed;
    for (const QString &item : Maintenance::uninstallItems())
        if (present(item))
            installed << item;
    ASSERT_GE(installed.size(), 15);
    gate->commands.clear();
    gate->refuse = [](const QString &) { return true; };
    gate->refusalStatus = platform::errAuthorizationCanceled;

    int failures = 0;
    const Maintenance::UninstallReport report = Maintenance::uninstallDriver([&failures] { ++failures; });
    EXPECT_EQ(gate->commands.size(), 1) << gate->commands.join('\n').toStdString();
    EXPECT_TRUE(report.cancelled);
    EXPECT_FALSE(report.shellFailed);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(quitCode, -1);
    EXPECT_TRUE(report.removed.isEmpty()) << report.removed.join('\n').toStdString();
    for (const QString &item : installed) {
        EXPECT_TRUE(present(item)) << item.toStdString();
        EXPECT_TRUE(report.left.contains(item)) << item.toStdString();
    }
    EXPECT_EQ(Maintenance::uninstallEndText(report).replace(endOfLine(), QStringLiteral("\n")),
              QStringLiteral("Uninstallation Cancelled\n\nThe administrator prompt was cancelled.\nNothing was "
                             "removed: the drivers stay installed."));

    gate->refuse = nullptr;
    const Maintenance::UninstallReport again = Maintenance::uninstallDriver();
    EXPECT_TRUE(again.complete()) << again.left.join('\n').toStdString();
    EXPECT_FALSE(again.cancelled);
    EXPECT_EQ(gate->commands.size(), 2);
    for (const QString &item : installed)
        EXPECT_FALSE(present(item)) << item.toStdString();
}

// A folder of the installation's that root cannot remove once it is empty
// (its parent made immutable here) is counted: the end names it, and the
// items in it went all the same.
TEST_F(Uninstall, FolderLeftAfterItsRmdirIsNamed)
{
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    const QString broker = platform::Paths::instance().sys(platform::RootBroker::programPath());
    const QString folder = QFileInfo(broker).path();
    ASSERT_TRUE(present(broker));
    if (!setImmutable(QFileInfo(folder).path(), true))
        GTEST_SKIP() << "no immutable folders on this file system";

    int failures = 0;
    const Maintenance::UninstallReport report = Maintenance::uninstallDriver([&failures] { ++failures; });
    setImmutable(QFileInfo(folder).path(), false);
    EXPECT_FALSE(report.complete());
    EXPECT_EQ(report.left, QStringList{folder});
    EXPECT_TRUE(report.removed.contains(broker));
    EXPECT_FALSE(present(broker));
    EXPECT_TRUE(present(folder));
    EXPECT_EQ(failures, 0); // root ran the step, and it failed: named at the end, not a failure of root's runner
    EXPECT_TRUE(Maintenance::uninstallEndText(report).replace(endOfLine(), QStringLiteral("\n")).endsWith(QStringLiteral("These items could not be removed:\n")
                                                                + folder + QLatin1Char('\n')));
}

TEST_F(Uninstall, LeavesNothingThatRunsOrNamesWhatItRemoved)
{
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    const platform::Paths &paths = platform::Paths::instance();
    const QString label = QLatin1String(DriverMod::kHelperLabel);
    // A printer set up as the wizard does: its PPD in the PPD folder, and
    // the copy CUPS keeps for the queue, which outlives the uninstallation.
    const QString bundleResources = resources();
    const UtilityMod::MakePPDResult written = writePpdWithTheWriter({{"Name", "Desk"}});
    platform::Paths::instance().setResourcesFolder(bundleResources); // the writer took the source tree's templates
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const QByteArray queuePpd = written.bytes;
    ASSERT_TRUE(QFileInfo::exists(written.path));
    ASSERT_TRUE(queuePpd.contains("*cupsFilter"));
    const QString filter = paths.printerSubfolder(QStringLiteral("Filters")) + QStringLiteral("rastertovarnholtP");
    ASSERT_TRUE(queuePpd.contains(QFile::encodeName(filter)));

    // What the installation put there, the launch agent's session files among it.
    const QString helper = supportFolder() + QStringLiteral("Helpers/Halvorn.app/Contents/MacOS/Halvorn");
    for (const QString &file : DriverMod::launchAgentFiles())
        ASSERT_TRUE(contentsOf(file).contains(QFile::encodeName(label))) << file.toStdString();
    ASSERT_TRUE(readFileBytes(platform::LaunchAgents::autostartEntryPath(label)).contains(QFile::encodeName(helper)));
    ASSERT_TRUE(QFileInfo::exists(platform::LaunchAgents::stateFolder(root.path()) + label + QStringLiteral(".loaded")));
    const QString scheduler = platform::RootTool::schedulerUser();
    ASSERT_TRUE(platform::RootTool::grantsUser(supportFolder(), scheduler));
    const QSet<QString> before = itemsBelow(root.path());

    const Maintenance::UninstallReport report = Maintenance::uninstallDriver();
    EXPECT_TRUE(report.complete()) << report.left.join('\n').toStdString();
    EXPECT_FALSE(report.shellFailed);
    for (const QString &item : Maintenance::uninstallItems())
        EXPECT_FALSE(QFileInfo::exists(item) || QFileInfo(item).isSymLink()) << item.toStdString();

    // What is left: the support folder with the preferences file, and the
    // system's own folders the removed items lay in; no file of the
    // installation, and no folder that only the installation made.
    const QSet<QString> after = itemsBelow(root.path());
    QStringList left = after.values();
    left.sort();
    std::cout << "left after the uninstallation:\n  " << left.join(QLatin1String("\n  ")).toStdString() << '\n';
    const QString prefs = QStringLiteral("/Library/Application Support/Varnholt/main.prx");
    for (const QString &item : left) {
        SCOPED_TRACE(item.toStdString());
        if (item == prefs)
            continue;
        EXPECT_TRUE(isFolder(root.sys(item))) << "a file of the installation is left";
    }
    // The root had none of these: the installation made them, and they go.
    for (const char *gone : {"/Library/Printers", "/Library/LaunchAgents", "/usr/libexec/cardovel", "/var/lib/cardovel",
                             "/etc/systemd/user/timers.target.wants", "/etc/systemd/user", "/etc/xdg/autostart"})
        EXPECT_FALSE(after.contains(QLatin1String(gone))) << gone;
    // Nor the user's folders: the LaunchAgents folder, and every folder on
    // the way to it that the start-up made (as ~/.local of a new account).
    const QString home = QDir::homePath();
    ASSERT_TRUE(before.contains(home + QStringLiteral("/.local/LaunchAgents")));
    EXPECT_FALSE(after.contains(home.section(QLatin1Char('/'), 0, 1))) << home.toStdString();

    // Nothing left names anything removed: no session file starts the
    // helper, no record of launchctl names its property list.
    QSet<QString> removed = before;
    removed.subtract(after);
    for (const QString &item : left) {
        const QByteArray text = contentsOf(root.sys(item));
        for (const QString &gone : removed)
            EXPECT_FALSE(text.contains(QFile::encodeName(root.sys(gone))) || text.contains(QFile::encodeName(gone)))
                << item.toStdString() << " names " << gone.toStdString();
    }
    // The queue CUPS keeps names the removed filter: no one but root can
    // put a program there.
    EXPECT_FALSE(QFileInfo::exists(filter));
    EXPECT_FALSE(othersCouldMake(filter)) << filter.toStdString();
    EXPECT_FALSE(platform::RootTool::grantsUser(supportFolder(), scheduler));

    // Someone puts a program back under the helper's name. The scheduler's
    // user (any CUPS filter or backend) may no longer write the support
    // folder; a printer administrator still may (the preferences file is
    // theirs to keep up to date), but no session runs what they put there.
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0); // as "/" is
    const QString helpers = supportFolder() + QStringLiteral("Helpers");
    const ProgramRun asScheduler = runProgram(QStringLiteral("runuser"), {QStringLiteral("-u"), scheduler, QStringLiteral("--"),
                                                                  QStringLiteral("mkdir"), helpers});
    EXPECT_NE(asScheduler.status, 0) << asScheduler.out.constData();
    EXPECT_FALSE(QFileInfo::exists(helpers));
    const group *admins = ::getgrnam(platform::printerAdminGroup().toLocal8Bit().constData());
    ASSERT_NE(admins, nullptr);
    const ProgramRun planted = runProgram(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--groups=%1").arg(admins->gr_gid),
         QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mkdir -p \"${1%/*}\" && printf '#!/bin/sh\\nexit 0\\n' > \"$1\" && chmod 755 \"$1\""),
         QStringLiteral("sh"), helper});
    ASSERT_EQ(planted.status, 0) << planted.out.constData();
    ASSERT_TRUE(QFileInfo(helper).isExecutable());
    for (const QString &item : itemsBelow(root.path())) {
        if (item.startsWith(QLatin1String("/Library/Application Support/Varnholt/Helpers")))
            continue;
        EXPECT_FALSE(contentsOf(root.sys(item)).contains(QFile::encodeName(helper))) << item.toStdString();
    }
    // launchctl knows no agent to start it by.
    const ProgramRun start = runProgram(platform::LaunchAgents::toolPath(),
                                 {QStringLiteral("--root"), root.path(), QStringLiteral("--user"), QStringLiteral("nobody"),
                                  QStringLiteral("start"), label});
    EXPECT_EQ(start.status, 3) << start.out.constData();
    EXPECT_TRUE(start.out.contains("is not loaded")) << start.out.constData();
}

// The wizard's make list changes the edition's discovery scheme for the run
// (the ZOV make's is zelt94): the backend the start installed under the
// edition's own scheme goes all the same, as does any other edition's.
TEST_F(Uninstall, RemovesTheDiscoveryBackendOfEveryEdition)
{
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    const QString backends = platform::Paths::instance().cupsBackendFolder();
    ASSERT_TRUE(QFileInfo::exists(backends + QStringLiteral("zelt")));
    // Another edition's, from an earlier installation of that edition.
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/cp"),
                                {QStringLiteral("-p"), backends + QStringLiteral("zelt"), backends + QStringLiteral("zelt97")}),
              0);
    App::zeltver = QStringLiteral("zelt94");

    const Maintenance::UninstallReport report = Maintenance::uninstallDriver();
    EXPECT_TRUE(report.complete()) << report.left.join('\n').toStdString();
    for (const char *name : {"zelt", "zelt97", "zelt94"})
        EXPECT_FALSE(QFileInfo::exists(backends + QLatin1String(name))) << name;
    EXPECT_TRUE(Maintenance::uninstallItems().contains(backends + QStringLiteral("zelt")));
}

// The end after a cancel that came once something had gone (a second
// prompt, after a broker that ended): what went, then what stayed.
TEST(UninstallEndText, CancelAfterSomeWentNamesBoth)
{
    Maintenance::UninstallReport report;
    report.removed = QStringList{QStringLiteral("/usr/lib/cups/backend/vusb")};
    report.left = QStringList{QStringLiteral("/usr/lib/cups/backend/vusbu"), QStringLiteral("/usr/libexec/cardovel")};
    report.cancelled = true;
    EXPECT_EQ(Maintenance::uninstallEndText(report).replace(endOfLine(), QStringLiteral("\n")),
              QStringLiteral("Uninstallation Incomplete\n\nThe administrator prompt was cancelled. Nothing more was "
                             "tried.\n\nThese items were removed:\n/usr/lib/cups/backend/vusb\n\nThese items were not "
                             "removed:\n/usr/lib/cups/backend/vusbu\n/usr/libexec/cardovel\n"));
}
