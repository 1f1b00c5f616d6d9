// TXT record handling: raw TXT data in, make and model, device ID and the
// report-steering keys out.

#include "txtrecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

// DNS wire form: each entry preceded by its length byte.
std::string wire(const std::vector<std::string> &entries)
{
    // Entries are joined with no separator or terminator, so {"ty=LP2"} becomes seven bytes: the
    // value 6, then the six characters.
    std::string out;
    for (const std::string &e : entries) {
        // One byte holds the length, so an entry must stay within 255 bytes; the longest here has
        // 246. An empty entry would write a zero byte, which the parser is expected to take as the
        // end of the record.
        out += char(e.size());
        out += e;
    }
    return out;
}

// Rows fill this aggregate by position, so a new field belongs at the end with a default, or every
// row shifts. Rows that stop early expect no priority, no printer type and no UUID.
struct TxtCase {
    // Also becomes the test's name, so it must be unique and hold only characters googletest
    // accepts there.
    const char *name;
    // A std::string keeps zero bytes inside the data, which the row with a zero length byte
    // depends on.
    std::string data;  // raw TXT data
    std::string makeModel;
    // Without a value, no device ID may be derived at all, as for the single word "LP2"; that
    // differs from an empty ID.
    std::optional<std::string> deviceId;
    // An absent key gives no value, while a key whose text is no number, such as "high", gives 0.
    std::optional<int> priority = std::nullopt;
    bool printerType = false;
    // "UUID=" expects an empty string, and a record without the key expects no value.
    std::optional<std::string> uuid = std::nullopt;
};

// Lets googletest print a failing row by name; it must stay in the namespace of TxtCase to be
// found.
std::ostream &operator<<(std::ostream &os, const TxtCase &c) { return os << c.name; }

class TxtTable : public ::testing::TestWithParam<TxtCase> {};

TEST_P(TxtTable, Derives)
{
    const TxtCase &c = GetParam();
    // The length goes along with the pointer because the data may contain zero bytes and may be
    // empty.
    const zelt::TxtInfo info = zelt::parseTxtRecord(
        reinterpret_cast<const uint8_t *>(c.data.data()), c.data.size());
    EXPECT_EQ(info.makeModel, c.makeModel);
    EXPECT_EQ(info.deviceId, c.deviceId);
    EXPECT_EQ(info.priority, c.priority);
    EXPECT_EQ(info.printerType, c.printerType);
    EXPECT_EQ(info.uuid, c.uuid);
}

// With "usb_A=" in front this makes 246 bytes, which one length byte can hold. Each such key adds
// 243 bytes to the device ID, so eight give 1944 and the ninth is cut after 103, at 2047 in total.
const std::string k240(240, 'x');

