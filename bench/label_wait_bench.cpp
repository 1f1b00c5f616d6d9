// A label job from `lp` to its last byte at a loopback raw printer that does
// not answer SNMP (nothing listens on its address's SNMP port), on a private
// CUPS scheduler in a temporary system root:
//  - the project: the queue as the application installs it (the PPD writer,
//    then the installer), its device URI leaving SNMP on;
//  - the anchor: the same printer and PPD, the device URI with "?snmp=false",
//    where CUPS's socket backend asks nothing over SNMP whatever the PPD says.
// Rounds alternate between the two; each starts with both queues idle, so
// that what a backend does after its job is not counted in the next one.
// Prints one ROW line for bench.sh (medians). Run as root: the privileged
// runner is then the real one.
//     label_wait_bench
#include "Installer.h"
#include "LoopbackPrinter.h"
#include "QueueBench.h"
#include "QueueNames.h"
#include "TempRoot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

using namespace UtilityMod;
using namespace bench;

namespace {

constexpr int kRounds = 21;
constexpr int kWaitMs = 60000;

bool idle(const PrivateCupsd &cupsd, const QString &queue)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWaitMs) {
        if (cupsd.lpstat({QStringLiteral("-o"), queue}).out.trimmed().isEmpty())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// One label: `lp` until the printer has its last byte (the backend has
// closed its side of the connection), in milliseconds; -1 on failure.
double printOne(const PrivateCupsd &cupsd, LoopbackPrinter &printer, const QString &queue, const QString &file)
{
    const int before = int(printer.jobs().size());
    QElapsedTimer t;
    t.start();
    const auto sent = cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-o"),
                                                       QStringLiteral("raw"), file});
    if (sent.exitCode != 0) {
        fprintf(stderr, "lp: %s\n", qPrintable(sent.err));
        return -1;
    }
    if (!printer.waitForJobs(before + 1, kWaitMs))
        return -1;
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::setQuitHandler([](int code) { std::exit(code); });
    QuietUi ui;

    TempRoot root;
    resetApplication();

    // The printer on an address of its own: its SNMP port has nobody.
    std::unique_ptr<LoopbackPrinter> printer = jetDirectPrinter();
    if (!printer) {
        fprintf(stderr, "no loopback address for the printer\n");
        return 1;
    }
    PrivateCupsd cupsd;
    if (!startCupsd(cupsd))
        return 1;

    setRecord(QStringLiteral("Label Wait"), printer->host(), printer->port());
    const MakePPDResult ppd = MakePPD();
    const InstallResult installed = Installprinter(kindForConnection(kConnection, false), false);
    if (!ppd.ok || installed.stage != InstallResult::Installed) {
        fprintf(stderr, "installation failed: %s %s\n%s\n", qPrintable(ppd.error), qPrintable(installed.message),
                qPrintable(cupsd.errorLog()));
        return 1;
    }
    const QString device = cupsd.lpstat({QStringLiteral("-v"), installed.queueName}).out;
    if (device.contains(QLatin1String("snmp"))) {
        fprintf(stderr, "the installed queue's URI turns SNMP off: %s\n", qPrintable(device));
        return 1;
    }
    const QString anchorQueue = QStringLiteral("SnmpOff");
    const auto added = cupsd.lpadmin({QStringLiteral("-p"), anchorQueue, QStringLiteral("-E"), QStringLiteral("-v"),
                                      QStringLiteral("socket://%1:%2/?snmp=false").arg(printer->host()).arg(printer->port()),
                                      QStringLiteral("-P"), ppd.path});
    if (added.exitCode != 0) {
        fprintf(stderr, "anchor lpadmin: %s\n", qPrintable(added.err));
        return 1;
    }

    const QString file = root.sys(QStringLiteral("/label.zpl"));
    QFile label(file);
    if (!label.open(QIODevice::WriteOnly))
        return 1;
    label.write("^XA\r\n^FO20,20^A0N,40,40^FDDock 4^FS\r\n^XZ\r\n");
    label.close();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    std::vector<double> anchor, project;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool installedQueue : {round % 2 == 0, round % 2 != 0}) {
            const QString queue = installedQueue ? installed.queueName : anchorQueue;
            if (!idle(cupsd, installed.queueName) || !idle(cupsd, anchorQueue)) {
                fprintf(stderr, "the queues did not fall idle\n");
                return 1;
            }
            const double ms = printOne(cupsd, *printer, queue, file);
            if (ms < 0) {
                fprintf(stderr, "the label on %s did not arrive\n%s\n", qPrintable(queue), qPrintable(cupsd.errorLog()));
                return 1;
            }
            (installedQueue ? project : anchor).push_back(ms);
        }
    }
    const double a = median(anchor), p = median(project);
    printf("ROW|label job, lp to the last byte at a raw printer that answers no SNMP: the queue as installed "
           "(anchor: the same queue and PPD with ?snmp=false)|%.1f ms|%.1f ms|%.2f|<= 1.1 %s\n",
           a, p, p / a, p / a <= 1.1 ? "met" : "NOT MET");
    fflush(stdout);
    return 0;
}
