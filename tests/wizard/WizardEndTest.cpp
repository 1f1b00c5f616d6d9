// The wizard's end on the real main window, offscreen: the whole-page
// question, the courier page with its list from a help folder served over
// HTTPS on loopback, the install status display, the answers and the
// completion page, and a walk by clicks from "Get Started" to the completion
// page that installs a queue on a private cupsd through the real installer
// and prints the test label to a loopback listener. The last cases walk the
// real windows as the running application links them: the courier's manual
// road through the shared extraction window, and the instructions window.
#include "App.h"
#include "ArtifactsDir.h"
#include "Controls.h"
#include "CourierList.h"
#include "CourierPresets.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "Desktop.h"
#include "DriverPrinting.h"
#include "FormControls.h"
#include "FormatText.h"
#include "HelpServer.h"
#include "LabelBytes.h"
#include "InstallStep.h"
#include "InstalledPrinters.h"
#include "LabelSize.h"
#include "LoopbackPrinter.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "QueueDialogs.h"
#include "QueueUi.h"
#include "RecipeKeys.h"
#include "Resources.h"
#include "SmallWindows.h"
#include "StandInAuthorization.h"
#include "TabView.h"
#include "TempRoot.h"
#include "UserInput.h"
#include "Window1.h"
#include "WindowWorld.h"
#include "WizardPages.h"
#include "WizardUi.h"
#include "Catalogue.h"
#include "CanvasModel.h"
#include "ExtracWindow.h"
#include "ExtractionKeys.h"
#include "ExtractionSave.h"
#include "LetterPdf.h"
#include "SelectCanvas.h"
#include "SelectControl.h"
#include "SettingsPPD.h"
#include "WindowLinks.h"
#include "instrWin.h"
#include "Editions.h"
#include "System.h"
#include "SizeCatalogue.h"

#include <QDir>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using UtilityMod::Keys;

using UtilityMod::printerVars;
using namespace Wizard;

namespace {

// Reads one key of the shared settings record. The "<absent>" fallback keeps a key that was not
// written apart from one holding an empty text, so a comparison with an empty string cannot pass
// by accident.
QString text(UtilityMod::Key key)
{
    return printerVars->textOr(key, QStringLiteral("<absent>"));
}

// A model with just the fields the install step is tested on. An empty notes text and an empty
// language list make a plain one-language model; the two-language notice or two languages turn it
// into one that has to be tried.
UtilityMod::PrinterModelRef modelOf(const QString &notes, const QStringList &tryLanguages)
{
    auto m = std::make_shared<UtilityMod::PrinterModel>();
    m->Model = QStringLiteral("Test Model");
    m->Notes = notes;
    m->TryLanguages = tryLanguages;
    return m;
}

// The permission bits of the path itself: lstat does not follow a symbolic link, and the 07777
// mask drops the file type, so a regular file of mode 0644 gives 0644. A path that cannot be
// examined gives -1, which matches no expected mode.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// The cases share one main window, one settings record and, where available, one scheduler, all
// set up in initTestCase. initTest puts the window and the counters back before each case, and
// cleanupTest checks the scripted dialogs after it. A case that sets other global state, such as
// the help folder or the quit handler, has to put it back itself.
class WizardEndTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();

    void installStatusStates_data();
    void installStatusStates();
    void questionWaitsTenSeconds();
    void yesRepairsTheDebugFolderWithoutFollowingLinks();
    void noTellsWhatToCheck_data();
    void noTellsWhatToCheck();
    void installAnotherAndCompletionPage();
    void wholePageQuestion();
    void courierRoads_data();
    void courierRoads();
    void failedInstallationReturnsToTheInstallPage();
    void walkToTheCompletionPage();
    void twoVersionModelAsksAndTriesTheOtherLanguage_data();
    void twoVersionModelAsksAndTriesTheOtherLanguage();
    void instructionsWindowOnTheOffRoad();
    void walkThroughTheExtractionWindow();
    void extractionNotRequiredAfterASavedRecipeInstalls();
    void exportFormatAsksForANameAndWrites();

private:
    void useRecordingWindows();
    void installFilterDouble();
    void serveCourierList(const QByteArray &list);
    // By clicks from "Get Started" to the whole-page question, for a network
    // printer at the listener.
    void walkToTheWholePageQuestion(const LoopbackPrinter &printer, const QString &name,
                                    const QString &model = QStringLiteral("VX420d - EPL"));

    QString labelText() const { return m_window->checkingInstallLbl1()->text(); }
    int height() const { return m_window->content()->height(); }

    // cleanupTestCase releases these by hand, the root last, because the other parts work with
    // files below it. The server is built from the certificates and is declared after them, so the
    // reverse order of destruction ends it first as well.
    std::unique_ptr<TempRoot> m_root;
    std::unique_ptr<PrivateCupsd> m_cupsd;
    std::unique_ptr<TestCertificates> m_certs;
    std::unique_ptr<HelpServer> m_server;
    QTemporaryDir m_runtime;
    // Not owned through a smart pointer: initTestCase obtains it and cleanupTestCase deletes it,
    // after the global hooks that refer to it have been cleared.
    Window1 *m_window = nullptr;
    // The states the installation reports through the global hook, in order. A direct call of
    // InstallStatus by a case does not pass the hook and leaves no entry here.
    QList<int> m_states;
    // Runs parallel to m_states: entry i tells whether the tabs were enabled when state i arrived,
    // taken before the window handles that state.
    QList<bool> m_tabsEnabledAtState;
    int m_extractionWindows = 0;
    int m_instructionsWindows = 0;
    int m_defaultWaitMs = 0; // the wait before the question, as the application starts with it
};

void WizardEndTest::initTestCase()
{
    // Without root the authorization is replaced for the whole run; cleanupTestCase asks the same
    // question before it restores the real one, so the two conditions must stay alike.
    if (::geteuid() != 0)
        installStandInAuthorization();
    // Moves the standard writable locations to test folders, away from the user's own data. It has
    // to be on before anything asks for such a location, and stay on until cleanupTestCase has
    // deleted the folder.
    QStandardPaths::setTestModeEnabled(true);
    m_root = std::make_unique<TempRoot>();
    // The page splitter and pictures serve the extraction and instructions
    // windows; the tab bar's icon font, the screenshot.
    QVERIFY(!enterWindowWorld(*m_root,
                              {"printersDB", "exclaim.png", "tick.png", "authTick.png", "zpl.ppd", "pdfsplit",
                               "extracPrinSet.jpg", "custStep1.jpg", "custStep2.jpg", "custStep3.jpg", "custStep4.jpg"},
                              true)
                 .isEmpty());
    QVERIFY(m_runtime.isValid());
    // Points the runtime folder at a temporary directory that lives as long as the fixture, so
    // nothing is put into the session's own.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());

    // Without a scheduler m_cupsd stays null. The cases that install a queue test that pointer and
    // skip, while the remaining cases still run.
    if (PrivateCupsd::available()) {
        m_cupsd = std::make_unique<PrivateCupsd>();
        QVERIFY2(startPrintingScheduler(*m_cupsd), qPrintable(m_cupsd->lastError()));
    }

    m_certs = std::make_unique<TestCertificates>();
    QVERIFY2(m_certs->make(), "openssl could not make the test certificates");
    m_server = std::make_unique<HelpServer>(*m_certs);
    // The test server's certificate comes from an authority made a moment ago that no system store
    // knows, so the fetches over HTTPS need it named here before the first courier list is asked
    // for.
    Extraction::HelpFetch::setTrustedCertificates({m_certs->authority});
    Extraction::HelpFetch::setTimeoutMs(5000);
    Extraction::setTransformKeys(QString(), QString());

    m_window = Window1::instance();
    // What the start-up sequence does for the queue operations.
    UtilityMod::MainWindow = m_window;
    // Stands between the installer and the window: it notes the state and the tab bar first and
    // then passes the state on, so the notes show what the installer had set and not what the
    // window made of it. It captures this fixture, which is why cleanupTestCase clears it.
    UtilityMod::mainWindowInstallStatus = [this](int state) {
        m_states << state;
        m_tabsEnabledAtState << m_window->MainTabs()->isEnabled();
        m_window->InstallStatus(state);
    };
    QueueDialogs::install();
    // The wait must be read before the next line shortens it to 100 ms; questionWaitsTenSeconds
    // compares this copy, because the live value is no longer the one the application starts with.
    m_defaultWaitMs = WizardUi::testLabelWaitMs();
    WizardUi::setTestLabelWaitMs(100);
    useRecordingWindows();
    // A widget counts as visible only when its window and all its parents are shown too. Without
    // this the cases that compare isVisible() of the answer buttons would find false throughout.
    m_window->show();
    m_window->mainPanel()->setValue(1);
    m_window->TabPanel1()->setValue(0);
}

