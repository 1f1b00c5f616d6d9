// Avahi implementation of the DNS-SD layer (see dnssd.h for why Avahi's
// native client is used rather than its dns_sd compatibility library).

#include "dnssd.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/strlst.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <net/if.h>
#include <poll.h>
#include <set>
#include <unistd.h>
#include <vector>

namespace zelt::dnssd {

namespace {
struct TypeBrowser;
}

struct Operation {
    enum class Kind { Browse, Query } kind;
    void *context = nullptr;
    // Browse
    TypeBrowser *typeBrowser = nullptr;
    bool localOnly = false;
    BrowseReply browseReply = nullptr;
    // Query
    AvahiRecordBrowser *recordBrowser = nullptr;
    QueryReply queryReply = nullptr;
    long *events = nullptr;
};

namespace {

// One Avahi service browser per service type carries both the browse on any
// interface and the one limited to this computer; Avahi marks services that
// the local host announces, which is what the second one wants to see.
struct TypeBrowser {
    AvahiServiceBrowser *browser = nullptr;
    std::string regtype;
    std::vector<Operation *> listeners;
    std::set<std::string> localNames;  // so local-only listeners also hear their removals
    long *events = nullptr;
};

std::string withDot(const char *s)
{
    std::string out = s ? s : "";
    if (out.empty() || out.back() != '.')
        out += '.';
    return out;
}

void serviceBrowserCallback(AvahiServiceBrowser *b, AvahiIfIndex interface, AvahiProtocol,
                            AvahiBrowserEvent event, const char *name, const char *type,
                            const char *domain, AvahiLookupResultFlags flags, void *userdata)
{
    auto *tb = static_cast<TypeBrowser *>(userdata);
    uint32_t replyFlags = 0;
    Error error = 0;
    switch (event) {
    case AVAHI_BROWSER_NEW:
        replyFlags = kFlagsAdd;
        break;
    case AVAHI_BROWSER_REMOVE:
        break;
    case AVAHI_BROWSER_FAILURE:
        error = avahi_client_errno(avahi_service_browser_get_client(b));
        if (error == 0)
            error = AVAHI_ERR_FAILURE;
        break;
    default:
        // "All for now" and "cache exhausted" are Avahi's own progress notes;
        // dns_sd has no such replies, and they must not put off the quiet
        // half second that discovery waits for.
        return;
    }
    ++*tb->events;

    const std::string regtype = withDot(type ? type : tb->regtype.c_str());
    const std::string replyDomain = withDot(domain);
    const std::string serviceName = name ? name : "";
    bool isLocal = false;
    if (event == AVAHI_BROWSER_NEW && (flags & AVAHI_LOOKUP_RESULT_LOCAL)) {
        isLocal = true;
        tb->localNames.insert(serviceName + '\n' + replyDomain);
    } else if (event == AVAHI_BROWSER_REMOVE) {
        isLocal = tb->localNames.count(serviceName + '\n' + replyDomain) > 0;
    }

    // Copy: a callback may start or stop operations.
    const std::vector<Operation *> listeners = tb->listeners;
    for (Operation *op : listeners) {
        if (op->localOnly && !isLocal && event != AVAHI_BROWSER_FAILURE)
            continue;
        op->browseReply(op, replyFlags, op->localOnly ? kInterfaceLocalOnly : int(interface),
                        error, serviceName.c_str(), regtype.c_str(), replyDomain.c_str(),
                        op->context);
    }
}

} // namespace

struct Connection::Impl {
    AvahiSimplePoll *poll = nullptr;
    AvahiClient *client = nullptr;
    std::map<std::string, TypeBrowser *> browsers;
    long events = 0;
    bool pollFailed = false;

    // poll() as the simple poll loop's wait, so that a wait interrupted by a
    // signal is seen by the caller instead of turning the loop into failure.
    static int pollFunc(struct pollfd *fds, unsigned int nfds, int timeout, void *userdata)
    {
        auto *impl = static_cast<Impl *>(userdata);
        const int r = ::poll(fds, nfds, timeout);
        if (r < 0) {
            impl->pollFailed = true;
            return 0;
        }
        return r;
    }

