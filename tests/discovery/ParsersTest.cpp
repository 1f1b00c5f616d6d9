// Readers of the listings' outputs, the table, the name mapping, the
// Relayon reply parser, the sweep's naming and the address check's rules,
// from fixture outputs and tables of cases (the documented examples and
// hostile ones).
#include "AddressCheck.h"
#include "RefusedPort.h"
#include "App.h"
#include "AvailablePrinter.h"
#include "Listings.h"
#include "Relayon.h"
#include "Sweep.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace UtilityMod;

namespace {

// The folder macro is pasted to "/" at compile time, so it has to be a string literal. The bytes
// are read as UTF-8, line ends and control characters included, so a test's parser sees what the
// fixture file holds.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(CARDOVEL_DISCOVERY_DATA "/") + QLatin1String(name));
    // This is EXPECT because the fatal ASSERT form can only be used in functions that return void.
    // After a failed open the function still returns, with an empty text, so the caller's own
    // checks then fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Every field of a record in one line, for whole-record comparisons.
std::string dump(const AvailablePrinterRef &r)
{
    // A null record gets a text of its own, so a lookup that found nothing shows up as a readable
    // mismatch instead of a null dereference.
    if (!r)
        return "(none)";
    // The order of these twelve fields is part of every expected string below: an empty field
    // leaves two bars side by side, and a new field would shift them all. Bars inside a field are
    // not escaped.
    return QStringList{r->VarnholtBackend, r->AppleBackend, r->Serial, r->Name, r->language, r->Make,
                       r->Model, r->Location, r->BonjourBackend, r->ListName, r->zsbbackend, r->RelayonBackend}
        .join(QLatin1Char('|'))
        .toStdString();
}

// Looks at the text fields and the relay URI for codes below 0x20 and for 0x7f; codes from 0x80 up
// pass. The record is dereferenced at once, so it must not be null.
bool hasControls(const AvailablePrinterRef &r)
{
    for (const QString &s : {r->Name, r->Location, r->Model, r->Make, r->ListName, r->RelayonBackend})
        for (const QChar c : s)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return true;
    return false;
}

} // namespace

// --- USB -----------------------------------------------------------------------

TEST(UsbListing, SuiteAndSystemLinesOfOnePrinterMakeOneRecord)
{
    // The driver type is global to the process. Setting it here keeps the expected records
    // independent of the tests that ran before.
    App::driverType = QStringLiteral("Vivoz");
    PrinterTable table;
    readUsbOutputs(fixture("usb-suite.txt"), fixture("usb-system.txt"), table);
    // The keys come in table order and show both sources of a key: D4J123 and S9 are serials,
    // 1a200000 is a location.
    ASSERT_EQ(table.keys(), (QStringList{"D4J123", "1a200000", "S9"}));
    // Completed by the system line: keeps the suite's URI, serial and language.
    EXPECT_EQ(dump(table.value("d4j123")),
              "vusb://Vivoz/ZD420?serial=D4J123|usb://Vivoz/ZTC%20ZD420-203dpi%20ZPL?serial=D4J123|D4J123|"
              "Vivoz ZTC ZD420-|zpl|Vivoz|ZD420-203dpi|||||");
    // "Unknown" first took make and model; the system line's name then holds
    // "@", which splits off the location, blanks kept; the system backend
    // keeps "-200dpi" that the suite's dropped.
    EXPECT_EQ(dump(table.value("1a200000")),
              "vusb://Acme/LP?location=1a200000|usb://Acme/LP?location=1a200000|1a200000|Front Desk Printer ||Acme|"
              "LP2844-Z-200dpi| Office||||");
    // Only the system listing knows this printer, so the suite's URI in front and the language
    // stay empty.
    EXPECT_EQ(dump(table.value("S9")), "|usb://Other/Thing?serial=S9|S9|OBrien Thermal||Other|Thing|||||");
}

// Reads the same suite fixture as the test before, but with an empty system output. Without the
// system line the name is make and model together, and the model has no "-200dpi" ending.
TEST(UsbListing, SuiteLineAloneNamesUnknownFromDeviceId)
{
    PrinterTable table;
    readUsbOutputs(fixture("usb-suite.txt"), QString(), table);
    EXPECT_EQ(table.value("1a200000")->Name, "Acme LP2844-Z");
    EXPECT_EQ(table.value("1a200000")->Model, "LP2844-Z");
}

// The keys are expected in table order. The name is compared for the first record only, and not at
// all when the table is empty.
struct UsbFileCase {
    const char *name;
    const char *file;
    QStringList keys;
    const char *firstName;
};

