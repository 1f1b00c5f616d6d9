// Files written and read in a folder that other users may write: what lies
// under the file's name (a link, a folder, a FIFO) or on the folder's path,
// planted beforehand and swapped in while the step runs.
#include "RaceHarness.h"
#include "SharedFolderFile.h"
#include "TempRoot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::readSharedFile;
using platform::replaceSharedFile;

int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool isLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class SharedFolderFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_top.isValid());
        shared = m_top.path() + QStringLiteral("/shared");
        ASSERT_TRUE(QDir().mkpath(shared));
        // The victim's folder: its owner's alone.
        privateFolder = m_top.path() + QStringLiteral("/private");
        ASSERT_TRUE(QDir().mkpath(privateFolder));
        ASSERT_EQ(::chmod(QFile::encodeName(privateFolder).constData(), 0700), 0);
        victim = privateFolder + QStringLiteral("/victim");
        ASSERT_TRUE(writeBytes(victim, "root only\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    }
    QStringList entries() const
    {
        return QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_top;
    QString shared;
    QString privateFolder;
    QString victim;
};

TEST_F(SharedFolderFileTest, ReplacesWithTheGivenModeAndLeavesNothingElse)
{
    ASSERT_TRUE(writeBytes(shared + "/main.prx", "old"));
    // A strict umask must not take the group's and others' read away from a
    // file that the scheduler reads as lp.
    const mode_t oldMask = ::umask(077);
    const platform::SharedFileResult written = replaceSharedFile(shared, "main.prx", "new bytes", 0664);
    ::umask(oldMask);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_EQ(readFileBytes(shared + "/main.prx"), "new bytes");
    EXPECT_EQ(modeOf(shared + "/main.prx"), 0664);
    EXPECT_EQ(entries(), QStringList{"main.prx"});

    const platform::SharedFileResult read = readSharedFile(shared, "main.prx", 64);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.bytes, "new bytes");

    // A file that did not exist yet; one past the reader's limit; none at all.
    ASSERT_TRUE(replaceSharedFile(shared, "fresh", QByteArray(65, 'x'), 0600).ok);
    EXPECT_EQ(modeOf(shared + "/fresh"), 0600);
    const platform::SharedFileResult large = readSharedFile(shared, "fresh", 64);
    EXPECT_FALSE(large.ok);
    EXPECT_TRUE(large.error.contains("too large")) << large.error.toStdString();
    EXPECT_TRUE(large.bytes.isEmpty());
    const platform::SharedFileResult none = readSharedFile(shared, "none", 64);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.missing);
    EXPECT_TRUE(none.error.isEmpty());

    for (const char *bad : {"", ".", "..", "a/b"})
        EXPECT_FALSE(replaceSharedFile(shared, QString::fromLatin1(bad), "x", 0644).ok) << bad;
}

// What someone who may write the folder planted under the file's name, with
// no race: the step says so, and neither the planted item nor what it leads
// to changes.
struct PlantedRow {
    const char *name;
    enum { LinkToFile, LinkToFolder, DanglingLink, Folder, Fifo } kind;
    bool linkRefused;
    const char *message; // a part of the write's message
};

class PlantedItemTest : public SharedFolderFileTest, public ::testing::WithParamInterface<PlantedRow> {};

TEST_P(PlantedItemTest, RefusedWithAMessage)
{
    const PlantedRow &row = GetParam();
    const QString item = shared + "/main.prx";
    switch (row.kind) {
    case PlantedRow::LinkToFile:
        ASSERT_TRUE(QFile::link(victim, item));
        break;
    case PlantedRow::LinkToFolder:
        ASSERT_TRUE(QFile::link(privateFolder, item));
        break;
    case PlantedRow::DanglingLink:
        ASSERT_TRUE(QFile::link(privateFolder + "/made-by-the-write", item));
        break;
    case PlantedRow::Folder:
        ASSERT_TRUE(QDir().mkdir(item));
        break;
    case PlantedRow::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(item).constData(), 0666), 0);
        break;
    }
    const VictimState before = victimState(victim);
    const QStringList privateBefore = QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const platform::SharedFileResult written = replaceSharedFile(shared, "main.prx", "attacker's line\n", 0644);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.linkRefused, row.linkRefused);
    EXPECT_TRUE(written.error.contains(QString::fromLatin1(row.message))) << written.error.toStdString();
    EXPECT_TRUE(written.error.contains(item)) << written.error.toStdString();

    // A FIFO must not hold the reader: it is refused at once.
    QElapsedTimer clock;
    clock.start();
    const platform::SharedFileResult read = readSharedFile(shared, "main.prx", 1024);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.missing);
    EXPECT_TRUE(read.bytes.isEmpty());
    EXPECT_FALSE(read.error.isEmpty());

    EXPECT_TRUE(victimState(victim) == before);
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), privateBefore);
    EXPECT_EQ(entries(), QStringList{"main.prx"}); // no new file left beside it
    EXPECT_EQ(isLink(item), row.kind <= PlantedRow::DanglingLink);
}

