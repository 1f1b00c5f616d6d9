// The settings record: key order, case-blind keys, text forms, resets.
#include "HelperMod.h"
#include "SettingsFixture.h"

using UtilityMod::Keys;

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
    EXPECT_EQ(text(Keys::extracPageWidth), QStringLiteral("655"));
    EXPECT_EQ(text(Keys::DefaultQueue), QStringLiteral("True"));
    EXPECT_EQ(printerVars->value(Keys::over).typeId(), QMetaType::Int);
    for (const UtilityMod::Key absent : {Keys::headwidth, Keys::DPIOpts, Keys::slowPage, Keys::PPDLoc})
        EXPECT_FALSE(printerVars->hasKey(absent)) << absent.latin1();
    EXPECT_THROW(printerVars->value(Keys::PPDLoc), UtilityMod::KeyNotFound);
}

TEST_F(PrinterVarsTest, KeysIgnoreCaseAndKeepTheirPlace)
{
    EXPECT_EQ(text(UtilityMod::keyNamed(QStringLiteral("language"))), QStringLiteral("E"));
    set(UtilityMod::keyNamed(QStringLiteral("backend")), QStringLiteral("RelPrnt"));
    EXPECT_EQ(text(Keys::Backend), QStringLiteral("RelPrnt"));
    EXPECT_EQ(printerVars->key(4), QStringLiteral("Backend"));
    EXPECT_EQ(printerVars->count(), 77);
    set(Keys::slowPage, QStringLiteral("2"));
    EXPECT_EQ(printerVars->key(77), QStringLiteral("slowPage"));
    printerVars->remove(UtilityMod::keyNamed(QStringLiteral("SLOWPAGE")));
    EXPECT_FALSE(printerVars->hasKey(Keys::slowPage));
}

TEST_F(PrinterVarsTest, ReadersAcceptTextForms)
{
    set(Keys::extrac, QStringLiteral("True"));
    set(Keys::Ribbon, QStringLiteral("false"));
    set(Keys::over, QStringLiteral("3"));
    set(Keys::defHeat, QStringLiteral("12.7 dark"));
    EXPECT_TRUE(printerVars->boolean(Keys::extrac));
    EXPECT_FALSE(printerVars->boolean(Keys::Ribbon));
    EXPECT_EQ(printerVars->integer(Keys::over), 3);
    EXPECT_EQ(printerVars->integer(Keys::defHeat), 12);
    EXPECT_DOUBLE_EQ(printerVars->number(Keys::defHeat), 12.7);
    EXPECT_EQ(printerVars->integer(Keys::Name), 0); // no number at all
    // Past any whole number: held to the largest a double carries exactly.
    set(Keys::over, QStringLiteral("1e300"));
    EXPECT_EQ(printerVars->integer(Keys::over), HelperMod::kLargestWholeNumber);
    set(Keys::over, QStringLiteral("-9.3e18"));
    EXPECT_EQ(printerVars->integer(Keys::over), -HelperMod::kLargestWholeNumber);
    set(Keys::isShared, true);
    EXPECT_EQ(text(Keys::isShared), QStringLiteral("True"));
}

// A name formed at run time (a key read from a file, a prefix and an option's
// name) becomes a key only when the record's table has it; a wrong name fails
// at once instead of reading as empty. (A wrong constant, Keys::defHaet, does
// not compile, and Key has no constructor a free string could reach: see the
// static_asserts beside the table in PrinterVars.cpp.)
TEST_F(PrinterVarsTest, CheckedConversionRefusesNamesOutsideTheTable)
{
    struct Known {
        const char *name;
        UtilityMod::Key key;
    };
    for (const Known &k : {Known{"defHeat", Keys::defHeat}, Known{"dpiopts", Keys::DPIOpts}, // any letter case
                           Known{"2+VAdjust", Keys::VAdjust}, Known{"PPDLoc", Keys::PPDLoc}}) {
        EXPECT_TRUE(UtilityMod::keyNamed(QString::fromLatin1(k.name)) == k.key) << k.name;
        EXPECT_TRUE(UtilityMod::findKey(QString::fromLatin1(k.name)) == k.key) << k.name;
    }
    for (const char *wrong : {"defHaet", "Langauge", "def", "Heat", "defHeat ", "", "evilKey", "VAdjust"}) {
        EXPECT_FALSE(UtilityMod::findKey(QString::fromLatin1(wrong)).has_value()) << wrong;
        try {
            UtilityMod::keyNamed(QString::fromLatin1(wrong));
            ADD_FAILURE() << "took \"" << wrong << "\"";
        } catch (const UtilityMod::UnknownKey &e) {
            EXPECT_EQ(e.name, QString::fromLatin1(wrong));
        }
    }
}

TEST_F(PrinterVarsTest, KnownKeysForImportedFiles)
{
    EXPECT_TRUE(UtilityMod::isKnownKey(QStringLiteral("name")));
    EXPECT_TRUE(UtilityMod::isKnownKey(QStringLiteral("slowdown")));
    EXPECT_FALSE(UtilityMod::isKnownKey(QStringLiteral("PPDLoc")));
    EXPECT_FALSE(UtilityMod::isKnownKey(QStringLiteral("evil")));
}

} // namespace
