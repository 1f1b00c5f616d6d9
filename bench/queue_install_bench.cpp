// Queue installation and the installed-queue table with few and with many
// queues, against a private CUPS scheduler in a temporary system root.
//
//   queue_install_bench COUNT...      (for example: 5 500)
//
// For each COUNT: COUNT printers are written by the application's PPD writer
// and made queues on the scheduler; then, in interleaved rounds,
//  - the anchor: `lpadmin -p ... -E -v ... -P PPD` of the same PPD as the
//    installation below, and the queue removed again;
//  - the installation of one more queue as the application makes it: the
//    PPD writer, then the installer (lpadmin through the privileged runner,
//    accept, enable, the table rebuilt), and the queue removed again;
//  - one rebuild of the installed-queue table.
// Prints one line per COUNT on standard output:
//   COUNT anchor_ms install_ms rebuild_ms_per_ppd
// (medians). Run as root: the privileged runner is then the real one.
#include "InstalledPrinters.h"
#include "Installer.h"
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

bool removeQueue(const PrivateCupsd &cupsd, const QString &queue)
{
    return cupsd.lpadmin({QStringLiteral("-x"), queue}).exitCode == 0;
}

int benchCount(int count, int rounds)
{
    TempRoot root;
    resetApplication();

    PrivateCupsd cupsd;
    if (!startCupsd(cupsd))
        return 1;

    for (int i = 0; i < count; ++i) {
        setRecord(QStringLiteral("Bench %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("127.0.0.1"), 9);
        const MakePPDResult ppd = MakePPD();
        if (!ppd.ok) {
            fprintf(stderr, "MakePPD: %s\n", qPrintable(ppd.error));
            return 1;
        }
        const auto added = cupsd.lpadmin({QStringLiteral("-p"), QStringLiteral("Bench%1").arg(i, 3, 10, QLatin1Char('0')),
                                          QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9"),
                                          QStringLiteral("-P"), ppd.path});
        if (added.exitCode != 0) {
            fprintf(stderr, "lpadmin: %s\n", qPrintable(added.err));
            return 1;
        }
    }
    // The installed PPDs are from earlier installations, not moments old.
    QThread::msleep(2500);
    GetInstalledPrinters();

    const QString anchorPpd = root.sys(QStringLiteral("/anchor.PPD"));
    std::vector<double> anchor, install, rebuild;
    for (int round = 0; round < rounds; ++round) {
        // The application's installation of one more queue.
        QElapsedTimer t;
        t.start();
        setRecord(QStringLiteral("Extra One"), QStringLiteral("127.0.0.1"), 9);
        const MakePPDResult ppd = MakePPD();
        const InstallResult result = Installprinter(kindForConnection(kConnection, false), false);
        install.push_back(t.nsecsElapsed() / 1e6);
        if (!ppd.ok || result.stage != InstallResult::Installed || InstalledPrinters.count() != count + 1) {
            fprintf(stderr, "installation failed: %s %s (%d entries)\n", qPrintable(ppd.error),
                    qPrintable(result.message), int(InstalledPrinters.count()));
            return 1;
        }
        QFile::remove(anchorPpd);
        QFile::copy(ppd.path, anchorPpd);
        removeQueue(cupsd, result.queueName);
        QFile::remove(ppd.path);

        // lpadmin alone, of the same PPD.
        t.restart();
        const auto added = cupsd.lpadmin({QStringLiteral("-p"), QStringLiteral("AnchorQueue"), QStringLiteral("-E"),
                                          QStringLiteral("-v"), QStringLiteral("socket://127.0.0.1:9"),
                                          QStringLiteral("-P"), anchorPpd});
        anchor.push_back(t.nsecsElapsed() / 1e6);
        if (added.exitCode != 0) {
            fprintf(stderr, "anchor lpadmin: %s\n", qPrintable(added.err));
            return 1;
        }
        removeQueue(cupsd, QStringLiteral("AnchorQueue"));

        t.restart();
        const int entries = GetInstalledPrinters();
        rebuild.push_back(t.nsecsElapsed() / 1e6 / std::max(entries, 1));
        if (entries != count) {
            fprintf(stderr, "table holds %d entries, not %d\n", entries, count);
            return 1;
        }
    }
    printf("%d %.2f %.2f %.4f\n", count, median(anchor), median(install), median(rebuild));
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::setQuitHandler([](int code) { std::exit(code); });
    QuietUi ui;
    const int rounds = qEnvironmentVariableIntValue("ROUNDS") > 0 ? qEnvironmentVariableIntValue("ROUNDS") : 7;
    for (int i = 1; i < argc; ++i) {
        if (const int r = benchCount(QString::fromLatin1(argv[i]).toInt(), rounds))
            return r;
    }
    return 0;
}