// Command sets are expected in a fixed order, not that of the pdl list: PDF comes first even where
// it is listed last. In the row with char(40), the length announces 40 bytes but only 10 follow,
// so that entry is dropped and no priority is expected.
INSTANTIATE_TEST_SUITE_P(
    Records, TxtTable,
    ::testing::Values(
        TxtCase{"UsbKeysAndPdl",
                wire({"usb_MFG=Acme", "usb_MDL=LP-2", "pdl=application/pdf,image/urf"}),
                "Acme LP-2", "MFG:Acme;MDL:LP-2;CMD:PDF,URF;"},
        TxtCase{"UsbKeysKeepTheirCase", wire({"USB_mfg=Acme", "Usb_Mdl=X1"}), "Acme X1",
                "mfg:Acme;Mdl:X1;"},
        TxtCase{"UsbManufacturerAndModelSpellings",
                wire({"usb_MANUFACTURER=Acme", "usb_MODEL=Z9"}), "Acme Z9",
                "MANUFACTURER:Acme;MODEL:Z9;"},
        TxtCase{"TyAloneSplitsMakeFromModel", wire({"ty=Acme LP-2"}), "Acme Acme LP-2",
                "MFG:Acme;MDL:LP-2;"},
        TxtCase{"TyCutAtComma", wire({"ty=Acme LP-2,Rev B"}), "Acme Acme LP-2",
                "MFG:Acme;MDL:LP-2;"},
        TxtCase{"ProductLosesParentheses", wire({"product=(Acme LP-2)"}), "Acme Acme LP-2",
                "MFG:Acme;MDL:LP-2;"},
        TxtCase{"ProductWithoutClosingParenthesis", wire({"product=(Acme"}), "Acme",
                std::nullopt},
        TxtCase{"GhostscriptProductIgnored", wire({"ty=Acme LP-2", "product=(GPL Ghostscript)"}),
                "Acme Acme LP-2", "MFG:Acme;MDL:LP-2;"},
        TxtCase{"LaterKeyOverrides", wire({"ty=Acme LP-2", "ty=Acme LP-3"}), "Acme Acme LP-3",
                "MFG:Acme;MDL:LP-3;"},
        TxtCase{"DesignjetMeansHp", wire({"ty=Designjet T120"}), "Designjet T120",
                "MFG:HP;MDL:T120;"},
        TxtCase{"StylusMeansEpson", wire({"ty=stylus Photo R300"}), "stylus Photo R300",
                "MFG:EPSON;MDL:Photo R300;"},
        TxtCase{"OneWordModelHasNoDeviceId", wire({"ty=LP2"}), "LP2", std::nullopt},
        TxtCase{"NothingAboutTheModel", wire({"txtvers=1", "qtotal=1"}), "Unknown",
                std::nullopt},
        TxtCase{"UsbCmdBlocksSecondCommandSet",
                wire({"usb_MFG=Acme", "usb_MDL=X", "usb_CMD=ZPL", "pdl=application/pdf"}),
                "Acme X", "MFG:Acme;MDL:X;CMD:ZPL;"},
        TxtCase{"CommandSetFromEveryKnownLanguage",
                wire({"ty=Acme X", "pdl=application/postscript,application/vnd.hp-PCL,"
                                   "image/pwg-raster,image/jpeg,application/pdf"}),
                "Acme Acme X", "MFG:Acme;MDL:X;CMD:PDF,PS,PCL,PWG,JPEG;"},
        TxtCase{"PdlWithoutKnownLanguage", wire({"ty=Acme X", "pdl=application/octet-stream"}),
                "Acme Acme X", "MFG:Acme;MDL:X;"},
        TxtCase{"PdlWithoutDeviceId", wire({"pdl=application/pdf"}), "Unknown", std::nullopt},
        TxtCase{"EpsonRepeated", wire({"usb_MFG=EPSON", "usb_MDL=EPSON ET-2750"}),
                "EPSON ET-2750", "MFG:EPSON;MDL:EPSON ET-2750;"},
        TxtCase{"HpRepeated", wire({"usb_MFG=HP", "usb_MDL=HP LaserJet"}), "HP LaserJet",
                "MFG:HP;MDL:HP LaserJet;"},
        TxtCase{"LexmarkRepeated",
                wire({"usb_MFG=Lexmark International", "usb_MDL=Lexmark MS310"}),
                "Lexmark MS310", "MFG:Lexmark International;MDL:Lexmark MS310;"},
        TxtCase{"PriorityWithBlanksAndSign", wire({"priority= -3"}), "Unknown", std::nullopt,
                -3},
        TxtCase{"PriorityNotANumber", wire({"priority=high"}), "Unknown", std::nullopt, 0},
        TxtCase{"SharedQueueKeys", wire({"printer-type=0x801046", "UUID=abc-123"}), "Unknown",
                std::nullopt, std::nullopt, true, "abc-123"},
        TxtCase{"EntryWithoutValueSkipped", wire({"ty", "ty=Acme X"}), "Acme Acme X",
                "MFG:Acme;MDL:X;"},
        TxtCase{"EmptyValueKept", wire({"UUID="}), "Unknown", std::nullopt, std::nullopt,
                false, ""},
        TxtCase{"ZeroLengthByteEndsRecord", wire({"ty=Acme X"}) + '\0' + wire({"priority=3"}),
                "Acme Acme X", "MFG:Acme;MDL:X;"},
        TxtCase{"EntryPastTheEndIgnored", wire({"ty=Acme X"}) + char(40) + "priority=3",
                "Acme Acme X", "MFG:Acme;MDL:X;"},
        TxtCase{"EmptyRecord", "", "Unknown", std::nullopt},
        TxtCase{"DeviceIdCutAt2047",
                wire({"usb_A=" + k240, "usb_B=" + k240, "usb_C=" + k240, "usb_D=" + k240,
                      "usb_E=" + k240, "usb_F=" + k240, "usb_G=" + k240, "usb_H=" + k240,
                      "usb_I=" + k240}),
                "Unknown",
                ("A:" + k240 + ";B:" + k240 + ";C:" + k240 + ";D:" + k240 + ";E:" + k240
                 + ";F:" + k240 + ";G:" + k240 + ";H:" + k240 + ";I:" + k240 + ";")
                    .substr(0, 2047)}),
    [](const ::testing::TestParamInfo<TxtCase> &info) { return std::string(info.param.name); });

// Calls the number parser directly: values beyond int stop at its limits instead of wrapping, and
// digits count up to the first other character, so "12abc" gives 12.
TEST(TxtPriority, ClampsOutOfRange)
{
    EXPECT_EQ(zelt::parsePriority("99999999999999"), INT_MAX);
    EXPECT_EQ(zelt::parsePriority("-99999999999999"), INT_MIN);
    EXPECT_EQ(zelt::parsePriority("12abc"), 12);
}

} // namespace
