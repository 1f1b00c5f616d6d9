// What root installs for an ordinary user through the real root broker,
// started as pkexec starts it (as root, PKEXEC_UID naming the user), from a
// bundle of that user's in a temporary root: only the suite's items, from
// the bundle, in the mode of their kind, and nothing the user could not
// read; and the installed broker runs only programs that are root's alone.
#include "Authorization.h"
#include "MainMod.h"
#include "Paths.h"
#include "RootTool.h"
#include "ShellQuote.h"
#include "StandInAuthorization.h"
#include "TempRoot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class BrokerItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the broker runs as root for another user only when root starts it";
        const passwd *pw = ::getpwnam("nobody");
        if (!pw)
            GTEST_SKIP() << "no user \"nobody\" on this machine";
        user = pw->pw_uid;
        ASSERT_TRUE(root.isValid());
        // The user reaches the folders below the root, as the real system's.
        ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        bundle = root.sys("/home/u/Cardovel.app");
        for (const char *program : {"cardovel-root-broker", "cardovel-rootfs"}) {
            const QString built = QFileInfo(platform::RootBroker::bundleProgramPath()).path() + "/" + program;
            ASSERT_TRUE(QDir().mkpath(bundle + "/Contents/MacOS"));
            ASSERT_TRUE(QFile::copy(built, bundle + "/Contents/MacOS/" + program)) << program;
        }
        lay("Backend/vusb", "#!/bin/sh\necho vusb\n", 0777);
        lay("Icons/a.svg", "<svg/>", 0666);
        lay("Helpers/Halvorn.app/Contents/MacOS/Halvorn", "#!/bin/sh\n", 0700);
        lay("Helpers/Halvorn.app/Contents/Info.plist", "<plist/>", 0666);
        // The whole bundle is the user's, as a clone of his is.
        ASSERT_EQ(QProcess::execute("/bin/chown", {"-R", QString::number(user), root.sys("/home")}), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(bundle + "/Contents/Resources/Varnholt/Helpers/Halvorn.app").constData(), 0777), 0);
        for (const char *folder : {"/Library/Printers/Varnholt/Icons", "/Library/Application Support/Varnholt/Helpers",
                                   "/usr/lib/cups/backend", "/usr/libexec/cardovel", "/usr/share/polkit-1/actions",
                                   "/var/lib/cardovel/staged"})
            ASSERT_TRUE(QDir().mkpath(root.sys(folder)));
        platform::RootTool::setToolPath(bundle + "/Contents/MacOS/cardovel-rootfs");
        standIn = installStandInAuthorization();
        standIn->askingUid = int(user);
    }
    void TearDown() override
    {
        platform::RootTool::setToolPath(QString());
        restoreRealAuthorization();
    }
    void lay(const QString &item, const QByteArray &bytes, mode_t mode)
    {
        const QString path = resources(item);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }
    QString resources(const QString &item) const { return bundle + "/Contents/Resources/Varnholt/" + item; }
    platform::ToolResult install(const QString &source, const QString &path)
    {
        return MainMod::runRootTool({QStringLiteral("install"), source, path});
    }
    // Every file below the root that holds these bytes.
    QStringList holding(const QByteArray &bytes) const
    {
        QStringList found;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes))
                found << f.fileName();
        }
        return found;
    }
    TempRoot root;
    QString bundle;
    uid_t user = 0;
    StandInAuthorization *standIn = nullptr;
};

// Root's copies are root's, in the mode of their kind, whatever the source's
// mode (a source that another program of the user made 0666 between
// Cardovel's compare and root's copy among them).
TEST_F(BrokerItemsTest, ItemsTakeTheModeOfTheirKind)
{
    const QString policy = root.sys(platform::RootBroker::policyPath());
    const QString staged = root.sys("/var/lib/cardovel/staged/12-") + QFileInfo(policy).fileName();
    ASSERT_TRUE(root.writeFile("/home/u/stage/policy", platform::RootBroker::policyText()));
    ASSERT_EQ(::chmod(QFile::encodeName(root.sys("/home/u/stage/policy")).constData(), 0666), 0);
    ASSERT_EQ(::chown(QFile::encodeName(root.sys("/home/u/stage/policy")).constData(), user, gid_t(-1)), 0);
    const struct {
        QString source, installed;
        int mode;
    } rows[] = {
        {resources("Backend/vusb"), root.sys("/usr/lib/cups/backend/vusb"), 0755},
        {resources("Icons/a.svg"), root.sys("/Library/Printers/Varnholt/Icons/a.svg"), 0644},
        {resources("Helpers/Halvorn.app"), root.sys("/Library/Application Support/Varnholt/Helpers/Halvorn.app"), 0755},
        {bundle + "/Contents/MacOS/cardovel-root-broker", root.sys(platform::RootBroker::programPath()), 0755},
        {root.sys("/home/u/stage/policy"), staged, 0644},
        {staged, policy, 0644},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.installed.toStdString());
        const platform::ToolResult r = install(row.source, row.installed);
        ASSERT_TRUE(r.succeeded()) << r.errorText.toStdString();
        EXPECT_EQ(itemMode(row.installed), row.mode);
        EXPECT_EQ(itemOwner(row.installed), 0u);
    }
    const QString helper = rows[2].installed + "/Contents/";
    EXPECT_EQ(itemMode(helper + "MacOS/Halvorn"), 0755);
    EXPECT_EQ(itemMode(helper + "Info.plist"), 0644);
    EXPECT_EQ(itemMode(helper + "MacOS"), 0755);
    EXPECT_EQ(readFileBytes(policy), platform::RootBroker::policyText());
}

