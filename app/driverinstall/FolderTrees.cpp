// The folder trees of every start: the support folder, the maker's printer
// folder with its six subfolders, and the user's own LaunchAgents folder.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "LaunchAgents.h"
#include "MainMod.h"
#include "Paths.h"
#include "RootTool.h"
#include "System.h"

#include <QDir>

#include <cstring>
#include <sys/stat.h>

namespace DriverMod {

using namespace detail;

namespace {

// One row of the tree: where, with which mode and owner, and the lines of
// its failures. The printer folder is 755, not the Mac's 775: root runs the
// suite's USB backend from its Backend folder, and root runs only a program
// whose folders no one else may write (nothing writes the printer folder
// itself). The folders that the printer administrators write (the support
// folder, its Debug folder and the PPD folder) get the write-access rule's
// one state instead of a mode of the table, so that this run and the rule
// want the same and neither undoes the other at the next start. The
// Helpers folder is root's: the helper in it runs in every user's session.
struct FolderRow {
    const char *path;      // below the system root
    const char *mode;      // "" = no mode step; "rule" = the write-access rule
    const char *owner;     // "" = no owner step
    const char *createLine;
    const char *modeLine;
    const char *ownerLine;
};

constexpr FolderRow kPrinterRows[] = {
    {"/Library/Printers/Varnholt/", "755", "", "Could not create Printers/Varnholt Folder",
     "Could not set perms on Printers/Varnholt", ""},
    {"/Library/Printers/Varnholt/Backend/", "755", "", "Could not create Printers/Varnholt/Backend/ Folder",
     "Could not set perms on Printers/Varnholt/Backend/", ""},
    {"/Library/Printers/Varnholt/Filters/", "755", "", "Could not create Printers/Varnholt/Filters/ Folder",
     "Could not set perms on Printers/Varnholt/Filters/", ""},
    {"/Library/Printers/Varnholt/Frameworks/", "755", "", "Could not create Printers/Varnholt/Frameworks/ Folder",
     "Could not set perms on Printers/Varnholt/Frameworks/", ""},
    {"/Library/Printers/Varnholt/Icons/", "755", "root:wheel", "Could not create Printers/Varnholt/Icons/ Folder",
     "Could not set perms on Printers/Varnholt/Icons/", "Could not set owner on Printers/Varnholt/Icons/"},
    {"/Library/Printers/Varnholt/PPDS/", "rule", "", "Could not create Printers/Varnholt/PPDS/ Folder",
     "Could not set perms on Printers/Varnholt/PPDS/", ""},
    {"/Library/Printers/Varnholt/Utility/", "755", "", "Could not create Printers/Varnholt/Utility/ Folder",
     "Could not set perms on Printers/Varnholt/Utility/", ""},
};

constexpr char kHelpersCreateLine[] = "Could not create Varnholt/Helpers Folder";
constexpr char kHelpersModeLine[] = "Could not set perms on Application Support/Varnholt/Helpers/";

QString sysPath(const char *path)
{
    return platform::Paths::instance().sys(QLatin1String(path));
}

// The Mac has /Library/Application Support and /Library/Printers on every
// system; this one has not. They are made (as root, with their parents)
// before the first folder of the tree that lies in them.
void makeSystemParent(const QString &folder)
{
    const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
    if (!QFileInfo(parent).isDir())
        makeSystemFolder(parent);
}

// A folder that exists afterwards (a folder, not a link to one).
bool makeFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (platform::isSymlink(clean))
        return false;
    const platform::ToolResult made = MainMod::ShellMakeFolder(QFileInfo(clean));
    noteRootResult(made);
    return made.ran() && QFileInfo(clean).isDir() && !platform::isSymlink(clean);
}

bool setMode(const QString &folder, const char *mode)
{
    const QString clean = QDir::cleanPath(folder);
    if (platform::isSymlink(clean))
        return false;
    return setModeAsRoot(clean, QLatin1String(mode));
}

// The write-access rule, owner and mode, on a folder the printer
// administrators write; false when either half failed.
bool applyRule(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (platform::isSymlink(clean) || !QFileInfo(clean).isDir())
        return false;
    const bool owned = applyWriterOwner(clean);
    return applyWriterMode(clean, writerMode(clean)) && owned;
}

// The Helpers folder: root's, mode 755. One that is not (someone else's,
// writable by others, a link or no folder at all) may hold a program that
// someone put there to run in every user's session: it is taken away whole,
// never given to root as it is, and the helper is installed anew.
bool makeHelpersFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    const QString owner = platform::mapOwnerText(QStringLiteral("root:admin"));
    struct stat st {};
    if (::lstat(QFile::encodeName(clean).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & 022) == 0)
            return setMode(clean, "755") && (ownerOf(clean) == owner || ownerStep(clean, owner));
        qCWarning(lcDriver) << "the helper's folder was changed by someone else:" << clean;
        noteHelperReplaced();
        if (!runRootTool({QStringLiteral("remove"), clean}))
            return false;
    }
    return runRootTool({QStringLiteral("mkdir"), QStringLiteral("755"), owner, clean}) && QFileInfo(clean).isDir()
        && !platform::isSymlink(clean);
}

