// main.prx as bytes: what is stored, and what loading a given file sets.
#include "App.h"
#include "Paths.h"
#include "Preferences.h"
#include "RaceHarness.h"
#include "StandInAuthorization.h"
#include "TempRoot.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The transform is its own inverse: each byte becomes its bitwise complement (61 hex becomes 9E),
// so this one helper both makes file bytes and reads them back.
QByteArray complement(const QByteArray &plain)
{
    return ProxySettings::EncryptDecrypt(plain);
}

// gtest builds a new fixture object for each test, so root is a new TempRoot that exists before
// SetUp and outlives TearDown.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installStandInAuthorization();
        // The proxy settings are process-wide, so values left by an earlier test would otherwise
        // leak into the next save.
        ProxySettings::resetState();
    }
    void TearDown() override
    {
        ProxySettings::resetState();
        restoreRealAuthorization();
    }
    QString prefsPath() const { return root.sys("/Library/Application Support/Varnholt/main.prx"); }
    void writePlain(const QByteArray &plain)
    {
        ASSERT_TRUE(root.writeFile("/Library/Application Support/Varnholt/main.prx", complement(plain)));
    }
    TempRoot root;
};

TEST_F(PreferencesTest, EncryptDecryptVectors)
{
    EXPECT_EQ(complement("abc"), QByteArray::fromHex("9E9D9C"));
    EXPECT_EQ(complement(complement("any text | 123")), "any text | 123");
    EXPECT_EQ(complement(""), "");
    EXPECT_EQ(complement("|"), QByteArray::fromHex("83"));
}

TEST_F(PreferencesTest, SaveWritesTheExactBytes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kInstalledLayoutNeedsRoot;
    // The file holds address, port, user, password and varpref joined by bars. The start values
    // are empty with port 0, and varpref goes in as it stands, so its own bar ends the text:
    // |0|||true|.
    App::varpref = "true|";
    UtilityMod::SavePreferences();
    EXPECT_EQ(readFileBytes(prefsPath()), QByteArray::fromHex("83CF8383838B8D8A9A83"));

    App::varpref.clear();
    UtilityMod::SavePreferences();
    EXPECT_EQ(readFileBytes(prefsPath()), QByteArray::fromHex("83CF838383"));
}

TEST_F(PreferencesTest, PasswordIsNeverWrittenBack)
{
    writePlain("proxy.example|8080|me|secret|false");
    UtilityMod::LoadPreferences();
    // The password is usable after loading, but saving leaves its field empty; the bar stays, so
    // false is still the fifth field.
    EXPECT_EQ(ProxySettings::proxyPassword, "secret");
    UtilityMod::SavePreferences();
    EXPECT_EQ(complement(readFileBytes(prefsPath())), "proxy.example|8080|me||false");
}

TEST_F(PreferencesTest, NothingIsWrittenWhileQuitting)
{
    writePlain("keep|1|me||true");
    App::quiter = true;
    // Differs from the file, so a save that ignored quiter would show up in the comparison.
    App::varpref = "false";
    UtilityMod::SavePreferences();
    EXPECT_EQ(complement(readFileBytes(prefsPath())), "keep|1|me||true");
}

struct LoadCase {
    const char *name;
    const char *plain; // nullptr: no file at all
    const char *address, *port, *user, *password, *varpref; // expected
};

// PreferencesTest is not parameterized, so the parameter comes in through the second base while
// the fixture's set-up and helpers are kept.
class PreferencesLoadTest : public PreferencesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PreferencesLoadTest, SetsTheFieldsTheFileHolds)
{
    const LoadCase &c = GetParam();
    // Old values that no row's file contains, so a field that loading left alone can be told from
    // one it set, even to empty.
    ProxySettings::proxyAddress = "old-address";
    ProxySettings::proxyPort = 99;
    ProxySettings::proxyUsername = "old-user";
    ProxySettings::proxyPassword = "old-pass";
    App::varpref = "old-pref";
    // A null pointer means no file, while an empty string still writes a file of no bytes.
    if (c.plain)
        writePlain(c.plain);
    UtilityMod::LoadPreferences();
    EXPECT_EQ(ProxySettings::proxyAddress, c.address);
    EXPECT_EQ(QString::number(ProxySettings::proxyPort), c.port);
    EXPECT_EQ(ProxySettings::proxyUsername, c.user);
    EXPECT_EQ(ProxySettings::proxyPassword, c.password);
    EXPECT_EQ(App::varpref, c.varpref);
}

