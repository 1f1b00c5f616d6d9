// The network command text: every road through the wizard's choices, the
// refusals, the job bytes and the WPA key.
#include "NetworkCommands.h"

#include <gtest/gtest.h>

using namespace NetConfig;

namespace {

// Stores the settings in the printer. It closes the expected text of both roads, as a format of
// its own after the one that sets the network, so a row that is accepted ends in it or in it plus
// kSetGetDo.
const char *const kSave = "^XA\r\n^JUS\r\n^XZ\r\n";
// Follows kSave on the wireless road only; the wired rows end without it. The reset is the last
// line, since it restarts the device: the settings must be stored before it, and nothing may come
// after it.
const char *const kSetGetDo = "! U1 setvar \"wlan.country_code\" \"not selected\"\r\n"
                              "! U1 setvar \"wlan.international_mode\" \"off\"\r\n"
                              "! U1 setvar \"wlan.allowed_band\" \"all\"\r\n"
                              "! U1 do \"device.reset\" \"\"\r\n";

// Entries of the wired road. The addresses are filled in even with DHCP, so the DHCP rows also
// prove that they stay out of the commands: internal with DHCP gives ^ND2,A, external with static
// gives ^ND1,P and the three addresses.
NetworkEntries wired(bool internal, bool dhcp)
{
    NetworkEntries e;
    e.internalServer = internal;
    e.dhcp = dhcp;
    e.ipAddress = "192.168.1.20";
    e.subnetMask = "255.255.255.0";
    e.gateway = "192.168.1.1";
    // Blanks only: they count as no host name, so the rows that keep this value expect no ^NN
    // line.
    e.hostName = "   ";
    return e;
}

// Entries of the wireless road. The address type keeps its default, which the rows expect to be
// DHCP (^WIA).
NetworkEntries wireless(const char *mode)
{
    NetworkEntries e;
    e.wired = false;
    // The blanks around the name are there to be trimmed: the rows expect ^WSOffice.
    e.essid = "  Office  ";
    e.securityMode = mode;
    e.authType = "Open";
    return e;
}

// One case of the table: the entries as the user leaves them and the whole text they must produce.
// The comparison is exact, so the order of the lines and each line end count.
struct BuildRow {
    const char *name;
    NetworkEntries entries;
    std::string commands; // empty: refused
};
class BuildTest : public ::testing::TestWithParam<BuildRow> {};
TEST_P(BuildTest, Rows)
{
    const BuildRow &row = GetParam();
    const NetworkBuild b = MakeNetworkSettings(row.entries, "Z");
    // A refusal must give a reason and leave the commands empty, so that a caller has no partial
    // text it could send.
    if (row.commands.empty()) {
        EXPECT_FALSE(b.ok);
        EXPECT_FALSE(b.message.isEmpty());
        EXPECT_TRUE(b.commands.isEmpty());
        return;
    }
    // Stops the row here when the build was refused and prints the reason, which tells more than a
    // comparison with empty text.
    ASSERT_TRUE(b.ok) << b.message.toStdString();
    EXPECT_EQ(b.commands.toStdString(), row.commands);
}

// Changes a copy of the base entries and returns it, so a row spells out only what sets it apart
// and no row affects another.
NetworkEntries with(NetworkEntries e, const std::function<void(NetworkEntries &)> &change)
{
    change(e);
    return e;
}

// The start of a wireless format with DHCP. A static row writes its own, as ^WIP with the
// addresses replaces ^WIA. Keep it above kBuilds, which is built from it at start-up in the order
// of definition.
const std::string kWirelessHead = "^XA\r\n^WIA\r\n^NC2\r\n^NPP\r\n";

const BuildRow kBuilds[] = {
    {"wiredInternalDhcp", wired(true, true),
     (std::string("^XA\r\n^ND2,A\r\n^NBC\r\n^NC1\r\n^NPP\r\n^XZ\r\n") + kSave)},
    {"wiredExternalStaticNoStrayLine", wired(false, false),
     (std::string("^XA\r\n^ND1,P,192.168.1.20,255.255.255.0,192.168.1.1\r\n^NBC\r\n^NC1\r\n^NPP\r\n^XZ\r\n") + kSave)},
    // A host name typed on the wired road is sent, trimmed, as on the
    // wireless one; on either address road.
    {"wiredStaticHostName", with(wired(true, false), [](NetworkEntries &e) { e.hostName = " desk-01 "; }),
     (std::string("^XA\r\n^ND2,P,192.168.1.20,255.255.255.0,192.168.1.1\r\n^NBC\r\n^NC1\r\n^NPP\r\n^NNdesk-01\r\n^XZ\r\n")
      + kSave)},
    {"wiredDhcpHostName", with(wired(false, true), [](NetworkEntries &e) { e.hostName = "desk-01"; }),
     (std::string("^XA\r\n^ND1,A\r\n^NBC\r\n^NC1\r\n^NPP\r\n^NNdesk-01\r\n^XZ\r\n") + kSave)},
    {"wiredHostWithCaret", with(wired(true, true), [](NetworkEntries &e) { e.hostName = "a^XZ"; }), ""},
    {"staticMaskEmpty", with(wired(true, false), [](NetworkEntries &e) { e.subnetMask = "..."; }), ""},
    {"staticPartlyFilled", with(wired(true, false), [](NetworkEntries &e) { e.ipAddress = "10...5"; }), ""},
    {"staticAbove255", with(wired(true, false), [](NetworkEntries &e) { e.gateway = "192.168.1.256"; }), ""},
    {"wirelessNone", wireless("None"),
     (kWirelessHead + "^WSOffice,I,L,,,\r\n^NBS\r\n^WX01\r\n^XZ\r\n" + kSave + kSetGetDo)},
    {"wirelessStaticHostAndClientIdOn",
     with(wireless("None"),
          [](NetworkEntries &e) {
              // Static on the wireless road: the three addresses go into one ^WIP line at the head
              // of the format.
              e.dhcp = false;
              e.ipAddress = "10.0.0.5";
              e.subnetMask = "255.0.0.0";
              e.gateway = "10.0.0.1";
              e.hostName = " label-1 ";
              e.clientIdEnabled = 1;
              // The type is sent one higher than its index, 2 becoming ^KC3, because 0 in that
              // place means off.
              e.clientIdType = 2;
              e.clientIdPrefix = "AB";
              e.clientIdSuffix = "01";
          }),
     (std::string("^XA\r\n^WIP,10.0.0.5,255.0.0.0,10.0.0.1\r\n^NC2\r\n^NPP\r\n^NNlabel-1\r\n^KC3,0,AB,01\r\n"
                  "^WSOffice,I,L,,,\r\n^NBS\r\n^WX01\r\n^XZ\r\n")
      + kSave + kSetGetDo)},
    {"clientIdOffSendsOff",
     with(wireless("None"),
          [](NetworkEntries &e) {
              // Off is sent, not left out: the line starts with 0 whatever the type, here index 1,
              // and still carries prefix and suffix.
              e.clientIdEnabled = 0;
              e.clientIdType = 1;
              e.clientIdPrefix = "AB";
              e.clientIdSuffix = "01";
          }),
     (kWirelessHead + "^KC0,0,AB,01\r\n^WSOffice,I,L,,,\r\n^NBS\r\n^WX01\r\n^XZ\r\n" + kSave + kSetGetDo)},
    {"clientIdSuffixBlank",
     with(wireless("None"), [](NetworkEntries &e) { e.clientIdPrefix = "AB"; e.clientIdSuffix = "  "; }),
     (kWirelessHead + "^WSOffice,I,L,,,\r\n^NBS\r\n^WX01\r\n^XZ\r\n" + kSave + kSetGetDo)},
    {"wep40OnlyKeyOne",
     with(wireless("WEP 40-bit"), [](NetworkEntries &e) { e.key1 = "A1B2C3d4e5"; e.wepIndex = 2; }),
     (kWirelessHead + "^WSOffice,I,L,,,\r\n^NBS\r\n^WX02,3,O,H,A1B2C3d4e5,,,\r\n^XZ\r\n" + kSave + kSetGetDo)},
    {"wep128SharedString",
     with(wireless("WEP 128-bit"),
          [](NetworkEntries &e) {
              // Shared gives the first S of ^WX03,1,S,S and plain-text keys the second; Open and
              // hexadecimal give O and H. The 1 before them is the default key index 0 plus one,
              // as index 2 gives 3 in the row above.
              e.authType = "Shared";
              e.hexKeys = false;
              e.key1 = "Office key 01";
              // Exactly 13 characters, blanks inside included: those are part of the key and stay,
              // while the ones around key 2 are trimmed before its length counts.
              e.key2 = " Office-Key-02 ";
              // Key 3 is left empty between this key and key 4, and its place must stay as an
              // empty field, or key 4 would move up to third.
              e.key4 = "Office-Key-04";
          }),
     (kWirelessHead + "^WSOffice,I,L,,,\r\n^NBS\r\n^WX03,1,S,S,Office key 01,Office-Key-02,,Office-Key-04\r\n^XZ\r\n"
      + kSave + kSetGetDo)},
    {"wepKeyWithCaret", with(wireless("WEP 40-bit"), [](NetworkEntries &e) { e.key2 = "a^XZ"; }), ""},
    // The lengths the printer keeps: a host name of 17 characters, an
    // ESSID of 32 bytes (two per "ü" in UTF-8).
    {"hostOf17", with(wired(true, true), [](NetworkEntries &e) { e.hostName = "label-printer-017"; }),
     (std::string("^XA\r\n^ND2,A\r\n^NBC\r\n^NC1\r\n^NPP\r\n^NNlabel-printer-017\r\n^XZ\r\n") + kSave)},
    {"hostOf18", with(wired(true, true), [](NetworkEntries &e) { e.hostName = "label-printer-0018"; }), ""},
    {"hostNotAscii", with(wireless("None"), [](NetworkEntries &e) { e.hostName = "B\u00fcro"; }), ""},
    {"hostOf300", with(wireless("None"), [](NetworkEntries &e) { e.hostName = QString(300, QChar(0x00e9)); }), ""},
    {"essidOf32Bytes",
     with(wireless("None"), [](NetworkEntries &e) { e.essid = QString(15, QChar(0x00fc)) + "ab"; }),
     (kWirelessHead + "^WS" + QString(15, QChar(0x00fc)).toStdString()
      + "ab,I,L,,,\r\n^NBS\r\n^WX01\r\n^XZ\r\n" + kSave + kSetGetDo)},
    {"essidOf33Bytes", with(wireless("None"), [](NetworkEntries &e) { e.essid = QString(16, QChar(0x00fc)) + "a"; }), ""},
    {"essidOf300", with(wireless("None"), [](NetworkEntries &e) { e.essid = QString(300, QLatin1Char('e')); }), ""},
    {"wep40KeyOf9", with(wireless("WEP 40-bit"), [](NetworkEntries &e) { e.key1 = "A1B2C3D4E"; }), ""},
    {"wep40HexNotHex", with(wireless("WEP 40-bit"), [](NetworkEntries &e) { e.key1 = "A1B2C3D4EG"; }), ""},
    {"wep128StringOf12",
     with(wireless("WEP 128-bit"), [](NetworkEntries &e) { e.hexKeys = false; e.key3 = "twelve chars"; }), ""},
    {"essidWithComma", with(wireless("None"), [](NetworkEntries &e) { e.essid = "a,b"; }), ""},
    {"hostWithTilde", with(wireless("None"), [](NetworkEntries &e) { e.hostName = "x~JR"; }), ""},
    {"clientIdWithLineFeed",
     with(wireless("None"), [](NetworkEntries &e) { e.clientIdPrefix = "a\nb"; e.clientIdSuffix = "c"; }), ""},
    {"wpa", with(wireless("WPA-PSK/WPA2-PSK"), [](NetworkEntries &e) { e.essid = "IEEE"; e.key1 = "  password  "; }),
     (kWirelessHead + "^WSIEEE,I,L,,,\r\n^NBS\r\n^WX09,f4283b8e6940bc1d97d04814799eeff98ed1b904ac01079fbff2591de6862e91\r\n"
                      "^XZ\r\n"
      + kSave + kSetGetDo)},
    {"wpaPassPhraseTooShort", with(wireless("WPA-PSK/WPA2-PSK"), [](NetworkEntries &e) { e.key1 = "seven77"; }), ""},
    {"wpaPassPhraseTooLong",
     with(wireless("WPA-PSK/WPA2-PSK"), [](NetworkEntries &e) { e.key1 = QString(64, 'a'); }), ""},
    {"wpaPassPhraseNotAscii", with(wireless("WPA-PSK/WPA2-PSK"), [](NetworkEntries &e) { e.key1 = "pässwörter"; }),
     ""},
};
// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, BuildTest, ::testing::ValuesIn(kBuilds),
                         [](const auto &info) { return std::string(info.param.name); });

