/*
 * Points the program's paths into a temporary folder for one test's life, with helpers that write,
 * read and examine files.
 */
#include "TempRoot.h"

#include "App.h"
#include "Paths.h"
#include "Resources.h"
#include "RootTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

TempRoot::TempRoot()
{
    platform::Paths::instance().setRoot(m_dir.path());
    App::resetState();
    // Root's file steps run the build's own tool unless a test installs a
    // bundle of its own.
    platform::RootTool::setToolPath(QStringLiteral(CARDOVEL_RESOURCES_DIR "/../MacOS/cardovel-rootfs"));
}

TempRoot::~TempRoot()
{
    // Runs before the member m_dir is destroyed and deletes the folder, so the paths object does
    // not keep a root that is gone.
    platform::Paths::instance().setRoot(QString());
    platform::RootTool::setToolPath(QString());
}

bool TempRoot::writeFile(const QString &absolutePath, const QByteArray &bytes) const
{
    // Plain concatenation: under a root /tmp/x, "/tree/plain" becomes /tmp/x/tree/plain, so the
    // path must start with a slash.
    const QString full = sys(absolutePath);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int itemMode(const QString &path)
{
    struct stat st;
    // The mask keeps the set-id and sticky bits: a folder of mode 01775 gives 01775, not 0775.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

uid_t itemOwner(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}
