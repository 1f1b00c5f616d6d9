#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextStream;

// The launch-agent service. The Mac's launchd loads a property list from
// /Library/LaunchAgents, runs its program at load, on request and at the
// daily time it names, and stops it on request. This platform has no
// launchd: the application runs our own launchctl, which keeps the same
// four verbs (load, unload, start, stop) for the agents of the application.
//
// State of the stand-in, below the system root: a folder per root
// (var/lib/cardovel/launchd/) with, per label, the path of the loaded
// property list (<label>.loaded), the running program's process id
// (<label>.pid), the verbs it was given, one per line (<label>.log), and
// what the program printed (<label>.out). The daily calendar run is not
// scheduled here; the helper runs at load and on start.
namespace platform::LaunchAgents {

// The stand-in program: launchctl beside the application's executable
// (Contents/MacOS of the bundle whose Resources folder the paths object
// names).
QString toolPath();

// A launchctl command line for the privileged shell: the tool, the system
// root and the user whose session the agent's program runs in, then the
// verb and its arguments, every value as one shell word.
QString commandLine(const QStringList &arguments);

// The stand-in's state folder below a system root ("" or "/" for the real one).
QString stateFolder(const QString &root);

// The user's own LaunchAgents folder: the child "LaunchAgents" of the
// parent of the user's application-data folder (on the Mac
// ~/Library/LaunchAgents; here beside ~/.local/share), below the root.
QString userLaunchAgentsFolder();

// The keys of a launchd property list that the stand-in acts on.
struct AgentPlist {
    QString label;
    QString program;       // Program, else the first of ProgramArguments
    QStringList arguments; // ProgramArguments
    bool runAtLoad = false;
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
// The program runs as the user named by --user, never as root unless that
// user is root: a launch agent runs in the user's session. Root runs it only
// when the program and every folder above it belong to root and no one else
// may write them; otherwise the start is refused (status 6). A stop or
// unload signals the recorded process only while it still runs the agent's
// program, so a process that got the number later is never ended.
int run(const QStringList &arguments, QTextStream &err);

} // namespace platform::LaunchAgents
