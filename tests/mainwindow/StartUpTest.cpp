// The whole start-up of the application, offscreen, against a temporary
// system root, a private CUPS scheduler and the real privileged runner (as
// root): first start, a start with everything current, a second copy, a
// cancelled administrator prompt; the start-up notice's choice through the
// preferences file; documents opened with the application; tab switching,
// the overlay and the menu commands; the fatal-error report. Screenshots of
// the first page and of each tab go to CARDOVEL_TEST_ARTIFACTS.
#include "AboutWindow.h"
#include "App.h"
#include "Authorization.h"
#include "CardovelApp.h"
#include "Controls.h"
#include "Desktop.h"
#include "DebugMode.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "DriverMod.h"
#include "Editions.h"
#include "InstalledPrinters.h"
#include "LabelSize.h"
#include "MainMod.h"
#include "MenuBar.h"
#include "Paths.h"
#include "Preferences.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "QueueUi.h"
#include "RootTool.h"
#include "Pictures.h"
#include "SmallWindows.h"
#include "StartUpLogic.h"
#include "SettingsPPD.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TabView.h"
#include "TempRoot.h"
#include "Window1.h"
#include "passwordinfo.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QPushButton>
#include <QUdpSocket>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using UtilityMod::Keys;

namespace {

// Records what the desktop is asked to open (no browser, no mail program).
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

QString artifactsDir()
{
    QString dir = qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QStringLiteral(CARDOVEL_BINARY_DIR "/test-artifacts");
    QDir().mkpath(dir);
    return dir;
}

// A scripted answer for the start-up notice: set the box, press Continue.
DialogHook::Script continueNotice(bool hide)
{
    return [hide](QDialog *dialog) {
        auto *notice = qobject_cast<passwordinfo *>(dialog);
        QVERIFY(notice);
        notice->hideme()->setChecked(hide);
        notice->cancelBtn()->click();
    };
}

} // namespace

class StartUpTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();

    void firstStartThenEverythingCurrent();
    void laterStartFromTheBuildAsksNothing();
    void rootStartFromAFolderOthersMayChangeStops_data();
    void rootStartFromAFolderOthersMayChangeStops();
    void secondCopyIsToldAndQuits();
    void cancelledPromptStopsTheStartUp();
    void noticeChoice_data();
    void noticeChoice();
    void noticeShowsOncePerFirstStart();
    void noticeLayout();
    void openedDocuments_data();
    void openedDocuments();
    void documentsForwardedFromAnotherCopy();
    void menuBarItems_data();
    void menuBarItems();
    void menuCommandsAndTabs();
    void overlayIsCentredAndTakesClicks_data();
    void overlayIsCentredAndTakesClicks();
    void fatalErrorIsReported();
    void processStartsAndQuits();

private:
    // A fresh machine: a new root holding an installed copy of the bundle.
    void freshRoot();
    // Back to the state of a new process, keeping the root.
    void resetProcessState();
    // The start-up as the application runs it.
    void startUp();
    // The bundle the application runs from (its resources with it).
    void useBundle(const QString &bundle);
    QString installedBundle() const;
    // The downloaded bundle put into the Applications folder by the move
    // itself, as the first start does; the bundle in use becomes that copy.
    void installByMove();
    Window1 *window() const { return Window1::hasInstance() ? Window1::instance() : nullptr; }

    std::unique_ptr<TempRoot> m_root;
    QString m_downloaded; // the bundle as downloaded or built
    QString m_launched;   // what a started copy noted: its path, then its arguments
    std::unique_ptr<PrivateCupsd> m_cupsd;
    int m_quitCode = -1;
    int m_quits = 0;
    bool m_isRoot = false;
};

void StartUpTest::initTestCase()
{
    m_isRoot = ::geteuid() == 0;
    platform::setQuitHandler([this](int code) {
        m_quitCode = code;
        ++m_quits;
    });
    platform::setAccentColorOverride(QColor(0x2D, 0x94, 0xFA));
    if (m_isRoot && PrivateCupsd::available()) {
        m_cupsd = std::make_unique<PrivateCupsd>();
        QVERIFY2(m_cupsd->start(), qPrintable(m_cupsd->lastError()));
        // Every CUPS tool the application runs talks to this scheduler.
        const QProcessEnvironment env = m_cupsd->environment();
        for (const char *name : {"CUPS_SERVER", "CUPS_SERVERROOT"})
            qputenv(name, env.value(QLatin1String(name)).toUtf8());
    }
}

void StartUpTest::cleanupTestCase()
{
    if (Window1::hasInstance())
        delete Window1::instance();
    m_cupsd.reset();
    platform::setQuitHandler(nullptr);
}

void StartUpTest::initTest()
{
    freshRoot();
    resetProcessState();
}

void StartUpTest::cleanupTest()
{
    if (Window1::hasInstance())
        delete Window1::instance();
    restoreRealAuthorization();
    MainMod::shutdownShell();
    platform::setKeyboardOverride(std::nullopt);
    QCOMPARE(DialogHook::unanswered(), 0);
    DialogHook::reset();
    DialogHook::setScripted(false);
}

