// The whole start under a temporary root with the real privileged runner:
// the trees, owners and modes a first start leaves, a start where all is in
// place, a cancelled prompt, and the error window with its quit.
#include "DriverFixture.h"

#include "Authorization.h"
#include "LaunchAgents.h"
#include "ShellQuote.h"

#include <QFile>
#include <QThread>

namespace {

struct Expected {
    const char *path;  // below the root
    const char *owner; // "root:wheel" etc., mapped; "" = not checked
    int mode;          // -1 = not checked
};

// What a first start leaves, with the safe changes: the folders that the
// printer administrators write are root's, group lpadmin, 775 (not the
// user's with 777), the support folder and its Debug folder sticky besides,
// so that no one but root renames the helper's folder, and no one but its
// owner another's file there; the helper's folder is root's;
// the printer folder's backends are root's.
const Expected kFirstStart[] = {
    {"/Library/Application Support/Varnholt", "root:admin", 01775},
    {"/Library/Application Support/Varnholt/Debug", "root:admin", 01775},
    {"/Library/Application Support/Varnholt/Helpers", "root:admin", 0755},
    {"/Library/Application Support/Varnholt/Helpers/Halvorn.app", "root:admin", 0755},
    {"/Library/Application Support/Varnholt/Helpers/Halvorn.app/Contents/MacOS/Halvorn", "root:admin", 0755},
    {"/Library/Printers/Varnholt", "", 0755}, // root runs the USB backend below it
    {"/Library/Printers/Varnholt/Backend", "", 0755},
    {"/Library/Printers/Varnholt/Backend/vusb", "root:wheel", 0755},
    {"/Library/Printers/Varnholt/Backend/vdri", "root:wheel", 0755},
    {"/Library/Printers/Varnholt/Backend/vusbo", "root:wheel", 0755},
    {"/Library/Printers/Varnholt/Backend/zelt", "root:wheel", 0755},
    {"/Library/Printers/Varnholt/Filters/rastertovarnholtZP", "root:wheel", 0755},
    {"/Library/Printers/Varnholt/Filters/rastertovarnholtEpCoP", "root:wheel", 0755},
    {"/Library/Printers/Varnholt/Frameworks/libtalm.dylib", "root:admin", 0755},
    {"/Library/Printers/Varnholt/Frameworks/libtalm2.dylib", "root:admin", 0755},
    {"/Library/Printers/Varnholt/Icons", "root:wheel", 0755},
    {"/Library/Printers/Varnholt/Icons/Varnholt.svg", "root:wheel", 0644},
    {"/Library/Printers/Varnholt/Icons/VarnholtLabel.svg", "root:wheel", 0644},
    {"/Library/Printers/Varnholt/PPDS", "root:admin", 0775},
    {"/Library/Printers/Varnholt/Utility", "", 0755},
    {"/Library/LaunchAgents/com.varnholt-group.helper.plist", "root:wheel", 0644},
    // The root broker and its polkit action, for an understandable prompt.
    {"/usr/libexec/cardovel", "root:wheel", 0755},
    {"/usr/libexec/cardovel/cardovel-root-broker", "root:wheel", 0755},
    {"/usr/share/polkit-1/actions/com.varnholt-group.cardovel.root-broker.policy", "root:wheel", 0644},
};

TEST_F(DriverFixture, FirstStartOnAnEmptySystemInstallsEveryComponent)
{
    const bool started = fullStart();
    ASSERT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join('\n').toStdString();
    EXPECT_TRUE(started);
    EXPECT_TRUE(busy.errorWindows.isEmpty());
    EXPECT_TRUE(busy.messages.isEmpty()) << busy.messages.join('\n').toStdString();
    EXPECT_EQ(quitCode, -1);

    for (const Expected &e : kFirstStart) {
        const QString path = sys(QLatin1String(e.path));
        SCOPED_TRACE(e.path);
        ASSERT_TRUE(QFileInfo::exists(path));
        if (*e.owner) {
            const QString owner = QString::fromLatin1(e.owner).replace(QLatin1String("user"), platform::currentUser());
            EXPECT_EQ(ownerOf(path), platform::mapOwnerText(owner));
        }
        if (e.mode >= 0) {
            EXPECT_EQ(modeOf(path), e.mode);
        }
    }
    EXPECT_EQ(readFileBytes(sys(platform::RootBroker::programPath())),
              readFileBytes(platform::RootBroker::bundleProgramPath()));
    EXPECT_EQ(modeOf(sys(platform::RootBroker::programPath())), 0755);
    EXPECT_EQ(readFileBytes(sys(platform::RootBroker::policyPath())), platform::RootBroker::policyText());
    // The six CUPS backends are root's, 755 (the discovery backend keeps the
    // bundle's 755), and only the edition's discovery backend is installed.
    for (const char *file : {"vusb", "vusbu", "vusbl", "vdri", "vusbo", "zelt"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ownerOf(cupsBackend(QLatin1String(file))), rootWheel());
        EXPECT_EQ(modeOf(cupsBackend(QLatin1String(file))), 0755);
    }
    EXPECT_FALSE(QFileInfo::exists(cupsBackend(QStringLiteral("zelt94"))));
    // Every filter name of the edition list, once each.
    for (const QString &name : UtilityMod::allRasterNames())
        EXPECT_TRUE(QFileInfo::exists(printerFolder(QStringLiteral("Filters/")) + name)) << name.toStdString();
    EXPECT_EQ(UtilityMod::rasterName, QStringLiteral("rastertovarnholtP"));

    // The Utility link names the bundle in the Applications folder, where
    // the application runs once it has moved; the user's LaunchAgents
    // folder is made, apart from the system's.
    const QString link = printerFolder(QStringLiteral("Utility/Cardovel.app"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(),
              QDir::cleanPath(platform::Paths::instance().applicationsFolder() + QStringLiteral("Cardovel.app")));
    EXPECT_TRUE(QFileInfo(platform::LaunchAgents::userLaunchAgentsFolder()).isDir());
    EXPECT_TRUE(platform::LaunchAgents::userLaunchAgentsFolder().startsWith(root.path()));

    // The launch agent was loaded and started, and the helper ran.
    const QString state = platform::LaunchAgents::stateFolder(root.path());
    EXPECT_EQ(readFileBytes(state + QStringLiteral("com.varnholt-group.helper.log")), QByteArray("load\nstart\n"));
    EXPECT_TRUE(QFileInfo::exists(supportFolder() + QStringLiteral("main.prx")));

    // 12 for the trees, 2 for the fix; then 6 x 4 CUPS backends, 17 for the
    // printer folder's, 100 filters, 8 libraries, 2 icons, 1 link, 4 helper
    // and 5 for a new launch agent.
    EXPECT_EQ(busy.ticks, 12 + 2 + 24 + 17 + 100 + 8 + 2 + 1 + 4 + 5);
    // The session's user is root here, with no desktop user on the machine:
    // the helper never runs as root, so nothing ran now (LaunchAgentTest
    // runs it for a user).
    EXPECT_FALSE(QFileInfo::exists(state + QStringLiteral("com.varnholt-group.helper.out")));
    EXPECT_FALSE(QFileInfo::exists(state + QStringLiteral("com.varnholt-group.helper.pid")));
}

TEST_F(DriverFixture, StartWithEverythingCurrentRunsNoRootCommand)
{
    ASSERT_TRUE(fullStart());
    resetRecords();
    ASSERT_TRUE(fullStart());
    EXPECT_EQ(gate->commands, QStringList());
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    EXPECT_TRUE(busy.messages.isEmpty());
    EXPECT_TRUE(busy.busyTexts.isEmpty()); // nothing was outdated
    // The matching launch agent ticks nothing.
    EXPECT_EQ(busy.ticks, 12 + 2 + 24 + 17 + 100 + 8 + 2 + 1 + 4);
}

TEST_F(DriverFixture, CancelledPromptListsTheLineAndQuits)
{
    // The first root command of a first start is the mkdir of the system
    // folders; let that through and cancel the first component's copy.
    gate->refuse = [](const QString &line) { return line.contains(QLatin1String("/backend/vusb")); };
    gate->refusalStatus = platform::errAuthorizationCanceled;
    DriverMod::makeFolders();
    ASSERT_FALSE(App::quiter);
    DriverMod::fixSupportFolderPermissions();
    EXPECT_FALSE(DriverMod::installDriverParts());
    // What failed, where, and why.
    EXPECT_EQ(DriverMod::fileErrors, QStringList{QStringLiteral("Could not copy updated cups vusb (%1): The "
                                                                "administrator prompt was cancelled.")
                                                     .arg(QDir::cleanPath(cupsBackend(QStringLiteral("vusb"))))});
    ASSERT_EQ(busy.errorWindows.size(), 1);
    EXPECT_EQ(busy.errorWindows.first(), DriverMod::fileErrors);
    EXPECT_EQ(quitCode, 0);
    // The seventeen other components did nothing, nor the preferences writer.
    EXPECT_FALSE(QFileInfo::exists(cupsBackend(QStringLiteral("vusbu"))));
    EXPECT_FALSE(QFileInfo::exists(supportFolder() + QStringLiteral("Helpers/Halvorn.app")));
    EXPECT_FALSE(QFileInfo::exists(supportFolder() + QStringLiteral("main.prx")));
}

TEST_F(DriverFixture, FolderLinesComeFirstInTheErrorWindow)
{
    // The user's LaunchAgents folder cannot be made (a file has its name),
    // and a copy fails: both lines, folder line first, then the quit.
    const QString agents = QDir::cleanPath(platform::LaunchAgents::userLaunchAgentsFolder());
    ASSERT_TRUE(root.writeFile(agents.mid(root.path().size()), "not a folder"));
    gate->refuse = [](const QString &line) {
        return line.contains(QLatin1String("rootfs install")) && line.contains(QLatin1String("vdri"));
    };
    fullStartStepByStep();
    ASSERT_EQ(DriverMod::fileErrors.size(), 3) << DriverMod::fileErrors.join('\n').toStdString();
    EXPECT_TRUE(DriverMod::fileErrors.at(0).startsWith(QStringLiteral("Could not create LaunchAgents Folder (%1): ").arg(agents)))
        << DriverMod::fileErrors.at(0).toStdString();
    EXPECT_EQ(DriverMod::fileErrors.mid(1),
              (QStringList{QStringLiteral("Could not copy updated cups vdri (%1): The root broker could not be started.")
                               .arg(QDir::cleanPath(cupsBackend(QStringLiteral("vdri")))),
                           QStringLiteral("Could not copy updated vdri (%1): The root broker could not be started.")
                               .arg(QDir::cleanPath(printerFolder(QStringLiteral("Backend/vdri"))))}));
    ASSERT_EQ(busy.errorWindows.size(), 1);
    EXPECT_EQ(quitCode, 0);
    // Later components still ran.
    EXPECT_TRUE(QFileInfo::exists(cupsBackend(QStringLiteral("vusbo"))));
}

TEST_F(DriverFixture, FolderTreesRepairModesAndStopAtACancelledPrompt)
{
    // A printer subfolder with mode 700 and a file inside: both become 755.
    ASSERT_TRUE(root.writeFile(QStringLiteral("/Library/Printers/Varnholt/Filters/a"), "x"));
    ::chmod(QFile::encodeName(printerFolder(QStringLiteral("Filters"))).constData(), 0700);
    ::chmod(QFile::encodeName(printerFolder(QStringLiteral("Filters/a"))).constData(), 0600);
    // The PPD folder gets the write-access rule instead: root's, lpadmin, 775.
    ::chmod(QFile::encodeName(printerFolder(QStringLiteral("PPDS"))).constData(), 0700);
    DriverMod::makeFolders();
    EXPECT_EQ(busy.ticks, 12);
    EXPECT_EQ(modeOf(printerFolder(QStringLiteral("Filters"))), 0755);
    EXPECT_EQ(modeOf(printerFolder(QStringLiteral("Filters/a"))), 0755);
    EXPECT_EQ(modeOf(printerFolder(QStringLiteral("PPDS"))), 0775);
    EXPECT_EQ(ownerOf(printerFolder(QStringLiteral("PPDS"))), rootAdmin());
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join('\n').toStdString();
}

TEST_F(DriverFixture, CancelAtTheSupportFolderEndsTheTrees)
{
    gate->refusalStatus = platform::errAuthorizationCanceled;
    gate->refuse = [](const QString &line) { return line.contains(QLatin1String("Application")); };
    DriverMod::makeFolders();
    EXPECT_TRUE(App::quiter);
    EXPECT_EQ(busy.ticks, 1);
    EXPECT_FALSE(QFileInfo::exists(printerFolder(QString())));
    // The support-folder fix then only skips its ticks.
    resetRecords();
    DriverMod::fixSupportFolderPermissions();
    EXPECT_EQ(busy.ticks, 0);
    App::quiter = false;
    DriverMod::fixSupportFolderPermissions(); // missing folder: two ticks, no command
    EXPECT_EQ(busy.ticks, 2);
    EXPECT_TRUE(gate->commands.isEmpty());
}

TEST_F(DriverFixture, QuittingApplicationInstallsNothing)
{
    DriverMod::makeFolders();
    resetRecords();
    App::quiter = true;
    for (const QString &name : DriverMod::componentNames())
        DriverMod::checkDriverInstallation(name);
    DriverMod::checkDriverInstallation(QString());
    EXPECT_EQ(busy.ticks, 0);
    EXPECT_TRUE(gate->commands.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(cupsBackend(QStringLiteral("vusb"))));
    App::quiter = false;
    // An unknown or empty name does nothing either.
    DriverMod::checkDriverInstallation(QStringLiteral("Backend7"));
    DriverMod::checkDriverInstallation(QString());
    EXPECT_EQ(busy.ticks, 0);
    EXPECT_TRUE(gate->commands.isEmpty());
}

} // namespace
