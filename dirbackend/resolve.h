// Job mode's resolution of a device URI that names a DNS-SD service
// ("zelt94://Label%20Printer._ipp._tcp.local./?uuid=..."): the service is
// resolved through the DNS-SD daemon at job time, and the real backend is
// given the printer's numeric address. A ".local" host name would need a
// name service for multicast DNS, which a stock Debian does not have.
#pragma once

#include "dnssd.h"

#include <optional>
#include <string>
#include <vector>

namespace zelt {

// How long one attempt waits for the service to answer. The daemon's own
// resolver gives up after about as long; the caller retries.
constexpr int kResolveTimeoutMs = 5000;

// The DNS-SD service that a device URI names.
struct ServiceRef {
    std::string name;     // instance name as announced ("Label Printer")
    std::string regtype;  // service type ("_ipp._tcp")
    std::string domain;   // "local." or a wide-area domain, ending in a dot
    std::string uuid;     // the printer's UUID from "?uuid=", or empty
};

enum class UriKind {
    Plain,      // the host names no DNS-SD service: the URI is used as it is
    Service,    // a DNS-SD service of a printer type
    Malformed,  // a DNS-SD host without an instance name, or of a type that is no printer's
};

// Reads a device URI as libcups decodes it (percent escapes of host and
// resource undone). For a Service fills *ref: the host is split at its last
// "._tcp" into instance name, type and domain (an empty domain is "local.").
UriKind parseServiceUri(const std::string &uri, ServiceRef *ref);

// The CUPS backend scheme of a printer service type ("_ipp._tcp" → "ipp"),
// or null for a type that no printer protocol uses.
const char *schemeOfType(const std::string &regtype);

// The resource path of a TXT "rp" value, as it goes into a device URI: "/"
// in front when it has none, and every byte percent-encoded that could read
// as anything but a path ("?", "#", "%", blanks, control and non-ASCII bytes
// among them). Returns nothing, with the reason in *why, when a segment of
// it is "..". An empty value is "/".
std::optional<std::string> resourceOfRp(const std::string &rp, std::string *why);

// The URI by which the printer behind a resolved service is reached: the
// scheme of its type, its numeric address and port, and the resource that
// its TXT "rp" key names (resourceOfRp). Returns nothing, with the reason in
// *why, when the service's TXT "UUID" differs from the one the device URI
// carries (another printer now holds the name), when resourceOfRp refuses
// the "rp", or when the URI cannot be built.
std::optional<std::string> printerUri(const ServiceRef &ref, const dnssd::ResolvedService &service,
                                      std::string *why);

// How long the printer is given to accept a connection at one address
// before the next address is tried.
constexpr int kConnectTimeoutMs = 5000;

// The addresses of a resolved service in the order they are tried: every
// IPv4 address before any IPv6 one, each family in the order the addresses
// were heard, none twice. The resolver's own address counts as heard first.
std::vector<std::string> addressesToTry(const dnssd::ResolvedService &service);

// True when a TCP connection to the numeric address (an IPv6 one may end in
// "%<interface>") and port is accepted within timeoutMs; the connection is
// closed at once. Otherwise false, with the reason in *why.
bool acceptsConnection(const std::string &address, uint16_t port, int timeoutMs, std::string *why);

// One attempt: connects to the DNS-SD daemon, resolves the service and
// builds the printer's URI of the first of its addresses that accepts a
// connection (see addressesToTry). When none does, the URI of the first
// address is returned all the same: the real backend then waits for the
// printer and says so. Returns nothing when the daemon cannot be reached or
// the service does not answer in time; the reason goes to standard error as
// a DEBUG line.
std::optional<std::string> resolveService(const ServiceRef &ref);

} // namespace zelt
