#include "PrivateSpool.h"
#include "System.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UtilityMod {

namespace {

// Whether a path is a real folder (no link) of this user that nobody else
// may enter.
bool isPrivateFolderOfOurs(const QString &folder)
{
    struct stat st {};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Makes the folder (mode 0700) when missing and accepts it only when it is
// a private folder of ours.
PrivateFile takePrivateFolder(const QString &folder)
{
    PrivateFile out;
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT || ::mkdir(native.constData(), 0700) != 0) {
            out.error = QStringLiteral("Cannot make the folder %1: %2").arg(folder, platform::errnoText(errno));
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

} // namespace

namespace {

// This run's folders in shared temporary folders, by temporary folder,
// removed when the program ends.
class RunFolders {
public:
    ~RunFolders()
    {
        for (const QString &folder : std::as_const(m_made))
            if (isPrivateFolderOfOurs(folder))
                QDir(folder).removeRecursively(); // ours alone: no one else put a link there
    }
    QString &operator[](const QString &tmpBase) { return m_made[tmpBase]; }

private:
    QHash<QString, QString> m_made;
};

RunFolders &runFolders()
{
    static RunFolders folders;
    return folders;
}

// A folder of a fresh name in the shared temporary folder, made by mkdtemp
// with mode 0700: no other user can have made it first, nor enter it.
PrivateFile freshFolderIn(const QString &tmpBase)
{
    PrivateFile out;
    QString &made = runFolders()[tmpBase];
    if (!isPrivateFolderOfOurs(made)) {
        QByteArray pattern = QFile::encodeName(tmpBase + QStringLiteral("/cardovel-spool-%1-XXXXXX").arg(::geteuid()));
        if (!::mkdtemp(pattern.data())) {
            out.error = QStringLiteral("Cannot make a private folder in %1: %2").arg(tmpBase, platform::errnoText(errno));
            return out;
        }
        made = QFile::decodeName(pattern);
    }
    out.path = made + QLatin1Char('/');
    return out;
}

} // namespace

PrivateFile privateSpoolFolder(const QString &runtimeDir, const QString &tmpBase)
{
    if (isPrivateFolderOfOurs(runtimeDir))
        return takePrivateFolder(runtimeDir + QStringLiteral("/cardovel-spool"));
    // A shared temporary folder: a name of its own for this run, which no
    // one can take first; a fixed name could be made by any other user
    // before us and leave us without a folder.
    return freshFolderIn(tmpBase);
}

PrivateFile privateSpoolFolder()
{
    const QString tmp = qEnvironmentVariable("TMPDIR");
    return privateSpoolFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                              tmp.startsWith(QLatin1Char('/')) ? tmp : QStringLiteral("/tmp"));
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
        out.error = QStringLiteral("Cannot create %1: %2").arg(path, platform::errnoText(errno));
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
