#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Authorization.h"

class QTextStream;

// The launch-agent service. The Mac's launchd loads a property list from
// /Library/LaunchAgents and then runs its program in every user's session:
// when the session starts, on request, and at the daily time it names. This
// platform has no launchd: the application runs our own launchctl, which
// keeps the same four verbs (load, unload, start, stop) and does the same
// with what Debian offers:
//   - load writes an entry into the system autostart folder
//     (/etc/xdg/autostart), so each user's desktop session starts the
//     program at login, and a user service with a daily timer into the
//     service manager's system folder of user units (/etc/systemd/user,
//     enabled for every user), so each user's manager runs it at the hour
//     and minute of StartCalendarInterval; then it runs the program once for
//     the desktop user when RunAtLoad asks for it;
//     (the managers of users logged in now are told at once);
//   - unload stops the program and removes those files again;
//   - start runs the program now for the desktop user; stop ends it.
// The program never runs as root: a launch agent belongs to a user's
// session. The service refuses root's manager (ConditionUser=!root).
//
// State of the stand-in, below the system root: a folder per root
// (var/lib/cardovel/launchd/) with, per label, the path of the loaded
// property list (<label>.loaded), the running program's process id
// (<label>.pid), the verbs it was given, one per line (<label>.log), and
// what the program printed (<label>.out).
namespace platform::LaunchAgents {

// The stand-in program: launchctl beside the application's executable
// (Contents/MacOS of the bundle whose Resources folder the paths object
// names).
QString toolPath();

// The root broker's request that runs launchctl: the user whose session
// the agent's program runs in (the desktop user), then the verb and its
// arguments. The broker names the tool (this bundle's, from its start) and
// the system root itself.
RootRequest rootRequest(const QStringList &arguments);

// The user whose desktop session an agent's program runs in: the user who
// runs this process; for root, the user who called root in (SUDO_USER,
// PKEXEC_UID), else the one user with a running session (/run/user); ""
// when there is none.
QString desktopUser();

// The session files of an agent (autostart entry, user service, its timer),
// named by label, in the folders the paths object gives.
QString autostartEntryPath(const QString &label);
QString servicePath(const QString &label);
QString timerPath(const QString &label);
QString timerWantsLinkPath(const QString &label);

// The stand-in's state folder below a system root ("" or "/" for the real one).
QString stateFolder(const QString &root);

// The user's own LaunchAgents folder: the child "LaunchAgents" of the
// parent of the user's application-data folder (on the Mac
// ~/Library/LaunchAgents; here beside ~/.local/share), below the root.
QString userLaunchAgentsFolder();

// The folders the installation made, so that the uninstallation takes away
// those (when empty) and no folder that was there before it, which another
// program may rely on: records of one path a line. Root's record, in the
// stand-in's state folder below the root, holds what the session files'
// folders needed (on a machine without a desktop /etc/xdg/autostart); the
// user's, in the user's LaunchAgents folder, what that folder needed above
// it (~/.local on a new account).
QString madeFoldersRecord(const QString &root);
QString userMadeFoldersRecord();
// Makes `folder` with its missing parents; the folders it made, the
// outermost first. False when the folder is not there afterwards.
bool makePath(const QString &folder, QStringList *made);
// Adds folders to a record (made with the writer's rights).
void recordMadeFolders(const QString &record, const QStringList &made);
// The folders a record names, each once, the deepest first (so that a
// parent comes after what it holds); none when there is no record.
QStringList recordedFolders(const QString &record);

// The keys of a launchd property list that the stand-in acts on.
struct AgentPlist {
    QString label;
    QString program;       // Program, else the first of ProgramArguments
    QStringList arguments; // ProgramArguments
    bool runAtLoad = false;
    int hour = -1;   // StartCalendarInterval; -1: no daily run
    int minute = -1;
};
// Reads them from the text of a property list (outside input: any bytes).
// False with the reason in *why when the XML is malformed or the list names
// no usable Label (empty, or with a "/") or no program.
bool parseAgentPlist(const QByteArray &plist, AgentPlist *agent, QString *why);

// What the stand-in does for one command line (its main()): 0 on success,
// a message on err and a non-zero status otherwise.
//   [--root R] [--user U] load [-w] <plist>   load the agent, run it when RunAtLoad
//   [--root R] [--user U] unload <plist>      stop it and forget it
//   [--root R] [--user U] start <label>       run the loaded agent's program
//   [--root R] stop <label>                   end the running program
// A property list is loaded only when it is a regular file that belongs to
// root and that no one else may write, as launchd demands of system agents.
// The program runs as the user named by --user, never as root: when that
// user is root or unknown, the desktop user is taken, and when there is
// none nothing runs now (the session files still start it at the next
// login and at the daily time). A program path that a session file cannot
// hold (a control character) is refused (status 5). A start records the
// process id only once the program runs (its exec succeeded); a program
// that cannot run is status 4 and leaves no id. A stop or unload signals
// the recorded process only while it still runs the agent's program, so a
// process that got the number later is never ended, and returns once it
// has ended (SIGTERM, then SIGKILL after launchd's 20 seconds). Start and
// stop of one label take a lock, so a stop never misses a start under way.
int run(const QStringList &arguments, QTextStream &err);

} // namespace platform::LaunchAgents
