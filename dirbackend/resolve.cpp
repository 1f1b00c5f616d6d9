#include "resolve.h"

#include "messages.h"
#include "percent.h"

#include <cups/http.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelt {
namespace {

// Printer service types and the CUPS backend that speaks each one's
// protocol, as CUPS's own DNS-SD resolution maps them. The IPP fax service
// takes print jobs over IPP as well.
struct TypeRow {
    const char *regtype;
    const char *scheme;
};
constexpr TypeRow kTypes[] = {
    {"_ipp._tcp", "ipp"},
    {"_fax-ipp._tcp", "ipp"},
    {"_ipps._tcp", "ipps"},
    {"_ipp-tls._tcp", "ipps"},
    {"_printer._tcp", "lpd"},
    {"_pdl-datastream._tcp", "socket"},
    {"_riousbprint._tcp", "riousbprint"},
};

// Names and TXT values reach standard error, which the scheduler reads line
// by line: a control byte in them could forge a message line.
std::string oneLine(const std::string &text)
{
    std::string out = text;
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return out;
}

// The value of a TXT key (keys compare without regard to case, as DNS-SD
// says), or nothing when the record lacks it.
std::optional<std::string> txtValue(const dnssd::ResolvedService &service, const char *key)
{
    const size_t keyLength = strlen(key);
    for (const std::string &entry : service.txt) {
        if (entry.size() < keyLength || strncasecmp(entry.c_str(), key, keyLength) != 0)
            continue;
        if (entry.size() == keyLength)
            return std::string();
        if (entry[keyLength] == '=')
            return entry.substr(keyLength + 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> resourceOfRp(const std::string &rp, std::string *why)
{
    const std::string path = rp.empty() || rp[0] != '/' ? "/" + rp : rp;
    for (size_t start = 1; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) {
            *why = "the resource \"" + oneLine(rp) + "\" climbs out of its folder (\"..\")";
            return std::nullopt;
        }
        start = end + 1;
    }
    // "rp" is a name on the printer, not a piece of URI: a "?" or "#" in it
    // must not start a query or fragment of the real backend's device URI
    // (where a backend reads its own options), nor a "%" an escape. Kept as
    // they are: the unreserved marks, "/" between segments and the marks
    // RFC 3986 allows in a path segment.
    return percentEncode(path, "-._~!$&'()*+,;=:@/");
}

const char *schemeOfType(const std::string &regtype)
{
    for (const TypeRow &row : kTypes)
        if (strcasecmp(row.regtype, regtype.c_str()) == 0)
            return row.scheme;
    return nullptr;
}

UriKind parseServiceUri(const std::string &uri, ServiceRef *ref)
{
    char scheme[64], user[256], host[1024], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user,
                        host, sizeof host, &port, resource, sizeof resource)
        < HTTP_URI_STATUS_OK)
        return UriKind::Plain;
    const std::string h = host;
    const size_t tcp = h.rfind("._tcp");
    if (tcp == std::string::npos)
        return UriKind::Plain;
    // A domain follows "._tcp" after a dot, or nothing does.
    if (tcp + 5 < h.size() && h[tcp + 5] != '.')
        return UriKind::Plain;

    const std::string head = h.substr(0, tcp);  // "Label Printer._ipp"
    const size_t dot = head.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return UriKind::Malformed;
    ServiceRef r;
    r.name = head.substr(0, dot);
    r.regtype = head.substr(dot + 1) + "._tcp";
    r.domain = tcp + 6 < h.size() ? h.substr(tcp + 6) : std::string("local.");
    if (r.domain.back() != '.')
        r.domain += '.';
    if (!schemeOfType(r.regtype))
        return UriKind::Malformed;

    const std::string res = resource;
    const size_t uuid = res.find("?uuid=");
    if (uuid != std::string::npos)
        r.uuid = res.substr(uuid + 6, res.find('&', uuid) - (uuid + 6));
    *ref = r;
    return UriKind::Service;
}

std::optional<std::string> printerUri(const ServiceRef &ref, const dnssd::ResolvedService &service,
                                      std::string *why)
{
    const char *scheme = schemeOfType(ref.regtype);
    if (!scheme) {
        *why = "the service type \"" + oneLine(ref.regtype) + "\" is no printer's";
        return std::nullopt;
    }
    if (!ref.uuid.empty()) {
        const auto uuid = txtValue(service, "UUID");
        if (uuid && strcasecmp(uuid->c_str(), ref.uuid.c_str()) != 0) {
            *why = "the service now belongs to the printer with UUID \"" + oneLine(*uuid)
                   + "\", not \"" + oneLine(ref.uuid) + "\"";
            return std::nullopt;
        }
    }
    // "rp" names the queue or resource on the printer; some printers give
    // it with its leading slash already.
    const auto resource = resourceOfRp(txtValue(service, "rp").value_or(std::string()), why);
    if (!resource)
        return std::nullopt;

    // The resource is encoded already: libcups encodes the host alone.
    char uri[1024];
    if (httpAssembleURI(HTTP_URI_CODING_HOSTNAME, uri, sizeof uri, scheme, nullptr,
                        service.address.c_str(), service.port, resource->c_str())
        < HTTP_URI_STATUS_OK) {
        *why = "no URI can be made of address \"" + oneLine(service.address) + "\" and resource \""
               + oneLine(*resource) + "\"";
        return std::nullopt;
    }
    return std::string(uri);
}

std::vector<std::string> addressesToTry(const dnssd::ResolvedService &service)
{
    std::vector<std::string> heard;
    const auto add = [&heard](const std::string &address) {
        if (!address.empty() && std::find(heard.begin(), heard.end(), address) == heard.end())
            heard.push_back(address);
    };
    add(service.address);
    for (const std::string &address : service.addresses)
        add(address);
    // Only IPv6 addresses hold a colon.
    std::stable_partition(heard.begin(), heard.end(), [](const std::string &address) {
        return address.find(':') == std::string::npos;
    });
    return heard;
}

bool acceptsConnection(const std::string &address, uint16_t port, int timeoutMs, std::string *why)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const int lookup = getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0 || !found) {
        *why = std::string("not a numeric address (") + gai_strerror(lookup) + ")";
        return false;
    }
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = strerror(errno);
        freeaddrinfo(found);
        return false;
    }
    int error = 0;
    if (connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            error = ETIMEDOUT;
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0)
                    break;
                pollfd p{fd, POLLOUT, 0};
                const int ready = poll(&p, 1, int(left));
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready > 0) {
                    socklen_t length = sizeof error;
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                        error = errno;
                }
                break;
            }
        }
    }
    close(fd);
    freeaddrinfo(found);
    if (error != 0) {
        *why = strerror(error);
        return false;
    }
    return true;
}

