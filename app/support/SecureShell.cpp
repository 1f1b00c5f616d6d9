// The root request runner of MainMod: requests go to the root broker, one
// at a time, and their answers come back as frames (tools/rootbroker/protocol.h).
#include "MainMod.h"

#include "App.h"
#include "AuthorizationShell.h"
#include "ProcessPrivacy.h"
#include "ShellQuote.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QStringDecoder>
#include <QThread>

namespace MainMod {

AuthorizationShell *SecShell = nullptr;
platform::RootRequest lastRequest;

namespace {

// Five minutes: far longer than any copy, lpadmin or launchctl run takes,
// short enough that a tool that waits for something that never comes does
// not hang the application for good.
constexpr int kDefaultTimeoutMs = 5 * 60 * 1000;
// The longest the windows go without redrawing while a request runs; the
// wait itself ends as soon as the broker answers.
constexpr int kRedrawMs = 10;

int g_timeoutMs = kDefaultTimeoutMs;

// Open root sessions; the broker lives while there is one.
int g_sessionDepth = 0;
// What a cancelled prompt ends, as the outermost session said, and whether
// the prompt of its piece was cancelled.
OnCancel g_onCancel = OnCancel::EndApplication;
bool g_pieceCancelled = false;
// Where the refusal of a traced process is said, and whether it was.
std::function<void(const QString &)> g_tracedNotice;
bool g_tracedNoticeShown = false;
// Whether the worker's last launch started a broker.
bool g_launched = false;
// What the broker wrote that is not taken yet.
QByteArray g_incoming;
// Counts for the bench and the log.
int g_brokersStarted = 0;
int g_requests = 0;

class ShellThread : public QThread {
protected:
    void run() override { ShellThreadRun(); }
};

ShellThread *shellThread = nullptr;

// While a request runs, the windows redraw (the busy page's caption and
// bar), but take no clicks or keys: nothing the user does may start a second
// request while this one runs. Then the caller sleeps on the broker's pipe
// until it writes or ends, at most until the next redraw: no fixed sleep
// stands between the answer and the caller.
void waitForBroker()
{
    // The shell object's own poll timer may take the answer while the events
    // run: then there is nothing to sleep for.
    const qsizetype before = g_incoming.size();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (g_incoming.size() == before && SecShell->IsLive())
        SecShell->waitForOutput(kRedrawMs);
}

// Waits for the broker to leave, ending it once it outlives the time limit.
void waitForBrokerEnd()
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
    g_incoming.clear();
}

// Ends the broker, if one runs: its input closes, and it leaves.
void endBroker()
{
    if (!SecShell || !SecShell->IsLive())
        return;
    SecShell->closeInput();
    waitForBrokerEnd();
}

enum class Launch { Started, Cancelled, Failed };

// Starts a broker: the worker authorises and starts it while this thread
// waits (it runs no events meanwhile, the shell's own poll timer among them).
Launch startBroker()
{
    if (!shellThread)
        shellThread = new ShellThread;
    g_launched = false;
    shellThread->start();
    shellThread->wait();
    if (g_launched) {
        ++g_brokersStarted;
        g_incoming.clear();
        return Launch::Started;
    }
    // ErrorNumber 0 after a failed launch means the prompt was dismissed.
    return SecShell->wasCancelled() ? Launch::Cancelled : Launch::Failed;
}

enum class Frame { Incomplete, Output, Status, Refusal, Broken };

// Takes one whole frame of the broker's answer from what has arrived.
Frame takeFrame(QByteArray *payload, int *number)
{
    const qsizetype end = g_incoming.indexOf('\n');
    if (end < 0)
        return g_incoming.size() > 32 ? Frame::Broken : Frame::Incomplete;
    const QByteArray head = g_incoming.left(end);
    bool ok = false;
    const int value = head.size() > 2 && head.at(1) == ' ' ? head.mid(2).toInt(&ok) : 0;
    if (!ok)
        return Frame::Broken;
    const char kind = head.at(0);
    if (kind == 's') {
        *number = value;
        g_incoming.remove(0, end + 1);
        return Frame::Status;
    }
    if ((kind != 'o' && kind != 'r') || value < 0)
        return Frame::Broken;
    if (g_incoming.size() < end + 1 + value)
        return Frame::Incomplete;
    *payload = g_incoming.mid(end + 1, value);
    g_incoming.remove(0, end + 1 + value);
    return kind == 'o' ? Frame::Output : Frame::Refusal;
}

// A half surrogate would reach the tool as U+FFFD, not as what the caller
// meant: such a request is refused before any prompt, as one that did not run.
bool refusedHere(const platform::RootRequest &request, platform::ToolResult *result)
{
    if (request.verb.isEmpty()) {
        *result = platform::ToolResult::notRun(QStringLiteral("No root request was given."));
        return true;
    }
    for (const QString &text : QStringList{request.verb} + request.arguments) {
        if (!ShellQuote::isValidText(text)) {
            *result = platform::ToolResult::notRun(ShellQuote::invalidTextMessage(QStringLiteral("root request")));
            qWarning().noquote() << result->errorText << "It was not run.";
            return true;
        }
    }
    return false;
}

// A request whose broker gave no status: whatever the tool did (it may have
// run in part, or not at all), it is a failure. What it printed until then
// stays in the output.
platform::ToolResult unanswered(platform::ToolResult result, const platform::RootRequest &request, const QString &why)
{
    result.failedToStart = true;
    result.errorText = why;
    qWarning().noquote() << why << "(" << request.text() << ")";
    return result;
}

// Sends the request to the live broker and waits for its answer.
platform::ToolResult exchange(const platform::RootRequest &request)
{
    platform::ToolResult result;
    SecShell->Write(request.encoded());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QByteArray payload;
        int number = 0;
        switch (takeFrame(&payload, &number)) {
        case Frame::Output:
            result.output += decoder.decode(payload);
            continue;
        case Frame::Status:
            if (number >= 0) {
                result.exitStatus = number;
            } else {
                result.exitStatus = -1;
                result.crashSignal = -number;
            }
            return result;
        case Frame::Refusal:
            result.failedToStart = true;
            result.output.clear();
            result.errorText = QStringLiteral("The root broker refused the request: ") + QString::fromUtf8(payload);
            qWarning().noquote() << result.errorText << "(" << request.text() << ")";
            return result;
        case Frame::Broken:
            // Not the broker's answer: nothing more from it can be trusted.
            qWarning() << "the root broker's answer could not be read; it is ended";
            SecShell->terminate();
            SecShell->Poll();
            return unanswered(result, request, QStringLiteral("The root broker's answer could not be read."));
        case Frame::Incomplete:
            break;
        }
        if (!SecShell->IsLive())
            return unanswered(result, request, QStringLiteral("The root broker ended before it answered."));
        waitForBroker();
        SecShell->Poll();
        if (clock.elapsed() > g_timeoutMs) {
            // Closing its pipes ends the broker and the tool it runs.
            SecShell->terminate();
            SecShell->Poll();
            result.timedOut = true;
            return result;
        }
    }
}

} // namespace

