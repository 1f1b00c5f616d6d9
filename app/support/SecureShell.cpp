// The privileged shell runner of MainMod.
#include "MainMod.h"

#include "App.h"
#include "AuthorizationShell.h"
#include "ShellQuote.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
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
constexpr int kPollSleepMs = 10;

int g_timeoutMs = kDefaultTimeoutMs;
int g_lastExitStatus = -1;
bool g_lastTimedOut = false;

class ShellThread : public QThread {
protected:
    void run() override { ShellThreadRun(); }
};

ShellThread *shellThread = nullptr;

// While a command runs, the windows redraw (the busy page's caption and
// bar), but take no clicks or keys: nothing the user does may start a second
// command while this one runs.
void yieldToWindows()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kPollSleepMs);
    QThread::msleep(kPollSleepMs);
}

// Runs one request: steps shared by both entry points. Returns false when the
// prompt was cancelled.
bool runRequest(const QString &commandLine)
{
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
        yieldToWindows();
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

} // namespace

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
        secShellDone = false;
        secShellReturn.clear();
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
