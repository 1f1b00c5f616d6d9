// The read-back of PPDs and settings files, and write/read-back round trips.
#include "SettingsFixture.h"

using UtilityMod::Keys;

using UtilityMod::getprinteroptions;
using UtilityMod::MakePPD;
using UtilityMod::printerVars;
using UtilityMod::sizes;

namespace {

QString dataFile(const char *name)
{
    QFile f(QStringLiteral(CARDOVEL_SOURCE_DIR "/tests/settings/data/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

class ReadBackTest : public SettingsFixture {
protected:
    struct Snapshot {
        QStringList record; // key=value text forms, in order
        QStringList sizes;  // name|keyword|page-set numbers
        int defaultIndex;
    };
    static Snapshot snapshot()
    {
        Snapshot s;
        for (int i = 0; i < printerVars->count(); ++i) {
            const QString key = printerVars->key(i);
            if (key.compare(Keys::PPDLoc.name(), Qt::CaseInsensitive) != 0)
                s.record << key + QLatin1Char('=') + UtilityMod::PrinterVars::textForm(printerVars->valueAt(i));
        }
        for (const auto &size : std::as_const(sizes))
            s.sizes << size->Name + QLatin1Char('|') + size->InternalName() + QLatin1Char('|')
                    + QString::number(qint64(std::floor(100 * size->WidthMM()))) + QLatin1Char(',')
                    + QString::number(qint64(std::floor(100 * size->HeightMM()))) + QLatin1Char(',')
                    + QString::number(size->continuous);
        s.defaultIndex = UtilityMod::defaultSizeIndex;
        return s;
    }
    // Writes the record's PPD, then reads it back into a fresh record.
    QString writeAndReadBack()
    {
        const UtilityMod::MakePPDResult r = MakePPD();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        const QString ppd = readText(r.path);
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::sizes.clear();
        UtilityMod::defaultSizeIndex = -1;
        EXPECT_EQ(getprinteroptions(text(Keys::Name).isEmpty() ? QStringLiteral("Round Trip") : text(Keys::Name), QString(), false).result, 0);
        return ppd;
    }
};

TEST_F(ReadBackTest, RoundTripsKeepRecordSizesKeywordsAndDefault)
{
    set(Keys::Name, QStringLiteral("Round Trip"));
    set(Keys::Language, QStringLiteral("E"));
    set(Keys::orient, QStringLiteral("0"));
    set(Keys::extrac, true);
    set(Keys::over, 2);
    set(Keys::overTop, QStringLiteral("10|20"));
    set(Keys::Location, QStringLiteral("Shelf \"A\"; row=2\r\nnext 100%25 50%"));
    set(Keys::startStop, QStringLiteral("^XA;^XZ"));
    addSize(QStringLiteral("Label 4 x 6"), 4, 6);
    addSize(QStringLiteral("Label 3 x 1.5"), 3, 1.5, 1);
    addSize(QStringLiteral("Near a half point"), 100.51 / 72, 50.49 / 72); // floored hundredths would round the other way
    addSize(QStringLiteral("A=b|c,d: e%41"), 76.2, 25, 0, true);
    UtilityMod::defaultSizeIndex = 2;
    set(Keys::extrac, false);
    const Snapshot original = snapshot();

    const QString first = writeAndReadBack();
    Snapshot back = snapshot();
    EXPECT_EQ(back.record, original.record);
    EXPECT_EQ(back.sizes, original.sizes);
    EXPECT_EQ(back.defaultIndex, 2);

    const QString second = writeAndReadBack();
    EXPECT_EQ(second, first);
    const QString third = writeAndReadBack();
    EXPECT_EQ(third, first);
    back = snapshot();
    EXPECT_EQ(back.record, original.record);
    EXPECT_EQ(back.sizes, original.sizes);
    EXPECT_EQ(back.defaultIndex, 2);
}

TEST_F(ReadBackTest, ValuesComeBackAsTextAndConvert)
{
    set(Keys::extrac, true);
    set(Keys::over, 3);
    const QString packed = UtilityMod::MakeQuasiSets();
    UtilityMod::SetPrintSetDefaults();
    ASSERT_EQ(getprinteroptions(QString(), packed, false).result, 0);
    EXPECT_EQ(printerVars->value(Keys::extrac).typeId(), QMetaType::QString);
    EXPECT_TRUE(printerVars->boolean(Keys::extrac));
    EXPECT_EQ(printerVars->integer(Keys::over), 3);
}

TEST_F(ReadBackTest, PackedLinesAnyNumberingPiecesAndKeptKeys)
{
    set(Keys::Location, QStringLiteral("kept"));
    ASSERT_EQ(getprinteroptions(QString(), dataFile("quasiset-gap-numbering.ppd"), false).result, 0);
    EXPECT_EQ(text(Keys::Name), QStringLiteral("Gap"));
    EXPECT_EQ(text(Keys::DPI), QStringLiteral("300"));
    EXPECT_EQ(text(Keys::Model), QStringLiteral("ZD5"));
    EXPECT_EQ(text(Keys::over), QStringLiteral("a=b"));
    EXPECT_EQ(pieceText(QStringLiteral("abc")), QString());
    EXPECT_EQ(text(Keys::Location), QStringLiteral("kept"));
    EXPECT_FALSE(holdsPiece(QString())); // the empty piece after the last ";"
    EXPECT_FALSE(UtilityMod::MakeQuasiSets().contains(QStringLiteral(";=;")));
    // Its single *PageSet record.
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes.at(0)->Name, QStringLiteral("Label 4 x 6"));
    EXPECT_DOUBLE_EQ(sizes.at(0)->WidthMM(), 101.6);
    EXPECT_NEAR(sizes.at(0)->HeightMM(), 152.39, 1e-9);
    EXPECT_EQ(sizes.at(0)->continuous, 0);
}

TEST_F(ReadBackTest, PageSizeSectionWithoutPageSetRecords)
{
    UtilityMod::defaultSizeIndex = 7; // stale: must not survive past the list
    ASSERT_EQ(getprinteroptions(QString(), dataFile("no-pageset.ppd"), false).result, 0);
    // "Choose Label Size Here" is the page labels are cut from, not a label size.
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes.at(0)->InternalName(), QStringLiteral("w288h432vrnCont"));
    EXPECT_DOUBLE_EQ(sizes.at(0)->WidthMM(), 101.6);
    EXPECT_EQ(sizes.at(1)->InternalName(), QStringLiteral("w288h144"));
    EXPECT_EQ(sizes.at(2)->InternalName(), QStringLiteral("w288h1440"));
    // The default is the entry of the whole keyword w288h144, not w288h1440.
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 1);

    // A default keyword that names no size: the first size, never the old index.
    QString other = dataFile("no-pageset.ppd");
    other.replace(QStringLiteral("*DefaultPageSize: w288h144"), QStringLiteral("*DefaultPageSize: w1h1"));
    UtilityMod::defaultSizeIndex = 2;
    ASSERT_EQ(getprinteroptions(QString(), other, false).result, 0);
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
}

TEST_F(ReadBackTest, SizesPastTheLongestLabelAreLeftOut)
{
    // Records no label can have (one of them past double's precision in
    // hundredths, which once kept the read-back stepping forever) are left
    // out; the size of 10 m and those around them are kept.
    const QString ppd = QStringLiteral("*PPD-Adobe: \"4.3\"\n"
                                       "*%*PageSet=Huge=1000000000000000128,100,0\n"
                                       "*%*PageSet=Ten metres=1000000,5000,1\n"
                                       "*%*PageSet=Past=1000001,5000,0\n"
                                       "*%*PageSet=Far=1e30,1e30,0\n"
                                       "*%*PageSet=Label 4 x 6=10160,15239,0\n");
    ASSERT_EQ(getprinteroptions(QString(), ppd, false).result, 0);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes.at(0)->Name, QStringLiteral("Ten metres"));
    EXPECT_DOUBLE_EQ(sizes.at(0)->WidthMM(), 10000.0);
    EXPECT_EQ(sizes.at(1)->Name, QStringLiteral("Label 4 x 6"));

