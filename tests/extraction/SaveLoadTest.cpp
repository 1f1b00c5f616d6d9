// Save and Load of an extraction recipe: the keys Save writes from the
// window's state, the state Load gives back, the ends of Save, and round
// trips through the record and through a real PPD.
#include "../settings/SettingsFixture.h"

#include "ExtractionKeys.h"
#include "ExtractionLoad.h"
#include "ExtractionSave.h"
#include "HelperMod.h"
#include "PrinterVars.h"
#include "RecipeKeys.h"

using UtilityMod::Keys;

using namespace Extraction;
using UtilityMod::printerVars;

namespace {

const QSize kLetter(612, 792);

// The window as the user left it: a page at a scale and rotation, a label
// frame at a place on the displayed page.
SaveSnapshot snapshotFor(QSize page, int rotation, double scale, qint64 w, qint64 h, qint64 x, qint64 y)
{
    SaveSnapshot s;
    s.image2 = page;
    s.image = displayedPageSize(page, scale, rotation);
    s.pictureLoc = QStringLiteral("/tmp/sample.pdf");
    s.rotation = rotation;
    s.scaleText = QString::number(scale);
    s.labelWid = w;
    s.labelHei = h;
    s.xPos = x;
    s.yPos = y;
    s.vAdjustText = QStringLiteral("0");
    return s;
}

// The window after Load, as the editor shows it once the same page is dropped.
SaveSnapshot snapshotFrom(const LoadedExtraction &l, QSize page)
{
    SaveSnapshot s = snapshotFor(page, l.rotation, l.scale, l.labelWid, l.labelHei, l.startX, l.startY);
    s.shipment = l.shipment;
    s.crop = l.crop;
    if (l.crop)
        s.cropRect = l.cropRect;
    s.multipleLabels = l.repeats;
    s.across = l.across;
    s.down = l.down;
    s.hSpace = l.hSpace;
    s.vSpace = l.vSpace;
    s.moveFrom = l.moveFrom;
    s.moveTo = l.moveTo;
    s.vAdjustText = l.vAdjustText;
    return s;
}

class SaveTest : public SettingsFixture {};

TEST_F(SaveTest, WorkedExampleAtHalfScaleTurnedQuarter)
{
    // A 612 x 792 page shown at 50 % and turned 90 degrees is 396 x 306; the
    // figures below are the ones a 288 x 144 frame at (10, 20) must give.
    SaveSnapshot s = snapshotFor(kLetter, 90, 50, 288, 144, 10, 20);
    s.image = QSize(306, 396);
    const SaveResult r = saveExtraction(s, *printerVars);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved);
    EXPECT_EQ(text(Keys::extracLeft), "1411");
    EXPECT_EQ(text(Keys::extracTop), "564");
    EXPECT_EQ(text(Keys::extracScale), "50");
    EXPECT_EQ(text(Keys::extracRot), "90");
    EXPECT_EQ(text(Keys::extracWidth), "5080");
    EXPECT_EQ(text(Keys::extracHeight), "10160");
    EXPECT_EQ(text(Keys::extracPageWidth), "612");
    EXPECT_EQ(text(Keys::extracPageHeight), "792");
    EXPECT_TRUE(printerVars->boolean(Keys::extrac));
    EXPECT_TRUE(printerVars->boolean(Keys::forceExtrac));
    EXPECT_EQ(r.extractionImage, "/tmp/sample.pdf");
}

