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
#include "ShellQuote.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lays an executable script into the root's CUPS backend folder, as CUPS
// keeps its backends (the folder root's or ours, mode 755), and answers
// with its path: the program a "backend" request runs.
QString layBackend(const QString &name, const QByteArray &body)
{
    const QString folder = platform::Paths::instance().cupsBackendFolder();
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString path = folder + name;
    QFile::remove(path);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return path;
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
    EXPECT_EQ(standIn->lastArguments,
              (QStringList{platform::RootBroker::bundleProgramPath(), "--root", root.path(), "--launchctl",
                           platform::LaunchAgents::toolPath()}));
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

    QStringList arguments;
    for (const char *a : row.arguments) {
        QString argument = a[0] == '@' ? root.sys(QString::fromUtf8(a + 1)) : QString::fromUtf8(a);
        arguments << argument.replace(QLatin1String("<NUL>"), QString(QChar(0)));
    }
    const platform::ToolResult r = MainMod::runAsRoot({QString::fromUtf8(row.verb), arguments});
    EXPECT_FALSE(r.ran());
    EXPECT_TRUE(r.failedToStart);
    EXPECT_TRUE(r.errorText.startsWith(QLatin1String("The root broker refused the request: "))) << r.errorText.toStdString();
    EXPECT_EQ(readFileBytes(root.sys("/etc/passwd")), "kept");
    EXPECT_EQ(readFileBytes(root.sys("/elsewhere/secret")), "kept");
    EXPECT_EQ(readFileBytes(root.sys("/Library/Printers/Varnholt/Backend/vusb")), "kept");
    EXPECT_FALSE(QFile::exists(root.sys("/ran")));
    EXPECT_FALSE(QFile::exists(root.sys("/pwned")));
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(root.sys("/elsewhere/secret")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // The broker is still there for the next request of a session, and the
    // application still runs.
    EXPECT_FALSE(App::quiter);
}

const RefusedRow kRefused[] = {
    // Not a verb of Cardovel's: shells and other tools, by name or path.
    {"Shell", "sh", {"-c", "touch @/pwned"}},
    {"ShellByPath", "/bin/sh", {"-c", "touch @/pwned"}},
    {"ShellLineAsVerb", "touch @/pwned; true", {}},
    {"Copy", "cp", {"@/etc/passwd", "@/pwned"}},
    {"UnknownFileStep", "rootfs", {"serve", "marker"}},
    // Paths outside the suite's folders, or reaching out of them.
    {"RemoveOutside", "rootfs", {"remove", "@/etc/passwd"}},
    {"RemoveRealSystemFile", "rootfs", {"remove", "/etc/passwd"}},
    {"ClimbsOut", "rootfs", {"remove", "@/Library/Printers/Varnholt/../../../etc/passwd"}},
    {"RelativePath", "rootfs", {"remove", "etc/passwd"}},
    {"ChangesASystemFolder", "rootfs", {"chmod", "777", "@/Library/Printers"}},
    {"MakesASystemFolderOpen", "rootfs", {"mkdir", "777", "root:root", "@/Library/Printers"}},
    {"InstallsOutside", "rootfs", {"install", "@/Library/Printers/Varnholt/Backend/vusb", "@/etc/cron.d/x"}},
    {"ForeignBackendName", "rootfs", {"remove", "@/usr/lib/cups/backend/usb"}},
    // Links on the way.
    {"BehindALink", "rootfs", {"chmod", "644", "@/Library/Printers/Varnholt/planted/secret"}},
    {"RemoveBehindALink", "rootfs", {"remove", "@/Library/Printers/Varnholt/planted/secret"}},
    // What root must never make.
    {"SetUserIdMode", "rootfs", {"chmod", "4755", "@/Library/Printers/Varnholt/Backend/vusb"}},
    {"SetUserIdClause", "rootfs", {"chmod", "u+s", "@/Library/Printers/Varnholt/Backend/vusb"}},
    {"GivesAwayToAUser", "rootfs", {"chown", "nobody:nogroup", "@/Library/Printers/Varnholt/Backend/vusb"}},
    // Write for others, or an entry for a user, only where the printer
    // administrators write, and only for CUPS's own user.
    {"OpensTheBackendFolder", "rootfs", {"chmod", "-R", "775", "@/Library/Printers/Varnholt/Backend"}},
    {"OpensABackendByClause", "rootfs", {"chmod", "g+w", "@/Library/Printers/Varnholt/Backend/vusb"}},
    {"MakesAnOpenFolder", "rootfs", {"mkdir", "777", "root:root", "@/Library/Printers/Varnholt/Open"}},
    {"GrantsAnotherUser", "rootfs", {"grant", "nobody", "@/Library/Application Support/Varnholt"}},
    {"GrantsOutsideSharedFolders", "rootfs", {"grant", "lp", "@/Library/Printers/Varnholt/Backend"}},
    {"RevokesAnotherUser", "rootfs", {"revoke", "nobody", "@/Library/Application Support/Varnholt"}},
    {"RemovesASystemFolder", "rootfs", {"rmdir", "@/etc"}},
    {"RemovesTheLibraryFolder", "rootfs", {"rmdir", "@/Library"}},
    // Options where none is expected, or not the tool's.
    {"ModeAsOption", "rootfs", {"chmod", "--reference=/etc/shadow", "@/Library/Printers/Varnholt/Backend/vusb"}},
    {"OwnerOption", "rootfs", {"chown", "--from=root", "root:root", "@/Library/Printers/Varnholt/Backend/vusb"}},
    {"QueueAsOption", "cupsenable", {"-h"}},
    {"QueueWithServer", "lpq", {"-P", "desk@evil.example"}},
    {"LpadminSecondQueue", "lpadmin", {"-p", "desk", "-x", "other"}},
    {"LpadminUnknownOption", "lpadmin", {"-p", "desk", "-u", "allow:all"}},
    {"LpadminPpdElsewhere", "lpadmin", {"-p", "desk", "-P", "relative.ppd"}},
    {"LpadminDeviceWithBlank", "lpadmin", {"-p", "desk", "-v", "socket://host:9100/ -E"}},
    {"LprmJobAsOption", "lprm", {"-P", "desk", "-U"}},
    {"LpinfoSchemeAsOption", "lpinfo", {"-l", "--include-schemes", "-v", "-v"}},
    {"LpoptionsOtherVerb", "lpoptions", {"-p", "desk", "-o", "x=y"}},
    {"LpstatAll", "lpstat", {"-t"}},
    // Programs that are no backend.
    {"BackendOutsideItsFolder", "backend", {"/usr/bin/id"}},
    {"BackendClimbsOut", "backend", {"@/usr/lib/cups/backend/../../../../bin/sh"}},
    {"BackendTimeLimitOption", "backend", {"--time-limit", "-1", "@/usr/lib/cups/backend/usb"}},
    {"LaunchctlForeignPlist", "launchctl", {"--user", "root", "load", "-w", "@/etc/passwd"}},
    {"LaunchctlUserOption", "launchctl", {"--user", "-x", "stop", "com.varnholt-group.helper"}},
    // Bytes no argument vector can carry, or no path holds.
    {"NulByte", "lpq", {"-P", "desk<NUL>-h"}},
    {"LineFeedInPath", "rootfs", {"remove", "@/Library/Printers/Varnholt/Backend/vusb\n"}},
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
        broker.start(platform::RootBroker::bundleProgramPath(), platform::RootBroker::startArguments());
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
// asked to run, so that the prompt shows the broker's own polkit action;
// one that is not this version's, or that others may write, is not run,
// and the bundle's copy does the same work.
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
    EXPECT_EQ(elevations(), 3);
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