void StartUpTest::freshRoot()
{
    m_root = std::make_unique<TempRoot>();
    QVERIFY(m_root->isValid());
    platform::Paths::instance().setRoot(m_root->path());
    // A fresh machine has no Applications folder: the bundle lies where it
    // was built or downloaded, and the move makes the folder.
    QVERIFY(!QFileInfo::exists(m_root->sys(QStringLiteral("/Applications"))));
    const QString downloads = m_root->sys(QStringLiteral("/home/me/Downloads"));
    QVERIFY(QDir().mkpath(downloads));
    QCOMPARE(QProcess::execute(QStringLiteral("/bin/cp"),
                               {QStringLiteral("-a"), QStringLiteral(CARDOVEL_BUNDLE_DIR), downloads + '/'}),
             0);
    m_downloaded = downloads + QStringLiteral("/Cardovel.app");
    // The copy that the move starts must not run against this machine's
    // real folders: its executable notes where it runs and what it got.
    const QString exe = m_downloaded + QStringLiteral("/Contents/MacOS/Cardovel");
    QVERIFY(QFile::remove(exe));
    m_launched = m_root->sys(QStringLiteral("/launched"));
    QVERIFY(m_root->writeFile(exe.mid(m_root->path().size()),
                              "#!/bin/sh\nprintf '%s' \"${CARDOVEL_NOTICE_SHOWN:-}\" > " + QFile::encodeName(m_launched)
                                  + ".env && printf '%s\\n' \"$0\" \"$@\" > " + QFile::encodeName(m_launched)
                                  + ".part && mv " + QFile::encodeName(m_launched) + ".part "
                                  + QFile::encodeName(m_launched) + "\n"));
    QVERIFY(QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther));
    useBundle(m_downloaded);
    // CUPS is installed on the machine: its backend and filter folders exist.
    QVERIFY(QDir().mkpath(platform::Paths::instance().cupsBackendFolder()));
    QVERIFY(QDir().mkpath(platform::Paths::instance().cupsFilterFolder()));
}

void StartUpTest::useBundle(const QString &bundle)
{
    platform::Paths::instance().setResourcesFolder(bundle + QStringLiteral("/Contents/Resources/"));
    // Its own root tools too: the broker installs from the bundle it lies in.
    platform::RootTool::setToolPath(QString());
    CardovelApp::instance()->setBundlePath(bundle, QStringLiteral("Cardovel"));
}

QString StartUpTest::installedBundle() const
{
    return m_root->sys(QStringLiteral("/Applications/Cardovel.app"));
}

void StartUpTest::installByMove()
{
    const DriverMod::MoveResult moved = DriverMod::moveToApplications(m_downloaded, QStringLiteral("Cardovel"));
    QVERIFY2(moved.moved, qPrintable(moved.message));
    // The copy is a process of its own: on a busy machine it may take a while.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_launched), 30000);
    QVERIFY(QFile::remove(m_launched));
    useBundle(installedBundle());
}

void StartUpTest::resetProcessState()
{
    if (Window1::hasInstance())
        delete Window1::instance();
    App::resetState();
    ProxySettings::resetState();
    DriverMod::resetState();
    DriverMod::setClock([] { return QTime(9, 30); });
    UtilityMod::resetEditionState();
    UtilityMod::extractionImage.clear();
    CardovelApp::instance()->setLaunchDocuments({});
    StartUp::setNoticeShownThisLaunch(false);
    qunsetenv(StartUp::kNoticeShownVariable);
    MainMod::shutdownShell();
    DialogHook::reset();
    DialogHook::setScripted(true);
    m_quitCode = -1;
    m_quits = 0;
}

void StartUpTest::startUp()
{
    CardovelApp::instance()->Event_Open();
}

