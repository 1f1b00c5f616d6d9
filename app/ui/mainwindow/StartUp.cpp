// The main window's start-up sequence (run once per launch, inside the
// application's edition selection), its close handler and its paint handler.
#include "Window1.h"

#include "App.h"
#include "AuthorizationShell.h"
#include "BusyPageProgress.h"
#include "Controls.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "DriverMod.h"
#include "FormControls.h"
#include "Editions.h"
#include "InstalledPrinters.h"
#include "MainMod.h"
#include "Paths.h"
#include "Preferences.h"
#include "PrinterVars.h"
#include "QueueUi.h"
#include "SmallWindows.h"
#include "StartUpLogic.h"
#include "passwordinfo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>

#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcStartUp)

namespace {
bool g_startUpOnOpen = false;
// The busy page as the driver installation sees it; replaced at every start.
std::unique_ptr<BusyPageProgress> g_busyPage;

// Transparency on the scale of the window's drawing: 0 opaque, 100 invisible.
QColor blackAt(int transparency)
{
    return QColor(0, 0, 0, 255 * (100 - transparency) / 100);
}

// A status text of the busy page: first line, an empty line, second line.
QString statusText(const char *first, const char *second)
{
    return QString::fromUtf8(first) + UtilityMod::eol + UtilityMod::eol + QString::fromUtf8(second);
}
} // namespace

void Window1::setStartUpOnOpen(bool on)
{
    g_startUpOnOpen = on;
}

// The start-up sequence. It tests the quitting flag before its first real
// step and after the folder tree; a cancelled administrator prompt or a
// failed installation also ends it where the installer reports it, so that
// nothing needing the rights runs once the user has said no.
void Window1::Event_Open()
{
    if (!g_startUpOnOpen)
        return;
    // One start-up per arming: a window made later (after the first is gone)
    // is a plain window again.
    g_startUpOnOpen = false;

    // 1. The main window, for the queue operations' progress display.
    UtilityMod::MainWindow = this;
    QPointer<Window1> self(this);
    UtilityMod::mainWindowInstallStatus = [self](int state) {
        if (self)
            self->InstallStatus(state);
    };
    // 2. Title bar: the content runs under a unified title bar where the
    // platform has one; elsewhere the window manager draws its own.
    setUnifiedTitleAndToolBarOnMac(true);

    // 3.
    if (App::quiter)
        return;
    // The window is on screen from here on, on its busy page: the notice
    // opens over it, and its caption and bar show how far the installation
    // has got. Without it, the seconds of the installation would show
    // nothing at all.
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // 4. The fixed path is tested: reading App::supportLoc would create it.
    if (QFileInfo(platform::Paths::instance().supportFolder()).isDir())
        UtilityMod::LoadPreferences();

    // 5. The start-up notice; a closed window goes, the next use builds anew.
    // A copy that the move to the Applications folder started has had it
    // shown in the same launch, by the copy that moved: once is enough.
    const bool shownBeforeMove = qEnvironmentVariableIsSet(StartUp::kNoticeShownVariable);
    qunsetenv(StartUp::kNoticeShownVariable);
    if (!shownBeforeMove && StartUp::noticeShownAtStartUp(App::varpref, &platform::controlKeyDown)) {
        passwordinfo *notice = passwordinfo::instance();
        StartUp::setNoticeShownThisLaunch(true);
        DialogHook::exec(notice);
        delete notice;
    } else if (shownBeforeMove) {
        qCInfo(lcStartUp) << "start-up notice: shown before the move in this launch";
    }

    // 6. The busy window for other steps' long actions, hidden until then.
    loader = new loadingWin(this);
    loader->Hide();

    // 7, 8.
    UtilityMod::SetDriverType();
    UtilityMod::SetPrintSetDefaults();

    // 10 to 16, the installation: its root steps run through one root
    // broker, each still waiting for its own answer; the broker ends with
    // the installation.
    std::optional<MainMod::RootSession> rootSession(std::in_place);
    QElapsedTimer installClock;
    installClock.start();
    const int brokersBefore = MainMod::rootBrokersStarted();
    const int requestsBefore = MainMod::rootRequests();

    // 9, 10.
    g_busyPage = std::make_unique<BusyPageProgress>(loadBar(), checkingInstallLbl(), this);
    DriverMod::setProgress(g_busyPage.get());
    loadBar()->setValue(loadBar()->value() + 1);
    DriverMod::makeFolders();

    // 11.
    if (App::quiter)
        return;

    // 12, 13.
    DriverMod::fixSupportFolderPermissions();
    if (App::quiter)
        return; // the prompt was cancelled: no further root step
    TabPanel1()->setValue(0);
    mainPanel()->setValue(0);

    // 14. The installer ends the application itself after listing failures.
    checkingInstallLbl()->setText(displayText(DriverMod::checkingInstallationText()));
    if (!DriverMod::installDriverParts())
        return;

    // 15.
    checkingInstallLbl()->setText(displayText(statusText("Loading Printers", "Please Wait")));
    UtilityMod::GetInstalledPrinters();
    loadBar()->setValue(loadBar()->value() + 1);

    // 16.
    checkingInstallLbl()->setText(displayText(statusText("Checking Permissions", "Nearly There")));
    StartUp::fixDebugPermissions(platform::Paths::instance().supportDebugFolder());
    loadBar()->setValue(loadBar()->value() + 2);
    rootSession.reset();
    qCInfo(lcStartUp).noquote() << QStringLiteral("installation checked in %1 ms: %2 root steps in %3 root brokers")
                                       .arg(installClock.elapsed())
                                       .arg(MainMod::rootRequests() - requestsBefore)
                                       .arg(MainMod::rootBrokersStarted() - brokersBefore);
    if (App::quiter)
        return;

    // 17. A second copy of the application holds the port: the socket's
    // error handler says so and quits.
    RelPrinterSocket()->Connect();
    loadBar()->setValue(loadBar()->value() + 1);
    if (App::quiter)
        return;

    // 18.
    const QStringList rows = StartUp::labelTypeRows(App::therver);
    if (!rows.isEmpty()) {
        labeltypepop()->DeleteAllRows();
        labeltypepop()->AddRows(rows);
        labeltypepop()->setListIndex(0);
    }

    // 19.
    PagePanel3()->setValue(0);
    mainPanel()->setValue(1);
    ProgressWheelExtension::StopAnimation(loadCanv());
    qCInfo(lcStartUp) << "start-up done: the main page shows";

    // 20.
    const QString debugFolder = platform::Paths::instance().supportDebugFolder();
    if (QFileInfo(debugFolder).isDir() && QFileInfo::exists(debugFolder + QStringLiteral("On")))
        debugChk()->setChecked(true);
}

// Closing the main window quits the application.
void Window1::Event_Close()
{
    App::quit(0);
}

void Window1::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Only the window that ran the start-up is the application's main window.
    if (event->isAccepted() && UtilityMod::MainWindow == this)
        Event_Close();
}

// A translucent band along the top of the main page, under the title bar.
void Window1::Event_Paint(QPainter *g)
{
    if (mainPanel()->value() != 1)
        return;
    g->fillRect(QRect(0, 0, width(), 50), blackAt(80));
}

// The window's own connection to a root broker: the poller drives it while
// one runs, what the broker prints is kept, and its end stops the poller.
void Window1::tmPoller_Action() { authSh()->Poll(); }

void Window1::authSh_DataAvailable() { ShellReturned += authSh()->ReadAll(); }

void Window1::authSh_Completed() { tmPoller()->setMode(Timer::ModeOff); }
