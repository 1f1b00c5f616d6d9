// The DNS-SD operations discovery needs, in the shape of the dns_sd API.
//
// Discovery keeps one connection to the system's DNS-SD service and runs
// every browse and every TXT query over it, waiting on a single socket. On
// Linux the dns_sd compatibility library of Avahi cannot do that (it lacks
// shared connections, rejects non-zero flags and refuses browses limited to
// this computer), so this layer sits on Avahi's native client instead: one
// AvahiClient with one poll loop is the shared connection, and Avahi's
// "announced by the local host" result flag stands in for a browse limited
// to this computer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct AvahiSimplePoll AvahiSimplePoll;
typedef struct AvahiClient AvahiClient;

namespace zelt::dnssd {

using Error = int;                        // 0, or an Avahi error code (negative)
constexpr uint32_t kFlagsAdd = 0x2;       // a reply that adds a service or record
constexpr int kInterfaceAny = 0;
constexpr int kInterfaceLocalOnly = -1;   // services this computer registers itself
constexpr uint16_t kTypeTxt = 16;
constexpr uint16_t kClassIn = 1;

struct Operation;  // a running browse or query; the dns_sd service reference

using BrowseReply = void (*)(Operation *ref, uint32_t flags, int interfaceIndex, Error error,
                             const char *serviceName, const char *regtype,
                             const char *replyDomain, void *context);
using QueryReply = void (*)(Operation *ref, uint32_t flags, int interfaceIndex, Error error,
                            const char *fullName, uint16_t rrtype, uint16_t rrclass,
                            uint16_t rdlen, const void *rdata, uint32_t ttl, void *context);

// One service instance resolved to where it is reached.
struct ResolvedService {
    std::string hostTarget;        // the host name it announces ("printer.local")
    std::string address;           // numeric address; an IPv6 link-local one ends in "%<interface>"
    uint16_t port = 0;
    std::vector<std::string> txt;  // TXT entries as announced ("key=value" or "key")
    // Every address the host announced, of either family, in the order they
    // were heard, in the form of `address` (which is among them).
    std::vector<std::string> addresses = {};
};

class Connection {
public:
    // Connects to the DNS-SD daemon. Returns null and sets *error when the
    // daemon (or the system bus it is reached over) is not there.
    static std::unique_ptr<Connection> create(Error *error);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Browses for a service type ("_ipp._tcp") in the default domains, on
    // any interface or, with kInterfaceLocalOnly, for this computer's own
    // services. Replies carry the type and domain with a trailing dot, as
    // dns_sd gives them. Returns 0 and sets *ref, or an error code.
    Error browse(Operation **ref, int interfaceIndex, const char *regtype, BrowseReply callback,
                 void *context);

    // Asks for the TXT record of a full service name on any interface. On
    // failure returns the error code and leaves *ref untouched.
    Error queryTxt(Operation **ref, const char *fullName, QueryReply callback, void *context);

    // Resolves one service instance (name as announced, not escaped; type
    // "_ipp._tcp"; domain "local.") to its host, address, port and TXT
    // record, on any interface, and collects the other addresses that the
    // daemon knows for the host (a printer may announce an IPv4 and an IPv6
    // address, and only one of them may answer). Waits up to timeoutMs.
    // Returns 0 and fills *out, or an error code (Avahi's timeout when
    // nothing answered).
    Error resolve(const std::string &name, const std::string &regtype, const std::string &domain,
                  int timeoutMs, ResolvedService *out);

    // Stops an operation and frees it.
    void deallocate(Operation *ref);

    // Waits up to timeoutMs for traffic from the daemon and runs the replies'
    // callbacks. Returns 1 when a browse or query reply arrived, 0 when none
    // did, -1 when the wait failed (for example interrupted by a signal).
    // It may return 0 early, when other traffic arrived.
    int process(int timeoutMs);

    static const char *errorText(Error error);

private:
    Connection() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Builds a DNS-SD full name ("Front\032Desk._ipp._tcp.local.") from an
// instance name, a service type and a domain: the instance name's dots and
// backslashes are escaped with a backslash, blanks and control bytes as
// \DDD, and type and domain end in a dot.
std::string constructFullName(const std::string &name, const std::string &regtype,
                              const std::string &domain);

} // namespace zelt::dnssd
