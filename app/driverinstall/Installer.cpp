// The component installer: the frame of checkDriverInstallation, the four
// refresh steps (newer test, copy, owner, mode) and the components built
// from them: the CUPS backends, their copies in the printer folder, the
// raster filters, the libraries, the icons, the Utility link and the helper.
#include "DriverMod.h"
#include "DriverInstallPrivate.h"

#include "App.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "ShellQuote.h"
#include "System.h"

#include <QDir>
#include <functional>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace DriverMod {

using namespace detail;

QStringList fileErrors;

namespace {

InstallProgress *g_progress = nullptr;

bool later(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// What a link says, unresolved ("" when it cannot be read).
QByteArray linkText(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 || n == ssize_t(sizeof buffer) ? QByteArray() : QByteArray(buffer, int(n));
}

// Same type, same bytes, same link targets, same names below a folder; modes,
// owners and times are the later steps' business. An item that cannot be
// read counts as different.
bool sameContents(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    if (::lstat(QFile::encodeName(a).constData(), &sa) != 0 || ::lstat(QFile::encodeName(b).constData(), &sb) != 0
        || (sa.st_mode & S_IFMT) != (sb.st_mode & S_IFMT))
        return false;
    if (S_ISLNK(sa.st_mode))
        return linkText(a) == linkText(b);
    if (S_ISDIR(sa.st_mode)) {
        const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QStringList names = QDir(a).entryList(filter, QDir::Name);
        if (names != QDir(b).entryList(filter, QDir::Name))
            return false;
        for (const QString &name : names)
            if (!sameContents(a + QLatin1Char('/') + name, b + QLatin1Char('/') + name))
                return false;
        return true;
    }
    if (!S_ISREG(sa.st_mode) || sa.st_size != sb.st_size)
        return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 64 * 1024;
    while (!fa.atEnd()) {
        const QByteArray chunk = fa.read(kChunk);
        if (chunk.isEmpty() || chunk != fb.read(kChunk))
            return false;
    }
    return fb.atEnd();
}

} // namespace

bool bundleCopyIsNewer(const QString &source, const QString &installed)
{
    // Like the shell's -nt: both are looked up through links, and a missing
    // item is older than any that exists.
    struct stat ss {}, si {};
    if (::stat(QFile::encodeName(source).constData(), &ss) != 0)
        return false;
    if (::stat(QFile::encodeName(installed).constData(), &si) != 0)
        return true;
    if (!later(ss.st_mtim, si.st_mtim))
        return false;
    // A later time alone is no newer copy: a bundle copied without its
    // times (unpacked, or copied by hand) holds the same files.
    return !sameContents(source, installed);
}

namespace {

// Without a busy page (before the main window exists, or in a tool) the
// installation still runs; what it would show goes to the log.
class SilentProgress : public InstallProgress {
public:
    void tick() override { ++m_value; }
    int value() const override { return m_value; }
    void setBusyText(const QString &) override {}
    void message(const QString &text) override { qCWarning(lcDriver).noquote() << text; }
    void showErrors(const QStringList &lines) override
    {
        for (const QString &line : lines)
            qCWarning(lcDriver).noquote() << line;
    }

private:
    int m_value = 0;
};

} // namespace

void setProgress(InstallProgress *sink)
{
    g_progress = sink;
}

InstallProgress &progress()
{
    static SilentProgress silent;
    return g_progress ? *g_progress : silent;
}

QString checkingInstallationText()
{
    return QStringLiteral("Checking Installation\r\rPlease Wait");
}

QString installingUpdateText()
{
    return QStringLiteral("Installing Updated Driver\r\rPlease Wait");
}

const QStringList &componentNames()
{
    // The order of the installation run: the backends CUPS runs first, then
    // their copies in the printer folder, the print path, the link, the
    // helper and last its launch agent, which names the installed helper.
    static const QStringList names = {
        QStringLiteral("Backend Cups"), QStringLiteral("Backend2 Cups"), QStringLiteral("Backend3 Cups"),
        QStringLiteral("Backend4 Cups"), QStringLiteral("Backend5 Cups"), QStringLiteral("Backend6 Cups"),
        QStringLiteral("Backend"), QStringLiteral("Backend2"), QStringLiteral("Backend3"),
        QStringLiteral("Backend4"), QStringLiteral("Backend5"), QStringLiteral("Backend6"),
        QStringLiteral("Filter"), QStringLiteral("Framework"), QStringLiteral("Icons"),
        QStringLiteral("Utility"), QStringLiteral("Helper"), QStringLiteral("LaunchD"),
    };
    return names;
}

NewerResult checkNewer(const QFileInfo &installed, const QFileInfo &source)
{
    NewerResult result;
    const QString installedPath = installed.absoluteFilePath();
    if (platform::isSymlink(installedPath)) {
        // A link in place of a component would lead every later root step
        // (copy, chown, chmod) to wherever it points: take the link away.
        qCWarning(lcDriver) << "removing a symbolic link in place of" << installedPath;
        progress().setBusyText(installingUpdateText());
        MainMod::ShellRemove(installed);
        result.ok = !platform::isSymlink(installedPath) && !QFileInfo::exists(installedPath);
        return result;
    }
    if (!MainMod::NotNilAndExists(installed))
        return result;

    // Compared here rather than by a shell's -nt: a start with everything
    // current then runs no process at all, and the root broker (with its
    // password prompt) only starts when something must change.
    if (bundleCopyIsNewer(source.absoluteFilePath(), installedPath)) {
        progress().setBusyText(installingUpdateText());
        result.outdated = true;
    }
    return result;
}

namespace {

// One installed item of a component: the letters of the refresh steps.
struct Refresh {
    QString installed;    // D
    QString source;       // S
    QString owner;        // O; empty: no owner step
    QString mode;         // M; empty: no mode step
    QString label;        // L, completes the recorded lines
    QString permsMessage; // P; empty: "Could not set perms on " + D's shell path
};

enum class Copy { Done, CopyFailed, SwapFailed };

// Puts the bundle's newer copy in place of an outdated item. Root's tool
// makes the copy beside the item first and only then renames it over the
// item (a folder, the helper's bundle, is exchanged with the old one in one
// rename), so a copy that fails leaves the old component working, and a
// link put in the item's or the copy's place is replaced, never followed.
Copy replaceItem(const QString &source, const QString &installed)
{
    if (!runRootTool({QStringLiteral("install"), QDir::cleanPath(source), QDir::cleanPath(installed)})
        || !QFileInfo::exists(installed) || platform::isSymlink(installed))
        return Copy::CopyFailed;
    return Copy::Done;
}

// Steps 1 and 2: the newer test, then the copy where the item is missing
// or outdated. Lines as the component names them; false ends the component.
} // namespace

namespace detail {
bool newerAndCopy(const QString &installed, const QString &source, const std::function<void()> &afterNewer,
                  const QString &removeLine, const QString &copyLine)
{
    Refresh r;
    r.installed = installed;
    r.source = source;
    forgetRootFailure();
    const NewerResult newer = checkNewer(QFileInfo(r.installed), QFileInfo(r.source));
    if (!newer.ok) {
        fileErrors << failureLine(removeLine, r.installed);
        return false;
    }
    afterNewer();
    if (newer.outdated) {
        switch (replaceItem(r.source, r.installed)) {
        case Copy::Done:
            break;
        case Copy::CopyFailed:
            fileErrors << failureLine(copyLine, r.installed);
            return false;
        case Copy::SwapFailed:
            fileErrors << failureLine(removeLine, r.installed);
            return false;
        }
    } else if (MainMod::NotNilAndDoesntExist(QFileInfo(r.installed))) {
        // Root's tool copies (never through a link planted in the folder)
        // and keeps the bundle's time, so the next start's newer test finds
        // it current. A copy that ran but left nothing
        // (a source missing from the bundle) is a failure too.
        if (!runRootTool({QStringLiteral("install"), QDir::cleanPath(r.source), QDir::cleanPath(r.installed)})
            || !QFileInfo::exists(r.installed)) {
            fileErrors << failureLine(copyLine, r.installed);
            return false;
        }
    }
    return true;
}

bool ownerStep(const QString &path, const QString &owner)
{
    const QString wanted = platform::mapOwnerText(owner);
    if (!platform::isSymlink(path) && ownerOf(path) == wanted)
        return true;
    // The tool neither follows nor changes a link, at the item or below it.
    return runRootTool({QStringLiteral("chown"), QStringLiteral("-R"), wanted, QDir::cleanPath(path)})
        && !platform::isSymlink(path) && ownerOf(path) == wanted;
}
} // namespace detail

namespace {

bool newerAndCopy(const Refresh &r, const std::function<void()> &afterNewer)
{
    return detail::newerAndCopy(r.installed, r.source, afterNewer, QStringLiteral("Could not remove old ") + r.label,
                                QStringLiteral("Could not copy updated ") + r.label);
}

// Step 4: the mode, recursively as root where the item's own mode differs.
// A failure shows its box and records nothing.
bool modeStep(const Refresh &r)
{
    if (setModeAsRoot(r.installed, r.mode))
        return true;
    progress().message(failureLine(r.permsMessage.isEmpty()
                                       ? QStringLiteral("Could not set perms on ") + ShellQuote::shellPath(r.installed)
                                       : r.permsMessage,
                                   r.installed));
    return false;
}

// The discovery backend keeps the bundle's mode (0700 makes CUPS run it as
// root), but never one that lets others than root change a program root
// runs: group and world write are taken away.
bool noForeignWrite(const Refresh &r)
{
    const int mode = modeOf(r.installed);
    if (mode < 0 || (mode & 022) == 0)
        return true;
    if (runRootTool({QStringLiteral("chmod"), QStringLiteral("go-w"), QDir::cleanPath(r.installed)})
        && !platform::isSymlink(r.installed)
        && (modeOf(r.installed) & 022) == 0)
        return true;
    progress().message(failureLine(QStringLiteral("Could not set perms on ") + ShellQuote::shellPath(r.installed),
                                   r.installed));
    return false;
}

// The steps the item has (newer, copy, owner, mode), with a tick after each:
// the common road. False when a step failed and ended the component.
bool refresh(const Refresh &r)
{
    if (!newerAndCopy(r, tick))
        return false;
    tick();
    if (!r.owner.isEmpty()) {
        if (!ownerStep(r.installed, r.owner)) {
            fileErrors << failureLine(QStringLiteral("Could not set owner on ") + r.label, r.installed);
            return false;
        }
        tick();
    }
    if (!r.mode.isEmpty()) {
        if (!modeStep(r))
            return false;
        tick();
    }
    return true;
}

QString bundleSub(const QString &sub)
{
    return platform::Paths::instance().resourcesFolder() + QStringLiteral("Varnholt/") + sub;
}

// "Backend Cups" .. "Backend6 Cups": into the CUPS backend folder, root-owned.
void cupsBackend(const QString &file, bool discovery)
{
    Refresh r;
    r.installed = platform::Paths::instance().cupsBackendFolder() + file;
    r.source = bundleSub(QStringLiteral("Backend/")) + file;
    r.owner = QStringLiteral("root:wheel");
    r.label = QStringLiteral("cups ") + file;
    if (!discovery) {
        r.mode = QStringLiteral("755");
        refresh(r);
        return;
    }
    // The discovery backend has no mode step; it ticks once more in its place.
    if (refresh(r) && noForeignWrite(r))
        tick();
}

// "Backend" .. "Backend6": the same programs in the printer folder. Nothing
// runs these copies, but root installs them into a system folder, so they
// are made root's like every other component there (no tick of its own).
void printerFolderBackend(const QString &file, bool discovery, bool tickAfterMode)
{
    Refresh r;
    r.installed = platform::Paths::instance().printerSubfolder(QStringLiteral("Backend")) + file;
    r.source = bundleSub(QStringLiteral("Backend/")) + file;
    r.label = file;
    if (!newerAndCopy(r, tick))
        return;
    tick();
    if (!ownerStep(r.installed, QStringLiteral("root:wheel"))) {
        fileErrors << failureLine(QStringLiteral("Could not set owner on ") + r.label, r.installed);
        return;
    }
    if (discovery) {
        if (!noForeignWrite(r))
            return;
        tick();
        return;
    }
    r.mode = QStringLiteral("755");
    if (!modeStep(r))
        return;
    if (tickAfterMode)
        tick();
}

void filters()
{
    const QStringList names = App::rasterNames.isEmpty()
        ? QStringList()
        : App::rasterNames.split(QChar(0x00B1));
    const QString folder = platform::Paths::instance().printerSubfolder(QStringLiteral("Filters"));
    for (const QString &name : names) {
        UtilityMod::rasterName = name;
        // The edition's list is ours, but a name must stay one file name.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || ShellQuote::hasControlCharacters(name))
            return;
        Refresh r;
        r.installed = folder + name;
        r.source = bundleSub(QStringLiteral("Filters/")) + name;
        r.owner = QStringLiteral("root:wheel");
        r.mode = QStringLiteral("755");
        r.label = QStringLiteral("filter");
        // A failed step ends the component: the later names stay untouched
        // and rasterName keeps the name of this pass.
        if (!refresh(r))
            return;
    }
    UtilityMod::rasterName = QStringLiteral("rastertovarnholtP");
}

void frameworks()
{
    const QString folder = platform::Paths::instance().printerSubfolder(QStringLiteral("Frameworks"));
    for (const char *file : {"libtalm.dylib", "libtalm2.dylib"}) {
        Refresh r;
        r.installed = folder + QLatin1String(file);
        r.source = bundleSub(QStringLiteral("Frameworks/")) + QLatin1String(file);
        r.owner = QStringLiteral("root:admin");
        r.mode = QStringLiteral("755");
        r.label = QStringLiteral("framework");
        r.permsMessage = QStringLiteral("Could not set perms on Frameworks");
        if (!refresh(r))
            return;
    }
}

void icons()
{
    const QString bundleIcons = bundleSub(QStringLiteral("Icons/"));
    const QString installedFolder = platform::Paths::instance().printerSubfolder(QStringLiteral("Icons"));
    // Sorted by name: the order the file system lists them in is not fixed.
    const QStringList items = QDir(bundleIcons).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                              | QDir::NoDotAndDotDot,
                                                          QDir::Name);
    for (const QString &name : items) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        Refresh r;
        r.installed = installedFolder + name;
        r.source = bundleIcons + name;
        const QString removeLine = QStringLiteral("Could not remove ") + ShellQuote::shellPath(r.installed);
        const NewerResult newer = checkNewer(QFileInfo(r.installed), QFileInfo(r.source));
        bool copyNeeded = MainMod::NotNilAndDoesntExist(QFileInfo(r.installed));
        if (!newer.ok)
            fileErrors << failureLine(removeLine, r.installed); // goes on with this icon
        if (newer.outdated) {
            const Copy copied = replaceItem(r.source, r.installed);
            if (copied == Copy::CopyFailed) {
                fileErrors << failureLine(QStringLiteral("Could not copy ") + name, r.installed);
                return;
            }
            if (copied == Copy::SwapFailed)
                fileErrors << failureLine(removeLine, r.installed); // the old icon stays and is still owned and moded
            copyNeeded = false;
        }
        if (copyNeeded
            && (!runRootTool({QStringLiteral("install"), QDir::cleanPath(r.source), QDir::cleanPath(r.installed)})
                || !QFileInfo::exists(r.installed))) {
            fileErrors << failureLine(QStringLiteral("Could not copy ") + name, r.installed);
            return;
        }
        if (!ownerStep(r.installed, QStringLiteral("root:wheel"))) {
            fileErrors << failureLine(QStringLiteral("Could not set owner on Icons"), r.installed);
            return;
        }
        if (!setModeAsRoot(r.installed, QStringLiteral("644")))
            fileErrors << failureLine(QStringLiteral("Could not set perms on icon ") + name, r.installed);
    }
    tick();

