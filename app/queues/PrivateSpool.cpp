#include "PrivateSpool.h"

#include "Paths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UtilityMod {

PrivateFile privateSpoolFolder()
{
    PrivateFile out;
    const QString support = platform::Paths::instance().supportFolder();
    QDir().mkpath(support);
    const QString folder = support + QStringLiteral("spool");
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT || ::mkdir(native.constData(), 0700) != 0) {
            out.error = QStringLiteral("Cannot make the folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return out;
        }
        if (::lstat(native.constData(), &st) != 0) {
            out.error = QStringLiteral("Cannot read the folder %1").arg(folder);
            return out;
        }
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        out.error = QStringLiteral("%1 is not a private folder of this user; it is left alone.").arg(folder);
        return out;
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        out.error = QStringLiteral("Cannot make the folder %1 private").arg(folder);
        return out;
    }
    out.path = folder + QLatin1Char('/');
    return out;
}

PrivateFile writePrivateFile(const QString &fileName, const QByteArray &bytes)
{
    PrivateFile out = privateSpoolFolder();
    if (!out.ok())
        return out;
    const QString path = out.path + fileName;
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData()); // an older file (or whatever took the name)
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        out.error = QStringLiteral("Cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        out.path.clear();
        return out;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            out.error = QStringLiteral("Cannot write %1").arg(path);
            out.path.clear();
            return out;
        }
        done += n;
    }
    ::close(fd);
    out.path = path;
    return out;
}

} // namespace UtilityMod
