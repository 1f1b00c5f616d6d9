// The privileged shell, run for real: as root (CI) through the real
// authorization service, otherwise through the stand-in, which starts the
// same /bin/sh -i with the test's own rights.
#include "App.h"
#include "Authorization.h"
#include "AuthorizationShell.h"
#include "MainMod.h"
#include "ShellQuote.h"
#include "StandInAuthorization.h"
#include "System.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <QDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

class SecureShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App::resetState();
        quitCodes.clear();
        platform::setQuitHandler([this](int code) { quitCodes.push_back(code); });
        if (::geteuid() == 0)
            restoreRealAuthorization();
        else
            installStandInAuthorization();
        MainMod::setShellTimeout(0);
    }
    void TearDown() override
    {
        platform::setQuitHandler(nullptr);
        MainMod::setShellTimeout(0);
        restoreRealAuthorization();
        App::resetState();
    }
    std::vector<int> quitCodes;
};

TEST_F(SecureShellTest, LongOutputArrivesCompleteAndInOrder)
{
    platform::ToolResult r;
    QString expected;
    for (int i = 0; i < 3000; ++i)
        expected += QStringLiteral("line %1 of the listing\n").arg(i);
    const QString out = (r = MainMod::runAsRoot(
        QStringLiteral("i=0; while [ $i -lt 3000 ]; do echo \"line $i of the listing\"; i=$((i+1)); done"))).output;
    EXPECT_GT(expected.size(), 60000);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(SecureShellTest, OutputWrittenJustBeforeTheEndIsKept)
{
    EXPECT_EQ(MainMod::runAsRoot(QStringLiteral("sleep 0.2; printf 'last words'")).output, "last words");
}

TEST_F(SecureShellTest, StandardErrorIsNotCollected)
{
    EXPECT_EQ(MainMod::runAsRoot(QStringLiteral("echo out; echo err 1>&2; echo more")).output, "out\nmore\n");
}

TEST_F(SecureShellTest, RequestsInARowAreIsolated)
{
    platform::ToolResult r;
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo first; exit 4"))).output, "first\n");
    EXPECT_EQ(r.exitStatus, 4);
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo second"))).output, "second\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("true"))).output, "");
}

