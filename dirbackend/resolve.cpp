#include "resolve.h"

#include "messages.h"

#include <cups/http.h>

#include <cstring>
#include <strings.h>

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
    std::string resource = "/";
    if (const auto rp = txtValue(service, "rp"); rp && !rp->empty())
        resource = (*rp)[0] == '/' ? *rp : "/" + *rp;

    char uri[1024];
    if (httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, scheme, nullptr,
                        service.address.c_str(), service.port, resource.c_str())
        < HTTP_URI_STATUS_OK) {
        *why = "no URI can be made of address \"" + oneLine(service.address) + "\" and resource \""
               + oneLine(resource) + "\"";
        return std::nullopt;
    }
    return std::string(uri);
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
    auto uri = printerUri(ref, service, &why);
    if (!uri) {
        logf("DEBUG: Not using the service: %s\n", why.c_str());
        return std::nullopt;
    }
    logf("DEBUG: Resolved as \"%s\" (host \"%s\").\n", uri->c_str(),
         oneLine(service.hostTarget).c_str());
    return uri;
}

} // namespace zelt
