// cardovel-rootfs against real files: what each verb changes, what it
// leaves alone (links, the scheduler's own files), and its refusal of a
// link anywhere on an item's way.
#include "RootTool.h"
#include "TempRoot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

int run(const QStringList &arguments, QString *err = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(ROOTFS_TOOL), arguments);
    tool.waitForFinished();
    if (err)
        *err = QString::fromUtf8(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

void setMode(const QString &path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

class RootfsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "root's tool changes owners only as root";
        const passwd *pw = ::getpwnam("lp");
        if (!pw)
            GTEST_SKIP() << "no lp user";
        lpUid = pw->pw_uid;
        lpGid = pw->pw_gid;
        // A tree with a private file, a folder, a link out of the tree and a
        // file that belongs to the scheduler.
        ASSERT_TRUE(root.writeFile("/tree/plain", "p"));
        ASSERT_TRUE(root.writeFile("/tree/sub/inner", "i"));
        ASSERT_TRUE(root.writeFile("/tree/pcxtmp.pdf", "job"));
        ASSERT_TRUE(root.writeFile("/outside/secret", "s"));
        ASSERT_EQ(::symlink(QFile::encodeName(sys("/outside/secret")).constData(),
                            QFile::encodeName(sys("/tree/link")).constData()), 0);
        setMode(sys("/outside/secret"), 0600);
        setMode(sys("/tree/plain"), 0600);
        setMode(sys("/tree/sub/inner"), 0600);
        ::chown(QFile::encodeName(sys("/tree/pcxtmp.pdf")).constData(), lpUid, lpGid);
        setMode(sys("/tree/pcxtmp.pdf"), 0600);
    }
    QString sys(const char *path) const { return root.sys(QLatin1String(path)); }
    TempRoot root;
    uid_t lpUid = 0;
    gid_t lpGid = 0;
};

TEST_F(RootfsTest, WalksChangeTheTreeButNeitherLinksNorTheSchedulersFiles)
{
    ASSERT_EQ(run({"chmod", "-R", "--keep-owner", "lp", "ug+rwX", sys("/tree")}), 0);
    EXPECT_EQ(itemMode(sys("/tree/plain")), 0660);
    EXPECT_EQ(itemMode(sys("/tree/sub")), 0775);
    EXPECT_EQ(itemMode(sys("/tree/sub/inner")), 0660);
    EXPECT_EQ(itemMode(sys("/tree/pcxtmp.pdf")), 0600);
    EXPECT_EQ(itemMode(sys("/outside/secret")), 0600);

    ASSERT_EQ(run({"chown", "-R", "--keep-owner", "lp", "nobody:nogroup", sys("/tree")}), 0);
    EXPECT_EQ(itemOwner(sys("/tree/sub/inner")), ::getpwnam("nobody")->pw_uid);
    EXPECT_EQ(itemOwner(sys("/tree/pcxtmp.pdf")), lpUid);
    EXPECT_EQ(itemOwner(sys("/outside/secret")), 0u);

    // Octal, on the entries whose own mode differs only: "sub" has 755
    // already, so what lies in it stays as it is.
    setMode(sys("/tree/sub"), 0755);
    setMode(sys("/tree/sub/inner"), 0600);
    ASSERT_EQ(run({"chmod", "-R", "--entries", "755", sys("/tree")}), 0);
    EXPECT_EQ(itemMode(sys("/tree/plain")), 0755);
    EXPECT_EQ(itemMode(sys("/tree/sub/inner")), 0600);
    EXPECT_EQ(itemMode(sys("/tree")), 0775); // the folder itself is not an entry
    EXPECT_EQ(itemMode(sys("/outside/secret")), 0600);
}

