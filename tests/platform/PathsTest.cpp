/*
 * Checks that system paths are built below a replaceable root, that Mac owner names and tool paths
 * turn into Debian ones, and that the suggested command for starting the scheduler fits the
 * machine. The root is state in one shared Paths object, so each test that sets it ends by setting
 * it back to empty. The start command cases lay out a small machine in a temporary folder, point
 * the root at it and compare the command as text, without running it.
 */
#include "Paths.h"
#include "System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>

TEST(Paths, EverySystemPathFollowsTheRoot)
{
    auto &paths = platform::Paths::instance();
    // The root ends in a slash here and has none in the start command test; the joined paths must
    // hold just one either way.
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
    // The owner stays and the group alone is mapped; a group without a counterpart, such as staff
    // below, passes unchanged.
    EXPECT_EQ(platform::mapOwnerText("alice:admin"), "alice:lpadmin");
    EXPECT_EQ(platform::mapOwnerText("root:staff"), "root:staff");
    EXPECT_EQ(platform::toolPath("/usr/sbin/chown"), "/bin/chown");
    EXPECT_EQ(platform::toolPath("/usr/sbin/lpadmin"), "/usr/sbin/lpadmin");
    EXPECT_FALSE(platform::currentUser().isEmpty());
}

namespace {
// A machine as the start command sees it: the files it has, who asks, and
// the command the person is told to type.
struct StartRow {
    const char *name;
    std::vector<const char *> files; // below the root; a path ending in "/" is a folder
    // Passed to the call as an argument, so rows for root and for others run under either account.
    bool asRoot;
    const char *command;
};

class SchedulerStartTest : public ::testing::TestWithParam<StartRow> {};

TEST_P(SchedulerStartTest, NamesTheCommandThatWorksHere)
{
    const StartRow &row = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const char *file : row.files) {
        const QString path = root.path() + QString::fromLatin1(file);
        if (path.endsWith('/')) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            // Opening for writing creates an empty file without execute permission, so presence is
            // what the rows vary.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    auto &paths = platform::Paths::instance();
    paths.setRoot(root.path());
    // EXPECT rather than ASSERT: a mismatch must still reach the root's reset below.
    EXPECT_EQ(platform::schedulerStartCommand(row.asRoot), QString::fromLatin1(row.command));
    paths.setRoot(QString());
}

// Debian's cups package lays both /etc/init.d/cups and the systemd unit;
// what runs the machine decides which starts it.
const std::vector<const char *> kDebianCups{"/etc/init.d/cups", "/usr/sbin/service", "/usr/bin/sudo"};

// The first two rows differ only in /run/systemd/system/, which turns "service cups start" into
// "systemctl start cups".
INSTANTIATE_TEST_SUITE_P(
    Machines, SchedulerStartTest,
    ::testing::ValuesIn(std::vector<StartRow>{
        {"SystemdDesktop", {"/run/systemd/system/", "/etc/init.d/cups", "/usr/sbin/service", "/usr/bin/sudo"}, false,
         "sudo systemctl start cups"},
        {"ContainerWithoutSystemd", kDebianCups, false, "sudo service cups start"},
        {"ContainerAsRoot", kDebianCups, true, "service cups start"},
        {"InitScriptWithoutServiceTool", {"/etc/init.d/cups", "/usr/bin/sudo"}, false, "sudo /etc/init.d/cups start"},
        {"NoSudoAsksForRootsPassword", {"/etc/init.d/cups", "/usr/sbin/service"}, false, "su -c 'service cups start'"},
        {"NoServiceManagerAtAll", {"/usr/bin/sudo"}, false, "sudo /usr/sbin/cupsd"},
    }),
    [](const auto &info) { return std::string(info.param.name); });
} // namespace