// First start on a clean machine, from the downloaded bundle: the window
// shows its busy page while the notice is open and the components install,
// then the bundle moves into the Applications folder (made by root) and the
// copy is started with the launch's document. The copy's start finds every
// component current: no root command at all, so no second password. Then
// the same machine starts again with a queue installed: no notice (the
// stored choice hides it), the queue is read.
void StartUpTest::firstStartThenEverythingCurrent()
{
    if (!m_isRoot)
        QSKIP("the installation's owners and modes are real only as root");
    const platform::Paths &paths = platform::Paths::instance();
    QVERIFY(!QFileInfo::exists(paths.supportFolder()));
    QVERIFY(m_root->writeFile(QStringLiteral("/home/me/Label.pdf"), "%PDF-1.4\n"));
    const QString pdf = m_root->sys(QStringLiteral("/home/me/Label.pdf"));

    // What the busy page showed while the components installed.
    QStringList seen;
    DialogHook::pushScript([this, &seen](QDialog *dialog) {
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->mainPanel()->value(), 0);
        QObject::connect(window()->loadBar(), &QProgressBar::valueChanged, window(), [this, &seen] {
            if (window()->isVisible() && window()->mainPanel()->value() == 0)
                seen << window()->checkingInstallLbl()->text();
        });
        continueNotice(true)(dialog);
    });
    DialogHook::pushScript([](QDialog *) {}); // the move window works on its own
    CardovelApp::instance()->setLaunchDocuments({pdf});
    // The installation's own account of its root steps.
    static QString installationLine;
    installationLine.clear();
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (text.startsWith(QLatin1String("installation checked")))
            installationLine = text;
        previous(type, context, text);
    });
    startUp();
    qInstallMessageHandler(previous);
    // Every root step of the installation ran through one root broker.
    static const QRegularExpression account(QStringLiteral("^installation checked in \\d+ ms: (\\d+) root steps in 1 root brokers$"));
    const QRegularExpressionMatch counted = account.match(installationLine);
    QVERIFY2(counted.hasMatch(), qPrintable(installationLine));
    QVERIFY(counted.captured(1).toInt() > 20);
    QCOMPARE(DialogHook::shownTexts(), (QStringList{"passwordinfo", "MovingAppWIndow"}));
    QVERIFY(seen.contains(QString("Checking Installation\n\nPlease Wait")));
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(m_launched), qPrintable(DialogHook::shownTexts().join('|')), 30000);
    QCOMPARE(m_quits, 1);
    QCOMPARE(m_quitCode, 0);
    QVERIFY(!window()->isVisible());
    const QFileInfo applications(m_root->sys(QStringLiteral("/Applications")));
    QCOMPARE(applications.ownerId(), 0u);
    QCOMPARE(applications.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                 | QFile::ReadOther | QFile::ExeOther);
    QCOMPARE(QString::fromUtf8(readFileBytes(m_launched)).trimmed().split('\n'),
             (QStringList{installedBundle() + QStringLiteral("/Contents/MacOS/Cardovel"), pdf}));
    QVERIFY(QFileInfo::exists(paths.cupsBackendFolder() + App::zeltver));

    // The started copy: its own start-up, from the Applications folder,
    // with the document. Any root command would go through this stand-in.
    resetProcessState();
    useBundle(installedBundle());
    StandInAuthorization *prompt = installStandInAuthorization();
    startUp();
    QCOMPARE(prompt->executes, 0);
    QCOMPARE(m_quits, 0);
    QVERIFY2(DialogHook::shownTexts().isEmpty(), qPrintable(DialogHook::shownTexts().join('|')));
    Window1 *w = window();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(UtilityMod::MainWindow.data(), static_cast<QObject *>(w));
    QCOMPARE(w->mainPanel()->value(), 1);
    QCOMPARE(w->TabPanel1()->value(), 0);
    QCOMPARE(w->PagePanel3()->value(), 0);
    QVERIFY(w->MainTabs()->isVisibleTo(w));
    QVERIFY(w->loader && w->loader->isHidden());
    QVERIFY(w->RelPrinterSocket()->isConnected());
    QCOMPARE(w->makeLbl()->text(), QString("For Vivoz"));
    QVERIFY(!w->debugChk()->isChecked());
    QCOMPARE(w->labeltypepop()->ListCount(), 4); // edition 1 keeps the layout's rows
    QVERIFY(w->loadBar()->value() > 10);
    QCOMPARE(w->checkingInstallLbl()->text(), QString("Checking Permissions\n\nNearly There"));
    restoreRealAuthorization();

    // Components in place, the notice's choice in the preferences file.
    QVERIFY(QFileInfo(paths.supportDebugFolder()).isDir());
    QVERIFY(QFileInfo(paths.ppdFolder()).isDir());
    QVERIFY(QFileInfo::exists(paths.supportFolder() + QStringLiteral("main.prx")));
    QVERIFY(UtilityMod::InstalledPrinters.count() == 0);
    QCOMPARE(App::varpref, QString("true"));
    QCOMPARE(App::osver, platform::osVersion());
    QCOMPARE(UtilityMod::eol, QString("\r"));
    QCOMPARE(UtilityMod::spe, QString("\""));

    // Screenshots: the first page and each tab.
    const QString dir = artifactsDir();
    QVERIFY(w->grab().save(dir + QStringLiteral("/startup-first-page.png")));
    w->MainTabs()->SelectTabAtIndex(1);
    QVERIFY(w->grab().save(dir + QStringLiteral("/startup-maintenance-tab.png")));
    w->MainTabs()->SelectTabAtIndex(0);
    QVERIFY(w->grab().save(dir + QStringLiteral("/startup-install-tab.png")));

    // A queue of the application's, known to the scheduler.
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars->setValue(Keys::Name, QStringLiteral("Front Desk"));
    UtilityMod::printerVars->setValue(Keys::Connection, QStringLiteral("Network Connected Printer"));
    // A printer has a label size; the writer refuses a PPD without one.
    UtilityMod::sizes = {std::make_shared<UtilityMod::LabelSize>(QStringLiteral("Label 4 x 6"), 4.0, 6.0, 0, false)};
    UtilityMod::defaultSizeIndex = 0;
    const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD();
    QVERIFY2(ppd.ok, qPrintable(ppd.error));
    if (m_cupsd) {
        const auto added = m_cupsd->lpadmin({"-p", "FrontDesk", "-v", "socket://127.0.0.1:9/?snmp=false", "-P", ppd.path});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
    }
    // Debug folder items: a file without 755 is fixed, a marker ticks the box.
    QVERIFY(m_root->writeFile("/Library/Application Support/Varnholt/Debug/On", "on"));
    QFile::setPermissions(paths.supportDebugFolder() + QStringLiteral("On"), QFile::ReadOwner | QFile::WriteOwner);

    // Second start on the same machine.
    resetProcessState();
    startUp();
    QCOMPARE(m_quits, 0);
    QVERIFY2(DialogHook::shownTexts().isEmpty(), qPrintable(DialogHook::shownTexts().join('|')));
    w = window();
    QCOMPARE(w->mainPanel()->value(), 1);
    QCOMPARE(App::varpref, QString("true"));
    QCOMPARE(UtilityMod::InstalledPrinters.count(), 1);
    QVERIFY(w->debugChk()->isChecked());
    const QFile::Permissions mode755 = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(paths.supportDebugFolder() + QStringLiteral("On")).permissions() &
                 ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             mode755);
    if (m_cupsd)
        QVERIFY(m_cupsd->lpstat({"-p", "FrontDesk"}).exitCode == 0);

    // Debug mode switched off and on again from the Maintenance tab.
    QVERIFY(Maintenance::setDebugMode(false).notRemoved.isEmpty());
    QVERIFY(!QFileInfo::exists(paths.supportDebugFolder() + QStringLiteral("On")));
    QVERIFY(Maintenance::setDebugMode(true).warnings.isEmpty());

    // Every later start finds the folders as the first start, the PPD
    // writer, the debug switch and the debug pass left them, whoever
    // starts: they have one state that does not depend on who started
    // last. No root step.
    resetProcessState();
    StandInAuthorization *later = installStandInAuthorization();
    startUp();
    QCOMPARE(later->executes, 0);
    QCOMPARE(window()->mainPanel()->value(), 1);
    restoreRealAuthorization();
}

