// Privileged file operations against real files in a temporary root.
#include "App.h"
#include "Authorization.h"
#include "MainMod.h"
#include "RootTool.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileOpsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standIn = installStandInAuthorization();
        platform::setQuitHandler([](int) {});
    }
    void TearDown() override
    {
        platform::setQuitHandler(nullptr);
        // Only one test sets a tool path; clearing it here undoes that even when a failed ASSERT
        // leaves the test early.
        platform::RootTool::setToolPath(QString());
        restoreRealAuthorization();
    }
    // The permission bits with setuid, setgid and sticky, read afresh from disk; -1 when stat
    // fails, which no real mode equals. A link is followed to its target.
    int mode(const QString &path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    TempRoot root;
    StandInAuthorization *standIn = nullptr;
};

TEST_F(FileOpsTest, ItemTests)
{
    ASSERT_TRUE(root.writeFile("/a file", "x"));
    // No item and an item with an empty path give false from both functions, so one is not the
    // negation of the other: a caller cannot use !NotNilAndExists to mean "missing".
    EXPECT_FALSE(MainMod::NotNilAndExists(std::nullopt));
    EXPECT_FALSE(MainMod::NotNilAndDoesntExist(std::nullopt));
    EXPECT_FALSE(MainMod::NotNilAndExists(QFileInfo(QString())));
    EXPECT_FALSE(MainMod::NotNilAndDoesntExist(QFileInfo(QString())));
    EXPECT_TRUE(MainMod::NotNilAndExists(QFileInfo(root.sys("/a file"))));
    EXPECT_FALSE(MainMod::NotNilAndDoesntExist(QFileInfo(root.sys("/a file"))));
    EXPECT_TRUE(MainMod::NotNilAndDoesntExist(QFileInfo(root.sys("/missing"))));
}

// Root's file steps reach the suite's own items (here an icon of a bundle
// that lies in a folder with a shell's special characters) and take any
// name as one value.
TEST_F(FileOpsTest, CopyAndRemoveTakePathsWithSpecialCharactersAsOneWord)
{
    // Unquoted, a shell would split this path at the blanks, expand $x, end the command at the
    // semicolon and run y; the item's own name adds $(x).
    const QString bundle = QStringLiteral("/dir with blanks $x;`y`'z'/Cardovel.app");
    const QString name = bundle + QStringLiteral("/Contents/Resources/Varnholt/Icons/comp one $(x)");
    const QString dest = QStringLiteral("/Library/Printers/Varnholt/Icons/comp one $(x)");
    ASSERT_TRUE(root.writeFile(name, "component"));
    ASSERT_TRUE(QDir().mkpath(root.sys(bundle + "/Contents/MacOS")));
    ASSERT_TRUE(QFile::copy(platform::RootBroker::bundleProgramPath(), root.sys(bundle + "/Contents/MacOS/cardovel-root-broker")));
    // The tool path must point into the same temporary bundle that holds the icon, next to the
    // broker copied above.
    platform::RootTool::setToolPath(root.sys(bundle + "/Contents/MacOS/cardovel-rootfs"));
    QDir().mkpath(QFileInfo(root.sys(dest)).path());
    EXPECT_TRUE(MainMod::ShellCopy(QFileInfo(root.sys(name)), QFileInfo(root.sys(dest))).succeeded());
    EXPECT_EQ(readFileBytes(root.sys(dest)), "component");
    EXPECT_TRUE(MainMod::ShellRemove(QFileInfo(root.sys(dest))).succeeded());
    EXPECT_FALSE(QFile::exists(root.sys(dest)));
    // Removing what is not there runs and reports success.
    EXPECT_TRUE(MainMod::ShellRemove(QFileInfo(root.sys("/Library/Printers/Varnholt/never there"))).succeeded());
    // One copy and two removals: removing the missing item also goes through the runner and is not
    // skipped beforehand.
    EXPECT_EQ(standIn->executes, 3);
}

TEST_F(FileOpsTest, RootRemoveRefusesHalfSurrogates)
{
    platform::ToolResult r;
    // "?" matches each of these; half a surrogate pair would become one.
    for (const char *name : {"/ab", "/ac", "/ad"})
        ASSERT_TRUE(root.writeFile(name, "keep"));
    // A high surrogate without its low half has no valid UTF-8 form, so the name cannot be passed
    // on unchanged.
    const QString path = root.sys("/a") + QChar(0xD800);
    EXPECT_FALSE((r = MainMod::ShellRemove(QFileInfo(path))).ran());
    // The status of a command that never started, as ran() being false also says.
    EXPECT_EQ(r.exitStatus, -1);
    EXPECT_EQ(standIn->executes, 0) << "nothing reaches the root broker";
    for (const char *name : {"/ab", "/ac", "/ad"})
        EXPECT_TRUE(QFile::exists(root.sys(name))) << name;
}

TEST_F(FileOpsTest, MakeFolderUsesOwnRightsFirst)
{
    EXPECT_TRUE(MainMod::ShellMakeFolder(QFileInfo(root.sys("/new folder"))).ran());
    EXPECT_TRUE(QFileInfo(root.sys("/new folder")).isDir());
    // A folder that is already there counts as done, again without root.
    EXPECT_TRUE(MainMod::ShellMakeFolder(QFileInfo(root.sys("/new folder"))).ran());
    EXPECT_EQ(standIn->executes, 0) << "no administrator is asked for a folder the user may make";
}