TEST_F(SaveTest, CropRepeatsMoveSectionsAndPageTwo)
{
    SaveSnapshot s = snapshotFor(kLetter, 0, 80, 288, 432, 0, 0); // k = 1.25
    s.crop = false;
    ASSERT_EQ(saveExtraction(s, *printerVars).outcome, SaveOutcome::Saved);
    EXPECT_EQ(text(Keys::cropLeft), "0");
    EXPECT_EQ(text(Keys::cropWidth), text(Keys::extracWidth));
    EXPECT_EQ(text(Keys::repeatAcross), "1");
    EXPECT_EQ(text(Keys::repeatHOff), "0");
    EXPECT_EQ(printerVars->integer(Keys::over), 0);
    EXPECT_EQ(text(Keys::overTop), "");

    // Crop on and not dragged covers the frame; at 90 only width and height trade.
    s.crop = true;
    s.cropRect = Rect(0, 0, 288, 432);
    saveExtraction(s, *printerVars);
    EXPECT_EQ(text(Keys::cropWidth), "10160");
    EXPECT_EQ(text(Keys::cropHeight), "15240");
    s.rotation = 90;
    s.image = displayedPageSize(kLetter, 80, 90);
    s.cropRect = Rect(20, 10, 288, 432);
    saveExtraction(s, *printerVars);
    EXPECT_EQ(text(Keys::cropWidth), "15240");
    EXPECT_EQ(text(Keys::cropHeight), "10160");
    EXPECT_EQ(text(Keys::cropLeft), "353");
    EXPECT_EQ(text(Keys::cropTop), "706");

    // Move sections at k = 1.25: sources truncated to page pixels first
    // (7 px is 8.75 page pixels, kept as 8), destinations as they are.
    s.moveFrom = {makeRect(7, 10, 101, 40)};
    s.moveTo = {makePoint(72, 0)};
    s.multipleLabels = true;
    s.across = 2;
    s.down = 3;
    s.hSpace = 7;
    s.vSpace = 0;
    for (int pass = 0; pass < 2; ++pass) { // a second Save does not double the lists
        ASSERT_EQ(saveExtraction(s, *printerVars).outcome, SaveOutcome::Saved);
        EXPECT_EQ(printerVars->integer(Keys::over), 1);
        EXPECT_EQ(text(Keys::overTop), "282|");
        EXPECT_EQ(text(Keys::overLeft), "423|");
        EXPECT_EQ(text(Keys::overWidth), "4445|");
        EXPECT_EQ(text(Keys::overHeight), "1764|");
        EXPECT_EQ(text(Keys::overToTop), "2540|");
        EXPECT_EQ(text(Keys::overToLeft), "0|");
    }
    EXPECT_EQ(text(Keys::repeatAcross), "2");
    EXPECT_EQ(text(Keys::repeatDown), "3");
    EXPECT_EQ(text(Keys::repeatHOff), "247"); // 7 px is 2.47 mm, never 247.00000000000003

    const std::pair<const char *, const char *> adjust[] = {{"0.5", "50"}, {"1.234", "123.4"}, {"-2", "-200"}, {"", "0"}};
    for (const auto &[field, key] : adjust) {
        s.vAdjustText = QString::fromLatin1(field);
        saveExtraction(s, *printerVars);
        EXPECT_EQ(text(Keys::VAdjust), QString::fromLatin1(key)) << field;
    }
}

TEST_F(SaveTest, ScaleAboveHundredLeavesPositionsUndivided)
{
    // At 150 % k is 1: a frame 72 px from the edge gives 25.4 mm; at 50 % it gives 50.8 mm.
    SaveSnapshot s = snapshotFor(kLetter, 0, 150, 288, 432, 72, 72);
    saveExtraction(s, *printerVars);
    EXPECT_EQ(text(Keys::extracLeft), "2540");
    EXPECT_EQ(text(Keys::extracScale), "150");
    s = snapshotFor(kLetter, 0, 50, 100, 100, 72, 72);
    saveExtraction(s, *printerVars);
    EXPECT_EQ(text(Keys::extracLeft), "5080");
    s = snapshotFor(kLetter, 0, 57, 100, 100, 0, 0);
    saveExtraction(s, *printerVars);
    EXPECT_EQ(text(Keys::extracScale), "57"); // 100 * (57 / 100) would print 56.99999999999999
}

