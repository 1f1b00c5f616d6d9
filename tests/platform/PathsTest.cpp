#include "Paths.h"
#include "System.h"

#include <gtest/gtest.h>

TEST(Paths, EverySystemPathFollowsTheRoot)
{
    auto &paths = platform::Paths::instance();
    paths.setRoot("/tmp/root-x/");
    EXPECT_EQ(paths.supportFolder(), "/tmp/root-x/Library/Application Support/Varnholt/");
    EXPECT_EQ(paths.ppdFolder(), "/tmp/root-x/Library/Printers/Varnholt/PPDS/");
    EXPECT_EQ(paths.applicationsFolder(), "/tmp/root-x/Applications/");
    EXPECT_EQ(paths.launchAgentsFolder(), "/tmp/root-x/Library/LaunchAgents/");
    // CUPS's own folder on this machine, not the Mac's /usr/libexec/cups.
    EXPECT_TRUE(paths.cupsBackendFolder().startsWith("/tmp/root-x/"));
    EXPECT_TRUE(paths.cupsBackendFolder().endsWith("/backend/"));
    EXPECT_FALSE(paths.cupsBackendFolder().contains("libexec"));
    paths.setRoot(QString());
    EXPECT_EQ(paths.supportFolder(), "/Library/Application Support/Varnholt/");
}

TEST(System, MacNamesMapOntoDebian)
{
    EXPECT_EQ(platform::mapOwnerText("root:wheel"), "root:root");
    EXPECT_EQ(platform::mapOwnerText("alice:admin"), "alice:lpadmin");
    EXPECT_EQ(platform::mapOwnerText("root:staff"), "root:staff");
    EXPECT_EQ(platform::toolPath("/usr/sbin/chown"), "/bin/chown");
    EXPECT_EQ(platform::toolPath("/usr/sbin/lpadmin"), "/usr/sbin/lpadmin");
    EXPECT_FALSE(platform::currentUser().isEmpty());
}