// A later start from the same build, nothing changed since the first: the
// components and the copy in the Applications folder are current, so no
// root step runs (no password) and the move only starts the copy.
void StartUpTest::laterStartFromTheBuildAsksNothing()
{
    if (!m_isRoot)
        QSKIP("the installation's owners and modes are real only as root");
    DialogHook::pushScript(continueNotice(true));
    DialogHook::pushScript([](QDialog *) {}); // the move window works on its own
    startUp();
    QTRY_VERIFY(QFileInfo::exists(m_launched));
    QVERIFY(QFile::remove(m_launched));
    // The copy's folder by its inode: a new copy takes its place in a rename
    // (it keeps the times, so they cannot tell).
    const auto inode = [this] {
        struct stat st {};
        return ::lstat(QFile::encodeName(installedBundle()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t copied = inode();
    QVERIFY(copied != 0);

    resetProcessState();
    StandInAuthorization *prompt = installStandInAuthorization();
    DialogHook::pushScript([](QDialog *) {});
    startUp();
    QCOMPARE(DialogHook::shownTexts(), QStringList{"MovingAppWIndow"});
    QTRY_VERIFY(QFileInfo::exists(m_launched));
    QCOMPARE(prompt->executes, 0);
    QCOMPARE(m_quits, 1);
    QCOMPARE(m_quitCode, 0);
    QCOMPARE(QString::fromUtf8(readFileBytes(m_launched)).section('\n', 0, 0),
             installedBundle() + QStringLiteral("/Contents/MacOS/Cardovel"));
    // The copy is the first move's, not made again.
    QCOMPARE(inode(), copied);
    restoreRealAuthorization();
}

// Root started from a bundle that another user could change (sudo in a
// user's clone): one message that names the cause and what to do, and the
// start ends with it, before any window, folder or root step.
void StartUpTest::rootStartFromAFolderOthersMayChangeStops_data()
{
    QTest::addColumn<QString>("folder"); // below the root; the bundle lies in it
    QTest::addColumn<bool>("othersOwn"); // else: root's, but others may write it
    QTest::addColumn<QString>("named");  // the first item the message names
    QTest::newRow("a user's clone") << "/home/me" << true << "/home/me/Downloads/Cardovel.app/Contents/MacOS/cardovel-rootfs";
    QTest::newRow("root's clone in a folder others may write") << "/home/me" << false << "/home/me";
}

void StartUpTest::rootStartFromAFolderOthersMayChangeStops()
{
    if (!m_isRoot)
        QSKIP("a start as root needs root");
    QFETCH(QString, folder);
    QFETCH(bool, othersOwn);
    QFETCH(QString, named);
    const QByteArray path = QFile::encodeName(m_root->sys(folder));
    if (othersOwn)
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/chown"), {QStringLiteral("-R"), QStringLiteral("nobody:nogroup"),
                                                                   m_root->sys(folder)}),
                 0);
    else
        QCOMPARE(::chmod(path.constData(), 0777), 0);
    const auto everything = [this] {
        QStringList items;
        QDirIterator it(m_root->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            items << it.next();
        items.sort();
        return items;
    };
    const QStringList before = everything();
    // The bundle's own tool, as the started application has it.
    platform::RootTool::setToolPath(QString());
    StandInAuthorization *prompt = installStandInAuthorization();
    DialogHook::pushAnswer(QMessageBox::Ok);
    startUp();
    const QStringList shown = DialogHook::shownTexts();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(0).contains(m_root->sys(named) + QStringLiteral(" is not root's alone to change")), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(0).contains(QStringLiteral("cannot run as root")), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(1).contains(QStringLiteral("Start Cardovel as yourself instead, without sudo")), qPrintable(shown.at(1)));
    QVERIFY2(shown.at(1).contains(QStringLiteral("Nothing was installed or changed")), qPrintable(shown.at(1)));
    QVERIFY(App::quiter);
    QCOMPARE(m_quits, 1);
    QCOMPARE(m_quitCode, 1);
    QVERIFY(!Window1::hasInstance());
    QCOMPARE(prompt->executes, 0);
    QCOMPARE(everything(), before);
    restoreRealAuthorization();
}

// Another copy holds the Relayon port: the second copy runs its start-up to
// the socket, is told so and quits; the main page is never shown.
void StartUpTest::secondCopyIsToldAndQuits()
{
    if (!m_isRoot)
        QSKIP("the installation's owners and modes are real only as root");
    QUdpSocket firstCopy;
    if (!firstCopy.bind(QHostAddress::AnyIPv4, 6633, QUdpSocket::DontShareAddress))
        QSKIP("UDP port 6633 is in use on this machine");
    DialogHook::pushScript(continueNotice(false));
    DialogHook::pushAnswer(QMessageBox::Ok);
    startUp();
    QCOMPARE(DialogHook::shownTexts(),
             (QStringList{"passwordinfo",
                          "You have another copy of the Utility running please quit it and try running this Utility again"}));
    QCOMPARE(m_quits, 1);
    QCOMPARE(m_quitCode, 0);
    QVERIFY(App::quiter);
    QCOMPARE(window()->mainPanel()->value(), 0);
    QVERIFY(!window()->isVisible()); // the location check does not run once quitting
}

