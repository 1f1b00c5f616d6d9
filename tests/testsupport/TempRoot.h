#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A temporary system root for one test: the paths object points below it for
// the test's life, and the program-wide state starts fresh.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    QString path() const { return m_dir.path(); }
    // root + absolute path
    QString sys(const QString &absolutePath) const { return m_dir.path() + absolutePath; }
    bool isValid() const { return m_dir.isValid(); }
    // Creates a file (and its folders) below the root with the given bytes.
    bool writeFile(const QString &absolutePath, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// Why a test skips when not run as root: the folders it works in must be as
// the installation leaves them, root's (with the group lpadmin where the
// printer administrators write: the PPD folder, the support folder and its
// Debug folder; the Applications and Library folders root:wheel), which
// only root can make in a temporary root; as anyone else those steps fail.
inline constexpr char kInstalledLayoutNeedsRoot[] =
    "needs root: the folders as installed are root's, which only root can make";

// Reads a whole file; empty when it cannot be read.
QByteArray readFileBytes(const QString &path);

// The permission bits of the item itself (a link is not followed); -1 when
// it cannot be examined.
int itemMode(const QString &path);
// The owner of the item itself; uid_t(-1) when it cannot be examined.
uid_t itemOwner(const QString &path);
