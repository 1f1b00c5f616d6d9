// The privileged shell runner of MainMod.
#include "MainMod.h"

#include "App.h"
#include "AuthorizationShell.h"
#include "ShellQuote.h"
#include "System.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

namespace MainMod {

AuthorizationShell *SecShell = nullptr;
QString shellCommand;

namespace {

// The request that runs now: whether it has ended, what it wrote, whether
// the user dismissed the administrator prompt for it (kept apart from the
// output, so a command that prints the old cancel marker cannot end the
// application). The shell's event handlers fill them in.
bool secShellDone = false;
QString secShellReturn;
bool secShellCancelled = false;

// Five minutes: far longer than any copy, lpadmin or launchctl run takes,
// short enough that a line that leaves the shell waiting for input (an open
// quote) does not hang the application for good.
constexpr int kDefaultTimeoutMs = 5 * 60 * 1000;
// The longest the windows go without redrawing while a command runs; the
// wait itself ends as soon as the command answers.
constexpr int kRedrawMs = 10;

int g_timeoutMs = kDefaultTimeoutMs;
// How the request that runs now ended, until runAsRoot (or runToolRequest)
// hands it to its caller as the request's result.
int g_requestStatus = -1;
bool g_requestTimedOut = false;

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
    // The shell's own poll timer may take the answer while the events run:
    // then there is nothing to sleep for.
    const qsizetype before = secShellReturn.size();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (secShellReturn.size() == before && !secShellDone)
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
    g_requestStatus = -1;
    g_requestTimedOut = false;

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
            g_requestTimedOut = true;
            SecShell->Poll(); // raises Completed for the ended tool
        }
    }
    if (SecShell->ErrorNumber() == 0 && !secShellCancelled && !g_requestTimedOut)
        g_requestStatus = SecShell->exitStatus();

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

// Root's file tool serving the session (its serve mode), while it runs in
// the session's shell: the tool's path, the marker of its answers, and the
// marker the shell prints when the serving run ends.
struct ServingTool {
    bool running = false;
    QString path;
    QString marker;
    QString endOfRun;
};
ServingTool g_tool;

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
    g_tool = ServingTool();
    return true;
}

// The start of a request in a session: its own flags and output, and the
// session's shell, started when there is none. False when the request has
// ended there (a cancelled prompt, a shell that could not be started).
bool beginSessionRequest(const QString &commandLine, bool *launched)
{
    shellCommand = commandLine;
    secShellDone = false;
    secShellReturn.clear();
    secShellCancelled = false;
    g_requestStatus = -1;
    g_requestTimedOut = false;
    *launched = true;
    if (!g_sessionShellLive || !SecShell || !SecShell->IsLive()) {
        g_sessionShellLive = false;
        if (!startSessionShell()) {
            *launched = !secShellCancelled;
            if (secShellCancelled)
                App::quit(0);
            return false;
        }
    }
    secShellDone = false;
    secShellReturn.clear();
    return true;
}

enum class Answer { Line, Ended, TimedOut };

// Waits until the output holds one of the markers and the rest of its line;
// *status gets the number after it, *which the marker's index, and the
// output keeps only what came before. Ended: the shell ended first (the
// session's shell is gone); TimedOut: the request outlived the bound and
// the shell was ended.
Answer waitForMarkers(const QStringList &markers, int *status, int *which = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        for (int i = 0; i < markers.size(); ++i) {
            const qsizetype at = secShellReturn.indexOf(markers.at(i));
            if (at < 0 || secShellReturn.indexOf(QLatin1Char('\n'), at) < 0)
                continue;
            bool ok = false;
            *status = secShellReturn.mid(at + markers.at(i).size()).trimmed().toInt(&ok);
            if (!ok)
                *status = -1;
            if (which)
                *which = i;
            secShellReturn.truncate(at);
            return Answer::Line;
        }
        if (!SecShell->IsLive()) {
            g_sessionShellLive = false;
            g_tool = ServingTool();
            *status = SecShell->exitStatus();
            return Answer::Ended;
        }
        waitForShell();
        SecShell->Poll();
        if (clock.elapsed() > g_timeoutMs) {
            SecShell->terminate();
            g_sessionShellLive = false;
            g_tool = ServingTool();
            SecShell->Poll(); // raises Completed for the ended shell
            *status = -1;
            return Answer::TimedOut;
        }
    }
}

Answer waitForMarker(const QString &marker, int *status)
{
    return waitForMarkers({marker}, status);
}

// Waits for the shell to leave, ending it once it outlives the time limit.
void waitForShellEnd()
{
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
}

// After a serving run of the file tool that did not end well, the session's
// shell leaves (the line that started the run says so): its end is waited
// for, so that the next request starts a shell of its own.
void awaitSessionShellEnd()
{
    g_tool = ServingTool();
    g_sessionShellLive = false;
    waitForShellEnd();
    secShellReturn.clear();
}

// Ends the file tool's serving run, if one runs: an empty request, and the
// shell's own marker after it. The shell reads its next line itself.
void endServingTool()
{
    if (!g_tool.running)
        return;
    const QString endOfRun = g_tool.endOfRun;
    g_tool = ServingTool();
    secShellReturn.clear();
    SecShell->Write(QStringLiteral("0\n"));
    int status = -1;
    if (waitForMarker(endOfRun, &status) == Answer::Line && status != 0)
        awaitSessionShellEnd();
    secShellReturn.clear();
}

