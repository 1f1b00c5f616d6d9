#include "FileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool safeForRoot(const QString &program, QString *why, const QString &top)
{
    const QString resolved = QFileInfo(program).canonicalFilePath();
    if (resolved.isEmpty()) {
        *why = QStringLiteral("no such program");
        return false;
    }
    QString stop = QFileInfo(top).canonicalFilePath();
    if (stop.isEmpty())
        stop = QStringLiteral("/");
    if (stop != QLatin1String("/") && !resolved.startsWith(stop + QLatin1Char('/')))
        stop = QStringLiteral("/"); // a program outside the moved root answers to the real one
    QString current = resolved;
    for (bool program = true;; program = false) {
        struct stat st;
        if (::stat(QFile::encodeName(current).constData(), &st) != 0) {
            *why = current + QStringLiteral(": cannot be examined");
            return false;
        }
        // A root-owned folder with the sticky bit (/tmp) lets others add
        // entries but not rename or remove the ones below it that were just
        // found to be root's or the user's, so it cannot swap the path.
        const bool stickyRootFolder = !program && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 && st.st_uid == 0;
        // Root's, or the user's who runs the application and authorises its
        // root steps anyway; no one else may write it.
        if ((st.st_uid != 0 && st.st_uid != ::getuid()) || ((st.st_mode & 022) != 0 && !stickyRootFolder)) {
            *why = current + QStringLiteral(" is not root's alone to change");
            return false;
        }
        if (current == stop || current == QLatin1String("/"))
            return true;
        current = QFileInfo(current).path();
    }
}

bool isSymlink(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace platform
