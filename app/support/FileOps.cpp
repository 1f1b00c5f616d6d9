// Privileged file operations of MainMod: each builds one command line and
// runs it as root, after testing whether the item already is as wanted.
#include "MainMod.h"

#include "FileSafety.h"
#include "RootTool.h"
#include "ShellQuote.h"
#include "System.h"
#include "ToolRun.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <sys/stat.h>

namespace MainMod {

namespace {
bool existsNow(const QFileInfo &item)
{
    return QFileInfo::exists(item.absoluteFilePath());
}
} // namespace

QString shellPathOf(const QFileInfo &item)
{
    return ShellQuote::shellPath(item.absoluteFilePath());
}

bool NotNilAndExists(const std::optional<QFileInfo> &item)
{
    if (!item || item->fileName().isEmpty())
        return false;
    return existsNow(*item);
}

bool NotNilAndDoesntExist(const std::optional<QFileInfo> &item)
{
    if (!item || item->fileName().isEmpty())
        return false;
    return !existsNow(*item);
}

bool runRootTool(const QStringList &arguments, const QString &lastNamedAs)
{
    QString why;
    if (!platform::RootTool::safeToRun(&why)) {
        qWarning().noquote() << "root's file tool is not run:" << why;
        return false;
    }
    return runToolRequest(platform::RootTool::toolPath(), arguments,
                          platform::RootTool::commandLine(arguments, lastNamedAs));
}

bool ShellCopy(const QFileInfo &source, const QFileInfo &destination)
{
    return doSecureShell(QStringLiteral("/bin/cp -R -p -f ") + shellPathOf(source) + ' ' + shellPathOf(destination));
}

bool ShellMakeFolder(const QFileInfo &folder)
{
    if (NotNilAndExists(folder))
        return true;
    // First with the user's own rights, so no administrator is asked for
    // a folder the user may make.
    QDir().mkdir(folder.absoluteFilePath());
    if (existsNow(folder))
        return true;
    return doSecureShell(QStringLiteral("/bin/mkdir ") + shellPathOf(folder));
}

bool ShellRemove(const QFileInfo &item)
{
    return runRootTool({QStringLiteral("remove"), QDir::cleanPath(item.absoluteFilePath())});
}

bool ShellSetOwner(const QFileInfo &item, const QString &ownerText)
{
    if (platform::isSymlink(item.absoluteFilePath()))
        return false;
    const QString owner = platform::mapOwnerText(ownerText);
    const QStringList fields = owner.split(':');
    QFileInfo fresh(item.absoluteFilePath());
    if (fresh.exists() && fresh.owner() == fields.value(0) && fresh.group() == fields.value(1))
        return true;

    platform::ToolCall ls;
    ls.program = QStringLiteral("ls");
    ls.arguments = {QStringLiteral("-l"), item.absoluteFilePath()};
    const platform::ToolResult listing = platform::runTool(ls);
    if (listing.exitStatus == 0) {
        static const QRegularExpression runs(QStringLiteral("\\s\\s+"));
        QString collapsed = listing.output;
        collapsed.replace(runs, QStringLiteral(" "));
        const QStringList words = collapsed.split(' ');
        if (words.size() > 3 && words.at(2) + ':' + words.at(3) == owner)
            return true;
    }
    return runRootTool({QStringLiteral("chown"), QStringLiteral("-R"), owner, QDir::cleanPath(item.absoluteFilePath())});
}

bool ShellSetPerms(const QFileInfo &item, const QString &modeText)
{
    if (modeText.isEmpty())
        return true;
    if (platform::isSymlink(item.absoluteFilePath()))
        return false;
    struct stat st;
    if (::stat(QFile::encodeName(item.absoluteFilePath()).constData(), &st) == 0
        && QString::number(st.st_mode & 07777, 8) == modeText)
        return true;
    return runRootTool({QStringLiteral("chmod"), QStringLiteral("-R"), modeText, QDir::cleanPath(item.absoluteFilePath())});
}

} // namespace MainMod