std::optional<std::string> resolveService(const ServiceRef &ref)
{
    logf("DEBUG: Resolving \"%s\", regtype=\"%s\", domain=\"%s\"...\n", oneLine(ref.name).c_str(),
         oneLine(ref.regtype).c_str(), oneLine(ref.domain).c_str());
    dnssd::Error error = 0;
    const auto conn = dnssd::Connection::create(&error);
    if (!conn) {
        logf("DEBUG: Unable to reach the DNS-SD service: %s\n",
             dnssd::Connection::errorText(error));
        return std::nullopt;
    }
    dnssd::ResolvedService service;
    error = conn->resolve(ref.name, ref.regtype, ref.domain, kResolveTimeoutMs, &service);
    if (error != 0) {
        logf("DEBUG: Unable to resolve the service: %s\n", dnssd::Connection::errorText(error));
        return std::nullopt;
    }
    std::string why;
    if (!printerUri(ref, service, &why)) {
        logf("DEBUG: Not using the service: %s\n", why.c_str());
        return std::nullopt;
    }
    // A printer may announce an address that does not answer (an IPv6
    // link-local one, say, while it listens on IPv4 only): the job goes to
    // the first address that takes a connection.
    std::optional<std::string> first;
    for (const std::string &address : addressesToTry(service)) {
        dnssd::ResolvedService at = service;
        at.address = address;
        auto uri = printerUri(ref, at, &why);
        if (!uri) {
            logf("DEBUG: Not using address \"%s\": %s\n", oneLine(address).c_str(), why.c_str());
            continue;
        }
        if (!first)
            first = uri;
        logf("DEBUG: Trying \"%s\"...\n", uri->c_str());
        if (acceptsConnection(address, service.port, kConnectTimeoutMs, &why)) {
            logf("DEBUG: Resolved as \"%s\" (host \"%s\").\n", uri->c_str(),
                 oneLine(service.hostTarget).c_str());
            return uri;
        }
        logf("DEBUG: \"%s\" does not answer: %s\n", uri->c_str(), why.c_str());
    }
    if (first)
        logf("DEBUG: No address of the service answers; using \"%s\" (host \"%s\").\n",
             first->c_str(), oneLine(service.hostTarget).c_str());
    return first;
}

} // namespace zelt