// Replaces both window openers by counters. The courier cases can then check which road was taken
// without a modal window holding up the click. Cases that want the real windows call linkWindows()
// afterwards.
void WizardEndTest::useRecordingWindows()
{
    WizardUi::setExtractionWindow([this] { ++m_extractionWindows; });
    WizardUi::setInstructionsWindow([this] { ++m_instructionsWindows; });
}

// Takes the set-up down in dependency order: first the hooks that capture this fixture or point at
// the window, then the windows, then the server and the scheduler, and last the temporary root
// with the files they used.
void WizardEndTest::cleanupTestCase()
{
    WizardUi::setExtractionWindow(nullptr);
    WizardUi::setInstructionsWindow(nullptr);
    WizardUi::setTestLabelWaitMs(10000);
    UtilityMod::mainWindowInstallStatus = nullptr;
    UtilityMod::MainWindow = nullptr;
    // The help views end before the browser engine's profile does.
    instrWin::closeShared();
    // Whatever closeShared left to be deleted later goes now, before the main window. With no
    // window left the pointer is null, and deleting null does nothing.
    delete App::instructionsWindow.data();
    delete m_window;
    // Objects given to deleteLater() wait for an event loop that will not run again here, so their
    // deletion is forced while the server and the temporary root still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App::setHelpFolder(QString());
    Extraction::HelpFetch::setTrustedCertificates({});
    Extraction::HelpFetch::setTimeoutMs(30000);
    m_server.reset();
    m_cupsd.reset();
    leavePrintingScheduler();
    leaveWindowWorld();
    // Must come before test mode is switched off on the next line: the location is asked for at
    // this moment, and without test mode it would name the user's real data folder, which would
    // then be deleted with all its contents.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    QStandardPaths::setTestModeEnabled(false);
    m_root.reset();
    if (::geteuid() != 0)
        restoreRealAuthorization();
}

// The window outlives the cases, so the pages, the number of tries and the example label that an
// earlier case left are put back here. The states are cleared after the page changes, so a case
// starts with empty lists.
void WizardEndTest::initTest()
{
    startWizardCase();
    UtilityMod::extractionImage.clear();
    m_window->TabPanel1()->setValue(0);
    m_window->PagePanel4()->setValue(kListSubPage);
    m_window->PagePanel3()->setValue(kStartPage);
    m_window->tries = 0;
    m_states.clear();
    m_tabsEnabledAtState.clear();
    m_extractionWindows = m_instructionsWindows = 0;
    // Needed before each case and not just once, because a case that called linkWindows() has put
    // the real windows in place of the counters.
    useRecordingWindows();
}

// Checks the dialog script from both sides: a dialog nobody had prepared an answer for fails the
// case, and so does a prepared answer that no dialog used. A case therefore has to queue exactly
// the answers its clicks need.
void WizardEndTest::cleanupTest()
{
    QVERIFY2(DialogHook::unanswered() == 0, qPrintable(DialogHook::shownTexts().join(" | ")));
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    platform::setKeyboardOverride(std::nullopt);
}

// --- install status display ------------------------------------------------------

// After the wizard's test label the page waits 10 seconds before it asks
// "Did the test label print?" (the other tests shorten the wait).
void WizardEndTest::questionWaitsTenSeconds()
{
    // Compares the value saved by initTestCase; the live setting is 100 ms by now.
    QCOMPARE(m_defaultWaitMs, 10000);
}

// Each row gives the state and the situation it arrives in, then what the window has to show. In
// the tab column 2 stands for the last page, whatever its index is; the test replaces it before
// use.
void WizardEndTest::installStatusStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("tries");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("label"); // CR line breaks; "=" keeps the text it had
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("wheel");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("windowHeight");

    const QString printing = "Printing A Test Label\r\r\rPlease Wait";
    // The whole notice has to match: the row "0 other notes ask" adds a single full stop to it,
    // and the model is then treated as an ordinary one whose label is asked about at once.
    const QString notice = kTwoLanguageNotice;
    const QStringList two = {"epl", "zpl"};
    // States outside 0 to 3 change nothing: the page, the label, the wheel and the height all
    // stay. The row with 4 checks the same at the upper end.
    QTest::newRow("-1 nothing") << -1 << 0 << "" << QStringList() << false << int(kInstallPage) << "=" << false << true << 0 << 250;
    QTest::newRow("4 nothing") << 4 << 0 << "" << QStringList() << false << int(kInstallPage) << "=" << false << true << 0 << 250;
    QTest::newRow("2 printing") << 2 << 0 << "" << QStringList() << false << int(kInstallingPage) << printing << false << true << 0 << 250;
    QTest::newRow("0 single asks") << 0 << 0 << "" << QStringList() << false << int(kInstallingPage)
                                   << "Did the test label print?" << true << false << 0 << 250;
    QTest::newRow("0 other notes ask") << 0 << 0 << notice + "." << QStringList() << false << int(kInstallingPage)
                                       << "Did the test label print?" << true << false << 0 << 250;
    // On the first try of a two-language model state 0 leaves the page as it is, with the wheel
    // still turning, because another question comes first. Either sign is enough, the language
    // list with the notice or, in the next row, the notice alone.
    QTest::newRow("0 two waits") << 0 << 0 << notice << two << false << int(kInstallingPage) << "=" << false << true << 0 << 250;
    QTest::newRow("0 notice waits") << 0 << 0 << notice << QStringList() << false << int(kInstallingPage) << "=" << false << true << 0 << 250;
    // With tries at 1 the other language has already been tried, so the same model now gets the
    // ordinary question and the two answer buttons.
    QTest::newRow("0 two second try asks") << 0 << 1 << notice << two << false << int(kInstallingPage)
                                           << "Did the test label print?" << true << false << 0 << 250;
    // From the Maintenance page a test label ends without a question even for a two-language
    // model: the label text goes back to the printing text, the answers stay hidden and the height
    // is the tab's 540.
    QTest::newRow("0 two on maintenance") << 0 << 0 << notice << two << true << int(kInstallingPage) << printing << false << true << 2 << 540;
    // Completion makes the window 351 high in the wizard. In the next row the Maintenance page is
    // in front, so its height of 540 is kept although the wizard's page behind it still changes.
    QTest::newRow("1 complete") << 1 << 0 << "" << QStringList() << false << int(kCompletionPage) << printing << false << false << 0 << 351;
    QTest::newRow("1 on maintenance") << 1 << 0 << "" << QStringList() << true << int(kCompletionPage) << printing << false << false << 2 << 540;
    QTest::newRow("3 back to maintenance") << 3 << 0 << "" << QStringList() << true << int(kInstallPage) << printing << false << true << 2 << 540;
}

