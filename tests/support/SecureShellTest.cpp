// Root requests, run for real through the built root broker: as root (CI)
// through the real authorization service, which starts the broker directly,
// otherwise through the stand-in, which starts the same broker with the
// test's own rights. The tools the requests run are backends the tests lay
// in the temporary root's CUPS backend folder, and root's file steps.
#include "App.h"
#include "Authorization.h"
#include "AuthorizationShell.h"
#include "LaunchAgents.h"
#include "MainMod.h"
#include "Paths.h"
#include "RootTool.h"
#include "ShellQuote.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lays an executable script into the root's CUPS backend folder as its usb
// backend, as CUPS keeps its backends (the folder root's or ours, mode 755):
// the one backend besides the suite's own that the broker runs, by its name.
// `what` only names the script in a failure. Answers with the name a
// "backend" request gives.
QString layBackend(const QString &what, const QByteArray &body)
{
    const QString folder = platform::Paths::instance().cupsBackendFolder();
    EXPECT_TRUE(QDir().mkpath(folder)) << what.toStdString();
    const QString path = folder + QStringLiteral("usb");
    QFile::remove(path);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return QStringLiteral("usb");
}

platform::ToolResult runBackend(const QString &name, const QByteArray &body)
{
    return MainMod::runAsRoot({QStringLiteral("backend"), {layBackend(name, body)}});
}

// The pipes a process holds beyond its standard three, by their links'
// text ("pipe:[123]").
QSet<QString> pipesOf(const QString &procFd)
{
    QSet<QString> pipes;
    for (const QFileInfo &fd : QDir(procFd).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (fd.fileName().toInt() > 2 && target.contains(QLatin1String("pipe:")))
            pipes << QFileInfo(target).fileName();
    }
    return pipes;
}

class SecureShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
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
        platform::RootTool::setToolPath(QString());
        restoreRealAuthorization();
        App::resetState();
    }
    TempRoot root;
    std::vector<int> quitCodes;
};

TEST_F(SecureShellTest, LongOutputArrivesCompleteAndInOrder)
{
    platform::ToolResult r;
    QString expected;
    for (int i = 0; i < 3000; ++i)
        expected += QStringLiteral("line %1 of the listing\n").arg(i);
    r = runBackend("lister", "i=0; while [ $i -lt 3000 ]; do echo \"line $i of the listing\"; i=$((i+1)); done");
    EXPECT_GT(expected.size(), 60000);
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(SecureShellTest, OutputWrittenJustBeforeTheEndIsKept)
{
    EXPECT_EQ(runBackend("late", "sleep 0.2; printf 'last words'").output, "last words");
}

TEST_F(SecureShellTest, StandardErrorOfAQueryIsNotCollected)
{
    EXPECT_EQ(runBackend("noisy", "echo out; echo err 1>&2; echo more").output, "out\nmore\n");
}

TEST_F(SecureShellTest, RequestsInARowAreIsolated)
{
    platform::ToolResult r;
    EXPECT_EQ((r = runBackend("first", "echo first; exit 4")).output, "first\n");
    EXPECT_EQ(r.exitStatus, 4);
    EXPECT_EQ((r = runBackend("second", "echo second")).output, "second\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE((r = runBackend("killed", "kill -TERM $$")).ran());
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_EQ(r.crashSignal, SIGTERM);
    EXPECT_EQ((r = runBackend("quiet", "true")).output, "");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(SecureShellTest, RunsAsRootWhenRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    EXPECT_EQ(runBackend("who", "id -u").output, "0\n");
}

// A value that a shell would take apart is one argument, and one name: each
// removal takes exactly the file of that name, and nothing runs.
TEST_F(SecureShellTest, HostileValuesReachTheToolAsOneArgument)
{
    const QString folder = root.sys("/Library/Printers/Varnholt/");
    const QString witness = root.sys("/pwned");
    const QStringList names = {
        "a; touch " + witness, "$(touch " + witness + ")", "`touch " + witness + "`",
        QStringLiteral("it's \"quoted\" $HOME"), QStringLiteral("# not a comment"),
        QStringLiteral("trailing\\"), QStringLiteral("*"), QStringLiteral("-rf"),
    };
    for (const QString &name : names)
        ASSERT_TRUE(root.writeFile("/Library/Printers/Varnholt/" + QString(name).replace('/', '_'), "x"));
    ASSERT_TRUE(root.writeFile("/Library/Printers/Varnholt/bystander", "x"));
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + QString(name).replace('/', '_');
        const platform::ToolResult r = MainMod::runRootTool({QStringLiteral("remove"), path});
        EXPECT_EQ(r.exitStatus, 0) << r.errorText.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"bystander"});
    EXPECT_FALSE(QFile::exists(witness));
}

TEST_F(SecureShellTest, SplitUtf8SequenceIsDecodedWhole)
{
    // 1023 ASCII bytes put the two bytes of "é" across two reads of 1024.
    const QString out = runBackend("utf8", "head -c 1023 /dev/zero | tr '\\0' 'a'; printf '\\303\\251\\n'").output;
    EXPECT_EQ(out, QString(1023, 'a') + QString::fromUtf8("é\n"));
}

TEST_F(SecureShellTest, CancelMarkerInOutputIsJustOutput)
{
    EXPECT_EQ(runBackend("marker", "echo '!!CANCELLED!!'").output, "!!CANCELLED!!\n");
    EXPECT_FALSE(App::quiter);
    EXPECT_TRUE(quitCodes.empty());
}

// A tool that never ends is ended at the bound, with the broker; the next
// request has a broker of its own.
TEST_F(SecureShellTest, RequestThatNeverEndsIsBounded)
{
    platform::ToolResult r;
    const QString pidFile = root.sys("/hung.pid");
    MainMod::setShellTimeout(400);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE((r = runBackend("hung", "echo $$ > " + ShellQuote::word(pidFile).toUtf8() + "; exec sleep 600")).ran());
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_LT(clock.elapsed(), 5000);
    MainMod::setShellTimeout(0);
    EXPECT_EQ((r = runBackend("after", "echo after")).output, "after\n");
    EXPECT_FALSE(r.timedOut);
    // The hung tool went with its broker.
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t hung = pid_t(f.readAll().trimmed().toInt());
    ASSERT_GT(hung, 1);
    QElapsedTimer gone;
    gone.start();
    while (::kill(hung, 0) == 0 && gone.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_NE(::kill(hung, 0), 0) << "the tool outlived the request";
}

// Whether the process has ended (a zombie that no one reaped has too).
bool processGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (::kill(pid, 0) != 0 || !stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

bool waitGone(pid_t pid, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!processGone(pid) && clock.elapsed() < ms)
        QThread::msleep(20);
    return processGone(pid);
}

pid_t pidIn(const QString &file, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const pid_t pid = pid_t(readFileBytes(file).trimmed().toInt());
        if (pid > 1 || clock.elapsed() > ms)
            return pid;
        QThread::msleep(20);
    }
}

// A backend that writes all the time is ended at its time limit all the
// same, and what it started in the background goes with it.
TEST_F(SecureShellTest, ChattyBackendEndsAtItsTimeLimit)
{
    const QString pidFile = root.sys("/left.pid");
    MainMod::setShellTimeout(20000);
    const QString name = layBackend("chatty", "sleep 600 & echo $! > " + ShellQuote::word(pidFile).toUtf8()
                                                  + "\nwhile :; do echo chatter; sleep 0.02; done");
    QElapsedTimer clock;
    clock.start();
    const platform::ToolResult r = MainMod::runAsRoot({QStringLiteral("backend"), {"--time-limit", "1", name}});
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(r.ran());
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.crashSignal, SIGKILL);
    EXPECT_TRUE(r.output.startsWith(QLatin1String("chatter\nchatter\n"))) << r.output.left(100).toStdString();
    const pid_t left = pidIn(pidFile, 2000);
    ASSERT_GT(left, 1);
    EXPECT_TRUE(waitGone(left, 3000)) << "the backend's background process outlived its time limit";
}

