// The "LaunchD" component: the helper's launch agent, built at run time,
// staged in a private temporary folder, installed into the launch-agent
// folder as root's and loaded and started through launchctl.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "Authorization.h"
#include "LaunchAgents.h"
#include "MainMod.h"
#include "Paths.h"
#include "SuiteTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace DriverMod {

using namespace detail;

namespace {

std::function<QTime()> g_clock;

constexpr char kCalendarKey[] = "<key>StartCalendarInterval</key>";

QString installedAgentPath()
{
    return platform::Paths::instance().launchAgentsFolder() + QLatin1String(kHelperLabel) + QStringLiteral(".plist");
}

QString helperProgram()
{
    return platform::Paths::instance().supportFolder() + QStringLiteral("Helpers/Halvorn.app/Contents/MacOS/Halvorn");
}

void launchctl(const QStringList &arguments)
{
    // Root runs the bundle's launchctl only from where no one but root (or
    // the user who authorises it) could have put another program, the
    // check root applies to every program it runs from the bundle.
    const QString root = platform::Paths::instance().root();
    QString why;
    if (!platform::safeForRoot(platform::LaunchAgents::toolPath(), &why, root.isEmpty() ? QStringLiteral("/") : root)) {
        qCWarning(lcDriver).noquote() << "launchctl is not run as root:" << why;
        return;
    }
    // The outcome is not looked at: a failing stop or unload of an agent
    // that was never loaded is the normal case on a first start.
    MainMod::runAsRoot(platform::LaunchAgents::rootRequest(arguments));
}

void pause10ms()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Where root's copies of staged files are compared before they go on.
QString checkedCopyFolder()
{
    return platform::Paths::instance().sys(QStringLiteral("/var/lib/cardovel/staged"));
}

// Whether the folder and the one above it are root's and no one else's to write.
bool rootsAlone(const QString &folder)
{
    for (const QString &f : {folder, QFileInfo(folder).path()}) {
        struct stat st;
        if (::lstat(QFile::encodeName(f).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != 0
            || (st.st_mode & 022) != 0)
            return false;
    }
    return true;
}

void dropCheckedRootCopy(const QString &copy)
{
    if (QFileInfo::exists(copy) || platform::isSymlink(copy))
        runRootTool({QStringLiteral("remove"), copy});
}

// Root's copy of a file this process staged with `text`, in a folder of
// root's alone, holding exactly that text; "" when it could not be made or
// holds anything else. The staged file is in this user's temporary folder,
// where every other program of the user may change it until root has read
// it: a polkit action or a launch agent of its own would run its program
// as root, or in every user's session. Root's copy, which no one else can
// change, is what goes on to its place.
QString checkedRootCopy(const QString &staged, const QByteArray &text)
{
    const QString folder = checkedCopyFolder();
    if (!QFileInfo(folder).isDir() && !platform::isSymlink(folder))
        makeSystemFolder(folder);
    if (!rootsAlone(folder)) {
        qCWarning(lcDriver) << "no folder of root's alone to check a staged file in:" << folder;
        return {};
    }
    // A name of this process's: another user's Cardovel may check its own
    // copy of the same file there at the same time.
    const QString copy =
        folder + QStringLiteral("/%1-").arg(QCoreApplication::applicationPid()) + QFileInfo(staged).fileName();
    bool same = runRootTool({QStringLiteral("install"), QDir::cleanPath(staged), copy}) && !platform::isSymlink(copy);
    if (same) {
        QFile read(copy);
        same = read.open(QIODevice::ReadOnly) && read.readAll() == text;
    }
    if (!same) {
        qCWarning(lcDriver) << "the staged" << QFileInfo(staged).fileName()
                            << "was not what this process wrote when root copied it; it is not installed";
        dropCheckedRootCopy(copy);
        return {};
    }
    return copy;
}

} // namespace

void setClock(std::function<QTime()> clock)
{
    g_clock = std::move(clock);
}

QByteArray launchAgentText(const QTime &at)
{
    // The root broker installs no other text in the agent's place.
    return QByteArray::fromStdString(suite::launchAgentText(helperProgram().toStdString(), at.hour(), at.minute()));
}

QByteArray comparedPart(const QByteArray &text)
{
    const qsizetype at = text.indexOf(kCalendarKey);
    return at < 0 ? text : text.left(at);
}

// The "LaunchD" branch of checkDriverInstallation.
void installLaunchAgent()
{
    const QByteArray text = launchAgentText(g_clock ? g_clock() : QTime::currentTime());
    const QString installed = installedAgentPath();
    const bool present = QFileInfo::exists(installed) || platform::isSymlink(installed);

    if (present) {
        QFile current(installed);
        const QByteArray old = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
        if (!platform::isSymlink(installed) && comparedPart(old) == comparedPart(text))
            return; // the agent keeps its earlier daily time
        launchctl({QStringLiteral("stop"), QLatin1String(kHelperLabel)});
        tick();
        launchctl({QStringLiteral("unload"), installed});
    }
    tick();

    // The staged copy lives in a folder of its own that only this user may
    // enter (mkdtemp, mode 0700), not in the support folder: that one the
    // printer administrators may write too, and a link planted there in the
    // staged file's place would be copied by root and then have root's
    // chmod follow it.
    QTemporaryDir stage(QDir::tempPath() + QStringLiteral("/cardovel-agent-XXXXXX"));
    const QString staged = stage.path() + QLatin1Char('/') + QLatin1String(kHelperLabel) + QStringLiteral(".plist");
    QFile file(staged);
    if (!stage.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text) != text.size()
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther)
        || !file.flush()) {
        const QString why = stage.isValid() ? file.errorString() : stage.errorString();
        qCWarning(lcDriver) << "cannot stage the launch agent:" << why;
        fileErrors << QStringLiteral("Could not copy updated launcher (%1): %2").arg(staged, why);
        return;
    }
    file.close();
    pause10ms();

    const QString copy = checkedRootCopy(staged, text);
    if (copy.isEmpty()) {
        fileErrors << failureLine(QStringLiteral("Could not copy updated launcher"), installed);
        return;
    }
    const bool copied = detail::newerAndCopy(installed, copy, tick, QStringLiteral("Could not remove old launcher"),
                                             QStringLiteral("Could not copy updated launcher"));
    dropCheckedRootCopy(copy);
    if (!copied)
        return;
    tick();
    if (!ownerStep(installed, QStringLiteral("root:wheel"))) {
        fileErrors << failureLine(QStringLiteral("Could not set owner on launcher"), installed);
        return;
    }
    pause10ms();
    // 644 as root: the file is root's by now, so the user's own call could
    // not change it, and launchctl refuses an agent others may write.
    if (!setModeAsRoot(installed, QStringLiteral("644"))) {
        fileErrors << failureLine(QStringLiteral("Could not set perms on launcher"), installed);
        return;
    }

    launchctl({QStringLiteral("load"), QStringLiteral("-w"), installed});
    tick();
    launchctl({QStringLiteral("start"), QLatin1String(kHelperLabel)});
    tick();
}

