// The write-access rule: owner the current user, group admin (lpadmin here),
// mode 775, for items the user writes with ordinary file calls; and the
// helpers that every root step of the installation shares.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "MainMod.h"
#include "Paths.h"
#include "RootTool.h"
#include "ShellQuote.h"
#include "System.h"

#include <QCoreApplication>
#include <QDir>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcDriver, "cardovel.driverinstall")

namespace DriverMod {

namespace detail {

bool runRoot(const QString &commandLine)
{
    return MainMod::doSecureShell(commandLine) && MainMod::lastExitStatus() == 0;
}

bool runRootTool(const QStringList &arguments, const QString &lastNamedAs)
{
    return MainMod::runRootTool(arguments, lastNamedAs) && MainMod::lastExitStatus() == 0;
}

bool setModeAsRoot(const QString &path, const QString &mode, const QString &namedAs)
{
    if (modeText(path) == mode && !platform::isSymlink(path))
        return true;
    return runRootTool({QStringLiteral("chmod"), QStringLiteral("-R"), mode, QDir::cleanPath(path)}, namedAs)
        && !platform::isSymlink(path) && modeText(path) == mode;
}

int modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

QString modeText(const QString &path)
{
    const int mode = modeOf(path);
    return mode < 0 ? QString() : QString::number(mode, 8);
}

QString ownerOf(const QString &path)
{
    const QFileInfo info(path);
    return info.owner() + QLatin1Char(':') + info.group();
}

bool linkOnTheWay(const QString &base, const QString &path)
{
    QString cleanBase = QDir::cleanPath(base);
    QString current = QDir::cleanPath(path);
    while (current.startsWith(cleanBase)) {
        if (platform::isSymlink(current))
            return true;
        if (current == cleanBase)
            break;
        current = QFileInfo(current).path();
    }
    return false;
}

void tick()
{
    progress().tick();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace detail

using namespace detail;

QString writerOwnerText()
{
    return platform::mapOwnerText(platform::currentUser() + QStringLiteral(":admin"));
}

namespace {

// What the scheduler owns below an item stays as it is: the discovery
// backend's job copy and job log are private to the user CUPS runs it as.
QStringList keepSchedulersOwn()
{
    return {QStringLiteral("--keep-owner"), platform::RootTool::schedulerUser()};
}

// The owner half of the rule; false when its command failed or the item
// does not have the owner afterwards. Links below are neither followed
// nor changed.
bool applyWriterOwner(const QString &path)
{
    const QString owner = writerOwnerText();
    if (ownerOf(path) == owner && !platform::isSymlink(path))
        return true;
    if (runRootTool(QStringList{QStringLiteral("chown"), QStringLiteral("-R")} + keepSchedulersOwn()
                    + QStringList{owner, QDir::cleanPath(path)})
        && !platform::isSymlink(path) && ownerOf(path) == owner)
        return true;
    qCWarning(lcDriver) << "owner command failed for" << path;
    return false;
}

// The mode half of the rule; false when its command failed or the item
// does not have the mode afterwards. The item itself gets 775 exactly; what
// lies below it only gains read and write for owner and group (and search
// where someone may already search or run it). The bits of others stay as
// they were, so a file kept private below a folder stays private, and the
// scheduler's own files are not touched at all.
bool applyWriterMode(const QString &path)
{
    if (modeText(path) == QLatin1String(kWriterMode) && !platform::isSymlink(path))
        return true;
    const QString clean = QDir::cleanPath(path);
    if (runRootTool(QStringList{QStringLiteral("chmod"), QStringLiteral("-R")} + keepSchedulersOwn()
                    + QStringList{QStringLiteral("ug+rwX"), clean})
        && runRootTool(QStringList{QStringLiteral("chmod")} + keepSchedulersOwn()
                       + QStringList{QLatin1String(kWriterMode), clean})
        && !platform::isSymlink(path) && modeText(path) == QLatin1String(kWriterMode))
        return true;
    qCWarning(lcDriver) << "mode command failed for" << path;
    return false;
}

} // namespace

WriteAccessResult enableWriting(const std::optional<QFileInfo> &item)
{
    WriteAccessResult result;
    if (!item)
        return result;
    // A folder named with a trailing "/" has an empty file name, which the
    // existence test takes for no item at all: the path is cleaned first.
    const QString path = QDir::cleanPath(item->absoluteFilePath());
    if (!MainMod::NotNilAndExists(QFileInfo(path)))
        return result;

    const QString shellPath = ShellQuote::shellPath(path);
    if (platform::isSymlink(path)) {
        qCWarning(lcDriver) << "refusing to open a symbolic link for writing:" << path;
        result.ok = false;
        result.failures << QStringLiteral("Could not set owner on ") + shellPath;
        return result;
    }

    // Owner test on the item itself; the command changes the whole tree.
    if (!applyWriterOwner(path)) {
        result.ok = false;
        result.failures << QStringLiteral("Could not set owner on ") + shellPath;
    }
    // Mode test, whatever the owner step gave.
    if (!applyWriterMode(path)) {
        result.ok = false;
        result.failures << QStringLiteral("Could not set perms on ") + shellPath;
    }
    return result;
}

void fixSupportFolderPermissions()
{
    const QString folder = platform::Paths::instance().supportFolder();
    if (!QFileInfo(folder).isDir() || platform::isSymlink(QDir::cleanPath(folder))) {
        if (!App::quiter) {
            tick();
            tick();
        }
        return;
    }
    if (!applyWriterOwner(folder))
        progress().message(QStringLiteral("Could not set owner on Library/Application Support/Varnholt folder"));
    if (!App::quiter)
        tick();
    if (!applyWriterMode(folder))
        progress().message(QStringLiteral("Could not set permissions on Library/Application Support/Varnholt folder"));
    if (!App::quiter)
        tick();
}

} // namespace DriverMod
