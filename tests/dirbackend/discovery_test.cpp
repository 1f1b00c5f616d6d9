// The device table and the report pass, run on tables built by hand with the
// network replaced by hooks that record what the pass asks for.

#include "discovery.h"
#include "dnssd.h"

#include <cups/http.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using zelt::Device;

struct FakeNetwork {
    int open = 0;
    int maxOpen = 0;
    std::set<std::string> failing;          // full names whose query cannot start
    std::vector<std::string> reported;      // "name|regtype rank"
    std::map<std::string, int> reportCount;
    zelt::PassHooks hooks;

    FakeNetwork()
    {
        hooks.startQuery = [this](Device &d) -> zelt::dnssd::Error {
            if (failing.count(d.fullName))
                return -12;
            d.queryRef = reinterpret_cast<zelt::dnssd::Operation *>(&d);
            maxOpen = std::max(maxOpen, ++open);
            return 0;
        };
        hooks.stopQuery = [this](Device &) { --open; };
        hooks.report = [this](const Device &d) {
            reported.push_back(d.name + "|" + std::to_string(d.typeRank));
            ++reportCount[d.name];
        };
    }
};

struct Table {
    cups_array_t *devices = zelt::newDeviceTable();
    ~Table()
    {
        for (auto *d = static_cast<Device *>(cupsArrayFirst(devices)); d;
             d = static_cast<Device *>(cupsArrayNext(devices)))
            delete d;
        cupsArrayDelete(devices);
    }
    Device *add(const char *name, const char *regtype, const char *domain = "local.")
    {
        return zelt::getDevice(devices, name, regtype, domain);
    }
};

// Passes until every record is settled, as the main loop does after each
// quiet half second; gives up after 20 so a stuck pass fails the test.
int passesUntilDone(Table &t, FakeNetwork &net)
{
    for (int pass = 1; pass <= 20; ++pass) {
        const zelt::PassCounts n = zelt::reportPass(t.devices, net.hooks);
        if (n.sent == cupsArrayCount(t.devices))
            return pass;
    }
    return -1;
}

// Which of one printer's services is reported: the lowest priority number,
// then the highest rank.
struct ChoiceCase {
    const char *name;
    std::vector<std::pair<const char *, int>> services;  // regtype, priority
    int reportedRank;
};

std::ostream &operator<<(std::ostream &os, const ChoiceCase &c) { return os << c.name; }

class ServiceChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ServiceChoice, ReportsOneLinePerPrinter)
{
    Table t;
    FakeNetwork net;
    for (const auto &s : GetParam().services)
        t.add("Front Desk", s.first)->priority = s.second;
    t.add("Back Office", "_ipp._tcp.");

    EXPECT_EQ(passesUntilDone(t, net), 2);
    ASSERT_EQ(net.reported.size(), 2u);
    EXPECT_EQ(net.reported[0], "Back Office|2");
    EXPECT_EQ(net.reported[1], "Front Desk|" + std::to_string(GetParam().reportedRank));
    EXPECT_EQ(net.open, 0) << "every query is stopped once its record is compared";
}