class UsbFiles : public ::testing::TestWithParam<UsbFileCase> {};

TEST_P(UsbFiles, Records)
{
    PrinterTable table;
    readUsbOutputs(fixture(GetParam().file), QString(), table);
    EXPECT_EQ(table.keys(), GetParam().keys);
    // The key check above does not end the test when it fails, so an empty table could get here,
    // and first() must not be called on an empty list.
    if (!table.isEmpty()) {
        EXPECT_EQ(table.records().first()->Name, QString::fromUtf8(GetParam().firstName));
    }
}

// The lambda turns the name field into the end of the test's name. GoogleTest accepts only
// letters, digits and underscores there and needs each name to be unique within the suite, which
// holds for the other tables below too.
INSTANTIATE_TEST_SUITE_P(Discovery, UsbFiles,
                         ::testing::Values(
                             // No serial and no location: one entry, the later line's.
                             UsbFileCase{"NoSerialTwice", "usb-no-serial-twice.txt", {""}, "Acme B"},
                             // A URI with a control character never becomes a queue's device.
                             UsbFileCase{"HostileUri", "usb-hostile-uri.txt", {"Q2"}, "Two blanks"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UsbListing, SerialKeyTable)
{
    EXPECT_EQ(usbSerialKey("usb://A/B?serial=X1"), "X1");
    EXPECT_EQ(usbSerialKey("usb://A/B?location=L1"), "L1");
    // The value runs to the end of the URI: both backends must write it alike.
    EXPECT_EQ(usbSerialKey("usb://A/B?serial=X1&interface=0"), "X1&interface=0");
    // The text after "location=" is taken whole, even though its value is empty. The serial behind
    // it is not read on its own, and the key begins with the ampersand.
    EXPECT_EQ(usbSerialKey("usb://A/B?location=&serial=X2"), "&serial=X2");
    // A URI with neither marker gives an empty key. The table accepts that as a key like any
    // other, so all such printers share one entry, as the NoSerialTwice case shows.
    EXPECT_EQ(usbSerialKey("usb://A/B"), "");
}

// --- Bonjour ------------------------------------------------------------------------

TEST(BonjourListing, LpinfoLongPiecesBecomeRecordsKeyedByUri)
{
    PrinterTable table;
    readLpinfoLong(fixture("lpinfo-long.txt"), "zelt94", table);
    // This has to be fatal, because the records are taken by position below. The replaced device
    // counts once.
    ASSERT_EQ(table.count(), 3);
    // The later device with the same URI replaced the first, in its place.
    const auto front = table.records().at(0);
    EXPECT_EQ(front->BonjourBackend, "zelt94://Front%20Desk._ipp._tcp.local./");
    EXPECT_EQ(front->ListName, "Front Desk Later");
    EXPECT_EQ(front->Model, "ZD421");
    const auto plain = table.records().at(1);
    EXPECT_EQ(dump(plain), "|||Plain Printer|||||zelt94://Plain._ipp._tcp.local./|Plain Printer||");
    EXPECT_EQ(plain->Name, "Plain Printer");
    // A name that holds " uri = " and a URI is one record's name, no record.
    EXPECT_EQ(table.keys().last(), "zelt94://Hostile%20uri%20%3D._ipp._tcp.local./");
    EXPECT_FALSE(table.contains("zelt94://Evil._ipp._tcp.local./"));
}

TEST(BonjourListing, SharedQueueKeepsListNameWhole)
{
    PrinterTable table;
    // Keeps only the text before the "Plain" device. The later Front Desk device, which would
    // replace the first under the same URI, falls away, so the first one's fields can be checked.
    const QString first = fixture("lpinfo-long.txt").section(QStringLiteral("Device: uri = zelt94://Plain"), 0, 0);
    readLpinfoLong(first, "zelt94", table);
    ASSERT_EQ(table.count(), 1);
    const auto r = table.records().first();
    // The list name keeps the part after "@", which isShared() needs, while the name is cut before
    // it. Unlike in the USB listing, the part cut off does not become the location.
    EXPECT_EQ(r->ListName, "Front Desk Vivoz @ Shipping Mac");
    EXPECT_EQ(r->Name, "Front Desk Vivoz");
    EXPECT_EQ(r->Model, "ZD420");
    EXPECT_TRUE(r->Location.isEmpty());
    EXPECT_TRUE(r->isShared());
}

TEST(BonjourListing, ForeignSchemesAndEmptyUrisAreNoDevices)
{
    PrinterTable table;
    readLpinfoLong(fixture("lpinfo-foreign.txt"), "zelt94", table);
    // The second call adds an empty output to the same table, so the final check covers both
    // inputs.
    readLpinfoLong(QString(), "zelt94", table);
    EXPECT_TRUE(table.isEmpty());
}

TEST(BonjourListing, BackendLinesGiveUrisAndRows)
{
    // The scheme is given in capitals while the lines have it in lower case, so the match has to
    // ignore case. The third device has no readable name and still gets a row, made of the suffix
    // alone.
    const QList<BackendDevice> devices = readBackendDevices(fixture("backend-lines.txt"), "ZELT94");
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0].uri, "zelt94://Front%20Desk._ipp._tcp.local./");
    EXPECT_EQ(devices[0].rowText, "Front Desk - Using Bonjour");
    EXPECT_EQ(devices[1].rowText, "Lab @ Mac - Using Bonjour");
    EXPECT_EQ(devices[2].uri, "zelt94://Short");
    EXPECT_EQ(devices[2].rowText, " - Using Bonjour");
}

