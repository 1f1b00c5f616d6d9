// The Maintenance tab's readings and bytes without a scheduler: lpq and
// lpstat texts as CUPS prints them (C locale), the command lines with
// hostile queue names and job numbers, the raw command window's line ends
// and character codes, and what the uninstallation says of the queues.
#include "CommandText.h"
#include "KeptQueues.h"
#include "QueueStatus.h"
#include "RawCommands.h"

#include <gtest/gtest.h>

using namespace Maintenance;

namespace {

const char kHeader[] = "Rank    Owner   Job     File(s)                         Total Size";

TEST(LpqListing, TwoJobsOfAStoppedQueue)
{
    const QString out = QStringLiteral("Desk is not ready\n%1\n"
                                       "1st     alice   12      label one.zpl                   1024 bytes\n"
                                       "2nd     bob     13      (stdin)                         7 bytes\n")
                            .arg(QLatin1String(kHeader));
    const QueueListing l = parseLpq(out, QStringLiteral("Desk"));
    EXPECT_FALSE(l.empty);
    EXPECT_TRUE(l.paused);
    EXPECT_EQ(l.statusLine, "Desk is not ready");
    EXPECT_EQ(l.headings, (QStringList{"Rank", "Owner", "Job", "File(s)", "Total Size"}));
    ASSERT_EQ(l.rows.size(), 3); // the empty row after the final line end stays
    EXPECT_EQ(l.rows.at(0), (QStringList{"1st", "alice", "12", "label one.zpl", "1024 bytes"}));
    EXPECT_EQ(l.rows.at(1).at(2), "13");
    EXPECT_EQ(l.rows.at(2), QStringList(5, QString()));
}

struct LpqCase {
    const char *name;
    const char *queue;
    const char *output;
    bool empty;
    bool paused;
    int rows;
    const char *firstHeading;
};

class LpqCases : public ::testing::TestWithParam<LpqCase> {};

TEST_P(LpqCases, Reads)
{
    const LpqCase &c = GetParam();
    const QueueListing l = parseLpq(QString::fromUtf8(c.output), QString::fromUtf8(c.queue));
    EXPECT_EQ(l.empty, c.empty);
    EXPECT_EQ(l.paused, c.paused);
    EXPECT_EQ(l.rows.size(), c.rows);
    if (!c.empty) {
        EXPECT_EQ(l.headings.value(0), QString::fromUtf8(c.firstHeading));
    }
}

const LpqCase kLpqCases[] = {
    {"NothingPrinted", "Desk", "", true, false, 0, ""},
    {"NoEntries", "Desk", "Desk is ready\nno entries\n", false, false, 0, "Rank"},
    // The queue's own name holds "not": only what follows it counts.
    {"NotebookIsReady", "Notebook", "Notebook is ready\nno entries\n", false, false, 0, "Rank"},
    {"NotebookNotReady", "Notebook", "Notebook is not ready\nno entries\n", false, true, 0, "Rank"},
    {"OneLineOnly", "Desk", "Desk is ready", false, false, 0, ""},
    // A header without "owner": the first two columns have no bounds and
    // stay empty; nothing fails.
    {"HeaderWithoutOwner", "Desk", "Desk is ready\nRank  Job  File  Total\n1st   4    a     1\n", false, false, 2, ""},
    {"CrLfLines", "Desk", "Desk is ready and printing\r\nno entries\r\n", false, false, 0, "Rank"},
};

INSTANTIATE_TEST_SUITE_P(Maintenance, LpqCases, ::testing::ValuesIn(kLpqCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LpqListing, LongSizeLosesItsTail)
{
    // Column 4 ends two characters past the header's end.
    const QString out = QStringLiteral("Desk is ready\n%1\n1st     al      1       f                               123456789012345 bytes\n")
                            .arg(QLatin1String(kHeader));
    EXPECT_EQ(parseLpq(out, QStringLiteral("Desk")).rows.at(0).at(4), "12345678901");
}

struct StateCase {
    const char *name;
    const char *queue;
    const char *output;
    bool known;
    const char *text;
    bool paused;
};

class LpstatCases : public ::testing::TestWithParam<StateCase> {};

TEST_P(LpstatCases, Reads)
{
    const StateCase &c = GetParam();
    const PrinterState s = stateFromLpstat(QString::fromUtf8(c.output), QString::fromUtf8(c.queue));
    EXPECT_EQ(s.known, c.known);
    EXPECT_EQ(s.text, QString::fromUtf8(c.text));
    EXPECT_EQ(s.paused, c.paused);
}

const StateCase kStateCases[] = {
    {"Empty", "Desk", "", false, "", false},
    {"Idle", "Desk", "printer Desk is idle.  enabled since Thu 17 Dec 2026 04:00:00 PM UTC\n", true,
     "The printer is ready to print", false},
    {"Disabled", "Desk", "printer Desk disabled since Thu 17 Dec 2026 04:00:00 PM UTC -\n\treason unknown\n", true,
     "The printer is paused", true},
    {"Printing", "Desk", "printer Desk now printing Desk-7.  enabled since Thu 17 Dec 2026\n", true,
     "The printer is printing", false},
    {"OfflineBeforeDisabled", "Desk", "printer Desk disabled since Thu -\n\tThe printer is offline.\n", true,
     "The printer is not connected", true},
    // Names that hold the state words read as what CUPS says of them.
    {"QueueNamedIdle", "Idle", "printer Idle now printing Idle-3.  enabled since Thu\n", true, "The printer is printing",
     false},
    {"QueueNamedDisabled", "Disabled", "printer Disabled is idle.  enabled since Thu\n", true,
     "The printer is ready to print", false},
    {"QueueNamedOffline", "Offline2", "printer Offline2 is idle.  enabled since Thu\n", true,
     "The printer is ready to print", false},
    // A name inside a state word ("led" in "enabled" and "disabled") or equal
    // to one ("Idle", "Disabled") takes nothing from the words around it.
    {"QueueNamedIdleIdle", "Idle", "printer Idle is idle.  enabled since Thu\n", true, "The printer is ready to print",
     false},
    {"QueueNamedDisabledPaused", "Disabled", "printer Disabled disabled since Thu -\n\treason unknown\n", true,
     "The printer is paused", true},
    {"QueueNamedLedIdle", "led", "printer led is idle.  enabled since Thu\n", true, "The printer is ready to print",
     false},
    {"QueueNamedLedPaused", "led", "printer led disabled since Thu -\n\treason unknown\n", true,
     "The printer is paused", true},
    {"QueueNamedLedPrinting", "led", "printer led now printing led-12.  enabled since Thu\n", true,
     "The printer is printing", false},
    {"QueueNamedIdleCaseDiffers", "IDLE", "printer IDLE is idle.  enabled since Thu\n", true,
     "The printer is ready to print", false},
    // A job id of another queue is left as it stands: only this queue's go.
    {"QueueNamedOfflinePrinting", "offline", "printer offline now printing offline-4.  enabled since Thu\n", true,
     "The printer is printing", false},
    {"QueueNamedEnabledPaused", "enabled", "printer enabled disabled since Thu -\n\tPaused\n", true,
     "The printer is paused", true},
};

INSTANTIATE_TEST_SUITE_P(Maintenance, LpstatCases, ::testing::ValuesIn(kStateCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(QueueRequests, ValuesAreSingleArgumentsAndBadOnesRunNothing)
{
    const auto is = [](const platform::RootRequest &request, const char *verb, const QStringList &arguments) {
        return request.verb == QLatin1String(verb) && request.arguments == arguments;
    };
    EXPECT_TRUE(is(cancelJobRequest(QStringLiteral("Desk"), QStringLiteral("12")), "lprm", {"-P", "Desk", "12"}));
    EXPECT_TRUE(is(cancelAllRequest(QStringLiteral("Desk")), "lprm", {"-P", "Desk", "-"}));
    EXPECT_TRUE(is(pauseRequest(QStringLiteral("Desk")), "cupsdisable", {"Desk"}));
    EXPECT_TRUE(is(resumeRequest(QStringLiteral("Desk")), "cupsenable", {"Desk"}));
    // The queries run as the user, in the C locale the listings are read in.
    const auto runs = [](const platform::ToolCall &call, const char *program, const QStringList &arguments) {
        return call.program == QLatin1String(program) && call.arguments == arguments
            && call.environment.contains(QStringLiteral("LC_ALL=C"));
    };
    EXPECT_TRUE(runs(lpqQuery(QStringLiteral("Desk$x")), "/usr/bin/lpq", {"-P", "Desk$x"}));
    EXPECT_TRUE(runs(lpstatQuery(QStringLiteral("Desk")), "/usr/bin/lpstat", {"-p", "Desk"}));
    EXPECT_TRUE(runs(jobsQuery(QStringLiteral("Desk")), "/usr/bin/lpstat", {"-l", "-o", "Desk"}));
    for (const char *job : {"", "12; rm -rf /", "-", "1 2", "١٢", "12\n"})
        EXPECT_TRUE(cancelJobRequest(QStringLiteral("Desk"), QString::fromUtf8(job)).isEmpty()) << job;
    for (const char *queue : {"", "a b", "a'b", "-x", "q@host", "a\nb"}) {
        EXPECT_TRUE(lpqQuery(QString::fromUtf8(queue)).program.isEmpty()) << queue;
        EXPECT_TRUE(resumeRequest(QString::fromUtf8(queue)).isEmpty()) << queue;
    }
}

struct BytesCase {
    const char *name;
    const char *text;
    int lineEnd;
    QByteArray bytes;
};

class CommandBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(CommandBytes, LineEnds)
{
    EXPECT_EQ(commandBytes(QString::fromUtf8(GetParam().text), GetParam().lineEnd), GetParam().bytes);
}

const BytesCase kBytesCases[] = {
    {"EmptyCrLf", "", 2, QByteArray("\r\n")},
    {"TwoLinesLf", "A\rB", 0, QByteArray("A\nB\n")},
    {"TwoLinesCr", "A\rB", 1, QByteArray("A\rB\r")},
    {"TwoLinesCrLfNull", "A\rB", 5, QByteArray("A\r\n\0B\r\n\0", 8)},
    {"LfNull", "A", 3, QByteArray("A\n\0", 3)},
    {"CrNull", "A", 4, QByteArray("A\r\0", 3)},
    // An LF in the text is no line break: it goes out as it stands.
    {"InnerLfKept", "A\nB", 1, QByteArray("A\nB\r")},
    {"Latin1Byte", "\xc3\xa9", 0, QByteArray("\xe9\n")},
};

INSTANTIATE_TEST_SUITE_P(Maintenance, CommandBytes, ::testing::ValuesIn(kBytesCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CharacterEntry, HexAndDecimal)
{
    EXPECT_EQ(hexEntry(QStringLiteral("1B")), QString(QChar(0x1B)));
    EXPECT_EQ(hexEntry(QStringLiteral("0D0A")), QStringLiteral("\r\n"));
    EXPECT_EQ(hexEntry(QString()), QString());
    EXPECT_FALSE(hexEntry(QStringLiteral("1")).has_value());
    EXPECT_FALSE(hexEntry(QStringLiteral("zz")).has_value());
    EXPECT_FALSE(hexEntry(QStringLiteral("+1")).has_value());
    // The number reader skips white space beside a digit; the entry does not.
    for (const char *bad : {"\tA", "A\n", "1B\r0", "-1"})
        EXPECT_FALSE(hexEntry(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(hexEntry(QStringLiteral(" 1b 0a ")), QStringLiteral("\x1b\n"));
    EXPECT_EQ(decimalEntry(QStringLiteral("27")), QString(QChar(0x1B)));
    EXPECT_EQ(decimalEntry(QStringLiteral("65.9")), QStringLiteral("A"));
    EXPECT_EQ(decimalEntry(QStringLiteral("0")), QString(QChar(0)));
    // An empty or cancelled entry adds nothing, not a NUL.
    for (const char *bad : {"", "  ", "abc", "-1", "256", "inf"})
        EXPECT_FALSE(decimalEntry(QString::fromUtf8(bad)).has_value()) << bad;
    // Through the line ends: an entered CR is a line break.
    EXPECT_EQ(commandBytes(*hexEntry(QStringLiteral("0D0A")), 2), QByteArray("\r\n\n\r\n"));
}

// Typed blanks and breaks are no command; a code entered as its sign (an
// LF or a NUL sent on purpose) is one.
TEST(CharacterEntry, BlankCommands)
{
    for (const char *blank : {"", " ", "  \n \t", "\u00a0"})
        EXPECT_TRUE(blankCommand(QString::fromUtf8(blank))) << blank;
    for (const char *command : {"~JC", " ^XA ", "\u240a", "\u2400"})
        EXPECT_FALSE(blankCommand(QString::fromUtf8(command))) << command;
}

// What the uninstallation says of the queues it leaves: each named with its
// shown name, at most ten and the rest counted, that their jobs fail without
// the driver, and how to remove them.
TEST(KeptQueues, NamedAndCounted)
{
    auto printer = [](const QString &shown, const QString &queue) {
        UtilityMod::InstalledPrinter p;
        p.ExternalName = shown;
        p.InternalName = queue;
        return p;
    };
    EXPECT_EQ(keptQueuesNote({}), QString());
    EXPECT_EQ(keptQueuesNote({printer(QStringLiteral("Dock Printer"), QStringLiteral("DockPrinter"))}).toStdString(),
              "This printer queue stays installed: \"Dock Printer\" (queue DockPrinter). Its jobs fail until the "
              "driver is installed again, and Cardovel no longer lists it: it finds its printers in the driver's "
              "printer folder, which the uninstallation removes. To remove a queue, use the system's printer "
              "settings, or run \"lpadmin -x\" with the queue's name in a terminal, for example \"lpadmin -x "
              "DockPrinter\".");

    QList<UtilityMod::InstalledPrinter> many{printer(QStringLiteral("Front"), QStringLiteral("Front")),
                                             printer(QStringLiteral("No Queue"), QString())};
    for (int i = 2; i <= 11; ++i)
        many << printer(QStringLiteral("Desk %1").arg(i), QStringLiteral("Desk%1").arg(i));
    const QString note = keptQueuesNote(many);
    EXPECT_TRUE(note.startsWith(QStringLiteral("These printer queues stay installed: Front, \"Desk 2\" (queue Desk2), ")))
        << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("\"Desk 10\" (queue Desk10), and 1 more. Their jobs fail until the driver "
                                             "is installed again, and Cardovel no longer lists them:")))
        << note.toStdString();
    EXPECT_FALSE(note.contains(QStringLiteral("Desk11")) || note.contains(QStringLiteral("No Queue")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("for example \"lpadmin -x Front\".")));
}

} // namespace

// The status line from the printer's state and lpstat -l -o: a ready printer
// whose jobs wait all the same says it waits, with CUPS's reason in words;
// held jobs are counted apart and do not make it wait.
struct WaitCase {
    const char *name;
    const char *lpstat;     // lpstat -p
    const char *jobs;       // lpstat -l -o
    const char *line;
    StatusBand band;        // what the band and its icon show beside the line
};

class WaitCases : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitCases, StatusLine)
{
    const WaitCase &c = GetParam();
    const PrinterState state = stateFromLpstat(QString::fromUtf8(c.lpstat), QStringLiteral("Desk"));
    const JobWaits jobs = jobWaits(QString::fromUtf8(c.jobs), QStringLiteral("Desk"));
    EXPECT_EQ(queueStatusLine(state, jobs).toStdString(), std::string(c.line));
    EXPECT_EQ(statusBand(state, jobs), c.band);
}

const char kIdle[] = "printer Desk is idle.  enabled since Thu 17 Dec 2026 04:00:00 PM UTC\n";
const WaitCase kWaitCases[] = {
    {"ReadyNoJobs", kIdle, "", "The printer is ready to print", StatusBand::Ready},
    {"OneJobWaitsForResources", kIdle,
     "Desk-12                 root              1024   Thu 17 Dec 2026 04:00:00 PM UTC\n"
     "\tStatus: \n\tAlerts: resources-are-not-ready\n\tqueued for Desk\n",
     "The printer is waiting - 1 job waiting: resources are not ready", StatusBand::Waiting},
    {"TwoJobsOneReason", kIdle,
     "Desk-12  root  1024  Thu\n\tAlerts: resources-are-not-ready\n"
     "Desk-13  root  2048  Thu\n\tAlerts: resources-are-not-ready\n",
     "The printer is waiting - 2 jobs waiting: resources are not ready", StatusBand::Waiting},
    {"WaitsWithoutAReason", kIdle, "Desk-12  root  1024  Thu\n\tAlerts: none\n",
     "The printer is waiting - 1 job waiting", StatusBand::Waiting},
    {"HeldJobOnly", kIdle, "Desk-12  root  1024  Thu\n\tAlerts: job-hold-until-specified\n",
     "The printer is ready to print - 1 job held", StatusBand::Ready},
    {"HeldAndWaiting", kIdle,
     "Desk-12  root  1024  Thu\n\tAlerts: job-hold-until-specified\n"
     "Desk-13  root  1024  Thu\n\tAlerts: resources-are-not-ready\n",
     "The printer is waiting - 1 job waiting: resources are not ready - 1 job held", StatusBand::Waiting},
    {"PrintingIsNotWaiting", "printer Desk now printing Desk-12.  enabled since Thu\n",
     "Desk-12  root  1024  Thu\n\tAlerts: job-printing\nDesk-13  root  1024  Thu\n\tAlerts: none\n",
     "The printer is printing", StatusBand::Ready},
    {"PausedIsNotWaiting", "printer Desk disabled since Thu -\n\treason unknown\n",
     "Desk-12  root  1024  Thu\n\tAlerts: none\n", "The printer is paused", StatusBand::Stopped},
    {"AnotherQueuesJobs", kIdle, "Desktop-12  root  1024  Thu\n\tAlerts: resources-are-not-ready\n",
     "The printer is ready to print", StatusBand::Ready},
};

INSTANTIATE_TEST_SUITE_P(Maintenance, WaitCases, ::testing::ValuesIn(kWaitCases),
                         [](const auto &info) { return std::string(info.param.name); });
