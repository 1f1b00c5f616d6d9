// The installation request as data: queue names, device URIs and the exact
// lpadmin arguments per connection kind, the refusals, and what a composed
// line hands its program through a real /bin/sh.
#include "Installer.h"
#include "PpdHandover.h"
#include "PrinterVars.h"
#include "QueueCommands.h"
#include "QueueNames.h"
#include "ShellQuote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using UtilityMod::Keys;

using namespace UtilityMod;

namespace {

// Returns an empty array both for a file that cannot be opened and for one that is empty, so a
// comparison with known, non-empty content fails in either case.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A record with the keys the request reads, as the wizard leaves them.
PrinterVars baseRecord()
{
    // Kind 1 composes without any change from these values. The delay, chunk size and queue name
    // are present but empty, which differs from a key that is missing altogether. The tables below
    // list only what each row changes, so a new default here shifts the expectation of every row
    // that does not override it.
    PrinterVars r;
    r.setValue(Keys::PPDLoc, "/Library/Printers/Varnholt/PPDS/FrontDesk.PPD");
    r.setValue(Keys::Name, "Front Desk");
    r.setValue(Keys::Address, "printer.local");
    r.setValue(Keys::UPS, false);
    r.setValue(Keys::Location, "Hall");
    r.setValue(Keys::Backend, "vusb://Vivoz/LP2844?serial=42");
    r.setValue(Keys::SalesForce, false);
    r.setValue(Keys::slowdown, "");
    r.setValue(Keys::bufsize, "");
    r.setValue(Keys::QueueName, "");
    return r;
}

// One row of the table of accepted requests: the changes go over baseRecord(), planInstall() runs
// for the kind and system version, and the outcome is held against the last two fields.
struct PlanRow {
    const char *name;
    int kind;
    // Key names are plain text that keyNamed() resolves when the test runs. The value is a
    // QVariant so that a row can store a flag in different forms: SalesForce appears as true, as 1
    // and as "True".
    std::vector<std::pair<const char *, QVariant>> changes;
    // The rows use 1200 and 1014. With 1014 a "vusb" address becomes "vusbo", or "vusbu" for the
    // BMP group; with 1200 it stays "vusb".
    int osVersion;
    QStringList arguments;         // the exact lpadmin arguments
    // Checks just the keys it lists, and an empty list checks none. It shows what planInstall()
    // writes back into the record, such as a default port or a cleaned queue name.
    std::vector<std::pair<const char *, const char *>> stored; // record values afterwards
};

// Must stay equal to the PPDLoc that baseRecord() sets, because rows that keep that location
// expect this path after "-P".
const QString kPpd = "/Library/Printers/Varnholt/PPDS/FrontDesk.PPD";

// The order of the arguments is part of the expectation. Kinds 1, 5 and 8 name the device right
// after the queue, while 2, 3, 4 and 7 put "-v" last. Kinds 1 and 8 also carry
// printer-is-shared=false. The fit option is left out of the rows because the test adds it.
std::vector<PlanRow> planRows()
{
    // First row traced: "  Front Desk (2)  " is trimmed for "-D" and cleaned to FrontDesk2 for
    // "-p"; delay 5 gives Buf=5 and the out-of-paper check gives DSp=1. For sockets an empty queue
    // field means port 9100, "9101" is taken as the port, "abc" means no port, and a port in the
    // address beats the field. SalesForce drops "-P" for kinds 1, 3 and 5, but has no effect on 7
    // and 8.
    return {
        {"UsbVusbOptions", 1, {{"slowdown", "5"}, {"checkOutOfPaper", true}, {"Name", "  Front Desk (2)  "}}, 1200,
         {"-p", "FrontDesk2", "-v", "vusb://Vivoz/LP2844?serial=42&Opt=BXVG&Buf=5&DSp=1", "-L", "Hall", "-P", kPpd,
          "-D", "Front Desk (2)", "-o", "printer-is-shared=false"}, {}},
        {"UsbBmpGroupKeepsVusbuOnOldSystems", 1, {{"prinGroup", "BMP"}, {"bufsize", "0"}}, 1014,
         {"-p", "FrontDesk", "-v", "vusbu://Vivoz/LP2844?serial=42&Opt=BXVG&Chu=0", "-L", "Hall", "-P", kPpd, "-D",
          "Front Desk", "-o", "printer-is-shared=false"}, {}},
        {"UsbOldSystemVusbo", 1, {{"Backend", "VUSB://A/B"}}, 1014,
         {"-p", "FrontDesk", "-v", "vusbo://A/B&Opt=BXVG", "-L", "Hall", "-P", kPpd, "-D", "Front Desk", "-o",
          "printer-is-shared=false"}, {}},
        {"UsbSalesForceNoPpd", 1, {{"SalesForce", true}, {"Backend", "usb://Vivoz/LP"}}, 1200,
         {"-p", "FrontDesk", "-v", "usb://Vivoz/LP", "-L", "Hall", "-D", "FrontDesk", "-o", "printer-is-shared=false"}, {}},
        {"ZsbIgnoresSalesForce", 8, {{"SalesForce", "True"}, {"Backend", "vdri://zsb/1"}}, 1200,
         {"-p", "FrontDesk", "-v", "vdri://zsb/1", "-L", "Hall", "-P", kPpd, "-D", "Front Desk", "-o",
          "printer-is-shared=false"}, {}},
        {"BonjourNoSharingOption", 5, {{"Backend", "zelt://Front%20Desk._pdl-datastream._tcp.local/"}}, 1200,
         {"-p", "FrontDesk", "-v", "zelt://Front%20Desk._pdl-datastream._tcp.local/", "-L", "Hall", "-P", kPpd, "-D",
          "Front Desk"}, {}},
        {"BonjourSalesForceIsVivoz", 5, {{"SalesForce", 1}, {"Backend", "zelt://x/"}}, 1200,
         {"-p", "VIVOZ", "-v", "zelt://x/", "-L", "Hall", "-D", "VIVOZ"}, {}},
        {"LocalPortRoute", 4, {{"Backend", "PORT"}, {"Location", "  "}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Location", "-P", kPpd, "-v", "socket://localhost:6631"},
         {{"Location", "Location"}}},
        {"RelayonUnderUsbForm", 1, {{"Backend", "RELPRNT"}}, 1200,
         {"-p", "FrontDesk", "-v", "socket://localhost:6632", "-L", "Hall", "-P", kPpd, "-D", "Front Desk", "-o",
          "printer-is-shared=false"}, {}},
        {"UpsName", 1, {{"UPS", true}}, 1200,
         {"-p", "UPSThermalPrinter", "-v", "vusb://Vivoz/LP2844?serial=42&Opt=BXVG", "-L", "Hall", "-P", kPpd, "-D",
          "UPSThermalPrinter", "-o", "printer-is-shared=false"}, {{"Name", "UPSThermalPrinter"}}},
        {"LpdBlanksBecomeUnderscores", 2, {{"QueueName", " my queue "}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "lpd://printer.local/_my_queue_"},
         {{"QueueName", "_my_queue_"}}},
        {"LpdEmptyQueueDefault", 2, {{"QueueName", "   "}, {"Address", "10.1.2.3:515"}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "lpd://10.1.2.3:515/Printer_0"},
         {{"QueueName", "Printer_0"}}},
        {"IppDefaultIsAPort", 3, {}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "ipp://printer.local:631/"},
         {{"QueueName", "631"}}},
        {"IppPathWithBlankIsEncoded", 3, {{"QueueName", "printers/Big Label"}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v",
          "ipp://printer.local/printers/Big%20Label"}, {}},
        {"IppSalesForce", 3, {{"SalesForce", true}, {"QueueName", "ipp/print"}}, 1200,
         {"-p", "VIVOZ", "-D", "Front Desk", "-L", "Hall", "-v", "ipp://printer.local/ipp/print"}, {}},
        {"SocketTypedPortIsAPort", 4, {{"QueueName", "9101"}, {"Address", "127.0.0.1"}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "socket://127.0.0.1:9101/"}, {}},
        {"SocketEmptyQueueDefaultPort", 4, {}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "socket://printer.local:9100/"},
         {{"QueueName", "9100"}}},
        {"SocketLettersMeanNoPort", 4, {{"QueueName", "abc"}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "socket://printer.local/"},
         {{"QueueName", ""}}},
        {"SocketAddressPortWins", 4, {{"Address", "printer.local:9200"}, {"QueueName", "0"}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "socket://printer.local:9200/"},
         {{"QueueName", ""}}},
        {"SmbKeepsQueueField", 7, {{"QueueName", "kept as typed"}, {"Address", "server/Label Share"}, {"SalesForce", true}},
         1200, {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "smb://server/Label%20Share"},
         {{"QueueName", "kept as typed"}}},
        // Only the part before the first "/" can carry a user name.
        {"SmbShareNameMayHoldAt", 7, {{"Address", "server/labels@dock"}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", kPpd, "-v", "smb://server/labels%40dock"}, {}},
        {"HostileLocationAndNameStayValues", 4,
         {{"Name", "Front' Desk; $(touch x)"}, {"Location", "Hall \"A\" `id` $HOME \\ ;"}}, 1200,
         {"-p", "FrontDesk$touchx", "-D", "Front' Desk; $(touch x)", "-L", "Hall \"A\" `id` $HOME \\ ;", "-P", kPpd, "-v",
          "socket://printer.local:9100/"}, {}},
        {"ShellPathPpdLocIsUnescaped", 4, {{"PPDLoc", "/tmp/root\\ dir/Library/PPDS/FrontDesk.PPD"}}, 1200,
         {"-p", "FrontDesk", "-D", "Front Desk", "-L", "Hall", "-P", "/tmp/root dir/Library/PPDS/FrontDesk.PPD", "-v",
          "socket://printer.local:9100/"}, {}},
    };
}

class PlanTest : public ::testing::TestWithParam<PlanRow> {};

// Runs one row through planInstall() and compares the complete argument list, so an extra, missing
// or moved argument fails just as a wrong value does.
TEST_P(PlanTest, ComposesTheExactCall)
{
    const PlanRow &row = GetParam();
    PrinterVars record = baseRecord();
    for (const auto &change : row.changes)
        record.setValue(UtilityMod::keyNamed(QString::fromLatin1(change.first)), change.second);
    // Must be asked before planInstall(), which changes the record: with UPS set it stores
    // "UPSThermalPrinter" as the Name. Asked afterwards, the naming rule would see the installer's
    // result instead of the user's input.
    const QString nameRuleQueue = queueNameForRecord(record, row.kind);

    const InstallPlan plan = planInstall(record, row.kind, row.osVersion);
    // An assertion rather than an expectation, since a refused plan has no arguments worth
    // comparing; the refusal's text is printed instead.
    ASSERT_TRUE(plan.ok) << plan.error.toStdString();
    EXPECT_EQ(plan.lpadmin.program, "/usr/sbin/lpadmin");
    // Every queue with our PPD is told to fit a larger page whole onto the
    // label (pdftopdf's own default crops it); a queue without one is raw.
    QStringList arguments = row.arguments;
    // Looks for "-P" as a whole list element. UsbSalesForceNoPpd has none and stays as written,
    // whereas UsbVusbOptions gains the two elements after its printer-is-shared option. A row
    // whose location or name is exactly "-P" would be mistaken for one with a PPD.
    if (arguments.contains("-P"))
        arguments << "-o" << "print-scaling-default=fit";
    EXPECT_EQ(plan.lpadmin.arguments, arguments);
    // One naming rule: the table and deletion find the queue the installer made.
    EXPECT_EQ(plan.queueName, nameRuleQueue);
    // The record is read after the plan. LpdBlanksBecomeUnderscores, for example, goes in with "
    // my queue " and must come out holding "_my_queue_", the same text as in its URI.
    for (const auto &stored : row.stored)
        EXPECT_EQ(record.text(UtilityMod::keyNamed(QString::fromLatin1(stored.first))), QString::fromUtf8(stored.second)) << stored.first;
}

// The row's name becomes part of the test's name, so it has to be unique within the table and made
// of letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Kinds, PlanTest, ::testing::ValuesIn(planRows()),
                         [](const auto &info) { return std::string(info.param.name); });

// One row of the table of refused requests. It has no system version, because the test plans each
// of them for 1200.
struct RefusalRow {
    const char *name;
    int kind;
    std::vector<std::pair<const char *, QVariant>> changes;
    // A fragment of the message, not the whole of it, read as UTF-8 because some rows expect
    // characters such as the euro sign.
    const char *messagePart;
};

class RefusalTest : public ::testing::TestWithParam<RefusalRow> {};

// A refusal has three sides here: the message names the reason, no lpadmin arguments are left to
// run, and the user's record keeps its values for another try.
TEST_P(RefusalTest, RefusesBeforeAnythingRunsAndKeepsTheRecord)
{
    const RefusalRow &row = GetParam();
    PrinterVars record = baseRecord();
    for (const auto &change : row.changes)
        record.setValue(UtilityMod::keyNamed(QString::fromLatin1(change.first)), change.second);
    // Taken after the row's changes and before the plan, so the comparison below covers the bad
    // input too: a refused name must stay as the user typed it.
    const PrinterVars before = record;
    const InstallPlan plan = planInstall(record, row.kind, 1200);
    EXPECT_FALSE(plan.ok);
    EXPECT_TRUE(plan.error.contains(QString::fromUtf8(row.messagePart))) << plan.error.toStdString();
    // Has meaning for the two rows with "user:secret@" in the address; the others hold no such
    // word and pass trivially.
    EXPECT_FALSE(plan.error.contains(QLatin1String("secret"))) << plan.error.toStdString();
    EXPECT_TRUE(plan.lpadmin.arguments.isEmpty());
    // Goes through the keys the record had before the plan. Both sides are compared in text form,
    // since the stored values have mixed types, for instance the bool UPS beside text.
    for (int i = 0; i < before.count(); ++i)
        EXPECT_EQ(record.text(UtilityMod::keyNamed(before.key(i))), PrinterVars::textForm(before.valueAt(i)))
            << before.key(i).toStdString();
}

// Several rows sit close to a limit or to an accepted input. 128 letters are one byte over the 127
// allowed. "Halle 4 – Süd" is refused for its dash and not for the "ü", which Latin-1 has.
// "9100abc" is refused as a port, although plain "abc" is accepted above as no port. The two
// password rows expect the advice "Enter" directly after the reason, so nothing of the address can
// be quoted between them.
INSTANTIATE_TEST_SUITE_P(
    BadInput, RefusalTest,
    ::testing::ValuesIn(std::vector<RefusalRow>{
        {"BlankName", 4, {{"Name", "  \t "}}, "You need to enter a printer name"},
        {"OnlyHyphensGiveNoQueue", 4, {{"Name", "---"}}, "it is empty"},
        {"HashRefusedByCups", 4, {{"Name", "Desk #2"}}, "\"#\""},
        {"AtWouldReachAnotherServer", 4, {{"Name", "desk@evil.example"}}, "\"@\""},
        {"DoubleQuote", 4, {{"Name", "Big \"One\""}}, "\"\"\""},
        {"TooLong", 4, {{"Name", QString(128, 'a')}}, "127 bytes"},
        {"ControlCharacterInLocation", 4, {{"Location", "Hall\nB"}}, "control character"},
        // The PPD's settings lines carry both: CUPS bounds their length and character set.
        {"LocationTooLong", 4, {{"Location", QString(260, 'l')}}, "at most 127 characters (this one has 260)"},
        {"LocationNotLatin1", 4, {{"Location", QString::fromUtf8("Halle 4 – Süd")}}, "holds \"–\""},
        {"NameNotLatin1", 4, {{"Name", QString::fromUtf8("Desk €")}}, "holds \"€\""},
        // The missing piece is the address, not the name.
        {"UsbWithoutAddress", 1, {{"Address", ""}}, "\"Front Desk\" has no address"},
        {"AddressWithPath", 2, {{"Address", "host/../x"}}, "not a host name"},
        // A user name and password would stand in the PPD, which every user
        // may read; the message does not quote them either.
        {"AddressWithUser", 3, {{"Address", "user:secret@host"}}, "cannot hold a user name or password. Enter"},
        {"SmbShareWithPassword", 7, {{"Address", "user:secret@server/share"}},
         "SMB shares that need a user name and password are not supported. Enter"},
        {"AddressPortOutOfRange", 4, {{"Address", "host:70000"}}, "1 to 65535"},
        {"SocketPortNotANumber", 4, {{"QueueName", "9100abc"}}, "1 to 65535"},
        {"EmptyAddress", 2, {{"Address", ""}}, "enter the printer's address"},
        {"DelayNotANumber", 1, {{"slowdown", "5&Opt=X"}}, "delay"},
        {"ChunkNotANumber", 1, {{"bufsize", "1 2"}}, "chunk size"},
        // An imported record's delay is held to the strip's range, too.
        {"DelayBeyondItsRange", 1, {{"slowdown", "99999999999999999999"}}, "delay must be a whole number from 0 to 10000"},
        {"UnknownKind", 6, {}, "Unknown connection kind 6"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// A record from before the model catalogue stored them, or an imported one:
// no delay and no chunk size means no such option, not a silent stop.
TEST(PlanInstall, MissingDelayAndChunkSizeAreEmpty)
{
    // Each pass takes away one of the two keys and leaves the other set, which shows that a
    // missing key drops its own option and no other.
    for (const UtilityMod::Key missing : {Keys::slowdown, Keys::bufsize}) {
        PrinterVars record = baseRecord();
        record.setValue(Keys::slowdown, "5");
        record.setValue(Keys::bufsize, "64");
        // Removes the key itself. baseRecord() already covers the case of a key that is present
        // with an empty value.
        record.remove(missing);
        const InstallPlan plan = planInstall(record, 1, 1200);
        ASSERT_TRUE(plan.ok) << missing.latin1() << ": " << plan.error.toStdString();
        // The option names cross over: slowdown feeds "Buf" and bufsize feeds "Chu". Without
        // slowdown only Chu=64 is left, and without bufsize only Buf=5.
        EXPECT_EQ(plan.deviceUri, QString::fromLatin1(missing == Keys::slowdown
                                                          ? "vusb://Vivoz/LP2844?serial=42&Opt=BXVG&Chu=64"
                                                          : "vusb://Vivoz/LP2844?serial=42&Opt=BXVG&Buf=5"));
    }
}

// queueNameProblem() answers with a message, or with empty text for a usable name. Only a leading
// hyphen counts here; "a-b" passes. It matters for names that come in directly, because
// cleanQueueName() would take the hyphens out first.
TEST(QueueNames, NamesCupsToolsWouldReadAsOptions)
{
    EXPECT_TRUE(queueNameProblem("-x").contains("begins with \"-\""));
    EXPECT_TRUE(queueNameProblem("--").contains("begins with \"-\""));
    EXPECT_TRUE(queueNameProblem("a-b").isEmpty());
}

// Cleaning drops blanks, hyphens, dots and brackets but keeps the underscore. The second argument
// of kindForConnection() changes the kind of the ZSB series here, from 1 to 8; a Relayon printer
// is kind 1 even with it set.
TEST(QueueNames, CleaningAndKinds)
{
    EXPECT_EQ(cleanQueueName("  Front Desk (2)  "), "FrontDesk2");
    EXPECT_EQ(cleanQueueName("a.b-c_d"), "abc_d");
    // Characters such as "@", "#" and the double quote survive the cleaning on purpose of the
    // rule: they are left for the refusal, so "Desk #2" is reported to the user and not silently
    // renamed.
    EXPECT_EQ(cleanQueueName(" -&.()'?*[]/\\=+<>:;,|!x@#$%\"é"), "x@#$%\"é");
    // The match ignores case: the lower-case spelling still gives the raw socket kind.
    EXPECT_EQ(kindForConnection("tcp-ip raw (jet direct)", false), 4);
    EXPECT_EQ(kindForConnection("Vivoz ZSB Series", false), 1);
    EXPECT_EQ(kindForConnection("Vivoz ZSB Series", true), 8);
    EXPECT_EQ(kindForConnection("Relayon Printer", true), 1);
    EXPECT_EQ(kindForConnection("Vivoz Print Server", false), 2);
}

// The composed line through a real /bin/sh: a recording program gets
// exactly the arguments, whatever the values hold.
TEST(ShellLine, HostileValuesArriveAsSingleArguments)
{
    QTemporaryDir dir;
    const QString recordFile = dir.filePath("argv");
    // The values hold both kinds of quotes, command substitution in both spellings, separators, a
    // variable, a tab and a wildcard. The last argument is empty, and it disappears unless the
    // quoting writes it out explicitly.
    const QStringList hostile = {"-p", "Q", "-D", "it's \"quoted\" $(touch " + dir.filePath("pwned") + ")",
                                 "-L", "`id`; rm -rf / & \\ $HOME\t*", "-v", "socket://h:1/?a=b&c=d", "-P", ""};
    Command command{QStringLiteral(CARDOVEL_QUEUES_DOUBLES "/record_args.sh"), hostile};
    QProcess sh;
    // Starts from the full system environment, since setting a fresh one would leave the shell and
    // the script without PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RECORD_FILE", recordFile);
    sh.setProcessEnvironment(env);
    // The line is one single argument after "-c", so QProcess splits nothing and the shell alone
    // does the parsing under test.
    sh.start("/bin/sh", {"-c", command.shellLine()});
    ASSERT_TRUE(sh.waitForFinished(10000));
    QFile f(recordFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // NUL can separate the arguments because no argument can contain one, while blanks and tabs
    // may occur inside them. The list ends in "-P", NUL, NUL, which splits into "-P" and two empty
    // texts: the first is the real empty argument, the second is the rest after the last
    // terminator.
    QStringList got = QString::fromUtf8(f.readAll()).split(QChar(0));
    got.removeLast(); // after the last terminator
    EXPECT_EQ(got, hostile);
    // The marker file would exist if the shell had run the "$(touch ...)" inside the quoted name.
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

// What root's lpadmin reads: a copy of the PPD in this user's private
// folder, named by the "-P" option only, gone once the hand-over is; a PPD
// the writer did not write in this run is read from its folder as this
// user, and a link or a missing file is refused before anything runs.
TEST(PpdHandover, PrivateCopyReplacesOnlyThePpdOption)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Only the owner may enter, as the XDG convention asks of a runtime folder.
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing. The end of the test uses this to choose between unsetting and restoring.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // Kept apart from the runtime folder, so that the check of the copy's folder cannot be met by
    // the original file.
    QTemporaryDir folder;
    const QString ppd = folder.filePath("FrontDesk.PPD");
    {
        // The block closes the file before the hand-over reads it; otherwise the text could still
        // sit in the write buffer.
        QFile f(ppd);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("*PPD-Adobe: \"4.3\"\n") > 0);
    }
    // A location that reads "-P" is a value, not the option.
    const Command asked{"/usr/sbin/lpadmin", {"-p", "Q", "-L", "-P", "-P", ppd, "-v", "socket://h/"}};
    // Lives outside the next block, because the path is needed once the hand-over object that owns
    // the copy has been destroyed.
    QString copy;
    {
        const PpdHandover handover(asked, ppd);
        ASSERT_TRUE(handover.ok()) << handover.error().toStdString();
        copy = handover.copyPath();
        EXPECT_EQ(QFileInfo(copy).absolutePath(), runtime.filePath("cardovel-spool"));
        // Just the element after the real option changes; the "-P" that is the location's value
        // keeps its place and is not followed by a replaced path.
        EXPECT_EQ(handover.lpadmin().arguments,
                  QStringList({"-p", "Q", "-L", "-P", "-P", copy, "-v", "socket://h/"}));
        EXPECT_EQ(handover.lpadmin().program, asked.program);
        EXPECT_EQ(readBytes(copy), "*PPD-Adobe: \"4.3\"\n");
        // In Qt's permission flags 0x0070 is the group and 0x0007 everyone else, so the mask
        // demands that neither has any right on the copy.
        EXPECT_EQ(QFileInfo(copy).permissions() & QFile::Permissions(0x0077), QFile::Permissions());
    }
    // The destructor removes the copy. Code that runs lpadmin has to keep the hand-over alive
    // until the command has ended.
    EXPECT_FALSE(QFile::exists(copy));

    // No "-P" (the variants without a PPD): nothing to copy.
    const Command noPpd{"/usr/sbin/lpadmin", {"-p", "VIVOZ", "-D", "Q", "-L", "-P", "-v", "socket://h/"}};
    const PpdHandover none(noPpd, ppd);
    // Passing a PPD path is not enough to cause a copy; the arguments decide, and here "-P" occurs
    // only as the location's value.
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.copyPath().isEmpty());
    EXPECT_EQ(none.lpadmin().arguments, noPpd.arguments);

    // A link in the PPD's place, and no PPD at all: refused, nothing copied.
    const QString link = folder.filePath("Linked.PPD");
    ASSERT_TRUE(QFile::link(ppd, link));
    const struct {
        QString path;
        QString error;
    } refusals[] = {
        {link, "The printer could not be installed: its settings file cannot be read. " + link
                   + " is a link; it is not read."},
        {folder.filePath("None.PPD"), "The printer could not be installed: its settings file cannot be read. "
                                          + folder.filePath("None.PPD") + " does not exist."},
    };
    // Each refusal is compared in full, because the message must name the path and tell a link
    // from a missing file.
    for (const auto &refusal : refusals) {
        const PpdHandover refused(Command{"/usr/sbin/lpadmin", {"-p", "Q", "-P", refusal.path}}, refusal.path);
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), refusal.error);
        EXPECT_TRUE(refused.copyPath().isEmpty());
    }
    // Covers the whole test: the first copy went with its hand-over, and neither the variant
    // without a PPD nor the two refusals left a file behind.
    EXPECT_TRUE(QDir(runtime.filePath("cardovel-spool")).isEmpty());
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

} // namespace

// The question before a deletion names the printer as the user knows it,
// and the queue when that differs; a name too long for the question's two
// lines is shortened with an ellipsis, never cut mid-question.
struct DeleteQuestionRow {
    // The queue is the name CUPS knows and the shown name is the one the user gave; the latter may
    // be blank.
    const char *name;
    QString queue;
    QString shown;
    QString question;
};

class DeleteQuestionTest : public ::testing::TestWithParam<DeleteQuestionRow> {};

// Both texts are compared as std::string so that a failure prints them readably.
TEST_P(DeleteQuestionTest, NamesThePrinter)
{
    const DeleteQuestionRow &row = GetParam();
    EXPECT_EQ(deleteQuestion(row.queue, row.shown).toStdString(), row.question.toStdString());
}

// A blank shown name falls back to the queue. In LongName, 60 letters become 39 and an ellipsis,
// 40 characters in all, and no queue is added in brackets because the two full names are equal.
INSTANTIATE_TEST_SUITE_P(
    Names, DeleteQuestionTest,
    ::testing::Values(
        DeleteQuestionRow{"SameName", "FrontDesk", "FrontDesk",
                          "Are you sure you want to delete the printer \"FrontDesk\"? This cannot be undone."},
        DeleteQuestionRow{"ShownNameDiffers", "FrontDesk", "Front Desk",
                          "Are you sure you want to delete the printer \"Front Desk\" (queue FrontDesk)? This "
                          "cannot be undone."},
        DeleteQuestionRow{"NoShownName", "FrontDesk", "  ",
                          "Are you sure you want to delete the printer \"FrontDesk\"? This cannot be undone."},
        DeleteQuestionRow{"LongName", QString(60, QChar('Q')), QString(60, QChar('Q')),
                          "Are you sure you want to delete the printer \"" + QString(39, QChar('Q')) + QChar(0x2026)
                              + "\"? This cannot be undone."}),
    [](const ::testing::TestParamInfo<DeleteQuestionRow> &info) { return std::string(info.param.name); });
