// The road from a settings record to a printed label against a private CUPS
// scheduler: lpadmin through the real privileged runner (CI is root), the
// system's socket backend to a loopback listener, the suite's own USB backend
// as a recording double, the test label through the system's image filters
// and the driver's filter (behind a double that keeps what it was handed),
// and deletion.
#include "App.h"
#include "InstalledPrinters.h"
#include "LabelBytes.h"
#include "Installer.h"
#include "LabelSize.h"
#include "LpadminOutcome.h"
#include "QueueNames.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "LoopbackPrinter.h"
#include "PrivateCupsd.h"
#include "RecordingUi.h"
#include "StandInAuthorization.h"
#include "TestLabel.h"
#include "TempRoot.h"
#include "WriterPpd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using UtilityMod::Keys;

using namespace UtilityMod;

namespace {

// A double's script with the recording folder and the driver's filter
// written in.
QString doubleScript(const QString &source, const QString &recordDir, const QString &into, const QString &filter = {})
{
    QFile in(source);
    in.open(QIODevice::ReadOnly);
    QByteArray text = in.readAll();
    text.replace("@RECORD_DIR@", recordDir.toUtf8());
    text.replace("@FILTER@", filter.toUtf8());
    QFile out(into);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    out.close();
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                       | QFile::ReadOther | QFile::ExeOther);
    return into;
}

// The first file of the pattern once it appears. The doubles give a file its
// name only when it is whole, so the name is the sign that it is complete.
QString waitForFile(const QDir &dir, const QString &pattern, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QStringList found = dir.entryList({pattern}, QDir::Files);
        if (!found.isEmpty())
            return dir.filePath(found.first());
        QThread::msleep(50);
    }
    return QString();
}

// The SNMP port of a printer's address that hears requests and answers
// none, as many label printers do. bound() is false when the port could not
// be had (port 161 needs root).
class SilentSnmpPort {
public:
    explicit SilentSnmpPort(quint32 address)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        a.sin_port = htons(161);
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        m_thread = std::thread([this] {
            while (!m_stop && m_bound) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0)
                    continue;
                char buf[2048];
                if (::recv(m_fd, buf, sizeof buf, 0) >= 0)
                    ++m_requests;
            }
        });
    }
    ~SilentSnmpPort()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    bool bound() const { return m_bound; }
    int requests() const { return m_requests; }