// A folder of the bundle that holds a file its user could not read (root's
// 0600, as an earlier step or a hard link could leave there) is not copied
// at all; a named item the user could not read is refused before anything
// runs. Root's bytes end up nowhere else.
TEST_F(BrokerItemsTest, CopyKeepsToWhatItsUserMayRead)
{
    const QString secretInside = resources("Helpers/Halvorn.app/Contents/Resources/secret");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(secretInside).path()));
    for (const QString &path : {secretInside, resources("Icons/b.svg")}) {
        ASSERT_TRUE(root.writeFile(path.mid(root.path().size()), "root only"));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    }
    const QString helper = root.sys("/Library/Application Support/Varnholt/Helpers/Halvorn.app");
    platform::ToolResult r = install(resources("Helpers/Halvorn.app"), helper);
    EXPECT_TRUE(r.ran());
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_FALSE(QFileInfo::exists(helper));
    EXPECT_TRUE(QDir(QFileInfo(helper).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    r = install(resources("Icons/b.svg"), root.sys("/Library/Printers/Varnholt/Icons/b.svg"));
    EXPECT_FALSE(r.ran());
    EXPECT_TRUE(r.errorText.contains("is not one its user may read")) << r.errorText.toStdString();

    EXPECT_EQ(holding("root only"), (QStringList{resources("Icons/b.svg"), secretInside}));
    // The same folder without the secret is copied: the refusal was the
    // secret's.
    ASSERT_TRUE(QFile::remove(secretInside));
    EXPECT_TRUE(install(resources("Helpers/Halvorn.app"), helper).succeeded());
}

// The installed broker (root's alone) runs only programs that are root's
// alone: its bundle's launchctl, and CUPS's backends, of the user's are
// refused.
TEST_F(BrokerItemsTest, InstalledBrokerRunsOnlyRootsPrograms)
{
    const QString installed = root.sys(platform::RootBroker::programPath());
    ASSERT_TRUE(QFile::copy(bundle + "/Contents/MacOS/cardovel-root-broker", installed));
    ASSERT_EQ(::chmod(QFile::encodeName(installed).constData(), 0755), 0);
    platform::RootTool::setToolPath(QFileInfo(installed).path() + "/cardovel-rootfs");
    const QString witness = root.sys("/ran");
    const QByteArray script = "#!/bin/sh\necho \"$@\" > " + ShellQuote::word(witness).toUtf8() + "\n";
    const QString launchctl = root.sys("/Applications/Cardovel.app/Contents/MacOS/launchctl");
    const QString usb = root.sys("/usr/lib/cups/backend/usb");
    for (const QString &program : {launchctl, usb}) {
        ASSERT_TRUE(root.writeFile(program.mid(root.path().size()), script));
        ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0755), 0);
        ASSERT_EQ(::chown(QFile::encodeName(program).constData(), user, gid_t(-1)), 0);
    }
    const platform::RootRequest stop{QStringLiteral("launchctl"), {"--user", "root", "stop", "com.varnholt-group.helper"}};
    const platform::RootRequest listing{QStringLiteral("backend"), {"usb"}};
    for (const platform::RootRequest &request : {stop, listing}) {
        const platform::ToolResult r = MainMod::runAsRoot(request);
        EXPECT_FALSE(r.ran()) << request.text().toStdString();
        EXPECT_TRUE(r.errorText.contains("not root's alone to change")) << r.errorText.toStdString();
    }
    EXPECT_FALSE(QFile::exists(witness));
    // Root's own copies run, launchctl on the broker's own root.
    for (const QString &program : {launchctl, usb})
        ASSERT_EQ(::chown(QFile::encodeName(program).constData(), 0, 0), 0);
    EXPECT_TRUE(MainMod::runAsRoot(stop).succeeded());
    EXPECT_EQ(readFileBytes(witness), "--root " + root.path().toUtf8() + " --user root stop com.varnholt-group.helper\n");
}

} // namespace