void unloadLaunchAgent()
{
    const QString installed = installedAgentPath();
    const bool loaded = QFileInfo::exists(installed) || platform::isSymlink(installed);
    const bool known = QFileInfo::exists(platform::LaunchAgents::stateFolder(platform::Paths::instance().root())
                                         + QLatin1String(kHelperLabel) + QStringLiteral(".loaded"));
    if (!loaded && !known)
        return;
    // The helper ends now, not at the user's next login; unload takes the
    // session files away and tells the service managers of the users
    // logged in now.
    launchctl({QStringLiteral("stop"), QLatin1String(kHelperLabel)});
    if (loaded && !platform::isSymlink(installed))
        launchctl({QStringLiteral("unload"), installed});
}

QStringList launchAgentFiles()
{
    const QString label = QLatin1String(kHelperLabel);
    return {
        platform::LaunchAgents::autostartEntryPath(label),
        platform::LaunchAgents::timerWantsLinkPath(label),
        platform::LaunchAgents::timerPath(label),
        platform::LaunchAgents::servicePath(label),
        installedAgentPath(),
    };
}

namespace {

// Puts one file of the root broker in place from `source`: the refresh
// steps (replaced only when the bundle's differs), root's, with the mode.
// False when a step failed.
bool installBrokerFile(const QString &installed, const QString &source, const QString &mode)
{
    const QString folder = QFileInfo(installed).path();
    if (!QFileInfo(folder).isDir() && !platform::isSymlink(folder) && !makeSystemFolder(folder))
        return false;
    const QStringList before = fileErrors;
    const bool ok = detail::newerAndCopy(installed, source, [] {}, QStringLiteral("old root broker"),
                                         QStringLiteral("root broker"))
        && ownerStep(installed, QStringLiteral("root:wheel")) && setModeAsRoot(installed, mode);
    fileErrors = before; // not a component of the list: its failure ends nothing
    return ok;
}

// The policy from its text: staged in a folder of this user's first, then
// copied by root into a folder of root's alone and compared there. One that
// already holds the text is only checked for its owner and mode.
bool installPolicy(const QString &installed)
{
    const QByteArray text = platform::RootBroker::policyText();
    QFile current(installed);
    if (!platform::isSymlink(installed) && current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return installBrokerFile(installed, installed, QStringLiteral("644"));
    QTemporaryDir stage(QDir::tempPath() + QStringLiteral("/cardovel-broker-XXXXXX"));
    const QString staged = stage.path() + QLatin1Char('/') + QFileInfo(installed).fileName();
    QFile file(staged);
    // Readable for all, as installed: this process reads root's copy back.
    if (!stage.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text) != text.size()
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther)
        || !file.flush())
        return false;
    file.close();
    const QString copy = checkedRootCopy(staged, text);
    if (copy.isEmpty())
        return false;
    const bool ok = installBrokerFile(installed, copy, QStringLiteral("644"));
    dropCheckedRootCopy(copy);
    return ok;
}

} // namespace

void installRootBroker()
{
    if (App::quiter)
        return;
    const platform::Paths &paths = platform::Paths::instance();
    const bool program = installBrokerFile(paths.sys(platform::RootBroker::programPath()),
                                           platform::RootBroker::bundleProgramPath(), QStringLiteral("755"));
    const bool policy = installPolicy(paths.sys(platform::RootBroker::policyPath()));
    if (!program || !policy)
        qCWarning(lcDriver) << "the root broker's program or polkit action could not be installed; the password "
                               "prompt asks to run the bundle's broker";
}

} // namespace DriverMod