// One request as a line of the session's shell. The line runs in a subshell
// of its own, with no input, so nothing it changes (the folder, variables)
// reaches the next request, and it cannot read the requests that follow.
// Its output is what the shell prints before the end marker; its status is
// the number after it.
bool runInSession(const QString &commandLine)
{
    bool launched = false;
    if (!beginSessionRequest(commandLine, &launched))
        return launched;
    endServingTool();
    const QString marker = endMarker();
    // The line stands alone between the parentheses: a comment at its end
    // ends with it.
    SecShell->Write(QStringLiteral("(\n") + commandLine + QStringLiteral("\n) </dev/null; echo \"") + marker
                    + QStringLiteral(" $?\"\n"));
    int status = -1;
    switch (waitForMarker(marker, &status)) {
    case Answer::Line:
    case Answer::Ended: // the line ended the shell itself, and its request with it
        g_requestStatus = status;
        break;
    case Answer::TimedOut:
        g_requestTimedOut = true;
        break;
    }
    secShellDone = true;
    return true;
}

// One step of root's file tool in a session: the tool, started once in the
// session's shell in its serve mode, reads the step's words from the same
// input and answers with its status. The shell's line that starts it names
// the tool by path, as a command line of the step would.
bool runToolInSession(const QString &tool, const QStringList &arguments, const QString &commandLine)
{
    bool launched = false;
    if (!beginSessionRequest(commandLine, &launched))
        return launched;
    if (g_tool.running && g_tool.path != tool)
        endServingTool();
    if (!g_tool.running) {
        ServingTool serving;
        serving.path = tool;
        serving.marker = endMarker();
        serving.endOfRun = endMarker();
        // Not in a subshell, nor without input: the tool reads the requests
        // that follow from the shell's own input, and stops reading at the
        // end of the last, where the shell goes on. A run that ends any other
        // way (the tool failed, or died in the middle of a request) ends the
        // shell too, before it could read what was meant for the tool as
        // commands of its own.
        SecShell->Write(ShellQuote::shellPath(tool) + QStringLiteral(" serve ") + serving.marker
                        + QStringLiteral("; s=$?; echo \"") + serving.endOfRun
                        + QStringLiteral(" $s\"; [ \"$s\" = 0 ] || exit 1\n"));
        int status = -1;
        int which = -1;
        const Answer started =
            waitForMarkers({serving.marker + QStringLiteral(" ready"), serving.endOfRun}, &status, &which);
        secShellReturn.clear();
        if (started != Answer::Line || which != 0) {
            // The tool did not start: the shell has ended, or its line has
            // and the shell leaves after it.
            if (started == Answer::TimedOut)
                g_requestTimedOut = true;
            if (started == Answer::Line && status != 0)
                awaitSessionShellEnd();
            secShellDone = true;
            return true;
        }
        serving.running = true;
        g_tool = serving;
    }
    // The step's words, each preceded by its length in bytes (as written).
    QString request = QString::number(arguments.size()) + QLatin1Char('\n');
    for (const QString &word : arguments)
        request += QString::number(word.toUtf8().size()) + QLatin1Char('\n') + word;
    SecShell->Write(request);
    int status = -1;
    int which = -1;
    switch (waitForMarkers({g_tool.marker + QLatin1Char(' '), g_tool.endOfRun}, &status, &which)) {
    case Answer::Line:
        if (which == 0) {
            g_requestStatus = status;
        } else {
            // The serving run ended in the middle of the request, and the
            // shell with it.
            g_requestStatus = -1;
            if (status != 0)
                awaitSessionShellEnd();
            else
                g_tool = ServingTool();
        }
        break;
    case Answer::Ended:
        g_requestStatus = -1;
        break;
    case Answer::TimedOut:
        g_requestTimedOut = true;
        break;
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
        g_tool = ServingTool();
        return;
    }
    endServingTool();
    if (!g_sessionShellLive || !SecShell->IsLive()) {
        g_sessionShellLive = false;
        return;
    }
    g_sessionShellLive = false;
    SecShell->WriteLine(QStringLiteral("exit"));
    waitForShellEnd();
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
    if (SecShell->AuthorizeAndExecute(platform::toolPath(platform::Tool::Sh), {QStringLiteral("-i")})) {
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
bool refusedLine(const QString &commandLine, platform::ToolResult *result)
{
    if (ShellQuote::isValidText(commandLine))
        return false;
    result->failedToStart = true;
    result->errorText = ShellQuote::invalidTextMessage(QStringLiteral("command line"));
    qWarning().noquote() << result->errorText << "It was not run.";
    return true;
}

// The request's result once it has ended (or never started: `launched`
// false, or a shell that could not be started or was refused).
platform::ToolResult requestResult(bool launched)
{
    platform::ToolResult result;
    result.output = secShellReturn;
    result.timedOut = g_requestTimedOut;
    if (!launched || !SecShell || SecShell->ErrorNumber() != 0) {
        result.failedToStart = true;
        result.output.clear();
        result.errorText = secShellCancelled ? QStringLiteral("The administrator prompt was cancelled.")
                                             : QStringLiteral("The root shell could not be started.");
        return result;
    }
    result.exitStatus = g_requestTimedOut ? -1 : g_requestStatus;
    return result;
}
} // namespace

platform::ToolResult runAsRoot(const QString &commandLine)
{
    platform::ToolResult refusal;
    if (refusedLine(commandLine, &refusal))
        return refusal;
    return requestResult(runRequest(commandLine));
}

platform::ToolResult runToolRequest(const QString &tool, const QStringList &arguments, const QString &commandLine)
{
    if (g_sessionDepth == 0 || arguments.isEmpty())
        return runAsRoot(commandLine);
    platform::ToolResult refusal;
    if (refusedLine(commandLine, &refusal))
        return refusal;
    ++g_requests;
    return requestResult(runToolInSession(tool, arguments, commandLine));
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