TEST_F(FileOpsTest, MakeFolderFallsBackToRootWhenOwnRightsFail)
{
    platform::ToolResult r;
    // The parent is missing, so both attempts fail; the root step runs and
    // (as before) its failure is not reported by the result.
    EXPECT_TRUE((r = MainMod::ShellMakeFolder(QFileInfo(root.sys("/Library/Printers/Varnholt/no parent/child")))).ran());
    EXPECT_EQ(standIn->executes, 1);
    // ran() is true although the status is not zero, so ran() alone does not tell a caller that
    // the folder now exists.
    EXPECT_NE(r.exitStatus, 0);
}

TEST_F(FileOpsTest, SetPermsRunsOnlyWhenTheModeDiffers)
{
    ASSERT_TRUE(root.writeFile("/Library/Printers/Varnholt/comp", "x"));
    const QFileInfo item(root.sys("/Library/Printers/Varnholt/comp"));
    ::chmod(QFile::encodeName(item.absoluteFilePath()).constData(), 0644);
    // An empty mode asks for no change, and 644 is what the file already has; both report ran()
    // with nothing executed.
    EXPECT_TRUE(MainMod::ShellSetPerms(item, "").ran());
    EXPECT_TRUE(MainMod::ShellSetPerms(item, "644").ran());
    EXPECT_EQ(standIn->executes, 0);
    EXPECT_TRUE(MainMod::ShellSetPerms(item, "755").ran());
    EXPECT_EQ(standIn->executes, 1);
    // Read through stat, since a QFileInfo may still hold the permissions it cached before the
    // change.
    EXPECT_EQ(mode(item.absoluteFilePath()), 0755);
    // A leading zero never equals the octal form, so the command runs.
    EXPECT_TRUE(MainMod::ShellSetPerms(item, "0755").ran());
    // The file is already 0755 here, yet the count goes from 1 to 2, because the mode is compared
    // as text.
    EXPECT_EQ(standIn->executes, 2);
}

TEST_F(FileOpsTest, SetOwnerRunsNothingWhenOwnerMatches)
{
    ASSERT_TRUE(root.writeFile("/comp", "x"));
    const QFileInfo item(root.sys("/comp"));
    // Taken from the file itself, so the owner matches whichever user runs the tests.
    const QString owner = item.owner() + ':' + item.group();
    EXPECT_TRUE(MainMod::ShellSetOwner(item, owner).ran());
    EXPECT_EQ(standIn->executes, 0);
}

TEST_F(FileOpsTest, SetOwnerMapsMacGroupsAndChangesOwner)
{
    platform::ToolResult r;
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing an owner needs root";
    const QString folder = QStringLiteral("/Library/Application Support/Varnholt/folder");
    ASSERT_TRUE(root.writeFile(folder + "/comp", "x"));
    // Owned by someone else, folder and content: the recursive change runs.
    ::chown(QFile::encodeName(root.sys(folder)).constData(), 1, 1);
    ::chown(QFile::encodeName(root.sys(folder + "/comp")).constData(), 1, 1);
    EXPECT_TRUE((r = MainMod::ShellSetOwner(QFileInfo(root.sys(folder)), "root:wheel")).ran());
    // The call names only the folder, so the file inside going from 1:1 to root shows that the
    // change is recursive.
    EXPECT_EQ(QFileInfo(root.sys(folder + "/comp")).owner(), "root");
    // "wheel" was asked for and "root" is found: the group name is translated before the change.
    EXPECT_EQ(QFileInfo(root.sys(folder + "/comp")).group(), "root");
    EXPECT_EQ(r.exitStatus, 0);
}

} // namespace

namespace {

class FileOpsLinkTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setQuitHandler([](int) {}); }
    void TearDown() override { platform::setQuitHandler(nullptr); }
    TempRoot root;
};

TEST_F(FileOpsLinkTest, OwnerAndModeChangesNeverFollowALink)
{
    // Real runner: as root (CI) the commands would change the target.
    ASSERT_TRUE(root.writeFile("/target/secret", "x"));
    ::chmod(QFile::encodeName(root.sys("/target/secret")).constData(), 0600);
    QDir().mkpath(root.sys("/shared"));
    ASSERT_EQ(::symlink(QFile::encodeName(root.sys("/target/secret")).constData(),
                        QFile::encodeName(root.sys("/shared/plist")).constData()),
              0);
    // 644 differs from the target's 0600, so an equal mode cannot be why nothing runs; the link
    // itself must be refused.
    EXPECT_FALSE(MainMod::ShellSetPerms(QFileInfo(root.sys("/shared/plist")), "644").ran());
    EXPECT_FALSE(MainMod::ShellSetOwner(QFileInfo(root.sys("/shared/plist")), "nobody:nogroup").ran());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(root.sys("/target/secret")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The test's own process created the file, so its owner must still be that user and not
    // nobody.
    EXPECT_EQ(st.st_uid, ::getuid());
}

} // namespace