    // The same from *PageSize entries, in points.
    const QString section = QStringLiteral("*PPD-Adobe: \"4.3\"\n*OpenUI *PageSize/Media Size: PickOne\n"
                                           "*DefaultPageSize: w288h432\n"
                                           "*PageSize w1e30h432/Huge: \"<</PageSize[1e30 432]/ImagingBBox null>>setpagedevice\"\n"
                                           "*PageSize w288h432/Label: \"<</PageSize[288 432]/ImagingBBox null>>setpagedevice\"\n"
                                           "*CloseUI: *PageSize\n");
    ASSERT_EQ(getprinteroptions(QString(), section, false).result, 0);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes.at(0)->Name, QStringLiteral("Label"));
}

TEST_F(ReadBackTest, ModelIsSelectedAgainLastMatchWins)
{
    auto a = std::make_shared<UtilityMod::PrinterModel>();
    a->Model = QStringLiteral("ZD5");
    auto b = std::make_shared<UtilityMod::PrinterModel>();
    b->Model = QStringLiteral("ZD5");
    UtilityMod::printerModels = {a, b};
    ASSERT_EQ(getprinteroptions(QString(), dataFile("quasiset-gap-numbering.ppd"), false).result, 0);
    EXPECT_EQ(UtilityMod::model, b);
}

