// The folder trees of every start: the support folder, the maker's printer
// folder with its six subfolders, and the user's own LaunchAgents folder.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "LaunchAgents.h"
#include "MainMod.h"
#include "Paths.h"
#include "ShellQuote.h"

#include <QDir>

namespace DriverMod {

using namespace detail;

namespace {

// One row of the tree: where, with which mode and owner, and the lines of
// its failures. The support folder's mode is the write-access rule's 775:
// root later reads and copies from it, so it is not opened to everyone.
struct FolderRow {
    const char *path;      // below the system root
    const char *mode;      // "" = no mode step
    const char *owner;     // "" = no owner step
    const char *createLine;
    const char *modeLine;
    const char *ownerLine;
};

constexpr FolderRow kPrinterRows[] = {
    {"/Library/Printers/Varnholt/", "775", "", "Could not create Printers/Varnholt Folder",
     "Could not set perms on Printers/Varnholt", ""},
    {"/Library/Printers/Varnholt/Backend/", "755", "", "Could not create Printers/Varnholt/Backend/ Folder",
     "Could not set perms on Printers/Varnholt/Backend/", ""},
    {"/Library/Printers/Varnholt/Filters/", "755", "", "Could not create Printers/Varnholt/Filters/ Folder",
     "Could not set perms on Printers/Varnholt/Filters/", ""},
    {"/Library/Printers/Varnholt/Frameworks/", "755", "", "Could not create Printers/Varnholt/Frameworks/ Folder",
     "Could not set perms on Printers/Varnholt/Frameworks/", ""},
    {"/Library/Printers/Varnholt/Icons/", "755", "root:wheel", "Could not create Printers/Varnholt/Icons/ Folder",
     "Could not set perms on Printers/Varnholt/Icons/", "Could not set owner on Printers/Varnholt/Icons/"},
    {"/Library/Printers/Varnholt/PPDS/", "755", "", "Could not create Printers/Varnholt/PPDS/ Folder",
     "Could not set perms on Printers/Varnholt/PPDS/", ""},
    {"/Library/Printers/Varnholt/Utility/", "755", "", "Could not create Printers/Varnholt/Utility/ Folder",
     "Could not set perms on Printers/Varnholt/Utility/", ""},
    {"/Library/Application Support/Varnholt/Helpers/", "755", "", "Could not create Varnholt/Helpers Folder",
     "Could not set perms on Application Support/Varnholt/Helpers/", ""},
};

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
        runRoot(QStringLiteral("/bin/mkdir -p -m 755 ") + ShellQuote::shellPath(parent));
}

// A folder that exists afterwards (a folder, not a link to one).
bool makeFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (platform::isSymlink(clean))
        return false;
    return MainMod::ShellMakeFolder(QFileInfo(clean)) && QFileInfo(clean).isDir() && !platform::isSymlink(clean);
}

bool setMode(const QString &folder, const char *mode)
{
    const QString clean = QDir::cleanPath(folder);
    if (platform::isSymlink(clean))
        return false;
    return setModeAsRoot(clean, QLatin1String(mode));
}

} // namespace

void makeFolders()
{
    try {
        const QString support = platform::Paths::instance().supportFolder();
        makeSystemParent(support);
        if (!makeFolder(support))
            fileErrors << QStringLiteral("Could not create Application Support/Varnholt Folder");
        tick();
        if (App::quiter)
            return;
        if (!setMode(support, kWriterMode))
            fileErrors << QStringLiteral("Could not set perms on App Support");
        tick();
        if (!makeFolder(support + QStringLiteral("Debug")))
            fileErrors << QStringLiteral("Could not create Application Support/Varnholt/Debug Folder");
        tick();

        makeSystemParent(platform::Paths::instance().printerFolder());
        for (const FolderRow &row : kPrinterRows) {
            const QString folder = sysPath(row.path);
            if (!makeFolder(folder))
                fileErrors << QLatin1String(row.createLine);
            if (*row.mode && !setMode(folder, row.mode))
                fileErrors << QLatin1String(row.modeLine);
            if (*row.owner && !ownerStep(QDir::cleanPath(folder), QLatin1String(row.owner)))
                fileErrors << QLatin1String(row.ownerLine);
            tick();
        }

        // The system's launch-agent folder, which the Mac always has and
        // this system has not; the launch agent is installed into it.
        const QString systemAgents = platform::Paths::instance().launchAgentsFolder();
        if (!QFileInfo(systemAgents).isDir())
            runRoot(QStringLiteral("/bin/mkdir -p -m 755 ") + ShellQuote::shellPath(systemAgents));

        // The user's own folder: made with the user's rights, parents too.
        const QString agents = platform::LaunchAgents::userLaunchAgentsFolder();
        QDir().mkpath(QFileInfo(QDir::cleanPath(agents)).path());
        if (!makeFolder(agents))
            fileErrors << QStringLiteral("Could not create LaunchAgents Folder");
        tick();
    } catch (...) {
        qCWarning(lcDriver) << "the folder trees ended early";
    }
}

} // namespace DriverMod