RootSession::RootSession(OnCancel onCancel)
{
    if (g_sessionDepth++ == 0) {
        g_onCancel = onCancel;
        g_pieceCancelled = false;
    }
}

RootSession::~RootSession()
{
    if (--g_sessionDepth == 0) {
        endBroker();
        g_pieceCancelled = false;
        g_onCancel = OnCancel::EndApplication;
    }
}

bool pieceCancelled()
{
    return g_sessionDepth > 0 && g_pieceCancelled;
}

QString cancelledText()
{
    return QStringLiteral("The administrator prompt was cancelled.");
}

namespace {
platform::ToolResult cancelledResult()
{
    platform::ToolResult result = platform::ToolResult::notRun(cancelledText());
    result.cancelled = true;
    return result;
}
} // namespace

int rootBrokersStarted()
{
    return g_brokersStarted;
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
    g_launched = SecShell->AuthorizeAndExecute();
}

void SecShellDoneEvent()
{
    // The broker has ended: the request that waits for it sees so itself.
}

void SecShellDataEvent()
{
    g_incoming += SecShell->takeBytes();
}

platform::ToolResult runAsRoot(const platform::RootRequest &request)
{
    platform::ToolResult result;
    if (refusedHere(request, &result))
        return result;
    // One Cancel is the answer for the whole piece of work: no request of it
    // asks again.
    if (pieceCancelled())
        return cancelledResult();
    ++g_requests;
    lastRequest = request;
    if (!SecShell || !SecShell->IsLive()) {
        // A process that another one traces is that one's to steer: it
        // starts no broker (a tracer that came before the start counts, even
        // when it has let go since).
        const QString traced = platform::tracedProblem();
        if (!traced.isEmpty()) {
            qCritical().noquote() << traced;
            if (g_tracedNotice && !g_tracedNoticeShown) {
                g_tracedNoticeShown = true;
                g_tracedNotice(traced);
            }
            return platform::ToolResult::notRun(traced);
        }
        switch (startBroker()) {
        case Launch::Started:
            break;
        case Launch::Cancelled:
            if (g_sessionDepth > 0)
                g_pieceCancelled = true;
            if (g_sessionDepth == 0 || g_onCancel == OnCancel::EndApplication)
                App::quit(0);
            else
                qInfo() << "the administrator prompt was cancelled: the piece of work ends";
            return cancelledResult();
        case Launch::Failed:
            return platform::ToolResult::notRun(QStringLiteral("The root broker could not be started."));
        }
    }
    result = exchange(request);
    if (g_sessionDepth == 0)
        endBroker();
    return result;
}

void setTracedNotice(std::function<void(const QString &text)> notice)
{
    g_tracedNotice = std::move(notice);
    g_tracedNoticeShown = false;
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
    endBroker();
    delete SecShell;
    SecShell = nullptr;
    delete shellThread;
    shellThread = nullptr;
    g_incoming.clear();
}

} // namespace MainMod
