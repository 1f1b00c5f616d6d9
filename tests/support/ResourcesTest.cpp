/*
 * Checks that templates and the resources folder are looked up once and then kept, and that the
 * built bundle holds its resource files. The fixture points the shared Paths object at a temporary
 * folder and clears the three caches before and after each of its tests, since both outlive a
 * test. Those tests change the file or folder after the first read and expect the first answer
 * again.
 */
#include "Paths.h"
#include "Resources.h"
#include "TempRoot.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources = root.sys("/Cardovel.app/Contents/Resources/");
        QDir().mkpath(resources);
        platform::Paths::instance().setResourcesFolder(resources);
        UtilityMod::resetResourcesCache();
        _x_zpl::resetCache();
        _x_pdf::resetCache();
    }
    void TearDown() override
    {
        platform::Paths::instance().setResourcesFolder(QString());
        UtilityMod::resetResourcesCache();
        _x_zpl::resetCache();
        _x_pdf::resetCache();
    }
    TempRoot root;
    QString resources;
};

TEST_F(ResourcesTest, TemplateKeepsItsLineEndsAndIsReadOnce)
{
    // The mix of CRLF, CR and LF must survive, which a read in text mode could change.
    ASSERT_TRUE(root.writeFile("/Cardovel.app/Contents/Resources/zpl.ppd", "*PPD-Adobe: \"4.3\"\r\n*A: b\r*C: d\n"));
    EXPECT_EQ(_x_zpl::zpl(), "*PPD-Adobe: \"4.3\"\r\n*A: b\r*C: d\n");
    ASSERT_TRUE(root.writeFile("/Cardovel.app/Contents/Resources/zpl.ppd", "changed"));
    EXPECT_EQ(_x_zpl::zpl(), "*PPD-Adobe: \"4.3\"\r\n*A: b\r*C: d\n");
}

TEST_F(ResourcesTest, MissingTemplateStaysEmptyForTheRun)
{
    // The miss is itself cached: this empty answer stays even after the file appears.
    EXPECT_EQ(_x_pdf::pdf(), "");
    ASSERT_TRUE(root.writeFile("/Cardovel.app/Contents/Resources/pdf.ppd", "*PPD-Adobe: \"4.3\"\n"));
    EXPECT_EQ(_x_pdf::pdf(), "");
}

TEST_F(ResourcesTest, ResourcesFolderIsKeptForTheRun)
{
    EXPECT_EQ(UtilityMod::reasourcesLoc(), resources);
    platform::Paths::instance().setResourcesFolder(root.sys("/elsewhere"));
    EXPECT_EQ(UtilityMod::reasourcesLoc(), resources);
}

// Runs without the fixture, against the folder fixed at compile time by CARDOVEL_RESOURCES_DIR.
TEST(BuiltBundle, HoldsTheTemplatesAndPictures)
{
    // The build lays out the bundle beside the executable.
    for (const char *name : {"exclaim.png", "tick.png", "cross.png", "printerbox", "extracPrinSet.jpg"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(CARDOVEL_RESOURCES_DIR "/") + name)) << name;
}

} // namespace