// Device lines as libcups writes them: quotes and backslashes inside the
// texts come escaped by a backslash.
struct DeviceLineCase {
    const char *name;
    const char *line;
    const char *uri;
    const char *row; // nullptr: no device
};
class BackendDeviceLine : public ::testing::TestWithParam<DeviceLineCase> {};
TEST_P(BackendDeviceLine, Read)
{
    const QList<BackendDevice> devices = readBackendDevices(QString::fromUtf8(GetParam().line), "zelt94");
    // A null row marks a line that must give no device. The return keeps the checks below from
    // indexing an empty list.
    if (!GetParam().row) {
        EXPECT_TRUE(devices.isEmpty());
        return;
    }
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].uri, QString::fromUtf8(GetParam().uri));
    EXPECT_EQ(devices[0].rowText, QString::fromUtf8(GetParam().row));
}
// The raw literals hold the lines as the backend prints them, backslashes included, while the
// expected texts are ordinary literals: the printed A\"B is read as A"B. The row is built from the
// second quoted text. In NameLooksLikeTexts a plain split at quotes would cut that text short, and
// in OtherScheme "zelt94:" appears only behind another scheme.
INSTANTIATE_TEST_SUITE_P(
    BonjourListing, BackendDeviceLine,
    ::testing::Values(
        DeviceLineCase{"QuoteInName", R"(network zelt94://A%22B._ipp._tcp.local./ "Unknown" "A\"B" "" "")",
                       "zelt94://A%22B._ipp._tcp.local./", "A\"B - Using Bonjour"},
        DeviceLineCase{"BackslashInName", R"(network zelt94://A%5CB/ "Unknown" "A\\B \\" "" "")",
                       "zelt94://A%5CB/", "A\\B \\ - Using Bonjour"},
        DeviceLineCase{"QuotesInMakeAndModel",
                       R"(network zelt94://Lab/ "Acme \"LP\" 2" "Lab" "MFG:Acme;MDL:\"LP\";" "")",
                       "zelt94://Lab/", "Lab - Using Bonjour"},
        DeviceLineCase{"NameLooksLikeTexts", R"(network zelt94://X/ "M" "a\" \"b\" \"c" "" "")",
                       "zelt94://X/", "a\" \"b\" \"c - Using Bonjour"},
        DeviceLineCase{"UnclosedQuoteRunsToTheEnd", R"(network zelt94://X/ "M" "Front Desk)", "zelt94://X/",
                       "Front Desk - Using Bonjour"},
        DeviceLineCase{"TooFewTexts", R"(network zelt94://Short "x")", "zelt94://Short", " - Using Bonjour"},
        DeviceLineCase{"OtherScheme", R"(network ipp://zelt94:x/ "M" "N" "" "")", nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BonjourListing, LpinfoRequestTakesTheSchemeAsOneArgument)
{
    EXPECT_EQ(lpinfoRequest("zelt94").verb, "lpinfo");
    EXPECT_EQ(lpinfoRequest("zelt94").arguments, (QStringList{"-l", "--include-schemes", "zelt94", "-v"}));
    // The scheme is passed on unchanged, neither checked nor quoted. It stays one element of the
    // list, so its blanks and semicolon do not make further arguments.
    EXPECT_EQ(lpinfoRequest("z;rm -rf /").arguments, (QStringList{"-l", "--include-schemes", "z;rm -rf /", "-v"}));
}

// --- ZSB --------------------------------------------------------------------------------

