// The installation run of every start, and the move into /Applications.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "LaunchAgents.h"
#include "MainMod.h"
#include "Paths.h"
#include "Preferences.h"
#include "RootTool.h"
#include "ShellQuote.h"
#include "System.h"
#include "ToolRun.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DriverMod {

using namespace detail;

bool installDriverParts()
{
    // The run does not test the quitting flag itself: each component does,
    // and the lines gathered before a cancelled prompt are still shown.
    for (const QString &name : componentNames())
        checkDriverInstallation(name);
    installRootBroker();
    UtilityMod::SavePreferences();
    if (fileErrors.isEmpty())
        return !App::quiter;
    progress().showErrors(fileErrors);
    App::quit(0);
    return false;
}

QString runningBundlePath()
{
    QDir dir(QCoreApplication::applicationDirPath()); // Contents/MacOS
    dir.cdUp();                                       // Contents
    dir.cdUp();                                       // the .app folder
    return dir.absolutePath();
}

namespace {

const char kCopyFailed[] = "Cardovel could not be copied to the Applications folder.";

// Who may put the copy into the Applications folder. Root when the folder is
// root's (this system has none until the first move makes one, as root); the
// user alone when it is the user's own. Nobody when anyone else may write it:
// root would then work by path in a folder where another user could swap an
// entry for a link between two steps.
enum class Mover { Nobody, Root, User };

Mover moverFor(const QString &folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Mover::Nobody;
    if ((st.st_mode & 022) != 0)
        return Mover::Nobody;
    if (st.st_uid == 0)
        return Mover::Root;
    return st.st_uid == ::geteuid() ? Mover::User : Mover::Nobody;
}

// The mode root's file tool gives the copy of a bundle's item: 0755 for a
// folder and for a file anyone may run, 0644 for any other file.
mode_t copiedMode(const struct stat &source)
{
    return S_ISDIR(source.st_mode) || (source.st_mode & 0111) ? 0755 : 0644;
}

// Whether the item `copyName` of the open folder `copyDir` is already what
// a copy of the item `name` of `sourceDir` would make: the same kind (a folder
// or a plain file; a link in either is never current), the mode the copy gets,
// owned by `owner`, a folder with the same names each current in turn, a
// file of the same size whose time is the source's (the copy keeps the
// times) or whose bytes are the same. Every item is opened from its folder
// without following a link.
bool copyIsCurrentAt(int sourceDir, const char *name, int copyDir, const char *copyName, uid_t owner)
{
    struct stat ss {}, cs {};
    if (::fstatat(sourceDir, name, &ss, AT_SYMLINK_NOFOLLOW) != 0
        || ::fstatat(copyDir, copyName, &cs, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if ((ss.st_mode & S_IFMT) != (cs.st_mode & S_IFMT) || copiedMode(ss) != (cs.st_mode & 07777) || cs.st_uid != owner
        || !(S_ISDIR(ss.st_mode) || S_ISREG(ss.st_mode)))
        return false;
    const int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (S_ISDIR(ss.st_mode) ? O_DIRECTORY : O_NONBLOCK);
    const int source = ::openat(sourceDir, name, flags);
    const int copy = source < 0 ? -1 : ::openat(copyDir, copyName, flags);
    const auto done = [source, copy](bool verdict) {
        if (copy >= 0)
            ::close(copy);
        if (source >= 0)
            ::close(source);
        return verdict;
    };
    if (copy < 0)
        return done(false);
    if (S_ISREG(ss.st_mode)) {
        if (ss.st_size != cs.st_size)
            return done(false);
        if (ss.st_mtim.tv_sec == cs.st_mtim.tv_sec && ss.st_mtim.tv_nsec == cs.st_mtim.tv_nsec)
            return done(true);
        QFile a, b;
        if (!a.open(source, QIODevice::ReadOnly) || !b.open(copy, QIODevice::ReadOnly))
            return done(false);
        constexpr qint64 kChunk = 256 * 1024;
        while (!a.atEnd()) {
            const QByteArray chunk = a.read(kChunk);
            if (chunk.isEmpty() || chunk != b.read(kChunk))
                return done(false);
        }
        return done(b.atEnd());
    }
    // A folder: the same names, each current.
    const auto names = [](int folder) {
        QStringList list;
        if (DIR *listing = ::fdopendir(::dup(folder))) {
            while (const dirent *entry = ::readdir(listing))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    list << QFile::decodeName(entry->d_name);
            ::closedir(listing);
        }
        list.sort();
        return list;
    };
    const QStringList entries = names(source);
    if (entries != names(copy))
        return done(false);
    for (const QString &entry : entries) {
        const QByteArray entryName = QFile::encodeName(entry);
        if (!copyIsCurrentAt(source, entryName.constData(), copy, entryName.constData(), owner))
            return done(false);
    }
    return done(true);
}

} // namespace

bool copyIsCurrent(const QString &bundle, const QString &copy, uid_t owner)
{
    const QFileInfo source(bundle), target(copy);
    const int sourceParent = ::open(QFile::encodeName(source.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int copyParent = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool current = sourceParent >= 0 && copyParent >= 0
        && copyIsCurrentAt(sourceParent, QFile::encodeName(source.fileName()).constData(), copyParent,
                           QFile::encodeName(target.fileName()).constData(), owner);
    for (int fd : {sourceParent, copyParent})
        if (fd >= 0)
            ::close(fd);
    return current;
}

QString rootStartProblem()
{
    if (::geteuid() != 0)
        return QString();
    const QString root = platform::Paths::instance().root();
    const QString top = root.isEmpty() ? QStringLiteral("/") : root;
    for (const QString &program : {platform::RootTool::toolPath(), platform::LaunchAgents::toolPath()}) {
        QString why;
        if (!platform::safeForRoot(program, &why, top))
            return why;
    }
    return QString();
}

QString rootStartMessage(const QString &bundle, const QString &problem)
{
    return QStringLiteral("Cardovel cannot run as root from %1: %2, and root runs no program that another user "
                          "could change.")
        .arg(bundle, problem);
}

QString rootStartAdvice()
{
    return QStringLiteral("Nothing was installed or changed. Start Cardovel as yourself instead, without sudo: the "
                          "administrator's password is asked once, when something is to be installed. Or put Cardovel "
                          "in a folder that only root can change (for example, clone it under /root) and start it "
                          "there.");
}

MoveResult moveToApplications(const QString &bundlePath, const QString &exeName, const QStringList &documents,
                              const QStringList &environment)
{
    MoveResult result;
    const QString bundle = QDir::cleanPath(bundlePath);
    const QString applications = platform::Paths::instance().applicationsFolder();
    // Already below the Applications folder (not a user's own one further
    // in, such as ~/Applications): nothing to do.
    if (ShellQuote::shellPath(bundle).startsWith(ShellQuote::shellPath(applications), Qt::CaseInsensitive)) {
        result.alreadyThere = true;
        return result;
    }

    // The Mac always has the folder; this system has not. Root makes it,
    // root's and open to everyone for reading only.
    const QString folder = QDir::cleanPath(applications);
    if (!platform::isSymlink(folder) && !QFileInfo::exists(folder))
        makeSystemFolder(folder);
    const Mover mover = moverFor(folder);
    if (mover == Mover::Nobody) {
        qCWarning(lcDriver) << "the Applications folder is missing, a link, or writable by others:" << folder;
        result.message = QLatin1String(kCopyFailed);
        return result;
    }

    const QString name = QFileInfo(bundle).fileName();
    result.destination = applications + name;
    const QString executable = QStringLiteral("/Contents/MacOS/") + exeName;
    // The bundle is the user's, who may change it while root reads it: the
    // root file tool copies it by descriptor, one folder at a time from
    // "/", and a link anywhere on the way or inside ends the copy, so root
    // never reads through a link what the user could not read. The path is
    // the one the user's own rights resolve. The copy goes in beside an
    // older one first and takes its place in one rename once complete, so
    // a failed copy loses nothing. The files keep their times: the copy,
    // once started, finds the driver components it installed from the same
    // files current, and installs (and asks for the password) nothing
    // again. They become the mover's.
    // A copy that is already current (a later start from the same build)
    // is left as it is: nothing runs as root, and no password is asked.
    const QString source = QFileInfo(bundle).canonicalFilePath();
    const QStringList install{QStringLiteral("install"), source, QDir::cleanPath(result.destination)};
    bool copied = false;
    if (source.isEmpty()) {
        copied = false;
    } else if (copyIsCurrent(source, QDir::cleanPath(result.destination), mover == Mover::Root ? 0 : ::geteuid())) {
        qCInfo(lcDriver).noquote() << "the copy in" << applications << "is current: nothing copied";
        copied = true;
    } else if (mover == Mover::Root) {
        copied = runRootTool(install);
    } else {
        // The same bound as root's copy has through the root broker.
        platform::ToolCall copy;
        copy.program = platform::RootTool::toolPath();
        copy.arguments = install;
        copy.timeLimitMs = MainMod::shellTimeout();
        copied = platform::runTool(copy).succeeded();
    }
    if (!copied || platform::isSymlink(result.destination) || !QFileInfo(result.destination + executable).isExecutable()) {
        qCWarning(lcDriver) << "copy of" << bundle << "to" << applications << "failed";
        result.message = QFileInfo::exists(result.destination)
            ? QStringLiteral("The older Cardovel in the Applications folder could not be replaced.")
            : QLatin1String(kCopyFailed);
        return result;
    }
    // Documents the running copy was started with go to the new one.
    QStringList absolute;
    for (const QString &document : documents)
        absolute << QFileInfo(document).absoluteFilePath();
    platform::ToolCall copy;
    copy.program = result.destination + executable;
    copy.arguments = absolute;
    copy.environment = environment;
    if (!platform::startDetached(copy)) {
        result.message = QStringLiteral("The copy in the Applications folder could not be started.");
        return result;
    }
    result.moved = true;
    return result;
}

} // namespace DriverMod