    static void clientCallback(AvahiClient *, AvahiClientState state, void *)
    {
        if (state == AVAHI_CLIENT_FAILURE)
            fprintf(stderr, "DEBUG: DNS-SD connection lost.\n");
    }
};

std::unique_ptr<Connection> Connection::create(Error *error)
{
    std::unique_ptr<Connection> conn(new Connection);
    conn->m_impl = std::make_unique<Impl>();
    Impl &impl = *conn->m_impl;
    impl.poll = avahi_simple_poll_new();
    if (!impl.poll) {
        *error = AVAHI_ERR_NO_MEMORY;
        return nullptr;
    }
    avahi_simple_poll_set_func(impl.poll, &Impl::pollFunc, &impl);
    int err = 0;
    impl.client = avahi_client_new(avahi_simple_poll_get(impl.poll), AvahiClientFlags(0),
                                   &Impl::clientCallback, &impl, &err);
    if (!impl.client) {
        *error = err ? err : AVAHI_ERR_FAILURE;
        return nullptr;
    }
    *error = 0;
    return conn;
}

Connection::~Connection()
{
    if (!m_impl)
        return;
    for (auto &entry : m_impl->browsers) {
        if (entry.second->browser)
            avahi_service_browser_free(entry.second->browser);
        delete entry.second;
    }
    if (m_impl->client)
        avahi_client_free(m_impl->client);
    if (m_impl->poll)
        avahi_simple_poll_free(m_impl->poll);
}

Error Connection::browse(Operation **ref, int interfaceIndex, const char *regtype,
                         BrowseReply callback, void *context)
{
    TypeBrowser *&tb = m_impl->browsers[regtype];
    if (!tb) {
        tb = new TypeBrowser;
        tb->regtype = regtype;
        tb->events = &m_impl->events;
        tb->browser = avahi_service_browser_new(m_impl->client, AVAHI_IF_UNSPEC,
                                                AVAHI_PROTO_UNSPEC, regtype, nullptr,
                                                AvahiLookupFlags(0), serviceBrowserCallback, tb);
        if (!tb->browser) {
            const Error err = avahi_client_errno(m_impl->client);
            delete tb;
            m_impl->browsers.erase(regtype);
            return err ? err : AVAHI_ERR_FAILURE;
        }
    }
    auto *op = new Operation{Operation::Kind::Browse};
    op->context = context;
    op->typeBrowser = tb;
    op->localOnly = interfaceIndex == kInterfaceLocalOnly;
    op->browseReply = callback;
    tb->listeners.push_back(op);
    *ref = op;
    return 0;
}

namespace {

void recordBrowserCallback(AvahiRecordBrowser *b, AvahiIfIndex interface, AvahiProtocol,
                           AvahiBrowserEvent event, const char *name, uint16_t clazz,
                           uint16_t type, const void *rdata, size_t size,
                           AvahiLookupResultFlags, void *userdata)
{
    auto *op = static_cast<Operation *>(userdata);
    uint32_t flags = 0;
    Error error = 0;
    switch (event) {
    case AVAHI_BROWSER_NEW:
        flags = kFlagsAdd;
        break;
    case AVAHI_BROWSER_REMOVE:
        break;
    case AVAHI_BROWSER_FAILURE:
        error = avahi_client_errno(avahi_record_browser_get_client(b));
        if (error == 0)
            error = AVAHI_ERR_FAILURE;
        break;
    default:
        return;  // progress notes, as for browses
    }
    ++*op->events;
    // TXT records cannot exceed 65535 bytes on the wire, so the length fits.
    op->queryReply(op, flags, int(interface), error, name, type, clazz,
                   uint16_t(size > 0xffff ? 0xffff : size), rdata, 0, op->context);
}

} // namespace

Error Connection::queryTxt(Operation **ref, const char *fullName, QueryReply callback,
                           void *context)
{
    auto *op = new Operation{Operation::Kind::Query};
    op->context = context;
    op->queryReply = callback;
    op->events = &m_impl->events;
    op->recordBrowser = avahi_record_browser_new(m_impl->client, AVAHI_IF_UNSPEC,
                                                 AVAHI_PROTO_UNSPEC, fullName, kClassIn,
                                                 kTypeTxt, AvahiLookupFlags(0),
                                                 recordBrowserCallback, op);
    if (!op->recordBrowser) {
        const Error err = avahi_client_errno(m_impl->client);
        delete op;
        return err ? err : AVAHI_ERR_FAILURE;
    }
    *ref = op;
    return 0;
}

namespace {

constexpr uint16_t kTypeA = 1;
constexpr uint16_t kTypeAaaa = 28;
// How long the collection of a host's further addresses may add to a
// resolution. The daemon answers from its cache at once; the bound only
// matters when it never says that the cache is through.
constexpr int kAddressWaitMs = 1000;

// An address as text; a link-local IPv6 address means nothing without the
// link it was heard on, so it gets "%<interface>".
std::string addressText(const AvahiAddress &address, AvahiIfIndex interface)
{
    char text[AVAHI_ADDRESS_STR_MAX];
    avahi_address_snprint(text, sizeof text, &address);
    std::string out = text;
    if (address.proto == AVAHI_PROTO_INET6 && out.compare(0, 5, "fe80:") == 0 && interface >= 0) {
        char ifname[IF_NAMESIZE];
        if (if_indextoname(unsigned(interface), ifname))
            out += std::string("%") + ifname;
    }
    return out;
}

void addAddress(std::vector<std::string> &addresses, const std::string &address)
{
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
        addresses.push_back(address);
}

struct Resolution {
    bool done = false;
    Error error = 0;
    ResolvedService *out = nullptr;
};

void serviceResolverCallback(AvahiServiceResolver *r, AvahiIfIndex interface, AvahiProtocol,
                             AvahiResolverEvent event, const char *, const char *, const char *,
                             const char *hostName, const AvahiAddress *address, uint16_t port,
                             AvahiStringList *txt, AvahiLookupResultFlags, void *userdata)
{
    auto *res = static_cast<Resolution *>(userdata);
    if (res->done)
        return;
    res->done = true;
    if (event != AVAHI_RESOLVER_FOUND || !address) {
        res->error = avahi_client_errno(avahi_service_resolver_get_client(r));
        if (res->error == 0)
            res->error = AVAHI_ERR_FAILURE;
        return;
    }
    ResolvedService &out = *res->out;
    out.hostTarget = hostName ? hostName : "";
    out.address = addressText(*address, interface);
    out.addresses.assign(1, out.address);
    out.port = port;
    out.txt.clear();
    for (AvahiStringList *entry = txt; entry; entry = avahi_string_list_get_next(entry))
        out.txt.emplace_back(reinterpret_cast<const char *>(avahi_string_list_get_text(entry)),
                             avahi_string_list_get_size(entry));
}

// One record browser for the host's A or AAAA records.
struct AddressBrowse {
    std::vector<std::string> *addresses = nullptr;
    bool through = false;  // the daemon has given what it knows (or failed)
};

void addressRecordCallback(AvahiRecordBrowser *, AvahiIfIndex interface, AvahiProtocol,
                           AvahiBrowserEvent event, const char *, uint16_t, uint16_t type,
                           const void *rdata, size_t size, AvahiLookupResultFlags, void *userdata)
{
    auto *browse = static_cast<AddressBrowse *>(userdata);
    if (event != AVAHI_BROWSER_NEW) {
        // Removals do not matter for one job; the cache being through, all
        // for now or a failure all end the wait.
        if (event != AVAHI_BROWSER_REMOVE)
            browse->through = true;
        return;
    }
    AvahiAddress address{};
    if (type == kTypeA && size == sizeof address.data.ipv4.address) {
        address.proto = AVAHI_PROTO_INET;
        memcpy(&address.data.ipv4.address, rdata, size);
    } else if (type == kTypeAaaa && size == sizeof address.data.ipv6.address) {
        address.proto = AVAHI_PROTO_INET6;
        memcpy(address.data.ipv6.address, rdata, size);
    } else {
        return;
    }
    addAddress(*browse->addresses, addressText(address, interface));
}

} // namespace

Error Connection::resolve(const std::string &name, const std::string &regtype,
                          const std::string &domain, int timeoutMs, ResolvedService *out)
{
    Resolution res;
    res.out = out;
    AvahiServiceResolver *resolver = avahi_service_resolver_new(
        m_impl->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.c_str(), regtype.c_str(),
        domain.c_str(), AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), serviceResolverCallback, &res);
    if (!resolver) {
        const Error err = avahi_client_errno(m_impl->client);
        return err ? err : AVAHI_ERR_FAILURE;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Runs the loop until done() or the time is up, or until the loop
    // breaks; *error then says which of the last two ended it.
    const auto runUntil = [this](const auto &done, std::chrono::steady_clock::time_point until,
                                 Error *error) {
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  until - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) {
                *error = AVAHI_ERR_TIMEOUT;
                return;
            }
            m_impl->pollFailed = false;
            if (avahi_simple_poll_iterate(m_impl->poll, int(left)) != 0) {
                *error = AVAHI_ERR_DISCONNECTED;
                return;
            }
        }
    };
    Error waitError = 0;
    runUntil([&res] { return res.done; }, deadline, &waitError);
    avahi_service_resolver_free(resolver);
    if (!res.done)
        return waitError;
    if (res.error != 0)
        return res.error;

    // The resolver gives one address, of whichever family came first; the
    // host's other addresses are asked for by record type.
    AddressBrowse browses[2];
    AvahiRecordBrowser *browsers[2] = {nullptr, nullptr};
    const uint16_t types[2] = {kTypeA, kTypeAaaa};
    for (int i = 0; i < 2; ++i) {
        browses[i].addresses = &out->addresses;
        if (!out->hostTarget.empty())
            browsers[i] = avahi_record_browser_new(m_impl->client, AVAHI_IF_UNSPEC,
                                                   AVAHI_PROTO_UNSPEC, out->hostTarget.c_str(),
                                                   kClassIn, types[i], AvahiLookupFlags(0),
                                                   addressRecordCallback, &browses[i]);
        browses[i].through = browsers[i] == nullptr;
    }
    const auto addressDeadline =
        std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(kAddressWaitMs));
    // What the host's records did not give in time is not tried; the
    // resolver's address is there in any case.
    runUntil([&browses] { return browses[0].through && browses[1].through; }, addressDeadline,
             &waitError);
    for (AvahiRecordBrowser *browser : browsers)
        if (browser)
            avahi_record_browser_free(browser);
    return 0;
}

