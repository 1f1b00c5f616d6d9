// The helper that every user's desktop session runs, and the copy of the
// user's bundle into the Applications folder: what root installs or copies
// there must be root's alone, whatever the printer administrators, the
// scheduler's user or the bundle's owner do to the folders meanwhile.
#include "DriverFixture.h"
#include "DriverInstallPrivate.h"
#include "RaceHarness.h"

#include "FileSafety.h"
#include "RootTool.h"
#include "StandInAuthorization.h"

#include <QDateTime>
#include <QDirIterator>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

// Trials per race: enough to meet the window of a step many times over,
// few enough to keep the suite quick.
constexpr int kTrials = 40;

uid_t uidOf(const char *name)
{
    const passwd *pw = ::getpwnam(name);
    return pw ? pw->pw_uid : uid_t(-1);
}

gid_t lpadminGid()
{
    const group *gr = ::getgrnam("lpadmin");
    return gr ? gr->gr_gid : gid_t(-1);
}

// Every item below `path` (itself included) root's, writable by no one
// else, and a plain file or folder.
QString notRootsAlone(const QString &path)
{
    QStringList items{path};
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        items << it.next();
    for (const QString &item : items) {
        struct stat st;
        if (::lstat(QFile::encodeName(item).constData(), &st) != 0)
            return item + QStringLiteral(": missing");
        if (st.st_uid != 0 || (st.st_mode & 022) || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
            return item;
    }
    return QString();
}

// Whether the two trees hold the same names and bytes.
bool sameTree(const QString &a, const QString &b)
{
    return QProcess::execute(QStringLiteral("/usr/bin/diff"), {QStringLiteral("-r"), QStringLiteral("-q"), a, b}) == 0;
}

// Whether any file below `path` holds the victim's bytes.
bool holdsVictim(const QString &path)
{
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("root only"))
            return true;
    }
    return false;
}

class HelperSafetyTest : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        if (IsSkipped())
            return;
        if (lpadminGid() == gid_t(-1) || uidOf("nobody") == uid_t(-1))
            GTEST_SKIP() << "no lpadmin group or nobody user on this machine";
        // Others must reach the folders below the temporary root, as they
        // reach the real system's.
        ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        victimFolder = sys(QStringLiteral("/root-only"));
        ASSERT_TRUE(QDir().mkpath(victimFolder));
        ASSERT_EQ(::chmod(QFile::encodeName(victimFolder).constData(), 0700), 0);
        victim = victimFolder + QStringLiteral("/victim");
        ASSERT_TRUE(makeVictim(victim));
    }
    QString helpers() const { return supportFolder() + QStringLiteral("Helpers"); }
    QString helper() const { return helpers() + QStringLiteral("/Halvorn.app"); }
    QString program() const { return helper() + QStringLiteral("/Contents/MacOS/Halvorn"); }
    // The helper as the bundle carries it, installed root's alone, and
    // nothing on its path that anyone else may rename or write.
    void expectTheBundlesHelper()
    {
        EXPECT_TRUE(sameTree(bundleItem(QStringLiteral("Helpers/Halvorn.app")), helper()));
        EXPECT_EQ(notRootsAlone(helpers()), QString());
        QString why;
        EXPECT_TRUE(platform::safeForRoot(program(), &why, root.path())) << why.toStdString();
    }
    QString victimFolder;
    QString victim;
};

QString putBackMessage(const QString &support)
{
    return QStringLiteral("The helper application in ") + support
        + QStringLiteral("Helpers had been changed by someone else. Cardovel has put its own copy back.");
}

// What someone who could write the support folder of the earlier layout
// (the group, or the scheduler's user through its access entry) left in
// the helper's place, with no race: the next start takes it away, puts
// the bundle's helper back and says so; the root-only file behind a
// planted link is never touched.
struct PlantRow {
    const char *name;
    void (*plant)(HelperSafetyTest *t, const QString &helpers, const QString &victimFolder);
};

void ownTree(const QString &path, uid_t uid)
{
    QProcess::execute(QStringLiteral("/bin/chown"), {QStringLiteral("-R"), QString::number(uid), path});
}

void writeProgram(const QString &folder)
{
    QDir().mkpath(folder + QStringLiteral("/Halvorn.app/Contents/MacOS"));
    QFile f(folder + QStringLiteral("/Halvorn.app/Contents/MacOS/Halvorn"));
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\necho theirs\n");
    f.close();
    ::chmod(QFile::encodeName(f.fileName()).constData(), 0755);
}

