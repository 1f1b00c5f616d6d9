#include "Uninstall.h"

#include "App.h"
#include "Authorization.h"
#include "DriverMod.h"
#include "Editions.h"
#include "FileSafety.h"
#include "LaunchAgents.h"
#include "MainMod.h"
#include "MaintenanceLog.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "RootTool.h"
#include "ShellQuote.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace Maintenance {

namespace {

QString withoutSlash(const QString &folder)
{
    return QDir::cleanPath(folder);
}

// Whether anything (a link included) has the name.
bool present(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

struct Item {
    QString path;
    bool link = false; // a symbolic link by design (the daily timer's)
};

// The discovery backends of every edition (the make chosen in the wizard
// changes this run's scheme, and another edition may have installed its
// own before), and this run's, when its name is one file name.
QStringList discoveryBackends()
{
    QStringList names = UtilityMod::allDiscoverySchemes();
    const QString current = App::zeltver;
    if (!current.isEmpty() && current != QLatin1String(".") && current != QLatin1String("..")
        && !current.contains(QLatin1Char('/')) && !ShellQuote::hasControlCharacters(current) && !names.contains(current))
        names << current;
    QStringList paths;
    for (const QString &name : names)
        paths << platform::Paths::instance().cupsBackendFolder() + name;
    return paths;
}

QList<Item> items()
{
    const platform::Paths &paths = platform::Paths::instance();
    const QString backends = paths.cupsBackendFolder();
    QList<Item> list;
    // First what starts the helper in users' sessions, and launchctl's own
    // records: once they are gone, nothing names the helper's folder, which
    // the printer administrators may write into, so nothing can run what
    // someone puts there under the helper's name after it has gone.
    const QString wantsLink =
        platform::LaunchAgents::timerWantsLinkPath(QLatin1String(DriverMod::kHelperLabel));
    for (const QString &file : DriverMod::launchAgentFiles())
        list << Item{file, file == wantsLink};
    list << Item{paths.sys(QStringLiteral("/var/lib/cardovel"))};
    // The seven items the uninstallation has always removed.
    list << Item{backends + QStringLiteral("vusb")} << Item{backends + QStringLiteral("vusbu")}
         << Item{paths.sys(QStringLiteral("/Library/Internet Plug-Ins/VarnholtUPSPlugIn.plugin"))}
         << Item{backends + QStringLiteral("vserial")} << Item{withoutSlash(paths.supportDebugFolder())}
         << Item{paths.supportFolder() + QStringLiteral("Helpers")} << Item{withoutSlash(paths.printerFolder())};
    // The other backends the installation puts into CUPS's folder: a queue
    // left behind then fails its jobs instead of running a backend of a
    // driver the user has removed.
    list << Item{backends + QStringLiteral("vusbl")} << Item{backends + QStringLiteral("vdri")}
         << Item{backends + QStringLiteral("vusbo")};
    for (const QString &discovery : discoveryBackends())
        list << Item{discovery};
    // Last the root broker and its polkit action: this uninstallation's own
    // root steps may be running through the broker.
    list << Item{paths.sys(platform::RootBroker::programPath())} << Item{paths.sys(platform::RootBroker::policyPath())};
    return list;
}

// Folders the installation made that hold nothing of anyone else's once
// its items are gone; each goes only when it is empty.
QStringList foldersIfEmpty()
{
    const platform::Paths &paths = platform::Paths::instance();
    return {
        QFileInfo(platform::LaunchAgents::timerWantsLinkPath(QLatin1String(DriverMod::kHelperLabel))).path(),
        QFileInfo(paths.sys(platform::RootBroker::programPath())).path(),
        withoutSlash(paths.launchAgentsFolder()),
        QFileInfo(withoutSlash(paths.printerFolder())).path(),
    };
}

bool isEmptyFolder(const QString &folder)
{
    struct stat st;
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

QStringList uninstallItems()
{
    QStringList paths;
    for (const Item &item : items())
        paths << item.path;
    return paths;
}

UninstallReport uninstallDriver(const std::function<void()> &onShellFailure)
{
    UninstallReport report;
    // The folders the installation made, read before the record goes with
    // launchctl's state folder.
    const QStringList madeFolders =
        platform::LaunchAgents::recordedFolders(platform::LaunchAgents::madeFoldersRecord(platform::Paths::instance().root()));
    // One piece of work: its root steps share one root broker. A cancelled
    // password prompt ends it, not the application: the window then says
    // what went and what stayed.
    MainMod::RootSession session(MainMod::OnCancel::EndPiece);
    // A failure of root's, not the user's choice: said each time.
    const auto shellFailed = [&report, &onShellFailure] {
        if (MainMod::pieceCancelled())
            return;
        report.shellFailed = true;
        if (onShellFailure)
            onShellFailure();
    };
    DriverMod::unloadLaunchAgent();
    for (const Item &item : items()) {
        if (!present(item.path))
            continue;
        if (MainMod::pieceCancelled()) {
            report.left << item.path; // nothing more is tried
            continue;
        }
        if (platform::isSymlink(item.path) && !item.link) {
            qCWarning(lcMaintenanceRaw) << "uninstallation: not removing the link" << item.path;
            report.refused << item.path;
            report.left << item.path;
            continue;
        }
        if (!MainMod::ShellRemove(QFileInfo(item.path)).ran())
            shellFailed();
        if (present(item.path)) {
            qCWarning(lcMaintenanceRaw) << "uninstallation: still there:" << item.path;
            report.left << item.path;
        } else {
            report.removed << item.path;
        }
    }
    // What is still there afterwards counts, whatever root answered: rmdir
    // leaves a folder that something came into meanwhile, and says so by
    // no status.
    for (const QString &folder : foldersIfEmpty() + madeFolders) {
        if (!isEmptyFolder(folder) || platform::isSymlink(folder))
            continue;
        if (!MainMod::pieceCancelled() && !MainMod::runRootTool({QStringLiteral("rmdir"), folder}).ran())
            shellFailed();
        if (present(folder)) {
            qCWarning(lcMaintenanceRaw) << "uninstallation: folder still there:" << folder;
            report.left << folder;
        }
    }

    // The scheduler's user wrote the discovery backend's job copy and log
    // through an entry of the support folder's access list; the backend is
    // gone, and so is the entry, so that the scheduler's programs cannot make
    // anything in the folder.
    const QString support = withoutSlash(platform::Paths::instance().supportFolder());
    const QString scheduler = platform::RootTool::schedulerUser();
    if (QFileInfo(support).isDir() && !platform::isSymlink(support)
        && platform::RootTool::grantsUser(support, scheduler)) {
        if (!MainMod::runRootTool({QStringLiteral("revoke"), scheduler, support}).ran())
            shellFailed();
        if (platform::RootTool::grantsUser(support, scheduler)) {
            qCWarning(lcMaintenanceRaw) << "uninstallation: the scheduler's user" << scheduler << "may still write"
                                        << support;
            report.left << support + QStringLiteral(" (write access of ") + scheduler + QLatin1Char(')');
        }
    }

    // The user's own LaunchAgents folder, which the start-up made with the
    // user's rights, when nothing else has been put there, and then the
    // folders it made above it (~/.local), when they hold nothing either.
    // A cancelled uninstallation leaves the agents in place, and so their
    // folders and the record of them.
    report.cancelled = MainMod::pieceCancelled();
    if (!report.cancelled) {
        const QString userRecord = platform::LaunchAgents::userMadeFoldersRecord();
        const QStringList userMade = platform::LaunchAgents::recordedFolders(userRecord);
        QFile::remove(userRecord);
        if (QDir().rmdir(withoutSlash(platform::LaunchAgents::userLaunchAgentsFolder()))) {
            for (const QString &folder : userMade)
                QDir().rmdir(folder);
        }
    }
    return report;
}

QString uninstallEndText(const UninstallReport &report)
{
    const QString eol = UtilityMod::eol.isEmpty() ? QStringLiteral("\r") : UtilityMod::eol;
    if (report.complete())
        return QStringLiteral("Uninstallation Complete") + eol + eol
            + QStringLiteral("Please delete the Cardovel from your applications folder");
    // Cancelled at the prompt before anything went: short enough for the
    // busy page, and all there is to say.
    if (report.cancelled && report.removed.isEmpty())
        return QStringLiteral("Uninstallation Cancelled") + eol + eol + MainMod::cancelledText() + eol
            + QStringLiteral("Nothing was removed: the drivers stay installed.");
    QString text = QStringLiteral("Uninstallation Incomplete") + eol + eol;
    if (report.cancelled) {
        text += MainMod::cancelledText() + QStringLiteral(" Nothing more was tried.") + eol + eol;
        if (!report.removed.isEmpty()) {
            text += QStringLiteral("These items were removed:") + eol;
            for (const QString &item : report.removed)
                text += item + eol;
            text += eol;
        }
        text += QStringLiteral("These items were not removed:") + eol;
    } else {
        text += QStringLiteral("These items could not be removed:") + eol;
    }
    for (const QString &item : report.left)
        text += item + eol;
    return text;
}

} // namespace Maintenance
