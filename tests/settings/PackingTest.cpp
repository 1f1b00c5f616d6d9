// Packed settings lines and resolution entries.
#include "SettingsFixture.h"

using UtilityMod::MakeDPIs;
using UtilityMod::MakeQuasiSets;
using UtilityMod::printerVars;

namespace {

// Checks how the settings record is packed into numbered *QuasiSet lines and how a list of
// resolutions becomes *Resolution entries. The packing tests fill printerVars, starting from the
// default record or from the bare one that emptyRecord() puts in its place, and compare the text
// MakeQuasiSets() builds from it. Both builders end their lines with the shared UtilityMod::eol,
// so lines(), which splits at CR, works only while eol is CR.
class PackingTest : public SettingsFixture {
protected:
    void emptyRecord() { printerVars = std::make_shared<UtilityMod::PrinterVars>(); }
    static QStringList lines() { return MakeQuasiSets().split(QLatin1Char('\r'), Qt::SkipEmptyParts); }
};

TEST_F(PackingTest, SpecExamples)
{
    emptyRecord();
    EXPECT_EQ(MakeQuasiSets(), QStringLiteral("*QuasiSet0: \"\"\r"));
    set(Keys::Name, QStringLiteral("Shipping"));
    set(Keys::DPI, QStringLiteral("203"));
    EXPECT_EQ(MakeQuasiSets(), QStringLiteral("*QuasiSet0: \"Name=Shipping;DPI=203;\"\r"));
    UtilityMod::eol = QStringLiteral("\n");
    EXPECT_TRUE(MakeQuasiSets().endsWith(QStringLiteral("\"\n")));
}

TEST_F(PackingTest, DefaultRecordKeepsNameAndDpiInFirstLinesAndLinesWithinLimit)
{
    set(Keys::Name, QStringLiteral("Warehouse Printer"));
    const QStringList packed = lines();
    ASSERT_GE(packed.size(), 2);
    EXPECT_TRUE(packed.at(0).startsWith(QStringLiteral("*QuasiSet0: \"Connection=;DefaultQueue=True;")));
    EXPECT_TRUE(packed.at(0).contains(QStringLiteral("Name=Warehouse Printer;")));
    EXPECT_TRUE(packed.at(0).contains(QStringLiteral("DPI=203;")));
    // Splitting took the CR away, so 1 is added back before the comparison with 255.
    for (const QString &line : packed)
        EXPECT_LE(line.size() + 1, 255) << line.toStdString();
    EXPECT_TRUE(packed.last().contains(QStringLiteral("isInstalling=True;\"")));
}

TEST_F(PackingTest, LineBreakBoundaries)
{
    // One key "a" with a value that makes a piece of n characters: "a=" + v + ";".
    auto piece = [](int n) { return QString(n - 3, QLatin1Char('v')); };
    emptyRecord();
    keep("a", piece(200));
    // The prefix takes 13 characters and the closing quote 1, so a full line with its CR has 239 +
    // 14 + 1 = 254, or 255 once the number has two digits.
    keep("b", piece(39)); // 200 + 39 = 239: the body's limit, still on line 0
    EXPECT_EQ(lines().size(), 1);
    keep("b", piece(40)); // one more starts a new line
    ASSERT_EQ(lines().size(), 2);
    EXPECT_TRUE(lines().at(1).startsWith(QStringLiteral("*QuasiSet1: \"b=")));

    emptyRecord();
    // Longer than a line: line 0 stays empty. Such a line passes CUPS's 255
    // bytes, so the PPD writer refuses the value before it packs anything
    // (RefusedValueTest's longValue row).
    keep("long", piece(300));
    keep("c", QStringLiteral("1"));
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines().at(0), QStringLiteral("*QuasiSet0: \"\""));
    EXPECT_EQ(lines().at(2), QStringLiteral("*QuasiSet2: \"c=1;\""));

    emptyRecord();
    for (int i = 0; i < 12; ++i)
        keep(QByteArray("k" + QByteArray::number(i)).constData(), piece(200));
    EXPECT_TRUE(lines().at(10).startsWith(QStringLiteral("*QuasiSet10: \"k10=")));
}

TEST_F(PackingTest, OrderEmptyKeysAndRestoredKeys)
{
    emptyRecord();
    keep("first", QStringLiteral("1"));
    keep("", QStringLiteral("ignored"));
    keep("second", QStringLiteral("2"));
    keep("FIRST", QStringLiteral("3")); // re-stored: keeps its place and spelling
    EXPECT_EQ(MakeQuasiSets(), QStringLiteral("*QuasiSet0: \"first=3;second=2;\"\r"));
}

TEST_F(PackingTest, CharactersThatWouldBreakALineAreEncoded)
{
    emptyRecord();
    set(Keys::Model, QStringLiteral("a\"b\nc\rd;e=f%41g 50%"));
    keep("k=y", QStringLiteral("v"));
    const QString packed = MakeQuasiSets();
    // A bare quote, line end or ";" would end the value, the line or the piece too early. "%" is
    // encoded where two hex digits follow: %41 becomes %2541, or it would read back as "A", while
    // the last "50%" stays. "=" stays in a value but becomes %3D in a key.
    EXPECT_EQ(packed, QStringLiteral("*QuasiSet0: \"Model=a%22b%0Ac%0Dd%3Be=f%2541g 50%;k%3Dy=v;\"\r"));
}

// A single number counts for both directions, so 203 gives [203 203], while "300 600" gives
// 300x600dpi.
struct DpiRow {
    const char *name;
    const char *list;
    const char *expected; // lines joined with "|"
};

class DpiTest : public SettingsFixture, public ::testing::WithParamInterface<DpiRow> {};

TEST_P(DpiTest, Entries)
{
    UtilityMod::eol = QStringLiteral("|");
    EXPECT_EQ(MakeDPIs(QString::fromLatin1(GetParam().list)), QString::fromLatin1(GetParam().expected));
}

const DpiRow kDpis[] = {
    {"three", "203,300,600",
     "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"|"
     "*Resolution 300dpi/300 DPI: \"<</HWResolution[300 300]>>setpagedevice\"|"
     "*Resolution 600dpi/600 DPI: \"<</HWResolution[600 600]>>setpagedevice\"|"},
    {"acrossAndDown", "300 600", "*Resolution 300x600dpi/300 600 DPI: \"<</HWResolution[300 600]>>setpagedevice\"|"},
    {"blankAfterComma", "203, 300",
     "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"|"
     "*Resolution 300dpi/300 DPI: \"<</HWResolution[300 300]>>setpagedevice\"|"},
    {"emptyItem", "203,", "*Resolution 203dpi/203 DPI: \"<</HWResolution[203 203]>>setpagedevice\"|"},
    {"quoteCannotEndTheValue", "203\"x", "*Resolution 203<22>xdpi/203<22>x DPI: \"<</HWResolution[203<22>x 203<22>x]>>setpagedevice\"|"},
};
INSTANTIATE_TEST_SUITE_P(Rows, DpiTest, ::testing::ValuesIn(kDpis), [](const auto &info) { return std::string(info.param.name); });

} // namespace
