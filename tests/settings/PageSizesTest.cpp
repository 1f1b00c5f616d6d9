// The four page-size sections and the *PageSet records.
#include "SettingsFixture.h"

using UtilityMod::Keys;

using UtilityMod::MakeSizes;

namespace {

// Checks the text MakeSizes() builds from the size list, the default index and the record's
// extraction keys. Kinds 1 to 4 give the *PageSize, *PageRegion, *ImageableArea and
// *PaperDimension sections; kind 7 gives the *PageSet records and kind 5 the same records without
// that prefix. Each test adds its sizes and sets its keys before the call, because MakeSizes()
// works from the state it finds. entry() and chooseEntry() put together expected lines, which end
// in LF to match the eol set in SetUp().
class PageSizesTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        UtilityMod::eol = QStringLiteral("\n");
    }
    static QString entry(const char *prefix, const QString &keyword, const QString &name, const QString &value)
    {
        return QString::fromLatin1(prefix) + keyword + QLatin1Char('/') + name + QStringLiteral(":               \"") + value + QStringLiteral("\"\n");
    }
    // The page size is asked for, not written out, so the expected entry follows whatever
    // defaultPageSetupPoints() returns.
    QString chooseEntry() const
    {
        const QSize page = UtilityMod::defaultPageSetupPoints();
        return entry("*PageSize ", QStringLiteral("vrncExtrac"), QStringLiteral("Choose Label Size Here"),
                     QStringLiteral("<</PageSize[%1 %2]/ImagingBBox null>>setpagedevice").arg(page.width()).arg(page.height()));
    }
};

TEST_F(PageSizesTest, FourBySixInAllSections)
{
    // Points are inches times 72: 4 x 72 = 288 and 6 x 72 = 432, the numbers in the keyword too.
    addSize(QStringLiteral("Label 4 x 6"), 4, 6);
    const QSize page = UtilityMod::defaultPageSetupPoints();
    EXPECT_EQ(MakeSizes(1), QStringLiteral("*DefaultPageSize: w288h432\n")
                                + entry("*PageSize ", QStringLiteral("w288h432"), QStringLiteral("Label 4 x 6"),
                                        QStringLiteral("<</PageSize[288 432]/ImagingBBox null>>setpagedevice"))
                                + chooseEntry());
    EXPECT_TRUE(MakeSizes(2).startsWith(QStringLiteral("*DefaultPageRegion: w288h432\n*PageRegion w288h432/Label 4 x 6:               \"<</PageSize[288 432]")));
    EXPECT_EQ(MakeSizes(3).split('\n').at(1), QStringLiteral("*ImageableArea w288h432/Label 4 x 6:               \"0.0 0.0 288 432\""));
    EXPECT_EQ(MakeSizes(4).split('\n').at(2),
              QStringLiteral("*PaperDimension vrncExtrac/Choose Label Size Here:               \"%1 %2\"").arg(page.width()).arg(page.height()));
    // Hundredths of a millimetre, floored: 6 x 25.4 comes out just under 152.4 as a double, so the
    // height is 15239, not 15240.
    EXPECT_EQ(MakeSizes(7), QStringLiteral("*PageSet=Label 4 x 6=10160,15239,0\n"));
    // Kind 5: the format text's page lines, LF-ended; no extraction page while the area is 0.
    EXPECT_EQ(MakeSizes(5), QStringLiteral("Label 4 x 6=10160,15239,0\n"));
    EXPECT_EQ(MakeSizes(6), QString());
}

TEST_F(PageSizesTest, PageSetHundredthsAreFloored)
{
    addSize(QStringLiteral("a"), 3, 1.5);
    addSize(QStringLiteral("b"), 76.2, 50, 1, true);
    UtilityMod::eol = QStringLiteral("\r"); // page-set records end with LF whatever eol holds
    // Both widths are 3 inches, but 3 x 25.4 falls just below 76.2 and gives 7619, while 76.2
    // passed as millimetres needs no conversion and gives 7620.
    EXPECT_EQ(MakeSizes(7), QStringLiteral("*PageSet=a=7619,3809,0\n*PageSet=b=7620,5000,1\n"));
}

TEST_F(PageSizesTest, DefaultIndexChoosesTheDefaultLine)
{
    addSize(QStringLiteral("a"), 4, 6);
    addSize(QStringLiteral("b"), 2, 1);
    addSize(QStringLiteral("c"), 3, 2, 1);
    EXPECT_TRUE(MakeSizes(1).startsWith(QStringLiteral("*DefaultPageSize: w288h432\n")));
    // The index counts from 0, so 2 is "c": 3 x 72 = 216, 2 x 72 = 144, with the vrnCont ending of
    // a continuous size.
    UtilityMod::defaultSizeIndex = 2;
    EXPECT_TRUE(MakeSizes(4).startsWith(QStringLiteral("*DefaultPaperDimension: w216h144vrnCont\n")));
    UtilityMod::defaultSizeIndex = 3; // past the end: nothing at all
    for (int kind : {1, 2, 3, 4, 7})
        EXPECT_EQ(MakeSizes(kind), QString()) << kind;
}