TEST_F(SecureShellTest, FailedCommandStillLaunchesButKeepsItsStatus)
{
    platform::ToolResult r;
    EXPECT_TRUE((r = MainMod::runAsRoot(QStringLiteral("ls /nonexistent-folder-for-test"))).ran());
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_TRUE((r = MainMod::runAsRoot(QStringLiteral("true"))).ran());
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(SecureShellTest, RunsAsRootWhenRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    EXPECT_EQ(MainMod::runAsRoot(QStringLiteral("id -u")).output, "0\n");
}

TEST_F(SecureShellTest, HostileValuesReachTheShellAsOneLiteralWord)
{
    QTemporaryDir scratch;
    const QString witness = scratch.filePath("pwned");
    const QStringList values = {
        "a; touch " + witness, "$(touch " + witness + ")",
        "`touch " + witness + "`", QStringLiteral("it's \"quoted\" $HOME"),
        QStringLiteral("line\nbreak"), QStringLiteral("# not a comment"), QStringLiteral("trailing\\"),
    };
    for (const QString &v : values) {
        EXPECT_EQ(MainMod::runAsRoot(QStringLiteral("printf '%s' ") + ShellQuote::word(v)).output, v);
        EXPECT_EQ(MainMod::runAsRoot(QStringLiteral("printf '%s' ") + ShellQuote::shellPath(v)).output, v);
    }
    EXPECT_FALSE(QFile::exists(witness));
}

TEST_F(SecureShellTest, SplitUtf8SequenceIsDecodedWhole)
{
    // 1023 ASCII bytes put the two bytes of "é" across two 1024-byte reads.
    const QString out = MainMod::runAsRoot(
        QStringLiteral("head -c 1023 /dev/zero | tr '\\0' 'a'; printf '\\303\\251\\n'")).output;
    EXPECT_EQ(out, QString(1023, 'a') + QString::fromUtf8("é\n"));
}

TEST_F(SecureShellTest, CancelMarkerInOutputIsJustOutput)
{
    EXPECT_EQ(MainMod::runAsRoot(QStringLiteral("echo '!!CANCELLED!!'")).output, "!!CANCELLED!!\n");
    EXPECT_FALSE(App::quiter);
    EXPECT_TRUE(quitCodes.empty());
}

TEST_F(SecureShellTest, CommandThatNeverEndsIsBounded)
{
    platform::ToolResult r;
    MainMod::setShellTimeout(400);
    QElapsedTimer clock;
    clock.start();
    // An open quote leaves the shell waiting for the rest of the line.
    EXPECT_FALSE((r = MainMod::runAsRoot(QStringLiteral("echo 'never closed"))).ran());
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_LT(clock.elapsed(), 5000);
    MainMod::setShellTimeout(0);
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo after"))).output, "after\n");
    EXPECT_FALSE(r.timedOut);
}

// A root session: one shell serves its requests, and each keeps its own
// output and status, as it would in a shell of its own.
TEST_F(SecureShellTest, SessionRunsEachRequestOnItsOwnInOneShell)
{
    platform::ToolResult r;
    const int before = MainMod::rootShellsStarted();
    {
        MainMod::RootSession session;
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("cd /; x=set; pwd; exit 3"))).output, "/\n");
        EXPECT_EQ(r.exitStatus, 3);
        // Nothing of the request before: its folder, its variables.
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("pwd; echo \"[$x]\""))).output, QDir::currentPath() + "\n[]\n");
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("printf 'no line end'"))).output, "no line end");
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo shown # a comment to the end"))).output, "shown\n");
        // The requests that follow are not its input.
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("cat; echo after"))).output, "after\n");
        EXPECT_TRUE((r = MainMod::runAsRoot(QStringLiteral("ls /nonexistent-folder-for-test"))).ran());
        EXPECT_NE(r.exitStatus, 0);
        QString expected;
        for (int i = 0; i < 3000; ++i)
            expected += QStringLiteral("line %1 of the listing\n").arg(i);
        EXPECT_EQ((r = MainMod::runAsRoot(
                      QStringLiteral("i=0; while [ $i -lt 3000 ]; do echo \"line $i of the listing\"; i=$((i+1)); done"))).output,
                  expected);
        {
            MainMod::RootSession inner; // nested: the same shell
            EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo inner"))).output, "inner\n");
        }
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo still"))).output, "still\n");
        EXPECT_EQ(MainMod::rootShellsStarted() - before, 1);
        EXPECT_TRUE(MainMod::SecShell->IsLive());
    }
    // The session's end ends its shell; a request then has a shell of its own.
    EXPECT_FALSE(MainMod::SecShell->IsLive());
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo alone"))).output, "alone\n");
    EXPECT_EQ(MainMod::rootShellsStarted() - before, 2);
}

// A line that ends the session's shell ends its own request with it, and
// one that never ends is bounded; the next request gets a new shell.
TEST_F(SecureShellTest, SessionShellThatEndsOrHangsIsReplaced)
{
    platform::ToolResult r;
    const int before = MainMod::rootShellsStarted();
    MainMod::RootSession session;
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo bye; kill -KILL $$"))).output, "bye\n");
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo next"))).output, "next\n");
    EXPECT_EQ(MainMod::rootShellsStarted() - before, 2);

    MainMod::setShellTimeout(400);
    EXPECT_FALSE((r = MainMod::runAsRoot(QStringLiteral("echo 'never closed"))).ran());
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitStatus, -1);
    MainMod::setShellTimeout(0);
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo after"))).output, "after\n");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(MainMod::rootShellsStarted() - before, 3);
}