const PlantedRow kPlanted[] = {
    {"LinkToAPrivateFile", PlantedRow::LinkToFile, true, "is a link"},
    {"LinkToAPrivateFolder", PlantedRow::LinkToFolder, true, "is a link"},
    {"LinkToNothingYet", PlantedRow::DanglingLink, true, "is a link"},
    {"Folder", PlantedRow::Folder, false, "is not a plain file"},
    {"Fifo", PlantedRow::Fifo, false, "is not a plain file"},
};
INSTANTIATE_TEST_SUITE_P(Planted, PlantedItemTest, ::testing::ValuesIn(kPlanted),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SharedFolderFileTest, LinkOnTheFolderPathIsRefused)
{
    // The shared folder's own place, or one above it, holds a link to the
    // private folder.
    const QString linkedFolder = m_top.path() + "/linked";
    ASSERT_TRUE(QFile::link(privateFolder, linkedFolder));
    const QString linkedParent = m_top.path() + "/parent";
    ASSERT_TRUE(QFile::link(m_top.path(), linkedParent));
    for (const QString &folder : {linkedFolder, linkedParent + "/private"}) {
        const platform::SharedFileResult written = replaceSharedFile(folder, "victim", "attacker's line\n", 0644);
        EXPECT_FALSE(written.ok) << folder.toStdString();
        EXPECT_TRUE(written.linkRefused);
        EXPECT_TRUE(written.error.contains("is a link")) << written.error.toStdString();
        const platform::SharedFileResult read = readSharedFile(folder, "victim", 1024);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.linkRefused);
        EXPECT_TRUE(read.bytes.isEmpty());
    }
    EXPECT_EQ(readFileBytes(victim), "root only\n");
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"victim"});
}

// The racer swaps the file's name for a link to a root-only file again and
// again while the step writes or reads.
TEST_F(SharedFolderFileTest, RacedLinkNeverReachesTheVictim)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a root-only victim needs root";
    constexpr int kTrials = 300;
    const QString item = shared + "/main.prx";
    const QString rootVictim = m_top.path() + "/root-only-victim";
    const auto prepare = [&] { ASSERT_TRUE(writeBytes(item, "real item\n")); };

    int replaced = 0;
    const int changedByWrites = raceTrials(kTrials, item, rootVictim, prepare, [&] {
        if (replaceSharedFile(shared, "main.prx", "attacker's line\n", 0664).ok)
            ++replaced;
    });
    EXPECT_EQ(changedByWrites, 0) << "the victim changed in " << changedByWrites << " of " << kTrials << " trials";
    EXPECT_GT(replaced, 0); // the race was not won by never writing

    int leaked = 0;
    const int changedByReads = raceTrials(kTrials, item, rootVictim, prepare, [&] {
        if (readSharedFile(shared, "main.prx", 1024).bytes.contains("root only"))
            ++leaked;
    });
    EXPECT_EQ(changedByReads, 0);
    EXPECT_EQ(leaked, 0) << "the victim was read in " << leaked << " of " << kTrials << " trials";
    // Nothing but the item (and the racer's link name, gone) is left.
    EXPECT_EQ(entries(), QStringList{"main.prx"});
}

// The support folder is root's and sticky: a printer administrator may not
// rename over the file that root (or another user) saved there, so a group
// file is written in place, through no link and no second name.
TEST_F(SharedFolderFileTest, GroupFileIsKeptUpToDateByAnotherMemberOfTheGroup)
{
    const group *gr = ::getgrnam("lpadmin");
    if (::geteuid() != 0 || !gr)
        GTEST_SKIP() << "needs root and the lpadmin group";
    const gid_t admins = gr->gr_gid;
    ASSERT_EQ(::chmod(QFile::encodeName(m_top.path()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, admins), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01775), 0);
    const QString item = shared + "/main.prx";

    // Root saves first: the file is root's, of the group, 0664.
    ASSERT_TRUE(platform::replaceSharedGroupFile(shared, "main.prx", "root's\n", 0664, "lpadmin").ok);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(item).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, admins);
    EXPECT_EQ(st.st_mode & 07777, 0664u);

    // What another member of the group gets, saving the same file.
    const auto saveAsMember = [&](const QByteArray &bytes, bool plainReplace) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const gid_t groups[] = {admins};
            if (::setgroups(1, groups) != 0 || ::setgid(64999) != 0 || ::setuid(64999) != 0)
                ::_exit(2);
            const bool ok = plainReplace ? replaceSharedFile(shared, "main.prx", bytes, 0664).ok
                                         : platform::replaceSharedGroupFile(shared, "main.prx", bytes, 0664, "lpadmin").ok;
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // A rename over root's file is refused by the sticky folder...
    EXPECT_EQ(saveAsMember("member's rename\n", true), 1);
    // ...and the group file is written in place, still root's.
    EXPECT_EQ(saveAsMember("member's\n", false), 0);
    QFile f(item);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("member's\n"));
    ASSERT_EQ(::lstat(QFile::encodeName(item).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(entries(), QStringList{"main.prx"});

    // A second name for the file (a hard link to a file that is not the
    // group's own) is not written through.
    const QString other = shared + "/other";
    ASSERT_EQ(::link(QFile::encodeName(item).constData(), QFile::encodeName(other).constData()), 0);
    EXPECT_EQ(saveAsMember("through a second name\n", false), 1);
    f.seek(0);
    EXPECT_EQ(f.readAll(), QByteArray("member's\n"));
}

} // namespace
