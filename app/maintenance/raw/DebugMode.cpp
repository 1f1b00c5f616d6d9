#include "DebugMode.h"

#include "DriverMod.h"
#include "FileSafety.h"
#include "MaintenanceLog.h"
#include "Paths.h"
#include "QueueUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace Maintenance {

DebugModeResult setDebugMode(bool on)
{
    DebugModeResult result;
    const QString folder = QDir::cleanPath(platform::Paths::instance().supportDebugFolder());
    if (platform::isSymlink(folder) || !QFileInfo(folder).isDir()) {
        result.folderMissing = true;
        return result;
    }
    result.warnings = DriverMod::enableWriting(QFileInfo(folder)).failures;
    const QString marker = folder + QStringLiteral("/On");
    if (on) {
        if (QFileInfo::exists(marker) || platform::isSymlink(marker))
            return result;
        const int fd = ::open(QFile::encodeName(marker).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
        if (fd >= 0)
            ::close(fd);
        else
            qCWarning(lcMaintenanceRaw) << "cannot create the debug marker" << marker;
        return result;
    }
    const QStringList items =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QString item = folder + QLatin1Char('/') + items.at(i);
        // unlink() takes a link itself and refuses a folder: a sub-folder
        // with contents stays, as the debug folder never holds one of ours.
        if (::unlink(QFile::encodeName(item).constData()) != 0 && ::rmdir(QFile::encodeName(item).constData()) != 0) {
            qCWarning(lcMaintenanceRaw) << "cannot delete" << item;
            result.notRemoved << item;
        }
        UtilityMod::queueUi().letEventsRun(0);
    }
    return result;
}

} // namespace Maintenance
