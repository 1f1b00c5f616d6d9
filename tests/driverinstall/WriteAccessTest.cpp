// The write-access rule with the real privileged runner on real files
// (owners and modes are real when the tests run as root, as CI does).
#include "DriverMod.h"
#include "DriverFixture.h"
#include "ShellQuote.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class WriteAccessTest : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        if (IsSkipped())
            return;
        folder = root.sys(QStringLiteral("/Library/Printers/Varnholt/PPDS"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    QString folder;
};

TEST_F(WriteAccessTest, AppliesOwnerGroupAndModeToTheTreeOnce)
{
    // The folder gets 775; what is below it gains owner and group writing
    // and keeps its bits for others: a private job copy stays private.
    const struct {
        const char *item;
        mode_t before;
        int after;
    } rows[] = {
        {"/a.PPD", 0644, 0664},
        {"/job.private", 0600, 0660},
        {"/run.sh", 0700, 0770},
        {"/sub", 0700, 0770},
    };
    for (const auto &row : rows) {
        const QString path = folder + QLatin1String(row.item);
        if (QLatin1String(row.item) == QLatin1String("/sub"))
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(root.writeFile(path.mid(root.path().size()), "x"));
        ::chmod(QFile::encodeName(path).constData(), row.before);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ::chown(QFile::encodeName(folder).constData(), 0, 0);
    // Named with a trailing "/", as the callers name folders.
    const DriverMod::WriteAccessResult r = DriverMod::enableWriting(QFileInfo(folder + QLatin1Char('/')));
    EXPECT_TRUE(r.ok) << r.failures.join(',').toStdString();
    const QFileInfo after(folder);
    EXPECT_EQ(after.owner() + ':' + after.group(), DriverMod::writerOwnerText());
    EXPECT_EQ(modeOf(folder), 0775);
    for (const auto &row : rows)
        EXPECT_EQ(modeOf(folder + QLatin1String(row.item)), row.after) << row.item;
    EXPECT_EQ(DriverMod::writerOwnerText().section(':', 1), QStringLiteral("lpadmin"));
}

TEST_F(WriteAccessTest, NothingRunsWhenTheItemIsAsWanted)
{
    ASSERT_TRUE(DriverMod::enableWriting(QFileInfo(folder)).ok);
    // A root-owned file inside stays root's: only the item itself is tested.
    ASSERT_TRUE(root.writeFile(QStringLiteral("/Library/Printers/Varnholt/PPDS/root.PPD"), "x"));
    gate->commands.clear();
    EXPECT_TRUE(DriverMod::enableWriting(QFileInfo(folder)).ok);
    EXPECT_TRUE(gate->commands.isEmpty());
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/root.PPD")).owner(), QStringLiteral("root"));
    // Missing or empty items are left alone.
    EXPECT_TRUE(DriverMod::enableWriting(QFileInfo(root.sys(QStringLiteral("/missing")))).ok);
    EXPECT_TRUE(DriverMod::enableWriting(std::nullopt).ok);
    EXPECT_TRUE(gate->commands.isEmpty());
}

TEST_F(WriteAccessTest, LinksAreNeverFollowed)
{
    // A link as the item itself is refused.
    ASSERT_TRUE(root.writeFile(QStringLiteral("/secret"), "s"));
    ::chmod(QFile::encodeName(root.sys(QStringLiteral("/secret"))).constData(), 0600);
    const QString link = root.sys(QStringLiteral("/link"));
    ASSERT_TRUE(QFile::link(root.sys(QStringLiteral("/secret")), link));
    const DriverMod::WriteAccessResult r = DriverMod::enableWriting(QFileInfo(link));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(modeOf(root.sys(QStringLiteral("/secret"))), 0600);

    // A link inside the folder is changed itself, its target is not.
    ASSERT_TRUE(QFile::link(root.sys(QStringLiteral("/secret")), folder + QStringLiteral("/planted")));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_TRUE(DriverMod::enableWriting(QFileInfo(folder)).ok);
    EXPECT_EQ(modeOf(root.sys(QStringLiteral("/secret"))), 0600);
    EXPECT_EQ(QFileInfo(root.sys(QStringLiteral("/secret"))).owner(), QStringLiteral("root"));
}

TEST_F(WriteAccessTest, FailedRootStepsAreReported)
{
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ::chown(QFile::encodeName(folder).constData(), 0, 0);
    gate->refuse = [](const QString &) { return true; };
    gate->refusalStatus = platform::errAuthorizationCanceled;
    const DriverMod::WriteAccessResult r = DriverMod::enableWriting(QFileInfo(folder));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.failures.size(), 2);
    EXPECT_TRUE(r.failures.at(0).startsWith(QStringLiteral("Could not set owner on ")));
    EXPECT_TRUE(r.failures.at(1).startsWith(QStringLiteral("Could not set perms on ")));
    EXPECT_TRUE(r.failures.at(1).endsWith(ShellQuote::shellPath(folder)));
    App::quiter = false;
}

TEST_F(WriteAccessTest, SupportFolderFixAppliesTheRuleAndTicksTwice)
{
    const QString support = supportFolder();
    ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("Debug")));
    ::chmod(QFile::encodeName(support).constData(), 0700);
    DriverMod::fixSupportFolderPermissions();
    EXPECT_EQ(busy.ticks, 2);
    EXPECT_EQ(ownerOf(support), DriverMod::writerOwnerText());
    EXPECT_EQ(modeOf(support), 0775);
    EXPECT_EQ(modeOf(support + QStringLiteral("Debug")), 0775);
    // root:root is not user:lpadmin, and 700 is not 775: the owner, then the
    // mode below the folder and of the folder itself.
    EXPECT_EQ(gate->commands.size(), 3);
    // Failing commands: the fixed boxes, then the fix goes on.
    ::chmod(QFile::encodeName(support).constData(), 0700);
    ::chown(QFile::encodeName(support).constData(), 65534, 65534);
    gate->refuse = [](const QString &) { return true; };
    resetRecords();
    DriverMod::fixSupportFolderPermissions();
    EXPECT_EQ(busy.messages,
              (QStringList{QStringLiteral("Could not set owner on Library/Application Support/Varnholt folder"),
                           QStringLiteral("Could not set permissions on Library/Application Support/Varnholt folder")}));
    EXPECT_EQ(busy.ticks, 2);
}

} // namespace