private:
    int m_fd = -1;
    bool m_bound = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateCupsd::available())
            GTEST_SKIP() << "no CUPS scheduler on this machine";
        if (::geteuid() != 0)
            installStandInAuthorization(); // root (CI) uses the real runner
        App::resetState();
        ASSERT_TRUE(records.isValid());
        QFile::setPermissions(records.path(), QFile::Permissions(0x7777));
        const QString bin = records.filePath("bin");
        QDir().mkpath(bin);
        ASSERT_TRUE(cupsd.installBackend("vusb", doubleScript(CARDOVEL_QUEUES_DOUBLES "/record_backend.sh", records.path(), bin + "/vusb")));
        // The edition's discovery backend, for Bonjour queues.
        ASSERT_TRUE(cupsd.installBackend("zelt", doubleScript(CARDOVEL_QUEUES_DOUBLES "/record_backend.sh", records.path(), bin + "/zelt")));
        // The driver's filter that the double hands the job to is a copy in
        // the scheduler's own tree: the scheduler's user (lp) may not reach
        // the build, as in a clone in a home folder.
        ASSERT_TRUE(cupsd.installFilter("rastertovarnholtP", CARDOVEL_RESOURCES_DIR "/Varnholt/Filters/rastertovarnholtP"));
        ASSERT_TRUE(cupsd.installFilter("passthrough", doubleScript(CARDOVEL_QUEUES_DOUBLES "/passthrough_filter.sh", records.path(), bin + "/passthrough",
                                                                    cupsd.serverBin() + "/filter/rastertovarnholtP")));
        for (const char *f : {"imagetopdf", "pdftopdf"})
            ASSERT_TRUE(cupsd.linkSystemFilter(f)) << f;
        ASSERT_TRUE(cupsd.start({"socket", "ipp"})) << cupsd.lastError().toStdString();
        // The user's private spool folder lies in the runtime folder; the
        // test's own keeps parallel runs apart.
        ASSERT_TRUE(runtime.isValid());
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        // The application's CUPS tools, privileged or plain, inherit this.
        qputenv("CUPS_SERVER", cupsd.socketPath().toUtf8());
        ASSERT_TRUE(QDir().mkpath(platform::Paths::instance().ppdFolder()));
        resetSizeLists();
        sizes << std::make_shared<LabelSize>("4 x 6", 4.0, 6.0, 0, false);
    }
    void TearDown() override
    {
        leaveSettingsWorld();
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qunsetenv("CUPS_SERVER");
        restoreRealAuthorization();
        resetSizeLists();
    }

    // A record and its PPD in the application's PPD folder, as MakePPD leaves them.
    void prepare(const QString &name, const QString &connection, const QString &backend)
    {
        SetPrintSetDefaults();
        PrinterVars &r = *printerVars;
        r.setValue(Keys::Name, name);
        r.setValue(Keys::Connection, connection);
        r.setValue(Keys::Backend, backend);
        r.setValue(Keys::Address, "127.0.0.1");
        r.setValue(Keys::Location, "Dock 4 \"north\"");
        r.setValue(Keys::Language, "Z");
        r.setValue(Keys::cupsModel, "4");
        r.setValue(Keys::defEdge, "0");
        r.setValue(Keys::DPI, "203");
        r.setValue(Keys::slowdown, "5");
        r.setValue(Keys::bufsize, "");
        QFile in(CARDOVEL_QUEUES_DATA "/label-queue.ppd");
        in.open(QIODevice::ReadOnly);
        QByteArray ppd = in.readAll();
        const QString file = cleanName(name) + ".PPD";
        ppd.replace("@PCFILENAME@", file.toUtf8()).replace("@NAME@", name.toUtf8());
        ppd.replace("@CONNECTION@", connection.toUtf8()).replace("@BACKEND@", backend.toUtf8());
        const QString path = platform::Paths::instance().ppdFolder() + file;
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(ppd);
        out.close();
        r.setValue(Keys::PPDLoc, path);
    }
    static QString cleanName(const QString &name) { return QString(name).remove(' ').remove('-').remove(':'); }

    QString lpstat(const QStringList &args)
    {
        const auto r = cupsd.lpstat(args);
        return r.out + r.err;
    }

    TempRoot root;
    QTemporaryDir records;
    QTemporaryDir runtime;
    QByteArray savedRuntime;
    PrivateCupsd cupsd;
    RecordingUi ui;
};

