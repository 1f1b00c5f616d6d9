#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>

// The subnet sweep behind "Find Network Printers": hosts of the local /24
// that accept TCP on the LPD port 515 and (unless only LPD is wanted) the
// raw port 9100, each named by the title of its web page.
namespace DriverMod {

// Where and how a sweep probes. The defaults are the application's; tests
// and the benchmark point it at a network of their own.
struct SweepOptions {
    // The first three fields of the subnet, each followed by "."; empty:
    // taken from the first network interface (see subnetPrefix).
    QString prefix;
    int firstHost = 0; // the sweep covers prefix+firstHost .. prefix+lastHost
    int lastHost = 255;
    quint16 lpdPort = 515;
    quint16 rawPort = 9100;
    quint16 httpPort = 80;
    // A host that has not accepted within this is passed over (the
    // sequential algorithm's 1000 rounds of up to 1 ms each).
    int connectTimeoutMs = 1000;
    // A page that has not come within this counts as empty.
    int pageTimeoutMs = 30000;
    // Connection attempts in flight at once: both passes of a /24 fit, so
    // the silent hosts' waits overlap into one. 512 sockets stay well below
    // the usual limit of 1024 open files of a process.
    int parallel = 512;
    // When set (from any thread), the sweep stops its probes and page
    // fetches at once and returns "": the application is quitting.
    const std::atomic_bool *cancel = nullptr;
};

// One answering host and port, as the sweep reports it.
enum class SweepKind { Lpr, JetDirect };

// The fixed names of hosts without a usable page title.
QString fallbackName(SweepKind kind);
// The name of a host from its root page (see the chooser's list lines): the
// page title in lower case, with "&nbsp" as blanks and cut at ";", or a
// fixed name. Control characters and "|" in the title count as blanks, so a
// title can neither break the list into lines of its own nor shift a line's
// fields.
QString nameFromPage(const QByteArray &page, SweepKind kind);

// The prefix of the first interface address that is IPv4 and not loopback:
// its first three fields, each followed by "."; "" when there is none. The
// subnet mask is not consulted: the sweep always covers 256 addresses.
QString subnetPrefix(const QList<QHostAddress> &interfaceAddresses);
// The IPv4 addresses of the system's interfaces, in the system's order.
QList<QHostAddress> interfaceAddresses();

// The sweep: mode 1 probes port 515 only, any other mode 515 and then
// 9100. Returns the LPD lines in ascending host number, then the RAW lines,
// each "address | name | kind" and CR LF; "" when nothing answered or there
// is no subnet. Probes run concurrently (at most options.parallel at once)
// on the calling thread's own event loop; run it on a worker thread. A
// cancelled sweep returns "".
QString getnetworkprinters(int mode, const SweepOptions &options = {});

// The same result reached the way the original tool reached it: one address,
// one port, one connection at a time. Kept as the reference the concurrent
// sweep is held to (and a fallback for a platform without many sockets).
QString getnetworkprintersSequential(int mode, const SweepOptions &options = {});

} // namespace DriverMod
