// The helper's launch agent: its exact bytes, an independent parser's view
// of them, and what the component does for a missing, matching or differing
// agent, with the launchctl stand-in's record of its calls.
#include "DriverFixture.h"

#include "LaunchAgents.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <pwd.h>

namespace {

// The arguments the root broker gives launchctl for the component's
// request: the system root, then the request's own (the desktop user and
// the verb with its arguments).
QStringList brokerArguments(const QStringList &arguments)
{
    const QString root = platform::Paths::instance().root();
    return QStringList{QStringLiteral("--root"), root.isEmpty() ? QStringLiteral("/") : root}
    + platform::LaunchAgents::rootRequest(arguments).arguments;
}

QByteArray expectedText(const QString &program, const char *hour, const char *minute)
{
    const QByteArray p = program.toUtf8();
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n<key>Label</key>\n<string>com.varnholt-group.helper</string>\n"
                      "<key>Program</key>\n<string>")
        + p + "</string>\n<key>ProgramArguments</key>\n<array>\n<string>" + p
        + "</string>\n</array>\n<key>KeepAlive</key>\n<false/>\n<key>RunAtLoad</key>\n<true/>\n"
          "<key>StartCalendarInterval</key>\n<dict>\n<key>Hour</key>\n<integer>"
        + hour + "</integer>\n<key>Minute</key>\n<integer>" + minute + "</integer>\n</dict>\n</dict>\n</plist>\n";
}

struct TimeRow {
    const char *name;
    int hour;
    int minute;
    const char *hourText;
    const char *minuteText;
};

class PlistBytesTest : public ::testing::TestWithParam<TimeRow> {};

TEST_P(PlistBytesTest, ExactBytesAndPlistlibAgree)
{
    const TimeRow &row = GetParam();
    const QString program = QStringLiteral("/Library/Application Support/Varnholt/Helpers/Halvorn.app/Contents/MacOS/Halvorn");
    const QByteArray text = DriverMod::launchAgentText(QTime(row.hour, row.minute));
    EXPECT_EQ(text, expectedText(program, row.hourText, row.minuteText));
    EXPECT_EQ(text.count('\n'), 25);
    EXPECT_EQ(DriverMod::comparedPart(text).count('\n'), 16);

    // An independent reading: python3's plistlib.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib,sys,json; d=plistlib.loads(sys.stdin.buffer.read()); "
                                 "print(json.dumps(d, sort_keys=True))")});
    ASSERT_TRUE(python.waitForStarted());
    python.write(text);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished());
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QByteArray json = python.readAllStandardOutput().trimmed();
    const QByteArray expected = "{\"KeepAlive\": false, \"Label\": \"com.varnholt-group.helper\", \"Program\": \""
        + program.toUtf8() + "\", \"ProgramArguments\": [\"" + program.toUtf8()
        + "\"], \"RunAtLoad\": true, \"StartCalendarInterval\": {\"Hour\": " + QByteArray::number(row.hour)
        + ", \"Minute\": " + QByteArray::number(row.minute) + "}}";
    EXPECT_EQ(json, expected);
}

const TimeRow kTimes[] = {
    {"Afternoon", 14, 7, "14", "7"},
    {"MorningWithoutLeadingZeros", 9, 5, "9", "5"},
    {"Midnight", 0, 0, "0", "0"},
    {"LastMinute", 23, 59, "23", "59"},
};
INSTANTIATE_TEST_SUITE_P(Times, PlistBytesTest, ::testing::ValuesIn(kTimes),
                         [](const auto &info) { return std::string(info.param.name); });

class LaunchAgentTest : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(fullStart());
        resetRecords();
        QFile::remove(logFile());
    }
    QString installed() const
    {
        return platform::Paths::instance().launchAgentsFolder() + QStringLiteral("com.varnholt-group.helper.plist");
    }
    QString logFile() const
    {
        return platform::LaunchAgents::stateFolder(root.path()) + QStringLiteral("com.varnholt-group.helper.log");
    }
    QString program() const
    {
        return supportFolder() + QStringLiteral("Helpers/Halvorn.app/Contents/MacOS/Halvorn");
    }
};