INSTANTIATE_TEST_SUITE_P(
    Printers, ServiceChoice,
    ::testing::Values(
        ChoiceCase{"IppBeatsIppsAndLpd",
                   {{"_printer._tcp.", 50}, {"_ipps._tcp.", 50}, {"_ipp._tcp.", 50}}, 2},
        ChoiceCase{"RawSocketBeatsIpp",
                   {{"_printer._tcp.", 50}, {"_ipp._tcp.", 50}, {"_pdl-datastream._tcp.", 50}},
                   4},
        ChoiceCase{"LowerPriorityBeatsRank",
                   {{"_printer._tcp.", 0}, {"_ipps._tcp.", 50}, {"_ipp._tcp.", 50}}, 0},
        ChoiceCase{"NegativePriorityWins", {{"_ipp._tcp.", 10}, {"_ipps._tcp.", -1}}, 1},
        ChoiceCase{"EqualPrioritiesFallBackToRank",
                   {{"_ipp._tcp.", 10}, {"_fax-ipp._tcp.", 10}, {"_ipps._tcp.", 10}}, 3},
        ChoiceCase{"OtherTypeRanksHighest",
                   {{"_riousbprint._tcp.", 50}, {"_pdl-datastream._tcp.", 50}}, 5}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

TEST(DeviceTable, IppsAndIppTlsShareOneRecord)
{
    Table t;
    Device *a = t.add("P", "_ipps._tcp.");
    Device *b = t.add("P", "_ipp-tls._tcp.");
    EXPECT_EQ(a, b);
    EXPECT_EQ(cupsArrayCount(t.devices), 1);
}

// Records of one name sit side by side in the table; a later reply of any
// of their kinds must find its own record, not make a second one.
TEST(DeviceTable, EveryKindOfOneNameIsFoundAgain)
{
    Table t;
    const char *types[] = {"_pdl-datastream._tcp.", "_printer._tcp.", "_ipp._tcp.",
                           "_ipps._tcp.", "_fax-ipp._tcp."};
    std::vector<Device *> first;
    for (const char *type : types) {
        t.add("Other", type);
        first.push_back(t.add("P", type));
    }
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(t.add("P", types[i]), first[i]) << types[i];
    EXPECT_EQ(cupsArrayCount(t.devices), 10);
}

TEST(DeviceTable, WideAreaDomainReplacesLocal)
{
    Table t;
    Device *local = t.add("Front Desk", "_ipp._tcp.", "local.");
    Device *wide = t.add("Front Desk", "_ipp._tcp.", "example.com.");
    EXPECT_EQ(local, wide);
    EXPECT_EQ(wide->domain, "example.com.");
    EXPECT_EQ(wide->fullName, "Front\\032Desk._ipp._tcp.example.com.");
    // Seen in "local." again afterwards: the wide-area name stays.
    t.add("Front Desk", "_ipp._tcp.", "LOCAL.");
    EXPECT_EQ(wide->domain, "example.com.");
}

TEST(DeviceTable, NamesDifferingOnlyInCaseAreTwoRecords)
{
    Table t;
    Device *a = t.add("front desk", "_ipp._tcp.");
    // No record has exactly this name, so a new one is made.
    Device *b = t.add("FRONT DESK", "_ipp._tcp.");
    EXPECT_NE(a, b);
    EXPECT_EQ(t.add("front desk", "_ipp._tcp."), a);
    EXPECT_EQ(t.add("FRONT DESK", "_ipp._tcp."), b);
}

TEST(ReportPass, QueriesGoOutInBatchesOfFifty)
{
    Table t;
    FakeNetwork net;
    char name[32];
    for (int i = 0; i < 120; ++i) {
        snprintf(name, sizeof name, "Printer %03d", i);
        t.add(name, "_ipp._tcp.");
    }
    // A pass counts the queries it finds open before it stops them, so a
    // pass that reports a batch asks no new one: ask 50, report 50, ask 50,
    // report 50, ask 20, report 20.
    EXPECT_EQ(passesUntilDone(t, net), 6);
    EXPECT_EQ(net.maxOpen, zelt::kMaxOpenQueries);
    EXPECT_EQ(net.reportCount.size(), 120u);
    for (const auto &entry : net.reportCount)
        EXPECT_EQ(entry.second, 1) << entry.first;
}

TEST(ReportPass, FirstPassOnlyAsksAndCounts)
{
    Table t;
    FakeNetwork net;
    t.add("A", "_ipp._tcp.");
    t.add("B", "_ipp._tcp.")->sent = true;  // hidden: this computer's own
    const zelt::PassCounts n = zelt::reportPass(t.devices, net.hooks);
    EXPECT_EQ(n.sent, 1);
    EXPECT_EQ(n.count, 1);
    EXPECT_TRUE(net.reported.empty());
    EXPECT_EQ(passesUntilDone(t, net), 1);
    EXPECT_EQ(net.reported, std::vector<std::string>{"A|2"});
}

TEST(ReportPass, SharedLpdQueueIsNeverReported)
{
    Table t;
    FakeNetwork net;
    Device *lpd = t.add("Queue", "_printer._tcp.");
    Device *ipp = t.add("Queue", "_ipp._tcp.");
    zelt::reportPass(t.devices, net.hooks);  // both asked
    const std::string txt = std::string("\x0eprinter-type=1", 15) + std::string("\x08UUID=u-1", 9);
    zelt::applyTxt(*lpd, reinterpret_cast<const uint8_t *>(txt.data()), txt.size());
    zelt::applyTxt(*ipp, reinterpret_cast<const uint8_t *>(txt.data()), txt.size());
    EXPECT_TRUE(lpd->sent);
    EXPECT_TRUE(ipp->sharedByCups);

    const zelt::PassCounts n = zelt::reportPass(t.devices, net.hooks);
    EXPECT_EQ(n.sent, 2);
    EXPECT_EQ(n.count, 2) << "the hidden LPD record is counted in the pass that stops its query";
    EXPECT_EQ(net.reported, std::vector<std::string>{"Queue|2"});
    EXPECT_EQ(net.open, 0);
    EXPECT_EQ(*zelt::deviceUri("zelt94", *ipp), "zelt94://Queue._ipp._tcp.local./cups?uuid=u-1");
}

TEST(ReportPass, FailedQueryIsRetriedNextPass)
{
    Table t;
    FakeNetwork net;
    t.add("Flaky", "_ipp._tcp.");
    net.failing.insert("Flaky._ipp._tcp.local.");
    EXPECT_EQ(zelt::reportPass(t.devices, net.hooks).count, 0);
    EXPECT_EQ(zelt::reportPass(t.devices, net.hooks).count, 0);
    net.failing.clear();
    EXPECT_EQ(passesUntilDone(t, net), 2);
    EXPECT_EQ(net.reported, std::vector<std::string>{"Flaky|2"});
}

TEST(ReportPass, FinalPassReportsRecordsNeverAsked)
{
    Table t;
    FakeNetwork net;
    t.add("Late", "_ipp._tcp.");
    t.add("Late", "_printer._tcp.");
    t.add("Asked", "_ipp._tcp.");
    net.failing.insert("Late._ipp._tcp.local.");
    net.failing.insert("Late._printer._tcp.local.");
    zelt::reportPass(t.devices, net.hooks);
    const zelt::PassCounts n = zelt::reportPass(t.devices, net.hooks, true);
    EXPECT_EQ(n.sent, 3);
    EXPECT_EQ(net.reported, (std::vector<std::string>{"Asked|2", "Late|2"}));
    EXPECT_EQ(net.open, 0);
}

// The pacing over whole runs: a network that answers every started query
// before the next quiet half second, except the services whose TXT record
// never comes; records may appear between passes; shared LPD queues hide
// themselves with their answer.
struct PacingCase {
    const char *name;
    int before;        // printers browsed before the first pass
    int between;       // printers browsed after the first pass
    int silent;        // of `before`, those whose TXT never answers
    int sharedLpd;     // LPD queues shared by a CUPS server (hidden by their TXT)
    int passes;        // passes until every record is sent
    int maxOpen;       // most queries open at once
};

std::ostream &operator<<(std::ostream &os, const PacingCase &c) { return os << c.name; }

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, EveryPrinterReportedOnceWithItsTxt)
{
    const PacingCase &c = GetParam();
    Table t;
    FakeNetwork net;
    std::map<std::string, std::optional<std::string>> makeModel;  // reported printers
    net.hooks.report = [&](const Device &d) {
        EXPECT_FALSE(makeModel.count(d.name)) << d.name << " reported twice";
        makeModel[d.name] = d.makeModel;
    };
    std::set<std::string> silent;
    char name[32];
    const auto addPrinters = [&](const char *prefix, int from, int count) {
        for (int i = from; i < from + count; ++i) {
            snprintf(name, sizeof name, "%s %03d", prefix, i);
            t.add(name, "_ipp._tcp.");
        }
    };
    // "Lpd" sorts before "Printer": the hidden queues are asked first.
    for (int i = 0; i < c.sharedLpd; ++i) {
        snprintf(name, sizeof name, "Lpd %03d", i);
        t.add(name, "_printer._tcp.");
    }
    addPrinters("Printer", 0, c.before);
    for (int i = 0; i < c.silent; ++i) {
        snprintf(name, sizeof name, "Printer %03d", i * 7 % c.before);
        silent.insert(name);
    }
    const std::string printerTxt = "\x0cty=Acme LP-2";
    const std::string lpdTxt = std::string("\x0eprinter-type=1", 15);

    int passes = 0;
    for (int pass = 1; pass <= 40 && !passes; ++pass) {
        const zelt::PassCounts n = zelt::reportPass(t.devices, net.hooks);
        EXPECT_LE(n.count, zelt::kMaxOpenQueries);
        if (n.sent == cupsArrayCount(t.devices)) {
            passes = pass;
            break;
        }
        // The answers of the quiet half second before the next pass.
        for (auto *d = static_cast<Device *>(cupsArrayFirst(t.devices)); d;
             d = static_cast<Device *>(cupsArrayNext(t.devices))) {
            if (!d->queryRef || silent.count(d->name))
                continue;
            const std::string &txt = d->typeRank == 0 ? lpdTxt : printerTxt;
            zelt::applyTxt(*d, reinterpret_cast<const uint8_t *>(txt.data()), txt.size());
        }
        if (pass == 1)
            addPrinters("Printer", c.before, c.between);
    }
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(net.maxOpen, c.maxOpen);
    EXPECT_EQ(net.open, 0) << "every query is stopped by the end";
    ASSERT_EQ(int(makeModel.size()), c.before + c.between) << "the shared LPD queues are never reported";
    for (const auto &[printer, mm] : makeModel) {
        if (silent.count(printer))
            EXPECT_FALSE(mm.has_value()) << printer;
        else
            EXPECT_EQ(mm.value_or("(none)"), "Acme Acme LP-2") << printer;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Pacing,
    ::testing::Values(
        // Asked in the first pass, reported in the second.
        PacingCase{"FoundBeforeFirstPass", 3, 0, 0, 0, 2, 3},
        // Browsed after the first pass: asked in the second, reported in the third.
        PacingCase{"FoundBetweenPasses", 3, 2, 0, 0, 3, 3},
        PacingCase{"FortyNineOutstanding", 49, 0, 0, 0, 2, 49},
        PacingCase{"FiftyOutstanding", 50, 0, 0, 0, 2, 50},
        // The 51st waits for the pass after the first batch is reported.
        PacingCase{"FiftyOneOutstanding", 51, 0, 0, 0, 4, 50},
        // The second pass counts the 49 queries it stops: one new query fits.
        PacingCase{"BetweenPassesBeyondFifty", 49, 2, 0, 0, 4, 49},
        // Its record leaves "asked" at the next pass all the same, without a make and model.
        PacingCase{"TxtNeverAnswers", 5, 0, 1, 0, 2, 5},
        PacingCase{"SeveralSilentInABigRun", 120, 0, 6, 0, 6, 50},
        // Fifty hidden queues stop their queries, so the printers behind them are asked.
        PacingCase{"StoppedQueriesOfHiddenQueues", 10, 0, 0, 50, 4, 50},
        PacingCase{"ThousandPrinters", 1000, 0, 0, 0, 40, 50}),
    [](const ::testing::TestParamInfo<PacingCase> &info) { return std::string(info.param.name); });

// When a run ends: after ten seconds without a pass that asked or settled a
// record, or past a limit that grows with the records found; never while the
// passes get through a large network at the pacing's own speed.
struct LimitCase {
    const char *name;
    int records;
    // (time in ms, sent, started) of each pass
    std::vector<std::tuple<long long, int, int>> passes;
    long long stillRunningAt;
    long long endsAt;  // -1: not within the times checked
    zelt::RunLimit::Reason reason;
};

std::ostream &operator<<(std::ostream &os, const LimitCase &c) { return os << c.name; }

class Limit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limit, EndsOnlyWithoutProgress)
{
    const LimitCase &c = GetParam();
    zelt::RunLimit limit;
    for (const auto &[at, sent, started] : c.passes) {
        ASSERT_EQ(limit.check(at, c.records), zelt::RunLimit::None) << "ended before the pass at " << at;
        zelt::PassCounts n;
        n.sent = sent;
        n.started = started;
        limit.passDone(at, n);
    }
    EXPECT_EQ(limit.check(c.stillRunningAt, c.records), zelt::RunLimit::None);
    EXPECT_GT(limit.untilLimit(c.stillRunningAt, c.records), 0);
    if (c.endsAt >= 0) {
        EXPECT_EQ(limit.check(c.endsAt, c.records), c.reason);
        EXPECT_EQ(limit.untilLimit(c.endsAt, c.records), 0);
        EXPECT_EQ(limit.untilLimit(c.stillRunningAt, c.records), c.endsAt - c.stillRunningAt);
    }
}

std::vector<std::tuple<long long, int, int>> thousandPrinters()
{
    // Ask 50, report 50, ... one pass every 700 ms: 40 passes, 28 seconds.
    std::vector<std::tuple<long long, int, int>> out;
    for (int pass = 0; pass < 40; ++pass)
        out.emplace_back(1000 + pass * 700LL, pass / 2 * 50 + (pass % 2 ? 50 : 0), pass % 2 ? 0 : 50);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Limit,
    ::testing::Values(
        // Services keep coming and going: never a quiet half second, never a pass.
        LimitCase{"NeverQuiet", 40, {}, 9999, 10000, zelt::RunLimit::Stalled},
        // Queries that cannot start: passes come, but ask and settle nothing.
        LimitCase{"PassesWithoutProgress", 3, {{600, 0, 2}, {1200, 2, 0}, {1800, 2, 0}, {2400, 2, 0}},
                  11199, 11200, zelt::RunLimit::Stalled},
        // Hidden records found between passes count as progress.
        LimitCase{"RecordsHiddenBetweenPasses", 60, {{600, 0, 0}, {5000, 1, 0}}, 14999, 15000,
                  zelt::RunLimit::Stalled},
        // The passes get through a thousand printers at the pacing's speed,
        // far beyond any fixed ten seconds.
        LimitCase{"ThousandPrintersKeepProgressing", 1000, thousandPrinters(), 28300, -1,
                  zelt::RunLimit::None},
        // New services arriving slowly enough for quiet half seconds: every
        // pass makes progress, but the run still ends, at a limit of ten
        // seconds plus three per batch of fifty records found.
        LimitCase{"SlowStreamOfNewServices", 60,
                  {{1000, 0, 1}, {2000, 1, 1}, {3000, 2, 1}, {4000, 3, 1}, {5000, 4, 1}, {6000, 5, 1},
                   {7000, 6, 1}, {8000, 7, 1}, {9000, 8, 1}, {10000, 9, 1}, {11000, 10, 1},
                   {12000, 11, 1}, {13000, 12, 1}, {14000, 13, 1}, {15000, 14, 1}},
                  15999, 16000, zelt::RunLimit::TooLong}),
    [](const ::testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

// Device URIs: host from the unquoted full name, resource from UUID and sharing.
struct UriCase {
    const char *name;
    const char *fullName;
    const char *uuid;  // null: none
    bool shared;
    const char *uri;
};

std::ostream &operator<<(std::ostream &os, const UriCase &c) { return os << c.name; }

class DeviceUri : public ::testing::TestWithParam<UriCase> {};

TEST_P(DeviceUri, Assembles)
{
    Device d;
    d.fullName = GetParam().fullName;
    if (GetParam().uuid)
        d.uuid = GetParam().uuid;
    d.sharedByCups = GetParam().shared;
    const auto uri = zelt::deviceUri("zelt94", d);
    ASSERT_TRUE(uri);
    EXPECT_EQ(*uri, GetParam().uri);
    // What a CUPS client reads back: the service's own host, one plain
    // word without quotes or control bytes.
    char scheme[32], user[32], host[1024], resource[1024];
    int port = 0;
    ASSERT_GE(httpSeparateURI(HTTP_URI_CODING_ALL, uri->c_str(), scheme, sizeof scheme, user,
                              sizeof user, host, sizeof host, &port, resource, sizeof resource),
              HTTP_URI_STATUS_OK);
    EXPECT_EQ(host, zelt::unquote(d.fullName));
    for (const unsigned char c : *uri)
        EXPECT_TRUE(c > 0x20 && c < 0x7f && c != '"' && c != '#') << *uri;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, DeviceUri,
    ::testing::Values(
        UriCase{"Plain", "Lab._ipp._tcp.local.", nullptr, false, "zelt94://Lab._ipp._tcp.local./"},
        UriCase{"SharedQueue", "Lab._ipp._tcp.local.", nullptr, true,
                "zelt94://Lab._ipp._tcp.local./cups"},
        UriCase{"UuidOnly", "Lab._ipp._tcp.local.", "1-2", false,
                "zelt94://Lab._ipp._tcp.local./?uuid=1-2"},
        UriCase{"SharedWithUuid", "Lab._ipp._tcp.local.", "1-2", true,
                "zelt94://Lab._ipp._tcp.local./cups?uuid=1-2"},
        UriCase{"BlankIsPercentEncoded", "Front\\032Desk._ipp._tcp.local.", nullptr, false,
                "zelt94://Front%20Desk._ipp._tcp.local./"},
        UriCase{"EscapedDotBecomesPlainDot", "Lab\\.2._ipp._tcp.local.", nullptr, false,
                "zelt94://Lab.2._ipp._tcp.local./"},
        UriCase{"DelInNameIsEncoded", "Front\\127Desk._ipp._tcp.local.", nullptr, false,
                "zelt94://Front%7FDesk._ipp._tcp.local./"},
        UriCase{"ColonInNameIsNoPort", "Lab:2._ipp._tcp.local.", nullptr, false,
                "zelt94://Lab%3A2._ipp._tcp.local./"},
        UriCase{"QuotesAndBackslashInName", "A\"B\\\\C._ipp._tcp.local.", nullptr, false,
                "zelt94://A%22B%5CC._ipp._tcp.local./"},
        UriCase{"Utf8NameIsEncoded", "B\xC3\xBCro._ipp._tcp.local.", nullptr, false,
                "zelt94://B%C3%BCro._ipp._tcp.local./"},
        UriCase{"UuidQuoteHashPercent", "Lab._ipp._tcp.local.", "a\"b#c%FF", true,
                "zelt94://Lab._ipp._tcp.local./cups?uuid=a%22b%23c%25FF"},
        UriCase{"UuidHighByteAndParameterMarks", "Lab._ipp._tcp.local.", "\xFF&x=1 +", false,
                "zelt94://Lab._ipp._tcp.local./?uuid=%FF%26x%3D1%20%2B"}),
    [](const ::testing::TestParamInfo<UriCase> &info) { return std::string(info.param.name); });

TEST(DeviceUri, TooLongHostIsRefused)
{
    Device d;
    d.fullName = std::string(1100, 'a') + "._ipp._tcp.local.";
    EXPECT_FALSE(zelt::deviceUri("zelt94", d));
}

TEST(DeviceUri, ZeroByteInNameIsRefused)
{
    // The host would end at the zero byte and name another service.
    Device d;
    d.fullName = "Front\\000Desk._ipp._tcp.local.";
    EXPECT_FALSE(zelt::deviceUri("zelt94", d));
}

TEST(FullName, EscapesAndUnquotesBack)
{
    const std::string name = "Büro 2.OG\\A\tB";
    const std::string full = zelt::dnssd::constructFullName(name, "_ipp._tcp.", "local.");
    EXPECT_EQ(full, "Büro\\0322\\.OG\\\\A\\009B._ipp._tcp.local.");
    EXPECT_EQ(zelt::unquote(full), name + "._ipp._tcp.local.");
    EXPECT_EQ(zelt::dnssd::constructFullName("X", "_ipp._tcp", "local"), "X._ipp._tcp.local.");
}

TEST(FullName, UnquoteEdgeCases)
{
    EXPECT_EQ(zelt::unquote("\\065\\066"), "AB");
    EXPECT_EQ(zelt::unquote("\\300"), std::string(1, char(300 % 256)));
    EXPECT_EQ(zelt::unquote("\\12x"), "12x") << "two digits are not a \\DDD escape";
    EXPECT_EQ(zelt::unquote("end\\"), "end\\");
    EXPECT_EQ(zelt::unquote(std::string(2000, 'a')).size(), 1023u);
}

} // namespace