// install puts a copy in place of whatever is there, never writing through it.
// A file that has another name besides (a hard link to it, which whoever
// may write the tree can make to a file of someone else's where the system
// does not forbid it) is no item of the tree: a walk that changed it would
// give that file, wherever it lies, to the printer administrators to write.
TEST_F(RootfsTest, WalksLeaveAFileWithAnotherNameAlone)
{
    const passwd *nobody = ::getpwnam("nobody");
    const passwd *member = ::getpwnam("daemon"); // a printer administrator's folder in the tree
    ASSERT_NE(nobody, nullptr);
    ASSERT_NE(member, nullptr);
    ASSERT_EQ(::chown(QFile::encodeName(sys("/tree/sub")).constData(), member->pw_uid, member->pw_gid), 0);
    ASSERT_TRUE(root.writeFile("/outside/theirs", "t"));
    ASSERT_EQ(::chown(QFile::encodeName(sys("/outside/theirs")).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    setMode(sys("/outside/theirs"), 0644);
    ASSERT_EQ(::link(QFile::encodeName(sys("/outside/theirs")).constData(),
                     QFile::encodeName(sys("/tree/sub/planted")).constData()), 0);
    const auto groupOf = [](const QString &path) {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
    };

    ASSERT_EQ(run({"chown", "-R", "--keep-owner", "root", "--keep-owner", "lp", ":lp", sys("/tree")}), 0);
    ASSERT_EQ(run({"chmod", "-R", "--keep-owner", "root", "--keep-owner", "lp", "ug+rwX", sys("/tree")}), 0);
    EXPECT_EQ(groupOf(sys("/outside/theirs")), nobody->pw_gid);
    EXPECT_EQ(itemMode(sys("/outside/theirs")), 0644);
    EXPECT_EQ(itemOwner(sys("/outside/theirs")), nobody->pw_uid);
    // The rest of the tree took the change.
    EXPECT_EQ(groupOf(sys("/tree/sub")), lpGid);
    EXPECT_EQ(itemMode(sys("/tree/sub")), 0775);
}

struct InstallRow {
    const char *name;
    const char *before; // "none", "file", "folder", "link"
    bool sourceIsFolder;
};

class RootfsInstall : public RootfsTest, public ::testing::WithParamInterface<InstallRow> {};

TEST_P(RootfsInstall, CopyKeepsTimeAndReplacesWhatWasThere)
{
    const InstallRow &row = GetParam();
    QString source = sys("/bundle/comp");
    if (row.sourceIsFolder) {
        ASSERT_TRUE(root.writeFile("/bundle/comp/Contents/MacOS/prog", "new"));
        setMode(sys("/bundle/comp/Contents/MacOS/prog"), 0750);
    } else {
        ASSERT_TRUE(root.writeFile("/bundle/comp", "new"));
        setMode(source, 0750);
    }
    const QString dest = sys("/dest/comp");
    const QByteArray kind(row.before);
    QDir().mkpath(sys("/dest"));
    if (kind == "file") {
        ASSERT_TRUE(root.writeFile("/dest/comp", "old"));
    } else if (kind == "folder") {
        ASSERT_TRUE(root.writeFile("/dest/comp/old", "old"));
    } else if (kind == "link") {
        ASSERT_EQ(::symlink(QFile::encodeName(sys("/outside")).constData(), QFile::encodeName(dest).constData()), 0);
    }
    const QDateTime sourceTime = QFileInfo(source).lastModified();

    QString err;
    ASSERT_EQ(run({"install", source, dest}, &err), 0) << err.toStdString();
    EXPECT_FALSE(QFileInfo(dest).isSymLink());
    const QString prog = row.sourceIsFolder ? dest + "/Contents/MacOS/prog" : dest;
    EXPECT_EQ(readFileBytes(prog), "new");
    EXPECT_EQ(itemMode(prog), 0755); // a program's mode, not the source's 0750
    EXPECT_EQ(QFileInfo(dest).lastModified(), sourceTime);
    EXPECT_FALSE(QFileInfo::exists(dest + "/old"));
    EXPECT_EQ(readFileBytes(sys("/outside/secret")), "s");
    EXPECT_EQ(QDir(sys("/dest")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"comp"});
}

INSTANTIATE_TEST_SUITE_P(Rows, RootfsInstall,
                         ::testing::Values(InstallRow{"FileWhereNothingWas", "none", false},
                                           InstallRow{"FileOverAFile", "file", false},
                                           InstallRow{"FileOverALink", "link", false},
                                           InstallRow{"FolderOverAFolder", "folder", true},
                                           InstallRow{"FolderOverALink", "link", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Root's copy takes the mode of its kind, never its source's: no set-id
// program, nothing others may write (a source that another program of the
// user made 0666 between a check and the copy), nothing only root may read.
TEST_F(RootfsTest, CopyTakesTheModeOfItsKind)
{
    const struct {
        const char *path;
        mode_t mode;
        mode_t copied;
    } items[] = {
        {"/bundle/tree/sub/prog", 04711, 0755}, {"/bundle/tree/sub/open", 0666, 0644},
        {"/bundle/tree/sub/private", 0600, 0644}, {"/bundle/tree/sub/run", 0700, 0755},
    };
    for (const auto &item : items) {
        ASSERT_TRUE(root.writeFile(item.path, "x"));
        setMode(sys(item.path), item.mode);
    }
    setMode(sys("/bundle/tree/sub"), 03777);
    ASSERT_TRUE(root.writeFile("/bundle/prog", "x"));
    setMode(sys("/bundle/prog"), 06755);
    ASSERT_TRUE(root.writeFile("/bundle/data", "x"));
    setMode(sys("/bundle/data"), 0666);
    QDir().mkpath(sys("/dest"));
    QString err;
    ASSERT_EQ(run({"install", sys("/bundle/prog"), sys("/dest/prog")}, &err), 0) << err.toStdString();
    ASSERT_EQ(run({"install", sys("/bundle/data"), sys("/dest/data")}, &err), 0) << err.toStdString();
    ASSERT_EQ(run({"install", sys("/bundle/tree"), sys("/dest/tree")}, &err), 0) << err.toStdString();
    EXPECT_EQ(itemMode(sys("/dest/prog")), 0755);
    EXPECT_EQ(itemMode(sys("/dest/data")), 0644);
    EXPECT_EQ(itemMode(sys("/dest/tree/sub")), 0755);
    for (const auto &item : items)
        EXPECT_EQ(itemMode(sys("/dest/tree/sub/") + QFileInfo(item.path).fileName()), int(item.copied)) << item.path;
}

TEST_F(RootfsTest, ALinkOnTheWayIsRefusedByEveryVerb)
{
    // "/via" leads to the outside folder: nothing below it is root's to touch.
    ASSERT_EQ(::symlink(QFile::encodeName(sys("/outside")).constData(), QFile::encodeName(sys("/via")).constData()), 0);
    const QString through = sys("/via/secret");
    ASSERT_TRUE(root.writeFile("/bundle/comp", "new"));
    const QList<QStringList> commands = {
        {"chmod", "-R", "777", through},     {"chown", "nobody:nogroup", through},
        {"install", sys("/bundle/comp"), through}, {"remove", through},
        {"link", "/etc", through},           {"grant", "lp", sys("/via")},
        {"revoke", "lp", sys("/via")},       {"rmdir", sys("/via/empty")},
    };
    ASSERT_TRUE(QDir().mkpath(sys("/outside/empty")));
    for (const QStringList &command : commands) {
        EXPECT_EQ(run(command), 1) << command.join(' ').toStdString();
        EXPECT_EQ(itemMode(sys("/outside/secret")), 0600) << command.first().toStdString();
        EXPECT_EQ(itemOwner(sys("/outside/secret")), 0u);
        EXPECT_EQ(readFileBytes(sys("/outside/secret")), "s") << command.first().toStdString();
    }
    EXPECT_TRUE(QFileInfo(sys("/outside/empty")).isDir());
    // The last component itself is taken as it is: a link is removed, and
    // replaced by link, never followed.
    EXPECT_EQ(run({"link", sys("/bundle"), sys("/tree/link")}), 0);
    EXPECT_EQ(QFile::symLinkTarget(sys("/tree/link")), sys("/bundle"));
    EXPECT_EQ(run({"remove", sys("/tree/link")}), 0);
    EXPECT_FALSE(QFileInfo(sys("/tree/link")).isSymLink());
    EXPECT_EQ(readFileBytes(sys("/outside/secret")), "s");
}

TEST_F(RootfsTest, GrantAddsTheSchedulersEntryAndKeepsTheRest)
{
    const QString folder = sys("/tree");
    setMode(folder, 0775);
    EXPECT_FALSE(platform::RootTool::grantsUser(folder, "lp"));
    QString err;
    ASSERT_EQ(run({"grant", "lp", folder}, &err), 0) << err.toStdString();
    EXPECT_TRUE(platform::RootTool::grantsUser(folder, "lp"));
    EXPECT_EQ(itemMode(folder), 0775);
    // Again, and for another user: both entries stay.
    ASSERT_EQ(run({"grant", "lp", folder}), 0);
    ASSERT_EQ(run({"grant", "nobody", folder}), 0);
    EXPECT_TRUE(platform::RootTool::grantsUser(folder, "lp"));
    EXPECT_TRUE(platform::RootTool::grantsUser(folder, "nobody"));
    // lp may now create a file there, and the file is its own.
    const auto createAs = [&](const char *user) {
        return QProcess::execute("/usr/sbin/runuser", {"-u", user, "--", "/usr/bin/touch", folder + "/" + user});
    };
    setMode(root.path(), 0755);
    EXPECT_EQ(createAs("lp"), 0);
    EXPECT_EQ(itemOwner(folder + "/lp"), lpUid);
    EXPECT_EQ(run({"grant", "no-such-user-i14b", folder}), 1);
}

// Revoke takes out the one user's entry: the others stay, and with none
// left the folder's mode says it all again, sticky bit included.
TEST_F(RootfsTest, RevokeTakesOutOneEntry)
{
    const QString folder = sys("/tree");
    setMode(folder, 01775);
    EXPECT_EQ(run({"revoke", "lp", folder}), 0); // no entry: nothing to do
    ASSERT_EQ(run({"grant", "lp", folder}), 0);
    ASSERT_EQ(run({"grant", "nobody", folder}), 0);
    QString err;
    ASSERT_EQ(run({"revoke", "lp", folder}, &err), 0) << err.toStdString();
    EXPECT_FALSE(platform::RootTool::grantsUser(folder, "lp"));
    EXPECT_TRUE(platform::RootTool::grantsUser(folder, "nobody"));
    setMode(root.path(), 0755);
    EXPECT_NE(QProcess::execute("/usr/sbin/runuser", {"-u", "lp", "--", "/usr/bin/touch", folder + "/lp"}), 0);
    EXPECT_FALSE(QFileInfo::exists(folder + "/lp"));
    ASSERT_EQ(run({"revoke", "nobody", folder}), 0);
    EXPECT_FALSE(platform::RootTool::grantsUser(folder, "nobody"));
    EXPECT_LT(::getxattr(QFile::encodeName(folder).constData(), "system.posix_acl_access", nullptr, 0), 0);
    EXPECT_EQ(itemMode(folder), 01775);
    EXPECT_EQ(run({"revoke", "no-such-user-i14b", folder}), 0);
}

// rmdir removes a folder only when it is empty, and nothing else.
TEST_F(RootfsTest, RmdirRemovesOnlyAnEmptyFolder)
{
    ASSERT_TRUE(QDir().mkpath(sys("/tree/empty")));
    EXPECT_EQ(run({"rmdir", sys("/tree/empty")}), 0);
    EXPECT_FALSE(QFileInfo::exists(sys("/tree/empty")));
    EXPECT_EQ(run({"rmdir", sys("/tree/empty")}), 0); // gone already
    EXPECT_EQ(run({"rmdir", sys("/tree/sub")}), 0);
    EXPECT_EQ(readFileBytes(sys("/tree/sub/inner")), "i");
    EXPECT_EQ(run({"rmdir", sys("/tree/plain")}), 1);
    EXPECT_EQ(readFileBytes(sys("/tree/plain")), "p");
}

} // namespace

namespace {
// A serve request: the number of words, then each word's length and bytes.
QByteArray request(const QStringList &words)
{
    QByteArray out = QByteArray::number(words.size()) + '\n';
    for (const QString &word : words)
        out += QByteArray::number(word.toUtf8().size()) + '\n' + word.toUtf8();
    return out;
}

// Runs the serve mode under a shell that prints whatever the tool left of
// its input: the tool must take exactly its own requests.
QByteArray serveThenRest(const QByteArray &input, const QString &marker = QStringLiteral("MK"))
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\" serve \"$1\"; echo \"status $?\"; cat"),
                 QStringLiteral(ROOTFS_TOOL), marker});
    shell.write(input);
    shell.closeWriteChannel();
    shell.waitForFinished();
    return shell.readAllStandardOutput();
}
} // namespace

