#include "System.h"

#include <QCoreApplication>
#include <QHash>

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
