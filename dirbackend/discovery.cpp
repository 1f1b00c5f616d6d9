#include "discovery.h"

#include "frame.h"
#include "messages.h"
#include "percent.h"
#include "txtrecord.h"

#include <cups/backend.h>
#include <cups/http.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace zelt {
namespace {

// Service types and their ranks. The rank orders the kinds of service of one
// printer: when a printer advertises several, the highest rank is reported
// unless a TXT "priority" says otherwise. IPPS and the older IPP-TLS name the
// same kind of service and share a rank, so one name under both is one record.
struct RankRow {
    const char *regtype;
    int rank;
};
constexpr RankRow kRanks[] = {
    {"_printer._tcp.", 0},        // LPD
    {"_ipps._tcp.", 1},
    {"_ipp-tls._tcp.", 1},
    {"_ipp._tcp.", 2},
    {"_fax-ipp._tcp.", 3},
    {"_pdl-datastream._tcp.", 4}, // raw socket
};
constexpr int kOtherRank = 5;     // "_riousbprint._tcp."

// The twelve browses, in the order they are started. The ones limited to
// this computer find the services it registers itself (a printer it shares),
// which are hidden: they are not network printers to set up.
struct BrowseRow {
    const char *regtype;
    bool localOnly;
};
constexpr BrowseRow kBrowses[] = {
    {"_fax-ipp._tcp", false},  {"_ipp._tcp", false},   {"_ipp-tls._tcp", false},
    {"_ipps._tcp", false},     {"_fax-ipp._tcp", true}, {"_ipp._tcp", true},
    {"_ipp-tls._tcp", true},   {"_ipps._tcp", true},    {"_printer._tcp", true},
    {"_pdl-datastream._tcp", false}, {"_printer._tcp", false}, {"_riousbprint._tcp", false},
};

// Texts from the network (service names, TXT values) go into line-based
// streams: the device lines on standard output and the scheduler's reading
// of standard error. A line break or other control byte in them could forge
// an extra device line or a message line, so each becomes a blank.
std::string oneLine(const char *text)
{
    std::string out = text ? text : "";
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

int compareDevices(void *a, void *b, void *)
{
    return strcmp(static_cast<Device *>(a)->name.c_str(), static_cast<Device *>(b)->name.c_str());
}

struct Discovery {
    cups_array_t *devices = nullptr;
    dnssd::Connection *conn = nullptr;
};

void browseReply(dnssd::Operation *ref, uint32_t flags, int interfaceIndex, dnssd::Error error,
                 const char *serviceName, const char *regtype, const char *replyDomain,
                 void *context, bool local)
{
    logf("DEBUG2: %s(sdRef=%p, flags=%x, interfaceIndex=%d, errorCode=%d, serviceName=\"%s\", "
         "regtype=\"%s\", replyDomain=\"%s\", context=%p)\n",
         local ? "browse_local_callback" : "browse_callback", static_cast<void *>(ref), flags,
         interfaceIndex, error, oneLine(serviceName).c_str(), oneLine(regtype).c_str(),
         oneLine(replyDomain).c_str(), context);
    // A service that went away stays in the table: it was seen in this run.
    if (error != 0 || !(flags & dnssd::kFlagsAdd))
        return;
    auto *d = static_cast<Discovery *>(context);
    Device *device = getDevice(d->devices, serviceName, regtype, replyDomain);
    if (local) {
        logf("DEBUG: Hiding local printer \"%s\"...\n", device->fullName.c_str());
        device->sent = true;
    }
}

void browseCallback(dnssd::Operation *ref, uint32_t flags, int interfaceIndex,
                    dnssd::Error error, const char *serviceName, const char *regtype,
                    const char *replyDomain, void *context)
{
    browseReply(ref, flags, interfaceIndex, error, serviceName, regtype, replyDomain, context,
                false);
}

void browseLocalCallback(dnssd::Operation *ref, uint32_t flags, int interfaceIndex,
                         dnssd::Error error, const char *serviceName, const char *regtype,
                         const char *replyDomain, void *context)
{
    browseReply(ref, flags, interfaceIndex, error, serviceName, regtype, replyDomain, context,
                true);
}

void queryCallback(dnssd::Operation *ref, uint32_t flags, int interfaceIndex,
                   dnssd::Error error, const char *fullName, uint16_t rrtype, uint16_t rrclass,
                   uint16_t rdlen, const void *rdata, uint32_t ttl, void *context)
{
    logf("DEBUG2: query_callback(sdRef=%p, flags=%x, interfaceIndex=%d, errorCode=%d, "
         "fullName=\"%s\", rrtype=%u, rrclass=%u, rdlen=%u, rdata=%p, ttl=%u, context=%p)\n",
         static_cast<void *>(ref), flags, interfaceIndex, error, oneLine(fullName).c_str(),
         unsigned(rrtype), unsigned(rrclass), unsigned(rdlen), rdata, ttl, context);
    if (error != 0 || !(flags & dnssd::kFlagsAdd))
        return;
    applyTxt(*static_cast<Device *>(context), static_cast<const uint8_t *>(rdata), rdlen);
}

void reportDevice(const char *scheme, const Device &device)
{
    const std::optional<std::string> uri = deviceUri(scheme, device);
    if (!uri) {
        logf("ERROR: Unable to build a device URI for \"%s\"\n", device.fullName.c_str());
        return;
    }
    const std::string makeModel = oneLine(device.makeModel ? device.makeModel->c_str() : nullptr);
    const std::string deviceId = oneLine(device.deviceId ? device.deviceId->c_str() : nullptr);
    cupsBackendReport("network", uri->c_str(), device.makeModel ? makeModel.c_str() : nullptr,
                      oneLine(device.name.c_str()).c_str(),
                      device.deviceId ? deviceId.c_str() : nullptr, nullptr);
}

} // namespace

int typeRank(const char *regtype)
{
    for (const RankRow &row : kRanks)
        if (!strcmp(regtype, row.regtype))
            return row.rank;
    return kOtherRank;
}

cups_array_t *newDeviceTable()
{
    return cupsArrayNew(compareDevices, nullptr);
}

Device *getDevice(cups_array_t *devices, const char *serviceName, const char *regtype,
                  const char *replyDomain)
{
    const int rank = typeRank(regtype);
    Device key;
    key.name = serviceName;
    for (auto *device = static_cast<Device *>(cupsArrayFind(devices, &key));
         device && !strcasecmp(device->name.c_str(), serviceName);
         device = static_cast<Device *>(cupsArrayNext(devices))) {
        if (device->typeRank != rank)
            continue;
        // A printer seen in "local." and in a wide-area domain is reported
        // under the wide-area name, which reaches it from further away.
        if (!strcasecmp(device->domain.c_str(), "local.")
            && strcasecmp(device->domain.c_str(), replyDomain)) {
            device->domain = replyDomain;
            device->fullName = dnssd::constructFullName(device->name, regtype, replyDomain);
        }
        return device;
    }

    auto *device = new Device;
    device->name = serviceName;
    device->domain = replyDomain;
    device->typeRank = rank;
    device->fullName = dnssd::constructFullName(serviceName, regtype, replyDomain);
    cupsArrayAdd(devices, device);
    return device;
}

void applyTxt(Device &device, const uint8_t *data, size_t length)
{
    const TxtInfo info = parseTxtRecord(data, length);
    device.deviceId = info.deviceId;
    device.makeModel = info.makeModel;
    if (info.priority)
        device.priority = *info.priority;
    if (info.uuid)
        device.uuid = info.uuid;
    // A queue that a CUPS server shares announces its printer-type. Its LPD
    // face is never offered: the IPP one reaches the same queue.
    if (info.printerType && device.typeRank <= 2) {
        device.sharedByCups = true;
        if (device.typeRank == 0)
            device.sent = true;
    }
}

std::string unquote(const std::string &fullName)
{
    constexpr size_t kMax = 1023;
    std::string out;
    for (size_t i = 0; i < fullName.size() && out.size() < kMax; ++i) {
        char c = fullName[i];
        if (c == '\\' && i + 1 < fullName.size()) {
            if (i + 3 < fullName.size() && isdigit(static_cast<unsigned char>(fullName[i + 1]))
                && isdigit(static_cast<unsigned char>(fullName[i + 2]))
                && isdigit(static_cast<unsigned char>(fullName[i + 3]))) {
                const int v = (fullName[i + 1] - '0') * 100 + (fullName[i + 2] - '0') * 10
                              + (fullName[i + 3] - '0');
                c = static_cast<char>(v & 255);
                i += 3;
            } else {
                c = fullName[++i];
            }
        }
        out += c;
    }
    return out;
}

namespace {

// The host and query are encoded here (percentEncode): libcups' own
// encoding leaves DEL in the host and '"' and "#" in the resource as they
// are, and such a URI is cut or refused by the scheduler and by Cardovel,
// and the printer vanishes from the listings.
// What a URI host may carry unencoded: the unreserved marks and the
// sub-delimiters (RFC 3986 reg-name).
constexpr char kHostKeep[] = "-._~!$&'()*+,;=";
// A query value: only the unreserved marks, so that "&", "=" and "+" in a
// UUID cannot read as the start of another parameter.
constexpr char kQueryKeep[] = "-._~";

} // namespace

std::optional<std::string> deviceUri(const char *scheme, const Device &device)
{
    const std::string host = unquote(device.fullName);
    // A \000 in the full name would end the host early: it would name
    // another service.
    if (host.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string encodedHost = percentEncode(host, kHostKeep);
    char uri[1024];
    http_uri_status_t status;
    // Everything is encoded here already; libcups only assembles the parts.
    if (device.uuid) {
        status = httpAssembleURIf(HTTP_URI_CODING_NONE, uri, sizeof(uri), scheme, nullptr,
                                  encodedHost.c_str(), 0,
                                  device.sharedByCups ? "/cups?uuid=%s" : "/?uuid=%s",
                                  percentEncode(*device.uuid, kQueryKeep).c_str());
    } else {
        status = httpAssembleURI(HTTP_URI_CODING_NONE, uri, sizeof(uri), scheme, nullptr,
                                 encodedHost.c_str(), 0, device.sharedByCups ? "/cups" : "/");
    }
    if (status < HTTP_URI_STATUS_OK)
        return std::nullopt;
    // Only a URI that reads back to the same service may be reported: the
    // job hand-off resolves the host that libcups decodes from it.
    char backScheme[64], backUser[64], backHost[1024], backResource[1024];
    int backPort = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, backScheme, sizeof(backScheme), backUser,
                        sizeof(backUser), backHost, sizeof(backHost), &backPort, backResource,
                        sizeof(backResource)) < HTTP_URI_STATUS_OK
        || host != backHost)
        return std::nullopt;
    return std::string(uri);
}