TEST_F(PageSizesTest, DymoReduction)
{
    addSize(QStringLiteral("Small"), 2.25, 1.25);
    App::driverType = QStringLiteral("Dymo");
    set(Keys::cupsModel, QStringLiteral("60025"));
    // The full size is 162 by 90 points, and model 60025 takes 6 off each side length, giving 156
    // and 84. The keyword and the *PageSet record keep the full size.
    EXPECT_TRUE(MakeSizes(1).contains(QStringLiteral("*PageSize w162h90/Small:               \"<</PageSize[156 84]")));
    EXPECT_TRUE(MakeSizes(3).contains(QStringLiteral("\"0.0 0.0 156 84\"")));
    EXPECT_EQ(MakeSizes(7), QStringLiteral("*PageSet=Small=5715,3175,0\n"));
    set(Keys::cupsModel, QStringLiteral("60026"));
    EXPECT_TRUE(MakeSizes(1).contains(QStringLiteral("[162 90]")));
    set(Keys::cupsModel, QStringLiteral("60025"));
    set(Keys::isInstalling, QStringLiteral("False"));
    EXPECT_TRUE(MakeSizes(1).contains(QStringLiteral("[162 90]")));
}

TEST_F(PageSizesTest, ExtractionEntries)
{
    addSize(QStringLiteral("a"), 4, 6);
    set(Keys::extrac, true);
    // While the area is 0 the default is vrncExtrac, the choose entry; once extracWidth is set it
    // becomes vrnExtrac, without the "c".
    EXPECT_EQ(MakeSizes(1).section('\n', 0, 0), QStringLiteral("*DefaultPageSize: vrncExtrac"));
    EXPECT_TRUE(MakeSizes(1).endsWith(chooseEntry()));

    set(Keys::extracWidth, QStringLiteral("10000"));
    set(Keys::extracPageWidth, QStringLiteral("612"));
    set(Keys::extracPageHeight, QStringLiteral("792"));
    EXPECT_EQ(MakeSizes(1).section('\n', 0, 0), QStringLiteral("*DefaultPageSize: vrnExtrac"));
    EXPECT_TRUE(MakeSizes(4).endsWith(QStringLiteral("*PaperDimension vrnExtrac/Extract From Page:               \"612 792\"\n")));

    set(Keys::extrac, false); // the default names the size, the section still ends with the area
    EXPECT_EQ(MakeSizes(1).section('\n', 0, 0), QStringLiteral("*DefaultPageSize: w288h432"));
    EXPECT_TRUE(MakeSizes(1).contains(QStringLiteral("vrnExtrac/Extract From Page")));

    set(Keys::forceExtrac, true);
    EXPECT_EQ(MakeSizes(1).count('\n'), 2); // default line and the extraction entry
    EXPECT_FALSE(MakeSizes(1).contains(QStringLiteral("*PageSize w288h432")));

    set(Keys::forceExtrac, false);
    set(Keys::extrac, true);
    // A missing key is not the same as an area of 0: the default line and the size entry are still
    // written, but no choose entry closes the section.
    for (const UtilityMod::Key key : {Keys::extracPageWidth, Keys::extracPageHeight, Keys::extracWidth, Keys::extracHeight})
        UtilityMod::printerVars->remove(key);
    EXPECT_EQ(MakeSizes(1), QStringLiteral("*DefaultPageSize: vrncExtrac\n")
                                + entry("*PageSize ", QStringLiteral("w288h432"), QStringLiteral("a"),
                                        QStringLiteral("<</PageSize[288 432]/ImagingBBox null>>setpagedevice")));
}

TEST_F(PageSizesTest, EmptyListAndMissingKeys)
{
    EXPECT_EQ(MakeSizes(1), QString());
    set(Keys::extrac, true);
    // With extrac on, a section is built even though the list holds no size.
    EXPECT_EQ(MakeSizes(1), QStringLiteral("*DefaultPageSize: vrncExtrac\n") + chooseEntry());
    addSize(QStringLiteral("a"), 4, 6);
    UtilityMod::printerVars->remove(Keys::forceExtrac);
    // The default line was built when the missing key ends the build.
    EXPECT_EQ(MakeSizes(1), QStringLiteral("*DefaultPageSize: vrncExtrac\n"));
}

TEST_F(PageSizesTest, NamesCannotBreakTheirLines)
{
    addSize(QStringLiteral("a/b: c=d|e\nf"), 4, 6);
    // A colon or a line end would cut the name short, so they take the PPD hex forms <3A> and
    // <0A>; "/", "=" and "|" stay.
    EXPECT_TRUE(MakeSizes(1).contains(QStringLiteral("*PageSize w288h432/a/b<3A> c=d|e<0A>f:  ")));
    // Records use percent codes instead: "=" parts their fields and becomes %3D, while the colon
    // can stay.
    EXPECT_EQ(MakeSizes(7), QStringLiteral("*PageSet=a/b: c%3Dd%7Ce%0Af=10160,15239,0\n"));
}

} // namespace
