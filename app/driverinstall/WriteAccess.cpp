// The write-access rule: owner root, group admin (lpadmin here), mode 775
// (the support folder and its Debug folder 1775), for folders that the printer administrators
// write with ordinary file calls; and the helpers that every root step of
// the installation shares.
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

namespace {

QString g_rootFailure;

// The reason a root step gives, in a line: the first line the tool wrote to
// its errors (else to its output), or what became of it.
QString reasonOf(const platform::ToolResult &result)
{
    if (result.succeeded())
        return QString();
    const auto firstLine = [](const QString &text) {
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                return line.trimmed().left(200);
        }
        return QString();
    };
    if (result.failedToStart) {
        const QString why = firstLine(result.errorText);
        return why.isEmpty() ? QStringLiteral("the step as administrator could not be started") : why;
    }
    if (result.timedOut)
        return QStringLiteral("the step as administrator did not finish in time and was stopped");
    if (result.crashSignal != 0)
        return QStringLiteral("the step as administrator was ended by signal %1").arg(result.crashSignal);
    QString why = firstLine(result.errorText);
    if (why.isEmpty())
        why = firstLine(result.output);
    return why.isEmpty() ? QStringLiteral("the step as administrator ended with status %1").arg(result.exitStatus)
                         : why;
}

} // namespace

QString lastRootFailure()
{
    return g_rootFailure;
}

void forgetRootFailure()
{
    g_rootFailure.clear();
}

bool noteRootResult(const platform::ToolResult &result)
{
    g_rootFailure = reasonOf(result);
    return result.succeeded();
}

QString failureLine(const QString &what, const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    QString reason = g_rootFailure;
    if (reason.isEmpty()) {
        const QFileInfo item(clean);
        if (platform::isSymlink(clean))
            reason = QStringLiteral("a symbolic link is in its place");
        else if (!item.exists())
            reason = QStringLiteral("it is not there");
        else
            reason = QStringLiteral("it is owned by %1 with mode %2").arg(ownerOf(clean), modeText(clean));
    }
    const bool named = what.contains(clean) || what.contains(ShellQuote::shellPath(clean));
    return named ? what + QStringLiteral(": ") + reason
                 : what + QStringLiteral(" (") + clean + QStringLiteral("): ") + reason;
}

bool makeSystemFolder(const QString &folder)
{
    return noteRootResult(MainMod::MakeSystemFolder(folder));
}

bool runRootTool(const QStringList &arguments)
{
    return noteRootResult(MainMod::runRootTool(arguments));
}

bool setModeAsRoot(const QString &path, const QString &mode)
{
    if (modeText(path) == mode && !platform::isSymlink(path))
        return true;
    return runRootTool({QStringLiteral("chmod"), QStringLiteral("-R"), mode, QDir::cleanPath(path)})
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
    return platform::mapOwnerText(QStringLiteral("root:admin"));
}

namespace {

// What the rule leaves alone below an item: the scheduler's private files
// (the discovery backend's job copy and job log), and root's own items,
// such as the installed helper, which the printer administrators must not
// be given to write.
QStringList keptOwners()
{
    return {QStringLiteral("--keep-owner"), QStringLiteral("root"), QStringLiteral("--keep-owner"),
            platform::RootTool::schedulerUser()};
}

} // namespace

namespace detail {

bool applyWriterOwner(const QString &path)
{
    const QString owner = writerOwnerText();
    if (ownerOf(path) == owner && !platform::isSymlink(path))
        return true;
    const QString clean = QDir::cleanPath(path);
    // Below the item, what someone else left there joins the group; the
    // item itself becomes root's. Links are neither followed nor changed.
    if (runRootTool(QStringList{QStringLiteral("chown"), QStringLiteral("-R")} + keptOwners()
                    + QStringList{QLatin1Char(':') + owner.section(QLatin1Char(':'), 1), clean})
        && runRootTool({QStringLiteral("chown"), owner, clean}) && !platform::isSymlink(path) && ownerOf(path) == owner)
        return true;
    qCWarning(lcDriver) << "owner command failed for" << path;
    return false;
}

bool applyWriterMode(const QString &path, const QString &mode)
{
    if (modeText(path) == mode && !platform::isSymlink(path))
        return true;
    const QString clean = QDir::cleanPath(path);
    // The item itself gets the mode exactly; what lies below it only gains
    // read and write for owner and group (and search where someone may
    // already search or run it). The bits of others stay as they were, so
    // a file kept private below a folder stays private.
    if (runRootTool(QStringList{QStringLiteral("chmod"), QStringLiteral("-R")} + keptOwners()
                    + QStringList{QStringLiteral("ug+rwX"), clean})
        && runRootTool({QStringLiteral("chmod"), mode, clean}) && !platform::isSymlink(path) && modeText(path) == mode)
        return true;
    qCWarning(lcDriver) << "mode command failed for" << path;
    return false;
}

} // namespace detail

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
        result.failures << QStringLiteral("Could not set owner on ") + shellPath
                + QStringLiteral(": it is a symbolic link");
        return result;
    }

    // Its root steps (up to four) are one piece of work: one root broker.
    MainMod::RootSession rootSession;
    // Owner test on the item itself; the command changes the whole tree.
    forgetRootFailure();
    if (!applyWriterOwner(path)) {
        result.ok = false;
        result.failures << failureLine(QStringLiteral("Could not set owner on ") + shellPath, path);
    }
    // One cancelled password prompt, one line: nothing more is tried.
    if (MainMod::pieceCancelled())
        return result;
    // Mode test, whatever the owner step gave.
    forgetRootFailure();
    if (!applyWriterMode(path, writerMode(path))) {
        result.ok = false;
        result.failures << failureLine(QStringLiteral("Could not set perms on ") + shellPath, path);
    }
    return result;
}

QString writerMode(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (clean == QDir::cleanPath(platform::Paths::instance().supportFolder()))
        return QLatin1String(kSupportFolderMode);
    if (clean == QDir::cleanPath(platform::Paths::instance().supportDebugFolder()))
        return QLatin1String(kDebugFolderMode);
    return QLatin1String(kWriterMode);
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
    forgetRootFailure();
    if (!applyWriterOwner(folder))
        progress().message(failureLine(QStringLiteral("Could not set owner on Library/Application Support/Varnholt folder"), folder));
    if (!App::quiter)
        tick();
    forgetRootFailure();
    if (!applyWriterMode(folder, QLatin1String(kSupportFolderMode)))
        progress().message(failureLine(QStringLiteral("Could not set permissions on Library/Application Support/Varnholt folder"), folder));
    if (!App::quiter)
        tick();
}

} // namespace DriverMod