void WizardEndTest::installStatusStates()
{
    QFETCH(int, state);
    QFETCH(int, tries);
    QFETCH(QString, notes);
    QFETCH(QStringList, languages);
    QFETCH(bool, maintenance);
    QFETCH(int, page);
    QFETCH(QString, label);
    QFETCH(bool, answers);
    QFETCH(bool, wheel);
    QFETCH(int, tab);
    QFETCH(int, windowHeight);

    UtilityMod::model = modelOf(notes, languages);
    m_window->PagePanel3()->setValue(kInstallPage);
    // The index of the last tab, computed from the number of tabs so that the rows need no change
    // when a tab is added. With three tabs it is 2, the same as the number the rows use.
    const int maintenancePage = int(m_window->MainTabs()->Tabs.size()) - 1;
    if (tab == 2)
        tab = maintenancePage; // the last page, as the tab bar's
    if (maintenance) {
        m_window->TabPanel1()->setValue(maintenancePage);
        // The situation a test label from the Maintenance page starts from, with the status strip
        // showing. The checks at the end demand that the strip is hidden again after states 0 and
        // 3.
        m_window->debugLbl()->show();
        m_window->setWindowHeight(540);
    }
    // A text the window does not write itself, so the rows marked "=" can tell that the label was
    // left alone. The wheel and the buttons likewise start opposite to the asking state, so that
    // state has to change all of them.
    m_window->checkingInstallLbl1()->setText("before");
    m_window->printInstallSpin()->show();
    m_window->didPrintBtn()->hide();
    m_window->didNotPrintBtn()->hide();
    m_window->tries = tries;
    // Taken before the call for the states that must do nothing: they are compared with the height
    // found here and not with the number in their row.
    const int heightBefore = height();

    m_window->InstallStatus(state);

    QCOMPARE(m_window->PagePanel3()->value(), page);
    // The rows write line breaks as CR, so the expected text goes through displayText before it is
    // compared with what the label holds.
    QCOMPARE(labelText(), label == "=" ? QStringLiteral("before") : displayText(label));
    QCOMPARE(m_window->didPrintBtn()->isVisible(), answers);
    QCOMPARE(m_window->didNotPrintBtn()->isVisible(), answers);
    // Asked relative to the parent label, because the wheel's own setting is meant. In the rows
    // that stay on the install page the label itself is hidden, and isVisible() would say false
    // although the wheel was left on.
    QCOMPARE(m_window->printInstallSpin()->isVisibleTo(m_window->checkingInstallLbl1()), wheel);
    QCOMPARE(m_window->TabPanel1()->value(), tab);
    QCOMPARE(height(), state < 0 || state > 3 ? heightBefore : windowHeight);
    // Back on the Maintenance page after a test label: the strip hidden and
    // the tab's own height, without a band of the empty strip.
    if (tab == maintenancePage && (state == 0 || state == 3)) {
        QVERIFY(!m_window->debugLbl()->isVisibleTo(m_window));
        QCOMPARE(text(Keys::isInstalling), QStringLiteral("False"));
    }
    // Showing a state only reads the number of tries. Counting and clearing belong to the answers
    // and the install step, so the value must come out as it went in.
    QCOMPARE(m_window->tries, tries);
}

// Yes on the question also sets the files in the debug folder to mode 0755. The three modes are
// chosen to tell the outcomes apart: 0644 must change, 0755 must stay, and 0600 behind a link must
// not be reached.
void WizardEndTest::yesRepairsTheDebugFolderWithoutFollowingLinks()
{
    const QString debug = platform::Paths::instance().supportDebugFolder();
    QVERIFY(m_root->writeFile("/Library/Application Support/Varnholt/Debug/open.log", "a"));
    QVERIFY(m_root->writeFile("/Library/Application Support/Varnholt/Debug/closed.log", "b"));
    QVERIFY(m_root->writeFile("/secret", "s"));
    QVERIFY(::chmod(QFile::encodeName(debug + "open.log").constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(debug + "closed.log").constData(), 0644) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_root->sys("/secret")).constData(), 0600) == 0);
    // The link lies in the debug folder and points to a file outside it. chmod follows links, so a
    // repair that included the link would turn the target's 0600 into 0755.
    QVERIFY(QFile::link(m_root->sys("/secret"), debug + "planted"));

    // Starts at 1 so that the 0 expected after the click shows a real reset.
    m_window->tries = 1;
    m_window->PagePanel3()->setValue(kInstallingPage);
    // The answer buttons are hidden until a state asks the question, and this case goes to the
    // page without one, so the button is shown by hand before it is clicked.
    m_window->didPrintBtn()->show();
    QTest::mouseClick(m_window->didPrintBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCompletionPage));
    QCOMPARE(m_window->tries, 0);
    QCOMPARE(modeOf(debug + "closed.log"), 0755);
    QCOMPARE(modeOf(debug + "open.log"), 0755);
    QCOMPARE(modeOf(m_root->sys("/secret")), 0600);
    QDir(debug).removeRecursively();
}

// The advice depends on the connection text, compared with exact case: "USB" asks about the
// labels, and everything else, "usb" included, is taken for a network. The paragraph is only the
// beginning of the expected text, so the last row can stop early.
void WizardEndTest::noTellsWhatToCheck_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("paragraph");
    QTest::newRow("USB") << "USB" << "If no label printed or you are sure you have the correct labels, please email us at ";
    QTest::newRow("network") << "TCP-IP RAW (Jet Direct)"
                             << "There may be a network setting wrong, please check your settings and try installing "
                                "again, or email us at ";
    QTest::newRow("usb in lower case is no USB") << "usb" << "There may be a network setting wrong";
}

void WizardEndTest::noTellsWhatToCheck()
{
    QFETCH(QString, connection);
    QFETCH(QString, paragraph);
    printerVars->setValue(Keys::Connection, connection);
    m_window->tries = 1;
    m_window->PagePanel3()->setValue(kInstallingPage);
    m_window->didNotPrintBtn()->show();
    // Queued before the click, because the message opens and is answered inside it; mouseClick
    // returns only when the dialog is gone.
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->didNotPrintBtn(), Qt::LeftButton);
    // value(0) gives an empty text when no dialog was shown, so the check below fails with a
    // message instead of reading past the end of the list.
    const QString shown = DialogHook::shownTexts().value(0);
    QVERIFY2(shown.startsWith("If the last label printed is blank, check that you have the correct type of labels in "
                              "your printer.\n\nThermal transfer labels without a ribbon in the printer will be blank\n\n"
                              + paragraph),
             qPrintable(shown));
    QVERIFY(shown.endsWith(App::supportEmail() + " for assistance"));
    // No leads to the completion page just as Yes does, and clears the tries as well; the
    // difference is the advice shown on the way.
    QCOMPARE(m_window->PagePanel3()->value(), int(kCompletionPage));
    QCOMPARE(m_window->tries, 0);
    QVERIFY(!m_window->didNotPrintBtn()->isVisible());
}

void WizardEndTest::installAnotherAndCompletionPage()
{
    // One size is put in so that the end of the case can show what "Install Another" leaves: the
    // settings record starts afresh, but the list of sizes still has its one entry.
    UtilityMod::sizes = {std::make_shared<UtilityMod::LabelSize>("4 x 6", 4.0, 6.0, 0, false)};
    m_window->InstallStatus(1);
    QCoreApplication::processEvents();
    // The tick is drawn over the whole canvas.
    const QImage tick = m_window->completeIcon()->grab().toImage();
    QCOMPARE(tick.size(), QSize(65, 65));
    // The corner serves as the background colour. Two points inside are compared with it, and one
    // that differs is enough, so the check needs no exact colour of the tick.
    QVERIFY(tick.pixelColor(32, 32) != tick.pixelColor(0, 0) || tick.pixelColor(20, 40) != tick.pixelColor(0, 0));

    // Two values a new wizard run must not inherit. After the click extraction is off again, and
    // the name only has to differ from the old one.
    printerVars->setValue(Keys::Name, "Old Printer");
    printerVars->setValue(Keys::extrac, true);
    QTest::mouseClick(m_window->instAnotherBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kStartPage));
    QCOMPARE(height(), 250);
    QCOMPARE(text(Keys::extrac), QStringLiteral("False"));
    QVERIFY(text(Keys::Name) != "Old Printer");
    QCOMPARE(UtilityMod::sizes.size(), 1);

    // "Quit" quits the ordinary way, with status 0.
    QList<int> quits;
    // The handler captures a local list by reference, so it has to be replaced before this
    // function returns; otherwise a later quit would write into a list that no longer exists.
    platform::setQuitHandler([&quits](int code) { quits << code; });
    m_window->InstallStatus(1);
    QTest::mouseClick(m_window->backBtn81111(), Qt::LeftButton);
    platform::setQuitHandler([](int) {});
    QCOMPARE(quits, QList<int>{0});
    QVERIFY(App::quiter);
    // A global flag that the quit has just set. It is cleared here so that the cases after this
    // one do not run as if the application were ending.
    App::quiter = false;
}