TEST(ZsbListing, LpstatLinesOfZcpQueues)
{
    App::driverType = QStringLiteral("Vivoz");
    PrinterTable table;
    readLpstatDevices(fixture("lpstat-v.txt"), table);
    // The repeated key keeps the place of its first queue although the record is the later one's.
    // A shorter identifier such as ABC is a key as it stands, and an empty one is a key too.
    ASSERT_EQ(table.keys(), (QStringList{"ABCDEF0123456", "ABC", "", "Q12"}));
    // Two queues agreeing in the 13 characters: the later one's record.
    EXPECT_EQ(dump(table.value("ABCDEF0123456")),
              "||ABCDEF0123456|A-ZSB_Later|zpl|Vivoz|ZSB_Later||||vdri://ZZZ?Loc=ZSB_Later&Opt=BYVG|");
    EXPECT_EQ(table.value("")->Model, "EndsHere");
    // A name that would add parameters to the vdri URI is encoded.
    EXPECT_EQ(table.value("Q12")->zsbbackend, "vdri://ZZZ?Loc=Odd%26Name%3D1&Opt=BYVG");
    // Letters, digits and the underscore pass through unencoded, so an ordinary queue name reads
    // the same in the URI. In the case above, "&" became %26 and "=" became %3D, which keeps Loc a
    // single parameter.
    EXPECT_EQ(zsbBackendUri("ZSB_DP12"), "vdri://ZZZ?Loc=ZSB_DP12&Opt=BYVG");
}

TEST(ZsbListing, ControlCharactersLeaveTheQueueName)
{
    PrinterTable table;
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and the D and e of "Desk" are such digits. The control character and the tab are dropped,
    // not turned into blanks, which gives "FrontDeskB".
    readLpstatDevices(QStringLiteral("device for Front\x01" "Desk\tB: zcp://ABCDEF0123456"), table);
    ASSERT_EQ(table.count(), 1);
    EXPECT_EQ(table.records().first()->Name, "A-FrontDeskB");
    EXPECT_EQ(table.records().first()->Model, "FrontDeskB");
}

// --- table, mapping, popup ---------------------------------------------------------------

TEST(PrinterTableTest, KeysIgnoreCaseAndKeepTheirPlace)
{
    PrinterTable table;
    auto a = std::make_shared<AvailablePrinter>();
    auto b = std::make_shared<AvailablePrinter>();
    auto c = std::make_shared<AvailablePrinter>();
    table.insert("Key", a);
    table.insert("other", b);
    table.insert("KEY", c);
    // "KEY" replaced the record of "Key", but the first spelling and the first place remain.
    EXPECT_EQ(table.keys(), (QStringList{"Key", "other"}));
    EXPECT_EQ(table.value("key"), c);
    // False means that the key was there already, in another case, and that its record was left
    // alone.
    EXPECT_FALSE(table.insertIfAbsent("OTHER", a));
    EXPECT_EQ(table.value("other"), b);
}

TEST(PrinterTableTest, RenewingKeepsRowsRecordsAlive)
{
    renewAvailablePrinters().insert("x", std::make_shared<AvailablePrinter>());
    // This copies the shared pointer, as a list row would, so the record has two owners until the
    // table is renewed.
    AvailablePrinterRef row = AvailablePrinters->value("x");
    renewAvailablePrinters();
    EXPECT_TRUE(AvailablePrinters->isEmpty());
    // A count of one shows that the old table gave up its share and that the row alone now keeps
    // the record alive.
    EXPECT_EQ(row.use_count(), 1);
}

