// A command-line driver of the discovery logic for the namespace tests and
// the sweep benchmark. It runs inside a network namespace that the calling
// script has made, so every probe stays on that namespace's veth pair.
//
//   netprobe sweep MODE [--prefix P] [--first N] [--last N] [--timeout MS]
//                       [--page-timeout MS] [--parallel N] [--sequential]
//       prints the sweep result as it is (CR LF lines); the time on stderr.
//   netprobe relayon DEST WAIT_MS [CLOSE_AT_MS]
//       binds UDP 6633 without sharing, sends the query to DEST:6632, reads
//       replies for WAIT_MS, ending the search at CLOSE_AT_MS when given;
//       prints "name|location|uri" per record in table order.
//   netprobe check HOST PORT [LIMIT_MS]
//       prints the outcome of one address check in brackets.
//   netprobe bonjour ROOT SCHEME
//       lists through lpinfo (CUPS_SERVER names the scheduler) and through
//       ROOT's backend folder; prints "cups|uri|listname|name|model" and
//       "backend|uri|row" lines.
#include "AddressCheck.h"
#include "App.h"
#include "AvailablePrinter.h"
#include "Listings.h"
#include "Paths.h"
#include "Relayon.h"
#include "Sweep.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: netprobe sweep|relayon|check|bonjour ...\n", stderr);
    return 2;
}

int sweep(const QStringList &args)
{
    if (args.isEmpty())
        return usage();
    const int mode = args.at(0).toInt();
    DriverMod::SweepOptions options;
    bool sequential = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--sequential")) {
            sequential = true;
            continue;
        }
        if (a == QLatin1String("--prefix")) options.prefix = next;
        else if (a == QLatin1String("--first")) options.firstHost = next.toInt();
        else if (a == QLatin1String("--last")) options.lastHost = next.toInt();
        else if (a == QLatin1String("--timeout")) options.connectTimeoutMs = next.toInt();
        else if (a == QLatin1String("--page-timeout")) options.pageTimeoutMs = next.toInt();
        else if (a == QLatin1String("--parallel")) options.parallel = next.toInt();
        else return usage();
        ++i;
    }
    QElapsedTimer timer;
    timer.start();
    const QString result = sequential ? DriverMod::getnetworkprintersSequential(mode, options)
                                      : DriverMod::getnetworkprinters(mode, options);
    std::fputs(result.toUtf8().constData(), stdout);
    std::fprintf(stderr, "sweep ms %lld\n", static_cast<long long>(timer.elapsed()));
    return 0;
}

int relayon(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    UtilityMod::RelayonSearch::setQueryDestination(QHostAddress(args.at(0)));
    const int waitMs = args.at(1).toInt();
    const int closeAt = args.size() > 2 ? args.at(2).toInt() : -1;
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::AnyIPv4, UtilityMod::kRelayonReplyPort, QUdpSocket::DontShareAddress)) {
        std::fprintf(stderr, "bind: %s\n", qPrintable(socket.errorString()));
        return 3;
    }
    socket.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(32));
    UtilityMod::RelayonSearch &search = UtilityMod::RelayonSearch::instance();
    if (!search.start(&socket))
        return 4;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < waitMs) {
        if (closeAt >= 0 && timer.elapsed() >= closeAt && search.isOpen())
            search.close();
        socket.waitForReadyRead(20);
        search.readPending(&socket);
    }
    for (const auto &record : UtilityMod::AvailablePrinters->records())
        std::printf("%s|%s|%s\n", qPrintable(record->Name), qPrintable(record->Location), qPrintable(record->RelayonBackend));
    return 0;
}

int check(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    const int limit = args.size() > 2 ? args.at(2).toInt() : AddressCheck::kLimitMs;
    QElapsedTimer timer;
    timer.start();
    std::printf("[%s]\n", qPrintable(AddressCheck::checkconnection(args.at(0), args.at(1), limit)));
    std::fprintf(stderr, "check ms %lld\n", static_cast<long long>(timer.elapsed()));
    return 0;
}

int bonjour(const QStringList &args)
{
    if (args.size() < 2)
        return usage();
    platform::Paths::instance().setRoot(args.at(0));
    // The built bundle is the application whose root broker runs lpinfo and
    // the backend.
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR));
    App::zeltver = args.at(1);
    const bool found = UtilityMod::listBonjourThroughCups();
    for (const auto &record : UtilityMod::AvailablePrinters->records())
        std::printf("cups|%s|%s|%s|%s\n", qPrintable(record->BonjourBackend), qPrintable(record->ListName),
                    qPrintable(record->Name), qPrintable(record->Model));
    for (const auto &device : UtilityMod::listBonjourThroughBackend())
        std::printf("backend|%s|%s\n", qPrintable(device.uri), qPrintable(device.rowText));
    return found ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("sweep"))
        return sweep(args);
    if (command == QLatin1String("relayon"))
        return relayon(args);
    if (command == QLatin1String("check"))
        return check(args);
    if (command == QLatin1String("bonjour"))
        return bonjour(args);
    return usage();
}
