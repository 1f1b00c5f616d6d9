// Job mode's reading of a device URI into the DNS-SD service it names, and
// the printer URI made of a resolved service: scheme by service type,
// numeric address, the TXT "rp" resource, and the UUID check.

#include "resolve.h"

#include <gtest/gtest.h>

#include <cups/http.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct ParseCase {
    const char *name;
    const char *uri;
    zelt::UriKind kind;
    zelt::ServiceRef ref;  // for Service
};

std::ostream &operator<<(std::ostream &os, const ParseCase &c) { return os << c.name; }

class ParseUri : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUri, Splits)
{
    zelt::ServiceRef ref;
    ASSERT_EQ(zelt::parseServiceUri(GetParam().uri, &ref), GetParam().kind);
    if (GetParam().kind != zelt::UriKind::Service)
        return;
    EXPECT_EQ(ref.name, GetParam().ref.name);
    EXPECT_EQ(ref.regtype, GetParam().ref.regtype);
    EXPECT_EQ(ref.domain, GetParam().ref.domain);
    EXPECT_EQ(ref.uuid, GetParam().ref.uuid);
}

using K = zelt::UriKind;
const ParseCase kParse[] = {
    // The forms discovery reports: "/", "/cups", each with "?uuid=".
    {"IppWithUuid", "zelt94://Label%20Printer._ipp._tcp.local./?uuid=1f2e-3d",
     K::Service, {"Label Printer", "_ipp._tcp", "local.", "1f2e-3d"}},
    {"SharedByCups", "zelt94://Shop%20ZPL%20%40%20desk._ipps._tcp.local./cups?uuid=AB",
     K::Service, {"Shop ZPL @ desk", "_ipps._tcp", "local.", "AB"}},
    {"SocketPlain", "zelt94://ZD420._pdl-datastream._tcp.local./",
     K::Service, {"ZD420", "_pdl-datastream._tcp", "local.", ""}},
    // An instance name may hold dots: the type is the label before "._tcp".
    {"NameWithDots", "zelt94://Front.Desk%20v2.0._printer._tcp.local./",
     K::Service, {"Front.Desk v2.0", "_printer._tcp", "local.", ""}},
    {"WideAreaDomain", "zelt94://Lab._ipp._tcp.example.org./", K::Service,
     {"Lab", "_ipp._tcp", "example.org.", ""}},
    {"NoDomainIsLocal", "zelt94://Lab._ipp._tcp/", K::Service, {"Lab", "_ipp._tcp", "local.", ""}},
    {"TypeLetterCase", "zelt94://Lab._IPP._tcp.local./", K::Service,
     {"Lab", "_IPP._tcp", "local.", ""}},
    // Not DNS-SD: used as they stand.
    {"NetworkUri", "ipp://127.0.0.1:9/printers/q", K::Plain, {}},
    {"PlainHost", "zelt94://plainhost/", K::Plain, {}},
    {"TcpInsideALabel", "socket://a._tcpbox.example/", K::Plain, {}},
    // DNS-SD hosts that name no printer service.
    {"NoInstanceName", "zelt94://._ipp._tcp.local./", K::Malformed, {}},
    {"TypeOnly", "zelt94://_ipp._tcp.local./", K::Malformed, {}},
    {"NotAPrinterType", "zelt94://Web._http._tcp.local./", K::Malformed, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, ParseUri, ::testing::ValuesIn(kParse),
                         [](const auto &info) { return std::string(info.param.name); });

struct PrinterCase {
    const char *name;
    zelt::ServiceRef ref;
    zelt::dnssd::ResolvedService service;
    const char *uri;  // null: refused
};

std::ostream &operator<<(std::ostream &os, const PrinterCase &c) { return os << c.name; }

class PrinterUri : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterUri, Built)
{
    std::string why;
    const auto uri = zelt::printerUri(GetParam().ref, GetParam().service, &why);
    if (!GetParam().uri) {
        EXPECT_FALSE(uri) << *uri;
        EXPECT_FALSE(why.empty());
        return;
    }
    ASSERT_TRUE(uri) << why;
    EXPECT_EQ(*uri, GetParam().uri);
}

