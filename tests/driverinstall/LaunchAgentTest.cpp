// The helper's launch agent: its exact bytes, an independent parser's view
// of them, and what the component does for a missing, matching or differing
// agent, with the launchctl stand-in's record of its calls.
#include "DriverFixture.h"

#include "LaunchAgents.h"

#include <QFile>
#include <QProcess>

namespace {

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
    EXPECT_EQ(readFileBytes(supportFolder() + QStringLiteral("com.varnholt-group.helper.plist")),
              readFileBytes(installed()));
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
    tool.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"),
                platform::LaunchAgents::commandLine({QStringLiteral("load"), QStringLiteral("-w"), installed()})});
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

} // namespace
