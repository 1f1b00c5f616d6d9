// The extraction format text: what the export writes, how a preset is read
// back, the two transforms and the export file.
#include "../settings/SettingsFixture.h"

#include "FormatText.h"
#include "PrinterVars.h"

#include <QStandardPaths>

using UtilityMod::Keys;

using namespace Extraction;
using UtilityMod::printerVars;

namespace {

// The settings section's keys in the format's order, the spellings included.
const char *const kOrder[] = {
    "vpFormatname", "vpPname", "vpPtype", "vpPaddress", "vpPqueue", "vpPort", "vpUser", "vpThermalIte",
    "vpThermalModel", "vpThermalMod", "vpResolution", "vpDPIopts", "vpSpeed", "vpTemp", "vpCutter", "vpCutEvery",
    "vpPeeler", "vpRewinder", "vpMeth", "vpEdge", "vpGap", "vpOrient", "vpBlackMark", "vpRev", "vpPOffset",
    "vpThresh", "vpTwoUp", "vpPrinterSpec", "vpHeadWid", "vpSpeOpts", "vpExtrac", "vpRot", "vpScale",
    "vpExtractPageWidth", "vpExtractPageHeight", "vpWidth", "vpHeight", "vpTMarg", "vpLMarg", "vpCropT", "vpCropL",
    "vpCropWid", "vpCropHei", "vpRepAcc", "vpRepDwn", "vpRepHMrg", "vpRepVMrg", "vpOver", "vpOverT", "vpOverL",
    "vpOverW", "vpOverH", "vpOverTT", "vpOverTL", "vpStartPage", "vpEndPage", "vpUpDown", "vpBarOffset",
    "vpDitherMode", "vpDeP", "vpOverideCopies", "vpCopiesDialog", "vpHeadSelect", "vpRaw", "vpForceExtrac",
    "vpAmazSpecial", "vpUsePrinterSettings", "vpstartStop"};

class FormatTextTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Test mode makes QStandardPaths give a separate test location, so the export and the
        // clean-up in TearDown work there and not in the user's own data folder.
        QStandardPaths::setTestModeEnabled(true);
        set(Keys::DPIOpts, QStringLiteral("203"));
        set(Keys::headwidth, QStringLiteral("4"));
        setTransformKeys(QString(), QString());
    }
    void TearDown() override
    {
        // The folder has to go while test mode is still on. After the next line the path would be
        // the real application data folder, and removeRecursively would delete that.
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
        SettingsFixture::TearDown();
    }
    // Gives what follows the key's '=' on the first line that has the key. The '=' is part of the
    // comparison, so vpOver does not pick up vpOverT, and <missing> keeps an absent key apart from
    // an empty value.
    static QString valueOf(const QStringList &lines, const QString &key)
    {
        for (const QString &line : lines) {
            if (line.startsWith(key + '='))
                return line.mid(key.size() + 1);
        }
        return QStringLiteral("<missing>");
    }
};

TEST_F(FormatTextTest, FreshRecordExport)
{
    set(Keys::Address, QStringLiteral("admin:secret@printserver/labels"));
    set(Keys::vpPrinterSpec, QStringLiteral("SPEC"));
    addSize(QStringLiteral("Label 4 x 6"), 4, 6);
    const std::optional<QString> text = makeFormatText(QStringLiteral("UPS"));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains('\r'));
    ASSERT_TRUE(text->endsWith('\n'));
    // The last line feed is cut off before the split, since it would otherwise add an empty entry
    // and make 81 lines out of 80.
    const QStringList lines = text->left(text->size() - 1).split('\n');
    ASSERT_EQ(lines.size(), 68 + 8 + 1 + 2 + 1); // settings, spares, endsettings, pages section, one size
    for (int i = 0; i < 68; ++i)
        EXPECT_TRUE(lines[i].startsWith(QLatin1String(kOrder[i]) + '=')) << i << lines[i].toStdString();
    EXPECT_EQ(lines[0], "vpFormatname=UPS");
    EXPECT_EQ(valueOf(lines, "vpPort"), "515");
    EXPECT_EQ(valueOf(lines, "vpUser"), "Me");
    EXPECT_EQ(valueOf(lines, "vpMeth"), "False");
    EXPECT_EQ(valueOf(lines, "vpExtrac"), "False");
    EXPECT_EQ(valueOf(lines, "vpOver"), "0");
    EXPECT_EQ(valueOf(lines, "vpSpeOpts"), "SPEC");
    EXPECT_EQ(valueOf(lines, "vpPaddress"), "printserver/labels"); // credentials stay out of the file
    for (int i = 68; i < 76; ++i)
        EXPECT_EQ(lines[i], "vpSpare=");
    // Page sizes are in hundredths of a millimetre with the fraction cut off: 4 in is 10160, while
    // 6 x 25.4 gives 152.39999999999998 in a double and so 15239, not 15240.
    EXPECT_EQ(lines.mid(76), (QStringList{"endsettings", "startpages", "Label 4 x 6=10160,15239,0", "endpages"}));
}