// --- whole page, courier page ----------------------------------------------------

void WizardEndTest::wholePageQuestion()
{
    // A leftover count that both answers must clear. It is set again before the second answer,
    // since the first has already brought it to 0.
    App::pagesextract = 3;
    printerVars->setValue(Keys::extrac, true);
    printerVars->setValue(Keys::extracScale, "0");
    m_window->PagePanel3()->setValue(kWholePagePage);
    // Segment 1 leads on to the courier page and leaves extraction as it was, here on.
    m_window->FullPageLblSeg()->setSelectedSegmentIndex(1);
    QTest::mouseClick(m_window->whatAppNextBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCourierPage));
    QCOMPARE(App::pagesextract, 0);
    QCOMPARE(text(Keys::extrac), QStringLiteral("True"));
    QTest::mouseClick(m_window->backBtn81131(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kWholePagePage));

    App::pagesextract = 3;
    // Segment 0 is the whole page: extraction is switched off and its measures are cleared, and
    // the wizard goes straight to the install page. The scale goes from the "0" set above to
    // "100", which is no scaling, while the other measures become 0.
    m_window->FullPageLblSeg()->setSelectedSegmentIndex(0);
    QTest::mouseClick(m_window->whatAppNextBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallPage));
    QCOMPARE(App::pagesextract, 0);
    for (const auto &[key, value] : {std::pair{"forceExtrac", "False"}, {"extrac", "False"}, {"extracRot", "0"},
                                     {"extracTop", "0"}, {"extracLeft", "0"}, {"extracScale", "100"},
                                     {"extracWidth", "0"}, {"extracHeight", "0"}})
        QCOMPARE(text(UtilityMod::keyNamed(QString::fromLatin1(key))), QString(value));
    QTest::mouseClick(m_window->AddPrinterBackBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kWholePagePage));
    QTest::mouseClick(m_window->whatAppBackBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kSizePage));
}

// A row names a courier, the page the click on Next must end on, how often each window is opened,
// and the record afterwards. The rotation starts at "7", so "7" means untouched, "0" means cleared
// by the off road, and "90" means taken from the preset.
void WizardEndTest::courierRoads_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("extractionWindows");
    QTest::addColumn<int>("instructionsWindows");
    QTest::addColumn<QString>("extrac");
    QTest::addColumn<QString>("extracRot");
    QTest::addColumn<bool>("message");
    // The prompt row says what to choose, and changes nothing.
    QTest::newRow("prompt") << kCourierPrompt << int(kCourierPage) << 0 << 0 << "False" << "7" << true;
    QTest::newRow("manual") << "DPD" << int(kCourierPage) << 1 << 0 << "True" << "7" << false;
    QTest::newRow("other website") << kOtherWebsite << int(kCourierPage) << 1 << 0 << "True" << "7" << false;
    QTest::newRow("off") << "EVRi" << int(kInstallPage) << 0 << 1 << "False" << "0" << false;
    // The preset brings the extraction values itself, so no extraction window is needed: the
    // wizard goes to the second name page and opens the instructions.
    QTest::newRow("automatic") << "UPS" << int(kSecondNamePage) << 0 << 1 << "True" << "90" << false;
    // When the preset is of no use, the example label decides. Yodel has one, so after a message
    // the manual road is taken with that label; Parcel in the next row has none and ends like the
    // off road.
    QTest::newRow("automatic, nothing usable, example label") << "Yodel" << int(kCourierPage) << 1 << 0 << "True" << "7" << true;
    QTest::newRow("automatic, nothing usable, no label") << "Parcel" << int(kInstallPage) << 0 << 1 << "False" << "0" << true;
}

void WizardEndTest::courierRoads()
{
    QFETCH(QString, row);
    QFETCH(int, page);
    QFETCH(int, extractionWindows);
    QFETCH(int, instructionsWindows);
    QFETCH(QString, extrac);
    QFETCH(QString, extracRot);
    QFETCH(bool, message);

    // The fields of a line are the courier, its help page, the mode, the preset and the example
    // label, separated by bars. Parcel's mode is a capital "A", which has to count as automatic
    // too.
    m_server->files["/help/helplist.html"] = "UPS|upsi.html|a|UPS|ups.pdf|\r\nDPD|dpdi.html|m\r\nEVRi|evri.html|n\r\n"
                                             "Yodel|yodel.html|a|broken|yodel.pdf|\r\nParcel|p.html|A|missing|none.pdf|";
    m_server->files["/help/auto/UPS"] = "vpExtrac=1\nvpRot=90\n";
    // This preset can be fetched but not read. Parcel's preset and label are not served at all, so
    // its row covers the failed fetch instead.
    m_server->files["/help/auto/broken"] = "not a preset";
    m_server->files["/help/labels/ups.pdf"] = "%PDF-1.4 ups";
    m_server->files["/help/labels/yodel.pdf"] = "%PDF-1.4 yodel";
    // Set before the popup is opened, because opening it is what asks for the list.
    App::setHelpFolder(m_server->folder());
    // The list arrives after the popup was opened; the built-in rows stand in meanwhile.
    m_window->courierPop_Open();
    QCOMPARE(m_window->courierPop()->ListCount(), 7);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->courierPop()->List(1), QStringLiteral("UPS"), 30000);
    QCOMPARE(m_window->courierPop()->List(2), QStringLiteral("DPD"));

    printerVars->setValue(Keys::Name, "Dock Printer");
    printerVars->setValue(Keys::extracRot, "7");
    m_window->PagePanel3()->setValue(kCourierPage);
    QCOMPARE(m_window->courierPop()->ListIndex(), 0);
    // Found by its text, since the position of a courier depends on the list that was served.
    m_window->courierPop()->setListIndex(m_window->courierPop()->findText(row));
    // An answer is queued only where a message is expected. A message in any other row, or none in
    // these, is then reported by cleanupTest.
    if (message)
        DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->nextBtn821(), Qt::LeftButton);

    QCOMPARE(m_window->PagePanel3()->value(), page);
    QCOMPARE(m_extractionWindows, extractionWindows);
    QCOMPARE(m_instructionsWindows, instructionsWindows);
    QCOMPARE(text(Keys::extrac), extrac);
    QCOMPARE(text(Keys::extracRot), extracRot);
    // The prompt row is checked by its exact message and ends here, since no road was taken that
    // would have filled the second name field. The help folder is cleared before this early return
    // as well.
    if (row == QLatin1String(kCourierPrompt)) {
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{QStringLiteral("Please choose the website or label type you print from in the list, or "
                                            "choose \"Other Website Or Application\" for printing from another "
                                            "website or application.")});
        App::setHelpFolder(QString());
        return;
    }
    // The second name field is filled from the record on every road taken, also on those that do
    // not lead to its page.
    QCOMPARE(m_window->nameFld2()->text(), QStringLiteral("Dock Printer"));
    // The example label is expected under the courier's name in lower case: for "UPS" the path
    // must end in "/labels/ups.pdf". It is the picture the extraction window is to work on.
    if (row == "UPS" || row == "Yodel")
        QVERIFY2(UtilityMod::extractionImage.endsWith("/labels/" + row.toLower() + ".pdf"),
                 qPrintable(UtilityMod::extractionImage));
    if (row == "Parcel")
        QVERIFY(UtilityMod::extractionImage.isEmpty());
    // The help folder is a global setting. Cleared here, it does not let the next case ask this
    // server for a list.
    App::setHelpFolder(QString());
}