TEST_F(ReadBackTest, NothingToRead)
{
    set(Keys::Location, QStringLiteral("kept"));
    addSize(QStringLiteral("kept"), 1, 1);
    QDir(platform::Paths::instance().ppdFolder()).removeRecursively();
    EXPECT_EQ(getprinteroptions(QStringLiteral("Any"), QString(), false).result, 1);
    QDir().mkpath(platform::Paths::instance().ppdFolder());
    const UtilityMod::ReadBackResult missing = getprinteroptions(QStringLiteral("Any"), QString(), false);
    EXPECT_EQ(missing.result, 1);
    EXPECT_EQ(missing.message, QStringLiteral("This printer is not compatible with this installer"));
    EXPECT_EQ(getprinteroptions(QStringLiteral("../PPDS/Any"), QString(), false).result, 1);
    ASSERT_TRUE(root.writeFile(QStringLiteral("/Library/Printers/Varnholt/PPDS/Empty.PPD"), ""));
    EXPECT_EQ(getprinteroptions(QStringLiteral("Empty"), QString(), false).result, 1);
    EXPECT_EQ(text(Keys::Location), QStringLiteral("kept"));
    EXPECT_EQ(sizes.size(), 1);
}

struct SettingsFileRow {
    const char *name;
    const char *file;
};
class SettingsFileTest : public ReadBackTest, public ::testing::WithParamInterface<SettingsFileRow> {};

// The same export with CR, LF and CR LF line ends reads alike.
TEST_P(SettingsFileTest, ReadsRecordAndSizes)
{
    // The previous printer's default; the file names none, so the first size is.
    UtilityMod::defaultSizeIndex = 2;
    ASSERT_EQ(getprinteroptions(QString(), dataFile(GetParam().file), true).result, 0);
    EXPECT_EQ(text(Keys::Name), QStringLiteral("Front Desk"));
    EXPECT_EQ(text(Keys::DPI), QStringLiteral("203"));
    EXPECT_EQ(text(Keys::isInstalling), QStringLiteral("False"));
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes.at(0)->Name, QStringLiteral("Label 4 x 6"));
    EXPECT_EQ(sizes.at(0)->InternalName(), QStringLiteral("w288h432"));
    EXPECT_EQ(sizes.at(1)->InternalName(), QStringLiteral("w162h90vrnCont"));
    EXPECT_EQ(sizes.at(2)->InternalName(), QStringLiteral("w144h72")); // three fields: not continuous
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
}
const SettingsFileRow kFiles[] = {
    {"crLineEnds", "export-cr.PPrf"},
    {"lfLineEnds", "export-lf.PPrf"},
    {"crlfLineEnds", "export-crlf.PPrf"},
    {"decimalComma", "export-decimal-comma.PPrf"},
};
INSTANTIATE_TEST_SUITE_P(Rows, SettingsFileTest, ::testing::ValuesIn(kFiles), [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReadBackTest, HostileSettingsFileSetsOnlyKnownSafeKeys)
{
    set(Keys::PPDLoc, QStringLiteral("/Library/Printers/Varnholt/PPDS/Mine.PPD"));
    const UtilityMod::ReadBackResult r = getprinteroptions(QString(), dataFile("hostile.PPrf"), true);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(text(Keys::PPDLoc), QStringLiteral("/Library/Printers/Varnholt/PPDS/Mine.PPD"));
    EXPECT_FALSE(holdsPiece(QStringLiteral("evilKey")));
    EXPECT_EQ(text(Keys::Name), QString());                    // "../../etc/cron.d/x" refused
    EXPECT_EQ(text(Keys::Location), QString());                // a line feed inside refused
    EXPECT_EQ(text(Keys::Model), QStringLiteral("Quote \"Q\"")); // a quote is only text
    EXPECT_EQ(text(Keys::DPI), QStringLiteral("300"));
    EXPECT_EQ(r.refused.size(), 4);
    EXPECT_EQ(printerVars->count(), 77 + 1); // PPDLoc and nothing new
}

// Values of an imported file that their PPD option cannot offer, or that a
// PPD cannot carry, are refused one by one with the reason; the record keeps
// what it had. Sizes no PPD can hold are refused the same way.
TEST_F(ReadBackTest, ImportRefusesValuesAPpdCannotHold)
{
    set(Keys::orient, QStringLiteral("1"));
    set(Keys::defHeat, QStringLiteral("9"));
    const QString longName = QString(81, QLatin1Char('n'));
    const QString file = QStringLiteral("*QuasiSet0: \"orient=5;darkThreshold=;defHeat=7 8;DPI=fine;Location=")
        + QString(128, QLatin1Char('L')) + QStringLiteral(";Model=Größe 4€6;\"\r\r")
        + QStringLiteral("Label 4 x 6!-!4!-!6!-!0\r") + longName + QStringLiteral("!-!2!-!1\r")
        + QStringLiteral("Nothing!-!0!-!0\rBackwards!-!-2!-!1\rFlag!-!2!-!1!-!1e300\r");
    const UtilityMod::ReadBackResult r = getprinteroptions(QString(), file, true);
    ASSERT_EQ(r.result, 0);
    const QString reasons = r.refused.join(QLatin1Char('\n'));
    for (const char *part : {"The print orientation \"5\"", "The darkness threshold \"\"", "The darkness \"7 8\"",
                             "The resolution \"fine\"", "The location is too long", "holds \"€\"",
                             "The label size name \"nnnn", "\"Nothing\" has no width or height",
                             "\"Backwards\" has no width or height", "Flag!-!2!-!1!-!1e300"})
        EXPECT_TRUE(reasons.contains(QString::fromUtf8(part))) << part << "\n" << reasons.toStdString();
    EXPECT_EQ(text(Keys::orient), QStringLiteral("1"));
    EXPECT_EQ(text(Keys::darkThreshold), QStringLiteral("130"));
    EXPECT_EQ(text(Keys::defHeat), QStringLiteral("9"));
    EXPECT_EQ(text(Keys::DPI), QStringLiteral("203"));
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes.at(0)->Name, QStringLiteral("Label 4 x 6"));
}

