#include "System.h"

#include "Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace platform {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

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

QString printerAdminGroup()
{
    return QStringLiteral("lpadmin");
}

QString mapGroup(const QString &group)
{
    if (group == QLatin1String("admin"))
        return printerAdminGroup();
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

namespace {
struct ToolRow {
    Tool tool;
    const char *macPath; // where the Mac keeps it; toolPath(QString) maps it
};

// CUPS installs its user tools in /usr/bin and its administration tools in
// /usr/sbin on both systems; the rest are POSIX tools at their usual places.
constexpr ToolRow kTools[] = {
    {Tool::Sh, "/bin/sh"},
    {Tool::Cp, "/bin/cp"},
    {Tool::Mkdir, "/bin/mkdir"},
    {Tool::Chmod, "/bin/chmod"},
    {Tool::Timeout, "/usr/bin/timeout"},
    {Tool::Systemctl, "/usr/bin/systemctl"},
    {Tool::Lpr, "/usr/bin/lpr"},
    {Tool::Lpq, "/usr/bin/lpq"},
    {Tool::Lprm, "/usr/bin/lprm"},
    {Tool::Lpstat, "/usr/bin/lpstat"},
    {Tool::Lpoptions, "/usr/bin/lpoptions"},
    {Tool::Lpinfo, "/usr/sbin/lpinfo"},
    {Tool::Lpadmin, "/usr/sbin/lpadmin"},
    {Tool::CupsAccept, "/usr/sbin/cupsaccept"},
    {Tool::CupsReject, "/usr/sbin/cupsreject"},
    {Tool::CupsEnable, "/usr/sbin/cupsenable"},
    {Tool::CupsDisable, "/usr/sbin/cupsdisable"},
};
} // namespace

QString toolPath(Tool tool)
{
    for (const ToolRow &row : kTools)
        if (row.tool == tool)
            return toolPath(QString::fromLatin1(row.macPath));
    return QString();
}

namespace {
// How this machine starts CUPS, tried in order: the first row whose files
// are all there gives the command. Debian's cups package brings both the
// systemd unit and the init script; which one works depends on what runs
// the machine. Without systemd (a container, a minimal or sysvinit
// install), "service" runs the init script, and where even that wrapper is
// missing the script is run itself. A machine with none of these still has
// the scheduler's program, which starts as a daemon of its own.
struct SchedulerStartRow {
    const char *needs[2]; // files or folders that must exist (nullptr: none)
    const char *command;
};
constexpr SchedulerStartRow kSchedulerStarts[] = {
    {{"/run/systemd/system", nullptr}, "systemctl start cups"},
    {{"/etc/init.d/cups", "/usr/sbin/service"}, "service cups start"},
    {{"/etc/init.d/cups", nullptr}, "/etc/init.d/cups start"},
    {{nullptr, nullptr}, "/usr/sbin/cupsd"},
};

bool exists(const char *path)
{
    return QFileInfo::exists(Paths::instance().sys(QString::fromLatin1(path)));
}
} // namespace

bool systemdRuns()
{
    return QFileInfo(Paths::instance().sys(QStringLiteral("/run/systemd/system"))).isDir();
}

QString schedulerStartCommand(bool asRoot)
{
    QString command;
    for (const SchedulerStartRow &row : kSchedulerStarts) {
        if ((row.needs[0] && !exists(row.needs[0])) || (row.needs[1] && !exists(row.needs[1])))
            continue;
        command = QString::fromLatin1(row.command);
        break;
    }
    if (asRoot)
        return command;
    if (exists("/usr/bin/sudo"))
        return QStringLiteral("sudo ") + command;
    // A Debian installed with a root password has no sudo.
    return QStringLiteral("su -c '%1'").arg(command);
}

QString schedulerStartCommand()
{
    return schedulerStartCommand(::geteuid() == 0);
}

int osVersion()
{
    return g_osVersion;
}

void setOsVersion(int version)
{
    g_osVersion = version;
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