// The page checks, each where its fields are typed: one message that says
// what the field takes.
TEST(PageChecks, MessagesSayWhatIsAllowed)
{
    NetworkEntries host = wired(true, true);
    host.hostName = QString(300, QChar(0x30e9));
    EXPECT_EQ(addressPageProblem(host).toStdString(),
              ("The host name may have at most 17 characters: letters A-Z, digits 0-9 and \"-\" (not first or "
               "last). \"" + QString(300, QChar(0x30e9)).toStdString() + "\" cannot be used."));
    // Trimmed, this is five characters long, so it is the hyphen in front that is refused, not the
    // length.
    host.hostName = " -desk ";
    EXPECT_FALSE(addressPageProblem(host).isEmpty());
    host.hostName = " desk-2 ";
    EXPECT_TRUE(addressPageProblem(host).isEmpty());

    NetworkEntries essid = wireless("None");
    essid.essid = QString(300, QLatin1Char('e'));
    EXPECT_EQ(wirelessPageProblem(essid).toStdString(),
              "The ESSID may have at most 32 bytes (letters A-Z and digits take one byte each, other letters two to "
              "four); this one has 300.");
    // Exactly at the limit, which is still allowed.
    essid.essid = QString(32, QLatin1Char('e'));
    EXPECT_TRUE(wirelessPageProblem(essid).isEmpty());

    NetworkEntries wep = wireless("WEP 128-bit");
    // Ten digits would do for a 40-bit key, but 128-bit takes 26. Key 1 is empty and is passed
    // over, so the message names key 2.
    wep.key2 = "0123456789";
    EXPECT_EQ(wirelessPageProblem(wep).toStdString(),
              "Key 2 must be 26 hexadecimal digits (0-9, A-F) for 128-bit WEP.");
    // The same ten characters read as plain text are still too short, and the message changes to
    // the rule for text.
    wep.hexKeys = false;
    EXPECT_EQ(wirelessPageProblem(wep).toStdString(),
              "Key 2 must be 13 characters of plain text, without ^, ~ or commas for 128-bit WEP.");
}

