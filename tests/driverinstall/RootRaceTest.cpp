// Root's steps in folders that others may write, raced: while each step
// runs, the item it works on is swapped again and again for a link to a
// root-only file. The file must come out unchanged every time.
#include "DriverFixture.h"
#include "DriverInstallPrivate.h"
#include "RaceHarness.h"

#include <QDir>
#include <QProcess>
#include <grp.h>
#include <sys/time.h>

namespace {

// Trials per step: enough to hit the window of the old path-based commands
// many times over, few enough to keep the suite quick.
constexpr int kTrials = 25;

struct RaceRow {
    const char *name;
    bool itemIsFolder;     // the raced item: a folder holding a file, or a file
    bool linkToFolder;     // the link names the victim's folder, not the victim
    void (*prepare)(const QString &item);
    void (*step)(const QString &item, const QString &source);
};

void own(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    ::chown(QFile::encodeName(path).constData(), uid, gid);
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Years in the past: older than the bundle's copy, whenever that was built.
void makeOld(const QString &path)
{
    const time_t old = ::time(nullptr) - 10L * 365 * 86400;
    struct timeval times[2] = {{old, 0}, {old, 0}};
    ::lutimes(QFile::encodeName(path).constData(), times);
}

const RaceRow kRaces[] = {
    {"ModeStep", true, false, [](const QString &item) { own(item, 0, 0, 0700); },
     [](const QString &item, const QString &) { DriverMod::detail::setModeAsRoot(item, QStringLiteral("755")); }},
    {"OwnerStep", true, false, [](const QString &item) { own(item, 0, 0, 0755); },
     [](const QString &item, const QString &) { DriverMod::detail::ownerStep(item, QStringLiteral("root:admin")); }},
    {"WriteAccessRule", true, false, [](const QString &item) { own(item, 0, 0, 0700); },
     [](const QString &item, const QString &) { DriverMod::enableWriting(QFileInfo(item)); }},
    // An installed copy older than the bundle's, so that it is replaced.
    {"CopyOverAFile", false, false, [](const QString &item) { makeOld(item); },
     [](const QString &item, const QString &source) {
         DriverMod::detail::newerAndCopy(item, source, [] {}, QString(), QString());
     }},
    {"CopyIntoAFolder", true, true,
     [](const QString &item) { makeOld(item + QStringLiteral("/victim")); },
     [](const QString &item, const QString &source) {
         DriverMod::detail::newerAndCopy(item + QStringLiteral("/victim"), source, [] {}, QString(), QString());
     }},
    {"Removal", true, true, [](const QString &item) { QDir().mkpath(item); },
     [](const QString &item, const QString &) { MainMod::ShellRemove(QFileInfo(item + QStringLiteral("/victim"))); }},
};

class RootRaceTest : public DriverFixture, public ::testing::WithParamInterface<RaceRow> {};

TEST_P(RootRaceTest, VictimUnchangedInEveryTrial)
{
    if (!::getgrnam("lpadmin"))
        GTEST_SKIP() << "no lpadmin group on this machine";
    const RaceRow &row = GetParam();
    // The printer administrators' folder, as the write-access rule leaves it.
    const QString shared = sys(QStringLiteral("/Library/Application Support/Varnholt"));
    ASSERT_TRUE(QDir().mkpath(shared));
    own(shared, 0, ::getgrnam("lpadmin")->gr_gid, 0775);
    const QString item = shared + QStringLiteral("/Shared");
    const QString victimFolder = sys(QStringLiteral("/root-only"));
    ASSERT_TRUE(QDir().mkpath(victimFolder));
    own(victimFolder, 0, 0, 0700);
    const QString victim = victimFolder + QStringLiteral("/victim");
    const QString source = bundleItem(QStringLiteral("Icons/Varnholt.svg"));

    const auto prepare = [&] {
        if (row.itemIsFolder) {
            QDir().mkpath(item);
            ASSERT_TRUE(root.writeFile(item.mid(root.path().size()) + QStringLiteral("/victim"), "item\n"));
        } else {
            ASSERT_TRUE(root.writeFile(item.mid(root.path().size()), "item\n"));
        }
        row.prepare(item);
    };
    const int changed = raceTrials(kTrials, item, victim, prepare, [&] { row.step(item, source); },
                                   row.linkToFolder ? victimFolder : QString());
    EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials";
    // The step did its work on the real item at least once (the race is
    // not won by never acting).
    EXPECT_FALSE(gate->commands.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, RootRaceTest, ::testing::ValuesIn(kRaces),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