// Addresses from the documentation range (RFC 5737); nothing is contacted.
const PrinterCase kPrinters[] = {
    {"IppQueueFromRp", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"txtvers=1", "rp=ipp/print", "pdl=application/pdf"}},
     "ipp://192.0.2.7:631/ipp/print"},
    // A CUPS server's shared queue announces "printers/<name>".
    {"SharedQueue", {"L", "_ipp._tcp", "local.", ""},
     {"srv.local", "192.0.2.8", 631, {"rp=printers/Label_ZPL"}},
     "ipp://192.0.2.8:631/printers/Label_ZPL"},
    {"RpWithSlashAlready", {"L", "_ipps._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 443, {"rp=/ipp/print"}}, "ipps://192.0.2.7:443/ipp/print"},
    {"RpKeyAnyCase", {"L", "_printer._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 515, {"RP=labels"}}, "lpd://192.0.2.7:515/labels"},
    {"RpWithBlank", {"L", "_printer._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 515, {"rp=label queue"}}, "lpd://192.0.2.7:515/label%20queue"},
    {"SocketWithoutTxt", {"ZD", "_pdl-datastream._tcp", "local.", ""},
     {"zd.local", "192.0.2.9", 9100, {}}, "socket://192.0.2.9:9100/"},
    {"FaxIppPrintsOverIpp", {"L", "_fax-ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=ipp/fax"}}, "ipp://192.0.2.7:631/ipp/fax"},
    {"IppTlsIsIpps", {"L", "_ipp-tls._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {}}, "ipps://192.0.2.7:631/"},
    // A link-local IPv6 address keeps its link, in libcups' own form.
    {"LinkLocalIpv6", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "fe80::1%lo", 631, {"rp=ipp/print"}}, "ipp://[v1.fe80::1+lo]:631/ipp/print"},
    {"GlobalIpv6", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "2001:db8::5", 631, {"rp=ipp/print"}}, "ipp://[2001:db8::5]:631/ipp/print"},
    // The UUID that the queue was made with must still be the printer's.
    {"UuidMatchesAnyCase", {"L", "_ipp._tcp", "local.", "1f2e3d4c-aaaa"},
     {"l.local", "192.0.2.7", 631, {"UUID=1F2E3D4C-AAAA", "rp=ipp/print"}},
     "ipp://192.0.2.7:631/ipp/print"},
    {"UuidNotAnnounced", {"L", "_ipp._tcp", "local.", "1f2e3d4c-aaaa"},
     {"l.local", "192.0.2.7", 631, {"rp=ipp/print"}}, "ipp://192.0.2.7:631/ipp/print"},
    {"UuidOfAnotherPrinter", {"L", "_ipp._tcp", "local.", "1f2e3d4c-aaaa"},
     {"l.local", "192.0.2.7", 631, {"UUID=99999999-bbbb", "rp=ipp/print"}}, nullptr},
    {"TypeOfNoPrinter", {"W", "_http._tcp", "local.", ""}, {"w.local", "192.0.2.7", 80, {}},
     nullptr},
    // A record's "rp" is a name on the printer and nothing more: no query or
    // fragment for the real backend, no escape of its own, no way up.
    {"RpQueryAndFragmentStayInThePath", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=ipp/print?waiteof=false&contimeout=1#top"}},
     "ipp://192.0.2.7:631/ipp/print%3Fwaiteof=false&contimeout=1%23top"},
    {"RpPercentIsText", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=%2e%2e/%2fadmin"}}, "ipp://192.0.2.7:631/%252e%252e/%252fadmin"},
    {"RpControlAndNonAsciiBytes", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=a\r\nb \xc3\xa9"}}, "ipp://192.0.2.7:631/a%0D%0Ab%20%C3%A9"},
    {"RpDotsInsideANameAreAName", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=labels..old/..x/."}}, "ipp://192.0.2.7:631/labels..old/..x/."},
    {"RpClimbsOut", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=../../admin"}}, nullptr},
    {"RpClimbsOutInTheMiddle", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=/ipp/../../admin?x#y"}}, nullptr},
    {"RpEndsInDotDot", {"L", "_printer._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 515, {"rp=labels/.."}}, nullptr},
    {"Rp240BytesOfDotDot", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=" + [] { std::string up; while (up.size() < 240) up += "../"; return up; }()}},
     nullptr},
    {"RpTooLongForAUri", {"L", "_ipp._tcp", "local.", ""},
     {"l.local", "192.0.2.7", 631, {"rp=" + std::string(1200, 'q')}}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rows, PrinterUri, ::testing::ValuesIn(kPrinters),
                         [](const auto &info) { return std::string(info.param.name); });

// What the real backend does with the URI: libcups reads back the numeric
// address (with its link) and port, with no name to look up.
TEST(PrinterUri, ReadsBackToTheAddress)
{
    const zelt::ServiceRef ref{"L", "_ipp._tcp", "local.", ""};
    for (const auto &[address, host] :
         {std::pair<const char *, const char *>{"192.0.2.7", "192.0.2.7"},
          {"fe80::1%lo", "fe80::1%lo"}}) {
        std::string why;
        const auto uri = zelt::printerUri(ref, {"l.local", address, 8631, {"rp=ipp/print"}}, &why);
        ASSERT_TRUE(uri) << why;
        char scheme[32], user[32], back[256], resource[256];
        int port = 0;
        ASSERT_GE(httpSeparateURI(HTTP_URI_CODING_ALL, uri->c_str(), scheme, sizeof scheme, user,
                                  sizeof user, back, sizeof back, &port, resource, sizeof resource),
                  HTTP_URI_STATUS_OK);
        EXPECT_STREQ(back, host);
        EXPECT_EQ(port, 8631);
        EXPECT_STREQ(resource, "/ipp/print");
        http_addrlist_t *list = httpAddrGetList(back, AF_UNSPEC, "8631");
        EXPECT_NE(list, nullptr) << back << " is not read as a numeric address";
        httpAddrFreeList(list);
    }
}

// The order in which a service's addresses are tried: IPv4 before IPv6,
// each family as heard, the resolver's own address among them once.
struct OrderCase {
    const char *name;
    const char *address;                 // the resolver's answer
    std::vector<std::string> addresses;  // every address heard for the host
    std::vector<std::string> order;
};

std::ostream &operator<<(std::ostream &os, const OrderCase &c) { return os << c.name; }

class AddressOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AddressOrder, Ipv4First)
{
    zelt::dnssd::ResolvedService service{"p.local", GetParam().address, 9100, {}, GetParam().addresses};
    EXPECT_EQ(zelt::addressesToTry(service), GetParam().order);
}

const OrderCase kOrders[] = {
    // The case that sent jobs nowhere: the resolver answered with the
    // link-local IPv6 address of a printer that listens on IPv4.
    {"ResolverGaveIpv6", "fe80::1%eth0", {"fe80::1%eth0", "192.0.2.7"}, {"192.0.2.7", "fe80::1%eth0"}},
    {"ResolverGaveIpv4", "192.0.2.7", {"192.0.2.7", "fe80::1%eth0"}, {"192.0.2.7", "fe80::1%eth0"}},
    {"SeveralOfEach", "2001:db8::5",
     {"2001:db8::5", "192.0.2.8", "fe80::1%eth0", "192.0.2.7"},
     {"192.0.2.8", "192.0.2.7", "2001:db8::5", "fe80::1%eth0"}},
    // The same link-local address on two links is two addresses.
    {"SameAddressTwoLinks", "fe80::1%eth0", {"fe80::1%wlan0"}, {"fe80::1%eth0", "fe80::1%wlan0"}},
    {"HeardTwice", "192.0.2.7", {"192.0.2.7", "192.0.2.7"}, {"192.0.2.7"}},
    {"OnlyTheResolvers", "192.0.2.7", {}, {"192.0.2.7"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, AddressOrder, ::testing::ValuesIn(kOrders),
                         [](const auto &info) { return std::string(info.param.name); });

// The check that an address answers, against loopback: a listening port
// accepts, a closed one refuses at once, a name is no numeric address.
TEST(AcceptsConnection, LoopbackPorts)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&a), &length), 0);
    const uint16_t open = ntohs(a.sin_port);
    // A port bound without listening, kept until the end: connections to it
    // are refused, and nothing else running side by side can be given it.
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in b{};
    b.sin_family = AF_INET;
    b.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof b;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr *>(&b), sizeof b), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr *>(&b), &length), 0);
    const uint16_t closed = ntohs(b.sin_port);

    std::string why;
    EXPECT_TRUE(zelt::acceptsConnection("127.0.0.1", open, 2000, &why)) << why;
    why.clear();
    EXPECT_FALSE(zelt::acceptsConnection("127.0.0.1", closed, 2000, &why));
    EXPECT_EQ(why, "Connection refused");
    why.clear();
    EXPECT_FALSE(zelt::acceptsConnection("printer.local", open, 2000, &why));
    EXPECT_NE(why.find("not a numeric address"), std::string::npos) << why;
    close(probe);
    close(listener);
}

} // namespace