// --- the install step ------------------------------------------------------------

void WizardEndTest::failedInstallationReturnsToTheInstallPage()
{
    UtilityMod::sizes = {std::make_shared<UtilityMod::LabelSize>("4 x 6", 4.0, 6.0, 0, false)};
    QDir().mkpath(platform::Paths::instance().ppdFolder());
    UtilityMod::model = modelOf(QString(), {});
    printerVars->setValue(Keys::Model, "Test Model");
    printerVars->setValue(Keys::Connection, "TCP-IP RAW (Jet Direct)");
    printerVars->setValue(Keys::Address, "127.0.0.1");
    printerVars->setValue(Keys::QueueName, "9");
    printerVars->setValue(Keys::Name, "   ");
    m_window->tries = 1;
    m_window->PagePanel3()->setValue(kInstallPage);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->addPrinterBtn(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts().size(), 1);
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallPage));
    QCOMPARE(m_window->tries, 0);
    QVERIFY(m_states.isEmpty());
    QVERIFY(m_window->MainTabs()->isEnabled());
}

// A failed QVERIFY only leaves this helper, not the case that called it. Each caller therefore
// asks QTest::currentTestFailed() next and returns, and a new caller has to do the same.
void WizardEndTest::installFilterDouble()
{
    // The driver's raster filter, the bundle's own, where the driver
    // installation puts it.
    QVERIFY(installDriverFilter(*m_root, UtilityMod::rasterName));
}

// Publishes a list and waits until its first courier stands in row 1, below the prompt: for
// "DPD|dpdi.html|m" it waits for "DPD". That name should not be one the built-in list has in row
// 1, or the wait would end too early. The caller clears the help folder.
void WizardEndTest::serveCourierList(const QByteArray &list)
{
    m_server->files["/help/helplist.html"] = list;
    App::setHelpFolder(m_server->folder());
    m_window->courierPop_Open();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->courierPop()->List(1), QString::fromLatin1(list.split('|').value(0)), 30000);
}

// Goes through the pages in the user's order and checks the page reached at each main step, so a
// failure names the step. The check of the network page connects to the listener once without
// sending anything, so the label is the listener's second job. Callers must test
// currentTestFailed() afterwards.
void WizardEndTest::walkToTheWholePageQuestion(const LoopbackPrinter &printer, const QString &name, const QString &modelName)
{
    QTest::mouseClick(m_window->StartBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kConnectionPage));
    m_window->connectionPop()->setListIndex(1);
    QTest::mouseClick(m_window->nextBtn3(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel4()->value(), int(kNetworkSubPage));
    m_window->PopupMenu5()->setListIndex(4); // RAW
    QTest::keyClicks(m_window->EditField5(), "127.0.0.1");
    // The field may already hold a port, and typed keys are added to what is there, so it is
    // emptied first. The printer name further down is treated the same way.
    m_window->EditField6()->clear();
    QTest::keyClicks(m_window->EditField6(), QString::number(printer.port()));
    QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kModelPage));
    // findText gives -1 for a model that is not in the list. The check stops the walk there, with
    // the name in the message, before a wrong row is selected.
    const int model = m_window->printerModelPop()->findText(modelName);
    QVERIFY2(model >= 0, qPrintable(modelName));
    m_window->printerModelPop()->setListIndex(model);
    QTest::mouseClick(m_window->nextBtn5(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kLabelTypePage));
    m_window->labeltypepop()->setListIndex(1); // continuous: no calibration
    QTest::mouseClick(m_window->backBtn82111(), Qt::LeftButton);
    QTest::mouseClick(m_window->nextBtn20(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kNamePage));
    m_window->EditField3()->clear();
    QTest::keyClicks(m_window->EditField3(), name);
    QTest::mouseClick(m_window->nextBtn7(), Qt::LeftButton);
    QTest::keyClicks(m_window->EditField4(), "Dock 4");
    QTest::mouseClick(m_window->nextBtn8(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kSizePage));
    QTest::mouseClick(m_window->sizeAddBtn(), Qt::LeftButton);
    QTest::mouseClick(m_window->nextBtn9(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kWholePagePage));
}

void WizardEndTest::walkToTheCompletionPage()
{
    if (!m_cupsd)
        QSKIP("no CUPS scheduler on this machine");
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    installFilterDouble();
    if (QTest::currentTestFailed())
        return;
    LoopbackPrinter printer;
    walkToTheWholePageQuestion(printer, "End Walk");
    if (QTest::currentTestFailed())
        return;
    m_window->FullPageLblSeg()->setSelectedSegmentIndex(0);
    QTest::mouseClick(m_window->whatAppNextBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallPage));

    // The whole installation runs inside this click, including the shortened wait and the
    // question, so the states can be compared as soon as it returns.
    QTest::mouseClick(m_window->addPrinterBtn(), Qt::LeftButton);
    QVERIFY2(DialogHook::shownTexts().isEmpty(), qPrintable(DialogHook::shownTexts().join(" | ") + m_cupsd->errorLog()));
    // Printing, then the question after the wait; nothing could switch the
    // tab and replace the record meanwhile.
    QCOMPARE(m_states, (QList<int>{2, 2, 0}));
    // One value for each of the three states: the tabs are locked from the first one up to the
    // question, and the line below checks that they are free again once the click has returned.
    QCOMPARE(m_tabsEnabledAtState, (QList<bool>{false, false, false}));
    QVERIFY(m_window->MainTabs()->isEnabled());
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallingPage));
    QCOMPARE(labelText(), QStringLiteral("Did the test label print?"));
    QVERIFY(m_window->didPrintBtn()->isVisible());

    // The network page's address check connected once and sent nothing.
    QVERIFY2(printer.waitForJobs(2), qPrintable(m_cupsd->errorLog()));
    QCOMPARE(printer.jobs().at(0), QByteArray());
    // The test label in the model's language (VX420d - EPL).
    const QString problem = labelbytes::labelJobProblem(printer.jobs().at(1), QStringLiteral("EPL"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QTest::mouseClick(m_window->didPrintBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCompletionPage));
    QCOMPARE(height(), 351);
    QCoreApplication::processEvents();
    QVERIFY(m_window->grab().save(artifactsDir() + "/wizard-page16-completion.png"));

    // The queue is named after the printer without its space: "End Walk" becomes "EndWalk".
    const QString queue = "EndWalk";
    const auto state = m_cupsd->lpstat({"-p", queue});
    QVERIFY2(state.exitCode == 0 && state.out.contains("enabled"), qPrintable(state.out + state.err));
    QVERIFY(m_cupsd->lpstat({"-a", queue}).out.contains("accepting"));
    QVERIFY(m_cupsd->lpstat({"-v", queue}).out.contains(QString("socket://127.0.0.1:%1").arg(printer.port())));
    // A page larger than the label is shrunk onto it whole (filter_cups_test
    // prints one).
    QVERIFY(m_cupsd->lpoptions({"-p", queue}).out.contains("print-scaling=fit"));
    QProcess check;
    // The record holds the path of the PPD in single quotes. QProcess passes arguments without a
    // shell, so the quotes would become part of the file name and have to be removed. With "-W
    // translations" missing translations count as warnings and do not fail the check.
    check.start("cupstestppd", {"-W", "translations", QString(text(Keys::PPDLoc)).remove('\'')});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, qPrintable(check.readAllStandardOutput()));
}

// A model that comes in an EPL and a ZPL version (LP2844, languages to try
// "epl/zpl"), installed by clicks: its notice first, one test label, then
// "Did the label printed have text on it?". Yes ends on the completion
// page; No installs again in ZPL ("Z") with a second test label, after
// which the page asks "Did the test label print?".
void WizardEndTest::twoVersionModelAsksAndTriesTheOtherLanguage_data()
{
    QTest::addColumn<bool>("hadText");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("labels");
    QTest::newRow("text on it") << true << "E" << 1;
    QTest::newRow("blank") << false << "Z" << 2;
}

