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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

} // namespace

void setClock(std::function<QTime()> clock)
{
    g_clock = std::move(clock);
}

QByteArray launchAgentText(const QTime &at)
{
    const QByteArray program = helperProgram().toHtmlEscaped().toUtf8();
    QByteArray t;
    t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    t += "<plist version=\"1.0\">\n";
    t += "<dict>\n";
    t += "<key>Label</key>\n";
    t += "<string>" + QByteArray(kHelperLabel) + "</string>\n";
    t += "<key>Program</key>\n";
    t += "<string>" + program + "</string>\n";
    t += "<key>ProgramArguments</key>\n";
    t += "<array>\n";
    t += "<string>" + program + "</string>\n";
    t += "</array>\n";
    t += "<key>KeepAlive</key>\n";
    t += "<false/>\n";
    t += "<key>RunAtLoad</key>\n";
    t += "<true/>\n";
    t += QByteArray(kCalendarKey) + "\n";
    t += "<dict>\n";
    t += "<key>Hour</key>\n";
    t += "<integer>" + QByteArray::number(at.hour()) + "</integer>\n";
    t += "<key>Minute</key>\n";
    t += "<integer>" + QByteArray::number(at.minute()) + "</integer>\n";
    t += "</dict>\n";
    t += "</dict>\n";
    t += "</plist>\n";
    return t;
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

    if (!newerAndCopy(installed, staged, tick, QStringLiteral("Could not remove old launcher"),
                      QStringLiteral("Could not copy updated launcher")))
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
    const bool ok = newerAndCopy(installed, source, [] {}, QStringLiteral("old root broker"),
                                 QStringLiteral("root broker"))
        && ownerStep(installed, QStringLiteral("root:wheel")) && setModeAsRoot(installed, mode);
    fileErrors = before; // not a component of the list: its failure ends nothing
    return ok;
}

// The policy from its text: staged in a folder of this user's alone first.
bool installPolicy(const QString &installed)
{
    QTemporaryDir stage(QDir::tempPath() + QStringLiteral("/cardovel-broker-XXXXXX"));
    const QString staged = stage.path() + QLatin1Char('/') + QFileInfo(installed).fileName();
    const QByteArray text = platform::RootBroker::policyText();
    QFile file(staged);
    if (!stage.isValid() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(text) != text.size()
        || !file.flush())
        return false;
    file.close();
    return installBrokerFile(installed, staged, QStringLiteral("644"));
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
