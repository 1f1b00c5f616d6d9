#include "ToolRun.h"

#include "ShellQuote.h"

#include <QDebug>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace platform {

namespace {

// A killed tool is waited for this long to leave; it cannot ignore SIGKILL,
// so this only covers a slow machine.
constexpr int kReapMs = 2000;

void prepare(QProcess &process, const ToolCall &call)
{
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    process.setProcessChannelMode(call.errorsIntoOutput ? QProcess::MergedChannels : QProcess::SeparateChannels);
    if (!call.environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : call.environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
    }
}

// The tool has started: its input goes in, and the end of input after it,
// so a tool that reads waits for nothing more.
void feed(QProcess &process, const ToolCall &call)
{
    if (!call.input.isEmpty())
        process.write(call.input);
    process.closeWriteChannel();
}

// Half of a surrogate pair has no UTF-8 form: it would reach the tool as
// "?", a different name (and a wildcard for any shell that reads it). Such a
// call is refused before anything starts.
bool refused(const ToolCall &call, ToolResult *result)
{
    bool valid = ShellQuote::isValidText(call.program);
    for (const QString &argument : call.arguments)
        valid = valid && ShellQuote::isValidText(argument);
    for (const QString &entry : call.environment)
        valid = valid && ShellQuote::isValidText(entry);
    if (valid)
        return false;
    result->failedToStart = true;
    result->errorText = ShellQuote::invalidTextMessage(QStringLiteral("tool's arguments"));
    qWarning().noquote() << result->errorText << "It was not run:" << call.program;
    return true;
}

ToolResult notStarted(const QProcess &process)
{
    ToolResult result;
    result.failedToStart = true;
    result.errorText = process.errorString();
    return result;
}

ToolResult collect(QProcess &process, bool timedOut)
{
    ToolResult result;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.processChannelMode() != QProcess::MergedChannels)
        result.errorText = QString::fromUtf8(process.readAllStandardError());
    result.timedOut = timedOut;
    if (timedOut)
        return result;
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitStatus = process.exitCode();
    else
        result.crashSignal = process.exitCode(); // Qt keeps the signal's number there
    return result;
}

} // namespace

ToolResult runTool(const ToolCall &call)
{
    ToolResult refusal;
    if (refused(call, &refusal))
        return refusal;
    if (call.keepEventsRunning) {
        ToolRun run;
        ToolResult result;
        QEventLoop wait;
        QObject::connect(&run, &ToolRun::finished, &wait, [&](const ToolResult &r) {
            result = r;
            wait.quit();
        });
        run.start(call);
        if (run.isRunning())
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        return result;
    }
    QProcess process;
    prepare(process, call);
    process.start();
    if (!process.waitForStarted())
        return notStarted(process);
    feed(process, call);
    if (process.waitForFinished(call.timeLimitMs))
        return collect(process, false);
    process.kill();
    process.waitForFinished(kReapMs);
    return collect(process, true);
}

bool startDetached(const ToolCall &call)
{
    ToolResult refusal;
    if (refused(call, &refusal))
        return false;
    QProcess process;
    prepare(process, call);
    return process.startDetached();
}

struct ToolRun::Running {
    QProcess *process = nullptr; // deleted later: it may be inside its own signal
    QTimer limit;
    bool timedOut = false;

    ~Running()
    {
        if (!process)
            return;
        process->disconnect();
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kReapMs);
        }
        process->deleteLater();
    }
};

ToolRun::ToolRun(QObject *parent) : QObject(parent) {}

ToolRun::~ToolRun() = default;

void ToolRun::start(const ToolCall &call)
{
    stop();
    ToolResult refusal;
    if (refused(call, &refusal)) {
        // Told from the event loop, as any other end of a run.
        QMetaObject::invokeMethod(this, [this, refusal] { emit finished(refusal); }, Qt::QueuedConnection);
        return;
    }
    m_running = std::make_unique<Running>();
    Running *running = m_running.get();
    running->process = new QProcess;
    QProcess *process = running->process;
    prepare(*process, call);

    const auto finish = [this](const ToolResult &result) {
        // The run ends before the signal: a slot may start the next one.
        m_running.reset();
        emit finished(result);
    };
    connect(process, &QProcess::finished, this, [this, finish] {
        finish(collect(*m_running->process, m_running->timedOut));
    });
    connect(process, &QProcess::errorOccurred, this, [this, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(notStarted(*m_running->process));
    });
    connect(process, &QProcess::started, this, [this, call] { feed(*m_running->process, call); });
    running->limit.setSingleShot(true);
    connect(&running->limit, &QTimer::timeout, this, [this] {
        m_running->timedOut = true;
        m_running->process->kill(); // finished() follows
    });
    process->start();
    // A start that failed at once has already finished the run.
    if (m_running && m_running.get() == running)
        running->limit.start(call.timeLimitMs);
}

bool ToolRun::isRunning() const
{
    return m_running != nullptr;
}

void ToolRun::stop()
{
    m_running.reset();
}

} // namespace platform

#include "moc_ToolRun.cpp"
