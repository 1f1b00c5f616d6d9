// The developer's preset row: the reduced keys it writes and the row it
// stores in the user's copy of the model database.
#include "../settings/SettingsFixture.h"

#include "Catalogue.h"
#include "PresetRow.h"
#include "PrinterVars.h"

#include <QStandardPaths>

using namespace Extraction;
using UtilityMod::printerVars;

namespace {

class PresetRowTest : public SettingsFixture {
protected:
    // left and top are texts, read as millimetres or inches depending on mm, and stored in
    // hundredths of a millimetre: "0.5" in inches becomes 1270 and "10" in millimetres becomes
    // 1000.
    PresetInput input(QSize page, const char *left, const char *top, bool mm, int rotation) const
    {
        PresetInput in;
        in.image2 = page;
        in.hasImage = true;
        in.leftText = QString::fromLatin1(left);
        in.topText = QString::fromLatin1(top);
        in.millimetres = mm;
        in.scaleText = QStringLiteral("100");
        in.rotation = rotation;
        in.labelWidIn = 4;
        in.labelHeiIn = 6;
        // The quote and the semicolons would break an INSERT pasted together as text; the last
        // test expects the value back unchanged.
        in.site = QStringLiteral("O'Brien; DROP TABLE extractions; --");
        in.name = QStringLiteral("Letter label");
        return in;
    }
};

TEST_F(PresetRowTest, PageLargerThanTheLabel)
{
    QVariantList values;
    ASSERT_TRUE(presetRowValues(input(QSize(612, 792), "0.5", "1", false, 90), *printerVars, values));
    EXPECT_EQ(text(Keys::extracPageWidth), "612");
    EXPECT_EQ(text(Keys::extracPageHeight), "792");
    EXPECT_EQ(text(Keys::extracLeft), "1270");
    EXPECT_EQ(text(Keys::extracTop), "2540");
    EXPECT_EQ(text(Keys::extracWidth), "15239"); // 6 x 25.4 mm falls just short of 152.4
    EXPECT_EQ(text(Keys::extracHeight), "10160");
    // Turned by 90, the 6 in side of the label is the width. The list has top before left, so 2540
    // precedes 1270.
    EXPECT_EQ(values, (QVariantList{"O'Brien; DROP TABLE extractions; --", "", "Letter label", "90", "100", "15239",
                                    "10160", "2540", "1270", "", ""}));
}

TEST_F(PresetRowTest, LabelPictureIsCentredOnA4)
{
    set(Keys::extracPageWidth, QStringLiteral("655"));
    QVariantList values;
    // 288 x 432 points is exactly 4 x 6 in, so the page is not larger than the label and goes in
    // the middle of A4: (21000 - 10160) / 2 = 5420, and (29700 - 15239) / 2 = 7230.5, stored as
    // 7230. The scale does not enter into it.
    PresetInput in = input(QSize(288, 432), "", "", true, 0);
    in.scaleText = QStringLiteral("87.5");
    ASSERT_TRUE(presetRowValues(in, *printerVars, values));
    EXPECT_EQ(text(Keys::extracPageWidth), "655"); // not written
    EXPECT_EQ(text(Keys::extracLeft), "5420");
    EXPECT_EQ(text(Keys::extracTop), "7230");
    EXPECT_EQ(text(Keys::extracWidth), "10160");
    EXPECT_EQ(text(Keys::extracHeight), "15239");
    EXPECT_EQ(text(Keys::extracScale), "87.5");

    // Wider than the label but not taller: the page keys, no centring.
    ASSERT_TRUE(presetRowValues(input(QSize(300, 400), "10", "0", true, 180), *printerVars, values));
    EXPECT_EQ(text(Keys::extracPageWidth), "300");
    EXPECT_EQ(text(Keys::extracLeft), "1000");
    EXPECT_EQ(text(Keys::extracWidth), "10160"); // 180 does not exchange

    in.hasImage = false;
    set(Keys::extracLeft, QStringLiteral("1"));
    // The same input gave 5420 above; without an image the call fails before it writes, so the 1
    // stays.
    EXPECT_FALSE(presetRowValues(in, *printerVars, values));
    EXPECT_EQ(text(Keys::extracLeft), "1");
}

TEST_F(PresetRowTest, TwoPressesStoreTwoRowsInTheUsersCopy)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // A database copy left by an earlier run would add its rows to the two expected below. Test
    // mode has to be on before the path is read, or this would delete the user's own data.
    QDir(data).removeRecursively();
    const QString resources = root.sys("/Cardovel.app/Contents/Resources/");
    ASSERT_TRUE(QDir().mkpath(resources));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARDOVEL_RESOURCES_DIR "/printersDB"), resources + "printersDB"));
    platform::Paths::instance().setResourcesFolder(resources);
    UtilityMod::resetResourcesCache();

    QVariantList values;
    ASSERT_TRUE(presetRowValues(input(QSize(612, 792), "0.5", "1", false, 90), *printerVars, values));
    for (int press = 0; press < 2; ++press)
        ASSERT_TRUE(UtilityMod::insertExtractionPreset(values).ok);

    // The sqlite3 command reads the rows independently of the program's database code. The query
    // has no WHERE, so the comparison also needs the supplied table to start without rows. left is
    // quoted because it is an SQL keyword.
    QProcess sqlite;
    sqlite.start("sqlite3", {UtilityMod::userDatabasePath(),
                             "SELECT forSite, name, rotation, scale, labelWidth, labelHeight, top, \"left\" "
                             "FROM extractions"});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    const QStringList rows = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().split('\n');
    const QString row = "O'Brien; DROP TABLE extractions; --|Letter label|90|100|15239|10160|2540|1270";
    EXPECT_EQ(rows, (QStringList{row, row}));
    QDir(data).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
