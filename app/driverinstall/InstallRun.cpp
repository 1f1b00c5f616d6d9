// The installation run of every start, and the move into /Applications.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "MainMod.h"
#include "Paths.h"
#include "Preferences.h"
#include "RootTool.h"
#include "ShellQuote.h"
#include "System.h"
#include "ToolRun.h"

#include <QCoreApplication>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

namespace DriverMod {

using namespace detail;

bool installDriverParts()
{
    // The run does not test the quitting flag itself: each component does,
    // and the lines gathered before a cancelled prompt are still shown.
    for (const QString &name : componentNames())
        checkDriverInstallation(name);
    installRootBroker();
    UtilityMod::SavePreferences();
    if (fileErrors.isEmpty())
        return !App::quiter;
    progress().showErrors(fileErrors);
    App::quit(0);
    return false;
}

QString runningBundlePath()
{
    QDir dir(QCoreApplication::applicationDirPath()); // Contents/MacOS
    dir.cdUp();                                       // Contents
    dir.cdUp();                                       // the .app folder
    return dir.absolutePath();
}

namespace {

const char kCopyFailed[] = "Cardovel could not be copied to the Applications folder.";

// Who may put the copy into the Applications folder. Root when the folder is
// root's (this system has none until the first move makes one, as root); the
// user alone when it is the user's own. Nobody when anyone else may write it:
// root would then work by path in a folder where another user could swap an
// entry for a link between two steps.
enum class Mover { Nobody, Root, User };

Mover moverFor(const QString &folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Mover::Nobody;
    if ((st.st_mode & 022) != 0)
        return Mover::Nobody;
    if (st.st_uid == 0)
        return Mover::Root;
    return st.st_uid == ::geteuid() ? Mover::User : Mover::Nobody;
}

} // namespace

MoveResult moveToApplications(const QString &bundlePath, const QString &exeName, const QStringList &documents,
                              const QStringList &environment)
{
    MoveResult result;
    const QString bundle = QDir::cleanPath(bundlePath);
    const QString applications = platform::Paths::instance().applicationsFolder();
    // Already below the Applications folder (not a user's own one further
    // in, such as ~/Applications): nothing to do.
    if (ShellQuote::shellPath(bundle).startsWith(ShellQuote::shellPath(applications), Qt::CaseInsensitive)) {
        result.alreadyThere = true;
        return result;
    }

    // The Mac always has the folder; this system has not. Root makes it,
    // root's and open to everyone for reading only.
    const QString folder = QDir::cleanPath(applications);
    if (!platform::isSymlink(folder) && !QFileInfo::exists(folder))
        makeSystemFolder(folder);
    const Mover mover = moverFor(folder);
    if (mover == Mover::Nobody) {
        qCWarning(lcDriver) << "the Applications folder is missing, a link, or writable by others:" << folder;
        result.message = QLatin1String(kCopyFailed);
        return result;
    }

    const QString name = QFileInfo(bundle).fileName();
    result.destination = applications + name;
    const QString executable = QStringLiteral("/Contents/MacOS/") + exeName;
    // The bundle is the user's, who may change it while root reads it: the
    // root file tool copies it by descriptor, one folder at a time from
    // "/", and a link anywhere on the way or inside ends the copy, so root
    // never reads through a link what the user could not read. The path is
    // the one the user's own rights resolve. The copy goes in beside an
    // older one first and takes its place in one rename once complete, so
    // a failed copy loses nothing. The files keep their times: the copy,
    // once started, finds the driver components it installed from the same
    // files current, and installs (and asks for the password) nothing
    // again. They become the mover's.
    const QString source = QFileInfo(bundle).canonicalFilePath();
    const QStringList install{QStringLiteral("install"), source, QDir::cleanPath(result.destination)};
    bool copied = false;
    if (source.isEmpty()) {
        copied = false;
    } else if (mover == Mover::Root) {
        copied = runRootTool(install);
    } else {
        // The same bound as root's copy has through the root broker.
        platform::ToolCall copy;
        copy.program = platform::RootTool::toolPath();
        copy.arguments = install;
        copy.timeLimitMs = MainMod::shellTimeout();
        copied = platform::runTool(copy).succeeded();
    }
    if (!copied || platform::isSymlink(result.destination) || !QFileInfo(result.destination + executable).isExecutable()) {
        qCWarning(lcDriver) << "copy of" << bundle << "to" << applications << "failed";
        result.message = QFileInfo::exists(result.destination)
            ? QStringLiteral("The older Cardovel in the Applications folder could not be replaced.")
            : QLatin1String(kCopyFailed);
        return result;
    }
    // Documents the running copy was started with go to the new one.
    QStringList absolute;
    for (const QString &document : documents)
        absolute << QFileInfo(document).absoluteFilePath();
    platform::ToolCall copy;
    copy.program = result.destination + executable;
    copy.arguments = absolute;
    copy.environment = environment;
    if (!platform::startDetached(copy)) {
        result.message = QStringLiteral("The copy in the Applications folder could not be started.");
        return result;
    }
    result.moved = true;
    return result;
}

} // namespace DriverMod
