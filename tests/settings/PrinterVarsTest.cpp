// The settings record: key order, case-blind keys, text forms, resets.
#include "HelperMod.h"
#include "SettingsFixture.h"

using UtilityMod::printerVars;

namespace {

class PrinterVarsTest : public SettingsFixture {};

TEST_F(PrinterVarsTest, ResetStoresTheSeventySevenKeysInOrder)
{
    ASSERT_EQ(printerVars->count(), 77);
    EXPECT_EQ(printerVars->key(0), QStringLiteral("Connection"));
    EXPECT_EQ(printerVars->key(5), QStringLiteral("Name")); // the sixth key
    EXPECT_EQ(printerVars->key(10), QStringLiteral("DPI")); // the eleventh
    EXPECT_EQ(printerVars->key(47), QStringLiteral("over"));
    EXPECT_EQ(printerVars->key(76), QStringLiteral("isInstalling"));
    EXPECT_EQ(text("extracPageWidth"), QStringLiteral("655"));
    EXPECT_EQ(text("DefaultQueue"), QStringLiteral("True"));
    EXPECT_EQ(printerVars->value(QStringLiteral("over")).typeId(), QMetaType::Int);
    for (const char *absent : {"headwidth", "DPIOpts", "slowPage", "PPDLoc"})
        EXPECT_FALSE(printerVars->hasKey(QString::fromLatin1(absent))) << absent;
    EXPECT_THROW(printerVars->value(QStringLiteral("PPDLoc")), UtilityMod::KeyNotFound);
}

TEST_F(PrinterVarsTest, KeysIgnoreCaseAndKeepTheirPlace)
{
    EXPECT_EQ(text("language"), QStringLiteral("E"));
    set("backend", QStringLiteral("RelPrnt"));
    EXPECT_EQ(text("Backend"), QStringLiteral("RelPrnt"));
    EXPECT_EQ(printerVars->key(4), QStringLiteral("Backend"));
    EXPECT_EQ(printerVars->count(), 77);
    set("slowPage", QStringLiteral("2"));
    EXPECT_EQ(printerVars->key(77), QStringLiteral("slowPage"));
    printerVars->remove(QStringLiteral("SLOWPAGE"));
    EXPECT_FALSE(printerVars->hasKey(QStringLiteral("slowPage")));
}

TEST_F(PrinterVarsTest, ReadersAcceptTextForms)
{
    set("extrac", QStringLiteral("True"));
    set("Ribbon", QStringLiteral("false"));
    set("over", QStringLiteral("3"));
    set("defHeat", QStringLiteral("12.7 dark"));
    EXPECT_TRUE(printerVars->boolean(QStringLiteral("extrac")));
    EXPECT_FALSE(printerVars->boolean(QStringLiteral("Ribbon")));
    EXPECT_EQ(printerVars->integer(QStringLiteral("over")), 3);
    EXPECT_EQ(printerVars->integer(QStringLiteral("defHeat")), 12);
    EXPECT_DOUBLE_EQ(printerVars->number(QStringLiteral("defHeat")), 12.7);
    EXPECT_EQ(printerVars->integer(QStringLiteral("Name")), 0); // no number at all
    // Past any whole number: held to the largest a double carries exactly.
    set("over", QStringLiteral("1e300"));
    EXPECT_EQ(printerVars->integer(QStringLiteral("over")), HelperMod::kLargestWholeNumber);
    set("over", QStringLiteral("-9.3e18"));
    EXPECT_EQ(printerVars->integer(QStringLiteral("over")), -HelperMod::kLargestWholeNumber);
    set("isShared", true);
    EXPECT_EQ(text("isShared"), QStringLiteral("True"));
}

TEST_F(PrinterVarsTest, KnownKeysForImportedFiles)
{
    EXPECT_TRUE(UtilityMod::isKnownKey(QStringLiteral("name")));
    EXPECT_TRUE(UtilityMod::isKnownKey(QStringLiteral("slowdown")));
    EXPECT_FALSE(UtilityMod::isKnownKey(QStringLiteral("PPDLoc")));
    EXPECT_FALSE(UtilityMod::isKnownKey(QStringLiteral("evil")));
}

} // namespace
