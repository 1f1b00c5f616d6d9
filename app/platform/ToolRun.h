#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The one way the application runs a tool of the system and learns how it
// went: a program and its arguments (no shell reads them), optional input,
// a time limit, and a result with the exit status, what the tool wrote and
// why it did not run. Root's steps go through the root broker (MainMod),
// whose requests answer with the same result.
namespace platform {

// Two minutes: the longest any CUPS tool or copy the application runs takes
// on a busy machine; a tool that outlives it is stopped and so reported.
constexpr int kToolTimeLimitMs = 120000;

struct ToolCall {
    QString program{};       // a path (toolPath) or a name looked up in PATH
    QStringList arguments{}; // each one word, as the tool receives it
    QByteArray input{};      // written to the tool's standard input, then closed
    int timeLimitMs = kToolTimeLimitMs;
    QStringList environment{}; // "NAME=value" entries added to this process's own
    bool errorsIntoOutput = false; // the tool's errors go into output, in order (2>&1)
    // While a blocking run waits, the application's events other than the
    // user's input go on (windows paint, timers tick). Only where the caller
    // is ready for that: nothing it holds may change under it.
    bool keepEventsRunning = false;
};

struct ToolResult {
    // The tool's exit status; -1 when it did not end by itself (not
    // started, stopped at the time limit, killed by a signal).
    int exitStatus = -1;
    int crashSignal = 0;     // the signal that ended the tool, 0 when none did
    QString output;          // standard output (with errors when asked so)
    QString errorText;       // standard error; why it did not start, when it did not
    bool timedOut = false;   // stopped for outliving the time limit
    bool failedToStart = false; // never ran (no such program, refused, cancelled)
    bool cancelled = false;     // never ran: the administrator prompt was cancelled

    // The tool ran to its own end (whatever its status).
    bool ran() const { return !failedToStart && !timedOut; }
    bool succeeded() const { return ran() && exitStatus == 0; }

    // A run that never started, refused or failed for the reason given.
    static ToolResult notRun(const QString &why)
    {
        ToolResult result;
        result.failedToStart = true;
        result.errorText = why;
        return result;
    }
};

// Runs the tool and waits for its end or its time limit. Only for tools
// that answer at once, or off a window's handler; a window that starts a
// tool that can take long uses ToolRun and goes on.
ToolResult runTool(const ToolCall &call);

// Starts the program and leaves it running on its own (a new copy of the
// application). False when it could not be started.
bool startDetached(const ToolCall &call);

// One tool run that the caller does not wait for: finished() comes once,
// from the event loop, with the result. Destroying the run (or stop())
// kills a tool that still runs, without finished().
class ToolRun : public QObject {
    Q_OBJECT
public:
    explicit ToolRun(QObject *parent = nullptr);
    ~ToolRun() override;

    // Starts a run; a run still going is stopped first.
    void start(const ToolCall &call);
    bool isRunning() const;
    void stop();

signals:
    void finished(const platform::ToolResult &result);

private:
    struct Running;
    std::unique_ptr<Running> m_running;
};

} // namespace platform
