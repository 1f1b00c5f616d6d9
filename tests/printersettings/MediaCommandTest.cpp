// The media-type command against a vector typed from the protocol's byte
// layout, its packet structure, and the hexadecimal converter.
#include "MediaCommand.h"
#include "MediaUpdate.h"

#include <gtest/gtest.h>

using namespace PrinterSettings;

namespace {

// Typed byte by byte from the layout; "CC" is the media code.
const char kGolden[] =
    "00 00 00 1b 01 40 45 4a 4c 20 31 32 38 34 2e 34 0a 40 45 4a 4c 0a 40 45 4a 4c 0a "
    "00 00 00 08 01 00 00 10 "
    "00 00 00 11 01 00 09 45 50 53 4f 4e 2d 44 41 54 41 "
    "00 00 00 11 01 00 09 45 50 53 4f 4e 2d 43 54 52 4c "
    "00 00 00 12 01 00 09 45 50 53 4f 4e 2d 58 43 54 52 4c "
    "00 00 00 18 01 00 09 45 50 53 4f 4e 2d 44 4f 57 4e 43 4f 4e 54 45 4e 54 "
    "00 00 00 11 01 00 01 40 40 ff ff 02 00 00 00 00 00 "
    "00 00 00 0d 01 00 04 40 40 00 80 ff ff "
    "40 40 00 5a 00 01 "
    "00 00 00 1b 01 40 45 4a 4c 20 31 32 38 34 2e 34 0a 40 45 4a 4c 20 20 20 20 20 0a "
    "1b 40 "
    "1b 28 52 08 00 00 52 45 4d 4f 54 45 31 "
    "45 58 06 00 00 00 00 00 24 CC "
    "53 56 00 00 "
    "1b 00 00 00 "
    "1b 40 "
    "1b 28 52 08 00 00 52 45 4d 4f 54 45 31 "
    "4a 45 01 00 00 "
    "1b 00 00 00 "
    "00 00 00 0a 01 00 02 40 40 00 ";

// The code is the pair of hexadecimal digits that takes the place of "CC" in kGolden, so the three
// media differ in that one byte.
struct Medium {
    const char *word;
    const char *code;
};

class MediaCommand : public ::testing::TestWithParam<Medium> {};

TEST_P(MediaCommand, MatchesTheLayoutAndItsPackets)
{
    const Medium m = GetParam();
    // The replacement is case-sensitive and the golden text writes its bytes in lower case, so the
    // capitals "CC" match only the placeholder.
    const QString expected = QString::fromLatin1(kGolden).replace(QLatin1String("CC"), QLatin1String(m.code));
    const QString hex = mediaCommandHex(QString::fromLatin1(m.word));
    EXPECT_EQ(hex, expected);

    const QByteArray bytes = UtilityMod::usbhexconverter(hex);
    ASSERT_EQ(bytes.size(), kMediaCommandSize);
    EXPECT_EQ(uchar(bytes.at(kMediaCodeOffset)), QByteArray::fromHex(m.code).at(0));

    // After the 27-byte EJL entry, packets follow one another by their
    // big-endian Length, which counts the header, up to the last byte.
    QList<int> sizes;
    int at = 27;
    // Only the last two of a packet's first four bytes hold the length. The long packet starts 40
    // 40 00 5a, so reading all four as one number would give far more than its 90 bytes.
    while (at + 4 <= bytes.size()) {
        const int length = (uchar(bytes.at(at + 2)) << 8) | uchar(bytes.at(at + 3));
        // Six bytes is the shortest header here. The check also keeps the walk moving: a length of
        // 0 would leave the position where it is and the loop would not end.
        ASSERT_GE(length, 6);
        sizes << length;
        at += length;
    }
    // The last packet must end exactly at the end of the data: 27 + 214 bytes of packets = 241. A
    // wrong length would stop short of this or run past it.
    EXPECT_EQ(at, bytes.size());
    // The first seven lengths add up to 114, so the 90-byte packet starts at 27 + 114 = 141. Its
    // header, the EJL text, the reset and the REMOTE1 entry take 6 + 27 + 2 + 13 = 48 bytes, which
    // puts EX at 189.
    EXPECT_EQ(sizes, (QList<int>{8, 17, 17, 18, 24, 17, 13, 90, 10}));
    // EX's little-endian count covers the code byte.
    EXPECT_EQ(bytes.mid(189, 4), QByteArray("EX\x06\x00", 4));
}

INSTANTIATE_TEST_SUITE_P(Words, MediaCommand,
                         ::testing::Values(Medium{"continuous", "00"}, Medium{"diecut", "02"},
                                           Medium{"blackmark labels", "03"}));

TEST(MediaCommandWords, OnlyTheThreeWordsMakeACommand)
{
    // The words are matched whole and with their case: "Diecut" and "blackmark" are refused. A
    // refusal is an empty text, which callers have to check before they send anything.
    for (const char *word : {"", "Diecut", "blackmark", "- "})
        EXPECT_TRUE(mediaCommandHex(QString::fromLatin1(word)).isEmpty()) << word;
    // The popup rows, the wizard's wording of the continuous row included.
    EXPECT_EQ(mediaWordOfRow("Die Cut Standard Labels On Rolls (with backing between each label)"), "diecut");
    EXPECT_EQ(mediaWordOfRow("Continuous Paper (Or Continuous Labels)"), "continuous");
    EXPECT_EQ(mediaWordOfRow("Continuous Paper (Or Continuous Labels No Gaps)"), "continuous");
    EXPECT_EQ(mediaWordOfRow("Black Marked on underside of backing Labels"), "blackmark labels");
    // The separator row gives an empty word, and an empty word makes no command, so choosing that
    // row cannot reach the printer.
    EXPECT_EQ(mediaWordOfRow("- "), "");
}

TEST(TemporaryQueue, UriFromTheRecordsBackend)
{
    // Only the vusb URI gets the extra option. It is joined with "&" because the URI already has a
    // query; usb and socket URIs pass through unchanged, and the bare word "port" becomes a local
    // socket address.
    EXPECT_EQ(tempQueueUri("vusb://ColorWorks?serial=A1"), "vusb://ColorWorks?serial=A1&Opt=BXVG");
    EXPECT_EQ(tempQueueUri("usb://EPSON/CW-C4000?serial=A1"), "usb://EPSON/CW-C4000?serial=A1");
    EXPECT_EQ(tempQueueUri("port"), "socket://localhost:6631");
    EXPECT_EQ(tempQueueUri("socket://127.0.0.1:9100"), "socket://127.0.0.1:9100");
    // Each value one argument: a quote in a discovered URI stays inside it.
    const UtilityMod::Command c = tempQueueCommand("socket://a'b;c", "/x y/pdf.ppd");
    // The arguments are compared as a list, so the blank in the PPD path needs no quoting either.
    // The text after -D is the description by which a queue of this name can be told from someone
    // else's.
    EXPECT_EQ(c.arguments, (QStringList{"-p", "tempPrinterEpson", "-v", "socket://a'b;c", "-P", "/x y/pdf.ppd", "-D",
                                        "Dunmere Epson Install Printer", "-o", "printer-is-shared=false"}));
}

TEST(TemporaryQueue, WizardAsksForColorWorksModelsOnly)
{
    // Both the driver type and the model must match. The model is compared whole: "2" and "283"
    // share leading digits with accepted models and are still refused, as is "28" under another
    // driver type.
    for (const char *model : {"28", "280", "281", "282"})
        EXPECT_TRUE(wizardAsksMediaType("Epson Colorworks", model)) << model;
    EXPECT_FALSE(wizardAsksMediaType("Epson Colorworks", "283"));
    EXPECT_FALSE(wizardAsksMediaType("Epson Colorworks", "2"));
    EXPECT_FALSE(wizardAsksMediaType("Vivoz", "28"));
}

// The expected bytes are built with an explicit length where they are written as escapes, so the
// comparison does not depend on where a C string would end.
struct HexCase {
    const char *name;
    const char *text;
    QByteArray bytes;
};

class HexConverter : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexConverter, DecodesBlankEndedPairs)
{
    EXPECT_EQ(UtilityMod::usbhexconverter(QString::fromLatin1(GetParam().text)), GetParam().bytes);
}

// A pair counts once a blank follows it: "41 42" yields only "A", which is why the golden text
// ends in a blank. A second blank adds no byte. The last argument names each case from its name
// field, and GoogleTest wants letters and digits there, hence the camel case.
INSTANTIATE_TEST_SUITE_P(Cases, HexConverter,
                         ::testing::Values(HexCase{"pairs", "4c 20 ", QByteArray("\x4c\x20", 2)},
                                           HexCase{"doubleBlank", "41  42 ", QByteArray("AB")},
                                           HexCase{"empty", "", QByteArray()},
                                           HexCase{"unterminatedLast", "41 42", QByteArray("A")},
                                           HexCase{"upperCase", "FF 0A ", QByteArray("\xff\x0a", 2)}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