// The user dismisses the administrator prompt at the first root command:
// the application quits, and nothing needing the rights runs afterwards,
// not even the move into the Applications folder (the bundle lies outside).
void StartUpTest::cancelledPromptStopsTheStartUp()
{
    StandInAuthorization *prompt = installStandInAuthorization();
    prompt->executeStatus = platform::errAuthorizationCanceled;
    DialogHook::pushScript(continueNotice(true));
    startUp();
    QVERIFY(App::quiter);
    QVERIFY(m_quits >= 1);
    QCOMPARE(m_quitCode, 0);
    // The notice ran before the prompt; no move window, no main page.
    QCOMPARE(DialogHook::shownTexts(), QStringList{"passwordinfo"});
    QCOMPARE(window()->mainPanel()->value(), 0);
    QVERIFY(!window()->isVisible());
    const int asked = prompt->executes;
    QVERIFY(asked >= 1);
    QVERIFY(!QFileInfo::exists(platform::Paths::instance().supportFolder()));
    QVERIFY(!QFileInfo::exists(m_root->sys(QStringLiteral("/Applications"))));
    QVERIFY(!QFileInfo::exists(m_launched));
    // The choice is not saved once quitting.
    QVERIFY(!QFileInfo::exists(platform::Paths::instance().supportFolder() + QStringLiteral("main.prx")));
}

// The notice's check box and Continue, from each stored preference.
void StartUpTest::noticeChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("startsTicked");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty, unticked") << "" << false << false << false << "false|";
    QTest::newRow("empty, ticked") << "" << false << true << false << "true|";
    QTest::newRow("restored false, ticked") << "false" << false << true << false << "true";
    QTest::newRow("true shown by Control, unticked") << "true" << true << false << false << "false";
    QTest::newRow("further field kept") << "false|x" << false << true << false << "true|x";
    QTest::newRow("escape is Continue") << "" << false << true << true << "true|";
}

void StartUpTest::noticeChoice()
{
    QFETCH(QString, stored);
    QFETCH(bool, startsTicked);
    QFETCH(bool, tick);
    QFETCH(bool, escape);
    QFETCH(QString, after);
    App::varpref = stored;
    passwordinfo *notice = passwordinfo::instance();
    QCOMPARE(notice->hideme()->isChecked(), startsTicked);
    QVERIFY(notice->TextArea1()->text().contains(App::supportEmail()));
    notice->show();
    notice->hideme()->setChecked(tick);
    if (escape)
        QTest::keyClick(notice, Qt::Key_Escape);
    else
        notice->cancelBtn()->click();
    QCOMPARE(App::varpref, after);
    delete notice;

    // The title bar's close button leaves the choice alone.
    App::varpref = stored;
    notice = passwordinfo::instance();
    notice->show();
    notice->hideme()->setChecked(!startsTicked);
    notice->close();
    QCOMPARE(App::varpref, stored);
    delete notice;
}

// The first start shows the notice once: the copy that the move starts in
// the same launch does not show it again, though the stored choice (box
// left unticked) asks for it; a later launch shows it as the choice says.
void StartUpTest::noticeShowsOncePerFirstStart()
{
    if (!m_isRoot)
        QSKIP("the installation's owners and modes are real only as root");
    DialogHook::pushScript(continueNotice(false));
    DialogHook::pushScript([](QDialog *) {}); // the move window works on its own
    startUp();
    QCOMPARE(DialogHook::shownTexts(), (QStringList{"passwordinfo", "MovingAppWIndow"}));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_launched), 30000);
    QVERIFY(StartUp::noticeShownThisLaunch());
    const QByteArray handedOver = readFileBytes(m_launched + QStringLiteral(".env"));
    QCOMPARE(handedOver, QByteArray("1"));

    // The copy, started by the move with what the move handed it.
    resetProcessState();
    useBundle(installedBundle());
    qputenv(StartUp::kNoticeShownVariable, handedOver);
    startUp();
    QVERIFY2(DialogHook::shownTexts().isEmpty(), qPrintable(DialogHook::shownTexts().join('|')));
    QCOMPARE(App::varpref, QString("false"));
    QVERIFY(!qEnvironmentVariableIsSet(StartUp::kNoticeShownVariable)); // not handed to what it starts
    QCOMPARE(window()->mainPanel()->value(), 1);

    // A later launch of the copy: the stored choice shows the notice.
    resetProcessState();
    DialogHook::pushScript(continueNotice(true));
    startUp();
    QCOMPARE(DialogHook::shownTexts(), QStringList{"passwordinfo"});
}