    const QString folder = QDir::cleanPath(installedFolder);
    if (!ownerStep(folder, QStringLiteral("root:wheel"))) {
        fileErrors << failureLine(QStringLiteral("Could not set owner on Icons"), folder);
        return;
    }
    tick();
    if (modeText(folder) == QLatin1String("755"))
        return;
    Refresh r;
    r.installed = folder;
    r.mode = QStringLiteral("755");
    if (modeStep(r))
        tick();
}

// The application bundle: two levels above its Resources folder.
QString applicationBundle()
{
    QDir dir(platform::Paths::instance().resourcesFolder());
    dir.cdUp();
    dir.cdUp();
    return dir.absolutePath();
}

// The link to the application bundle in the printer folder's Utility
// folder, which is root's: made by root's tool, which replaces whatever
// lies under the link's name (an old link, a file, a folder) in one rename.
// It names the bundle in the Applications folder, where the application
// runs from (a copy started elsewhere moves itself there right after this
// run), so the moved copy finds the link current and asks for no root step.
// Nothing runs while the link already names that place. No line is
// recorded: a missing link only costs the printer's "Utility" button.
void utilityLink()
{
    const QString name = QFileInfo(applicationBundle()).fileName();
    const QString target =
        QDir::cleanPath(platform::Paths::instance().applicationsFolder() + name);
    const QString utility = platform::Paths::instance().printerSubfolder(QStringLiteral("Utility"));
    const QString link = utility + name;
    if (!platform::isSymlink(link) || QFile::symLinkTarget(link) != target) {
        if (!runRootTool({QStringLiteral("link"), target, QDir::cleanPath(link)}))
            qCWarning(lcDriver) << "the Utility link could not be made:" << link;
    }
    tick();
}