const PlantRow kPlants[] = {
    // mv Helpers Helpers.old && mkdir -p Helpers/..., as the review did.
    {"HelpersFolderRenamedAndReplaced",
     [](HelperSafetyTest *, const QString &helpers, const QString &) {
         QDir().rename(helpers, helpers + QStringLiteral(".old"));
         writeProgram(helpers);
         ownTree(helpers, uidOf("nobody"));
     }},
    {"HelperBundleOfSomeoneElse",
     [](HelperSafetyTest *, const QString &helpers, const QString &) {
         QDir(helpers + QStringLiteral("/Halvorn.app")).removeRecursively();
         writeProgram(helpers);
         ownTree(helpers + QStringLiteral("/Halvorn.app"), uidOf("nobody"));
     }},
    {"HelperProgramWritableByTheGroup",
     [](HelperSafetyTest *, const QString &helpers, const QString &) {
         ::chmod(QFile::encodeName(helpers + QStringLiteral("/Halvorn.app/Contents/MacOS/Halvorn")).constData(), 0775);
     }},
    {"HelpersFolderAsLinkToARootOnlyFolder",
     [](HelperSafetyTest *, const QString &helpers, const QString &victimFolder) {
         QDir(helpers).removeRecursively();
         QFile::link(victimFolder, helpers);
     }},
    {"HelperBundleAsLinkToARootOnlyFolder",
     [](HelperSafetyTest *, const QString &helpers, const QString &victimFolder) {
         QDir(helpers + QStringLiteral("/Halvorn.app")).removeRecursively();
         QFile::link(victimFolder, helpers + QStringLiteral("/Halvorn.app"));
     }},
};

class PlantedHelperTest : public HelperSafetyTest, public ::testing::WithParamInterface<PlantRow> {};