void Connection::deallocate(Operation *ref)
{
    if (!ref)
        return;
    if (ref->kind == Operation::Kind::Query) {
        if (ref->recordBrowser)
            avahi_record_browser_free(ref->recordBrowser);
    } else if (ref->typeBrowser) {
        auto &l = ref->typeBrowser->listeners;
        for (auto it = l.begin(); it != l.end(); ++it)
            if (*it == ref) {
                l.erase(it);
                break;
            }
    }
    delete ref;
}

int Connection::process(int timeoutMs)
{
    Impl &impl = *m_impl;
    const long before = impl.events;
    impl.pollFailed = false;
    if (avahi_simple_poll_iterate(impl.poll, timeoutMs < 0 ? 0 : timeoutMs) != 0) {
        // The loop is broken for good; wait out the time instead of
        // spinning until the caller's deadline.
        if (!impl.pollFailed && timeoutMs > 0)
            usleep(useconds_t(timeoutMs) * 1000);
        return -1;
    }
    if (impl.pollFailed)
        return -1;
    // Only replies count: D-Bus traffic that carries none (Avahi's progress
    // notes, method returns) is not what the quiet period waits out.
    return impl.events != before ? 1 : 0;
}

const char *Connection::errorText(Error error)
{
    return avahi_strerror(error);
}

std::string constructFullName(const std::string &name, const std::string &regtype,
                              const std::string &domain)
{
    std::string full;
    for (unsigned char c : name) {
        if (c == '.' || c == '\\') {
            full += '\\';
            full += char(c);
        } else if (c <= ' ' || c == 0x7f) {
            char esc[5];
            snprintf(esc, sizeof esc, "\\%03u", unsigned(c));
            full += esc;
        } else {
            full += char(c);
        }
    }
    full += '.';
    full += regtype;
    if (full.back() != '.')
        full += '.';
    full += domain;
    if (full.back() != '.')
        full += '.';
    return full;
}

} // namespace zelt::dnssd