TEST(Build, OtherLanguagesAreRefused)
{
    // Neither an empty language nor an unknown one falls back to ZPL.
    for (const char *language : {"E", "D", "", "FIN"}) {
        const NetworkBuild b = MakeNetworkSettings(wired(true, true), language);
        EXPECT_FALSE(b.ok) << language;
        EXPECT_TRUE(b.message.contains("ZPL"));
    }
    // The language is compared without regard to case.
    EXPECT_TRUE(MakeNetworkSettings(wired(true, true), "z").ok);
}

TEST(Job, HeaderForModel78)
{
    EXPECT_EQ(networkJob("^XA\r\n", false), QByteArray("^XA\r\n\r\n"));
    // The literal is split after \x10 because a hexadecimal escape takes in every hex digit that
    // follows, and the C of CT is one. With the flag set the header comes first; the closing line
    // end is added either way.
    EXPECT_EQ(networkJob("^XA\r\n", true), QByteArray("\x10" "CT~~CD,~CC^~CT~\r\n\r\n^XA\r\n\r\n"));
}

// IEEE 802.11i-2004, annex H.4 test vectors.
TEST(PreSharedKey, PublishedVectors)
{
    // The ESSID comes first and salts the pass phrase, so swapping the two gives another key. The
    // "wpa" row expects this same key from a pass phrase typed with blanks around it.
    EXPECT_EQ(calculatepsk("IEEE", "password"), "f4283b8e6940bc1d97d04814799eeff98ed1b904ac01079fbff2591de6862e91");
    EXPECT_EQ(calculatepsk("ThisIsASSID", "ThisIsAPassword"),
              "0dc0d6eb90555ed6419756b9a15ec3e3209b63df707dd508d14581f8982721af");
    // The ESSID here has the full 32 bytes the wizard allows.
    EXPECT_EQ(calculatepsk(QString(32, 'Z'), QString(32, 'a')),
              "becb93866bb8c3832cb777c2f559807c8c59afcb6eae734885001300a981cc62");
}

} // namespace