// The notice at 96 dpi (one form point a pixel): a title of its own, the
// picture beside the message and never under its text, the message within
// its box, Continue and the box inside the window and clear of the text,
// and the white title readable on its band.
void StartUpTest::noticeLayout()
{
    passwordinfo *notice = passwordinfo::instance();
    notice->show();
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    QCOMPARE(notice->windowTitle(), QStringLiteral("Important Setup Information"));
    QCOMPARE(notice->size(), QSize(720, 500));

    // Where the message's lines are drawn, in the window.
    QLabel *text = notice->TextArea1();
    const QFontMetrics metrics(text->font());
    const QRect box(text->mapTo(notice, QPoint(0, 0)), text->size());
    const QRect drawn = metrics.boundingRect(QRect(box.topLeft(), QSize(box.width(), 100000)),
                                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text->text());
    QVERIFY2(drawn.height() <= box.height(), qPrintable(QStringLiteral("%1 > %2").arg(drawn.height()).arg(box.height())));
    QVERIFY(notice->rect().contains(box));

    // Where the picture's visible pixels are, in the window.
    const QImage shot = notice->grab().toImage();
    const QImage picture = _x_printerbox::printerbox()->toImage();
    QRect inked;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                inked |= QRect(x, y, 1, 1);
    QVERIFY(!inked.isEmpty());
    const QRect pictureInWindow = inked.translated(notice->Canvas1()->mapTo(notice, QPoint(0, 0)));
    QVERIFY(notice->rect().contains(pictureInWindow));
    QVERIFY2(!pictureInWindow.intersects(drawn), qPrintable(QStringLiteral("picture %1,%2 %3x%4 under the text")
                                                                .arg(pictureInWindow.x())
                                                                .arg(pictureInWindow.y())
                                                                .arg(pictureInWindow.width())
                                                                .arg(pictureInWindow.height())));

    // Continue and the box: inside the window, clear of the text and of
    // each other, their captions within them.
    QPushButton *button = notice->cancelBtn();
    QCheckBox *hide = notice->hideme();
    const QRect buttonRect(button->mapTo(notice, QPoint(0, 0)), button->size());
    const QRect hideRect(hide->mapTo(notice, QPoint(0, 0)), hide->size());
    for (const QRect &r : {buttonRect, hideRect}) {
        QVERIFY(notice->rect().contains(r));
        QVERIFY(!r.intersects(drawn));
        QVERIFY(!r.intersects(pictureInWindow));
    }
    QVERIFY(!buttonRect.intersects(hideRect));
    QVERIFY(QFontMetrics(button->font()).horizontalAdvance(button->text()) < button->width());
    QVERIFY(hide->sizeHint().width() <= hide->width());
    QCOMPARE(notice->childAt(buttonRect.center()), static_cast<QWidget *>(button));

    // The title: within its label, and white on the band at 3:1 or better.
    QLabel *title = notice->titleTxt();
    QVERIFY(QFontMetrics(title->font()).horizontalAdvance(title->text()) <= title->width());
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const QColor band = shot.pixelColor(5, 5);
    const double contrast = (1.0 + 0.05) / (luminance(band) + 0.05);
    QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("white on %1: %2:1").arg(band.name()).arg(contrast)));
    QVERIFY(shot.save(artifactsDir() + QStringLiteral("/startup-notice.png")));
    delete notice;
}

// Documents handed to the application: only an existing PDF (any case of
// the extension) becomes the extraction sample; the last one wins.
void StartUpTest::openedDocuments_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("create");
    QTest::addColumn<bool>("taken");
    QTest::newRow("PDF") << "label.PDF" << true << true;
    QTest::newRow("pdf") << "label.pdf" << true << true;
    QTest::newRow("Pdf") << "label.Pdf" << true << true;
    QTest::newRow("missing pdf") << "gone.pdf" << false << false;
    QTest::newRow("png") << "label.png" << true << false;
    QTest::newRow("printer prefs") << "desk.PPrf" << true << false;
    QTest::newRow("folder named pdf") << "pages.pdf/" << true << false;
    QTest::newRow("empty") << "" << false << false;
}

void StartUpTest::openedDocuments()
{
    QFETCH(QString, file);
    QFETCH(bool, create);
    QFETCH(bool, taken);
    const QString earlier = m_root->sys(QStringLiteral("/earlier.pdf"));
    QVERIFY(m_root->writeFile(QStringLiteral("/earlier.pdf"), "%PDF-1.4\n"));
    CardovelApp::instance()->Event_OpenDocument(earlier);
    QCOMPARE(UtilityMod::extractionImage, earlier);

    QString path = file.isEmpty() ? QString() : m_root->sys(QStringLiteral("/docs/") + file);
    if (create) {
        if (file.endsWith('/'))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(m_root->writeFile(QStringLiteral("/docs/") + file, "%PDF-1.4\n"));
    }
    CardovelApp::instance()->Event_OpenDocument(path);
    QCOMPARE(UtilityMod::extractionImage, taken ? path : earlier);
    // With no extraction window open the document only waits: it builds no
    // window (a main window made here would run its start-up).
    QVERIFY(!Window1::hasInstance());
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

// A PDF given on the command line of a second copy reaches the running one.
void StartUpTest::documentsForwardedFromAnotherCopy()
{
    QVERIFY(CardovelApp::instance()->listenForDocuments());
    QVERIFY(m_root->writeFile(QStringLiteral("/Shipping Label.pdf"), "%PDF-1.4\n"));
    const QString pdf = m_root->sys(QStringLiteral("/Shipping Label.pdf"));
    // Another process, as a second copy started by the desktop would be.
    QProcess copy;
    copy.start(QStringLiteral(CARDOVEL_BINARY_DIR "/tests/mainwindow/cardovel_in_root"),
               {QStringLiteral("--root"), m_root->path(), QStringLiteral("--forward-only"), pdf});
    QVERIFY(copy.waitForFinished(20000));
    QCOMPARE(copy.exitCode(), 0);
    QTRY_COMPARE(UtilityMod::extractionImage, pdf);
}

// The bar's items, in order, with their texts and shortcuts.
void StartUpTest::menuBarItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    const char *rows[][3] = {
        {"FileMenu", "&File", ""}, {"FileInstallAPrinter", "&Install A Printer", ""},
        {"FileAboutCardovel", "&About Cardovel", ""}, {"FileQuit", "&Quit", "Ctrl+Q"},
        {"EditMenu", "&Edit", ""}, {"EditUndo", "&Undo", "Ctrl+Z"}, {"UntitledMenu0", "", ""},
        {"EditCut", "Cu&t", "Ctrl+X"}, {"EditCopy", "&Copy", "Ctrl+C"}, {"EditPaste", "&Paste", "Ctrl+V"},
        {"EditClear", "Cle&ar", ""}, {"ViewMenu", "&View", ""}, {"ViewInstall", "&Install", ""},
        {"ViewMaintenance", "&Maintenance", ""},
        {"ViewMaintenanceAdvanced", "Maintenance With &Advanced Settings", ""}, {"HelpMenu", "&Help", ""},
        {"HelpSetup", "&Setup Guides", ""}, {"HelpEmailTech", "&Contact Customer Support", ""},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1] << row[2];
}