// The report pass. Records are visited in name order, so the records of one
// printer (one name, several kinds of service) are neighbours; of those with
// the same name and domain only the best is reported: the lowest priority
// number, then the highest rank. Records still without a TXT query get one
// (while fewer than kMaxOpenQueries are open) and are compared in a later
// pass, when their answer has had a quiet half second to arrive.
PassCounts reportPass(cups_array_t *devices, const PassHooks &hooks, bool finalPass)
{
    PassCounts n;
    Device *best = nullptr;
    auto settle = [&](Device *d, bool reportIt) {
        if (reportIt)
            hooks.report(*d);
        d->sent = true;
        ++n.sent;
    };

    for (auto *device = static_cast<Device *>(cupsArrayFirst(devices)); device;
         device = static_cast<Device *>(cupsArrayNext(devices))) {
        if (device->sent)
            ++n.sent;
        if (device->queryRef)
            ++n.count;
        if (device->sent) {
            // Hidden after its query started (a shared LPD queue, or this
            // computer's own service seen late): the answer can change
            // nothing any more, and an open query would keep a place among
            // the kMaxOpenQueries from the records still to be asked.
            if (device->queryRef) {
                hooks.stopQuery(*device);
                device->queryRef = nullptr;
            }
            continue;
        }

        if (!device->queryRef && !finalPass) {
            if (n.count >= kMaxOpenQueries)
                continue;
            logf("DEBUG: Querying \"%s\"...\n", device->fullName.c_str());
            const dnssd::Error err = hooks.startQuery(*device);
            if (err == 0) {
                ++n.count;
                ++n.started;
            } else {
                logf("ERROR: Unable to query \"%s\" for TXT records: %d\n",
                     device->fullName.c_str(), err);
            }
            continue;
        }

        if (device->queryRef) {
            hooks.stopQuery(*device);
            device->queryRef = nullptr;
        }
        if (!best) {
            best = device;
        } else if (strcasecmp(best->name.c_str(), device->name.c_str())
                   || strcasecmp(best->domain.c_str(), device->domain.c_str())) {
            settle(best, true);
            best = device;
        } else if (best->priority > device->priority
                   || (best->priority == device->priority && best->typeRank < device->typeRank)) {
            settle(best, false);
            best = device;
        } else {
            settle(device, false);
        }
    }
    if (best)
        settle(best, true);
    return n;
}

