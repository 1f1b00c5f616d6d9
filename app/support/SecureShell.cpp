// The privileged shell runner of MainMod.
#include "MainMod.h"

#include "App.h"
#include "AuthorizationShell.h"
#include "ShellQuote.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

namespace MainMod {

AuthorizationShell *SecShell = nullptr;
QString shellCommand;
bool secShellDone = false;
QString secShellReturn;
bool secShellCancelled = false;

namespace {

// Five minutes: far longer than any copy, lpadmin or launchctl run takes,
// short enough that a line that leaves the shell waiting for input (an open
// quote) does not hang the application for good.
constexpr int kDefaultTimeoutMs = 5 * 60 * 1000;
// The longest the windows go without redrawing while a command runs; the
// wait itself ends as soon as the command answers.
constexpr int kRedrawMs = 10;

int g_timeoutMs = kDefaultTimeoutMs;
int g_lastExitStatus = -1;
bool g_lastTimedOut = false;

// Root sessions (RootSession): how many are open, whether SecShell holds the
// session's shell, and the worker's order to start a shell without a line.
int g_sessionDepth = 0;
bool g_sessionShellLive = false;
bool g_launchOnly = false;
// Counts for the bench and the log.
int g_shellsStarted = 0;
int g_requests = 0;

class ShellThread : public QThread {
protected:
    void run() override { ShellThreadRun(); }
};

ShellThread *shellThread = nullptr;

// While a command runs, the windows redraw (the busy page's caption and
// bar), but take no clicks or keys: nothing the user does may start a second
// command while this one runs. Then the caller sleeps on the shell's pipe
// until the command writes or ends, at most until the next redraw: no fixed
// sleep stands between the answer and the caller.
void waitForShell()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    SecShell->waitForOutput(kRedrawMs);
}

// Runs one request: steps shared by both entry points. Returns false when the
// prompt was cancelled.
bool runInSession(const QString &commandLine);

bool runRequest(const QString &commandLine)
{
    ++g_requests;
    if (g_sessionDepth > 0)
        return runInSession(commandLine);
    if (!shellThread)
        shellThread = new ShellThread;
    shellCommand = commandLine;
    secShellDone = false;
    secShellReturn.clear();
    secShellCancelled = false;
    g_lastExitStatus = -1;
    g_lastTimedOut = false;

    // The worker authorises, starts the shell and writes the line; only then
    // may the caller poll, so it waits for the worker's launch step here.
    // The launch step uses the shell object from the worker: this thread
    // runs no events meanwhile (the shell's own poll timer among them).
    shellThread->start();
    shellThread->wait();

    QElapsedTimer clock;
    clock.start();
    while (!secShellDone) {
        waitForShell();
        SecShell->Poll();
        if (!secShellDone && clock.elapsed() > g_timeoutMs) {
            SecShell->terminate();
            g_lastTimedOut = true;
            SecShell->Poll(); // raises Completed for the ended tool
        }
    }
    if (SecShell->ErrorNumber() == 0 && !secShellCancelled && !g_lastTimedOut)
        g_lastExitStatus = SecShell->exitStatus();

    if (secShellCancelled) {
        App::quit(0);
        return false;
    }
    return true;
}

// A marker that no command's output holds: the session's shell prints it,
// with the line's exit status, once the line has ended.
QString endMarker()
{
    QString marker = QStringLiteral("__cardovel_end_");
    for (int i = 0; i < 4; ++i)
        marker += QString::number(QRandomGenerator::system()->generate(), 16);
    return marker;
}

// Starts the session's root shell (the worker's launch step, as for any
// request, without a line). False when the prompt was cancelled or the
// shell could not be started; the request has then ended.
bool startSessionShell()
{
    if (!shellThread)
        shellThread = new ShellThread;
    g_launchOnly = true;
    shellThread->start();
    shellThread->wait();
    g_launchOnly = false;
    if (secShellDone)
        return false; // the launch failed: ShellThreadRun has ended the request
    g_sessionShellLive = true;
    return true;
}

// One request as a line of the session's shell. The line runs in a subshell
// of its own, with no input, so nothing it changes (the folder, variables)
// reaches the next request, and it cannot read the requests that follow.
// Its output is what the shell prints before the end marker; its status is
// the number after it.
bool runInSession(const QString &commandLine)
{
    shellCommand = commandLine;
    secShellDone = false;
    secShellReturn.clear();
    secShellCancelled = false;
    g_lastExitStatus = -1;
    g_lastTimedOut = false;

    if (!g_sessionShellLive || !SecShell || !SecShell->IsLive()) {
        g_sessionShellLive = false;
        if (!startSessionShell()) {
            if (secShellCancelled) {
                App::quit(0);
                return false;
            }
            return true; // launched nothing: ErrorNumber says so
        }
    }
    secShellDone = false;
    secShellReturn.clear();
    const QString marker = endMarker();
    // The line stands alone between the parentheses: a comment at its end
    // ends with it.
    SecShell->Write(QStringLiteral("(\n") + commandLine + QStringLiteral("\n) </dev/null; echo \"") + marker
                    + QStringLiteral(" $?\"\n"));

    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qsizetype at = secShellReturn.indexOf(marker);
        if (at >= 0 && secShellReturn.indexOf(QLatin1Char('\n'), at) > at) {
            bool ok = false;
            const int status = secShellReturn.mid(at + marker.size()).trimmed().toInt(&ok);
            g_lastExitStatus = ok ? status : -1;
            secShellReturn.truncate(at);
            break;
        }
        if (!SecShell->IsLive()) {
            // The line ended the shell itself (an exit of its own): the
            // request has ended with it, and the next one starts a shell.
            g_sessionShellLive = false;
            g_lastExitStatus = SecShell->exitStatus();
            break;
        }
        waitForShell();
        SecShell->Poll();
        if (clock.elapsed() > g_timeoutMs) {
            SecShell->terminate();
            g_lastTimedOut = true;
            g_sessionShellLive = false;
            SecShell->Poll(); // raises Completed for the ended shell
            break;
        }
    }
    secShellDone = true;
    return true;
}