TEST_F(LaunchAgentTest, MatchingAgentKeepsItsTimeAndRunsNothing)
{
    DriverMod::setClock([] { return QTime(9, 5); });
    runComponent(QStringLiteral("LaunchD"));
    EXPECT_EQ(busy.ticks, 0);
    EXPECT_TRUE(gate->commands.isEmpty());
    EXPECT_EQ(readFileBytes(installed()), expectedText(program(), "14", "7"));
}

TEST_F(LaunchAgentTest, DifferingAgentIsStoppedReplacedAndStarted)
{
    // Another helper path in the installed agent, written long ago.
    QByteArray other = readFileBytes(installed());
    other.replace("Halvorn.app", "Other.app");
    QFile f(installed());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(other);
    f.close();
    setAge(installed(), -3600);
    DriverMod::setClock([] { return QTime(0, 0); });

    runComponent(QStringLiteral("LaunchD"));
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join('\n').toStdString();
    EXPECT_EQ(busy.ticks, 6);
    EXPECT_EQ(readFileBytes(installed()), expectedText(program(), "0", "0"));
    // Staged outside the support folder, which others than the user may write.
    EXPECT_FALSE(QFileInfo::exists(supportFolder() + QStringLiteral("com.varnholt-group.helper.plist")));
    EXPECT_EQ(ownerOf(installed()), rootWheel());
    EXPECT_EQ(modeOf(installed()), 0644);
    EXPECT_EQ(readFileBytes(logFile()), QByteArray("stop\nunload\nload\nstart\n"));
}

TEST_F(LaunchAgentTest, FileWithoutTheCalendarKeyIsComparedWhole)
{
    QFile f(installed());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(DriverMod::comparedPart(DriverMod::launchAgentText(QTime(1, 1))));
    f.close();
    runComponent(QStringLiteral("LaunchD"));
    EXPECT_EQ(busy.ticks, 0); // exactly lines 1 to 16: matching
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("<!-- -->\n");
    f.close();
    setAge(installed(), -3600);
    runComponent(QStringLiteral("LaunchD"));
    EXPECT_EQ(busy.ticks, 6);
    EXPECT_EQ(readFileBytes(installed()), expectedText(program(), "14", "7"));
}

TEST_F(LaunchAgentTest, StandInRefusesAnAgentOthersMayWrite)
{
    // launchd's rule: a system agent that others may write is not loaded.
    ::chmod(QFile::encodeName(installed()).constData(), 0666);
    QProcess tool;
    tool.start(platform::LaunchAgents::toolPath(), brokerArguments({QStringLiteral("load"), QStringLiteral("-w"), installed()}));
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_NE(tool.exitCode(), 0);
    EXPECT_TRUE(tool.readAllStandardError().contains("refusing"));
    EXPECT_FALSE(QFileInfo::exists(logFile()));
    // The component puts the mode right before it loads.
    ::chmod(QFile::encodeName(installed()).constData(), 0644);
    QByteArray other = readFileBytes(installed());
    other.replace("<key>KeepAlive", "<key>Disabled</key>\n<false/>\n<key>KeepAlive");
    QFile f(installed());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(other);
    f.close();
    ::chmod(QFile::encodeName(installed()).constData(), 0666);
    setAge(installed(), -3600);
    runComponent(QStringLiteral("LaunchD"));
    EXPECT_EQ(modeOf(installed()), 0644);
    EXPECT_EQ(readFileBytes(logFile()), QByteArray("stop\nunload\nload\nstart\n"));
}

// The launchctl stand-in run as root, as the component runs it.
struct ToolRun {
    int exitCode;
    QByteArray err;
};
ToolRun launchctl(const QStringList &arguments)
{
    QProcess tool;
    tool.start(platform::LaunchAgents::toolPath(), brokerArguments(arguments));
    tool.waitForFinished();
    return {tool.exitCode(), tool.readAllStandardError()};
}

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// The stand-in as another process would run it: the tool, a root, a user.
ToolRun launchctlAs(const QString &root, const QString &user, const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(platform::LaunchAgents::toolPath(), QStringList{"--root", root, "--user", user} + arguments);
    tool.waitForFinished();
    return {tool.exitCode(), tool.readAllStandardError()};
}