// Both rows go through the same clicks and differ in one answer. The language, the tries, the
// number of labels and the final page then all have to agree with that answer.
void WizardEndTest::twoVersionModelAsksAndTriesTheOtherLanguage()
{
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    QFETCH(bool, hadText);
    QFETCH(QString, language);
    QFETCH(int, labels);
    if (!m_cupsd)
        QSKIP("no CUPS scheduler on this machine");
    installFilterDouble();
    if (QTest::currentTestFailed())
        return;
    LoopbackPrinter printer;
    walkToTheWholePageQuestion(printer, "Two Version", "LP2844");
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(text(Keys::Language), QStringLiteral("E"));
    m_window->FullPageLblSeg()->setSelectedSegmentIndex(0);
    QTest::mouseClick(m_window->whatAppNextBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallPage));

    // The dialogs are answered in the order they were queued: the notice first, then the question
    // that the script below handles.
    DialogHook::pushAnswer(QMessageBox::Ok); // the notice
    QString asked;
    // The script uses local variables by reference. That works because it runs inside the click on
    // the install button, while this function is still waiting.
    DialogHook::pushScript([&](QDialog *d) {
        auto *ask = qobject_cast<answerwin *>(d);
        QVERIFY(ask);
        asked = ask->StaticText1->text();
        // The user answers once the label has come out of the printer.
        QVERIFY(printer.waitForJobs(2));
        (hadText ? ask->PushButton1 : ask->PushButton2)->click();
    });
    QTest::mouseClick(m_window->addPrinterBtn(), Qt::LeftButton);
    const QStringList shown = DialogHook::shownTexts();
    QCOMPARE(shown.value(0), QStringLiteral("This printer can come in two versions with different languages. One will "
                                            "cause the printer to print blank labels. So we do a test to check which "
                                            "language the printer is using."));
    QCOMPARE(shown.value(1), QStringLiteral("answerwin"));
    QCOMPARE(asked, QStringLiteral("Did the label printed have text on it?"));
    QCOMPARE(text(Keys::Language), language);
    // After No the count is 1, and this is what makes the page ask the ordinary question when the
    // second label is done instead of waiting again.
    QCOMPARE(m_window->tries, hadText ? 0 : 1);
    // The address check's empty connection, then one test label per attempt.
    QVERIFY2(printer.waitForJobs(1 + labels), qPrintable(m_cupsd->errorLog()));
    // The first label in EPL, the second (after "No") in ZPL.
    for (int i = 1; i <= labels; ++i) {
        // Job 0 is the empty connection of the address check, so label i is also job i: 1 is the
        // EPL label and 2 the ZPL one.
        const QString problem = labelbytes::labelJobProblem(printer.jobs().at(i), i == 1 ? "EPL" : "ZPL");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // The queue's PPD carries the language the last attempt installed.
    const QString ppd = QString(text(Keys::PPDLoc)).remove(QLatin1Char('\''));
    QFile file(ppd);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(QByteArray("Language=") + language.toLatin1() + ';'));
    if (hadText) {
        QCOMPARE(m_window->PagePanel3()->value(), int(kCompletionPage));
    } else {
        QCOMPARE(m_window->PagePanel3()->value(), int(kInstallingPage));
        QCOMPARE(labelText(), QStringLiteral("Did the test label print?"));
        QVERIFY(m_window->didPrintBtn()->isVisible());
        QTest::mouseClick(m_window->didPrintBtn(), Qt::LeftButton);
        QCOMPARE(m_window->PagePanel3()->value(), int(kCompletionPage));
    }
    // The waits above only ask for at least so many jobs. This asks for exactly so many, so an
    // extra label, for example after the last answer, would be found.
    QCOMPARE(printer.jobs().size(), 1 + labels);
    // Both rows install a printer named "Two Version". The queue and its PPD are removed so that
    // the second row starts without those of the first.
    m_cupsd->lpadmin({"-x", "TwoVersion"});
    QFile::remove(ppd);
}

// The off road as the running application links its windows: the
// instructions window opens for the chosen courier.
void WizardEndTest::instructionsWindowOnTheOffRoad()
{
    serveCourierList("EVRi|evri.html|n\r\nDPD|dpdi.html|m");
    // Replaces the counters that initTest put in by the real windows, so it has to be called
    // inside the case. The next initTest puts the counters back.
    linkWindows();
    printerVars->setValue(Keys::Name, "Dock Printer");
    m_window->PagePanel3()->setValue(kCourierPage);
    m_window->courierPop()->setListIndex(m_window->courierPop()->findText("EVRi"));
    QTest::mouseClick(m_window->nextBtn821(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallPage));
    // A guarded pointer, which becomes null when the window is deleted; this is how the case can
    // wait for the end of the window after closeShared.
    QPointer<instrWin> shown = instrWin::current();
    QVERIFY(shown && shown->isVisible());
    // The mode letter "n" of the courier's line arrives in the window as 3.
    QCOMPARE(shown->instMode, 3);
    instrWin::closeShared();
    QTRY_VERIFY(!shown);
    App::setHelpFolder(QString());
}

