// The write-access rule with the real privileged runner on real files
// (owners and modes are real when the tests run as root, as CI does).
#include "DriverMod.h"
#include "DriverFixture.h"
#include "RootTool.h"
#include "ShellQuote.h"

#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // The folder as the earlier rule and start left it: a user's, group
    // lpadmin, 755. It becomes root's, group lpadmin, 775; what another user left
    // below it joins the group and gains owner and group writing, keeping
    // its bits for others (a private file stays private); root's items and
    // the scheduler's are left as they are.
    // getpwnam's answer lives in one static buffer: the ids are kept.
    const passwd *entry = ::getpwnam("nobody");
    ASSERT_TRUE(entry);
    const uid_t nobody = entry->pw_uid;
    entry = ::getpwnam(platform::RootTool::schedulerUser().toLocal8Bit().constData());
    ASSERT_TRUE(entry);
    const uid_t lp = entry->pw_uid;
    const gid_t lpadmin = ::getgrnam("lpadmin")->gr_gid;
    const struct {
        const char *item;
        uid_t owner;
        mode_t before;
        int after;
        bool joinsGroup;
    } rows[] = {
        {"/a.PPD", nobody, 0644, 0664, true},
        {"/job.private", nobody, 0600, 0660, true},
        {"/sub", nobody, 0700, 0770, true},
        {"/root.PPD", 0, 0644, 0644, false},
        {"/lp.job", lp, 0600, 0600, false},
    };
    for (const auto &row : rows) {
        const QString path = folder + QLatin1String(row.item);
        if (QLatin1String(row.item) == QLatin1String("/sub"))
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(root.writeFile(path.mid(root.path().size()), "x"));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), row.owner, 0), 0);
        ::chmod(QFile::encodeName(path).constData(), row.before);
    }
    ::chown(QFile::encodeName(folder).constData(), nobody, lpadmin);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // Named with a trailing "/", as the callers name folders.
    const DriverMod::WriteAccessResult r = DriverMod::enableWriting(QFileInfo(folder + QLatin1Char('/')));
    EXPECT_TRUE(r.ok) << r.failures.join(',').toStdString();
    EXPECT_EQ(ownerOf(folder), DriverMod::writerOwnerText());
    EXPECT_EQ(DriverMod::writerOwnerText(), QStringLiteral("root:lpadmin"));
    EXPECT_EQ(modeOf(folder), 0775);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.item);
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(folder + QLatin1String(row.item)).constData(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 07777), row.after);
        EXPECT_EQ(st.st_uid, row.owner);
        EXPECT_EQ(st.st_gid, row.joinsGroup ? lpadmin : gid_t(0));
    }
    // The same state asked for again runs nothing.
    gate->commands.clear();
    EXPECT_TRUE(DriverMod::enableWriting(QFileInfo(folder)).ok);
    EXPECT_EQ(gate->commands, QStringList());
}

// The Debug folder as an earlier version left it (775): the repair (the
// debug switch's, like the start's folder trees) makes it sticky, so that a
// printer administrator can no longer take the scheduler's job log away
// and put a link in its place for the backend to write through.
TEST_F(WriteAccessTest, DebugFolderIsRepairedSticky)
{
    const QString debug = supportFolder() + QStringLiteral("Debug");
    const QString log = debug + QStringLiteral("/dil.txt");
    ASSERT_TRUE(root.writeFile(log.mid(root.path().size()), "job log"));
    const passwd *lp = ::getpwnam(platform::RootTool::schedulerUser().toLocal8Bit().constData());
    ASSERT_TRUE(lp);
    ASSERT_EQ(::chown(QFile::encodeName(log).constData(), lp->pw_uid, lp->pw_gid), 0);
    const gid_t lpadmin = ::getgrnam("lpadmin")->gr_gid;
    ::chown(QFile::encodeName(debug).constData(), 0, lpadmin);
    ::chmod(QFile::encodeName(debug).constData(), 0775);

    const DriverMod::WriteAccessResult r = DriverMod::enableWriting(QFileInfo(debug));
    EXPECT_TRUE(r.ok) << r.failures.join(',').toStdString();
    EXPECT_EQ(modeOf(debug), 01775);
    EXPECT_EQ(ownerOf(debug), DriverMod::writerOwnerText());

    ::chmod(QFile::encodeName(root.path()).constData(), 0755); // as "/" is
    const int removed = QProcess::execute(QStringLiteral("setpriv"),
                                          {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                           QStringLiteral("--groups=%1").arg(lpadmin), QStringLiteral("rm"), QStringLiteral("-f"), log});
    EXPECT_NE(removed, 0);
    EXPECT_EQ(readFileBytes(log), QByteArray("job log"));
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
    const DriverMod::WriteAccessResult r = DriverMod::enableWriting(QFileInfo(folder));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.failures.size(), 2);
    // What failed, where, and why.
    const QString named = ShellQuote::shellPath(QDir::cleanPath(folder));
    EXPECT_EQ(r.failures.at(0), QStringLiteral("Could not set owner on %1: The root broker could not be started.").arg(named));
    EXPECT_EQ(r.failures.at(1), QStringLiteral("Could not set perms on %1: The root broker could not be started.").arg(named));

    // A cancelled prompt is one answer for both steps: one prompt, one line.
    gate->commands.clear();
    gate->refusalStatus = platform::errAuthorizationCanceled;
    const DriverMod::WriteAccessResult cancelled = DriverMod::enableWriting(QFileInfo(folder));
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.failures,
              QStringList{QStringLiteral("Could not set owner on %1: The administrator prompt was cancelled.").arg(named)});
    EXPECT_EQ(gate->commands.size(), 1);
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
    // Sticky: the group may add entries, but only root may rename or
    // remove root's (the helper's folder among them).
    EXPECT_EQ(modeOf(support), 01775);
    EXPECT_EQ(modeOf(support + QStringLiteral("Debug")), 0755) << "root's own folder is left as it is";
    // root:root is not root:lpadmin, and 700 is not 1775: the group below
    // and the owner of the folder, then the mode below and of the folder.
    EXPECT_EQ(gate->commands.size(), 4);
    resetRecords();
    DriverMod::fixSupportFolderPermissions();
    EXPECT_EQ(gate->commands, QStringList());
    // Failing commands: the fixed boxes, then the fix goes on.
    ::chmod(QFile::encodeName(support).constData(), 0700);
    ::chown(QFile::encodeName(support).constData(), 65534, 65534);
    gate->refuse = [](const QString &) { return true; };
    resetRecords();
    DriverMod::fixSupportFolderPermissions();
    EXPECT_EQ(busy.messages,
              (QStringList{QStringLiteral("Could not set owner on Library/Application Support/Varnholt folder (%1): "
                                          "The root broker could not be started.")
                               .arg(QDir::cleanPath(support)),
                           QStringLiteral("Could not set permissions on Library/Application Support/Varnholt folder "
                                          "(%1): The root broker could not be started.")
                               .arg(QDir::cleanPath(support))}));
    EXPECT_EQ(busy.ticks, 2);
}

} // namespace