// A broker that is killed (nothing of its own runs any more) takes the tool
// it runs with it.
TEST_F(SecureShellTest, ToolEndsWithAKilledBroker)
{
    const QString pidFile = root.sys("/tool.pid");
    const QString name = layBackend("orphan", "echo $$ > " + ShellQuote::word(pidFile).toUtf8() + "\nexec sleep 600");
    platform::PrivilegedProcess broker;
    ASSERT_EQ(platform::spawnWithHandshake({platform::RootBroker::bundleProgramPath()}, &broker,
                                           platform::Parent::ThisProcess, platform::RootBroker::startEnvironment()),
              platform::errAuthorizationSuccess);
    ASSERT_TRUE(platform::writeAll(broker.writeFd, platform::RootRequest{QStringLiteral("backend"), {name}}.encoded()));
    const pid_t tool = pidIn(pidFile, 5000);
    ASSERT_GT(tool, 1);
    ::kill(broker.pid, SIGKILL);
    ::waitpid(broker.pid, nullptr, 0);
    EXPECT_TRUE(waitGone(tool, 3000)) << "the tool outlived its broker";
    ::close(broker.writeFd);
    ::close(broker.readFd);
}

// pkexec passes on whatever arguments its caller wrote: the broker takes
// none, and runs nothing when given any, least of all a program they name.
TEST_F(SecureShellTest, BrokerTakesNoArguments)
{
    const QString witness = root.sys("/ran");
    ASSERT_TRUE(root.writeFile("/home/u/evil", "#!/bin/sh\necho ran > " + ShellQuote::word(witness).toUtf8() + "\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(root.sys("/home/u/evil")).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(root.sys("/home/u/r/usr/lib/cups/backend")));
    for (const QStringList &arguments :
         {QStringList{"--launchctl", root.sys("/home/u/evil")}, QStringList{"--root", root.sys("/home/u/r")},
          QStringList{"--root", "/"}, QStringList{"--"}}) {
        QProcess broker;
        broker.setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CARDOVEL_BROKER_ROOT"), root.path());
        broker.setProcessEnvironment(environment);
        broker.start(platform::RootBroker::bundleProgramPath(), arguments);
        ASSERT_TRUE(broker.waitForStarted());
        broker.write(platform::RootRequest{QStringLiteral("launchctl"),
                                           {"--user", "root", "stop", "com.varnholt-group.helper"}}
                         .encoded());
        broker.closeWriteChannel();
        ASSERT_TRUE(broker.waitForFinished(5000));
        EXPECT_EQ(broker.exitCode(), 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(broker.readAllStandardOutput().isEmpty()) << arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(witness));
}

// A root session: one broker serves its requests, and each keeps its own
// output and status; the broker ends with the session.
TEST_F(SecureShellTest, SessionRunsItsRequestsThroughOneBroker)
{
    platform::ToolResult r;
    const int before = MainMod::rootBrokersStarted();
    {
        MainMod::RootSession session;
        EXPECT_EQ((r = runBackend("one", "cd /; pwd; exit 3")).output, "/\n");
        EXPECT_EQ(r.exitStatus, 3);
        EXPECT_EQ((r = runBackend("two", "printf 'no line end'")).output, "no line end");
        // The requests that follow are not the tool's input.
        EXPECT_EQ((r = runBackend("reader", "cat; echo after")).output, "after\n");
        {
            MainMod::RootSession inner; // nested: the same broker
            EXPECT_EQ((r = runBackend("inner", "echo inner")).output, "inner\n");
        }
        EXPECT_TRUE(MainMod::SecShell->IsLive());
        EXPECT_EQ((r = runBackend("still", "echo still")).output, "still\n");
        EXPECT_EQ(MainMod::rootBrokersStarted() - before, 1);
        // While it holds the broker, no other process of the user may look
        // into this one.
        EXPECT_EQ(::prctl(PR_GET_DUMPABLE), 0);
    }
    // The session's end ends its broker; a request then has one of its own,
    // which ends with it.
    EXPECT_FALSE(MainMod::SecShell->IsLive());
    EXPECT_EQ((r = runBackend("alone", "echo alone")).output, "alone\n");
    EXPECT_FALSE(MainMod::SecShell->IsLive());
    EXPECT_EQ(MainMod::rootBrokersStarted() - before, 2);
}

// A broker that ends in the middle of a request ends that request; the next
// one in the same session has a new broker.
TEST_F(SecureShellTest, BrokerThatEndsIsReplaced)
{
    platform::ToolResult r;
    const int before = MainMod::rootBrokersStarted();
    MainMod::RootSession session;
    EXPECT_EQ((r = runBackend("parricide", "echo bye; sleep 0.5; kill -KILL $PPID; sleep 5")).output, "bye\n");
    // No status came: whatever the tool did, the request failed.
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_FALSE(r.ran());
    EXPECT_EQ(r.errorText, QStringLiteral("The root broker ended before it answered."));
    EXPECT_EQ((r = runBackend("next", "echo next")).output, "next\n");
    EXPECT_EQ(MainMod::rootBrokersStarted() - before, 2);
}

// No program this process starts while it holds the broker inherits a way
// to it, and nothing of the broker's lies in /tmp.
TEST_F(SecureShellTest, BrokerPipesStayInThisProcess)
{
    const auto tmpEntries = [] {
        return QDir(QDir::tempPath()).entryList({"cardovel-root*"}, QDir::AllEntries | QDir::System);
    };
    const QStringList tmpBefore = tmpEntries();
    const QSet<QString> inherited = pipesOf(QStringLiteral("/proc/self/fd"));
    MainMod::RootSession session;
    EXPECT_EQ(runBackend("held", "echo held").output, "held\n");
    // The pipes made since: the broker's (what the test's own starter
    // handed down is not the application's to close).
    const QSet<QString> ours = pipesOf(QStringLiteral("/proc/self/fd")) - inherited;
    ASSERT_FALSE(ours.isEmpty());
    platform::ToolCall child;
    child.program = QStringLiteral("/bin/sh");
    child.arguments = {QStringLiteral("-c"), QStringLiteral("for f in /proc/$$/fd/*; do echo \"${f##*/} $(readlink $f)\"; done")};
    const platform::ToolResult listing = platform::runTool(child);
    ASSERT_TRUE(listing.succeeded());
    for (const QString &line : listing.output.split('\n', Qt::SkipEmptyParts)) {
        const QString fd = line.section(' ', 0, 0), target = line.section(' ', 1);
        if (fd.toInt() > 2) {
            EXPECT_FALSE(ours.contains(target)) << "the child holds " << line.toStdString();
        }
    }
    // The pipes to the broker are close-on-exec here too.
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (ours.contains(QFileInfo(fd.symLinkTarget()).fileName())) {
            EXPECT_TRUE(::fcntl(fd.fileName().toInt(), F_GETFD) & FD_CLOEXEC) << fd.symLinkTarget().toStdString();
        }
    }
    EXPECT_EQ(tmpEntries(), tmpBefore);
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
    EXPECT_FALSE((r = runBackend("hi", "echo hi")).ran());
    EXPECT_TRUE(App::quiter);
    ASSERT_EQ(quitCodes.size(), 1u);
    EXPECT_EQ(quitCodes.front(), 0);

    App::quiter = false;
    EXPECT_EQ((r = runBackend("hi", "echo hi")).output, "");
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
        EXPECT_EQ((r = runBackend("hi", "echo hi")).output, "");
        EXPECT_TRUE(App::quiter);
        ASSERT_EQ(quitCodes.size(), 1u);
        EXPECT_EQ(quitCodes.front(), 0);
        EXPECT_EQ(r.exitStatus, -1);
    }
    App::quiter = false;
    standIn->executeStatus = platform::errAuthorizationToolExecuteFailure;
    {
        MainMod::RootSession session;
        EXPECT_FALSE((r = runBackend("hi", "echo hi")).ran());
        EXPECT_FALSE(App::quiter);
    }
    standIn->executeStatus = 0;
    {
        MainMod::RootSession session;
        EXPECT_TRUE((r = runBackend("a", "true")).ran());
        EXPECT_TRUE((r = runBackend("b", "true")).ran());
    }
    EXPECT_EQ(standIn->executes, 3); // one launch for the whole last session
}

// A piece of work that ends at a cancel (a queue's installation, the
// uninstallation): one prompt, whatever the piece goes on to ask; each later
// request of it answers at once as cancelled, nothing runs, and the
// application goes on. The next piece asks again.
TEST_F(SecureShellStandInTest, CancelEndsThePieceWithOnePrompt)
{
    standIn->executeStatus = platform::errAuthorizationCanceled;
    const QString marker = root.sys(QStringLiteral("/ran"));
    {
        MainMod::RootSession session(MainMod::OnCancel::EndPiece);
        for (int i = 0; i < 20; ++i) {
            const platform::ToolResult r = runBackend("mark", "touch " + QFile::encodeName(marker));
            EXPECT_FALSE(r.ran());
            EXPECT_TRUE(r.cancelled);
            EXPECT_EQ(r.errorText, MainMod::cancelledText());
            EXPECT_TRUE(MainMod::pieceCancelled());
        }
        // Inner sessions are parts of the piece.
        MainMod::RootSession inner;
        EXPECT_TRUE(runBackend("mark", "true").cancelled);
    }
    EXPECT_EQ(standIn->executes, 1);
    EXPECT_FALSE(MainMod::pieceCancelled());
    EXPECT_FALSE(App::quiter);
    EXPECT_TRUE(quitCodes.empty());

    standIn->executeStatus = 0;
    {
        MainMod::RootSession session(MainMod::OnCancel::EndPiece);
        EXPECT_TRUE(runBackend("mark", "touch " + QFile::encodeName(marker)).succeeded());
    }
    EXPECT_EQ(standIn->executes, 2);
    EXPECT_TRUE(QFileInfo::exists(marker));
}

// The start-up's installation ends the application at a cancel, and asks
// no more either.
TEST_F(SecureShellStandInTest, CancelEndsTheApplicationOnceForTheStartUp)
{
    standIn->executeStatus = platform::errAuthorizationCanceled;
    {
        MainMod::RootSession session;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(runBackend("hi", "echo hi").cancelled);
    }
    EXPECT_EQ(standIn->executes, 1);
    EXPECT_TRUE(App::quiter);
    EXPECT_EQ(quitCodes, std::vector<int>{0});
}

TEST_F(SecureShellStandInTest, OtherLaunchFailureReturnsFalseWithoutQuitting)
{
    standIn->executeStatus = platform::errAuthorizationToolExecuteFailure;
    EXPECT_FALSE(runBackend("hi", "echo hi").ran());
    EXPECT_EQ(runBackend("hi", "echo hi").output, "");
    EXPECT_FALSE(App::quiter);
    EXPECT_TRUE(quitCodes.empty());
    EXPECT_EQ(MainMod::SecShell->ErrorNumber(), platform::errAuthorizationToolExecuteFailure);
}

// One authorization for the run; a broker for each piece of work.
TEST_F(SecureShellStandInTest, OneAuthorizationServesTheRun)
{
    EXPECT_TRUE(runBackend("a", "true").ran());
    EXPECT_TRUE(runBackend("b", "true").ran());
    EXPECT_EQ(standIn->creates, 1);
    EXPECT_EQ(standIn->executes, 2);
    // The broker takes no arguments; the test's root reaches it in its
    // environment, which pkexec would not pass on.
    EXPECT_EQ(standIn->lastArguments, QStringList{platform::RootBroker::bundleProgramPath()});
    EXPECT_EQ(standIn->lastEnvironment, QStringList{"CARDOVEL_BROKER_ROOT=" + root.path()});
    MainMod::shutdownShell();
    EXPECT_EQ(standIn->releases, 1);
}

TEST_F(SecureShellStandInTest, FailedCreateIsReportedAndRetried)
{
    standIn->createStatus = platform::errAuthorizationInternal;
    EXPECT_FALSE(runBackend("a", "true").ran());
    EXPECT_FALSE(App::quiter);
    standIn->createStatus = 0;
    EXPECT_TRUE(runBackend("a", "true").ran());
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
    ASSERT_TRUE(shell.AuthorizeAndExecute());
    EXPECT_FALSE(shell.AuthorizeAndExecute());
    EXPECT_EQ(shell.ErrorNumber(), 1);
    int completed = 0;
    int data = 0;
    QObject::connect(&shell, &AuthorizationShell::Completed, [&] { ++completed; });
    QObject::connect(&shell, &AuthorizationShell::DataAvailable, [&] { ++data; });
    shell.Write(platform::RootRequest{QStringLiteral("backend"), {layBackend("done", "echo done")}}.encoded());
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    while (!answer.contains("s 0\n") && clock.elapsed() < 5000) {
        shell.waitForOutput(10);
        shell.Poll();
        answer += shell.takeBytes();
    }
    EXPECT_EQ(answer, "o 5\ndone\ns 0\n");
    EXPECT_GE(data, 1);
    shell.closeInput();
    while (shell.IsLive() && clock.elapsed() < 5000) {
        shell.waitForOutput(10);
        shell.Poll();
    }
    EXPECT_FALSE(shell.IsLive());
    EXPECT_EQ(shell.exitStatus(), 0);
    EXPECT_EQ(completed, 1);
    shell.Poll(); // a poll after the end raises Completed again
    EXPECT_EQ(completed, 2);
}

// --- what the broker refuses -------------------------------------------------------

struct RefusedRow {
    const char *name;
    const char *verb;
    std::vector<const char *> arguments; // "@" starts a path below the temporary root
    const char *reason;                  // what the broker's refusal says
};

class RefusedRequestTest : public SecureShellTest, public ::testing::WithParamInterface<RefusedRow> {};

// Nothing of the request runs: it answers as not run, with the broker's
// reason, and the witness files stay as they were.
TEST_P(RefusedRequestTest, RunsNothing)
{
    const RefusedRow &row = GetParam();
    const QString folder = root.sys("/Library/Printers/Varnholt");
    ASSERT_TRUE(QDir().mkpath(folder + "/Backend"));
    ASSERT_TRUE(root.writeFile("/etc/passwd", "kept"));
    ASSERT_TRUE(root.writeFile("/Library/Printers/Varnholt/Backend/vusb", "kept"));
    ASSERT_TRUE(QDir().mkpath(root.sys("/elsewhere")));
    ASSERT_TRUE(root.writeFile("/elsewhere/secret", "kept"));
    ASSERT_TRUE(QFile::link(root.sys("/elsewhere"), folder + "/planted"));
    layBackend("usb", "echo ran > " + ShellQuote::word(root.sys("/ran")).toUtf8());
    // CUPS's other backends, and a program of the user's, which root must
    // never run: each leaves a witness.
    const QByteArray witness = "#!/bin/sh\necho ran > " + ShellQuote::word(root.sys("/ran")).toUtf8() + "\n";
    for (const char *program : {"/usr/lib/cups/backend/snmp", "/home/u/evil", "/home/u/r/usr/lib/cups/backend/zelt"}) {
        ASSERT_TRUE(root.writeFile(program, witness));
        ASSERT_EQ(::chmod(QFile::encodeName(root.sys(program)).constData(), 0755), 0);
    }

    QStringList arguments;
    for (const char *a : row.arguments) {
        QString argument = a[0] == '@' ? root.sys(QString::fromUtf8(a + 1)) : QString::fromUtf8(a);
        arguments << argument.replace(QLatin1String("<NUL>"), QString(QChar(0)));
    }
    const platform::ToolResult r = MainMod::runAsRoot({QString::fromUtf8(row.verb), arguments});
    EXPECT_FALSE(r.ran());
    EXPECT_TRUE(r.failedToStart);
    EXPECT_TRUE(r.errorText.startsWith(QLatin1String("The root broker refused the request: "))) << r.errorText.toStdString();
    EXPECT_TRUE(r.errorText.contains(QString::fromUtf8(row.reason))) << r.errorText.toStdString();
    EXPECT_EQ(readFileBytes(root.sys("/etc/passwd")), "kept");
    EXPECT_EQ(readFileBytes(root.sys("/elsewhere/secret")), "kept");
    EXPECT_EQ(readFileBytes(root.sys("/Library/Printers/Varnholt/Backend/vusb")), "kept");
    EXPECT_FALSE(QFile::exists(root.sys("/ran")));
    EXPECT_FALSE(QFile::exists(root.sys("/pwned")));
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(root.sys("/elsewhere/secret")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // None of the suite's places that a row names was made.
    for (const char *place : {"/etc/xdg/autostart", "/etc/systemd/user", "/usr/libexec/cardovel", "/usr/share/polkit-1",
                              "/Library/LaunchAgents", "/var/lib/cardovel", "/Library/Printers/Varnholt/Utility",
                              "/etc/cron.d"})
        EXPECT_FALSE(QFileInfo::exists(root.sys(place))) << place;
    EXPECT_FALSE(QFileInfo::exists(root.sys("/usr/lib/cups/backend/vusb")));
    // The broker is still there for the next request of a session, and the
    // application still runs.
    EXPECT_FALSE(App::quiter);
}

const char kNotCardovels[] = "is not a request of Cardovel's";
const char kOutside[] = "lies outside the suite's folders";
const char kNoItem[] = "is not an item of the suite that root installs";
const char kNotAListedBackend[] = "is not a backend Cardovel lists printers with";
const char kNotTheSuitesLink[] = "is not the suite's";
const char kBundleOnly[] = "is installed from";

const RefusedRow kRefused[] = {
    // Not a verb of Cardovel's: shells and other tools, by name or path,
    // and the queries nothing sends any more.
    {"Shell", "sh", {"-c", "touch @/pwned"}, kNotCardovels},
    {"ShellByPath", "/bin/sh", {"-c", "touch @/pwned"}, kNotCardovels},
    {"ShellLineAsVerb", "touch @/pwned; true", {}, kNotCardovels},
    {"Copy", "cp", {"@/etc/passwd", "@/pwned"}, kNotCardovels},
    {"DroppedLpq", "lpq", {"-P", "desk"}, kNotCardovels},
    {"DroppedLpstat", "lpstat", {"-p", "desk"}, kNotCardovels},
    {"UnknownFileStep", "rootfs", {"serve", "marker"}, "is not a file step"},
    // Paths outside the suite's folders, or reaching out of them.
    {"RemoveOutside", "rootfs", {"remove", "@/etc/passwd"}, kOutside},
    {"RemoveRealSystemFile", "rootfs", {"remove", "/etc/passwd"}, kOutside},
    {"ClimbsOut", "rootfs", {"remove", "@/Library/Printers/Varnholt/../../../etc/passwd"}, "is not a plain absolute path"},
    {"RelativePath", "rootfs", {"remove", "etc/passwd"}, "is not a plain absolute path"},
    {"ChangesASystemFolder", "rootfs", {"chmod", "777", "@/Library/Printers"}, kOutside},
    {"MakesASystemFolderOpen", "rootfs", {"mkdir", "777", "root:root", "@/Library/Printers"}, "a system folder is made 755"},
    {"ForeignBackendName", "rootfs", {"remove", "@/usr/lib/cups/backend/usb"}, kOutside},
    // Links on the way.
    {"BehindALink", "rootfs", {"chmod", "644", "@/Library/Printers/Varnholt/planted/secret"}, "lies behind a symbolic link"},
    {"RemoveBehindALink", "rootfs", {"remove", "@/Library/Printers/Varnholt/planted/secret"}, "lies behind a symbolic link"},
    // What root must never make.
    {"SetUserIdMode", "rootfs", {"chmod", "4755", "@/Library/Printers/Varnholt/Backend/vusb"}, "is not a mode root gives"},
    {"SetUserIdClause", "rootfs", {"chmod", "u+s", "@/Library/Printers/Varnholt/Backend/vusb"}, "is not a mode root gives"},
    {"GivesAwayToAUser", "rootfs", {"chown", "nobody:nogroup", "@/Library/Printers/Varnholt/Backend/vusb"},
     "is not an owner root gives"},
    // Write for others, or an entry for a user, only where the printer
    // administrators write, and only for CUPS's own user.
    {"OpensTheBackendFolder", "rootfs", {"chmod", "-R", "775", "@/Library/Printers/Varnholt/Backend"},
     "is no folder the printer administrators write"},
    {"OpensABackendByClause", "rootfs", {"chmod", "g+w", "@/Library/Printers/Varnholt/Backend/vusb"},
     "is no folder the printer administrators write"},
    {"MakesAnOpenFolder", "rootfs", {"mkdir", "777", "root:root", "@/Library/Printers/Varnholt/Open"},
     "is no folder the printer administrators write"},
    {"GrantsAnotherUser", "rootfs", {"grant", "nobody", "@/Library/Application Support/Varnholt"}, "only CUPS's own user"},
    {"GrantsOutsideSharedFolders", "rootfs", {"grant", "lp", "@/Library/Printers/Varnholt/Backend"},
     "is no folder the printer administrators write"},
    {"RevokesAnotherUser", "rootfs", {"revoke", "nobody", "@/Library/Application Support/Varnholt"}, "only CUPS's own user"},
    {"RemovesASystemFolder", "rootfs", {"rmdir", "@/etc"}, kOutside},
    {"RemovesTheLibraryFolder", "rootfs", {"rmdir", "@/Library"}, kOutside},
    // Installs: only the suite's items, each from the one place its bytes
    // come from; the polkit action and the launch agent only as Cardovel
    // writes them.
    {"InstallsOutside", "rootfs", {"install", "@/Library/Printers/Varnholt/Backend/vusb", "@/etc/cron.d/x"}, kNoItem},
    {"InstallsAUserUnit", "rootfs", {"install", "@/home/u/evil", "@/etc/systemd/user/com.varnholt-group.helper.service"},
     kNoItem},
    {"InstallsTheAutostartEntry", "rootfs", {"install", "@/home/u/evil", "@/etc/xdg/autostart/com.varnholt-group.helper.desktop"},
     kNoItem},
    {"InstallsAFileAsThePolicy", "rootfs", {"install", "@/home/u/evil", "@/usr/share/polkit-1/actions/com.varnholt-group.cardovel.root-broker.policy"},
     "is not the broker's polkit action as Cardovel writes it"},
    {"InstallsAFileAsTheAgent", "rootfs", {"install", "@/home/u/evil", "@/Library/LaunchAgents/com.varnholt-group.helper.plist"},
     "is not the helper's launch agent as Cardovel writes it"},
    {"StagesAFileAsThePolicy", "rootfs",
     {"install", "@/home/u/evil", "@/var/lib/cardovel/staged/1-com.varnholt-group.cardovel.root-broker.policy"},
     "is not the broker's polkit action as Cardovel writes it"},
    {"StagesAnyFile", "rootfs", {"install", "@/home/u/evil", "@/var/lib/cardovel/staged/evil"}, kNoItem},
    {"InstallsAFileAsTheBroker", "rootfs", {"install", "@/home/u/evil", "@/usr/libexec/cardovel/cardovel-root-broker"},
     kBundleOnly},
    {"InstallsAFileIntoThePrinterFolder", "rootfs", {"install", "@/home/u/evil", "@/Library/Printers/Varnholt/Backend/vusb"},
     kBundleOnly},
    {"InstallsAFileAsACupsBackend", "rootfs", {"install", "@/home/u/evil", "@/usr/lib/cups/backend/vusb"}, kBundleOnly},
    {"InstallsAForeignCupsBackend", "rootfs", {"install", "@/home/u/evil", "@/usr/lib/cups/backend/snmp"}, kNoItem},
    // Links: only the printer folder's Utility link to the application.
    {"LinksTheAutostartEntry", "rootfs", {"link", "@/home/u/evil", "@/etc/xdg/autostart/com.varnholt-group.helper.desktop"},
     kNotTheSuitesLink},
    {"LinksTheBrokersPath", "rootfs", {"link", "@/home/u/evil", "@/usr/libexec/cardovel/cardovel-root-broker"},
     kNotTheSuitesLink},
    {"LinksTheUtilityElsewhere", "rootfs", {"link", "@/home/u/evil", "@/Library/Printers/Varnholt/Utility/Cardovel.app"},
     kNotTheSuitesLink},
    // Options where none is expected, or not the tool's.
    {"ModeAsOption", "rootfs", {"chmod", "--reference=/etc/shadow", "@/Library/Printers/Varnholt/Backend/vusb"},
     "is not one of its own"},
    {"OwnerOption", "rootfs", {"chown", "--from=root", "root:root", "@/Library/Printers/Varnholt/Backend/vusb"},
     "is not one of its own"},
    {"QueueAsOption", "cupsenable", {"-h"}, "it takes one queue name"},
    {"QueueWithServer", "lprm", {"-P", "desk@evil.example", "1"}, "lprm takes -P QUEUE and a job"},
    {"LpadminSecondQueue", "lpadmin", {"-p", "desk", "-x", "other"}, "of lpadmin is not one Cardovel gives"},
    {"LpadminUnknownOption", "lpadmin", {"-p", "desk", "-u", "allow:all"}, "of lpadmin is not one Cardovel gives"},
    {"LpadminPpdElsewhere", "lpadmin", {"-p", "desk", "-P", "relative.ppd"}, "is not a file its user may read"},
    {"LpadminDeviceWithBlank", "lpadmin", {"-p", "desk", "-v", "socket://host:9100/ -E"}, "is not a device URI"},
    {"LprmJobAsOption", "lprm", {"-P", "desk", "-U"}, "is not a job number"},
    {"LpinfoSchemeAsOption", "lpinfo", {"-l", "--include-schemes", "-v", "-v"}, "is not a scheme"},
    {"LpoptionsOtherVerb", "lpoptions", {"-p", "desk", "-o", "x=y"}, "lpoptions takes -x QUEUE"},
    // Backends: by name, the suite's own and CUPS's usb only; never a path,
    // which a caller could point into a folder of its own.
    {"BackendByPath", "backend", {"@/usr/lib/cups/backend/usb"}, kNotAListedBackend},
    {"BackendInTheUsersRoot", "backend", {"@/home/u/r/usr/lib/cups/backend/zelt"}, kNotAListedBackend},
    {"BackendOutsideItsFolder", "backend", {"/usr/bin/id"}, kNotAListedBackend},
    {"BackendClimbsOut", "backend", {"../../../../bin/sh"}, kNotAListedBackend},
    {"BackendSnmp", "backend", {"snmp"}, kNotAListedBackend},
    {"BackendOfThePrinterFolder", "backend", {"@/Library/Printers/Varnholt/Backend/vusb"}, kNotAListedBackend},
    {"BackendTimeLimitOption", "backend", {"--time-limit", "-1", "usb"}, "is not a time limit in seconds"},
    // launchctl: the bundle's own, on the helper's agent only.
    {"LaunchctlOtherLabel", "launchctl", {"--user", "root", "stop", "x"}, "is not a step of the helper's launch agent"},
    {"LaunchctlForeignPlist", "launchctl", {"--user", "root", "load", "-w", "@/etc/passwd"},
     "is not a step of the helper's launch agent"},
    {"LaunchctlUserOption", "launchctl", {"--user", "-x", "stop", "com.varnholt-group.helper"}, "launchctl takes --user USER"},
    // Bytes no argument vector can carry, or no path holds.
    {"NulByte", "cupsenable", {"desk<NUL>-h"}, "a word holds a NUL byte"},
    {"LineFeedInPath", "rootfs", {"remove", "@/Library/Printers/Varnholt/Backend/vusb\n"}, "is not a plain absolute path"},
};

INSTANTIATE_TEST_SUITE_P(Broker, RefusedRequestTest, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

// Input that is not a request, as a shell line written into the broker's
// input would be: the broker ends and runs nothing.
TEST_F(SecureShellTest, BrokerEndsOnInputThatIsNoRequest)
{
    const QString witness = root.sys("/pwned");
    for (const QByteArray &line :
         {QByteArray("touch " + QFile::encodeName(witness) + "\n"), QByteArray("$(touch " + QFile::encodeName(witness) + ")\n"),
          QByteArray("1\n999999999999\n"), QByteArray("2\n5\nlpq"), QByteArray("-1\n")}) {
        QProcess broker;
        broker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CARDOVEL_BROKER_ROOT"), root.path());
        broker.setProcessEnvironment(environment);
        broker.start(platform::RootBroker::bundleProgramPath(), {});
        ASSERT_TRUE(broker.waitForStarted());
        ASSERT_TRUE(broker.waitForReadyRead());
        EXPECT_EQ(broker.readLine(), QByteArray(platform::RootBroker::kReadyLine) + "\n");
        broker.write(line);
        broker.closeWriteChannel();
        ASSERT_TRUE(broker.waitForFinished(5000));
        EXPECT_NE(broker.exitCode(), 0) << line.constData();
        EXPECT_TRUE(broker.readAll().isEmpty()) << line.constData();
    }
    EXPECT_FALSE(QFile::exists(witness));
}

} // namespace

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
        platform::RootTool::setToolPath(QString());
        restoreRealAuthorization();
        App::resetState();
    }
    QString writeElevator(const QString &body)
    {
        const QString path = dir.filePath("elevate");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The test's root reaches the broker as a test passes it (pkexec
        // would pass no such variable on).
        f.write(("#!/bin/sh\necho run >> " + ShellQuote::word(counter) + "\nexport CARDOVEL_BROKER_ROOT="
                 + ShellQuote::word(root.path()) + "\n" + body + "\n")
                    .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    void useBroker(const QString &elevator, const QString &installed = QStringLiteral("/nonexistent/broker"))
    {
        MainMod::shutdownShell();
        platform::setAuthorization(std::make_unique<platform::LinuxAuthorization>(
            platform::LinuxAuthorization::Mode::Broker, elevator, installed));
    }
    int elevations() const
    {
        QFile f(counter);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    TempRoot root;
    QTemporaryDir dir;
    QString counter;
    std::vector<int> quitCodes;
};

// Each piece of work asks for root anew (polkit may remember the answer),
// and its requests share the one broker it started.
TEST_F(BrokerShellTest, ElevatesOncePerPieceOfWork)
{
    platform::ToolResult r;
    useBroker(writeElevator("exec \"$@\""));
    {
        MainMod::RootSession session;
        EXPECT_EQ((r = runBackend("one", "echo one; echo hidden 1>&2")).output, "one\n");
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_TRUE((r = runBackend("seven", "exit 7")).ran());
        EXPECT_EQ(r.exitStatus, 7);
    }
    EXPECT_EQ(elevations(), 1);
    EXPECT_EQ(runBackend("alone", "echo alone").output, "alone\n");
    EXPECT_EQ(elevations(), 2);
    EXPECT_FALSE(MainMod::SecShell->IsLive());
    EXPECT_FALSE(App::quiter);
}

// pkexec asks polkit for its parent process, and polkit keeps an
// administrator's answer (auth_admin_keep) for that process. Were that
// process Cardovel, any program Cardovel starts (lpr, the desktop's
// opener, the help view's engine) that another program of the user takes
// over (ptrace) could exec pkexec with Cardovel for its parent and find the
// answer kept: root without a prompt. The elevator's parent is a process
// of its own, the same for every piece of work of the run (so that one
// answer still serves them), which starts nothing else.
TEST_F(BrokerShellTest, ElevatorHasAParentThatStartsNothingElse)
{
    const QString parents = dir.filePath("parents");
    useBroker(writeElevator("echo $PPID >> " + ShellQuote::word(parents) + "\nexec \"$@\""));
    EXPECT_EQ(runBackend("one", "echo one").output, "one\n");
    EXPECT_EQ(runBackend("two", "echo two").output, "two\n");
    EXPECT_EQ(elevations(), 2);
    QFile f(parents);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const pid_t parent = pid_t(lines.at(0).toInt());
    EXPECT_GT(parent, 1);
    EXPECT_NE(parent, ::getpid()) << "pkexec's parent, whose answer polkit keeps, is the application itself";
    EXPECT_EQ(lines.at(1), lines.at(0)) << "the second piece's pkexec has another parent: polkit would ask again";

    // That parent is ours and holds nothing else: with both pieces done it
    // has no child, while a program the application starts is its own.
    QFile status(QStringLiteral("/proc/%1/status").arg(parent));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_TRUE(status.readAll().contains("\nPPid:\t" + QByteArray::number(::getpid()) + "\n"));
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    EXPECT_EQ(children.readAll().trimmed(), QByteArray());
    platform::ToolCall child;
    child.program = QStringLiteral("/bin/sh");
    child.arguments = {QStringLiteral("-c"), QStringLiteral("echo $PPID")};
    const platform::ToolResult r = platform::runTool(child);
    ASSERT_TRUE(r.succeeded());
    EXPECT_NE(r.output.trimmed().toInt(), int(parent));
}

// The broker program that the installation puts in place is what pkexec is
// asked to run for the application in /Applications, so that the prompt
// shows the broker's own polkit action; one that is not this version's, or
// that others may write, is not run, nor for a Cardovel started elsewhere
// (the installed broker installs from /Applications only), and the
// bundle's copy does the same work.
TEST_F(BrokerShellTest, InstalledBrokerIsElevatedByItsOwnPath)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an installed broker is root's";
    const QString args = dir.filePath("args");
    const QString elevator = writeElevator("printf '%s\\n' \"$@\" > " + ShellQuote::word(args) + "; exec \"$@\"");
    const QString installed = dir.filePath("cardovel-root-broker");
    QFile bundled(platform::RootBroker::bundleProgramPath());
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    const QByteArray program = bundled.readAll();
    const auto install = [&](const QByteArray &bytes, QFileDevice::Permissions extra) {
        QFile::remove(installed);
        QFile f(installed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                         | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther | extra);
    };
    const auto firstArgument = [&] {
        QFile f(args);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
    };

    // Cardovel runs from its copy in /Applications.
    const QString built = platform::RootTool::toolPath();
    const QString running = root.sys("/Applications/Cardovel.app/Contents/MacOS/");
    ASSERT_TRUE(QDir().mkpath(running));
    ASSERT_TRUE(QFile::copy(platform::RootBroker::bundleProgramPath(), running + "cardovel-root-broker"));
    platform::RootTool::setToolPath(running + "cardovel-rootfs");

    install(program, {});
    ASSERT_TRUE(platform::RootBroker::isUsable(installed));
    useBroker(elevator, installed);
    EXPECT_EQ(runBackend("one", "echo one").output, "one\n");
    EXPECT_EQ(firstArgument(), installed);

    QByteArray changed = program;
    changed[changed.size() - 1] = char(changed.at(changed.size() - 1) ^ 1);
    const struct {
        const char *name;
        QByteArray bytes;
        QFileDevice::Permissions extra;
    } refused[] = {
        {"another version's", changed, {}},
        {"writable by the group", program, QFileDevice::WriteGroup},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.name);
        install(row.bytes, row.extra);
        EXPECT_FALSE(platform::RootBroker::isUsable(installed));
        useBroker(elevator, installed);
        EXPECT_EQ(runBackend("two", "echo two").output, "two\n");
        EXPECT_EQ(firstArgument(), platform::RootBroker::bundleProgramPath());
    }
    // Started from elsewhere, Cardovel's own bundle's broker runs.
    install(program, {});
    platform::RootTool::setToolPath(built);
    ASSERT_TRUE(platform::RootBroker::isUsable(installed));
    useBroker(elevator, installed);
    EXPECT_EQ(runBackend("three", "echo three").output, "three\n");
    EXPECT_EQ(firstArgument(), platform::RootBroker::bundleProgramPath());
    EXPECT_EQ(elevations(), 4);
}

// The polkit action names the broker's program, so that pkexec takes it
// (and its message) for that program and no other, and says what it lets
// through; an active administrator's answer is kept for polkit's while.
TEST(RootBrokerPolicy, ActionNamesTheBrokerProgramAndWhatItAllows)
{
    QXmlStreamReader xml(platform::RootBroker::policyText());
    QString action, message, execPath, active;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("action"))
            action = xml.attributes().value("id").toString();
        else if (xml.name() == QLatin1String("message"))
            message = xml.readElementText();
        else if (xml.name() == QLatin1String("allow_active"))
            active = xml.readElementText();
        else if (xml.name() == QLatin1String("annotate")
                 && xml.attributes().value("key") == QLatin1String("org.freedesktop.policykit.exec.path"))
            execPath = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(action, QLatin1String(platform::RootBroker::kActionId));
    EXPECT_EQ(execPath, platform::RootBroker::programPath());
    EXPECT_EQ(active, QStringLiteral("auth_admin_keep"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cardovel"))) << message.toStdString();
    for (const char *allowed : {"drivers", "printer queues", "/usr/libexec/cardovel", "no other command"})
        EXPECT_TRUE(message.contains(QLatin1String(allowed))) << allowed;
    EXPECT_EQ(platform::RootBroker::policyPath(),
              QStringLiteral("/usr/share/polkit-1/actions/com.varnholt-group.cardovel.root-broker.policy"));
}

TEST_F(BrokerShellTest, DismissedPromptIsACancel)
{
    useBroker(writeElevator("exit 126"));
    EXPECT_FALSE(runBackend("hi", "echo hi").ran());
    EXPECT_TRUE(App::quiter);
    ASSERT_EQ(quitCodes.size(), 1u);
    EXPECT_EQ(quitCodes.front(), 0);
}

TEST_F(BrokerShellTest, RefusedAuthorizationIsAFailureNotACancel)
{
    useBroker(writeElevator("exit 127"));
    EXPECT_FALSE(runBackend("hi", "echo hi").ran());
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(MainMod::SecShell->ErrorNumber(), platform::errAuthorizationDenied);
}

// An answer that is no frame of the broker's (here from a stand-in that
// says it is ready, then anything): the request failed, and that broker
// is ended.
TEST_F(BrokerShellTest, UnreadableAnswerIsAFailure)
{
    useBroker(writeElevator("echo 'cardovel-root-broker ready'; echo 's zero'; exec sleep 60"));
    const platform::ToolResult r = runBackend("hi", "echo hi");
    EXPECT_FALSE(r.ran());
    EXPECT_EQ(r.errorText, QStringLiteral("The root broker's answer could not be read."));
    EXPECT_FALSE(MainMod::SecShell->IsLive());
}

TEST_F(BrokerShellTest, HungToolIsBounded)
{
    platform::ToolResult r;
    useBroker(writeElevator("exec \"$@\""));
    MainMod::setShellTimeout(400);
    EXPECT_FALSE((r = runBackend("hung", "exec sleep 600")).ran());
    EXPECT_TRUE(r.timedOut);
    MainMod::setShellTimeout(0);
    EXPECT_EQ((r = runBackend("after", "echo after")).output, "after\n");
}

} // namespace