TEST_F(SaveTest, NotRequiredBoundaryAndMissingPage)
{
    // A recipe saved first (Save, then Back to another page)...
    ASSERT_EQ(saveExtraction(snapshotFor(kLetter, 90, 50, 288, 144, 10, 20), *printerVars).outcome,
              SaveOutcome::Saved);
    ASSERT_TRUE(printerVars->boolean(Keys::forceExtrac));
    // ...then a page exactly as wide and as tall as the frame: extraction is
    // not required, and switched off as the wizard's answers without
    // extraction switch it off; the other keys stay.
    SaveSnapshot s = snapshotFor(QSize(288, 432), 0, 100, 288, 432, 0, 0);
    QMap<QString, QString> expected = extractionKeys();
    for (const auto &[key, value] : {std::pair{"forceExtrac", "False"}, {"extrac", "False"}, {"extracRot", "0"},
                                     {"extracTop", "0"}, {"extracLeft", "0"}, {"extracScale", "100"},
                                     {"extracWidth", "0"}, {"extracHeight", "0"}})
        expected[QString::fromLatin1(key)] = QString::fromLatin1(value);
    SaveResult r = saveExtraction(s, *printerVars);
    EXPECT_EQ(r.outcome, SaveOutcome::NotRequired);
    EXPECT_TRUE(r.message.endsWith("\r\rExtraction not required."));
    EXPECT_FALSE(printerVars->boolean(Keys::extrac));
    EXPECT_FALSE(printerVars->boolean(Keys::forceExtrac));
    EXPECT_EQ(extractionKeys(), expected);
    EXPECT_EQ(r.extractionImage, s.pictureLoc);

    // Narrower but taller is enough to extract.
    s = snapshotFor(QSize(200, 500), 0, 100, 288, 432, 0, 0);
    EXPECT_EQ(saveExtraction(s, *printerVars).outcome, SaveOutcome::Saved);
    // A page that is larger at 100 % can fit at 50 %.
    s = snapshotFor(QSize(500, 800), 0, 50, 288, 432, 0, 0);
    EXPECT_EQ(saveExtraction(s, *printerVars).outcome, SaveOutcome::NotRequired);

    s.image2 = QSize();
    r = saveExtraction(s, *printerVars);
    EXPECT_EQ(r.outcome, SaveOutcome::NoSample);
    EXPECT_EQ(r.message, "You need to drop an image onto the window");
    EXPECT_TRUE(r.extractionImage.isEmpty());
}

TEST_F(SaveTest, AreaWithoutScaleIsNoPlacement)
{
    // An area recorded while the scale field read as nothing has no scale to
    // divide by: Save stops without writing, and the window stays open.
    SaveSnapshot s = snapshotFor(kLetter, 0, 100, 288, 432, 5, 5);
    s.shipment = recordShipment(snapshotFor(kLetter, 0, 100, 288, 432, 5, 5));
    s.shipment.shippingscale = 0;
    const QMap<QString, QString> before = extractionKeys();
    const SaveResult r = saveExtraction(s, *printerVars);
    EXPECT_EQ(r.outcome, SaveOutcome::Failed);
    EXPECT_EQ(extractionKeys(), before);
    EXPECT_FALSE(saveEnding(r.outcome, false, false).closeWindow);
}

TEST_F(SaveTest, ShipmentAreaGivesPairs)
{
    SaveSnapshot s = snapshotFor(kLetter, 0, 80, 288, 432, 30, 40);
    const ShipmentArea area = recordShipment(s);
    ASSERT_TRUE(area.recorded());
    EXPECT_EQ(area.shippingimgwid, 489); // 612 * 0.8, truncated
    s = snapshotFor(kLetter, 0, 100, 288, 432, 10, 300);
    s.shipment = area;
    ASSERT_EQ(saveExtraction(s, *printerVars).outcome, SaveOutcome::Saved);
    EXPECT_EQ(text(Keys::extracScale), "80|100");
    EXPECT_EQ(text(Keys::extracWidth), "10160|10160");
    EXPECT_EQ(text(Keys::cropWidth), "10160|10160");
    EXPECT_EQ(text(Keys::extracLeft), QString("%1|%2").arg(hundredthsFromMM(HelperMod::pxToMM(30) * 1.25),
                                                        hundredthsFromPx(10)));
    EXPECT_EQ(text(Keys::extracRot), "0");

    s.image = QSize();
    EXPECT_FALSE(recordShipment(s).recorded());
}

