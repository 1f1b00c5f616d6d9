/*
 * Each path is put together by string joining on every call, so a new root or Resources folder
 * counts from the next call, while strings already handed out keep the old one. System folders all
 * go through sys(); the bundle's folders follow the executable or the folder set for them, not the
 * root. Nothing here creates a folder or checks that it exists.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>

#ifndef CARDOVEL_CUPS_SERVERBIN
// Must be a string literal, for QStringLiteral, without a final slash: "/backend/" and "/filter/"
// are appended to it.
#define CARDOVEL_CUPS_SERVERBIN "/usr/lib/cups"
#endif

namespace platform {

Paths &Paths::instance()
{
    static Paths paths;
    return paths;
}

Paths::Paths() = default;

void Paths::setRoot(const QString &root)
{
    m_root = root;
    // sys() appends paths that begin with a slash, so "/tmp/t/" is kept as "/tmp/t" and "/" as "".
    while (m_root.endsWith('/'))
        m_root.chop(1);
}

QString Paths::sys(const QString &absolutePath) const
{
    return m_root + absolutePath;
}

QString Paths::supportFolder() const
{
    return sys(QStringLiteral("/Library/Application Support/Varnholt/"));
}

QString Paths::supportDebugFolder() const
{
    return supportFolder() + QStringLiteral("Debug/");
}

QString Paths::printerFolder() const
{
    return sys(QStringLiteral("/Library/Printers/Varnholt/"));
}

QString Paths::printerSubfolder(const QString &name) const
{
    return printerFolder() + name + '/';
}

QString Paths::ppdFolder() const
{
    return printerSubfolder(QStringLiteral("PPDS"));
}

QString Paths::applicationsFolder() const
{
    return sys(QStringLiteral("/Applications/"));
}

QString Paths::launchAgentsFolder() const
{
    return sys(QStringLiteral("/Library/LaunchAgents/"));
}

QString Paths::autostartFolder() const
{
    return sys(QStringLiteral("/etc/xdg/autostart/"));
}

QString Paths::userUnitFolder() const
{
    return sys(QStringLiteral("/etc/systemd/user/"));
}

QString Paths::cupsServerBin() const
{
    return sys(QStringLiteral(CARDOVEL_CUPS_SERVERBIN));
}

QString Paths::cupsBackendFolder() const
{
    return cupsServerBin() + QStringLiteral("/backend/");
}

QString Paths::cupsFilterFolder() const
{
    return cupsServerBin() + QStringLiteral("/filter/");
}

QString Paths::resourcesFolder() const
{
    if (!m_resources.isEmpty())
        return m_resources;
    // Contents/MacOS/Cardovel -> Contents/Resources
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    return dir.absolutePath() + QStringLiteral("/Resources/");
}

QString Paths::plugInsFolder() const
{
    // cleanPath resolves the ".." by text alone and drops a final slash, hence the one added:
    // "Contents/Resources/../PlugIns" gives "Contents/PlugIns/".
    return QDir::cleanPath(resourcesFolder() + QStringLiteral("../PlugIns")) + QLatin1Char('/');
}

void Paths::setResourcesFolder(const QString &folder)
{
    m_resources = folder;
    // An empty folder stays empty, which brings back the one derived from the executable.
    if (!m_resources.isEmpty() && !m_resources.endsWith('/'))
        m_resources += '/';
}

} // namespace platform