// Ends the session's shell: it leaves through exit, and the end of its
// output is waited for as for any request.
void endSessionShell()
{
    if (!g_sessionShellLive || !SecShell) {
        g_sessionShellLive = false;
        return;
    }
    g_sessionShellLive = false;
    SecShell->WriteLine(QStringLiteral("exit"));
    QElapsedTimer clock;
    clock.start();
    while (SecShell->IsLive()) {
        SecShell->waitForOutput(kRedrawMs);
        SecShell->Poll();
        if (SecShell->IsLive() && clock.elapsed() > g_timeoutMs) {
            SecShell->terminate();
            SecShell->Poll();
        }
    }
    secShellDone = true;
}

} // namespace

RootSession::RootSession()
{
    ++g_sessionDepth;
}

RootSession::~RootSession()
{
    if (--g_sessionDepth == 0)
        endSessionShell();
}

int rootShellsStarted()
{
    return g_shellsStarted;
}

int rootRequests()
{
    return g_requests;
}

void ShellThreadRun()
{
    if (!SecShell) {
        SecShell = new AuthorizationShell;
        // Polls and events run on the caller's (main) thread.
        if (QCoreApplication::instance())
            SecShell->moveToThread(QCoreApplication::instance()->thread());
        QObject::connect(SecShell, &AuthorizationShell::Completed, SecShell, &SecShellDoneEvent,
                         Qt::DirectConnection);
        QObject::connect(SecShell, &AuthorizationShell::DataAvailable, SecShell, &SecShellDataEvent,
                         Qt::DirectConnection);
    }
    if (SecShell->AuthorizeAndExecute(QStringLiteral("/bin/sh"), {QStringLiteral("-i")})) {
        ++g_shellsStarted;
        secShellDone = false;
        secShellReturn.clear();
        // A session's shell gets its lines one by one (runInSession).
        if (!g_launchOnly)
            SecShell->WriteLine(shellCommand + QStringLiteral("; exit"));
    } else {
        // ErrorNumber 0 after a failed launch means the prompt was dismissed.
        secShellCancelled = SecShell->wasCancelled();
        secShellDone = true;
    }
}

void SecShellDoneEvent()
{
    secShellDone = true;
}

void SecShellDataEvent()
{
    secShellReturn += SecShell->ReadAll();
}

namespace {
// A half surrogate would reach the root shell as "?", a wildcard: such a
// line is refused before any prompt, as a command that did not run.
bool refusedLine(const QString &commandLine)
{
    if (ShellQuote::isValidText(commandLine))
        return false;
    g_lastExitStatus = -1;
    g_lastTimedOut = false;
    qWarning().noquote() << ShellQuote::invalidTextMessage(QStringLiteral("command line")) << "It was not run.";
    return true;
}
} // namespace

bool doSecureShell(const QString &commandLine)
{
    if (refusedLine(commandLine))
        return false;
    if (!runRequest(commandLine))
        return false;
    return SecShell->ErrorNumber() == 0 && !g_lastTimedOut;
}

QString doSecureShellString(const QString &commandLine)
{
    if (refusedLine(commandLine) || !runRequest(commandLine))
        return QString();
    return secShellReturn;
}

int lastExitStatus()
{
    return g_lastExitStatus;
}

bool lastTimedOut()
{
    return g_lastTimedOut;
}

void setShellTimeout(int milliseconds)
{
    g_timeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs;
}

int shellTimeout()
{
    return g_timeoutMs;
}

void shutdownShell()
{
    delete SecShell;
    SecShell = nullptr;
    delete shellThread;
    shellThread = nullptr;
}

} // namespace MainMod