// CUPS runs the discovery backend as its own user (lp on Debian), who is
// no printer administrator, and the backend writes its job copy into the
// support folder and its job log into the Debug folder. An entry of the
// folder's access ACL lets exactly that user create files there besides
// the folder's owner and group; what it creates stays its own, and the
// write-access rule leaves it so. Run as root only when the entry is
// missing. A file system without ACLs costs the copy and the log, which
// the backend then reports to CUPS: no line of the error window.
void letSchedulerWrite(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    const QString user = platform::RootTool::schedulerUser();
    if (!QFileInfo(clean).isDir() || platform::isSymlink(clean) || platform::RootTool::grantsUser(clean, user))
        return;
    if (!runRootTool({QStringLiteral("grant"), user, clean}) || !platform::RootTool::grantsUser(clean, user))
        qCWarning(lcDriver) << "the scheduler's user" << user << "cannot be let write to" << clean;
}

} // namespace

void makeFolders()
{
    try {
        const QString support = platform::Paths::instance().supportFolder();
        makeSystemParent(support);
        forgetRootFailure();
        if (!makeFolder(support))
            fileErrors << failureLine(QStringLiteral("Could not create Application Support/Varnholt Folder"), support);
        tick();
        if (App::quiter)
            return;
        forgetRootFailure();
        if (!QFileInfo(support).isDir() || !applyWriterMode(QDir::cleanPath(support), QLatin1String(kSupportFolderMode)))
            fileErrors << failureLine(QStringLiteral("Could not set perms on App Support"), support);
        letSchedulerWrite(support);
        tick();
        const QString debug = support + QStringLiteral("Debug");
        forgetRootFailure();
        if (!makeFolder(debug))
            fileErrors << failureLine(QStringLiteral("Could not create Application Support/Varnholt/Debug Folder"), debug);
        else if (!applyRule(debug))
            qCWarning(lcDriver) << "the debug folder is not the printer administrators' to write";
        letSchedulerWrite(debug);
        tick();

        makeSystemParent(platform::Paths::instance().printerFolder());
        for (const FolderRow &row : kPrinterRows) {
            const QString folder = sysPath(row.path);
            forgetRootFailure();
            if (!makeFolder(folder))
                fileErrors << failureLine(QLatin1String(row.createLine), folder);
            const bool rule = !strcmp(row.mode, "rule");
            forgetRootFailure();
            if (*row.mode && !(rule ? applyRule(folder) : setMode(folder, row.mode)))
                fileErrors << failureLine(QLatin1String(row.modeLine), folder);
            forgetRootFailure();
            if (*row.owner && !ownerStep(QDir::cleanPath(folder), QLatin1String(row.owner)))
                fileErrors << failureLine(QLatin1String(row.ownerLine), folder);
            tick();
        }
        const QString helpers = support + QStringLiteral("Helpers");
        forgetRootFailure();
        if (!makeHelpersFolder(helpers))
            fileErrors << failureLine(QLatin1String(QFileInfo(helpers).isDir() ? kHelpersModeLine : kHelpersCreateLine),
                                      helpers);
        tick();

        // The system's launch-agent folder, which the Mac always has and
        // this system has not; the launch agent is installed into it.
        const QString systemAgents = platform::Paths::instance().launchAgentsFolder();
        if (!QFileInfo(systemAgents).isDir())
            makeSystemFolder(systemAgents);

        // The user's own folder: made with the user's rights, parents too;
        // the parents it made are noted in it for the uninstallation.
        const QString agents = platform::LaunchAgents::userLaunchAgentsFolder();
        QStringList madeParents;
        platform::LaunchAgents::makePath(QFileInfo(QDir::cleanPath(agents)).path(), &madeParents);
        forgetRootFailure();
        if (!makeFolder(agents))
            fileErrors << failureLine(QStringLiteral("Could not create LaunchAgents Folder"), agents);
        else
            platform::LaunchAgents::recordMadeFolders(platform::LaunchAgents::userMadeFoldersRecord(), madeParents);
        tick();
    } catch (...) {
        qCWarning(lcDriver) << "the folder trees ended early";
    }
}

} // namespace DriverMod
