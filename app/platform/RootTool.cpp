/*
 * Finds the bundled root file tool, checks whether root may run it, and answers two questions
 * about the scheduler: its user's name and whether a folder's ACL admits a user. A path override
 * shared by the whole process wins over the bundle's place, and the check uses the same lookup.
 * The ACL question keeps no state and reads the system afresh.
 */
#include "RootTool.h"

#include "FileSafety.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstring>
#include <pwd.h>
#include <sys/xattr.h>

namespace platform::RootTool {

namespace {
QString g_toolPath;
} // namespace

void setToolPath(const QString &path)
{
    g_toolPath = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString toolPath()
{
    if (!g_toolPath.isEmpty())
        return g_toolPath;
    QDir contents(Paths::instance().resourcesFolder());
    contents.cdUp();
    return contents.absolutePath() + QStringLiteral("/MacOS/cardovel-rootfs");
}

bool safeToRun(QString *why)
{
    const QString root = Paths::instance().root();
    return safeForRoot(toolPath(), why, root.isEmpty() ? QStringLiteral("/") : root);
}

QString schedulerUser()
{
    // cupsd reads its User from cups-files.conf; without one it takes the
    // user it was built for, Debian's "lp".
    QFile conf(Paths::instance().sys(QStringLiteral("/etc/cups/cups-files.conf")));
    if (conf.open(QIODevice::ReadOnly)) {
        QTextStream in(&conf);
        QString user;
        while (!in.atEnd()) {
            const QStringList words = in.readLine().simplified().split(QLatin1Char(' '));
            // Reading goes on after a match, so the last User line wins; a line with a trailing
            // remark has more than two words and is passed over.
            if (words.size() == 2 && words.first().compare(QLatin1String("User"), Qt::CaseInsensitive) == 0)
                user = words.at(1);
        }
        if (!user.isEmpty() && !user.startsWith(QLatin1Char('#')))
            return user;
    }
    return QStringLiteral("lp");
}

bool grantsUser(const QString &folder, const QString &user)
{
    const passwd *pw = ::getpwnam(user.toLocal8Bit().constData());
    if (!pw)
        return false;
    char raw[4096];
    const ssize_t size = ::lgetxattr(QFile::encodeName(QDir::cleanPath(folder)).constData(), "system.posix_acl_access", raw,
                                     sizeof raw);
    // No ACL, an unreadable one or one larger than the buffer gives -1, hence no grant, whatever
    // the mode bits allow.
    if (size < 4)
        return false;
    // The kernel's form: a version word, then entries of tag, permission, id.
    struct Entry {
        quint16 tag;
        quint16 perm;
        quint32 id;
    };
    bool named = false;
    quint16 mask = 7;
    for (ssize_t at = 4; at + ssize_t(sizeof(Entry)) <= size; at += sizeof(Entry)) {
        Entry e;
        std::memcpy(&e, raw + at, sizeof e);
        if (e.tag == 0x02 && e.id == pw->pw_uid && e.perm == 7)
            named = true;
        if (e.tag == 0x10)
            mask = e.perm;
    }
    // The mask caps a named user's entry: 7 under a mask of 5 leaves no write, so both must be 7.
    return named && mask == 7;
}

} // namespace platform::RootTool
