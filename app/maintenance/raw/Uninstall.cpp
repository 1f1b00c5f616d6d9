#include "Uninstall.h"

#include "FileSafety.h"
#include "MainMod.h"
#include "MaintenanceLog.h"
#include "Paths.h"
#include "PrinterVars.h"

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

} // namespace

QStringList uninstallItems()
{
    const platform::Paths &paths = platform::Paths::instance();
    const QString backends = paths.cupsBackendFolder();
    return {
        backends + QStringLiteral("vusb"),
        backends + QStringLiteral("vusbu"),
        paths.sys(QStringLiteral("/Library/Internet Plug-Ins/VarnholtUPSPlugIn.plugin")),
        backends + QStringLiteral("vserial"),
        withoutSlash(paths.supportDebugFolder()),
        paths.supportFolder() + QStringLiteral("Helpers"),
        withoutSlash(paths.printerFolder()),
    };
}

UninstallReport uninstallDriver(const std::function<void()> &onShellFailure)
{
    UninstallReport report;
    for (const QString &item : uninstallItems()) {
        if (!present(item))
            continue;
        if (platform::isSymlink(item)) {
            qCWarning(lcMaintenanceRaw) << "uninstallation: not removing the link" << item;
            report.refused << item;
            report.left << item;
            continue;
        }
        if (!MainMod::ShellRemove(QFileInfo(item)).ran()) {
            report.shellFailed = true;
            if (onShellFailure)
                onShellFailure();
        }
        if (present(item)) {
            qCWarning(lcMaintenanceRaw) << "uninstallation: still there:" << item;
            report.left << item;
        } else {
            report.removed << item;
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
    QString text = QStringLiteral("Uninstallation Incomplete") + eol + eol
        + QStringLiteral("These items could not be removed:") + eol;
    for (const QString &item : report.left)
        text += item + eol;
    return text;
}

} // namespace Maintenance