// A missing or blank file changes nothing, and a short one sets just the fields it has. A fraction
// is cut off (80.9 gives 80), while text that is no number or a value outside the port range gives
// 0 rather than keeping the old 99.
const LoadCase kLoads[] = {
    {"no_file", nullptr, "old-address", "99", "old-user", "old-pass", "old-pref"},
    {"empty_file", "", "old-address", "99", "old-user", "old-pass", "old-pref"},
    {"only_white_space", " \t ", "old-address", "99", "old-user", "old-pass", "old-pref"},
    {"start_values_empty_pref", "|0|||", "", "0", "", "", ""},
    {"three_fields", "host|8080|user", "host", "8080", "user", "old-pass", "old-pref"},
    {"port_not_a_number", "host|abc|u|p|true", "host", "0", "u", "p", "true"},
    {"fractional_port", "host|80.9|u|p|true", "host", "80", "u", "p", "true"},
    // Numbers no port can have, some past any whole number: no port.
    {"port_past_int64", "host|1e300|u|p|true", "host", "0", "u", "p", "true"},
    {"port_past_int64_negative", "host|-1e300|u|p|true", "host", "0", "u", "p", "true"},
    {"port_above_65535", "host|65536|u|p|true", "host", "0", "u", "p", "true"},
    {"port_infinite", "host|inf|u|p|true", "host", "0", "u", "p", "true"},
    {"highest_port", "host|65535|u|p|true", "host", "65535", "u", "p", "true"},
    {"six_fields_from_false_bar", "|0|||false|", "", "0", "", "", "false"},
    {"seventh_field_ignored", "a|1|b|c|true|x|y", "a", "1", "b", "c", "true"},
    {"blanks_stay", " a |2| b ||true", " a ", "2", " b ", "", "true"},
};
INSTANTIATE_TEST_SUITE_P(Files, PreferencesLoadTest, ::testing::ValuesIn(kLoads),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, BarInsideAValueShiftsTheFieldsOnReload)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << kInstalledLayoutNeedsRoot;
    // Saved as a|b|0|||true, which splits into six fields: a, b, 0, two empty ones and true. The
    // port is read from b, the user name becomes 0, and true falls in the ignored sixth place.
    ProxySettings::proxyAddress = "a|b";
    App::varpref = "true";
    UtilityMod::SavePreferences();
    ProxySettings::resetState();
    App::varpref.clear();
    UtilityMod::LoadPreferences();
    EXPECT_EQ(ProxySettings::proxyAddress, "a");
    EXPECT_EQ(ProxySettings::proxyPort, 0); // "b"
    EXPECT_EQ(App::varpref, "");           // the empty password field
}

// The support folder is shared with the printer administrators and lp: a
// link planted under main.prx. Saving refuses it with a message and leaves
// the link and what it names alone; loading refuses it too, so that root's
// next save cannot write another user's file (or root's) back out under the
// shared name.
TEST_F(PreferencesTest, PlantedLinkIsRefusedBothWays)
{
    const QString victim = root.sys("/private/victim");
    // The victim is a well-formed preferences file, so following the link would visibly set the
    // address to crontab line.
    ASSERT_TRUE(root.writeFile("/private/victim", complement("crontab line|1|x||true")));
    ASSERT_TRUE(root.writeFile("/Library/Application Support/Varnholt/placeholder", ""));
    ASSERT_TRUE(QFile::link(victim, prefsPath()));

    ProxySettings::proxyAddress = "mine";
    App::varpref = "true";
    const QString saved = UtilityMod::SavePreferences();
    EXPECT_TRUE(saved.contains("main.prx is a link")) << saved.toStdString();
    EXPECT_EQ(readFileBytes(victim), complement("crontab line|1|x||true"));
    EXPECT_TRUE(QFileInfo(prefsPath()).isSymLink());

    const QString loaded = UtilityMod::LoadPreferences();
    EXPECT_TRUE(loaded.contains("main.prx is a link")) << loaded.toStdString();
    EXPECT_EQ(ProxySettings::proxyAddress, "mine");
    EXPECT_EQ(App::varpref, "true");

    // Gone again, the next save writes a file of its own.
    ASSERT_TRUE(QFile::remove(prefsPath()));
    // An empty return means the save succeeded.
    EXPECT_TRUE(UtilityMod::SavePreferences().isEmpty());
    EXPECT_FALSE(QFileInfo(prefsPath()).isSymLink());
    EXPECT_EQ(complement(readFileBytes(prefsPath())), "mine|0|||true");
    EXPECT_EQ(readFileBytes(victim), complement("crontab line|1|x||true"));
}

// Every start loads and saves; someone who may write the folder swaps
// main.prx for a link to a root-only file again and again meanwhile.
TEST_F(PreferencesTest, RacedLinkLeavesTheVictimAloneAndUnread)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a root-only victim needs root";
    constexpr int kTrials = 300;
    writePlain("proxy.example|8080|me||false");
    const QString victim = root.sys("/root-only/victim");
    ASSERT_TRUE(QDir().mkpath(root.sys("/root-only")));
    ASSERT_EQ(::chmod(QFile::encodeName(root.sys("/root-only")).constData(), 0700), 0);
    const auto prepare = [&] { writePlain("proxy.example|8080|me||false"); };
    int leaked = 0;
    const int changed = raceTrials(kTrials, prefsPath(), victim, prepare, [&] {
        // Without the reset, an address from an earlier trial could be counted again.
        ProxySettings::resetState();
        UtilityMod::LoadPreferences();
        // Loading complements what it reads, so a plain victim's text would arrive complemented.
        // Complemented ASCII lies above 7F and holds no bar, so all of it would land in the first
        // field, the address.
        if (ProxySettings::proxyAddress.contains(QString::fromLatin1(complement("root only"))))
            ++leaked;
        UtilityMod::SavePreferences();
    });
    EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials";
    EXPECT_EQ(leaked, 0) << "the root-only file was read in " << leaked << " of " << kTrials << " trials";
    // Saving complements once more, so leaked text would be plain again here.
    EXPECT_FALSE(readFileBytes(prefsPath()).contains("root only"));
}

} // namespace