TEST_F(FormatTextTest, PageLines)
{
    set(Keys::extracWidth, QStringLiteral("5080"));
    EXPECT_TRUE(makeFormatText(QString())->contains("\nstartpages\nExtract=23106,29703\nendpages\n"));
    set(Keys::extracPageWidth, QStringLiteral("612"));
    set(Keys::extracPageHeight, QStringLiteral("792"));
    // Points become hundredths of a millimetre: 612 / 72 x 25.4 is 215.9 mm and 792 gives 279.4
    // mm. Both come out one below the exact 21590 and 27940, as truncating a double just short of
    // them does.
    EXPECT_TRUE(makeFormatText(QString())->contains("\nExtract=21589,27939\n"));
    set(Keys::extracWidth, QStringLiteral("0"));
    // A width of 0 takes the Extract line out although both page keys are still set, and the
    // section markers stay with nothing between them.
    EXPECT_TRUE(makeFormatText(QString())->endsWith("\nstartpages\nendpages\n"));
}

TEST_F(FormatTextTest, ExportFileAndItsFailures)
{
    ASSERT_TRUE(makeexpofile(QStringLiteral("UPS")));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/formats/";
    const QString first = readText(folder + "textUPS.prt");
    EXPECT_TRUE(first.startsWith("vpFormatname=UPS\n"));
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup), 0);

    // An empty name is allowed and gives text.prt; a name that leaves the folder is not.
    EXPECT_TRUE(makeexpofile(QString()));
    EXPECT_TRUE(QFileInfo::exists(folder + "text.prt"));
    QString error;
    EXPECT_FALSE(makeexpofile(QStringLiteral("../x"), &error));
    EXPECT_FALSE(error.isEmpty());

    // A key the record lacks fails before anything is touched: the old file stays.
    set(Keys::orient, QStringLiteral("3"));
    // The key is removed, not set to an empty value, since it is the absence that stops the
    // export. The message has to name the key.
    printerVars->remove(Keys::DPIOpts);
    EXPECT_FALSE(makeexpofile(QStringLiteral("UPS"), &error));
    EXPECT_TRUE(error.contains("DPIOpts"));
    // orient was changed before the failing call, so a rewritten file would differ from the first
    // text. Equality shows that the export stopped before it replaced the file.
    EXPECT_EQ(readText(folder + "textUPS.prt"), first);

    // With an export key the file is the transformed text, and the preset
    // transform with the same key gives the text back.
    set(Keys::DPIOpts, QStringLiteral("203"));
    setTransformKeys(QStringLiteral("abc def.ghi"), QStringLiteral("k3y 'with; blanks"));
    ASSERT_TRUE(makeexpofile(QStringLiteral("UPS")));
    const QByteArray hidden = readFileBytes(folder + "textUPS.prt");
    EXPECT_FALSE(hidden.contains("vpFormatname"));
    // The expected text is built anew from the record and not taken from first, because orient is
    // now 3. The key goes in as Mac Roman bytes, and the result is compared in the same encoding.
    EXPECT_EQ(presetTransform(hidden, *toMacRoman(exportKey())), *toMacRoman(*makeFormatText(QStringLiteral("UPS"))));
    EXPECT_TRUE(presetTransform("not hex at all", "key").isEmpty());
}

TEST(MacRoman, ThroughIconv)
{
    EXPECT_EQ(*toMacRoman(QString::fromUtf8("é")), QByteArray("\x8e"));
    EXPECT_EQ(fromMacRoman(QByteArray("\x8e")), QString::fromUtf8("é"));
    // One character without a Mac Roman code, here the check mark, makes the whole conversion
    // return no value; nothing is replaced or left out.
    EXPECT_FALSE(toMacRoman(QString::fromUtf8("€ ✓")));
}