// The serve mode runs the steps it reads, each with its own status, and
// stops reading right after the request that ends it.
TEST_F(RootfsTest, ServeRunsEachStepAndLeavesTheRestOfItsInput)
{
    const QString odd = sys("/made\nwith a line feed");
    const QByteArray input = request({"mkdir", "750", "root:lp", sys("/made")})
        + request({"chmod", "ug+rwX,o-rwx", sys("/tree/plain")}) + request({"chmod", "not-a-mode", sys("/tree")})
        + request({"install", sys("/tree/sub"), odd}) + request({"remove", sys("/tree/link")}) + "0\n"
        + "left for the shell\n";
    EXPECT_EQ(serveThenRest(input), "MK ready\nMK 0\nMK 0\nMK 2\nMK 0\nMK 0\nstatus 0\nleft for the shell\n");
    EXPECT_EQ(itemMode(sys("/made")), 0750);
    EXPECT_EQ(itemMode(sys("/tree/plain")), 0660);
    EXPECT_TRUE(QFile::exists(odd + QStringLiteral("/inner")));
    EXPECT_FALSE(QFileInfo(sys("/tree/link")).isSymLink());
    EXPECT_TRUE(QFile::exists(sys("/outside/secret"))); // the link went, not what it named
}

// Input it cannot read ends the run with status 2 before any step of it
// runs; the end of the input ends it with 0; a marker must be one word.
TEST_F(RootfsTest, ServeEndsOnMalformedRequests)
{
    const struct {
        const char *name;
        QByteArray input;
        QByteArray output;
    } rows[] = {
        {"no number", "remove\n", "MK ready\nstatus 2\n"},
        {"too many words", "65\n", "MK ready\nstatus 2\n"},
        {"word longer than the input", "1\n99\nremove", "MK ready\nstatus 2\n"},
        {"number without its line end", "1x", "MK ready\nstatus 2\n"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(serveThenRest(row.input + request({"mkdir", "755", "root:root", sys("/never")})).left(row.output.size()),
                  row.output)
            << row.name;
    EXPECT_FALSE(QFile::exists(sys("/never")));
    EXPECT_EQ(serveThenRest(""), "MK ready\nstatus 0\n");
    // A marker of two words is refused before anything is read.
    EXPECT_EQ(serveThenRest("0\n", QStringLiteral("two words")), "status 2\n0\n");
}
