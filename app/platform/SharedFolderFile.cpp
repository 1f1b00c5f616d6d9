#include "SharedFolderFile.h"
#include "System.h"
#include "UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Opens `folder` from "/" one component at a time, refusing a link at every
// step: a folder on the way that someone else may write could otherwise hold
// a link that leads the write elsewhere.
Fd openFolder(const QString &folder, SharedFileResult &result)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    Fd dir(::open("/", kFolderFlags));
    QString reached;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!dir.ok())
            break;
        reached += QLatin1Char('/') + part;
        const int next = ::openat(dir.get(), QFile::encodeName(part).constData(), kFolderFlags);
        if (next < 0) {
            const int err = errno;
            struct stat st {};
            if (::fstatat(dir.get(), QFile::encodeName(part).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(st.st_mode)) {
                result.linkRefused = true;
                result.error = QStringLiteral("%1 is a link; nothing is written or read through it.").arg(reached);
            } else {
                result.error = QStringLiteral("The folder %1 cannot be opened: %2").arg(reached, errnoText(err));
            }
            dir.reset();
            return dir;
        }
        dir.reset(next);
    }
    if (!dir.ok() && result.error.isEmpty())
        result.error = QStringLiteral("The folder %1 cannot be opened: %2").arg(path, errnoText(errno));
    return dir;
}

// The folder opened for one or more file names in it; a name that is not a
// plain file name (empty, ".", "..", a slash, a NUL) is refused before the
// folder is touched.
Fd openFolderFor(const QString &folder, std::initializer_list<QString> names, SharedFileResult &result)
{
    for (const QString &name : names) {
        if (!isPlainName(name)) {
            result.error = QStringLiteral("\"%1\" is no file name.").arg(name);
            return Fd();
        }
    }
    return openFolder(folder, result);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

QString shownPath(const QString &folder, const QString &name)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name;
}

} // namespace