TEST_F(LaunchAgentTest, HelperRunsForTheDesktopUserNeverAsRoot)
{
    // Here Cardovel runs as root with no desktop session on the machine: the
    // helper is not run now (the session files run it at the next login).
    ASSERT_EQ(platform::currentUser(), QStringLiteral("root"));
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString pidFile = platform::LaunchAgents::stateFolder(root.path()) + QStringLiteral("com.varnholt-group.helper.pid");
    const QString out = platform::LaunchAgents::stateFolder(root.path()) + QStringLiteral("com.varnholt-group.helper.out");
    QFile::remove(pidFile);
    QFile::remove(out);
    QProcessEnvironment alone = QProcessEnvironment::systemEnvironment();
    alone.remove("SUDO_USER");
    alone.remove("PKEXEC_UID");
    if (platform::LaunchAgents::desktopUser().isEmpty()) {
        const ToolRun run = launchctlAs(root.path(), "root", {"start", "com.varnholt-group.helper"}, alone);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("no desktop user")) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pidFile));
    }

    // Root called in by a user (sudo): the helper runs as that user.
    QProcessEnvironment sudo = alone;
    sudo.insert("SUDO_USER", "nobody");
    const ToolRun run = launchctlAs(root.path(), "root", {"start", "com.varnholt-group.helper"}, sudo);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (int i = 0; i < 200 && !readFileBytes(out).contains('\n'); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(readFileBytes(out).startsWith("Halvorn 6.0.0")) << readFileBytes(out).toStdString();
    const qint64 pid = readFileBytes(pidFile).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // The helper ended by now, unreaped or gone; its user is in the pid's
    // status while it is there.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        const QByteArray text = status.readAll();
        const QByteArray uidLine = text.mid(text.indexOf("Uid:"), text.indexOf('\n', text.indexOf("Uid:")) - text.indexOf("Uid:"));
        EXPECT_TRUE(uidLine.contains(QByteArray::number(::getpwnam("nobody")->pw_uid))) << uidLine.toStdString();
    }
}

// Load writes the session files that the service manager and the desktop
// read (checked by their own tools, as no service manager runs here), and
// unload takes them away again.
TEST_F(LaunchAgentTest, LoadWritesValidSessionFilesAndUnloadRemovesThem)
{
    const QString label = QStringLiteral("com.varnholt-group.helper");
    const QString entry = platform::LaunchAgents::autostartEntryPath(label);
    const QString service = platform::LaunchAgents::servicePath(label);
    const QString timer = platform::LaunchAgents::timerPath(label);
    const QString wants = platform::LaunchAgents::timerWantsLinkPath(label);
    ASSERT_TRUE(QFileInfo::exists(entry)); // the start loaded the agent
    EXPECT_TRUE(readFileBytes(timer).contains("OnCalendar=*-*-* 14:07:00\n"));
    EXPECT_TRUE(readFileBytes(service).contains("ExecStart=\"" + program().toUtf8() + "\"\n"));
    EXPECT_TRUE(readFileBytes(service).contains("ConditionUser=!root\n"));
    EXPECT_TRUE(readFileBytes(entry).contains("Exec=\"" + program().toUtf8() + "\"\n"));
    EXPECT_EQ(QFile::symLinkTarget(wants), QFileInfo(timer).absoluteFilePath());

    // The user manager's checks want a runtime folder of their own.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const auto check = [&](const QString &program, const QStringList &arguments) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(program, arguments);
        if (!tool.waitForStarted())
            return QStringLiteral("missing");
        tool.waitForFinished(60000);
        const QString output = QString::fromUtf8(tool.readAll());
        return tool.exitCode() == 0 && output.trimmed().isEmpty() ? QString() : output;
    };
    EXPECT_EQ(check("desktop-file-validate", {entry}), QString());
    EXPECT_EQ(check("systemd-analyze", {"--user", "verify", service, timer}), QString());

    // A new daily time: the timer follows the agent.
    QByteArray text = readFileBytes(installed());
    setAge(installed(), -3600);
    DriverMod::setClock([] { return QTime(3, 9); });
    text.replace("Halvorn.app", "Halvorn.app/");
    QFile f(installed());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    runComponent(QStringLiteral("LaunchD"));
    EXPECT_TRUE(readFileBytes(timer).contains("OnCalendar=*-*-* 03:09:00\n"));

    EXPECT_EQ(launchctl({QStringLiteral("unload"), installed()}).exitCode, 0);
    for (const QString &path : {entry, service, timer, wants})
        EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << path.toStdString();
}

