// Discovery mode: browse DNS-SD for printers and report one CUPS device line
// per printer under this backend's URI scheme.
#pragma once

#include "dnssd.h"

#include <cups/array.h>

#include <functional>
#include <optional>
#include <string>

namespace zelt {

// Wait with no DNS-SD traffic before a report pass: it lets the replies of
// one printer (several service types, several interfaces) arrive before they
// are compared.
constexpr int kQuietPeriodMs = 500;
// TXT queries open at once; more wait for a later pass so a crowded network
// does not flood the daemon.
constexpr int kMaxOpenQueries = 50;
// Limits of one discovery run. Reports happen only after a quiet half
// second, so a network that never falls quiet (services coming and going, a
// TXT record that keeps changing), or queries that can never start, would
// otherwise keep the run, and the device listing that waits for it, going
// forever. The run is not bounded by a fixed time, which would cut a large
// network short while its passes still get through it, but by progress: it
// ends with a final pass when no report pass has asked or settled a record for
// kStallLimitMs. A network whose passes keep settling records it keeps adding
// (new services arriving just slowly enough to let quiet half seconds pass)
// is bounded as well, by a limit that grows with the records found: the
// pacing needs two passes, about a second, per batch of kMaxOpenQueries
// records, and the limit allows three times that on top of kStallLimitMs.
constexpr int kStallLimitMs = 10000;
constexpr int kRunLimitPerBatchMs = 3000;

// One record per service name and type rank, whatever its domain.
struct Device {
    dnssd::Operation *queryRef = nullptr;  // the TXT query, while one runs
    std::string name;                      // instance name as browsed
    std::string domain;                    // "local." or a wide-area domain
    std::string fullName;                  // escaped DNS-SD full name
    std::optional<std::string> makeModel;
    std::optional<std::string> deviceId;
    std::optional<std::string> uuid;
    int typeRank = 5;
    int priority = 50;                     // lower wins; 50 until a TXT record says otherwise
    bool sharedByCups = false;
    bool sent = false;                     // reported, set aside or hidden
};

// Rank of a service type as browse replies give it ("_ipp._tcp.").
int typeRank(const char *regtype);

// Creates the device table: a libcups sorted array ordered by name (bytes).
cups_array_t *newDeviceTable();

// Finds the record of a service name and type rank, or creates it. A record
// first seen in "local." takes over a wide-area domain seen later.
Device *getDevice(cups_array_t *devices, const char *serviceName, const char *regtype,
                  const char *replyDomain);

// Applies one TXT reply's data to a record.
void applyTxt(Device &device, const uint8_t *data, size_t length);

// Decodes a DNS-SD full name into the text used as URI host (\DDD and \c
// escapes); at most 1023 bytes.
std::string unquote(const std::string &fullName);

// The device URI of a record: scheme, unquoted full name as host, and a
// resource from UUID and CUPS sharing. The host and the UUID are
// percent-encoded, every byte but letters, digits and the marks that their
// part may hold, so that any name or UUID gives a URI that CUPS clients read
// back to the same host. Returns nothing when libcups cannot assemble it
// (for example a host too long for the 1024-byte URI) or when the URI does
// not read back to the host (a name with a zero byte).
std::optional<std::string> deviceUri(const char *scheme, const Device &device);

struct PassCounts {
    int sent = 0;     // records found sent, plus those reported or set aside now
    int count = 0;    // records holding a query when visited, plus queries started now
    int started = 0;  // queries started in this pass
};

// When a run must end, from the report passes it has made. Times are
// milliseconds since the run started, so a test can drive it by hand.
class RunLimit {
public:
    enum Reason { None, Stalled, TooLong };

    // A report pass ended at `now`, with the counts it returned.
    void passDone(long long now, const PassCounts &counts);
    // Whether the run must end at `now`, with `records` records in the table.
    Reason check(long long now, int records) const;
    // Milliseconds from `now` until check() would end the run (at least 0).
    long long untilLimit(long long now, int records) const;
    static long long runLimitMs(int records);

private:
    long long m_lastProgress = 0;
    int m_lastSent = 0;
};

// What a report pass needs from the outside world, so the pass can be run
// on a table without a network.
struct PassHooks {
    // Starts the record's TXT query; returns 0 and sets device.queryRef, or an error.
    std::function<dnssd::Error(Device &)> startQuery;
    std::function<void(Device &)> stopQuery;
    std::function<void(const Device &)> report;
};

// One report pass over the table (see discovery.cpp). With finalPass set,
// records still waiting for a TXT query are compared and reported as they
// are, because no later pass will come.
PassCounts reportPass(cups_array_t *devices, const PassHooks &hooks, bool finalPass = false);

// Runs discovery mode and returns the exit status: 0, or 1 when the DNS-SD
// connection cannot be made.
int runDiscovery(const char *scheme);

} // namespace zelt
