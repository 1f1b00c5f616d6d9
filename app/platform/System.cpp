#include "System.h"

#include "ShellQuote.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QProcess>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
int g_osVersion = 1015;
std::function<void(int)> g_quitHandler;
} // namespace

QString currentUser()
{
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(getuid());
}

QString mapGroup(const QString &group)
{
    if (group == QLatin1String("admin"))
        return QStringLiteral("lpadmin");
    if (group == QLatin1String("wheel"))
        return QStringLiteral("root");
    return group;
}

QString mapOwnerText(const QString &ownerText)
{
    const int colon = ownerText.indexOf(':');
    if (colon < 0)
        return ownerText;
    return ownerText.left(colon + 1) + mapGroup(ownerText.mid(colon + 1));
}

QString toolPath(const QString &macPath)
{
    static const QHash<QString, QString> moved = {
        {QStringLiteral("/usr/sbin/chown"), QStringLiteral("/bin/chown")},
    };
    return moved.value(macPath, macPath);
}

int osVersion()
{
    return g_osVersion;
}

void setOsVersion(int version)
{
    g_osVersion = version;
}

PlainShellResult plainShell(const QString &commandLine, int timeoutMs)
{
    PlainShellResult result;
    // A half surrogate would reach the shell as "?", a wildcard.
    if (!ShellQuote::isValidText(commandLine)) {
        qWarning().noquote() << ShellQuote::invalidTextMessage(QStringLiteral("command line")) << "It was not run.";
        return result;
    }
    QProcess proc;
    proc.setStandardErrorFile(QProcess::nullDevice());
    proc.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine});
    if (!proc.waitForStarted())
        return result;
    proc.closeWriteChannel();
    if (!proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished();
        result.output = QString::fromUtf8(proc.readAllStandardOutput());
        return result;
    }
    result.output = QString::fromUtf8(proc.readAllStandardOutput());
    result.exitCode = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    return result;
}

void requestQuit(int exitCode)
{
    if (g_quitHandler) {
        g_quitHandler(exitCode);
        return;
    }
    if (!QCoreApplication::instance())
        return;
    // Quitting from inside start-up, before the event loop runs, must still
    // end the program: exit() alone would be forgotten by a later exec().
    QMetaObject::invokeMethod(QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); },
                              Qt::QueuedConnection);
    QCoreApplication::exit(exitCode);
}

void setQuitHandler(std::function<void(int)> handler)
{
    g_quitHandler = std::move(handler);
}

} // namespace platform