// Every end of Save, from the wizard, from the wizard's window while the
// Maintenance tab shows, and from the Maintenance tab's own entry.
struct EndingRow {
    const char *name;
    SaveOutcome outcome;
    bool maintenanceTab;
    bool adjusting;
    int page, retval, saveValues;
    bool closeShared, picture, close;
};
class SaveEndingTest : public ::testing::TestWithParam<EndingRow> {};
TEST_P(SaveEndingTest, Rows)
{
    const EndingRow &row = GetParam();
    const SaveEnding e = saveEnding(row.outcome, row.maintenanceTab, row.adjusting);
    EXPECT_EQ(e.wizardPage, row.page);
    EXPECT_EQ(e.retval, row.retval);
    EXPECT_EQ(e.saveValues, row.saveValues);
    EXPECT_EQ(e.closeSharedInstructions, row.closeShared);
    EXPECT_EQ(e.openPictureWindow, row.picture);
    EXPECT_EQ(e.closeWindow, row.close);
}
const EndingRow kEndings[] = {
    {"noSampleWizard", SaveOutcome::NoSample, false, false, -1, -1, -1, false, false, false},
    {"notRequiredWizard", SaveOutcome::NotRequired, false, false, 14, 0, 0, true, false, true},
    {"notRequiredMaintenance", SaveOutcome::NotRequired, true, true, -1, 0, 0, true, false, true},
    {"savedWizard", SaveOutcome::Saved, false, false, 13, 0, 1, true, true, true},
    {"savedWizardWindowOnMaintenanceTab", SaveOutcome::Saved, true, false, -1, 0, 1, true, true, true},
    {"savedMaintenanceEntry", SaveOutcome::Saved, true, true, -1, 0, 1, true, false, true},
    {"failedMaintenance", SaveOutcome::Failed, true, true, -1, -1, -1, false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, SaveEndingTest, ::testing::ValuesIn(kEndings),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CentredLeft, TruncatesTowardZero)
{
    EXPECT_EQ(centredLeft(300, 100), 100);
    EXPECT_EQ(centredLeft(100, 115), -7);
    EXPECT_EQ(centredLeft(101, 100), 0);
}

class LoadTest : public SettingsFixture {};

TEST_F(LoadTest, WorkedExampleComesBackAtTheFramePlaceSaveRead)
{
    set(Keys::extrac, QStringLiteral("True"));
    set(Keys::extracScale, "50");
    set(Keys::extracRot, "90");
    set(Keys::extracPageWidth, "792");
    set(Keys::extracPageHeight, "612");
    set(Keys::extracLeft, "1411");
    set(Keys::extracTop, "564");
    set(Keys::extracWidth, "5080");
    set(Keys::extracHeight, "10160");
    set(Keys::cropWidth, "5080");
    set(Keys::cropHeight, "10160");
    const LoadedExtraction l = loadExtraction(*printerVars);
    ASSERT_TRUE(l.extrac);
    EXPECT_EQ(l.frameWidthMM, 101.6);
    EXPECT_EQ(l.frameHeightMM, 50.8);
    EXPECT_EQ(l.labelWid, 288); // not 287: the frame Save measured
    EXPECT_EQ(l.labelHei, 144);
    EXPECT_EQ(l.startX, 10);
    EXPECT_EQ(l.startY, 20);
    EXPECT_FALSE(l.crop);
    EXPECT_FALSE(l.repeats);
}

struct LoadRow {
    const char *name;
    std::vector<std::pair<const char *, const char *>> keys;
    bool crop;
    Rect cropRect;
    bool repeats;
    int sections;
    const char *vAdjust;
};
class LoadRowTest : public SettingsFixture, public ::testing::WithParamInterface<LoadRow> {};
TEST_P(LoadRowTest, Rows)
{
    const LoadRow &row = GetParam();
    set(Keys::extrac, true);
    set(Keys::extracWidth, "10160");
    set(Keys::extracHeight, "15240");
    set(Keys::cropWidth, "10160");
    set(Keys::cropHeight, "15240");
    for (const auto &[k, v] : row.keys)
        set(UtilityMod::keyNamed(QString::fromLatin1(k)), QString::fromLatin1(v));
    const LoadedExtraction l = loadExtraction(*printerVars);
    EXPECT_EQ(l.crop, row.crop);
    if (row.crop) {
        EXPECT_EQ(l.cropRect.Top, row.cropRect.Top);
        EXPECT_EQ(l.cropRect.Left, row.cropRect.Left);
        EXPECT_EQ(l.cropRect.Width, row.cropRect.Width);
        EXPECT_EQ(l.cropRect.Height, row.cropRect.Height);
    }
    EXPECT_EQ(l.repeats, row.repeats);
    EXPECT_EQ(l.moveFrom.size(), row.sections);
    EXPECT_EQ(l.moveTo.size(), row.sections);
    EXPECT_EQ(l.vAdjustText, QString::fromLatin1(row.vAdjust));
}
const LoadRow kLoads[] = {
    {"uncroppedAtEveryRotation0", {{"extracRot", "0"}}, false, {}, false, 0, "0"},
    {"uncroppedAt90", {{"extracRot", "90"}}, false, {}, false, 0, "0"},
    {"uncroppedAt270", {{"extracRot", "270"}}, false, {}, false, 0, "0"},
    {"cropTopOne", {{"cropTop", "1"}}, true, Rect(0, 0, 288, 432), false, 0, "0"},
    {"cropSizedAt90", {{"extracRot", "90"}, {"cropWidth", "5080"}}, true, Rect(0, 0, 432, 144), false, 0, "0"},
    {"oddRotationOnlyEdgesCount", {{"extracRot", "45"}, {"cropWidth", "5080"}}, false, {}, false, 0, "0"},
    {"downThreeAcrossOne", {{"repeatAcross", "1"}, {"repeatDown", "3"}}, false, {}, true, 0, "0"},
    {"twoSections", {{"over", "2"}, {"overTop", "100|200|"}, {"overLeft", "1|2|"}}, false, {}, false, 2, "0"},
    {"listsShorterThanCount", {{"over", "3"}, {"overTop", "100|"}}, false, {}, false, 3, "0"},
    {"overAsText", {{"over", "0"}, {"overTop", "100|"}}, false, {}, false, 0, "0"},
    {"pageTwo", {{"2+VAdjust", "250"}}, false, {}, false, 0, "2.5"},
    {"pageTwoFraction", {{"2+VAdjust", "123.4"}}, false, {}, false, 0, "1.234"},
};
INSTANTIATE_TEST_SUITE_P(Rows, LoadRowTest, ::testing::ValuesIn(kLoads),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoadTest, ExtractionOffLoadsNothingAndMissingKeyPassesOn)
{
    set(Keys::extrac, QStringLiteral("False"));
    EXPECT_FALSE(loadExtraction(*printerVars).extrac);
    set(Keys::extrac, QStringLiteral("True"));
    printerVars->remove(Keys::repeatAcross);
    EXPECT_THROW(loadExtraction(*printerVars), UtilityMod::KeyNotFound);
}

// Save, Load, Save: the second Save writes the keys of the first. Rows cover
// every rotation, the slider's scales, crops, repeats, move sections and a
// two-area recipe.
struct TripRow {
    const char *name;
    int rotation;
    double scale;
    bool shipment;
    bool extras;
};
class RoundTripTest : public SettingsFixture, public ::testing::WithParamInterface<TripRow> {
protected:
    SaveSnapshot first() const
    {
        const TripRow &row = GetParam();
        SaveSnapshot s = snapshotFor(kLetter, row.rotation, row.scale, 288, 432, 11, 23);
        if (row.shipment) {
            SaveSnapshot recorded = snapshotFor(kLetter, row.rotation, 80, 288, 432, 31, 7);
            s.shipment = recordShipment(recorded);
        }
        if (row.extras) {
            s.crop = true;
            s.cropRect = Rect(20, 10, 200, 300);
            s.multipleLabels = true;
            s.across = 2;
            s.down = 3;
            s.hSpace = 7;
            s.vSpace = 9;
            s.moveFrom = {makeRect(7, 10, 101, 36), makeRect(3, 3, 3, 3)};
            s.moveTo = {makePoint(72, 0), makePoint(5, 9)};
            s.vAdjustText = QStringLiteral("1.234");
        }
        return s;
    }
};
TEST_P(RoundTripTest, SaveLoadSave)
{
    ASSERT_EQ(saveExtraction(first(), *printerVars).outcome, SaveOutcome::Saved);
    const QMap<QString, QString> saved = extractionKeys();
    const LoadedExtraction loaded = loadExtraction(*printerVars);
    EXPECT_EQ(loaded.shipment.recorded(), GetParam().shipment);
    ASSERT_EQ(saveExtraction(snapshotFrom(loaded, kLetter), *printerVars).outcome, SaveOutcome::Saved);
    EXPECT_EQ(extractionKeys(), saved);
}
std::vector<TripRow> tripRows()
{
    std::vector<TripRow> rows;
    static std::vector<std::string> names;
    names.reserve(64);
    for (int rotation : {0, 90, 180, 270})
        // 75.5 and 120 lie off the slider's steps and range: they come back as stored.
        for (double scale : {50.0, 66.0, 75.5, 80.0, 100.0, 120.0})
            for (bool shipment : {false, true}) {
                names.push_back("r" + std::to_string(rotation) + "s" + std::to_string(int(scale))
                                + (shipment ? "Shipment" : ""));
                rows.push_back({names.back().c_str(), rotation, scale, shipment, rotation % 180 == 0});
            }
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Rows, RoundTripTest, ::testing::ValuesIn(tripRows()),
                         [](const auto &info) { return std::string(info.param.name); });

// The same trip through the queue's PPD: the keys survive the writer and
// the read-back, and cupstestppd accepts a PPD holding "a|b" and "x|y|".
TEST_F(SaveTest, RoundTripThroughThePPD)
{
    set(Keys::Name, QStringLiteral("Courier Label"));
    set(Keys::Make, QStringLiteral("Vivoz"));
    set(Keys::Model, QStringLiteral("ZD420"));
    addSize(QStringLiteral("Label 4 x 6"), 4, 6);
    SaveSnapshot s = snapshotFor(kLetter, 90, 80, 288, 432, 11, 23);
    s.shipment = recordShipment(snapshotFor(kLetter, 90, 66, 288, 432, 31, 7));
    s.moveFrom = {makeRect(7, 10, 101, 36)};
    s.moveTo = {makePoint(72, 0)};
    ASSERT_EQ(saveExtraction(s, *printerVars).outcome, SaveOutcome::Saved);
    const QMap<QString, QString> saved = extractionKeys();
    ASSERT_TRUE(saved["extracLeft"].contains('|'));

    const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const PpdCheck check = cupstestppd(written.path);
    EXPECT_TRUE(check.failures.isEmpty()) << check.output.toStdString();

    UtilityMod::SetPrintSetDefaults();
    const UtilityMod::ReadBackResult read = UtilityMod::getprinteroptions(QStringLiteral("Courier Label"), QString(), false);
    ASSERT_EQ(read.result, 0) << read.message.toStdString();
    EXPECT_EQ(extractionKeys(), saved);
    ASSERT_EQ(saveExtraction(snapshotFrom(loadExtraction(*printerVars), kLetter), *printerVars).outcome,
              SaveOutcome::Saved);
    EXPECT_EQ(extractionKeys(), saved);
}

} // namespace
