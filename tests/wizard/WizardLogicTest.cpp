// The wizard's tables and rules without windows: page heights, printer rows
// and messages, connection and protocol tables, the device URI chosen by a
// row's suffix, the start reset, the model step's copy of a catalogue row,
// the printer-name rule with the installed-printer lookup, and the media
// tables.
#include "App.h"
#include "InstalledPrinters.h"
#include "MediaSteps.h"
#include "ModelStep.h"
#include "NameCheck.h"
#include "PrinterVars.h"
#include "StartReset.h"
#include "WizardPages.h"

#include "ResetValues.h"

#include <gtest/gtest.h>

using UtilityMod::Keys;

using namespace Wizard;
using UtilityMod::AvailablePrinter;
using UtilityMod::PrinterVars;

namespace {

// --- page heights ------------------------------------------------------------

struct HeightRow {
    // Used by the lambda in the INSTANTIATE call as the test's name. googletest accepts only
    // letters, digits and underscores there and wants the names in a suite to be unique, so a new
    // row needs a one-word name of its own.
    const char *name;
    int page;
    int subPage;
    // Decides between rows that are otherwise equal: page 16 on sub-page 0 expects 351 without it
    // and an unchanged window with it.
    bool maintenance;
    int expected; // -1: the window keeps its height
};

// Holds no state. The class exists so that googletest can run a separate test for each HeightRow,
// and a failure then names the row instead of stopping a loop.
class PageHeight : public ::testing::TestWithParam<HeightRow> {};

TEST_P(PageHeight, FirstMatchingRuleWins)
{
    const HeightRow row = GetParam();
    // The last argument is the same 51 for the whole table, so differences between rows come from
    // the page, the sub-page and the maintenance flag alone.
    const std::optional<int> height = pageHeight(row.page, row.subPage, row.maintenance, 51);
    // An empty optional becomes -1, which lets one comparison serve both kinds of row. This works
    // as long as no row expects -1 as a real height.
    EXPECT_EQ(height.value_or(-1), row.expected);
}

// Several rows differ in a single input to pin one rule each. Page 15 in maintenance gives 250 on
// sub-page 0 but keeps the height on sub-page 1. Page 14 gives 281 although sub-page 1 and
// maintenance are both set, so moving a more general rule in front of the install rule would break
// that row.
INSTANTIATE_TEST_SUITE_P(Rules, PageHeight,
    ::testing::Values(HeightRow{"printerList", 4, 0, false, 250},
                      HeightRow{"printerNetwork", 4, 1, false, 250},
                      HeightRow{"sizesAfterList", 9, 0, false, 270},
                      // Its buttons end at 252: never 250, whatever the road.
                      HeightRow{"sizesAfterNetwork", 9, 1, false, 270},
                      HeightRow{"completion", 16, 0, false, 351},
                      HeightRow{"completionOnMaintenance", 16, 0, true, -1},
                      HeightRow{"install", 14, 1, true, 281},
                      HeightRow{"installingOnMaintenanceList", 15, 0, true, 250},
                      HeightRow{"installingOnMaintenanceNetwork", 15, 1, true, -1},
                      HeightRow{"startNetwork", 0, 1, false, 250},
                      HeightRow{"labelType", 19, 0, false, 250}),
    [](const auto &info) { return std::string(info.param.name); });

// --- printer rows and messages ---------------------------------------------------

TEST(PrinterRows, SuffixesAndNamesPerListing)
{
    // One record serves all checks and is changed on the way. The first four rows are built while
    // ListName is still unset, so keep new checks on the proper side of the assignments below.
    AvailablePrinter p;
    p.Name = "Front Desk";
    p.Location = "Hall";
    // The last argument switches the suffix between the suite's backend and the system's. It
    // counts for the USB listing only: the ZSB row below passes true as well and still gets the
    // bare name.
    EXPECT_EQ(printerRowText(Listing::Usb, p, false), "Front Desk - Using Varnholt Backend");
    EXPECT_EQ(printerRowText(Listing::Usb, p, true), "Front Desk - Using Apple Backend");
    EXPECT_EQ(printerRowText(Listing::Zsb, p, true), "Front Desk");
    EXPECT_EQ(printerRowText(Listing::Relayon, p, false), "Front Desk @ Hall - Using Varnholt Relayon");
    // Blank list names fall back to the name; a real one is shown as stored.
    p.ListName = "   ";
    EXPECT_EQ(printerRowText(Listing::Bonjour, p, false), "Front Desk - Using Bonjour");
    p.ListName = " Desk @ Mac ";
    // The two blanks before the hyphen are the list name's own trailing blank and the suffix's
    // leading one. Trimming may therefore decide whether a list name is blank, but must not alter
    // the text shown.
    EXPECT_EQ(printerRowText(Listing::Bonjour, p, false), " Desk @ Mac  - Using Bonjour");
}

TEST(PrinterRows, ListingByConnection)
{
    // USB is the fallback, so an empty connection gives the same listing as "USB". The lower-case
    // name pins that the comparison does not depend on letter case.
    EXPECT_EQ(listingFor("bonjour"), Listing::Bonjour);
    EXPECT_EQ(listingFor("Relayon Printer"), Listing::Relayon);
    EXPECT_EQ(listingFor("Vivoz ZSB Series"), Listing::Zsb);
    EXPECT_EQ(listingFor("USB"), Listing::Usb);
    EXPECT_EQ(listingFor(""), Listing::Usb);
}

TEST(PrinterRows, MessagesKeepTheirWording)
{
    EXPECT_EQ(noPrintersMessage(Listing::Usb),
              "There appear to be no printers responding on USB\n\nPlease check your printer is connected directly to "
              "this computer, turn off the printer, then turn it on and try again\n\nIf it is still not working try another "
              "USB cable or USB port");
    EXPECT_EQ(noPrintersMessage(Listing::Bonjour), "There appear to be no printers responding by Bonjour\n\nPlease "
                                                    "check your printer is connected and turned on and try again");
    // Compared only up to the scheme of the link, so the address behind it can change without
    // touching this test. The wording before it is pinned letter by letter, like the two messages
    // above.
    EXPECT_TRUE(noPrintersMessage(Listing::Zsb)
                    .startsWith("There appear to be no ZSB Printers responding\n\nPlease check your printer is has the "
                                "ZSB Printer Tools installed.\n\nThese are available from https://"));
    // This listing has no message because its replies arrive after the page has opened: an empty
    // list at that moment does not yet mean that there is no printer.
    EXPECT_TRUE(noPrintersMessage(Listing::Relayon).isEmpty());
}

// --- connection and protocol tables ----------------------------------------------

TEST(Connection, RowsPerEditionAndWhatNextWrites)
{
    // The edition decides how many rows there are: edition 1 has five, edition 6 the four listed
    // below. The window tests choose edition 1's rows by index, so a new row in the middle shifts
    // their meaning.
    EXPECT_EQ(connectionRows(1).size(), 5);
    EXPECT_EQ(connectionRows(6), (QStringList{"USB Connected Printer", "Network Connected Printer",
                                              "Bonjour Shared Printer", "Varnholt Relayon Shared Printer"}));
    const ConnectionRow *relayon = connectionRow("varnholt relayon shared printer");
    // ASSERT rather than EXPECT, because the lines below read through the pointer. The search text
    // is all lower case and must still find its row.
    ASSERT_TRUE(relayon);
    EXPECT_TRUE(relayon->backendKey == UtilityMod::Keys::Backend);
    EXPECT_STREQ(relayon->backend, "RelPrnt");
    EXPECT_EQ(connectionRow("Network Connected Printer")->subPage, kNetworkSubPage);
    EXPECT_EQ(connectionRow("Vivoz ZSB Series Printer")->subPage, kListSubPage);
    // An unknown connection gives a null pointer, unlike protocolRow below, which answers an
    // unknown text with the LPD row. A caller of connectionRow has to check the result first.
    EXPECT_FALSE(connectionRow("Serial"));
}

TEST(Protocol, RowsPerMakeAndTable)
{
    // The make decides the rows. The first make starts with a print server row, while the second
    // make's complete list, compared in order, has no such row.
    EXPECT_EQ(protocolRows("Vivoz").first(), "Vivoz Print Server");
    EXPECT_EQ(protocolRows("TSC"), (QStringList{"HP Jet Direct - RAW", "IPP-Internet Printing Protocol",
                                               "TCP-IP LPR/LPD", "SMB"}));
    // What is stored as the connection is not the text that the user sees: the row "IPP-Internet
    // Printing Protocol" is stored as "TCP-IP IPP". Later steps compare against the stored form.
    EXPECT_STREQ(protocolRow("IPP-Internet Printing Protocol").connection, "TCP-IP IPP");
    EXPECT_FALSE(protocolRow("IPP-Internet Printing Protocol").findShown);
    EXPECT_STREQ(protocolRow("HP Jet Direct - RAW").queueText, "9100");
    // RAW's field holds a port, and its caption says so; there is no default.
    EXPECT_STREQ(protocolRow("HP Jet Direct - RAW").caption, "Type a port number.");
    EXPECT_FALSE(protocolRow("HP Jet Direct - RAW").useDefaultShown);
    EXPECT_FALSE(protocolRow("SMB").queueShown);
    // Unknown texts are LPD, lower-case queue.
    EXPECT_STREQ(protocolRow("Token Ring").connection, "TCP-IP LPR/LPD");
    EXPECT_STREQ(protocolRow("Token Ring").queueText, "printer_0");
}

// --- device URI by row ------------------------------------------------------------

struct BackendRow {
    const char *name;
    const char *connection;
    const char *rowText;
    // The one device URI that varies between rows. A blank here is a printer that the system's
    // backend did not list.
    const char *appleBackend;
    const char *expected;
};

class BackendByRow : public ::testing::TestWithParam<BackendRow> {};

TEST_P(BackendByRow, FirstRuleThatApplies)
{
    const BackendRow row = GetParam();
    AvailablePrinter p;
    p.AppleBackend = row.appleBackend;
    // These four URIs are fixed and differ from one another and from the system URI in the rows,
    // so the returned text alone shows which field was taken.
    p.VarnholtBackend = "vusb://Vivoz/ZD420?serial=1";
    p.BonjourBackend = "zelt://Desk._ipp._tcp.local./";
    p.RelayonBackend = "socket://10.0.0.2:6632/3";
    p.zsbbackend = "vdri://ZSB_1";
    EXPECT_EQ(backendForRow(row.connection, row.rowText, p), QString::fromLatin1(row.expected));
}

// The connection is asked before the suffix: in "zsbWins" the row text ends in the system
// backend's suffix, yet the ZSB URI is returned. A system URI of one blank counts as missing, so
// that row falls back to the suite's URI. The suffix "using bonjour" is found in lower case too.
INSTANTIATE_TEST_SUITE_P(Rows, BackendByRow,
    ::testing::Values(BackendRow{"zsbWins", "Vivoz ZSB Series", "X - Using Apple Backend", "usb://a", "vdri://ZSB_1"},
                      BackendRow{"apple", "USB", "X - Using Apple Backend", "usb://a", "usb://a"},
                      BackendRow{"appleMissingKeepsSuite", "USB", "X - Using Apple Backend", " ",
                                 "vusb://Vivoz/ZD420?serial=1"},
                      BackendRow{"relayon", "Relayon Printer", "X @ Y - Using Varnholt Relayon", "",
                                 "socket://10.0.0.2:6632/3"},
                      BackendRow{"bonjour", "Bonjour", "X - using bonjour", "", "zelt://Desk._ipp._tcp.local./"},
                      BackendRow{"suite", "USB", "X - Using Varnholt Backend", "usb://a", "vusb://Vivoz/ZD420?serial=1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BonjourQueue, BlanksAndRefusedCharactersGo)
{
    EXPECT_EQ(bonjourQueueName("Label Printer 2"), "LabelPrinter2");
    // Traced: the blanks, "#", "@", the apostrophe, the slash, both double quotes and the tab are
    // dropped and nothing is put in their place, which leaves "Desk2Macsx".
    EXPECT_EQ(bonjourQueueName("Desk #2 @ Mac's/\"x\"\t"), "Desk2Macsx");
    // The limit counts UTF-8 bytes, not characters. 200 letters go in and at most 127 bytes may
    // come out.
    EXPECT_LE(bonjourQueueName(QString(200, 'x')).toUtf8().size(), 127);
}

// --- start reset ------------------------------------------------------------------

TEST(StartReset, WritesItsKeysAndKeepsTheRest)
{
    PrinterVars r;
    // With a sentinel in the table's keys, a key that the reset forgets is noticed. Without it, a
    // default that happens to equal the expected text would let the check pass.
    for (const ResetValue &v : kResetValues)
        r.setValue(UtilityMod::keyNamed(QString::fromLatin1(v.key)), QStringLiteral("sentinel"));
    for (const char *key : kNotReset)
        r.setValue(UtilityMod::keyNamed(QString::fromLatin1(key)), QStringLiteral("kept"));
    r.setValue(Keys::extracWidth, "999"); // the crop copies take the value written, not this one

    applyStartReset(r);
    // Pins the size of the expected table itself. Whoever adds a key to the reset must add it to
    // kResetValues and raise this number; ASSERT stops the test before the loop compares against a
    // wrong table.
    ASSERT_EQ(std::size(kResetValues), size_t(67));
    for (const ResetValue &v : kResetValues) {
        const UtilityMod::Key key = UtilityMod::keyNamed(QString::fromLatin1(v.key));
        EXPECT_EQ(PrinterVars::textForm(r.value(key)), QString::fromLatin1(v.text)) << v.key;
        // The text form hides the type, since a boolean and the same word stored as text read
        // alike. The type is therefore checked separately.
        EXPECT_EQ(r.value(key).typeId() == QMetaType::Bool, v.boolean) << v.key;
    }
    for (const char *key : kNotReset)
        EXPECT_EQ(r.text(UtilityMod::keyNamed(QString::fromLatin1(key))), "kept") << key;
    // The reset writes its keys in the table's order and no others.
    QStringList written;
    for (const ResetEntry &e : startResetTable())
        written << e.key.name();
    QStringList stated;
    for (const ResetValue &v : kResetValues)
        stated << QLatin1String(v.key);
    // Both lists are compared as sequences, so a key too many, a key too few and two swapped keys
    // all fail here.
    EXPECT_EQ(written, stated);
}

// --- model step -------------------------------------------------------------------

// One catalogue row: the columns every model of the fixture has, with the
// row's own values over them.
UtilityMod::PrinterModel catalogueModel(const QString &name, std::initializer_list<std::pair<const char *, const char *>> columns)
{
    UtilityMod::PrinterModel m(name);
    const std::pair<const char *, const char *> base[] = {
        {"defLanguage", "EPL"}, {"defResolution", "203"}, {"resolution", "203"}, {"slowdown", "5"},
        {"bufsize", "4096"},    {"type", "DT"},          {"defSpeed", "4"},     {"minSpeed", "2"},
        {"maxSpeed", "6"},      {"defTemp", "8"},        {"minTemp", "0"},      {"maxTemp", "15"},
        {"defGap", "3"},        {"minGap", "0"},         {"maxGap", "10"},      {"defBarOff", "-1"},
        {"minBarOff", "0"},     {"maxBarOff", "0"},      {"defBlackMark", "0"}, {"minBlackMark", "0"},
        {"maxBlackMark", "0"},  {"defReverse", "0"},     {"backend", ""},       {"prinSpec", ""},
        {"rfid", "R"},          {"headwidth", "4"},      {"printerRot", "180"}, {"startstop", "S"},
    };
    // The base goes in first so that the row's own columns, inserted after it, replace values of
    // the same name: {"type", "TT"} wins over the base "DT". The base has no prinGroup and no
    // cupsModel, so these two are absent unless a row names them.
    for (const auto &[k, v] : base)
        m.options.insert(k, v);
    for (const auto &[k, v] : columns)
        m.options.insert(k, v);
    return m;
}

struct ModelRow {
    const char *name;
    const char *connection;
    // The printer row chosen earlier. It matters for IPL models on USB: a row holding "IPL" keeps
    // that language, one holding "esim" gives "E", and another text gives "FIN".
    const char *rowText;
    int edition;
    const char *make;
    UtilityMod::PrinterModel model;
    std::vector<std::pair<const char *, const char *>> expected; // keys; "<absent>" for none
    int page;
    const char *asked; // the choosers opened, in order: r resolution, l language, s size refresh
};

class ModelStepTable : public ::testing::TestWithParam<ModelRow> {};

TEST_P(ModelStepTable, CopiesTheRowByTheRules)
{
    const ModelRow &row = GetParam();
    PrinterVars r;
    // The reset comes first because it rewrites many keys. The connection and backend set after it
    // are what the earlier pages would have handed over.
    applyStartReset(r);
    r.setValue(Keys::Connection, row.connection);
    r.setValue(Keys::Backend, "vusb://Vivoz/X?serial=1");
    r.setValue(Keys::defCutter, "7"); // a condition that fails leaves it alone

    // Collects one letter per call, so comparing it with row.asked checks which choosers ran, in
    // what order and how often. An empty text means that the step asked nothing.
    std::string asked;
    ModelStepChoosers choosers;
    // Answers with the last resolution on offer and stores it in both keys. For "203,300" that is
    // "300"; for the generic model the stored "600" shows that more was offered than the single
    // 203 of its catalogue row.
    choosers.chooseResolution = [&](const QString &opts) {
        asked += 'r';
        r.setValue(Keys::DPI, opts.section(',', -1));
        r.setValue(Keys::DPIOpts, opts.section(',', -1));
    };
    choosers.chooseLanguage = [&] {
        asked += 'l';
        r.setValue(Keys::Language, "IPL");
    };
    choosers.refreshSizes = [&] {
        asked += 's';
        EXPECT_EQ(r.text(Keys::Language), "Z"); // the sizes are rebuilt for the new language
    };
    // The last member is the system backend's URI for this printer. It differs from the Backend
    // stored above, so the rows that expect a switch and those that expect none can be told apart.
    ModelStepContext context{row.edition, row.make, row.rowText, "usb://Sys/Printer?serial=1"};

    EXPECT_EQ(applyModel(r, row.model, context, choosers), row.page);
    EXPECT_EQ(asked, row.asked);
    // Two checks are needed because a missing key and an empty value are different results:
    // "<absent>" asks for no key at all, while {"Language", ""} wants the key present and empty.
    for (const auto &[key, value] : row.expected) {
        if (std::string(value) == "<absent>")
            EXPECT_FALSE(r.hasKey(UtilityMod::keyNamed(QString::fromLatin1(key)))) << key;
        else
            EXPECT_EQ(r.textOr(UtilityMod::keyNamed(QString::fromLatin1(key)), "<absent>"), QString::fromUtf8(value)) << key;
    }
    // Renamed and plain copies, on every row.
    EXPECT_EQ(r.text(Keys::Make), row.make);
    EXPECT_EQ(r.text(Keys::Model), row.model.Model);
    // Some columns are stored under another key: defTemp as defHeat, printerRot as orient,
    // prinSpec as vpPrinterSpec. The expected value is read from the row's own model, so a row
    // that overrides such a column is still checked correctly.
    EXPECT_EQ(r.text(Keys::defHeat), row.model.options.value("defTemp"));
    EXPECT_EQ(r.text(Keys::orient), row.model.options.value("printerRot"));
    EXPECT_EQ(r.text(Keys::vpPrinterSpec), row.model.options.value("prinSpec"));
    EXPECT_EQ(r.text(Keys::startStop), row.model.options.value("startstop"));
    EXPECT_EQ(r.text(Keys::peeler), "0");
}

// The page follows the stored type: TT, or a list such as "DT,TT", leads to the ribbon page, DT to
// the label types. The generic model ends as TT although its column says DT. For defReverse, "90"
// and "-2" are both stored as "1" and "0" stays "0". The cutter pair shows that the edition counts
// too: the same model language sets defCutter to "1" in edition 18 and leaves the "7" alone in
// edition 1.
const ModelRow kModelRows[] = {
    {"singleResolutionNoChooser", "USB", "P - Using Varnholt Backend", 1, "Vivoz", catalogueModel("LP2844", {}),
     {{"DPI", "203"}, {"DPIOpts", "203"}, {"Language", "E"}, {"Type", "DT"}, {"Ribbon", "False"}, {"cutter", "0"},
      {"defCutter", "7"}, {"slowdown", "5"}, {"bufsize", "4096"}, {"cupsModel", "<absent>"}, {"prinGroup", "<absent>"}},
     kLabelTypePage, ""},
    {"twoResolutionsAsk", "TCP-IP LPR/LPD", "", 1, "Vivoz",
     catalogueModel("VD420t", {{"resolution", "203,300"}, {"type", "TT"}, {"defLanguage", "zpl ii"}}),
     {{"DPI", "300"}, {"Language", "Z"}, {"Type", "TT"}, {"Ribbon", "False"}}, kRibbonPage, "r"},
    {"emptyResolutionList", "USB", "", 1, "Vivoz", catalogueModel("Q", {{"resolution", ""}}), {{"DPIOpts", ""}},
     kLabelTypePage, ""},
    {"genericRowOffersThree", "USB", "", 1, "Vivoz",
     catalogueModel("Other ZPL Printer", {{"resolution", "203"}, {"type", "DT"}, {"defLanguage", "ZPL"}}),
     {{"DPIOpts", "600"}, {"Type", "TT"}}, kRibbonPage, "r"},
    {"typeListIsThermalTransfer", "USB", "", 1, "Vivoz", catalogueModel("T", {{"type", "DT,TT"}}), {{"Type", "TT"}},
     kRibbonPage, ""},
    {"unknownLanguageKept", "USB", "", 1, "Vivoz", catalogueModel("U", {{"defLanguage", "EPSCOL"}}),
     {{"Language", "EPSCOL"}}, kLabelTypePage, ""},
    {"emptyLanguage", "USB", "", 1, "Vivoz", catalogueModel("U", {{"defLanguage", ""}}), {{"Language", ""}},
     kLabelTypePage, ""},
    {"languageTable", "USB", "", 1, "Vivoz", catalogueModel("U", {{"defLanguage", "monarch"}}), {{"Language", "MP"}},
     kLabelTypePage, ""},
    {"iplOnNetworkAsks", "Bonjour", "", 7, "Honeywell - Intermec", catalogueModel("PC43", {{"defLanguage", "IPL"}}),
     {{"Language", "IPL"}}, kLabelTypePage, "l"},
    {"iplOnUsbIplRow", "USB", "PC43 IPL - Using Varnholt Backend", 7, "Honeywell - Intermec",
     catalogueModel("PC43", {{"defLanguage", "IPL"}}), {{"Language", "IPL"}}, kLabelTypePage, ""},
    {"iplOnUsbEsimRow", "USB", "PC43 esim - Using Varnholt Backend", 7, "Honeywell - Intermec",
     catalogueModel("PC43", {{"defLanguage", "IPL"}}), {{"Language", "E"}}, kLabelTypePage, ""},
    {"iplOnUsbOtherRow", "USB", "PC43 - Using Varnholt Backend", 7, "Honeywell - Intermec",
     catalogueModel("PC43", {{"defLanguage", "IPL"}}), {{"Language", "FIN"}}, kLabelTypePage, ""},
    {"brotherEditionCutter", "USB", "", 18, "Brother", catalogueModel("QL", {{"defLanguage", "Brother"}}),
     {{"Language", "BR"}, {"cutter", "1"}, {"defCutter", "1"}}, kLabelTypePage, ""},
    {"brotherModelElsewhere", "USB", "", 1, "Vivoz", catalogueModel("QL", {{"defLanguage", "Brother"}}),
     {{"cutter", "0"}, {"defCutter", "7"}}, kLabelTypePage, ""},
    {"brotherEditionZplRefreshesSizes", "USB", "", 18, "Brother", catalogueModel("TD", {{"defLanguage", "ZPL"}}),
     {{"Language", "Z"}}, kLabelTypePage, "s"},
    {"zplElsewhereLeavesSizes", "USB", "", 1, "Vivoz", catalogueModel("TD", {{"defLanguage", "ZPL"}}),
     {{"Language", "Z"}}, kLabelTypePage, ""},
    {"varnholtTspl", "USB", "", 6, "Varnholt", catalogueModel("V1", {{"defLanguage", "ZPL"}}), {{"Language", "TSPL"}},
     kLabelTypePage, ""},
    {"varnholtKelvane", "USB", "", 6, "Varnholt", catalogueModel("kelvane 5", {{"defLanguage", "ZPL"}}),
     {{"Language", "Z"}}, kLabelTypePage, ""},
    {"reverse90", "USB", "", 1, "Vivoz", catalogueModel("R", {{"defReverse", "90"}}), {{"defReverse", "1"}},
     kLabelTypePage, ""},
    {"reverseMinus2", "USB", "", 1, "Vivoz", catalogueModel("R", {{"defReverse", "-2"}}), {{"defReverse", "1"}},
     kLabelTypePage, ""},
    {"reverse0", "USB", "", 1, "Vivoz", catalogueModel("R", {{"defReverse", "0"}}), {{"defReverse", "0"}},
     kLabelTypePage, ""},
    {"groupBmpLowerCase", "USB", "", 1, "Vivoz", catalogueModel("G", {{"prinGroup", "bmp"}, {"cupsModel", "78"}}),
     {{"prinGroup", "bmp"}, {"cupsModel", "78"}}, kLabelTypePage, ""},
    {"groupOtherNotWritten", "USB", "", 1, "Vivoz", catalogueModel("G", {{"prinGroup", "vusbu"}}),
     {{"prinGroup", "<absent>"}}, kLabelTypePage, ""},
    {"systemBackendByColumn", "USB", "", 1, "Vivoz", catalogueModel("A", {{"backend", " A "}}),
     {{"Backend", "usb://Sys/Printer?serial=1"}}, kLabelTypePage, ""},
    {"systemBackendByPrinterSpec", "USB", "", 1, "Vivoz", catalogueModel("A", {{"prinSpec", "abc"}}),
     {{"Backend", "usb://Sys/Printer?serial=1"}}, kLabelTypePage, ""},
    {"systemBackendNotOnNetwork", "Bonjour", "", 1, "Vivoz", catalogueModel("A", {{"backend", "A"}}),
     {{"Backend", "vusb://Vivoz/X?serial=1"}}, kLabelTypePage, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, ModelStepTable, ::testing::ValuesIn(kModelRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ModelStep, LocalPortAndMissingSystemUriKeepTheBackend)
{
    PrinterVars r;
    applyStartReset(r);
    r.setValue(Keys::Connection, "USB");
    r.setValue(Keys::Backend, "port");
    const UtilityMod::PrinterModel model = catalogueModel("A", {{"backend", "A"}});
    // The empty choosers are enough because this model has one resolution and is neither IPL nor a
    // ZPL model in edition 18, so the step has nothing to ask. The system URI is given, yet the
    // backend "port" must survive.
    applyModel(r, model, {1, "Vivoz", "", "usb://x"}, {});
    EXPECT_EQ(r.text(Keys::Backend), "port");
    // The system's backend did not list the printer: no empty device URI.
    r.setValue(Keys::Backend, "vusb://Vivoz/X?serial=1");
    applyModel(r, model, {1, "Vivoz", "", ""}, {});
    EXPECT_EQ(r.text(Keys::Backend), "vusb://Vivoz/X?serial=1");
}

// Back to the model page and another model: the first model's conditional
// keys are gone.
TEST(ModelStep, ChoosingAgainLeavesNothingOfTheFirstModel)
{
    PrinterVars r;
    applyStartReset(r);
    r.setValue(Keys::Connection, "USB");
    r.setValue(Keys::Backend, "vusb://Vivoz/X?serial=1");
    // Taken before the first model is applied, so it holds the keys as the earlier pages left
    // them. Saved any later, it would carry the first model's values into the second.
    const ConditionalKeys handedOver = ConditionalKeys::save(r);
    const ModelStepContext brother{18, "Brother", "", "usb://Sys/QL?serial=1"};

    handedOver.restore(r);
    applyModel(r, catalogueModel("QL", {{"defLanguage", "Brother"}, {"prinGroup", "BMP"}, {"cupsModel", "9"},
                                        {"backend", "A"}}),
               brother, {});
    // These assertions prove that the first model really left its marks. Without them the checks
    // at the end could pass although there was nothing to undo.
    ASSERT_EQ(r.text(Keys::defCutter), "1");
    ASSERT_EQ(r.text(Keys::Backend), "usb://Sys/QL?serial=1");
    ASSERT_EQ(r.text(Keys::Ribbon), "False");

    handedOver.restore(r);
    applyModel(r, catalogueModel("TT", {{"defLanguage", "EPL"}, {"type", "TT"}}), brother, {});
    EXPECT_EQ(r.text(Keys::defCutter), "0");
    EXPECT_FALSE(r.hasKey(Keys::prinGroup));
    EXPECT_FALSE(r.hasKey(Keys::cupsModel));
    // Back to the URI set before the snapshot, not the system URI that the first model switched
    // to: the second model has no "A" in its backend column.
    EXPECT_EQ(r.text(Keys::Backend), "vusb://Vivoz/X?serial=1");
    EXPECT_EQ(r.text(Keys::cutter), "0");
}

// --- printer names --------------------------------------------------------------

struct NameRow {
    const char *name;
    const char *typed;
    // In each row this is true exactly when cleaned differs from typed, so the search and the
    // cleaning must agree on what a valid character is.
    bool invalid;
    const char *cleaned;
};

class NameRule : public ::testing::TestWithParam<NameRow> {};

TEST_P(NameRule, SearchAndClean)
{
    const NameRow row = GetParam();
    EXPECT_EQ(NameCheck::hasInvalidCharacters(QString::fromUtf8(row.typed)), row.invalid);
    EXPECT_EQ(NameCheck::withoutInvalidCharacters(QString::fromUtf8(row.typed)), QString::fromUtf8(row.cleaned));
}

// The umlaut is written as its two UTF-8 bytes, which fromUtf8 reads as one character; removing it
// leaves "Zrich 2". Blanks at the ends are valid and stay, so neither function trims.
INSTANTIATE_TEST_SUITE_P(Rows, NameRule,
    ::testing::Values(NameRow{"plain", "My Printer-2 @ Dock", false, "My Printer-2 @ Dock"},
                      NameRow{"numberSign", "Desk#12", true, "Desk12"},
                      NameRow{"umlaut", "Z\xC3\xBCrich 2", true, "Zrich 2"},
                      NameRow{"tab", "A\tB", true, "AB"},
                      NameRow{"underscoreDotQuote", "_.'", true, ""},
                      NameRow{"blanksAround", " My Printer ", false, " My Printer "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NameLookup, NameOrQueueOfAnInstalledPrinter)
{
    UtilityMod::InstalledPrinterTable table;
    UtilityMod::InstalledPrinter mine;
    mine.ExternalName = "My Printer";
    mine.InternalName = "MyPrinter";
    table.insert(mine.ExternalName, mine);
    // The spellings cover letter case, blanks at the ends, a hyphen for the blank and the queue
    // name itself. They must all lead to the one installed printer, because a new printer under
    // such a name would claim its queue.
    for (const char *same : {"My Printer", "MY PRINTER", " My Printer", "My-Printer", "MyPrinter", "my printer "})
        EXPECT_EQ(NameCheck::installedPrinterFor(same, table).value_or(UtilityMod::InstalledPrinter{}).InternalName,
                  "MyPrinter")
            << same;
    EXPECT_FALSE(NameCheck::installedPrinterFor("My Printer 2", table));
    // A lone hyphen leaves no characters for a queue name, and that empty result must not match a
    // printer.
    EXPECT_FALSE(NameCheck::installedPrinterFor("-", table));
}

TEST(NameLookup, RemovalRefusesQueueNamesThatCouldMislead)
{
    // A leading hyphen would be read as an option by the CUPS commands; the others hold blanks, a
    // quote and a semicolon, or nothing at all. They must be refused before the first command,
    // hence the index -1.
    for (const char *queue : {"-hevil", "a b", "a'b;touch x", ""}) {
        const NameCheck::Removal removal = NameCheck::removeQueue(queue);
        EXPECT_FALSE(removal.ok) << queue;
        EXPECT_EQ(removal.failedCommand, -1) << queue; // nothing ran
        EXPECT_TRUE(removal.message.startsWith("Error: Could not uninstall old printer")) << queue;
    }
    EXPECT_EQ(NameCheck::removalRequests("My'Q").at(3).verb, "lpadmin");
    // The queue is an argument of its own, not part of a command line, so the apostrophe arrives
    // unchanged and needs no quoting.
    EXPECT_EQ(NameCheck::removalRequests("My'Q").at(3).arguments, (QStringList{"-x", "My'Q"}));
}

// --- media tables ----------------------------------------------------------------

TEST(Media, PosPaperRowsAndMediaTypeModels)
{
    EXPECT_STREQ(posPaperRow("Continuous Paper (Cut And Open Drawer)")->defCutter, "999");
    EXPECT_STREQ(posPaperRow("continuous paper (no cut open drawer)")->peeler, "1");
    // The divider row of the paper list has no entry, so choosing it gives null and the caller has
    // nothing to store.
    EXPECT_FALSE(posPaperRow("- "));
    for (const char *code : {"28", "280", "281", "282"})
        EXPECT_TRUE(opensMediaTypeWindow(code)) << code;
    // The code is compared as a whole. "2800" begins with two of the codes above and must still
    // not open the window.
    EXPECT_FALSE(opensMediaTypeWindow("2800"));
    EXPECT_FALSE(opensMediaTypeWindow(""));
    const QStringList makes = makeListRows();
    // The count and the positions are pinned because the window tests choose makes by index, for
    // example row 7.
    EXPECT_EQ(makes.size(), 22);
    EXPECT_EQ(makes.first(), "Vivoz");
    EXPECT_EQ(makes.at(7), "TSC");
    EXPECT_FALSE(makes.contains("Epson Colorworks"));
}

} // namespace
