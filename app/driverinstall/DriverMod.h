#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>

#include "SuiteTexts.h"

// Driver component installation: the folder trees, the write-access rule,
// the eighteen driver components that every start installs or refreshes
// from the bundle, the helper's launch agent and the move to /Applications.
// Logic only: what the busy page and the message boxes show goes through
// InstallProgress, which the main window implements.
namespace DriverMod {

// ---------------------------------------------------------------------------
// What the installation shows while it runs.
// ---------------------------------------------------------------------------

// The busy page and the dialogs of the installation, as the main window
// offers them. Without one installed, ticks and texts go nowhere and
// messages go to the log.
class InstallProgress {
public:
    virtual ~InstallProgress() = default;
    // One step done: the busy page's progress bar (loadBar) gains 1.
    virtual void tick() = 0;
    // Current value of the progress bar (for the steps that add to it).
    virtual int value() const = 0;
    // New caption of the busy page (checkingInstallLbl), line ends as CR.
    virtual void setBusyText(const QString &text) = 0;
    // A modal message box with one button; returns when it is closed.
    virtual void message(const QString &text) = 0;
    // The installation error window, filled with the lines and shown
    // modally; returns once the user has closed it.
    virtual void showErrors(const QStringList &lines) = 0;
};

// The progress sink of the installation (the main window's busy page). Not
// owned; nullptr puts back the silent default.
void setProgress(InstallProgress *progress);
InstallProgress &progress();

// Busy-page captions; line ends are CR, as in the application's own texts.
QString checkingInstallationText(); // "Checking Installation", CR CR, "Please Wait"
QString installingUpdateText();     // "Installing Updated Driver", CR CR, "Please Wait"

// ---------------------------------------------------------------------------
// Write access (owner root, group admin = lpadmin, mode 775).
// ---------------------------------------------------------------------------

// What enableWriting did: the messages of the root steps that failed, in the
// order they ran ("Could not set owner on ..." / "Could not set perms on ...").
// The caller shows them and goes on, as it would after any warning.
struct WriteAccessResult {
    bool ok = true;
    QStringList failures;
};

// The wanted state of a folder that the printer administrators write with
// ordinary file calls while root reads from it (the support folder, its
// Debug folder, the PPD folder). The Mac build gives such a folder to
// whoever started last, with mode 777; here it has one state, whoever
// starts: root's, group lpadmin (the printer administrators, who may
// write it), nobody else writing. So a start by another user, or by root
// after a user, finds it in place and runs no root step. The support
// folder and its Debug folder are sticky as well: in both the scheduler's
// user (the discovery backend's job copy and job log) and root keep files
// beside the administrators', and only an entry's owner (or root) may
// rename or remove it, so no administrator can put a link in place of
// another's file for its owner to write through. In the support folder
// lies the helper that every user's session runs.
QString writerOwnerText(); // "root:lpadmin"
constexpr char kWriterMode[] = "775";
constexpr char kSupportFolderMode[] = "1775";
constexpr char kDebugFolderMode[] = "1775";
// The mode the rule wants for this folder: kSupportFolderMode for the
// support folder, kDebugFolderMode for its Debug folder, else kWriterMode.
QString writerMode(const QString &path);

// Applies the rule to an existing folder: owner root and group admin
// (lpadmin here) on the item; the group on what others left below it; the
// mode exactly on the item, and read and write for owner and group below
// it, whose bits for others stay as they were (a private file stays
// private). Root's own items below (the installed helper) and the
// scheduler's are left as they are. Each step runs through the privileged
// shell, and only when the item itself is not already so. A trailing "/"
// is ignored. A missing item, or one whose name is empty (the root
// folder), is left alone. A symbolic link is refused: root must not follow
// a link someone planted to change another file; links inside a folder are
// changed themselves, never followed.
WriteAccessResult enableWriting(const std::optional<QFileInfo> &item);

// The write-access rule on the support folder, once per start, right after
// makeFolders. Failures show their fixed message box and the fix goes on;
// two progress ticks unless the application is quitting.
void fixSupportFolderPermissions();

// ---------------------------------------------------------------------------
// The installation run.
// ---------------------------------------------------------------------------

// The failure lines of the folder trees and the components, in the order
// they failed. Empty at start; makeFolders and the components append.
extern QStringList fileErrors;

// The eighteen component names, in the order of the installation run.
const QStringList &componentNames();

// Creates the support folder, the maker's printer folder tree and the
// user's LaunchAgents folder where missing and gives them their modes
// (12 ticks; 1 when the user cancelled the administrator prompt at the
// first folder). Failures become lines of fileErrors.
void makeFolders();

// Newer-copy test of one installed item against its bundle copy.
struct NewerResult {
    bool ok = true;        // false: an installed link could not be removed
    bool outdated = false; // the bundle's copy is newer: replace the item
};
// The installed item is outdated when the bundle's copy is newer by
// modification time (as the shell's -nt has it) and differs in content. The busy page then
// reads "Installing Updated Driver". The outdated item is NOT removed here:
// the copy step puts the new copy in its place in one move, so a failed copy
// never leaves the component missing. An installed symbolic link is removed
// at once (as root), so that no later root step follows it.
NewerResult checkNewer(const QFileInfo &installed, const QFileInfo &source);
// The comparison itself, made in the program: no process runs. True when
// the source's time is later than the installed item's and the two differ
// in content (a folder: its whole tree); an installed item that is missing
// is older than any source, a missing source is never newer.
bool bundleCopyIsNewer(const QString &source, const QString &installed);

// Installs or refreshes one driver component. Does nothing when the
// application is quitting or the name is unknown. Never throws.
void checkDriverInstallation(const QString &name);

// The root broker's program (the bundle's copy) and its polkit action
// (Authorization.h's RootBroker), put in place as root where missing or
// different. Not one of the eighteen components: a failure is logged, and
// the prompt then keeps asking to run the bundle's broker under pkexec's own
// action. Does nothing when the application is quitting.
void installRootBroker();

// The installation run: every component in order, then the preferences
// file. When fileErrors holds lines, shows them in the errors window and
// quits (exit code 0) once it is closed. Returns true when the start-up may
// go on ("Loading Printers"), false when the application is quitting.
bool installDriverParts();

// Back to the state at start (tests).
void resetState();

// ---------------------------------------------------------------------------
// The helper's launch agent.
// ---------------------------------------------------------------------------

constexpr const char *kHelperLabel = suite::kHelperLabel;

// The property list of the helper's launch agent, built for the local time
// `at` (hour and minute of the daily run, without leading zeros).
QByteArray launchAgentText(const QTime &at);
// Everything before "<key>StartCalendarInterval</key>", or all of it.
QByteArray comparedPart(const QByteArray &text);

// The clock of the launch agent's daily time (tests set a fixed one).
void setClock(std::function<QTime()> clock);

// Stops the helper and unloads its launch agent through launchctl as root,
// when the agent's property list is installed or launchctl knows the agent:
// the helper's process ends and the session files go. What launchctl
// answers is not looked at; the uninstallation removes the files itself
// afterwards (launchAgentFiles), whatever it did.
void unloadLaunchAgent();
// Every file the launch agent puts on the system, below the paths object's
// root: the autostart entry, the daily timer's link in timers.target.wants,
// the timer, the user service and the property list itself, in the order
// they are best removed (what starts the helper first).
QStringList launchAgentFiles();

// ---------------------------------------------------------------------------
// Move to /Applications.
// ---------------------------------------------------------------------------

struct MoveResult {
    bool alreadyThere = false; // running from the Applications folder
    bool moved = false;        // the copy is in place and was started
    QString destination;       // the Applications folder's copy
    QString message;           // what went wrong, for the user
};

// Copies the running bundle into the Applications folder, replacing an
// older copy there only once the new one is complete, and starts the copy's
// executable (exeName, in Contents/MacOS) with the documents and, added to
// this process's environment, the "NAME=value" entries of `environment`.
// The folder is made when missing and the copy is made as root, both
// through the root broker; the copy reads the bundle by descriptor and ends
// at a link in it. The files keep their times. Quitting is the caller's.
MoveResult moveToApplications(const QString &bundlePath, const QString &exeName,
                              const QStringList &documents = {}, const QStringList &environment = {});

// Whether `copy` already is what the move would make of `bundle`: the same
// names, kinds and mode bits throughout, every item owned by `owner`, each
// file of the same size with the bundle's time (the move keeps the times)
// or the same bytes. No link is followed; a link in either is never current.
bool copyIsCurrent(const QString &bundle, const QString &copy, uid_t owner);

// The running bundle: three levels above the executable (MacOS, Contents,
// the ".app" folder).
QString runningBundlePath();

// ---------------------------------------------------------------------------
// A start as root.
// ---------------------------------------------------------------------------

// Why the application, run as root, must not start from the running bundle:
// root runs programs of the bundle (the root file tool, launchctl) and runs
// none that a user other than root could change or put in its place
// (platform::safeForRoot). Empty when the start may go on, and always when
// the application does not run as root (a user's own bundle is the user's to
// change; root's steps for the user check each program as they run it).
QString rootStartProblem();
// The message that stops such a start before it changes anything: the
// bundle and the cause, then what to do instead.
QString rootStartMessage(const QString &bundle, const QString &problem);
QString rootStartAdvice();

} // namespace DriverMod