namespace {
// A program that logs each start and then is root's file tool: how often
// the tool was started.
QString countingTool(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("tool"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\necho started >> \"$(dirname \"$0\")/starts\"\nexec " ROOTFS_TOOL " \"$@\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

int startsOf(const QTemporaryDir &dir)
{
    QFile f(dir.filePath(QStringLiteral("starts")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

// "user:group" of this process, as the file tool takes an owner.
QString ownerOfThisProcess()
{
    const passwd *pw = ::getpwuid(::geteuid());
    const group *gr = ::getgrgid(::getegid());
    return pw && gr ? QString::fromLocal8Bit(pw->pw_name) + QLatin1Char(':') + QString::fromLocal8Bit(gr->gr_name) : QString();
}

platform::ToolResult runFileTool(const QString &tool, const QStringList &arguments)
{
    QString line = ShellQuote::shellPath(tool);
    for (const QString &a : arguments)
        line += ' ' + ShellQuote::shellPath(a);
    return MainMod::runToolRequest(tool, arguments, line);
}
} // namespace

// In a session, root's file tool starts once and takes the steps one after
// another, each with its own status, between the session's shell lines;
// outside a session each step is its own command line.
TEST_F(SecureShellTest, SessionRunsTheFileToolOnceForItsSteps)
{
    platform::ToolResult r;
    QTemporaryDir dir;
    const QString tool = countingTool(dir);
    const QString odd = dir.filePath(QStringLiteral("a folder\nwith 'quotes' and $(words)"));
    // The folders become the runner's own: root's through the real runner,
    // the user's through the stand-in that runs a user's test.
    const QString owner = ownerOfThisProcess();
    {
        MainMod::RootSession session;
        EXPECT_TRUE((r = runFileTool(tool, {"mkdir", "750", owner, odd})).ran());
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_TRUE((r = runFileTool(tool, {"chmod", "700", odd})).ran());
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_TRUE((r = runFileTool(tool, {"chmod", "no-mode", odd})).ran());
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_TRUE((r = runFileTool(tool, {"remove", dir.filePath("missing/below/a/file")})).ran());
        EXPECT_NE(r.exitStatus, 0);
        EXPECT_EQ(startsOf(dir), 1);
        // A shell line between the steps: the tool's run ends first, and the
        // next step starts it again.
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("stat -c %a ") + ShellQuote::shellPath(odd))).output, "700\n");
        EXPECT_TRUE((r = runFileTool(tool, {"remove", odd})).ran());
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(startsOf(dir), 2);
    }
    EXPECT_FALSE(QFileInfo::exists(odd));
    EXPECT_TRUE((r = runFileTool(tool, {"mkdir", "755", owner, odd})).ran());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(startsOf(dir), 3);
    EXPECT_TRUE(QFileInfo(odd).isDir());
}

// A serving run that ends in the middle of a request (the tool died) ends
// the session's shell with it: what was left of the request is never read
// by the root shell as commands.
TEST_F(SecureShellTest, ToolThatDiesMidRequestLeavesNothingForTheShell)
{
    platform::ToolResult r;
    QTemporaryDir dir;
    const QString witness = dir.filePath(QStringLiteral("witness"));
    const QString tool = dir.filePath(QStringLiteral("dying"));
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Announces itself, reads the word count of the first request, dies.
    f.write("#!/bin/sh\necho \"$2 ready\"\nread n\nexit 3\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const int shells = MainMod::rootShellsStarted();
    MainMod::RootSession session;
    EXPECT_TRUE((r = runFileTool(tool, {"x", "\ntouch " + witness + "\n"})).ran());
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo next"))).output, "next\n");
    EXPECT_EQ(MainMod::rootShellsStarted() - shells, 2);
    EXPECT_FALSE(QFileInfo::exists(witness));
}

class SecureShellStandInTest : public SecureShellTest {
protected:
    void SetUp() override
    {
        SecureShellTest::SetUp();
        standIn = installStandInAuthorization();
    }
    StandInAuthorization *standIn = nullptr;
};

TEST_F(SecureShellStandInTest, CancelledPromptQuitsWithCodeZero)
{
    platform::ToolResult r;
    standIn->executeStatus = platform::errAuthorizationCanceled;
    EXPECT_FALSE((r = MainMod::runAsRoot(QStringLiteral("echo hi"))).ran());
    EXPECT_TRUE(App::quiter);
    ASSERT_EQ(quitCodes.size(), 1u);
    EXPECT_EQ(quitCodes.front(), 0);

    App::quiter = false;
    EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo hi"))).output, "");
    EXPECT_TRUE(App::quiter);
    EXPECT_EQ(quitCodes.size(), 2u);
    EXPECT_EQ(r.exitStatus, -1);
}

TEST_F(SecureShellStandInTest, CancelledPromptAtASessionsStartQuits)
{
    platform::ToolResult r;
    standIn->executeStatus = platform::errAuthorizationCanceled;
    {
        MainMod::RootSession session;
        EXPECT_EQ((r = MainMod::runAsRoot(QStringLiteral("echo hi"))).output, "");
        EXPECT_TRUE(App::quiter);
        ASSERT_EQ(quitCodes.size(), 1u);
        EXPECT_EQ(quitCodes.front(), 0);
        EXPECT_EQ(r.exitStatus, -1);
    }
    App::quiter = false;
    standIn->executeStatus = platform::errAuthorizationToolExecuteFailure;
    {
        MainMod::RootSession session;
        EXPECT_FALSE((r = MainMod::runAsRoot(QStringLiteral("echo hi"))).ran());
        EXPECT_FALSE(App::quiter);
    }
    standIn->executeStatus = 0;
    {
        MainMod::RootSession session;
        EXPECT_TRUE((r = MainMod::runAsRoot(QStringLiteral("true"))).ran());
        EXPECT_TRUE((r = MainMod::runAsRoot(QStringLiteral("true"))).ran());
    }
    EXPECT_EQ(standIn->executes, 3); // one launch for the whole last session
}

TEST_F(SecureShellStandInTest, OtherLaunchFailureReturnsFalseWithoutQuitting)
{
    standIn->executeStatus = platform::errAuthorizationToolExecuteFailure;
    EXPECT_FALSE(MainMod::runAsRoot(QStringLiteral("echo hi")).ran());
    EXPECT_EQ(MainMod::runAsRoot(QStringLiteral("echo hi")).output, "");
    EXPECT_FALSE(App::quiter);
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_EQ(MainMod::SecShell->ErrorNumber(), platform::errAuthorizationToolExecuteFailure);
}

TEST_F(SecureShellStandInTest, OneAuthorizationServesTheRun)
{
    EXPECT_TRUE(MainMod::runAsRoot(QStringLiteral("true")).ran());
    EXPECT_TRUE(MainMod::runAsRoot(QStringLiteral("true")).ran());
    EXPECT_EQ(standIn->creates, 1);
    EXPECT_EQ(standIn->executes, 2);
    EXPECT_EQ(standIn->lastArguments, (QStringList{"/bin/sh", "-i"}));
    MainMod::shutdownShell();
    EXPECT_EQ(standIn->releases, 1);
}

TEST_F(SecureShellStandInTest, FailedCreateIsReportedAndRetried)
{
    standIn->createStatus = platform::errAuthorizationInternal;
    EXPECT_FALSE(MainMod::runAsRoot(QStringLiteral("true")).ran());
    EXPECT_FALSE(App::quiter);
    standIn->createStatus = 0;
    EXPECT_TRUE(MainMod::runAsRoot(QStringLiteral("true")).ran());
    EXPECT_EQ(standIn->creates, 2);
}

TEST_F(SecureShellStandInTest, ShellThatNeverLaunchedFreesNothing)
{
    {
        AuthorizationShell shell;
    }
    EXPECT_EQ(standIn->releases, 0);
}

TEST_F(SecureShellStandInTest, LaunchWhileLiveIsRefused)
{
    AuthorizationShell shell;
    ASSERT_TRUE(shell.AuthorizeAndExecute("/bin/sh", {"-i"}));
    EXPECT_FALSE(shell.AuthorizeAndExecute("/bin/sh", {"-i"}));
    EXPECT_EQ(shell.ErrorNumber(), 1);
    int completed = 0;
    int data = 0;
    QObject::connect(&shell, &AuthorizationShell::Completed, [&] { ++completed; });
    QObject::connect(&shell, &AuthorizationShell::DataAvailable, [&] { ++data; });
    shell.WriteLine("echo done; exit 2");
    QElapsedTimer clock;
    clock.start();
    while (shell.IsLive() && clock.elapsed() < 5000) {
        QThread::msleep(10);
        shell.Poll();
    }
    EXPECT_FALSE(shell.IsLive());
    EXPECT_EQ(shell.ReadAll(), "done\n");
    EXPECT_EQ(shell.exitStatus(), 2);
    EXPECT_GE(data, 1);
    EXPECT_EQ(completed, 1);
    shell.Poll(); // a poll after the end raises Completed again
    EXPECT_EQ(completed, 2);
}

} // namespace

// Waits up to two seconds for a condition that another process settles.
#define QTRY_COMPARE_BROKER(actual, expected)                                          \
    do {                                                                              \
        QElapsedTimer waited;                                                         \
        waited.start();                                                               \
        while ((actual) != (expected) && waited.elapsed() < 2000)                     \
            QThread::msleep(20);                                                      \
        EXPECT_EQ((actual), (expected));                                              \
    } while (0)

namespace {

// The broker path that a user without root rights takes, with an elevator
// that records its runs and then runs the broker with the test's own rights.
class BrokerShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App::resetState();
        platform::setQuitHandler([this](int code) { quitCodes.push_back(code); });
        ASSERT_TRUE(dir.isValid());
        counter = dir.filePath("elevations");
        MainMod::shutdownShell();
    }
    void TearDown() override
    {
        platform::setQuitHandler(nullptr);
        MainMod::setShellTimeout(0);
        restoreRealAuthorization();
        App::resetState();
    }
    QString writeElevator(const QString &body)
    {
        const QString path = dir.filePath("elevate");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\necho run >> " + ShellQuote::word(counter) + "\n" + body + "\n").toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    void useBroker(const QString &elevator, const QString &broker = QStringLiteral("/nonexistent/broker"))
    {
        MainMod::shutdownShell();
        platform::setAuthorization(std::make_unique<platform::LinuxAuthorization>(
            platform::LinuxAuthorization::Mode::Broker, elevator, broker));
    }
    int elevations() const
    {
        QFile f(counter);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    QTemporaryDir dir;
    QString counter;
    std::vector<int> quitCodes;
};

TEST_F(BrokerShellTest, AsksOnceAndRunsEveryCommandWithItsOwnOutputAndStatus)
{
    platform::ToolResult r;
    useBroker(writeElevator("exec \"$@\""));
    EXPECT_EQ((r = MainMod::runAsRoot("echo one; echo hidden 1>&2")).output, "one\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE((r = MainMod::runAsRoot("exit 7")).ran());
    EXPECT_EQ(r.exitStatus, 7);
    QString big;
    for (int i = 0; i < 2000; ++i)
        big += QStringLiteral("row %1\n").arg(i);
    EXPECT_EQ((r = MainMod::runAsRoot("i=0; while [ $i -lt 2000 ]; do echo \"row $i\"; i=$((i+1)); done")).output, big);
    EXPECT_EQ((r = MainMod::runAsRoot("printf '%s' " + ShellQuote::word("$(id) `x` ; 'q'"))).output,
              "$(id) `x` ; 'q'");
    EXPECT_EQ(elevations(), 1);
    EXPECT_FALSE(App::quiter);
}

// A session is one broker request: one tool, the root shell, for all of
// its requests.
TEST_F(BrokerShellTest, SessionIsOneBrokerRequest)
{
    platform::ToolResult r;
    useBroker(writeElevator("exec \"$@\""));
    const int before = MainMod::rootShellsStarted();
    {
        MainMod::RootSession session;
        EXPECT_EQ((r = MainMod::runAsRoot("echo one")).output, "one\n");
        EXPECT_TRUE((r = MainMod::runAsRoot("exit 7")).ran());
        EXPECT_EQ(r.exitStatus, 7);
        EXPECT_EQ((r = MainMod::runAsRoot("printf '%s' " + ShellQuote::word("$(id) `x` ; 'q'"))).output,
                  "$(id) `x` ; 'q'");
    }
    EXPECT_EQ(MainMod::rootShellsStarted() - before, 1);
    EXPECT_EQ((r = MainMod::runAsRoot("echo two")).output, "two\n");
    EXPECT_EQ(MainMod::rootShellsStarted() - before, 2);
    EXPECT_EQ(elevations(), 1);
}

TEST_F(BrokerShellTest, BrokerKeepsItsPipesInAClosedFolderAndRemovesIt)
{
    const auto folders = [] {
        return QDir(QDir::tempPath()).entryList({"cardovel-root-*"}, QDir::Dirs);
    };
    const QStringList before = folders();
    useBroker(writeElevator("exec \"$@\""));
    EXPECT_EQ(MainMod::runAsRoot("echo hi").output, "hi\n");
    QStringList made = folders();
    for (const QString &f : before)
        made.removeAll(f);
    ASSERT_EQ(made.size(), 1);
    const QFileInfo folder(QDir::tempPath() + "/" + made.first());
    // Nobody else may add, remove or replace the pipes in it.
    EXPECT_EQ(folder.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(QDir(folder.absoluteFilePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty())
        << "the pipes of an ended command are gone";
    restoreRealAuthorization(); // ends the broker
    QTRY_COMPARE_BROKER(folders(), before);
}

// The broker program that the installation puts in place is what pkexec is
// asked to run, so that the prompt shows the broker's own polkit action;
// one that is not this version's, or that others may write, is not run,
// and the inline script does the same work.
TEST_F(BrokerShellTest, InstalledBrokerIsElevatedByItsOwnPath)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an installed broker is root's";
    const QString args = dir.filePath("args");
    const QString elevator = writeElevator("printf '%s\\n' \"$@\" > " + ShellQuote::word(args) + "; exec \"$@\"");
    const QString broker = dir.filePath("cardovel-root-broker");
    const auto install = [&](const QByteArray &text, QFileDevice::Permissions extra) {
        QFile::remove(broker);
        QFile f(broker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                         | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther | extra);
    };
    const auto firstArgument = [&] {
        QFile f(args);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
    };

    install(platform::RootBroker::programText(), {});
    ASSERT_TRUE(platform::RootBroker::isUsable(broker));
    useBroker(elevator, broker);
    EXPECT_EQ(MainMod::runAsRoot("echo one").output, "one\n");
    EXPECT_EQ(firstArgument(), broker);

    const struct {
        const char *name;
        QByteArray text;
        QFileDevice::Permissions extra;
    } refused[] = {
        {"another version's", platform::RootBroker::programText() + "# changed\n", {}},
        {"writable by the group", platform::RootBroker::programText(), QFileDevice::WriteGroup},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.name);
        install(row.text, row.extra);
        EXPECT_FALSE(platform::RootBroker::isUsable(broker));
        useBroker(elevator, broker);
        EXPECT_EQ(MainMod::runAsRoot("echo two").output, "two\n");
        EXPECT_EQ(firstArgument(), QStringLiteral("/bin/sh"));
    }
    EXPECT_EQ(elevations(), 3);
}

// The polkit action names the broker's program, so that pkexec takes it
// (and its message) for that program and no other.
TEST(RootBrokerPolicy, ActionNamesTheBrokerProgram)
{
    QXmlStreamReader xml(platform::RootBroker::policyText());
    QString action, message, execPath, key;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("action"))
            action = xml.attributes().value("id").toString();
        else if (xml.name() == QLatin1String("message"))
            message = xml.readElementText();
        else if (xml.name() == QLatin1String("annotate") && xml.attributes().value("key") == QLatin1String("org.freedesktop.policykit.exec.path"))
            execPath = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(action, QLatin1String(platform::RootBroker::kActionId));
    EXPECT_EQ(execPath, platform::RootBroker::programPath());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cardovel"))) << message.toStdString();
    EXPECT_EQ(platform::RootBroker::policyPath(),
              QStringLiteral("/usr/share/polkit-1/actions/com.varnholt-group.cardovel.root-broker.policy"));
    EXPECT_TRUE(platform::RootBroker::programText().startsWith("#!/bin/sh\n"));
}

TEST_F(BrokerShellTest, DismissedPromptIsACancel)
{
    useBroker(writeElevator("exit 126"));
    EXPECT_FALSE(MainMod::runAsRoot("echo hi").ran());
    EXPECT_TRUE(App::quiter);
    ASSERT_EQ(quitCodes.size(), 1u);
    EXPECT_EQ(quitCodes.front(), 0);
}

TEST_F(BrokerShellTest, RefusedAuthorizationIsAFailureNotACancel)
{
    useBroker(writeElevator("exit 127"));
    EXPECT_FALSE(MainMod::runAsRoot("echo hi").ran());
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(MainMod::SecShell->ErrorNumber(), platform::errAuthorizationDenied);
}

TEST_F(BrokerShellTest, UnfinishedLineIsBounded)
{
    platform::ToolResult r;
    useBroker(writeElevator("exec \"$@\""));
    MainMod::setShellTimeout(400);
    EXPECT_FALSE((r = MainMod::runAsRoot("echo 'never closed")).ran());
    EXPECT_TRUE(r.timedOut);
    MainMod::setShellTimeout(0);
    EXPECT_EQ((r = MainMod::runAsRoot("echo after")).output, "after\n");
}

} // namespace