void StartUpTest::menuBarItems()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    MenuBar1 *bar = MenuBar1::instance();
    QAction *item = bar->item(name);
    QVERIFY(item);
    QCOMPARE(item->text(), text);
    QCOMPARE(item->shortcut().toString(), shortcut);
    QVERIFY(item->isVisible());
    QVERIFY(item->isEnabled());
    // Each name once, in the table's order.
    QCOMPARE(bar->itemNames().count(name), 1);
    QCOMPARE(bar->itemNames().size(), 18);
}

// The menu commands drive the tab bar; the tabs set the record's install
// flag, the wizard page, the strip and the window height.
void StartUpTest::menuCommandsAndTabs()
{
    Window1 *w = Window1::instance();
    w->show(); // the content area gets its height once shown
    QVERIFY(w->menuWidget() == MenuBar1::instance());
    MenuBar1 *bar = MenuBar1::instance();
    UtilityMod::SetPrintSetDefaults();

    bar->item("ViewMaintenance")->trigger();
    QCOMPARE(w->TabPanel1()->value(), 1);
    QCOMPARE(w->content()->height(), 540);
    QCOMPARE(w->width(), 736);
    QVERIFY(!UtilityMod::printerVars->value(Keys::isInstalling).toBool());
    QVERIFY(w->debugLbl()->isHidden());
    QVERIFY(!w->refrBtn()->isHidden());
    QVERIFY(w->portloader()->isHidden());

    // Option held: the advanced strip, 670 high; again without: 540.
    platform::setKeyboardOverride(Qt::AltModifier);
    bar->item("ViewMaintenance")->trigger();
    QCOMPARE(w->content()->height(), 670);
    QVERIFY(!w->debugLbl()->isHidden());
    QVERIFY(!w->sendBtn1()->isHidden());
    platform::setKeyboardOverride(std::nullopt);
    bar->item("viewmaintenance")->trigger();
    QCOMPARE(w->content()->height(), 540);
    QVERIFY(w->sendBtn1()->isHidden());

    // Install resets the record and restarts the wizard...
    w->PagePanel3()->setValue(7);
    UtilityMod::printerVars->setValue(Keys::Name, "Kept");
    bar->item("FileInstallAPrinter")->trigger();
    QCOMPARE(w->PagePanel3()->value(), 0);
    QCOMPARE(w->content()->height(), 250);
    QVERIFY(UtilityMod::printerVars->value(Keys::isInstalling).toBool());
    QVERIFY(UtilityMod::printerVars->value(Keys::Name).toString().isEmpty());
    // ...unless the keep-settings flag is set, for one selection only.
    w->PagePanel3()->setValue(15);
    UtilityMod::printerVars->setValue(Keys::Name, "Kept");
    w->dontReload = true;
    bar->item("ViewInstall")->trigger();
    QCOMPARE(w->PagePanel3()->value(), 15);
    QCOMPARE(UtilityMod::printerVars->value(Keys::Name).toString(), QString("Kept"));
    QVERIFY(!w->dontReload);
    bar->item("ViewInstall")->trigger();
    QCOMPARE(w->PagePanel3()->value(), 0);

    // About: one shared window, shown.
    bar->item("FileAboutCardovel")->trigger();
    AboutWindow *about = AboutWindow::instance();
    QVERIFY(about->isVisible());
    bar->item("FileAboutCardovel")->trigger();
    QCOMPARE(AboutWindow::instance(), about);
    about->close();

    // Help: the set-up guides and a message to support, handed to the desktop.
    UrlRecorder urls;
    App::setHelpFolder(QStringLiteral("https://127.0.0.1:9/help/"));
    QDesktopServices::setUrlHandler("https", &urls, "open");
    platform::setMailHandler([&urls](const QString &link) {
        urls.opened << link;
        return true;
    });
    bar->item("HelpSetup")->trigger();
    bar->item("HelpEmailTech")->trigger();
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(urls.opened, (QStringList{"https://127.0.0.1:9/help/", "mailto:" + App::supportEmail()}));
    QVERIFY(DialogHook::shownTexts().isEmpty());
    // Without a mail program nothing opens: the user is told so, and given
    // the address to write to.
    platform::setMailHandler([](const QString &) { return false; });
    DialogHook::pushAnswer(QMessageBox::Ok);
    bar->item("HelpEmailTech")->trigger();
    platform::setMailHandler({});
    QCOMPARE(urls.opened.size(), 2);
    QCOMPARE(DialogHook::shownTexts(),
             QStringList{"No mail program is set up on this computer, so Cardovel cannot start a message to Customer "
                         "Support.\n\nPlease write to us at " + App::supportEmail() + "."});
    DialogHook::reset();
    // Without a help folder there is no guide to open, and the user is told.
    App::setHelpFolder(QString());
    QDesktopServices::setUrlHandler("https", &urls, "open");
    DialogHook::pushAnswer(QMessageBox::Ok);
    bar->item("HelpSetup")->trigger();
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(urls.opened.size(), 2);
    QVERIFY(DialogHook::shownTexts().last().contains(QLatin1String("setup guides are not available")));

    // Edit commands act on the focused field.
    w->show();
    w->mainPanel()->setValue(1);
    w->PagePanel3()->setValue(7);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    w->EditField3()->setFocus();
    QTRY_VERIFY(w->EditField3()->hasFocus());
    w->EditField3()->selectAll();
    bar->item("EditCut")->trigger();
    QCOMPARE(w->EditField3()->text(), QString());
    bar->item("EditUndo")->trigger();
    QCOMPARE(w->EditField3()->text(), QString("My Printer"));
    w->EditField3()->selectAll();
    bar->item("EditClear")->trigger();
    QCOMPARE(w->EditField3()->text(), QString());
    w->hide();
}