TEST_F(LaunchAgentTest, StopEndsOnlyTheAgentsOwnProcess)
{
    // An agent of the system's sleep, run for an ordinary user.
    const QString plist = sys(QStringLiteral("/agents/sleeper.plist"));
    ASSERT_TRUE(root.writeFile(QStringLiteral("/agents/sleeper.plist"),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                               "<key>Label</key>\n<string>sleeper</string>\n"
                               "<key>ProgramArguments</key>\n<array>\n<string>/bin/sleep</string>\n"
                               "<string>60</string>\n</array>\n</dict>\n</plist>\n"));
    ::chmod(QFile::encodeName(plist).constData(), 0644);
    ASSERT_EQ(launchctlAs(root.path(), "nobody", {"load", plist}).exitCode, 0);
    const QString pidFile = platform::LaunchAgents::stateFolder(root.path()) + QStringLiteral("sleeper.pid");

    // A pid file left from an earlier run, whose number now belongs to an
    // unrelated process.
    QProcess other;
    other.start(QStringLiteral("/bin/cat"), QStringList());
    ASSERT_TRUE(other.waitForStarted());
    QFile stale(pidFile);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write(QByteArray::number(other.processId()));
    stale.close();
    EXPECT_EQ(launchctl({QStringLiteral("stop"), QStringLiteral("sleeper")}).exitCode, 0);
    EXPECT_FALSE(other.waitForFinished(300));
    EXPECT_EQ(other.state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(pidFile));
    other.kill();
    other.waitForFinished();

    // The agent's own process is ended, by a stop that comes at once after
    // each start: the start answers only once the agent's program runs, and
    // the stop returns only once it has ended. Many pairs in a row, as a
    // loaded machine leaves a start's child the most time before its exec.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const ToolRun started = launchctlAs(root.path(), "nobody", {"start", "sleeper"});
        ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
        const qint64 pid = readFileBytes(pidFile).trimmed().toLongLong();
        ASSERT_GT(pid, 0);
        EXPECT_EQ(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)), QFileInfo("/bin/sleep").canonicalFilePath());
        EXPECT_EQ(launchctl({QStringLiteral("stop"), QStringLiteral("sleeper")}).exitCode, 0);
        EXPECT_TRUE(ended(pid));
        EXPECT_FALSE(QFileInfo::exists(pidFile));
        if (!ended(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
}

TEST_F(LaunchAgentTest, ProgramThatCannotRunLeavesNoProcessId)
{
    const QString plist = sys(QStringLiteral("/agents/missing.plist"));
    ASSERT_TRUE(root.writeFile(QStringLiteral("/agents/missing.plist"),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                               "<key>Label</key>\n<string>missing</string>\n"
                               "<key>Program</key>\n<string>/nonexistent/program</string>\n</dict>\n</plist>\n"));
    ::chmod(QFile::encodeName(plist).constData(), 0644);
    ASSERT_EQ(launchctlAs(root.path(), "nobody", {"load", plist}).exitCode, 0);
    const ToolRun started = launchctlAs(root.path(), "nobody", {"start", "missing"});
    EXPECT_NE(started.exitCode, 0);
    EXPECT_TRUE(started.err.contains("could not start")) << started.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(platform::LaunchAgents::stateFolder(root.path()) + QStringLiteral("missing.pid")));
}

} // namespace