namespace {

// Writes `bytes` into the plain file `target` that exists in `dir`, in place.
// Only for a file the writer may not rename over: the open does not follow a
// link and creates nothing, and a file with a second name is refused (a hard
// link to another's file would otherwise be written through).
bool writeInPlace(int dir, const QByteArray &target, const QByteArray &bytes, const QString &shown,
                  SharedFileResult &result)
{
    Fd file(::openat(dir, target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.ok()) {
        result.error = QStringLiteral("%1 cannot be written: %2").arg(shown, errnoText(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        result.error = QStringLiteral("%1 is not a plain file of its own; it is not written.").arg(shown);
        return false;
    }
    errno = 0;
    if (::ftruncate(file.get(), 0) != 0 || !writeAll(file.get(), bytes) || ::fsync(file.get()) != 0
        || ::close(file.release()) != 0) {
        result.error = QStringLiteral("%1 cannot be written: %2").arg(shown, errnoText(errno ? errno : EIO));
        return false;
    }
    return true;
}

gid_t groupId(const QString &group)
{
    if (group.isEmpty())
        return gid_t(-1);
    struct group entry {};
    struct group *found = nullptr;
    char buffer[4096];
    if (::getgrnam_r(group.toLocal8Bit().constData(), &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return gid_t(-1);
    return found->gr_gid;
}

SharedFileResult replace(const QString &folder, const QString &name, const QByteArray &bytes, unsigned mode,
                         const QString &group, bool inPlaceWhenRefused)
{
    SharedFileResult result;
    const QString shown = shownPath(folder, name);
    Fd dir = openFolderFor(folder, {name}, result);
    if (!dir.ok())
        return result;
    const QByteArray target = QFile::encodeName(name);

    // What is there now: nothing, or a plain file to replace. A link is
    // refused here with a message; one swapped in after this test is
    // replaced by the rename below, never followed.
    struct stat st {};
    if (::fstatat(dir.get(), target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            result.linkRefused = true;
            result.error = QStringLiteral("%1 is a link; it is not written through.").arg(shown);
            return result;
        }
        if (!S_ISREG(st.st_mode)) {
            result.error = QStringLiteral("%1 is not a plain file; it is not replaced.").arg(shown);
            return result;
        }
    } else if (errno != ENOENT) {
        result.error = QStringLiteral("%1 cannot be examined: %2").arg(shown, errnoText(errno));
        return result;
    }

    // A fresh name that no one else can have made beforehand: O_EXCL with
    // O_NOFOLLOW fails on anything already there, a planted link included.
    QByteArray temp;
    Fd file;
    for (int attempt = 0; attempt < 100 && !file.ok(); ++attempt) {
        temp = '.' + target + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        file.reset(::openat(dir.get(), temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.ok() && errno != EEXIST)
            break;
    }
    if (!file.ok()) {
        result.error = QStringLiteral("%1 cannot be written: %2").arg(shown, errnoText(errno));
        return result;
    }
    auto discard = [&](int err) {
        ::unlinkat(dir.get(), temp.constData(), 0);
        result.error = QStringLiteral("%1 cannot be written: %2").arg(shown, errnoText(err));
        return result;
    };
    errno = 0;
    if (!writeAll(file.get(), bytes))
        return discard(errno ? errno : EIO);
    // The mode is set on what was opened, exactly, whatever the umask.
    if (::fchmod(file.get(), mode_t(mode & 07777)) != 0 || ::fsync(file.get()) != 0)
        return discard(errno);
    // The group, when asked for, on the descriptor too; a writer outside the
    // group keeps its own (the file stays readable, and root sets it later).
    const gid_t gid = groupId(group);
    if (gid != gid_t(-1))
        (void)::fchown(file.get(), uid_t(-1), gid);
    // A write the file system accepted late (a full disk on NFS) shows here.
    if (::close(file.release()) != 0)
        return discard(errno);
    if (::renameat(dir.get(), temp.constData(), dir.get(), target.constData()) != 0) {
        const int err = errno;
        if (!inPlaceWhenRefused || (err != EPERM && err != EACCES))
            return discard(err);
        ::unlinkat(dir.get(), temp.constData(), 0);
        if (!writeInPlace(dir.get(), target, bytes, shown, result))
            return result;
    }
    result.ok = true;
    return result;
}

} // namespace

SharedFileResult replaceSharedFile(const QString &folder, const QString &name, const QByteArray &bytes,
                                   unsigned mode)
{
    return replace(folder, name, bytes, mode, QString(), false);
}

SharedFileResult replaceSharedGroupFile(const QString &folder, const QString &name, const QByteArray &bytes,
                                        unsigned mode, const QString &group)
{
    return replace(folder, name, bytes, mode, group, true);
}

SharedFileResult readSharedFile(const QString &folder, const QString &name, qint64 maxBytes)
{
    SharedFileResult result;
    const QString shown = shownPath(folder, name);
    Fd dir = openFolderFor(folder, {name}, result);
    if (!dir.ok())
        return result;
    // O_NONBLOCK: a FIFO in the file's place must not hold the reader.
    Fd file(::openat(dir.get(), QFile::encodeName(name).constData(),
                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.ok()) {
        const int err = errno;
        struct stat st {};
        if (err == ENOENT) {
            result.missing = true;
        } else if (::fstatat(dir.get(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                   && S_ISLNK(st.st_mode)) {
            result.linkRefused = true;
            result.error = QStringLiteral("%1 is a link; it is not read.").arg(shown);
        } else {
            result.error = QStringLiteral("%1 cannot be read: %2").arg(shown, errnoText(err));
        }
        return result;
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = QStringLiteral("%1 is not a plain file; it is not read.").arg(shown);
        return result;
    }
    if (st.st_size > maxBytes) {
        result.error = QStringLiteral("%1 is too large (%2 bytes; at most %3 are read).")
                           .arg(shown)
                           .arg(qint64(st.st_size))
                           .arg(maxBytes);
        return result;
    }
    // The size may grow while it is read: never more than the limit.
    QByteArray bytes(qsizetype(std::min<qint64>(st.st_size, maxBytes)) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    while (have <= maxBytes) {
        if (have == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(qint64(bytes.size()) * 2, maxBytes + 1)));
        const ssize_t n = ::read(file.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = QStringLiteral("%1 cannot be read: %2").arg(shown, errnoText(errno));
            return result;
        }
        if (n == 0)
            break;
        have += n;
    }
    if (have > maxBytes) {
        result.error = QStringLiteral("%1 is too large (more than %2 bytes).").arg(shown).arg(maxBytes);
        return result;
    }
    bytes.truncate(have);
    result.bytes = bytes;
    result.ok = true;
    return result;
}

SharedFileResult renameSharedFile(const QString &folder, const QString &from, const QString &to)
{
    SharedFileResult result;
    const QString shown = shownPath(folder, from);
    Fd dir = openFolderFor(folder, {from, to}, result);
    if (!dir.ok())
        return result;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);

    // The file itself, opened without following a link and without waiting
    // on a FIFO: what the checks below look at is what is renamed, unless
    // it is swapped in between (caught after the rename).
    Fd file(::openat(dir.get(), source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (!file.ok()) {
        const int err = errno;
        if (::fstatat(dir.get(), source.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            result.linkRefused = true;
            result.error = QStringLiteral("%1 is a link; it is not put in place.").arg(shown);
        } else {
            result.error = QStringLiteral("%1 cannot be put in place: %2").arg(shown, errnoText(err));
        }
        return result;
    }
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        result.error = QStringLiteral("%1 is not the plain file this program wrote; it is not put in place.").arg(shown);
        return result;
    }
    if (::renameat(dir.get(), source.constData(), dir.get(), target.constData()) != 0) {
        result.error = QStringLiteral("%1 cannot be put in place: %2").arg(shown, errnoText(errno));
        return result;
    }
    struct stat placed {};
    if (::fstatat(dir.get(), target.constData(), &placed, AT_SYMLINK_NOFOLLOW) != 0 || placed.st_dev != st.st_dev
        || placed.st_ino != st.st_ino) {
        if (S_ISLNK(placed.st_mode)) {
            result.linkRefused = true;
            ::unlinkat(dir.get(), target.constData(), 0);
        }
        result.error = QStringLiteral("%1 was replaced by something else while it was put in place; it is not used.")
                           .arg(shown);
        return result;
    }
    result.ok = true;
    return result;
}

SharedFileResult removeSharedFile(const QString &folder, const QString &name)
{
    SharedFileResult result;
    Fd dir = openFolderFor(folder, {name}, result);
    if (!dir.ok())
        return result;
    if (::unlinkat(dir.get(), QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT) {
        result.error = QStringLiteral("%1 cannot be removed: %2").arg(shownPath(folder, name), errnoText(errno));
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace platform