// A container is centred on the window (offsets truncated toward zero) on a
// veil over the whole window that takes clicks; hiding parks the veil.
void StartUpTest::overlayIsCentredAndTakesClicks_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("401 x 300") << 401 << 300 << QPoint(167, 120);
    QTest::newRow("541 high") << 401 << 541 << QPoint(167, 0);
    QTest::newRow("543 high") << 401 << 543 << QPoint(167, -1);
}

void StartUpTest::overlayIsCentredAndTakesClicks()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, at);
    Window1 *w = Window1::instance();
    w->show();
    w->MainTabs()->SelectTabAtIndex(1);
    QCOMPARE(w->content()->height(), 540);
    auto *container = new QWidget;
    container->resize(width, height);
    QPointer<QWidget> alive(container);
    w->ShowOverlay(container);
    QCOMPARE(w->OverlayedControl, container);
    QCOMPARE(w->OverlayCanvas()->geometry(), QRect(0, 0, 736, 540));
    QVERIFY(!w->OverlayCanvas()->isHidden());
    QCOMPARE(container->parentWidget(), static_cast<QWidget *>(w->OverlayCanvas()));
    QCOMPARE(container->pos(), at);
    QCOMPARE(container->size(), QSize(width, height));
    bool handled = false;
    emit w->OverlayCanvas()->MouseDown(5, 5, &handled);
    QVERIFY(handled);

    // Switching tabs keeps the overlay; the veil follows the height.
    w->MainTabs()->SelectTabAtIndex(0);
    QCOMPARE(w->OverlayCanvas()->geometry(), QRect(0, 0, 736, 250));
    QCOMPARE(container->pos(), at);

    if (QTest::currentDataTag() == QByteArray("401 x 300")) {
        w->mainPanel()->setValue(1);
        QVERIFY(w->grab().save(artifactsDir() + QStringLiteral("/startup-overlay.png")));
    }
    w->HideOverlay();
    QVERIFY(w->OverlayCanvas()->isHidden());
    QCOMPARE(w->OverlayCanvas()->geometry(), QRect(-10, -10, 10, 10));
    QVERIFY(!w->OverlayedControl);
    QTRY_VERIFY(alive.isNull());
}

// The report shows the kind, an empty line and the stack, and ends the
// application; a failure thrown in an event handler reaches it.
void StartUpTest::fatalErrorIsReported()
{
    QVERIFY(!CardovelApp::instance()->Event_UnhandledException(nullptr));
    QCOMPARE(m_quits, 0);

    DialogHook::pushAnswer(QMessageBox::Ok);
    const FailureReport report{"T", {"A", "B", "C"}};
    QVERIFY(!CardovelApp::instance()->Event_UnhandledException(&report));
    QCOMPARE(DialogHook::shownTexts(), QStringList{"T\n\nA\nB\nC"});
    QCOMPARE(m_quitCode, 1);

    DialogHook::reset();
    DialogHook::setScripted(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QObject target;
    QObject::connect(&target, &QObject::objectNameChanged, [] { throw std::out_of_range("row 7"); });
    QTimer::singleShot(0, &target, [&target] { target.setObjectName("x"); });
    QTRY_COMPARE(DialogHook::shownTexts().size(), 1);
    QVERIFY2(DialogHook::shownTexts().first().startsWith("std::out_of_range\n\n"),
             qPrintable(DialogHook::shownTexts().first()));
    QVERIFY(DialogHook::shownTexts().first().count('\n') > 2);
    QCOMPARE(m_quits, 2);
}

// The real program's run as a process. A quit asked for during the start-up
// (here: the dismissed administrator prompt), before the event loop runs,
// ends the process with its code; a complete start shows the main window.
void StartUpTest::processStartsAndQuits()
{
    const QString program = QStringLiteral(CARDOVEL_BINARY_DIR "/tests/mainwindow/cardovel_in_root");
    QProcess cancelled;
    cancelled.start(program, {QStringLiteral("--root"), m_root->path(), QStringLiteral("--cancel-prompt")});
    QVERIFY(cancelled.waitForFinished(30000));
    QCOMPARE(cancelled.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cancelled.exitCode(), 0);
    QVERIFY(cancelled.readAllStandardError().contains("shown: passwordinfo"));
    QVERIFY(!QFileInfo::exists(platform::Paths::instance().supportFolder()));

    if (!m_isRoot)
        QSKIP("the installation's owners and modes are real only as root");
    installByMove();
    const QString shot = artifactsDir() + QStringLiteral("/startup-process-first-page.png");
    QFile::remove(shot);
    QProcess whole;
    whole.start(program, {QStringLiteral("--root"), m_root->path(), QStringLiteral("--screenshot"), shot});
    QVERIFY(whole.waitForFinished(120000));
    QCOMPARE(whole.exitCode(), 0);
    QVERIFY2(QFileInfo::exists(shot), whole.readAllStandardError().constData());
    QVERIFY(QFileInfo::exists(platform::Paths::instance().supportFolder() + QStringLiteral("main.prx")));
}

DIALOG_CASE_CHECK(StartUpTest);

int main(int argc, char **argv)
{
    CardovelApp app(argc, argv);
    StartUpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartUpTest.moc"