// The reading rules on one key at a time: what the line stores, or that it
// leaves the record as it was.
struct ReadRow {
    const char *name;
    const char *text;
    const char *key;
    const char *stored; // nullptr: unchanged
    // Whether the line must be reported as refused. An unknown key leaves the record unchanged
    // too, but is not reported.
    bool dropped;
};
class ReadRowTest : public SettingsFixture, public ::testing::WithParamInterface<ReadRow> {};
TEST_P(ReadRowTest, Rows)
{
    const ReadRow &row = GetParam();
    set(Keys::extracRot, QStringLiteral("0"));
    set(Keys::startStop, QStringLiteral("old"));
    set(Keys::extrac, true);
    const QString before = text(UtilityMod::keyNamed(QString::fromLatin1(row.key)));
    const FormatApplyResult r = applyFormatText(QString::fromUtf8(row.text), *printerVars);
    EXPECT_EQ(text(UtilityMod::keyNamed(QString::fromLatin1(row.key))), row.stored ? QString::fromUtf8(row.stored) : before);
    EXPECT_EQ(!r.dropped.isEmpty(), row.dropped);
}
// Blanks are not trimmed: "90 " is refused as a rotation, and "vpRot =90" has the unknown key
// "vpRot ", which is passed over. A placement has a bar between its two values and may not have a
// third, while a move list closes each value with a bar, so 100|200 without the last one is
// refused. endsettings does not stop the reading; a vpRot line after it still counts.
const ReadRow kReads[] = {
    {"trueAsOne", "vpExtrac=1", "extrac", "True", false},
    {"trueAsText", "vpExtrac=True", "extrac", "True", false},
    {"trueAnyCase", "vpExtrac=tRUE", "extrac", "True", false},
    {"zeroIsFalse", "vpExtrac=0", "extrac", "False", false},
    {"blankOneIsFalse", "vpExtrac= 1", "extrac", "False", false},
    {"rotation", "vpRot=90", "extracRot", "90", false},
    {"rotationTrailingBlank", "vpRot=90 ", "extracRot", nullptr, true},
    {"blankBeforeEqualsIsNoKey", "vpRot =90", "extracRot", nullptr, false},
    {"rotationNotQuarter", "vpRot=45", "extracRot", nullptr, true},
    {"valueEndsAtSecondEquals", "vpstartStop=a=b", "startStop", "a", false},
    {"startStopWithQuote", "vpstartStop=a\"b", "startStop", nullptr, true},
    {"startStopWithSemicolon", "vpstartStop=^XA;x", "startStop", nullptr, true},
    {"carriageReturnValue", "vpRot=90\r", "extracRot", nullptr, true},
    {"lineFeedSplitsValue", "vpstartStop=x\nvpRot=180", "extracRot", "180", false},
    {"laterLineWins", "vpRot=90\nvpRot=270", "extracRot", "270", false},
    {"unknownKey", "vpPname=Other", "Name", nullptr, false},
    {"blankLines", "\n   \n\t\n", "extracRot", nullptr, false},
    {"afterEndSettings", "endsettings\nstartpages\nvpRot=180\nendpages", "extracRot", "180", false},
    {"twoPlacement", "vpLMarg=120|340", "extracLeft", "120|340", false},
    {"threePlacementsRefused", "vpLMarg=1|2|3", "extracLeft", nullptr, true},
    {"moveList", "vpOverT=100|200|", "overTop", "100|200|", false},
    {"moveListWithoutLastBar", "vpOverT=100|200", "overTop", nullptr, true},
    {"pageTwoFraction", "vpUpDown=-123.4", "2+VAdjust", "-123.4", false},
    {"hugeNumberRefused", "vpExtractPageWidth=99999999999999999999", "extracPageWidth", nullptr, true},
    {"overAsText", "vpOver=2", "over", "2", false},
};
INSTANTIATE_TEST_SUITE_P(Rows, ReadRowTest, ::testing::ValuesIn(kReads),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FormatTextTest, ExportReadsBackAsWritten)
{
    set(Keys::extrac, true);
    set(Keys::forceExtrac, true);
    set(Keys::extracRot, QStringLiteral("270"));
    set(Keys::overTop, QStringLiteral("5|6|"));
    const QString exported = *makeFormatText(QStringLiteral("round"));
    // Resetting the record first means that the values checked below can only have come from the
    // exported text.
    UtilityMod::SetPrintSetDefaults();
    const FormatApplyResult r = applyFormatText(exported, *printerVars);
    // Far fewer than the 68 settings written: lines such as vpPname are exported but passed over
    // on reading, without being listed as dropped.
    EXPECT_EQ(r.applied, 28);
    EXPECT_TRUE(r.dropped.isEmpty()) << r.dropped.join(", ").toStdString();
    EXPECT_TRUE(printerVars->boolean(Keys::extrac));
    EXPECT_TRUE(printerVars->boolean(Keys::forceExtrac));
    EXPECT_EQ(text(Keys::extracRot), "270");
    EXPECT_EQ(text(Keys::overTop), "5|6|");
}

} // namespace