TEST_P(PlantedHelperTest, NextStartPutsTheHelperBackAndSaysSo)
{
    ASSERT_TRUE(fullStart());
    GetParam().plant(this, helpers(), victimFolder);
    const VictimState before = victimState(victim);
    resetRecords();
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    EXPECT_EQ(busy.messages, QStringList{putBackMessage(supportFolder())});
    expectTheBundlesHelper();
    EXPECT_TRUE(victimState(victim) == before);
    EXPECT_EQ(QDir(victimFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"victim"});
    // And the start after that finds it in place: nothing to say, no root step.
    resetRecords();
    ASSERT_TRUE(fullStart());
    EXPECT_TRUE(busy.messages.isEmpty());
    EXPECT_EQ(gate->commands, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantedHelperTest, ::testing::ValuesIn(kPlants),
                         [](const auto &info) { return std::string(info.param.name); });

// The scheduler's user (through its access entry) and a printer
// administrator race the start, again and again: they swap the helper's
// folder, or the helper, for a link to a root-only folder, and rename it
// aside to put their own in its place. The support folder lets neither
// rename what is root's: every swap fails, the root-only file is unchanged
// and the helper afterwards is the bundle's.
struct RacerRow {
    const char *name;
    bool administrator; // a member of lpadmin; else the scheduler's user
    bool raceTheBundle; // the helper itself; else its folder
};

class HelperRaceTest : public HelperSafetyTest, public ::testing::WithParamInterface<RacerRow> {};

TEST_P(HelperRaceTest, NeitherSwapNorRenameSucceeds)
{
    const RacerRow &row = GetParam();
    ASSERT_TRUE(fullStart());
    const passwd *lp = ::getpwnam(platform::RootTool::schedulerUser().toLocal8Bit().constData());
    ASSERT_TRUE(lp);
    // An administrator of no name of its own: a user id that owns nothing
    // here, in the group lpadmin.
    const Racer racer = row.administrator ? Racer{64999, 64999, {lpadminGid()}} : Racer{lp->pw_uid, lp->pw_gid, {lp->pw_gid}};
    const QString item = row.raceTheBundle ? helper() : helpers();
    long successes = 0;
    int changed = 0;
    for (int i = 0; i < kTrials; ++i) {
        // A helper outdated by the bundle's (older, and not the same), so
        // that the start replaces it.
        QFile plist(helper() + QStringLiteral("/Contents/Info.plist"));
        ASSERT_TRUE(plist.open(QIODevice::Append));
        plist.write("\n");
        plist.close();
        // An hour older than the bundle's own copy, whenever that was built.
        for (const char *sub : {"/Contents/Info.plist", "/Contents/MacOS/Halvorn", "/Contents/MacOS", "/Contents", ""}) {
            const QString bundled = bundleItem(QStringLiteral("Helpers/Halvorn.app") + QLatin1String(sub));
            const qint64 age = QFileInfo(bundled).lastModified().toSecsSinceEpoch() - 3600;
            setAge(helper() + QLatin1String(sub), int(age - QDateTime::currentSecsSinceEpoch()));
        }
        const VictimState before = victimState(victim);
        {
            ForeignLinkSwapper swapper(item, victimFolder, racer);
            ASSERT_TRUE(swapper.ok());
            DriverMod::makeFolders();
            DriverMod::checkDriverInstallation(QStringLiteral("Helper"));
            ASSERT_TRUE(swapper.running()) << "the racer could not run as its user";
            swapper.stop();
            successes += swapper.successes();
        }
        if (!(victimState(victim) == before))
            ++changed;
    }
    EXPECT_EQ(successes, 0) << "the racer renamed root's entries " << successes << " times";
    EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials";
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join('\n').toStdString();
    expectTheBundlesHelper();
}

INSTANTIATE_TEST_SUITE_P(Racers, HelperRaceTest,
                         ::testing::Values(RacerRow{"SchedulerUserOnTheFolder", false, false},
                                           RacerRow{"SchedulerUserOnTheHelper", false, true},
                                           RacerRow{"AdministratorOnTheFolder", true, false},
                                           RacerRow{"AdministratorOnTheHelper", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The copy into the Applications folder reads a bundle that its owner may
// change while root copies it. The owner swaps the bundle's Resources
// folder for a link to a root-only folder, again and again, or has planted
// that link before: root's copy never holds the root-only file, which stays
// as it was; a planted link ends the copy with its message.
class MoveRaceTest : public HelperSafetyTest {
protected:
    void SetUp() override
    {
        HelperSafetyTest::SetUp();
        if (IsSkipped())
            return;
        // The user's own bundle, with a program that does nothing when the
        // move starts it, and its root broker, which copies no other bundle
        // into the Applications folder: pkexec runs it for the user.
        bundle = sys(QStringLiteral("/home/me/Cardovel.app"));
        ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS")));
        ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Resources")));
        ASSERT_TRUE(root.writeFile(QStringLiteral("/home/me/Cardovel.app/Contents/MacOS/Cardovel"), "#!/bin/sh\nexit 0\n"));
        ::chmod(QFile::encodeName(bundle + QStringLiteral("/Contents/MacOS/Cardovel")).constData(), 0755);
        ASSERT_TRUE(QFile::copy(platform::RootBroker::bundleProgramPath(),
                                bundle + QStringLiteral("/Contents/MacOS/cardovel-root-broker")));
        ASSERT_TRUE(root.writeFile(QStringLiteral("/home/me/Cardovel.app/Contents/Resources/zpl.ppd"), "*PPD-Adobe\n"));
        ownTree(sys(QStringLiteral("/home/me")), uidOf("nobody"));
        platform::RootTool::setToolPath(bundle + QStringLiteral("/Contents/MacOS/cardovel-rootfs"));
        installStandInAuthorization()->askingUid = int(uidOf("nobody"));
        // Root's Applications folder, as the first move makes it.
        ASSERT_TRUE(QDir().mkpath(sys(QStringLiteral("/Applications"))));
    }
    QString copy() const { return sys(QStringLiteral("/Applications/Cardovel.app")); }
    QString bundle;
};

TEST_F(MoveRaceTest, CopyNeverHoldsWhatTheLinkNames)
{
    const uid_t nobody = uidOf("nobody");
    const Racer owner{nobody, gid_t(nobody), {gid_t(nobody)}};
    int changed = 0;
    int leaked = 0;
    for (int i = 0; i < kTrials; ++i) {
        const VictimState before = victimState(victim);
        {
            ForeignLinkSwapper swapper(bundle + QStringLiteral("/Contents/Resources"), victimFolder, owner);
            ASSERT_TRUE(swapper.ok());
            DriverMod::moveToApplications(bundle, QStringLiteral("Cardovel"));
        }
        if (!(victimState(victim) == before))
            ++changed;
        if (QFileInfo::exists(copy()) && holdsVictim(copy()))
            ++leaked;
    }
    EXPECT_EQ(changed, 0) << "the root-only file changed in " << changed << " of " << kTrials << " trials";
    EXPECT_EQ(leaked, 0) << "the root-owned copy held the root-only file after " << leaked << " of " << kTrials << " trials";
    // Once the racer has stopped, the move goes through and the copy is
    // the bundle's.
    const DriverMod::MoveResult result = DriverMod::moveToApplications(bundle, QStringLiteral("Cardovel"));
    EXPECT_TRUE(result.moved) << result.message.toStdString();
    EXPECT_TRUE(sameTree(bundle, copy()));
    EXPECT_EQ(notRootsAlone(copy()), QString());
}

TEST_F(MoveRaceTest, PlantedLinkEndsTheCopy)
{
    // A copy from an earlier move, which a failed one must keep.
    ASSERT_TRUE(DriverMod::moveToApplications(bundle, QStringLiteral("Cardovel")).moved);
    const QString resources = bundle + QStringLiteral("/Contents/Resources");
    ASSERT_TRUE(QDir().rename(resources, resources + QStringLiteral(".real")));
    ASSERT_TRUE(QFile::link(victimFolder, resources));
    const VictimState before = victimState(victim);
    const DriverMod::MoveResult result = DriverMod::moveToApplications(bundle, QStringLiteral("Cardovel"));
    EXPECT_FALSE(result.moved);
    EXPECT_EQ(result.message, QStringLiteral("The older Cardovel in the Applications folder could not be replaced."));
    EXPECT_TRUE(victimState(victim) == before);
    EXPECT_FALSE(holdsVictim(sys(QStringLiteral("/Applications"))));
    EXPECT_TRUE(QFileInfo::exists(copy() + QStringLiteral("/Contents/Resources/zpl.ppd")));
    // Nothing half-made is left beside the copy.
    EXPECT_EQ(QDir(sys(QStringLiteral("/Applications"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Cardovel.app"});
}

} // namespace
