// Privileged file operations of MainMod: each is one step of root's file
// tool, run as root through the root broker after testing whether the item
// already is as wanted.
#include "MainMod.h"

#include "FileSafety.h"
#include "System.h"
#include "ToolRun.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <sys/stat.h>

namespace MainMod {

namespace {
// Asks the file system anew, since a QFileInfo may hold answers cached before a step ran. Links
// are followed, so a dangling link counts as not existing.
bool existsNow(const QFileInfo &item)
{
    return QFileInfo::exists(item.absoluteFilePath());
}

// The item is already as asked: nothing ran, and nothing needed to.
platform::ToolResult nothingToDo()
{
    platform::ToolResult result;
    result.exitStatus = 0;
    return result;
}

platform::ToolResult refusedLink(const QFileInfo &item)
{
    return platform::ToolResult::notRun(
        QStringLiteral("\"%1\" is a symbolic link; root changes no link's target.").arg(item.absoluteFilePath()));
}
} // namespace

bool NotNilAndExists(const std::optional<QFileInfo> &item)
{
    if (!item || item->fileName().isEmpty())
        return false;
    return existsNow(*item);
}

// Not the plain opposite of NotNilAndExists: both answer false for no item and for a path without
// a last name, such as "/tmp/".
bool NotNilAndDoesntExist(const std::optional<QFileInfo> &item)
{
    if (!item || item->fileName().isEmpty())
        return false;
    return !existsNow(*item);
}

platform::ToolResult runRootTool(const QStringList &arguments)
{
    return runAsRoot(platform::fileStep(arguments));
}

platform::ToolResult ShellCopy(const QFileInfo &source, const QFileInfo &destination)
{
    return runRootTool({QStringLiteral("install"), QDir::cleanPath(source.absoluteFilePath()),
                        QDir::cleanPath(destination.absoluteFilePath())});
}

namespace {
// Root's folder as mkdir makes one: mode 755, root's group.
platform::ToolResult makeRootFolder(const QString &folder)
{
    return runRootTool({QStringLiteral("mkdir"), QStringLiteral("755"),
                        platform::mapOwnerText(QStringLiteral("root:wheel")), QDir::cleanPath(folder)});
}
} // namespace

platform::ToolResult ShellMakeFolder(const QFileInfo &folder)
{
    if (NotNilAndExists(folder))
        return nothingToDo();
    // First with the user's own rights, so no administrator is asked for
    // a folder the user may make.
    QDir().mkdir(folder.absoluteFilePath());
    // The outcome of mkdir is judged by looking again, so a folder that another process made
    // meanwhile also counts. A failure, such as a missing parent, goes on to root.
    if (existsNow(folder))
        return nothingToDo();
    return makeRootFolder(folder.absoluteFilePath());
}

// Walks up from the wanted folder to the first item that exists, then makes the missing ones
// downwards. With only "/a" present, "/a/b/c" collects "/a/b" and "/a/b/c" and makes them in that
// order. With none missing, the answer is status 0 and root is not asked.
platform::ToolResult MakeSystemFolder(const QString &folder)
{
    // The missing folders, from the outermost in.
    QStringList missing;
    for (QString at = QDir::cleanPath(folder); at != QLatin1String("/") && !at.isEmpty();
         at = QFileInfo(at).path()) {
        struct stat st;
        // lstat sees a link itself, so a dangling link ends the walk as something present instead
        // of being listed as a folder to make.
        if (::lstat(QFile::encodeName(at).constData(), &st) == 0)
            break;
        missing.prepend(at);
    }
    platform::ToolResult result = nothingToDo();
    for (const QString &item : missing) {
        result = makeRootFolder(item);
        // The deeper folders need this one as their parent, so the first failure is the answer.
        if (!result.succeeded())
            break;
    }
    return result;
}

platform::ToolResult ShellRemove(const QFileInfo &item)
{
    // cleanPath drops a trailing slash, which would name a link's target rather than the link.
    return runRootTool({QStringLiteral("remove"), QDir::cleanPath(item.absoluteFilePath())});
}

platform::ToolResult ShellSetOwner(const QFileInfo &item, const QString &ownerText)
{
    if (platform::isSymlink(item.absoluteFilePath()))
        return refusedLink(item);
    const QString owner = platform::mapOwnerText(ownerText);
    const QStringList fields = owner.split(':');
    QFileInfo fresh(item.absoluteFilePath());
    if (fresh.exists() && fresh.owner() == fields.value(0) && fresh.group() == fields.value(1))
        return nothingToDo();

    platform::ToolCall ls;
    ls.program = QStringLiteral("ls");
    ls.arguments = {QStringLiteral("-l"), item.absoluteFilePath()};
    const platform::ToolResult listing = platform::runTool(ls);
    if (listing.exitStatus == 0) {
        // ls pads its columns; without collapsing the blanks, split would give empty words and
        // shift the positions. For a plain file, "-rw-r--r-- 1 root  lp 5" gives "root:lp" from
        // words 2 and 3.
        static const QRegularExpression runs(QStringLiteral("\\s\\s+"));
        QString collapsed = listing.output;
        collapsed.replace(runs, QStringLiteral(" "));
        const QStringList words = collapsed.split(' ');
        if (words.size() > 3 && words.at(2) + ':' + words.at(3) == owner)
            return nothingToDo();
    }
    return runRootTool({QStringLiteral("chown"), QStringLiteral("-R"), owner, QDir::cleanPath(item.absoluteFilePath())});
}

platform::ToolResult ShellSetPerms(const QFileInfo &item, const QString &modeText)
{
    // Tested before the link check, so an empty mode answers with status 0 even for a link.
    if (modeText.isEmpty())
        return nothingToDo();
    if (platform::isSymlink(item.absoluteFilePath()))
        return refusedLink(item);
    struct stat st;
    // The mode is compared as octal text without a leading zero: 0755 gives "755", so a request
    // for "0755" never matches and chmod runs.
    if (::stat(QFile::encodeName(item.absoluteFilePath()).constData(), &st) == 0
        && QString::number(st.st_mode & 07777, 8) == modeText)
        return nothingToDo();
    return runRootTool({QStringLiteral("chmod"), QStringLiteral("-R"), modeText, QDir::cleanPath(item.absoluteFilePath())});
}

} // namespace MainMod