void RunLimit::passDone(long long now, const PassCounts &counts)
{
    if (counts.started > 0 || counts.sent > m_lastSent)
        m_lastProgress = now;
    m_lastSent = counts.sent;
}

long long RunLimit::runLimitMs(int records)
{
    const long long batches = (std::max(records, 0) + kMaxOpenQueries - 1) / kMaxOpenQueries;
    return kStallLimitMs + batches * kRunLimitPerBatchMs;
}

RunLimit::Reason RunLimit::check(long long now, int records) const
{
    if (now - m_lastProgress >= kStallLimitMs)
        return Stalled;
    if (now >= runLimitMs(records))
        return TooLong;
    return None;
}

long long RunLimit::untilLimit(long long now, int records) const
{
    return std::max(0LL, std::min(m_lastProgress + kStallLimitMs, runLimitMs(records)) - now);
}

int runDiscovery(const char *scheme)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();

    Discovery d;
    d.devices = newDeviceTable();

    dnssd::Error err = 0;
    std::unique_ptr<dnssd::Connection> conn = dnssd::Connection::create(&err);
    if (!conn) {
        logf("ERROR: Unable to create service connection: %s\n",
             dnssd::Connection::errorText(err));
        return 1;
    }
    d.conn = conn.get();

    // A browse that cannot start leaves its service type unseen; nothing more.
    for (const BrowseRow &row : kBrowses) {
        dnssd::Operation *ref = nullptr;
        conn->browse(&ref, row.localOnly ? dnssd::kInterfaceLocalOnly : dnssd::kInterfaceAny,
                     row.regtype, row.localOnly ? browseLocalCallback : browseCallback, &d);
    }
    logf("end first\n");
    if (g_jobCanceled)
        return 0;

    PassHooks hooks;
    hooks.startQuery = [&](Device &device) {
        return conn->queryTxt(&device.queryRef, device.fullName.c_str(), queryCallback, &device);
    };
    hooks.stopQuery = [&](Device &device) { conn->deallocate(device.queryRef); };
    hooks.report = [&](const Device &device) { reportDevice(scheme, device); };

    const auto msSince = [](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    };
    RunLimit limit;
    Clock::time_point lastReply = Clock::now();
    for (;;) {
        const long long untilQuiet = kQuietPeriodMs - msSince(lastReply);
        const long long untilLimit = limit.untilLimit(msSince(start), cupsArrayCount(d.devices));
        const int wait = int(std::max(0LL, std::min(untilQuiet, untilLimit)));
        const int r = conn->process(wait);
        if (r > 0) {
            lastReply = Clock::now();
        } else if (r == 0 && msSince(lastReply) >= kQuietPeriodMs) {
            const PassCounts n = reportPass(d.devices, hooks);
            logf("DEBUG: sent=%d, count=%d\n", n.sent, n.count);
            if (n.sent == cupsArrayCount(d.devices))
                return 0;
            limit.passDone(msSince(start), n);
            lastReply = Clock::now();
        }
        const RunLimit::Reason reason = limit.check(msSince(start), cupsArrayCount(d.devices));
        if (reason != RunLimit::None) {
            if (reason == RunLimit::Stalled)
                logf("DEBUG: No discovery progress for %d ms, reporting what was found.\n",
                     kStallLimitMs);
            else
                logf("DEBUG: Discovery time limit of %lld ms for %d records reached, reporting "
                     "what was found.\n",
                     RunLimit::runLimitMs(cupsArrayCount(d.devices)), cupsArrayCount(d.devices));
            const PassCounts n = reportPass(d.devices, hooks, true);
            logf("DEBUG: sent=%d, count=%d\n", n.sent, n.count);
            return 0;
        }
        if (g_jobCanceled)
            return 0;
    }
}

} // namespace zelt
