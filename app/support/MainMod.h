#pragma once

#include <QFileInfo>
#include <QString>
#include <optional>

#include "ToolRun.h"

class AuthorizationShell;

// Root commands: one command line at a time runs in a root /bin/sh on a
// worker thread while the caller waits; plus the privileged file operations
// and the number helpers that many windows share.
namespace MainMod {

// --- privileged shell ------------------------------------------------------
extern AuthorizationShell *SecShell;
// The line of the request that runs now, or ran last.
extern QString shellCommand;

// Runs the line as root in the root shell and waits for its end. The result
// (the same a tool run as the user gives): the command's exit status and
// what it wrote to standard output, untrimmed (its standard error is not
// kept: errorText says only why a request did not run). failedToStart when
// the line was refused, the prompt was cancelled or the shell could not be
// started; timedOut when the command outlived the bound and was ended. A
// request that did not run to its end has exitStatus -1.
platform::ToolResult runAsRoot(const QString &commandLine);

// How long a privileged command may run before it is ended (milliseconds).
void setShellTimeout(int milliseconds);
int shellTimeout();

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
// Runs root's file tool with these arguments, as runAsRoot runs its
// command line. In a session the tool runs once, in its serve mode, in the
// session's shell, and takes the session's steps one after another from it:
// one program start for all of them. The result as runAsRoot's.
platform::ToolResult runToolRequest(const QString &tool, const QStringList &arguments, const QString &commandLine);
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
// Not started, with nothing run, when the tool itself fails the check root
// applies to the programs it runs; otherwise as runAsRoot.
platform::ToolResult runRootTool(const QStringList &arguments, const QString &lastNamedAs = QString());
// cp -R -p -f as root: for folders that no one but root may write. Where
// others may write, the root file tool's install (runRootTool) copies.
// Each answers with its root request's result; one that finds nothing to do
// (the item already as asked) runs nothing and answers with status 0.
platform::ToolResult ShellCopy(const QFileInfo &source, const QFileInfo &destination);
platform::ToolResult ShellMakeFolder(const QFileInfo &folder);
// Removes the item; a link itself, never what it points at.
platform::ToolResult ShellRemove(const QFileInfo &item);
// Both refuse a symbolic link (not started, nothing run): root must not
// change whatever a link planted in a shared folder points at.
platform::ToolResult ShellSetOwner(const QFileInfo &item, const QString &ownerText);
platform::ToolResult ShellSetPerms(const QFileInfo &item, const QString &modeText);
bool NotNilAndExists(const std::optional<QFileInfo> &item);
bool NotNilAndDoesntExist(const std::optional<QFileInfo> &item);

// The item's path in shell-path form, the one way a path enters a command.
QString shellPathOf(const QFileInfo &item);

// --- numbers -----------------------------------------------------------------
double RoundDecimals(double value, int places);
QString iscommafunc(const QString &numberText);
// A number as the settings record and the PPD store it, for the raster
// filter, which reads plain decimals only: an optional minus sign, digits
// and at most one point, never an exponent ("0.00001", not "1e-05"; "2e+20"
// in full). 15 significant digits at most (what a double holds, so that
// 56.99999999999999 is "57"), no trailing zeros; "0" for zero, for what
// rounds to it and for what is no number.
QString plainDecimal(double value);

} // namespace MainMod