bool g_helperReplaced = false;

// Whether every item of the installed helper is root's, writable by no one
// else, and a plain file or folder: as the installation leaves it. A link,
// or an item of someone else's, was put there by someone who may write the
// support folder, so that every user's session would run their program.
bool helperIsRootsAlone(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    if (st.st_uid != 0 || (st.st_mode & 022) != 0 || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
        return false;
    if (!S_ISDIR(st.st_mode))
        return true;
    const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        if (!helperIsRootsAlone(path + QLatin1Char('/') + name))
            return false;
    return true;
}

QString helperReplacedMessage()
{
    return QStringLiteral("The helper application in ") + platform::Paths::instance().supportFolder()
        + QStringLiteral("Helpers had been changed by someone else. Cardovel has put its own copy back.");
}

void helper()
{
    const QString support = platform::Paths::instance().supportFolder();
    Refresh r;
    r.installed = support + QStringLiteral("Helpers/Halvorn.app");
    r.source = bundleSub(QStringLiteral("Helpers/Halvorn.app"));
    r.owner = QStringLiteral("root:admin");
    r.mode = QStringLiteral("755");
    r.label = QStringLiteral("helper");
    r.permsMessage = QStringLiteral("Could not set perms on Helper");
    // The support folder is the user's: a link planted on the way to the
    // helper would make root copy, chown and chmod somewhere else.
    if (linkOnTheWay(support, QFileInfo(r.installed).path())) {
        qCWarning(lcDriver) << "a symbolic link lies on the way to" << r.installed;
        fileErrors << QStringLiteral("Could not copy updated helper (%1): a symbolic link lies on the way to it")
                          .arg(QDir::cleanPath(r.installed));
        return;
    }
    // A helper that is not root's alone is never owned and moded as it is
    // (that would make someone's program root's): it goes, and the bundle's
    // copy takes its place below.
    if (!helperIsRootsAlone(r.installed)) {
        qCWarning(lcDriver) << "the installed helper was changed by someone else:" << r.installed;
        g_helperReplaced = true;
        if (!runRootTool({QStringLiteral("remove"), QDir::cleanPath(r.installed)}) || QFileInfo::exists(r.installed)
            || platform::isSymlink(r.installed)) {
            fileErrors << failureLine(QStringLiteral("Could not remove old helper"), r.installed);
            return;
        }
    }
    const bool replaced = g_helperReplaced;
    g_helperReplaced = false;
    if (!newerAndCopy(r, tick))
        return;
    tick();
    if (!ownerStep(r.installed, r.owner)) {
        fileErrors << failureLine(QStringLiteral("Could not set owner on Helper"), r.installed);
        return;
    }
    tick();
    if (modeStep(r))
        tick();
    if (replaced && helperIsRootsAlone(r.installed) && sameContents(r.source, r.installed))
        progress().message(helperReplacedMessage());
}

} // namespace