// The courier's manual road by clicks: the shared extraction window opens
// modally, a courier's page is dropped on it and cropped, Save moves the
// wizard to the second name page, and the queue installed afterwards prints
// and carries the recipe that the extraction settings compute.
void WizardEndTest::walkThroughTheExtractionWindow()
{
    if (!m_cupsd)
        QSKIP("no CUPS scheduler on this machine");
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    installFilterDouble();
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir docs;
    const QString pdf = docs.filePath("Courier Label.pdf");
    QVERIFY(writeLetterPdf(pdf, 1, [](QPainter &p, int) {
        p.fillRect(QRect(0, 0, 612, 792), Qt::white);
        p.setPen(QPen(Qt::black, 3));
        // A frame of 288 by 432 points, which at 72 points to the inch is a 4 by 6 inch label on
        // the letter page.
        p.drawRect(QRect(40, 60, 288, 432));
        p.drawText(QPointF(60, 100), QStringLiteral("Ship to Dock 4"));
    }));
    serveCourierList("DPD|dpdi.html|m\r\nEVRi|evri.html|n");
    linkWindows();
    LoopbackPrinter printer;
    walkToTheWholePageQuestion(printer, "Cut Walk");
    if (QTest::currentTestFailed())
        return;
    m_window->FullPageLblSeg()->setSelectedSegmentIndex(1);
    QTest::mouseClick(m_window->whatAppNextBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCourierPage));
    m_window->courierPop()->setListIndex(m_window->courierPop()->findText("DPD"));

    QPointer<ExtracWindow> opened;
    QMap<QString, QString> computed;
    // Where the window put the frame and the crop, in canvas pixels.
    qint64 xPos = 0, yPos = 0, labelWid = 0, labelHei = 0;
    Rect crop;
    // Runs while the extraction window is open, inside the click on Next. A QVERIFY that fails in
    // here leaves only this script, so the case looks at the results again after the click.
    DialogHook::pushScript([&](QDialog *d) {
        opened = qobject_cast<ExtracWindow *>(d);
        QVERIFY(opened);
        ExtracWindow *w = opened;
        QCOMPARE(ExtracWindow::current(), w); // the shared instance
        dropFile(w->SelectControl1->editCanvas(), pdf);
        if (w->repeatsBack->isVisible())
            w->repeatsNBtn->click(); // one label on the page
        SelectCanvasModel &m = w->canvas();
        QCOMPARE(m.pictureLoc, QFileInfo(pdf).absoluteFilePath());
        w->cropCheck->click();
        // The middle of the frame's right edge. Pulling it 40 pixels to the left makes the crop
        // narrower than the frame, so the printed label must have a white strip beside the
        // picture.
        const QPoint right(int(m.viewX + m.labelWid), int(m.viewY + m.labelHei / 2));
        drag(w->SelectControl1->editCanvas(), right, right - QPoint(40, 0));
        QVERIFY(m.cropRect && m.cropRect->Width < m.labelWid);
        // checkCut takes canvas pixels for points on the page. That holds only without rotation
        // and at a scale of 100, so both are made certain before the positions are noted.
        QCOMPARE(m.rotation, 0);
        QCOMPARE(m.myScale, 100.0);
        // Copied out of the window's model, because Save closes the window and these values are
        // needed when the printed labels are checked.
        xPos = m.xPos;
        yPos = m.yPos;
        labelWid = m.labelWid;
        labelHei = m.labelHei;
        crop = *m.cropRect;
        // Computes the expected recipe directly from what the window shows and notes the keys,
        // before the Save button does the same by its own road. At the end the installed queue
        // must give back these keys.
        QCOMPARE(Extraction::saveExtraction(w->snapshot(), *printerVars).outcome, Extraction::SaveOutcome::Saved);
        computed = extractionKeys();
        w->saveBtn->click();
    });
    QTest::mouseClick(m_window->nextBtn821(), Qt::LeftButton);
    // Still empty if the script did not run or stopped at one of its checks.
    QVERIFY(!computed.isEmpty());
    QCOMPARE(m_window->PagePanel3()->value(), int(kSecondNamePage));
    QTRY_VERIFY(!opened); // Save closed the wizard's window
    QCOMPARE(UtilityMod::extractionImage, QFileInfo(pdf).absoluteFilePath());
    QCOMPARE(m_window->nameFld2()->text(), QStringLiteral("Cut Walk"));
    QTest::mouseClick(m_window->nextBtn12(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallPage));

    QTest::mouseClick(m_window->addPrinterBtn(), Qt::LeftButton);
    QVERIFY2(DialogHook::unanswered() == 0, qPrintable(DialogHook::shownTexts().join(" | ") + m_cupsd->errorLog()));
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallingPage));
    QCOMPARE(labelText(), QStringLiteral("Did the test label print?"));
    // The address check's empty connection, then the courier's page.
    QVERIFY2(printer.waitForJobs(2), qPrintable(m_cupsd->errorLog()));
    // It arrives as the label the recipe cuts: the frame's size, the crop
    // area of the page (as poppler renders it) at its corner, white beside.
    // The label that arrives is the area the recipe cuts from the page as
    // the PDF has it: the frame's size, the crop area of the page (as
    // poppler renders it) at its corner, white beside.
    const auto checkCut = [&](const QByteArray &job, const QString &from) {
        const QList<PrintedLabel> labels = labelbytes::printedLabels(job);
        // "^XA" opens a label in ZPL, so its absence together with exactly one decoded label shows
        // that the job is in the other language and was not sent twice.
        QVERIFY2(!job.contains("^XA") && labels.size() == 1, job.left(60).toHex().constData());
        QVERIFY2(labels.first().error.isEmpty(), qPrintable(labels.first().error));
        // Points to printer dots at 203 dpi: 432 points become 432 x 203 / 72 = 1218 dots, and 288
        // become 812.
        const double dots = 203.0 / 72.0;
        QCOMPARE(labels.first().height, qRound(labelHei * dots));
        const QImage page = labelbytes::popplerDots(from, 203);
        QImage cut(qRound(labelWid * dots), qRound(labelHei * dots), QImage::Format_Grayscale8);
        cut.fill(Qt::white);
        // The temporary painter ends with this statement, so the picture is complete before it is
        // compared. The page is cut at the frame's position plus the crop's offset, and the cut
        // goes to the corner of the label.
        QPainter(&cut).drawImage(QPoint(0, 0), page.copy(qRound((xPos + crop.Left) * dots), qRound((yPos + crop.Top) * dots),
                                                        qRound(crop.Width * dots), qRound(crop.Height * dots)));
        const labelbytes::DotMismatch off = labelbytes::compareDots(labels.first(), cut);
        // Rounding may move single dots, so one in a hundred may differ: with 25000 printed dots
        // that is 250. The lower limit of 1000 keeps an almost empty label from passing.
        QVERIFY2(off.printed > 1000 && off.stray + off.missing <= off.printed / 100,
                 qPrintable(QStringLiteral("%1: %2 stray, %3 missing of %4")
                                .arg(QFileInfo(from).fileName()).arg(off.stray).arg(off.missing).arg(off.printed)));
    };
    checkCut(printer.jobs().at(1), pdf);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(m_window->didPrintBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCompletionPage));

    const QString queue = "CutWalk";
    // The same label on an A4 page: printed with lp, it is cut from the A4
    // page at the same place, not from the page resized to the sample's.
    const QString a4 = docs.filePath("Courier Label A4.pdf");
    {
        QPdfWriter writer(a4);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.fillRect(QRect(0, 0, 595, 842), Qt::white);
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(QRect(40, 60, 288, 432));
        p.drawText(QPointF(60, 100), QStringLiteral("Ship to Dock 4"));
        // The painter has to end and the writer has to go out of scope before the file is
        // complete, hence the block around them; lp reads the file right after it.
        QVERIFY(p.end());
    }
    QCOMPARE(m_cupsd->run("lp", {"-d", queue, a4}).exitCode, 0);
    QVERIFY2(printer.waitForJobs(3), qPrintable(m_cupsd->errorLog()));
    // The third job, after the address check and the test label. The expected cut is now taken
    // from the A4 page with the positions noted on the letter page.
    checkCut(printer.jobs().at(2), a4);
    if (QTest::currentTestFailed())
        return;
    const auto state = m_cupsd->lpstat({"-p", queue});
    QVERIFY2(state.exitCode == 0 && state.out.contains("enabled"), qPrintable(state.out + state.err));
    const QString ppd = QString(text(Keys::PPDLoc)).remove('\'');
    QProcess check;
    check.start("cupstestppd", {"-W", "translations", ppd});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, qPrintable(check.readAllStandardOutput()));
    // The installed PPD, read back as the Maintenance tab reads it.
    UtilityMod::SetPrintSetDefaults();
    // The record has just been set to its defaults. It must differ from the recipe here, or the
    // comparison after reading the queue back could pass on leftover values.
    QVERIFY(extractionKeys() != computed); // the crop is no default
    QCOMPARE(UtilityMod::getprinteroptions("Cut Walk", QString(), false).result, 0);
    QCOMPARE(text(Keys::extrac), QStringLiteral("True"));
    QCOMPARE(extractionKeys(), computed);
    App::setHelpFolder(QString());
}