TEST_F(EndToEnd, SocketPrinterInstallCalibrateTestLabelDelete)
{
    LoopbackPrinter printer;
    prepare("Dock Printer", "TCP-IP RAW (Jet Direct)", "vusb");
    printerVars->setValue(Keys::QueueName, QString::number(printer.port()));

    const InstallResult result = Installprinter(4, true);
    ASSERT_EQ(result.stage, InstallResult::Installed) << result.message.toStdString() << cupsd.errorLog().toStdString();
    EXPECT_EQ(result.queueName, "DockPrinter");
    const QString state = lpstat({"-l", "-p", "DockPrinter"});
    EXPECT_TRUE(state.contains("enabled")) << state.toStdString();
    EXPECT_TRUE(state.contains("Description: Dock Printer")) << state.toStdString();
    EXPECT_TRUE(state.contains("Location: Dock 4 \"north\"")) << state.toStdString();
    EXPECT_TRUE(lpstat({"-a", "DockPrinter"}).contains("accepting requests")) ;
    EXPECT_TRUE(lpstat({"-v", "DockPrinter"}).contains(QString("socket://127.0.0.1:%1/").arg(printer.port())));
    EXPECT_EQ(InstalledPrinters.value("Dock Printer")->InternalName, "DockPrinter");

    // ZPL: the mandatory question, then "~JC" CR LF exactly, raw.
    EXPECT_TRUE(result.calibrated);
    ASSERT_TRUE(printer.waitForJobs(1)) << cupsd.errorLog().toStdString();
    EXPECT_EQ(printer.jobs().at(0), QByteArray("~JC\r\n"));

    // The test label: one page of the label's size through the driver's filter.
    EXPECT_TRUE(result.testLabel);
    EXPECT_EQ(ui.statuses, (QList<int>{2, 2, 0}));
    // The printer has the whole job once the filter has finished writing.
    ASSERT_TRUE(printer.waitForJobs(2)) << cupsd.errorLog().toStdString();
    const QString copy = waitForFile(QDir(records.path()), "filter.*.data");
    ASSERT_FALSE(copy.isEmpty()) << cupsd.errorLog().toStdString();
    // Named as what it is, not after the spooled picture's file.
    EXPECT_EQ(readFileBytes(QString(copy).replace(".data", ".title")), QByteArray("Test Label"));
    QProcess info;
    info.start("pdfinfo", {copy});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString pdf = QString::fromUtf8(info.readAllStandardOutput() + info.readAllStandardError());
    EXPECT_TRUE(pdf.contains(QRegularExpression("Pages:\\s+1\\n"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression("Page size:\\s+288 x 432 pts"))) << pdf.toStdString();
    // The printer gets it as a ZPL label (the queue's language).
    const QString problem = labelbytes::labelJobProblem(printer.jobs().at(1), QStringLiteral("ZPL"));
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_FALSE(QFile::exists(runtime.filePath("cardovel-spool/picTmp.jpg")));
    EXPECT_TRUE(QFileInfo::exists(runtime.filePath("cardovel-spool")));

    // Deletion: the queue and its PPD go.
    ui.App_retstr_answer = [] { App::retstr = "yes"; };
    const DeleteResult deleted = DeletePrinter("DockPrinter", false);
    EXPECT_TRUE(deleted.deleted);
    EXPECT_EQ(deleted.message, "Printer deleted");
    EXPECT_FALSE(QFile::exists(platform::Paths::instance().ppdFolder() + "DockPrinter.PPD"));
    EXPECT_NE(cupsd.lpstat({"-p", "DockPrinter"}).exitCode, 0);
}

// Cancel at the password prompt of a queue's installation or removal: one
// prompt, one message, nothing done, and the application goes on (the
// wizard may try again).
TEST_F(EndToEnd, CancelledPromptEndsInstallAndDeleteWithOneMessage)
{
    LoopbackPrinter printer;
    prepare("Dock Printer", "TCP-IP RAW (Jet Direct)", "vusb");
    printerVars->setValue(Keys::QueueName, QString::number(printer.port()));
    StandInAuthorization *prompt = installStandInAuthorization();
    prompt->executeStatus = platform::errAuthorizationCanceled;

    const InstallResult refused = Installprinter(4, false);
    EXPECT_NE(refused.stage, InstallResult::Installed);
    EXPECT_EQ(ui.messages, QStringList{"The printer queue \"DockPrinter\" was not installed.\n\n"
                                       "The administrator prompt was cancelled."});
    EXPECT_EQ(prompt->executes, 1);
    EXPECT_FALSE(App::quiter);
    EXPECT_NE(cupsd.lpstat({"-p", "DockPrinter"}).exitCode, 0);

    prompt->executeStatus = 0;
    ASSERT_EQ(Installprinter(4, false).stage, InstallResult::Installed) << cupsd.errorLog().toStdString();
    ui.messages.clear();
    const int asked = prompt->executes;
    prompt->executeStatus = platform::errAuthorizationCanceled;
    ui.App_retstr_answer = [] { App::retstr = "yes"; };
    const DeleteResult kept = DeletePrinter("DockPrinter", false);
    EXPECT_FALSE(kept.deleted);
    EXPECT_EQ(ui.messages, QStringList{"The printer \"DockPrinter\" was not deleted.\n\n"
                                       "The administrator prompt was cancelled."});
    EXPECT_EQ(prompt->executes, asked + 1);
    EXPECT_FALSE(App::quiter);
    EXPECT_EQ(cupsd.lpstat({"-p", "DockPrinter"}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(platform::Paths::instance().ppdFolder() + "DockPrinter.PPD"));
}

// A Bonjour printer gets no test label: the message that says so says
// first that the printer was installed, as the other roads' test labels
// do, and the completion page follows.
TEST_F(EndToEnd, BonjourPrinterEndSaysItWasInstalled)
{
    prepare("Front Desk", "Bonjour", "zelt://Front%20Desk._pdl-datastream._tcp.local/");
    const InstallResult result = Installprinter(5, true);
    ASSERT_EQ(result.stage, InstallResult::Installed) << result.message.toStdString() << cupsd.errorLog().toStdString();
    EXPECT_FALSE(result.testLabel);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last(), "The printer \"Front Desk\" has been installed.\n\nWe cannot print a test label "
                                  "please try printing from where you want to print");
    EXPECT_EQ(ui.statuses.last(), 1); // the completion page
    EXPECT_TRUE(lpstat({"-v", "FrontDesk"}).contains("zelt://Front%20Desk._pdl-datastream._tcp.local/"));
}

TEST_F(EndToEnd, UsbPrinterThroughTheSuitesBackend)
{
    prepare("Front-Desk", "USB", "vusb://Vivoz/LP2844?serial=42");
    const InstallResult result = Installprinter(1, false);
    ASSERT_EQ(result.stage, InstallResult::Installed) << result.message.toStdString();
    EXPECT_EQ(ui.statuses, (QList<int>{1}));
    EXPECT_FALSE(result.calibrated);
    EXPECT_TRUE(lpstat({"-v", "FrontDesk"}).contains("vusb://Vivoz/LP2844?serial=42&Opt=BXVG&Buf=5"));

    // No command for the language, or the question declined: nothing is
    // sent and nothing is said.
    struct Quiet {
        const char *language;
        bool ok;
    };
    for (const Quiet &quiet : {Quiet{"D", true}, Quiet{"TSPL", true}, Quiet{"E", false}, Quiet{"FIN", false}}) {
        ui.okAnswer = quiet.ok;
        ui.messages.clear();
        const CalibrationResult none = incalibrate("FrontDesk", quiet.language);
        EXPECT_FALSE(none.sent) << quiet.language;
        EXPECT_TRUE(ui.messages.isEmpty()) << quiet.language << ": " << ui.messages.join('|').toStdString();
    }

    // Another user made the machine-wide support folder's "spool" first:
    // the calibration goes through this user's own folder all the same.
    if (::geteuid() == 0) {
        const QString shared = platform::Paths::instance().supportFolder() + "spool";
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
        QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Fingerprint calibration through the double: argv, DEVICE_URI, bytes.
    ui.okAnswer = true;
    ui.messages.clear();
    const CalibrationResult calibration = incalibrate("FrontDesk", "FIN");
    EXPECT_TRUE(calibration.sent) << ui.messages.join('|').toStdString();
    EXPECT_EQ(calibration.filePath, runtime.filePath("cardovel-spool/spool.txt"));
    // Printing is the user's: the last root command is still cupsenable.
    EXPECT_NE(MainMod::lastRequest.verb, QStringLiteral("lpr")) << MainMod::lastRequest.text().toStdString();
    const QString data = waitForFile(QDir(records.path()), "vusb.*.data");
    ASSERT_FALSE(data.isEmpty()) << cupsd.errorLog().toStdString();
    EXPECT_EQ(readFileBytes(data), QByteArray("TESTFEED\r\n"));
    QString uri = data;
    uri.replace(".data", ".uri");
    EXPECT_EQ(readFileBytes(uri), QByteArray("vusb://Vivoz/LP2844?serial=42&Opt=BXVG&Buf=5"));

    // A quiet deletion leaves the PPD; a refused "no" runs nothing.
    ui.App_retstr_answer = [] { App::retstr = "no"; };
    EXPECT_FALSE(DeletePrinter("FrontDesk", false).deleted);
    EXPECT_EQ(cupsd.lpstat({"-p", "FrontDesk"}).exitCode, 0);
    EXPECT_TRUE(DeletePrinter("FrontDesk", true).deleted);
    EXPECT_TRUE(QFile::exists(platform::Paths::instance().ppdFolder() + "FrontDesk.PPD"));
    EXPECT_NE(cupsd.lpstat({"-p", "FrontDesk"}).exitCode, 0);
}

// Without a private runtime folder (root under sudo keeps the user's), the
// PPD for lpadmin goes through a folder of the run's own in the temporary
// folder: a folder another user made first under this user's name, as any
// local user may in /tmp, does not stop the install.
TEST_F(EndToEnd, AnotherUsersSpoolFolderDoesNotStopAnInstall)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder as another user needs root";
    // Stands for /tmp, with /tmp's mode: everyone may make names in it.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
    const QString taken = tmp.path() + QStringLiteral("/cardovel-spool-%1").arg(::geteuid());
    ASSERT_EQ(QProcess::execute("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "mkdir", "-m", "700", taken}), 0);
    ASSERT_EQ(QFileInfo(taken).ownerId(), 65534u);

    qunsetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    prepare("Back Office", "USB", "vusb://Vivoz/LP2844?serial=43");
    const InstallResult result = Installprinter(1, false);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    ASSERT_EQ(result.stage, InstallResult::Installed) << result.message.toStdString() << cupsd.errorLog().toStdString();
    EXPECT_TRUE(lpstat({"-v", "BackOffice"}).contains("vusb://Vivoz/LP2844?serial=43"));
    // The other user's folder is left as it was.
    EXPECT_EQ(QFileInfo(taken).ownerId(), 65534u);
}

TEST_F(EndToEnd, RealLpadminFailuresAreFailures)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kInstalledLayoutNeedsRoot;
    // A scheme CUPS has no backend for: lpadmin fails with a text of no row.
    prepare("Nowhere", "USB", "nosuch://printer/x");
    const InstallResult unknown = Installprinter(1, true);
    EXPECT_EQ(unknown.stage, InstallResult::LpadminFailed);
    EXPECT_EQ(unknown.lpadmin.kind, LpadminOutcome::Unrecognised);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages.last().startsWith("An error occurred Code: 99")) << ui.messages.last().toStdString();
    EXPECT_TRUE(ui.statuses.isEmpty()); // never "installation complete"

    // lpadmin's own wording, from the real tool, finds its row.
    const auto missing = cupsd.lpadmin({"-p"});
    EXPECT_EQ(judgeLpadminAnswer(missing.out + missing.err, missing.exitCode).code, 11) << missing.err.toStdString();
    const auto noDevice = cupsd.lpadmin({"-p", "X", "-v"});
    EXPECT_EQ(judgeLpadminAnswer(noDevice.out + noDevice.err, noDevice.exitCode).code, 20) << noDevice.err.toStdString();

    // A calibration or test label that lpr refuses is no success.
    ui.messages.clear();
    EXPECT_FALSE(incalibrate("NoSuchQueue", "Z").sent);
    ASSERT_EQ(ui.messages.size(), 2); // the calibration notice, then the failure
    EXPECT_TRUE(ui.messages.last().startsWith("The calibration could not be sent")) << ui.messages.last().toStdString();
    const TestLabelResult label = PrintTestLabel("NoSuchQueue", false);
    EXPECT_FALSE(label.printed);
    EXPECT_FALSE(label.command.isEmpty());
    EXPECT_TRUE(ui.messages.last().startsWith("The test label could not be sent")) << ui.messages.last().toStdString();

    // Deleting a queue CUPS does not know deletes no printer and says so;
    // a PPD of that queue is a leftover, and goes.
    ui.App_retstr_answer = [] { App::retstr = "yes"; };
    const MakePPDResult leftover = writePpdWithTheWriter(
        {{"Name", "Never Installed"}, {"Connection", "TCP-IP RAW (Jet Direct)"}, {"Address", "127.0.0.1"}});
    ASSERT_TRUE(leftover.ok) << leftover.error.toStdString();
    const DeleteResult never = DeletePrinter("NeverInstalled", false);
    EXPECT_FALSE(never.deleted);
    EXPECT_TRUE(never.message.startsWith("There is no printer queue \"NeverInstalled\" in CUPS")) << never.message.toStdString();
    EXPECT_EQ(never.removedPpds, QStringList{leftover.path});
    EXPECT_FALSE(ui.messages.contains("Printer deleted"));
    EXPECT_FALSE(DeletePrinter("NeverInstalled", true).deleted);

    // Names no queue can have run nothing: "@" would reach another server,
    // a leading "-" would read as an option.
    EXPECT_EQ(DeletePrinter("x@elsewhere.example", true).message.contains("@"), true);
    const QString before = MainMod::lastRequest.text();
    const DeleteResult option = DeletePrinter("-h", true);
    EXPECT_FALSE(option.deleted);
    EXPECT_TRUE(option.message.contains("begins with \"-\"")) << option.message.toStdString();
    EXPECT_EQ(MainMod::lastRequest.text(), before);
    // Why the name rule and not "--": these tools take the queue as an
    // operand and refuse "--" as an unknown option.
    ASSERT_EQ(cupsd.lpadmin({"-p", "Guard", "-v", "socket://127.0.0.1:9/?snmp=false"}).exitCode, 0);
    for (const char *tool : {"cupsaccept", "cupsenable", "cupsreject", "cupsdisable"})
        EXPECT_NE(cupsd.run(QString::fromLatin1(tool), {"--", "Guard"}).exitCode, 0) << tool;
}

TEST_F(EndToEnd, PpdThatCannotBeRemovedIsReported)
{
    ASSERT_EQ(cupsd.lpadmin({"-p", "Gone", "-v", "socket://127.0.0.1:9/?snmp=false"}).exitCode, 0);
    // An immutable PPD: not even root may remove it.
    const QString ppd = platform::Paths::instance().ppdFolder() + "Gone.PPD";
    QFile f(ppd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("*PPD-Adobe: \"4.3\"\n");
    f.close();
    if (QProcess::execute("chattr", {"+i", ppd}) != 0)
        GTEST_SKIP() << "this file system keeps no immutable flag";
    ui.App_retstr_answer = [] { App::retstr = "yes"; };
    const DeleteResult deleted = DeletePrinter("Gone", false);
    QProcess::execute("chattr", {"-i", ppd});
    EXPECT_TRUE(deleted.deleted);
    EXPECT_NE(cupsd.lpstat({"-p", "Gone"}).exitCode, 0);
    EXPECT_TRUE(deleted.removedPpds.isEmpty());
    EXPECT_TRUE(deleted.message.startsWith("The printer was deleted, but its settings file could not be removed"))
        << deleted.message.toStdString();
    EXPECT_TRUE(deleted.message.contains(ppd));
    EXPECT_EQ(ui.messages.last(), deleted.message);
    EXPECT_FALSE(ui.messages.contains("Printer deleted"));
}

// A label job on a queue as the installer makes it, whose device URI leaves
// SNMP on: the PPD says that no supply levels are asked, and CUPS's socket
// backend asks none, before or after the job, of a printer that answers no
// SNMP (a query would hold each label until it gives up).
TEST_F(EndToEnd, LabelJobAsksNoSupplyLevels)
{
    // A printer on an address of its own, so that its SNMP port is its own.
    std::unique_ptr<LoopbackPrinter> printer;
    std::unique_ptr<SilentSnmpPort> snmp;
    for (int attempt = 0; attempt < 20 && !(printer && printer->port() && snmp->bound()); ++attempt) {
        const quint32 address = (127u << 24) | (QRandomGenerator::global()->bounded(1u, 255u) << 16)
                                | (QRandomGenerator::global()->bounded(0u, 256u) << 8)
                                | QRandomGenerator::global()->bounded(1u, 255u);
        snmp.reset();
        printer = std::make_unique<LoopbackPrinter>(address);
        snmp = std::make_unique<SilentSnmpPort>(address);
    }
    ASSERT_TRUE(printer->port());
    const QByteArray host = printer->host().toLatin1();
    const QByteArray port = QByteArray::number(printer->port());
    const MakePPDResult written = writePpdWithTheWriter({{"Name", "Dock Labels"},
                                                         {"Connection", "TCP-IP RAW (Jet Direct)"},
                                                         {"Address", host.constData()},
                                                         {"QueueName", port.constData()}});
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const InstallResult installed = Installprinter(kindForConnection("TCP-IP RAW (Jet Direct)", false), false);
    ASSERT_EQ(installed.stage, InstallResult::Installed) << installed.message.toStdString() << cupsd.errorLog().toStdString();
    const QString uri = lpstat({"-v", installed.queueName});
    EXPECT_TRUE(uri.contains(QString("socket://%1:%2").arg(printer->host()).arg(printer->port()))) << uri.toStdString();
    EXPECT_FALSE(uri.contains("snmp")) << uri.toStdString();
    // The PPD the scheduler holds for the queue.
    QFile held(cupsd.ppdFolder() + "/" + installed.queueName + ".ppd");
    ASSERT_TRUE(held.open(QIODevice::ReadOnly)) << held.fileName().toStdString();
    EXPECT_TRUE(held.readAll().contains("\n*cupsSNMPSupplies: False\n"));

    QTemporaryDir job;
    const QByteArray label = "^XA\r\n^FO20,20^FDDock 4^FS\r\n^XZ\r\n";
    QFile file(job.filePath("label.zpl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(label);
    file.close();
    const auto sent = cupsd.run("lp", {"-d", installed.queueName, "-o", "raw", file.fileName()});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    ASSERT_TRUE(printer->waitForJobs(1)) << cupsd.errorLog().toStdString();
    EXPECT_EQ(printer->jobs().at(0), label);
    // The backend has ended, with whatever it does after the job.
    QElapsedTimer waited;
    waited.start();
    while (!lpstat({"-o", installed.queueName}).trimmed().isEmpty() && waited.elapsed() < 30000)
        QThread::msleep(50);
    const QString log = cupsd.errorLog();
    ASSERT_TRUE(log.contains("Job completed.")) << log.toStdString();
    // SNMP stayed on for the backend (the URI does not turn it off)...
    const QRegularExpressionMatch loop = QRegularExpression("backendRunLoop\\(.*snmp_fd=(-?\\d+)").match(log);
    ASSERT_TRUE(loop.hasMatch()) << log.toStdString();
    EXPECT_GE(loop.captured(1).toInt(), 0);
    // ...and asked the printer nothing: no supply query and its answerless
    // end, no request at its SNMP port.
    EXPECT_FALSE(log.contains("prtGeneralCurrentLocalization")) << log.toStdString();
    if (snmp->bound()) {
        EXPECT_EQ(snmp->requests(), 0);
    }
}

// Printers whose queue is not named after them (UPS, SalesForce), from PPDs
// the product's writer made: the installed-queue table names the queue that
// the installer made, deleting under the shown name deletes nothing, and
// deleting the table's queue removes that queue and its PPD.
struct RenamedRow {
    const char *name;
    int kind;
    WriterSettings settings;
    const char *shownName;
    const char *queue;
    const char *ppdFile;
};

class RenamedQueues : public EndToEnd, public ::testing::WithParamInterface<RenamedRow> {};

TEST_P(RenamedQueues, TableNamesTheRealQueueAndDeletionRemovesIt)
{
    const RenamedRow &row = GetParam();
    const MakePPDResult written = writePpdWithTheWriter(row.settings);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const InstallResult installed = Installprinter(row.kind, false);
    ASSERT_EQ(installed.stage, InstallResult::Installed) << installed.message.toStdString() << cupsd.errorLog().toStdString();
    ASSERT_EQ(installed.queueName, row.queue);
    ASSERT_EQ(cupsd.lpstat({"-p", row.queue}).exitCode, 0);

    const std::optional<InstalledPrinter> entry = InstalledPrinters.value(row.shownName);
    ASSERT_TRUE(entry.has_value()) << InstalledPrinters.keys().join('|').toStdString();
    EXPECT_EQ(entry->InternalName, row.queue);

    ui.App_retstr_answer = [] { App::retstr = "yes"; };
    const QString ppd = platform::Paths::instance().ppdFolder() + row.ppdFile;
    const QString shownQueue = QString::fromLatin1(row.ppdFile).chopped(4);
    const DeleteResult wrong = DeletePrinter(shownQueue, false);
    EXPECT_FALSE(wrong.deleted);
    EXPECT_TRUE(QFile::exists(ppd));
    EXPECT_EQ(cupsd.lpstat({"-p", row.queue}).exitCode, 0);

    const DeleteResult deleted = DeletePrinter(entry->InternalName, false);
    EXPECT_TRUE(deleted.deleted) << deleted.message.toStdString();
    EXPECT_EQ(deleted.message, "Printer deleted");
    EXPECT_NE(cupsd.lpstat({"-p", row.queue}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(ppd));
    GetInstalledPrinters();
    EXPECT_FALSE(InstalledPrinters.contains(row.shownName));
}

INSTANTIATE_TEST_SUITE_P(
    Records, RenamedQueues,
    ::testing::ValuesIn(std::vector<RenamedRow>{
        {"UpsOverUsb", 1,
         {{"Name", "Shipping"}, {"UPS", "True"}, {"Connection", "USB"}, {"Address", "usb"},
          {"Backend", "vusb://Vivoz/ZD420?serial=7"}},
         "Shipping", "UPSThermalPrinter", "Shipping.PPD"},
        {"SalesForceOverIpp", 3,
         {{"Name", "Web Shop"}, {"SalesForce", "True"}, {"Connection", "TCP-IP IPP"}, {"Address", "127.0.0.1"}},
         "Web Shop", "VIVOZ", "WebShop.PPD"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
