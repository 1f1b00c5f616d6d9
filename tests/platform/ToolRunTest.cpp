// The tool runner: what a tool said and how it ended reach the caller, a tool
// that outlives its limit is stopped, and one that cannot start is told,
// waited for or not.
#include "ToolRun.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using platform::ToolCall;
using platform::ToolResult;

ToolCall shell(const QString &script)
{
    ToolCall call;
    call.program = QStringLiteral("/bin/sh");
    call.arguments = {QStringLiteral("-c"), script};
    return call;
}

// The same call through the run the caller does not wait for.
ToolResult runWithoutWaiting(const ToolCall &call)
{
    platform::ToolRun run;
    ToolResult result;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&run, &platform::ToolRun::finished, &loop, [&](const ToolResult &r) {
        result = r;
        done = true;
        loop.quit();
    });
    run.start(call);
    if (!done) {
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_TRUE(done) << "finished() never came";
    EXPECT_FALSE(run.isRunning());
    return result;
}

using Runner = ToolResult (*)(const ToolCall &);

class ToolRunTest : public ::testing::TestWithParam<Runner> {};

TEST_P(ToolRunTest, StatusOutputAndErrorsApart)
{
    const ToolResult r = GetParam()(shell(QStringLiteral("echo out; echo err >&2; printf 'é'; exit 3")));
    EXPECT_TRUE(r.ran());
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(r.output, QStringLiteral("out\né"));
    EXPECT_EQ(r.errorText, QStringLiteral("err\n"));
}

TEST_P(ToolRunTest, ErrorsIntoOutputInOrder)
{
    ToolCall call = shell(QStringLiteral("echo one; echo two >&2; echo three"));
    call.errorsIntoOutput = true;
    const ToolResult r = GetParam()(call);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.output, QStringLiteral("one\ntwo\nthree\n"));
    EXPECT_TRUE(r.errorText.isEmpty());
}

TEST_P(ToolRunTest, ArgumentsAreWordsAndInputIsRead)
{
    // No shell reads the arguments: each arrives as it was given.
    ToolCall call;
    call.program = QStringLiteral("/usr/bin/printf");
    call.arguments = {QStringLiteral("[%s]"), QStringLiteral("$(id) `x` ; 'q' *"), QStringLiteral("")};
    EXPECT_EQ(GetParam()(call).output, QStringLiteral("[$(id) `x` ; 'q' *][]"));

    ToolCall cat = shell(QStringLiteral("cat; echo \"[$CARDOVEL_RUN_TEST]\""));
    cat.input = "given\n";
    cat.environment = {QStringLiteral("CARDOVEL_RUN_TEST=a=b")};
    EXPECT_EQ(GetParam()(cat).output, QStringLiteral("given\n[a=b]\n"));
    // Without input the tool reads the end at once instead of waiting.
    EXPECT_EQ(GetParam()(shell(QStringLiteral("cat; echo done"))).output, QStringLiteral("done\n"));
}

TEST_P(ToolRunTest, TimeLimitStopsTheTool)
{
    ToolCall call = shell(QStringLiteral("echo started; exec sleep 30"));
    call.timeLimitMs = 300;
    QElapsedTimer clock;
    clock.start();
    const ToolResult r = GetParam()(call);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.ran());
    EXPECT_EQ(r.exitStatus, -1);
    // What it said before it was stopped is kept.
    EXPECT_EQ(r.output, QStringLiteral("started\n"));
}

TEST_P(ToolRunTest, FailureToStartIsTold)
{
    for (const QString &program : {QStringLiteral("/nonexistent/cardovel-no-tool"),
                                   QStringLiteral("cardovel-no-such-tool-in-path")}) {
        ToolCall call;
        call.program = program;
        const ToolResult r = GetParam()(call);
        EXPECT_TRUE(r.failedToStart) << program.toStdString();
        EXPECT_FALSE(r.ran());
        EXPECT_FALSE(r.succeeded());
        EXPECT_EQ(r.exitStatus, -1);
        EXPECT_FALSE(r.errorText.isEmpty());
    }
}

TEST_P(ToolRunTest, SignalIsNoStatus)
{
    const ToolResult r = GetParam()(shell(QStringLiteral("kill -TERM $$")));
    EXPECT_TRUE(r.ran());
    EXPECT_FALSE(r.succeeded());
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_EQ(r.crashSignal, SIGTERM);
}

ToolResult waitKeepingEvents(const ToolCall &call)
{
    ToolCall kept = call;
    kept.keepEventsRunning = true;
    return platform::runTool(kept);
}

std::string runnerName(const ::testing::TestParamInfo<Runner> &info)
{
    static const char *const names[] = {"waiting", "waitingWithEvents", "notWaiting"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Runs, ToolRunTest,
                         ::testing::Values<Runner>(&platform::runTool, &waitKeepingEvents, &runWithoutWaiting),
                         runnerName);

// A window's timers go on while a blocking run keeps the events running.
TEST(ToolRunEvents, TimersTickWhileWaitingWithEvents)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    ToolCall call = shell(QStringLiteral("sleep 0.5"));
    call.keepEventsRunning = true;
    EXPECT_TRUE(platform::runTool(call).succeeded());
    EXPECT_GT(ticks, 0);
}

// Stopping a run (or dropping it) ends the tool and sends no result.
TEST(ToolRunEvents, StopKillsWithoutResult)
{
    platform::ToolRun run;
    int results = 0;
    QObject::connect(&run, &platform::ToolRun::finished, [&] { ++results; });
    run.start(shell(QStringLiteral("exec sleep 30")));
    EXPECT_TRUE(run.isRunning());
    QElapsedTimer clock;
    clock.start();
    run.stop();
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(results, 0);
    // The same run takes the next tool, and only that one answers.
    QEventLoop loop;
    ToolResult last;
    QObject::connect(&run, &platform::ToolRun::finished, &loop, [&](const ToolResult &r) {
        last = r;
        loop.quit();
    });
    run.start(shell(QStringLiteral("echo next")));
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(results, 1);
    EXPECT_EQ(last.output, QStringLiteral("next\n"));
}

} // namespace