// Save a recipe, Back, then a page that needs no extraction: Save says
// "Extraction not required." and the install page follows. The queue is
// then installed without extraction, as a whole-page queue on the label
// size, and prints its test label; the recipe saved before is gone from it.
void WizardEndTest::extractionNotRequiredAfterASavedRecipeInstalls()
{
    if (!m_cupsd)
        QSKIP("no CUPS scheduler on this machine");
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    installFilterDouble();
    if (QTest::currentTestFailed())
        return;
    QTemporaryDir docs;
    const QString letter = docs.filePath("Courier Label.pdf");
    QVERIFY(writeLetterPdf(letter, 1, [](QPainter &p, int) {
        p.fillRect(QRect(0, 0, 612, 792), Qt::white);
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(QRect(40, 60, 288, 432));
    }));
    // A page smaller than any label: 2 x 1 inches.
    const QString small = docs.filePath("Small Label.pdf");
    {
        QPdfWriter writer(small);
        writer.setResolution(72);
        // 144 by 72 points, which is the 2 by 1 inches named above.
        writer.setPageSize(QPageSize(QSizeF(144, 72), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.drawText(QPointF(10, 40), QStringLiteral("Dock 4"));
        QVERIFY(p.end());
    }
    serveCourierList("DPD|dpdi.html|m\r\nEVRi|evri.html|n");
    linkWindows();
    LoopbackPrinter printer;
    walkToTheWholePageQuestion(printer, "Again Walk");
    if (QTest::currentTestFailed())
        return;
    m_window->FullPageLblSeg()->setSelectedSegmentIndex(1);
    QTest::mouseClick(m_window->whatAppNextBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCourierPage));
    m_window->courierPop()->setListIndex(m_window->courierPop()->findText("DPD"));

    // The recipe of the letter page, saved.
    QPointer<ExtracWindow> opened;
    // Queues what the user does in the next extraction window, so it is called before the click
    // that opens it. The path is captured by value because the script runs after this call has
    // returned; the window pointer is captured by reference so the case can see the window close.
    const auto dropAndSave = [&opened](const QString &pdf) {
        DialogHook::pushScript([pdf, &opened](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            opened = w;
            dropFile(w->SelectControl1->editCanvas(), pdf);
            if (w->repeatsBack->isVisible())
                w->repeatsNBtn->click(); // one label on the page
            QCOMPARE(w->canvas().pictureLoc, QFileInfo(pdf).absoluteFilePath());
            w->saveBtn->click();
        });
    };
    dropAndSave(letter);
    QTest::mouseClick(m_window->nextBtn821(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kSecondNamePage));
    // Shows that a recipe is really in the record, so that its absence after the second save means
    // something.
    QCOMPARE(text(Keys::forceExtrac), QStringLiteral("True"));
    QVERIFY(text(Keys::extracWidth) != QStringLiteral("0"));

    QTRY_VERIFY(!opened); // Save closed the wizard's window

    // Back, the same courier, and the small page: no extraction.
    QTest::mouseClick(m_window->backBtn8114(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCourierPage));
    m_window->courierPop()->setListIndex(m_window->courierPop()->findText("DPD"));
    dropAndSave(small);
    // For the message that Save shows. It is queued behind the script because the window comes
    // first and the message after it.
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->nextBtn821(), Qt::LeftButton);
    QVERIFY2(DialogHook::shownTexts().join(" | ").contains("Extraction not required."),
             qPrintable(DialogHook::shownTexts().join(" | ")));
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallPage));
    // Extraction off, as the wizard's answers without extraction leave it.
    for (const auto &[key, value] : {std::pair{"forceExtrac", "False"}, {"extrac", "False"}, {"extracRot", "0"},
                                     {"extracTop", "0"}, {"extracLeft", "0"}, {"extracScale", "100"},
                                     {"extracWidth", "0"}, {"extracHeight", "0"}})
        QCOMPARE(text(UtilityMod::keyNamed(QString::fromLatin1(key))), QString(value));

    // Forgets the texts shown so far, the "Extraction not required." message among them, so the
    // check after the install click sees only what the installation itself shows.
    DialogHook::reset();
    QTest::mouseClick(m_window->addPrinterBtn(), Qt::LeftButton);
    QVERIFY2(DialogHook::shownTexts().isEmpty(), qPrintable(DialogHook::shownTexts().join(" | ") + m_cupsd->errorLog()));
    QCOMPARE(m_window->PagePanel3()->value(), int(kInstallingPage));
    QCOMPARE(labelText(), QStringLiteral("Did the test label print?"));
    // The address check's empty connection, then the test label.
    QVERIFY2(printer.waitForJobs(2), qPrintable(m_cupsd->errorLog()));
    const QString problem = labelbytes::labelJobProblem(printer.jobs().at(1), QStringLiteral("EPL"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QTest::mouseClick(m_window->didPrintBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(kCompletionPage));

    // The queue's PPD: valid, no forced extraction, its default page size
    // among its choices.
    const QString ppd = QString(text(Keys::PPDLoc)).remove('\'');
    QProcess check;
    check.start("cupstestppd", {"-W", "translations", ppd});
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, qPrintable(check.readAllStandardOutput()));
    QFile file(ppd);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QRegularExpressionMatch special =
        QRegularExpression(QStringLiteral("\\*vrnSpecialOptions: \"([^\"]*)\"")).match(QString::fromLatin1(bytes));
    QVERIFY(special.hasMatch());
    QVERIFY2(!special.captured(1).contains(QLatin1String("2|")), qPrintable(special.captured(1)));
    // Takes the name of the default size, up to the next blank, and then looks for the same name
    // among the "*PageSize" choices, where a "/" follows it. The slash keeps a longer name with
    // the same beginning from counting.
    const QRegularExpressionMatch chosen =
        QRegularExpression(QStringLiteral("\\*DefaultPageSize: (\\S+)")).match(QString::fromLatin1(bytes));
    QVERIFY(chosen.hasMatch());
    QVERIFY2(bytes.contains("*PageSize " + chosen.captured(1).toLatin1() + "/"), qPrintable(chosen.captured(1)));
    QVERIFY(m_cupsd->lpstat({"-p", "AgainWalk"}).out.contains("enabled"));
    App::setHelpFolder(QString());
}

// Page 22's "Export Format": the one-line prompt for the name, then the
// format file; Cancel writes nothing, and a record the export cannot write
// is reported.
void WizardEndTest::exportFormatAsksForANameAndWrites()
{
    const QString formats = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/formats/");
    // Removes files of an earlier run, so that the checks for a missing file and for a written one
    // speak about this case alone.
    QDir(formats).removeRecursively();
    // Queues one answer to the name prompt. It also checks the prompt's text, the suggested name
    // and the placeholder each time, then types the name and confirms or cancels. Both arguments
    // are captured by value because the script runs later, inside the click.
    auto answerWith = [](const QString &name, bool accept) {
        DialogHook::pushScript([name, accept](QDialog *d) {
            auto *prompt = qobject_cast<QInputDialog *>(d);
            QVERIFY(prompt);
            QCOMPARE(prompt->labelText(), QStringLiteral("Please enter a name for this format"));
            QCOMPARE(prompt->textValue(), QStringLiteral("newPrinterFormat"));
            auto *field = prompt->findChild<QLineEdit *>();
            QVERIFY(field);
            QCOMPARE(field->placeholderText(), QStringLiteral("Format name"));
            // The field starts with the suggested name. Selecting it lets the typed keys replace
            // it; otherwise "UPS" would be joined to "newPrinterFormat".
            field->selectAll();
            QTest::keyClicks(field, name);
            if (accept)
                prompt->accept();
            else
                prompt->reject();
        });
    };

    // A fresh record has no "DPIOpts" or "headwidth": the export says so.
    answerWith(QStringLiteral("UPS"), true);
    // Answers the message about the missing keys, which comes after the prompt was accepted.
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->nextBtn822(), Qt::LeftButton);
    QVERIFY2(DialogHook::shownTexts().last().contains(QStringLiteral("DPIOpts")), qPrintable(DialogHook::shownTexts().join(" | ")));
    QVERIFY(!QFile::exists(formats + QStringLiteral("textUPS.prt")));

    // With both missing keys filled in the record can be exported, so the cancelled prompt that
    // follows is the only reason left why no file appears.
    printerVars->setValue(Keys::DPIOpts, QStringLiteral("203"));
    printerVars->setValue(Keys::headwidth, QStringLiteral("832"));
    answerWith(QStringLiteral("UPS"), false);
    QTest::mouseClick(m_window->nextBtn822(), Qt::LeftButton);
    QVERIFY(!QFile::exists(formats + QStringLiteral("textUPS.prt")));

    answerWith(QStringLiteral("UPS"), true);
    QTest::mouseClick(m_window->nextBtn822(), Qt::LeftButton);
    // The name typed in the prompt stands between "text" and ".prt": "UPS" gives textUPS.prt.
    QFile written(formats + QStringLiteral("textUPS.prt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll(); // the transform's key is empty here: the text as it stands
    // The file begins with the name typed in the prompt, and the checks below go on in the order
    // of the text: a settings line, the change from the settings to the pages, and the closing
    // line.
    QVERIFY2(text.startsWith("vpFormatname=UPS\nvpPname="), text.left(60).constData());
    QVERIFY(text.contains("\nvpExtrac=False\n"));
    QVERIFY(text.contains("\nendsettings\nstartpages\n"));
    QVERIFY(text.endsWith("endpages\n"));
}

DIALOG_CASE_MAIN(WizardEndTest)
#include "WizardEndTest.moc"
