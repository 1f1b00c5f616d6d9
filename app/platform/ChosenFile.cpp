#include "ChosenFile.h"
#include "System.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no ordinary file");
}

// A size for a message: bytes below a megabyte, else megabytes, to one
// decimal where that tells something.
QString sizeText(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    const double mb = double(bytes) / (1024.0 * 1024.0);
    return (mb >= 10 ? QString::number(qRound64(mb)) : QString::number(mb, 'f', 1)) + QStringLiteral(" MB");
}

} // namespace

ChosenFile openChosenFile(const QString &path)
{
    ChosenFile result;
    if (path.isEmpty()) {
        result.reason = QStringLiteral("no file was named");
        return result;
    }
    // O_PATH finds the file (through a link, as the user meant it) without
    // opening it: a named pipe does not wait, a device is not started.
    const int found = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (found < 0) {
        result.reason = errnoText(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(found, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.reason = QStringLiteral("it is %1, not a plain file").arg(kindOf(st.st_mode));
        ::close(found);
        return result;
    }
    // Reopened through the descriptor, not the name: what is read is the
    // plain file just examined, whatever the name holds by now.
    int fd = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(found)).constData(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // No /proc: by the name again, taken only when it is still that file.
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    const int openError = errno;
    ::close(found);
    if (fd < 0) {
        result.reason = errnoText(openError);
        return result;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        ::close(fd);
        result.reason = QStringLiteral("it was replaced while it was opened");
        return result;
    }
    // A plain file never blocks; reads go on as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.reason = file->errorString();
        return result;
    }
    result.file = std::move(file);
    result.size = qint64(opened.st_size);
    result.ok = true;
    return result;
}

ChosenFile readChosenFile(const QString &path, qint64 maxBytes)
{
    ChosenFile result = openChosenFile(path);
    if (!result.ok)
        return result;
    result.ok = false;
    const auto tooLarge = [&](qint64 size) {
        result.reason = QStringLiteral("it is too large (%1; at most %2 are read)")
                            .arg(sizeText(size), sizeText(maxBytes));
        result.file.reset();
        return std::move(result);
    };
    if (result.size > maxBytes)
        return tooLarge(result.size);
    // The file may grow while it is read: never more than the limit.
    QByteArray bytes(qsizetype(result.size) + 1, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == bytes.size()) {
            if (have > maxBytes)
                return tooLarge(have);
            bytes.resize(qsizetype(std::min<qint64>(qint64(have) * 2, maxBytes + 1)));
        }
        const qint64 n = result.file->read(bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            result.reason = result.file->errorString();
            result.file.reset();
            return result;
        }
        if (n == 0)
            break;
        have += qsizetype(n);
    }
    if (have > maxBytes)
        return tooLarge(have);
    bytes.truncate(have);
    result.file.reset();
    result.bytes = std::move(bytes);
    result.ok = true;
    return result;
}

} // namespace platform