// A source without one usable size is refused whole: nothing it held is
// taken, and the printer's record, sizes and default stay as they were.
TEST_F(ReadBackTest, NoSizesIsNeverASuccess)
{
    set(Keys::Location, QStringLiteral("kept"));
    addSize(QStringLiteral("Old 1"), 1, 1);
    addSize(QStringLiteral("Old 2"), 2, 1);
    UtilityMod::defaultSizeIndex = 1;
    const struct {
        const char *name;
        QString text;
        bool fromFile;
    } rows[] = {
        {"fileWithoutSizes", QStringLiteral("*QuasiSet0: \"Location=new;\"\r\r"), true},
        {"fileWithOnlyBadSizes", QStringLiteral("*QuasiSet0: \"Location=new;\"\r\rZero!-!0!-!0\r"), true},
        {"ppdWithoutSizes", QStringLiteral("*PPD-Adobe: \"4.3\"\n*QuasiSet0: \"Location=new;\"\n"), false},
        {"ppdWithOnlyBadRecords",
         QStringLiteral("*PPD-Adobe: \"4.3\"\n*QuasiSet0: \"Location=new;\"\n*%*PageSet=Flat=0,100,0\n"
                        "*%*PageSet=Odd=100,100,9e300\n"),
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const UtilityMod::ReadBackResult r = getprinteroptions(QString(), row.text, row.fromFile);
        EXPECT_EQ(r.result, 2);
        EXPECT_TRUE(r.message.contains(QStringLiteral("no label size"))) << r.message.toStdString();
        EXPECT_EQ(text(Keys::Location), QStringLiteral("kept"));
        ASSERT_EQ(sizes.size(), 2);
        EXPECT_EQ(sizes.at(1)->Name, QStringLiteral("Old 2"));
        EXPECT_EQ(UtilityMod::defaultSizeIndex, 1);
    }
}

// The PPD is written in the character set it declares (ISOLatin1), and read
// back in it; a PPD an earlier version wrote as UTF-8 under the same
// declaration still reads back as it was meant.
TEST_F(ReadBackTest, PpdTextTravelsInTheDeclaredCharacterSet)
{
    set(Keys::Name, QStringLiteral("Étiquettes"));
    set(Keys::Model, QStringLiteral("Größe"));
    set(Keys::Location, QStringLiteral("Lager Süd"));
    addSize(QStringLiteral("Größe 4x6 Étiquette"), 4, 6);
    const UtilityMod::MakePPDResult written = MakePPD();
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    QFile file(written.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(bytes.contains("\n*LanguageEncoding: ISOLatin1\n"));
    EXPECT_TRUE(bytes.contains("/Gr\xf6\xdf" "e 4x6 \xc9tiquette:"));
    EXPECT_FALSE(bytes.contains("Gr\xc3\xb6"));

    auto readsBack = [] {
        UtilityMod::SetPrintSetDefaults();
        sizes.clear();
        ASSERT_EQ(getprinteroptions(QStringLiteral("Étiquettes"), QString(), false).result, 0);
        EXPECT_EQ(text(Keys::Model), QStringLiteral("Größe"));
        EXPECT_EQ(text(Keys::Location), QStringLiteral("Lager Süd"));
        ASSERT_EQ(sizes.size(), 1);
        EXPECT_EQ(sizes.at(0)->Name, QStringLiteral("Größe 4x6 Étiquette"));
    };
    readsBack();

    // The same PPD as the earlier writer left it: UTF-8 bytes.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString::fromLatin1(bytes).toUtf8());
    file.close();
    readsBack();
}

} // namespace
