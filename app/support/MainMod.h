#pragma once

#include <QFileInfo>
#include <QString>
#include <optional>

class AuthorizationShell;

// Root commands: one command line at a time runs in a root /bin/sh on a
// worker thread while the caller waits; plus the privileged file operations
// and the number helpers that many windows share.
namespace MainMod {

// --- privileged shell ------------------------------------------------------
extern AuthorizationShell *SecShell;
extern QString shellCommand;
extern bool secShellDone;
extern QString secShellReturn;
// The user dismissed the administrator prompt for the current request. Kept
// apart from the output, so a command that prints the old cancel marker
// cannot end the application.
extern bool secShellCancelled;

// Runs the line as root and waits for its end. True when the shell was
// authorised, started and given the line; the command's own exit status is
// in lastExitStatus().
bool doSecureShell(const QString &commandLine);
// The same run; returns what the command wrote to standard output, untrimmed,
// or "" when the prompt was cancelled or the shell could not be started.
QString doSecureShellString(const QString &commandLine);

// Exit status of the last privileged command: 0 for success, -1 when it did
// not run to its end (not started, cancelled, killed, or over the wait bound).
int lastExitStatus();
// True when the last privileged command was ended for outliving the bound.
bool lastTimedOut();
// How long a privileged command may run before it is ended (milliseconds).
void setShellTimeout(int milliseconds);

// The root steps that follow one another in one piece of work (the driver
// installation, a queue's installation) run in one root shell while a
// RootSession lives: one prompt's worth of broker requests, one shell, and
// each request still waits for its own answer. Each line runs in a subshell
// of its own, so a request's folder and variables do not reach the next;
// its output and exit status are its own as without a session. The shell is
// started at the first request and ends with the outermost session.
class RootSession {
public:
    RootSession();
    ~RootSession();
    RootSession(const RootSession &) = delete;
    RootSession &operator=(const RootSession &) = delete;
};
// Runs root's file tool with these arguments, as doSecureShell runs its
// command line. In a session the tool runs once, in its serve mode, in the
// session's shell, and takes the session's steps one after another from it:
// one program start for all of them. Output and status as doSecureShell.
bool runToolRequest(const QString &tool, const QStringList &arguments, const QString &commandLine);
// Root shells started, and requests run, in this process so far.
int rootShellsStarted();
int rootRequests();

void ShellThreadRun();
void SecShellDoneEvent();
void SecShellDataEvent();

// Destroys the shell object (and frees its authorization). Runs at exit.
void shutdownShell();

// --- privileged file operations ---------------------------------------------
// Runs the application's root file tool (platform::RootTool) with these
// arguments as root; `lastNamedAs` replaces the shell form of the last one.
// False, with nothing run, when the tool itself fails the check root
// applies to the programs it runs; otherwise as doSecureShell.
bool runRootTool(const QStringList &arguments, const QString &lastNamedAs = QString());
// cp -R -p -f as root: for folders that no one but root may write. Where
// others may write, the root file tool's install (runRootTool) copies.
bool ShellCopy(const QFileInfo &source, const QFileInfo &destination);
bool ShellMakeFolder(const QFileInfo &folder);
// Removes the item; a link itself, never what it points at.
bool ShellRemove(const QFileInfo &item);
// Both refuse a symbolic link (false, nothing run): root must not change
// whatever a link planted in a shared folder points at.
bool ShellSetOwner(const QFileInfo &item, const QString &ownerText);
bool ShellSetPerms(const QFileInfo &item, const QString &modeText);
bool NotNilAndExists(const std::optional<QFileInfo> &item);
bool NotNilAndDoesntExist(const std::optional<QFileInfo> &item);

// The item's path in shell-path form, the one way a path enters a command.
QString shellPathOf(const QFileInfo &item);

// --- numbers -----------------------------------------------------------------
double RoundDecimals(double value, int places);
QString iscommafunc(const QString &numberText);

} // namespace MainMod
