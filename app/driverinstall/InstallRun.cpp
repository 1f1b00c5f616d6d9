// The installation run of every start, and the move into /Applications.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "Paths.h"
#include "Preferences.h"
#include "ShellQuote.h"
#include "System.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace DriverMod {

bool installDriverParts()
{
    // The run does not test the quitting flag itself: each component does,
    // and the lines gathered before a cancelled prompt are still shown.
    for (const QString &name : componentNames())
        checkDriverInstallation(name);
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

MoveResult moveToApplications(const QString &bundlePath, const QString &exeName)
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

    const QString name = QFileInfo(bundle).fileName();
    result.destination = applications + name;
    const QString fresh = applications + QLatin1Char('.') + name + QStringLiteral(".cardovel-new");
    // The copy goes in beside an older one first; the older one is removed
    // only once the new one is complete, so a failed copy loses nothing.
    QDir(fresh).removeRecursively();
    const platform::PlainShellResult copy = platform::plainShell(
        QStringLiteral("cp -R ") + ShellQuote::shellPath(bundle) + QLatin1Char(' ') + ShellQuote::shellPath(fresh));
    const QString executable = fresh + QStringLiteral("/Contents/MacOS/") + exeName;
    if (copy.exitCode != 0 || !QFileInfo(executable).isExecutable()) {
        QDir(fresh).removeRecursively();
        result.message = QStringLiteral("Cardovel could not be copied to the Applications folder.");
        qCWarning(lcDriver) << "copy of" << bundle << "to" << applications << "failed";
        return result;
    }
    if (QFileInfo::exists(result.destination) || QFileInfo(result.destination).isSymLink()) {
        const QFileInfo old(result.destination);
        const bool removed = old.isDir() && !old.isSymLink() ? QDir(result.destination).removeRecursively()
                                                             : QFile::remove(result.destination);
        if (!removed) {
            QDir(fresh).removeRecursively();
            result.message = QStringLiteral("The older Cardovel in the Applications folder could not be replaced.");
            return result;
        }
    }
    if (!QDir().rename(fresh, result.destination)) {
        QDir(fresh).removeRecursively();
        result.message = QStringLiteral("Cardovel could not be copied to the Applications folder.");
        return result;
    }
    if (!QProcess::startDetached(result.destination + QStringLiteral("/Contents/MacOS/") + exeName, {})) {
        result.message = QStringLiteral("The copy in the Applications folder could not be started.");
        return result;
    }
    result.moved = true;
    return result;
}

} // namespace DriverMod
