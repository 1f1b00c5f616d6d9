#pragma once

#include <QFileInfo>
#include <QString>
#include <functional>
#include <optional>

#include "Authorization.h"
#include "ToolRun.h"

class AuthorizationShell;

// Root's requests: one at a time runs through the root broker while the
// caller waits (the broker is started on a worker thread); plus the
// privileged file operations and the number helpers that many windows share.
namespace MainMod {

// --- root requests ---------------------------------------------------------
extern AuthorizationShell *SecShell;
// The request that runs now, or ran last.
extern platform::RootRequest lastRequest;

// Runs the request as root through the root broker and waits for its end.
// The result (the same a tool run as the user gives): the tool's exit
// status and what it wrote to standard output, untrimmed (standard error
// only where the broker takes it into the output: the CUPS tools that
// change something). failedToStart, with the reason in errorText, when the
// request was refused (here, or by the broker, which runs nothing it does
// not know), the prompt was cancelled (cancelled too) or the broker could
// not be started, or when the broker ended (or answered what cannot be
// read) before the tool's status came: whatever the tool did then, it is no
// success; timedOut when the tool outlived the bound and was ended. A request that
// did not run to its end has exitStatus -1 (crashSignal says which signal
// ended a tool). Outside a RootSession the broker is started for this
// request and ends with it.
platform::ToolResult runAsRoot(const platform::RootRequest &request);

// Where the user is told, once in the run, that root work is refused because
// another program traces Cardovel (the window shows it in a message box);
// without one it goes to the log only.
void setTracedNotice(std::function<void(const QString &text)> notice);

// How long a root request may run before it is ended (milliseconds).
void setShellTimeout(int milliseconds);
int shellTimeout();

// What a cancelled administrator prompt ends: the application (the
// start-up's installation, without which Cardovel can set up nothing), or
// only the piece of work that asked (a queue's installation or removal, a
// maintenance step, a listing), which then says once what it did not do.
enum class OnCancel { EndApplication, EndPiece };

// One piece of work that needs root (a start's installation, a queue's
// installation, a maintenance step): its requests run through one root
// broker, started at the first request, while a RootSession lives; each
// still waits for its own answer. The broker ends with the outermost
// session, and root with it: a later piece starts a broker of its own
// (which polkit may let through without asking again, for a few minutes).
// Once its prompt is cancelled, no request of the piece asks again: each
// answers at once as not run (pieceCancelled() then says why). The
// outermost session decides what the cancel ends; a request outside any
// session ends the application.
class RootSession {
public:
    explicit RootSession(OnCancel onCancel = OnCancel::EndApplication);
    ~RootSession();
    RootSession(const RootSession &) = delete;
    RootSession &operator=(const RootSession &) = delete;
};
// Whether the administrator prompt of the piece of work that runs now (the
// outermost RootSession) was cancelled: nothing more of it is tried.
bool pieceCancelled();
// The reason a request gives when its piece's prompt was cancelled.
QString cancelledText();
// Root brokers started, and requests run, in this process so far.
int rootBrokersStarted();
int rootRequests();

void ShellThreadRun();
void SecShellDoneEvent();
void SecShellDataEvent();

// Ends the broker, if one runs, and destroys the shell object (and frees
// its authorization). Runs at exit.
void shutdownShell();

// --- privileged file operations ---------------------------------------------
// Runs a step of root's file tool (cardovel-rootfs: its operation and
// arguments) as root, as runAsRoot runs its request.
platform::ToolResult runRootTool(const QStringList &arguments);
// A copy as root (root's file tool's install: modes and times kept, the
// item in place in one rename).
// Each answers with its root request's result; one that finds nothing to do
// (the item already as asked) runs nothing and answers with status 0.
platform::ToolResult ShellCopy(const QFileInfo &source, const QFileInfo &destination);
platform::ToolResult ShellMakeFolder(const QFileInfo &folder);
// A system folder and the missing folders above it, each made root's with
// mode 755 (as mkdir -p -m 755 as root would make them).
platform::ToolResult MakeSystemFolder(const QString &folder);
// Removes the item; a link itself, never what it points at.
platform::ToolResult ShellRemove(const QFileInfo &item);
// Both refuse a symbolic link (not started, nothing run): root must not
// change whatever a link planted in a shared folder points at.
platform::ToolResult ShellSetOwner(const QFileInfo &item, const QString &ownerText);
platform::ToolResult ShellSetPerms(const QFileInfo &item, const QString &modeText);
bool NotNilAndExists(const std::optional<QFileInfo> &item);
bool NotNilAndDoesntExist(const std::optional<QFileInfo> &item);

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