void installLaunchAgent(); // LaunchAgent.cpp

void checkDriverInstallation(const QString &name)
{
    if (App::quiter)
        return;
    // The dispatch table: component name to its branch.
    using Branch = std::function<void()>;
    const std::pair<const char *, Branch> branches[] = {
        {"Backend Cups", [] { cupsBackend(QStringLiteral("vusb"), false); }},
        {"Backend2 Cups", [] { cupsBackend(QStringLiteral("vusbu"), false); }},
        {"Backend3 Cups", [] { cupsBackend(QStringLiteral("vusbl"), false); }},
        {"Backend4 Cups", [] { cupsBackend(QStringLiteral("vdri"), false); }},
        {"Backend5 Cups", [] { cupsBackend(QStringLiteral("vusbo"), false); }},
        {"Backend6 Cups", [] { cupsBackend(App::zeltver, true); }},
        {"Backend", [] { printerFolderBackend(QStringLiteral("vusb"), false, true); }},
        {"Backend2", [] { printerFolderBackend(QStringLiteral("vusbu"), false, true); }},
        {"Backend3", [] { printerFolderBackend(QStringLiteral("vusbl"), false, true); }},
        {"Backend4", [] { printerFolderBackend(QStringLiteral("vdri"), false, false); }},
        {"Backend5", [] { printerFolderBackend(QStringLiteral("vusbo"), false, true); }},
        {"Backend6", [] { printerFolderBackend(App::zeltver, true, false); }},
        {"Filter", filters},
        {"Framework", frameworks},
        {"Icons", icons},
        {"Utility", utilityLink},
        {"Helper", helper},
        {"LaunchD", installLaunchAgent},
    };
    for (const auto &[branchName, branch] : branches) {
        if (name.compare(QLatin1String(branchName), Qt::CaseInsensitive) != 0)
            continue;
        // A name taken from the edition must stay one file name.
        if (App::zeltver.isEmpty() || App::zeltver.contains(QLatin1Char('/'))
            || ShellQuote::hasControlCharacters(App::zeltver)) {
            if (name.startsWith(QLatin1String("Backend6"), Qt::CaseInsensitive))
                return;
        }
        forgetRootFailure();
        try {
            branch();
        } catch (...) {
            // Any failure raised inside ends the component quietly.
            qCWarning(lcDriver) << "component" << name << "ended by an exception";
        }
        return;
    }
}

namespace detail {
void noteHelperReplaced()
{
    g_helperReplaced = true;
}
} // namespace detail

void resetState()
{
    fileErrors.clear();
    g_helperReplaced = false;
    g_progress = nullptr;
}

} // namespace DriverMod
