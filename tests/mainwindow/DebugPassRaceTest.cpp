// The start-up's mode pass over the debug folder, raced: the folder's group
// may write it, so while root's pass runs, an entry is swapped again and
// again for a link to a root-only file, which must come out unchanged. The
// scheduler's job log in the folder stays private to the scheduler.
#include "App.h"
#include "MainMod.h"
#include "RaceHarness.h"
#include "StartUpLogic.h"
#include "TempRoot.h"

#include <QDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTrials = 40;

int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(DebugPassRace, RootOnlyFileUnchangedInEveryTrial)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "owners and modes are real only as root";
    TempRoot root;
    App::resetState();
    MainMod::shutdownShell();
    const QString debug = root.sys("/Library/Application Support/Varnholt/Debug");
    ASSERT_TRUE(QDir().mkpath(debug + "/jobs"));
    ASSERT_TRUE(QDir().mkpath(root.sys("/root-only")));
    const QString victim = root.sys("/root-only/victim");
    const QString item = debug + "/jobs";
    const auto prepare = [&] { ::chmod(QFile::encodeName(item).constData(), 0700); };
    const int changed = raceTrials(kTrials, item, victim, prepare, [&] { StartUp::fixDebugPermissions(debug); });
    EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials";
    // Unraced, the pass gives the real entry its mode.
    prepare();
    StartUp::fixDebugPermissions(debug);
    EXPECT_EQ(modeOf(item), 0755);
    MainMod::shutdownShell();
}

TEST(DebugPassRace, SchedulersJobLogStaysPrivate)
{
    const passwd *lp = ::getpwnam("lp");
    if (::geteuid() != 0 || !lp)
        GTEST_SKIP() << "needs root and the lp user";
    TempRoot root;
    App::resetState();
    MainMod::shutdownShell();
    const QString debug = root.sys("/Library/Application Support/Varnholt/Debug");
    ASSERT_TRUE(root.writeFile("/Library/Application Support/Varnholt/Debug/dil.txt", "in\r\n"));
    ASSERT_TRUE(root.writeFile("/Library/Application Support/Varnholt/Debug/cardovel.log", "x"));
    ::chown(QFile::encodeName(debug + "/dil.txt").constData(), lp->pw_uid, lp->pw_gid);
    ::chmod(QFile::encodeName(debug + "/dil.txt").constData(), 0600);
    ::chmod(QFile::encodeName(debug + "/cardovel.log").constData(), 0600);
    const StartUp::DebugPassResult result = StartUp::fixDebugPermissions(debug);
    EXPECT_EQ(result.lacking, QStringList{"cardovel.log"});
    EXPECT_EQ(modeOf(debug + "/cardovel.log"), 0755);
    EXPECT_EQ(modeOf(debug + "/dil.txt"), 0600);
    MainMod::shutdownShell();
}

} // namespace