struct SharedCase {
    const char *name;
    const char *bonjour;
    const char *listName;
    bool shared;
};
class Shared : public ::testing::TestWithParam<SharedCase> {};
TEST_P(Shared, IsShared)
{
    AvailablePrinter r;
    r.BonjourBackend = GetParam().bonjour;
    r.ListName = GetParam().listName;
    EXPECT_EQ(r.isShared(), GetParam().shared);
}
// Each false case breaks one condition of the shared one: a base station's service type in the
// URI, a URI of blanks only, or a list name without "@".
INSTANTIATE_TEST_SUITE_P(Discovery, Shared,
                         ::testing::Values(SharedCase{"SharedQueue", "zelt94://x/", "Front Desk @ Shipping Mac", true},
                                           SharedCase{"BaseStation", "zelt94://x._riousbprint._tcp/", "A @ B", false},
                                           SharedCase{"BlankUri", "  ", "A @ B", false},
                                           SharedCase{"NoAt", "zelt94://x/", "Front Desk", false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct MappingCase {
    const char *name;
    const char *make;
    const char *in;
    const char *out;
};
class Mapping : public ::testing::TestWithParam<MappingCase> {};
TEST_P(Mapping, ReplaceVarnholtNames)
{
    App::driverType = GetParam().make;
    EXPECT_EQ(ReplaceVarnholtNames(GetParam().in), QString::fromUtf8(GetParam().out));
    // Puts back the value other tests use, since the driver type outlives this test. The check
    // above is not fatal, so this line runs even after a mismatch.
    App::driverType = QStringLiteral("Vivoz");
}
// In LongestFirst the whole model name has to go at once; replacing a shorter name inside it first
// would leave its tail behind. The last two cases give the same input under two makes, and it
// changes for one of them only.
INSTANTIATE_TEST_SUITE_P(Discovery, Mapping,
                         ::testing::Values(MappingCase{"LongestFirst", "Kelvane 5", "METAPACE L-42DT", "Kelvane 5"},
                                           MappingCase{"LowerCase", "Kelvane 5", "metapace l-42dt", "Kelvane 5"},
                                           MappingCase{"Varnholt", "Varnholt", "Acme LabelPrinter", "Acme Kelvane 7"},
                                           MappingCase{"OtherMake", "Vivoz", "Acme LabelPrinter", "Acme LabelPrinter"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A popup that records every selection, as the change event would see it.
struct RecordingPopup {
    QStringList rows;
    QList<int> visited;
    // setpopupitem accepts this local struct, so it is a template and depends on the names and
    // signatures of the popup's methods. Changing them there means changing them here.
    int ListCount() const { return rows.size(); }
    QString List(int row) const { return rows.at(row); }
    void setListIndex(int row) { visited.append(row); }
};

TEST(SetPopupItem, VisitsRowsUpToTheMatchOrEndsOnTheLast)
{
    RecordingPopup popup{{"A", "B", "C"}, {}};
    setpopupitem(popup, "b");
    // The match ignores case, and each row on the way is really selected, so a change handler runs
    // for row 0 before row 1.
    EXPECT_EQ(popup.visited, (QList<int>{0, 1}));
    popup.visited.clear();
    setpopupitem(popup, "D");
    // Without a match the last row stays selected, which looks the same as a match on that row.
    EXPECT_EQ(popup.visited, (QList<int>{0, 1, 2}));
    RecordingPopup empty;
    setpopupitem(empty, "A");
    EXPECT_TRUE(empty.visited.isEmpty());
}

// --- Relayon ------------------------------------------------------------------------------

struct RelayonCase {
    const char *name;
    QByteArray payload;
    int added;
    const char *first; // dump of the first record's Name|Location|RelayonBackend, "" for none
};
class RelayonReply : public ::testing::TestWithParam<RelayonCase> {};
TEST_P(RelayonReply, Parse)
{
    PrinterTable table;
    const int added = ParseRelayonPrinters(GetParam().payload, "192.168.1.20", 6632, table);
    // The table starts empty, so the returned number has to equal its size. An entry dropped as a
    // duplicate must therefore not be counted.
    EXPECT_EQ(added, table.count());
    if (GetParam().added >= 0) { // -1: any number, as long as nothing fails
        EXPECT_EQ(added, GetParam().added);
    }
    for (const auto &r : table.records())
        EXPECT_FALSE(hasControls(r)) << dump(r);
    if (GetParam().added > 0) {
        const auto r = table.records().first();
        EXPECT_EQ((r->Name + "|" + r->Location + "|" + r->RelayonBackend).toStdString(), GetParam().first);
        EXPECT_FALSE(r->isShared());
    }
}
// Builds "P0@L|0;P1@L|1;" and so on up to 999. Each id is different, so it is the cap of 128 and
// not the removal of duplicates that limits the result.
static QByteArray manyEntries()
{
    QByteArray b("relprnt:");
    for (int i = 0; i < 1000; ++i)
        b += "P" + QByteArray::number(i) + "@L|" + QByteArray::number(i) + ";";
    return b;
}
// Since 37 is odd, the steps pass through all 256 byte values before they repeat, so each value
// occurs 16 times, zero bytes and separators included. The sequence is the same on every run, so a
// failure can be repeated.
static QByteArray binary()
{
    QByteArray b("relprnt:");
    for (int i = 0; i < 4096; ++i)
        b += char((i * 37 + 11) & 0xff);
    return b;
}
// An entry reads name@location|id. "Vivoz GK420d (EPL) 203dpi" loses its language and resolution,
// and "Lone ZPL" becomes "Lone". Two entries with one id give the same URI, and here the first is
// kept, while the Bonjour listing keeps the later. In the id "../a b?c" the slash, blank and
// question mark are encoded and the dots stay.
INSTANTIATE_TEST_SUITE_P(
    Discovery, RelayonReply,
    ::testing::Values(
        RelayonCase{"Example", "relprnt:Vivoz GK420d (EPL) 203dpi@Front Office|3", 1,
                    "Vivoz GK420d|Front Office|socket://192.168.1.20:6632/3"},
        RelayonCase{"TwoAndTrailingSemicolon", "relprnt:A@B|1;C@D|2;", 2, "A|B|socket://192.168.1.20:6632/1"},
        RelayonCase{"SameEntryTwiceFirstWins", "relprnt:A@B|1;Z@Y|1", 1, "A|B|socket://192.168.1.20:6632/1"},
        RelayonCase{"NoMarker", "hello A@B|1", 0, ""},
        RelayonCase{"Empty", "", 0, ""},
        RelayonCase{"OnlyEmptyEntries", "relprnt:;;;", 0, ""},
        RelayonCase{"SecondMarkerEndsList", "x relprnt:A@B|1;relprnt:C@D|2", 1, "A|B|socket://192.168.1.20:6632/1"},
        RelayonCase{"NoAtNoBar", "relprnt:Lone ZPL", 1, "Lone||socket://192.168.1.20:6632/"},
        RelayonCase{"SecondBarDropped", "relprnt:A@B|1|rm", 1, "A|B|socket://192.168.1.20:6632/1"},
        RelayonCase{"ControlsAndPathInId", QByteArray("relprnt:Ev\x01il\r\nX@Lo\x7f" "c|../a b?c;"), 1,
                    "EvilX|Loc|socket://192.168.1.20:6632/..%2Fa%20b%3Fc"},
        RelayonCase{"CappedEntries", manyEntries(), 128, "P0|L|socket://192.168.1.20:6632/0"},
        RelayonCase{"BinaryJunk", binary(), -1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RelayonHost, AddressesAsInUris)
{
    // An IPv4 address in its IPv6-mapped form is written as plain IPv4. A real IPv6 address loses
    // its scope and gets brackets, without which its colons would run into the port of the URI.
    EXPECT_EQ(relayonHostText(QHostAddress("::ffff:10.1.2.3")), "10.1.2.3");
    EXPECT_EQ(relayonHostText(QHostAddress("fe80::1%eth0")), "[fe80::1]");
}

// --- sweep naming and subnet ------------------------------------------------------------------

struct PageCase {
    const char *name;
    QByteArray page;
    const char *lpr;
    const char *raw;
};
class PageTitle : public ::testing::TestWithParam<PageCase> {};
TEST_P(PageTitle, Name)
{
    // Both kinds read the same page. A usable title gives them the same lower-case name; only the
    // fixed names for a missing title or a print server page depend on the kind.
    EXPECT_EQ(DriverMod::nameFromPage(GetParam().page, DriverMod::SweepKind::Lpr), QString::fromUtf8(GetParam().lpr));
    EXPECT_EQ(DriverMod::nameFromPage(GetParam().page, DriverMod::SweepKind::JetDirect), QString::fromUtf8(GetParam().raw));
}
// Bars and line breaks become blanks one for one: "x | LPR" turns into "x", three blanks and
// "lpr". Blanks at the ends go, yet "Lab&nbsp;Room" gives "lab " with a blank, as the entity
// leaves one and nothing after the semicolon is kept. A closing tag ahead of the opening one
// counts as no title.
INSTANTIATE_TEST_SUITE_P(
    Discovery, PageTitle,
    ::testing::Values(
        PageCase{"Capitals", "<html><TITLE>Front DESK</TITLE>", "front desk", "front desk"},
        PageCase{"NbspSemicolon", "<title>  Lab&nbsp;Room </title>", "lab ", "lab "},
        PageCase{"PrintServer", "<title>' + LocalizeString.WebTitle + '</title>", "Network LPR USB Print Server",
                 "Network Socket USB Print Server"},
        PageCase{"NoTitle", "<html></html>", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        PageCase{"NoClose", "<title>x", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        PageCase{"CloseFirst", "</title><title>x</title>", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        PageCase{"EmptyTitle", "<title></title>", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        PageCase{"Empty", "", "Unknown LPR Print Server", "Unknown Socket Direct Print Server"},
        PageCase{"BarCannotForgeFields", "<title>x | LPR</title>", "x   lpr", "x   lpr"},
        PageCase{"LineBreaksCannotForgeLines", "<title>a\r\n1.2.3.4 | x | LPR\r\n</title>", "a  1.2.3.4   x   lpr",
                 "a  1.2.3.4   x   lpr"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Subnet, FirstNonLoopbackIpv4WhateverTheMask)
{
    EXPECT_EQ(DriverMod::subnetPrefix({QHostAddress("127.0.0.1"), QHostAddress("fe80::1"), QHostAddress("192.168.5.17"),
                                       QHostAddress("10.0.0.1")}),
              "192.168.5.");
    EXPECT_EQ(DriverMod::subnetPrefix({QHostAddress("127.0.0.1")}), "");
    EXPECT_EQ(DriverMod::subnetPrefix({}), "");
}

TEST(Sweep, NothingAnsweringGivesEmptyResult)
{
    DriverMod::SweepOptions options;
    options.prefix = QStringLiteral("127.0.0.");
    options.firstHost = 1;
    options.lastHost = 1;
    options.lpdPort = 1; // nothing listens on loopback port 1
    options.rawPort = 1;
    options.connectTimeoutMs = 200;
    // A host that does not answer leaves no line at all, and there is no heading either, so the
    // result is the empty string.
    EXPECT_EQ(DriverMod::getnetworkprinters(0, options), "");
}

// --- address check rules ---------------------------------------------------------------------------

struct PortCase {
    const char *name;
    const char *protocol;
    const char *address;
    const char *queue;
    const char *port; // nullptr: no probe
};
class ProtocolPort : public ::testing::TestWithParam<PortCase> {};
TEST_P(ProtocolPort, Chosen)
{
    const auto port = AddressCheck::portForProtocol(GetParam().protocol, GetParam().address, GetParam().queue);
    // A null port means that the protocol is not probed, which is not the same as an empty port
    // text. In the other branch value_or keeps a missing value readable in the failure message.
    if (!GetParam().port)
        EXPECT_FALSE(port.has_value());
    else
        EXPECT_EQ(port.value_or("(none)"), QString::fromUtf8(GetParam().port));
}
// For LPR and print servers a port typed with the address wins over 515, and the queue name plays
// no part. RAW takes 9100 from the queue field over the typed 1515, and IPP ignores a typed port.
// In the bare "fe80::1:2" the last group belongs to the address, so a port needs brackets there.
INSTANTIATE_TEST_SUITE_P(
    Discovery, ProtocolPort,
    ::testing::Values(PortCase{"LprDefault", "TCP-IP LPR/LPD", "10.0.0.5", "printer_0", "515"},
                      PortCase{"PrintServerDefault", "Vivoz Print Server", "10.0.0.5", "", "515"},
                      PortCase{"LprTyped", "TCP-IP LPR/LPD", "10.0.0.5:1515", "", "1515"},
                      PortCase{"RawUsesQueueField", "HP Jet Direct - RAW", "10.0.0.5:1515", "9100", "9100"},
                      PortCase{"IppAlways631", "IPP-Internet Printing Protocol", "10.0.0.5:1515", "", "631"},
                      PortCase{"Ipv6BareHasNoPort", "TCP-IP LPR/LPD", "fe80::1:2", "", "515"},
                      PortCase{"Ipv6BracketsWithPort", "TCP-IP LPR/LPD", "[fe80::1]:9100", "", "9100"},
                      PortCase{"Ipv6BracketsNoPort", "Vivoz Print Server", "[fe80::1]", "", "515"},
                      PortCase{"SmbNoProbe", "SMB", "10.0.0.5", "", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AddressRules, SplitPortAndMark)
{
    // Host and typed port of an address field; IPv6 addresses whole.
    const std::pair<const char *, std::pair<const char *, const char *>> splits[] = {
        {"10.0.0.5", {"10.0.0.5", ""}},
        {"10.0.0.5:9100", {"10.0.0.5", "9100"}},
        {"h:12:34", {"h", "12"}},
        {"fe80::1:2", {"fe80::1:2", ""}},
        {"fe80::1%eth0", {"fe80::1%eth0", ""}},
        {"::1 ", {"::1 ", ""}},
        {"2001:db8::7", {"2001:db8::7", ""}},
        {"[fe80::1]:9100", {"fe80::1", "9100"}},
        {"[fe80::1]", {"fe80::1", ""}},
        {"[::1]:631:x", {"::1", "631"}},
        {"[::1", {"[", ""}},
    };
    // "h:12:34" is no IPv6 address, so it is cut at its colons and the third piece is dropped.
    // Blanks are kept, as "::1 " shows. A bracket that is never closed gets no special treatment:
    // "[::1" is cut at its first colon, which leaves "[" and an empty port.
    for (const auto &[field, want] : splits) {
        const AddressCheck::Address got = AddressCheck::splitAddress(QString::fromUtf8(field));
        EXPECT_EQ(got.host, QString::fromUtf8(want.first)) << field;
        EXPECT_EQ(got.port, QString::fromUtf8(want.second)) << field;
    }
    EXPECT_EQ(AddressCheck::leadingPort("9100x"), 9100);
    EXPECT_EQ(AddressCheck::leadingPort("x9100"), 0);
    // Zero stands for no usable port, be it text without leading digits or a number above 65535.
    EXPECT_EQ(AddressCheck::leadingPort("70000"), 0);
    EXPECT_EQ(AddressCheck::markForOutcome("Open TCP Port").helpText, QString::fromUtf8(" \u2714 Response Received"));
    EXPECT_TRUE(AddressCheck::markForOutcome("Open TCP Port").ok);
    EXPECT_EQ(AddressCheck::markForOutcome("Socket Error").helpText,
              QString::fromUtf8("\u2717 This address does not support this protocol."));
    // The outcome is accepted with and without the blank at its end, and both must give the same
    // mark.
    for (const char *outcome : {"No connection ", "No connection"}) {
        EXPECT_FALSE(AddressCheck::markForOutcome(outcome).ok);
        EXPECT_EQ(AddressCheck::markForOutcome(outcome).helpText,
                  QString::fromUtf8("\u2717 No Response Received. This address is not connected."));
    }
}

// A typed address that cannot be one and a port that refuses the connection
// are told apart: neither reads as the other.
TEST(AddressRules, MalformedAddressAndClosedPortSayWhichItIs)
{
    // Text made of digits and dots has to be a full IPv4 address with four parts up to 255, and is
    // not taken for a host name. The rest break the rules for names or IPv6: a hyphen at either
    // end, a blank or slash inside, a letter outside ASCII, or a second "::".
    for (const char *bad : {"300.1.2.3", "10.0.0", "1.2.3.4.5", "256.0.0.1", "10..0.1", "", "  ", "fe80::1::2",
                            "printer one", "-desk", "desk-", "a/b", "lab\u00e9l", "x:y:z"})
        EXPECT_TRUE(AddressCheck::isMalformedHost(QString::fromUtf8(bad))) << bad;
    // Blanks around an address, a scope after "%", a final dot and an underscore in a name are all
    // accepted.
    for (const char *good : {"10.0.0.5", "127.0.0.1", " 192.168.1.20 ", "::1", "fe80::1%eth0", "localhost",
                             "desk-printer.local", "desk.local.", "PRN_0042", "2001:db8::7"})
        EXPECT_FALSE(AddressCheck::isMalformedHost(QString::fromUtf8(good))) << good;

    // Nothing is sent for a malformed address.
    EXPECT_EQ(AddressCheck::checkconnection(QStringLiteral("300.1.2.3"), QStringLiteral("9100"), 1000),
              QString::fromLatin1(AddressCheck::kMalformed));
    // The refusal comes from the loopback address itself, so it is reported as a socket error and
    // does not need the full second given as the limit.
    EXPECT_EQ(AddressCheck::checkconnection(QStringLiteral("127.0.0.1"), QString::number(refusedPort()), 1000),
              QString::fromLatin1(AddressCheck::kSocketError));

    const AddressCheck::Mark malformed = AddressCheck::markForOutcome(AddressCheck::kMalformed);
    const AddressCheck::Mark refused = AddressCheck::markForOutcome(AddressCheck::kSocketError);
    const AddressCheck::Mark unknown = AddressCheck::markForOutcome(AddressCheck::kNotFound);
    EXPECT_FALSE(malformed.ok || refused.ok || unknown.ok);
    // Only a fragment of the text is compared, so the wording around it may change. The three
    // comparisons that follow cover each pair of messages.
    EXPECT_TRUE(malformed.helpText.contains(QLatin1String("not a valid address"))) << qPrintable(malformed.helpText);
    EXPECT_TRUE(unknown.helpText.contains(QLatin1String("name"))) << qPrintable(unknown.helpText);
    EXPECT_NE(malformed.helpText, refused.helpText);
    EXPECT_NE(unknown.helpText, refused.helpText);
    EXPECT_NE(unknown.helpText, malformed.helpText);
}
