#include "DebugMode.h"

#include "DriverMod.h"
#include "FileSafety.h"
#include "MainMod.h"
#include "MaintenanceLog.h"
#include "Paths.h"
#include "QueueUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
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
    // Its root steps are one piece of work: a cancelled password prompt
    // ends it (the application goes on), with the one line that says so.
    MainMod::RootSession session(MainMod::OnCancel::EndPiece);
    result.warnings = DriverMod::enableWriting(QFileInfo(folder)).failures;
    if (MainMod::pieceCancelled())
        return result;
    // The folder is writable by the user and the printer administrators
    // now: whoever runs this (root in a privileged run) acts on its entries
    // through one descriptor of the folder, never by a path another member
    // could change meanwhile.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        result.folderMissing = true;
        return result;
    }
    if (on) {
        // Made with the mode the start-up's debug pass gives every item of
        // the folder (755), so that the next start finds it so and runs no
        // root step for it.
        const int fd = ::openat(dir, "On", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
        if (fd >= 0) {
            ::fchmod(fd, 0755);
            ::close(fd);
        }
        else if (errno != EEXIST)
            qCWarning(lcMaintenanceRaw) << "cannot create the debug marker in" << folder;
        ::close(dir);
        return result;
    }
    // Root's removals, if any, share the piece's root broker.
    const QStringList items =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QByteArray name = QFile::encodeName(items.at(i));
        // unlinkat() takes a link itself and refuses a folder: a sub-folder
        // with contents stays, as the debug folder never holds one of ours.
        const QString item = folder + QLatin1Char('/') + items.at(i);
        bool gone = ::unlinkat(dir, name.constData(), 0) == 0;
        const int err = errno;
        gone = gone || ::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0;
        // The folder is sticky: the scheduler's job log and root's files
        // there are for root to remove, through its file tool, which takes
        // a link as itself.
        struct stat st;
        if (!gone && (err == EPERM || err == EACCES) && ::geteuid() != 0
            && ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
            gone = MainMod::runRootTool({QStringLiteral("remove"), item}).succeeded()
                && ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0;
            if (MainMod::pieceCancelled()) {
                result.warnings << QStringLiteral("Not every item of the debug folder was deleted.\n\n")
                        + MainMod::cancelledText();
                for (qsizetype left = i; left >= 0; --left)
                    result.notRemoved << folder + QLatin1Char('/') + items.at(left);
                break;
            }
        }
        if (!gone) {
            qCWarning(lcMaintenanceRaw) << "cannot delete" << item;
            result.notRemoved << item;
        }
        UtilityMod::queueUi().letEventsRun(0);
    }
    ::close(dir);
    return result;
}

} // namespace Maintenance
