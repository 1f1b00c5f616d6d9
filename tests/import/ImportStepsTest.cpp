// The import window's tables and text rules, without a window: protocol
// rows per edition and what each sets, the port the probe tries, and the
// names proposed from a printer row.
#include "ImportSteps.h"

#include <gtest/gtest.h>

using namespace ImportSteps;

// Compares whole lists, so the order of the rows counts as well as their texts. The import window
// starts on row 0, which makes the first entry the protocol a user gets without choosing: the
// print server row for Vivoz, raw port printing for TSC.
TEST(ImportSteps, protocolRowsPerEdition)
{
    EXPECT_EQ(protocolRows("Vivoz"), (QStringList{"Vivoz Print Server", "IPP-Internet Printing Protocol", "SMB",
                                                  "HP Jet Direct - RAW"}));
    // The edition name is matched without regard to case.
    EXPECT_EQ(protocolRows("vivoz"), protocolRows("Vivoz"));
    EXPECT_EQ(protocolRows("TSC"), (QStringList{"HP Jet Direct - RAW", "IPP-Internet Printing Protocol",
                                                "TCP-IP LPR/LPD", "SMB"}));
}

struct SettingsCase {
    const char *row;
    const char *connection;
    const char *queue;
    bool queueShown;
    const char *caption; // nullptr: hidden
    bool useDefaultShown, findShown;
};

// Holds no state of its own. Each value in the instantiation below becomes a separate test, so one
// failing row does not hide the others.
class ProtocolSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ProtocolSettingsTest, rowSetsPanelAndConnection)
{
    const SettingsCase c = GetParam();
    const ProtocolSettings &s = protocolSettings(QString::fromUtf8(c.row));
    EXPECT_STREQ(s.connection, c.connection);
    EXPECT_STREQ(s.queueText, c.queue);
    EXPECT_EQ(s.queueShown, c.queueShown);
    // EXPECT_STREQ takes two null pointers as equal but keeps null apart from "". SMB relies on
    // this: its caption must be null, while its queue text must be an empty string.
    EXPECT_STREQ(s.caption, c.caption);
    EXPECT_EQ(s.useDefaultShown, c.useDefaultShown);
    EXPECT_EQ(s.findShown, c.findShown);
}

// The lower-case "hp jet direct - raw" checks that rows are looked up without regard to case. Both
// LPD rows must give equal settings, since they differ only in the text shown.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProtocolSettingsTest,
    ::testing::Values(SettingsCase{"Vivoz Print Server", "TCP-IP LPR/LPD", "printer_0", true, "Type a queue name.", true, true},
                      SettingsCase{"TCP-IP LPR/LPD", "TCP-IP LPR/LPD", "printer_0", true, "Type a queue name.", true, true},
                      SettingsCase{"IPP-Internet Printing Protocol", "TCP-IP IPP", "631", true, "Type a queue name.", true, false},
                      SettingsCase{"hp jet direct - raw", "TCP-IP RAW (Jet Direct)", "9100", true, "Type a port number.", false, true},
                      SettingsCase{"SMB", "SMB", "", false, nullptr, false, false},
                      // No row selected, or a text the table lacks: LPD.
                      SettingsCase{"", "TCP-IP LPR/LPD", "printer_0", true, "Type a queue name.", true, true},
                      SettingsCase{"AppSocket", "TCP-IP LPR/LPD", "printer_0", true, "Type a queue name.", true, true}));

// The expected port has three forms: null for no probe at all, "" for a result that is present but
// empty, and otherwise the port's text.
struct PortCase {
    const char *row;
    const char *address;
    const char *port; // nullptr: not probed
};

class ProbePortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(ProbePortTest, portForProtocol)
{
    const PortCase c = GetParam();
    const std::optional<QString> port = probePort(QString::fromUtf8(c.row), QString::fromUtf8(c.address));
    if (!c.port)
        EXPECT_FALSE(port.has_value());
    else
        EXPECT_EQ(port.value_or("<none>"), QString::fromUtf8(c.port));
}

// Raw and IPP ignore a typed port, so 9101 still gives 9100 or 631. The LPD rows take the typed
// one and fall back to 515. The port stays text and is not checked as a number here, as "9100abc"
// shows. With no row selected there is no fallback, and of "77:88" only the part up to the second
// colon counts.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProbePortTest,
    ::testing::Values(PortCase{"HP Jet Direct - RAW", "10.0.0.5:9101", "9100"},
                      PortCase{"IPP-Internet Printing Protocol", "10.0.0.5:9101", "631"},
                      PortCase{"TCP-IP LPR/LPD", "10.0.0.5", "515"},
                      PortCase{"Vivoz Print Server", "10.0.0.5:5150", "5150"},
                      // Blanks the chooser or typing left are no part of the port.
                      PortCase{"Vivoz Print Server", "10.0.0.5 : 5150 ", "5150"},
                      PortCase{"TCP-IP LPR/LPD", "10.0.0.5:9100abc", "9100abc"},
                      PortCase{"SMB", "10.0.0.5:445", nullptr},
                      PortCase{"", "10.0.0.5:77:88", "77"},
                      PortCase{"", "10.0.0.5", ""}));

TEST(ImportSteps, addressSplitTrimsHostAndPort)
{
    EXPECT_EQ(splitAddress(" printer.local ").host, "printer.local");
    EXPECT_EQ(splitAddress("10.0.0.5 :515").host, "10.0.0.5");
    EXPECT_EQ(splitAddress("10.0.0.5: 515").port, "515");
    // A missing port comes back empty; the default of 515 is probePort's to add.
    EXPECT_EQ(splitAddress("10.0.0.5").port, "");
}

// One printer row goes through both functions, but the ups flag reaches only proposedName.
struct NameCase {
    const char *row;
    bool ups;
    const char *name;
    const char *queue;
};

class ProposedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProposedNameTest, nameAndBonjourQueue)
{
    const NameCase c = GetParam();
    EXPECT_EQ(proposedName(QString::fromUtf8(c.row), c.ups), QString::fromUtf8(c.name));
    EXPECT_EQ(bonjourQueueName(QString::fromUtf8(c.row)), QString::fromUtf8(c.queue));
}

// The queue name is cut at "@" before blanks and brackets go, so "Vivoz ZD621 (Office)@Front Desk
// - Using Bonjour" gives "VivozZD621Office". Without an "@" nothing is cut and the suffix stays
// in, as "-UsingBonjour". The proposed name drops the suffix, brackets and underscores but keeps
// "@" and blanks; with ups set, the row comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProposedNameTest,
    ::testing::Values(NameCase{"Vivoz ZD621 (Office)@Front Desk - Using Bonjour", false,
                               "Vivoz ZD621 Office@Front Desk", "VivozZD621Office"},
                      NameCase{"Vivoz ZD621 Front Desk - Using Bonjour", false, "Vivoz ZD621 Front Desk",
                               "VivozZD621FrontDesk-UsingBonjour"},
                      NameCase{"Vivoz ZD420 - Using Varnholt Backend", false, "Vivoz ZD420",
                               "VivozZD420-UsingVarnholtBackend"},
                      NameCase{"Vivoz ZD621@Desk - Using Bonjour", true, "Vivoz ZD621@Desk - Using Bonjour",
                               "VivozZD621"},
                      NameCase{"Vivoz_ZD420 (Lab) - Using Varnholt Backend", false, "VivozZD420 Lab",
                               "VivozZD420Lab-UsingVarnholtBackend"}));
