// Every window of the application and every page of the main window's
// wizard and tabs, built by the windows' own constructors and shown
// offscreen on a 1280 x 800 screen at 96 dpi, or at a scale of 1.5, with the
// fonts CI installs, read as a person would: each window lies on the
// screen, each visible text fits its box, each control lies inside its
// window and takes its clicks, each text stands out from its background, and
// a page that scrolls leaves the default and Cancel buttons in view (see
// LayoutAudit.h). One row per window or page.
#include "AboutWindow.h"
#include "Beside.h"
#include "App.h"
#include "ArtifactsDir.h"
#include "Catalogue.h"
#include "ChooserSheet.h"
#include "CommandWin.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "ExtracWindow.h"
#include "FormControls.h"
#include "InstalledPrinters.h"
#include "LabelSize.h"
#include "LetterPdf.h"
#include "LayoutAudit.h"
#include "MovingAppWIndow.h"
#include "NetSettings.h"
#include "PageSplit.h"
#include "Paths.h"
#include "Pictures.h"
#include "PrinterVars.h"
#include "QueueStatus.h"
#include "QueueUi.h"
#include "Resources.h"
#include "SizeCatalogue.h"
#include "SizeStep.h"
#include "ScreenFit.h"
#include "SelectControl.h"
#include "SmallWindows.h"
#include "System.h"
#include "TabView.h"
#include "TempRoot.h"
#include "Window1.h"
#include "WindowWorld.h"
#include "WizardPages.h"
#include "advancedSettings.h"
#include "choosenetworkprinter.h"
#include "collectWindow.h"
#include "editSizesWin.h"
#include "errors.h"
#include "instrWin.h"
#include "langwin.h"
#include "moreinfo.h"
#include "passwordinfo.h"
#include "pdfSelect.h"
#include "printerSelWindow.h"
#include "reswin.h"
#include "returneddata.h"
#include "setlabeltype.h"
#include "sizeWin.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QPointer>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

using UtilityMod::Keys;

namespace {

// A scene: shows a window (or a page of one) and returns the window to read;
// `done` takes down what the scene opened.
struct Scene {
    std::function<QWidget *()> open;
    std::function<void()> done;
};

QHash<QString, Scene> &scenes()
{
    static QHash<QString, Scene> table;
    return table;
}

Window1 *mainWindow()
{
    return Window1::instance();
}

// The main window on the Install tab at a wizard page, at the height the
// page-change rules give it.
QWidget *wizardPage(int page, int subPage)
{
    Window1 *w = mainWindow();
    w->mainPanel()->setCurrentIndex(1);
    w->TabPanel1()->setCurrentIndex(0);
    w->PagePanel4()->setCurrentIndex(subPage);
    w->PagePanel3()->setCurrentIndex(page);
    const int panelTop = w->PagePanel3()->mapTo(w->content(), QPoint(0, 0)).y();
    if (const std::optional<int> height = Wizard::pageHeight(page, subPage, false, panelTop))
        w->setWindowHeight(*height);
    return w;
}

void closeLater(QWidget *w)
{
    if (w) {
        w->hide();
        w->deleteLater();
    }
}

} // namespace

class WindowLayoutTest : public DialogCase {
    Q_OBJECT
protected:
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();
    void contrastRatio();
    void windowsOpenWhereTheyCanBeUsed();
    void everyWindow_data();
    void everyWindow();
    void windowsShownTogether_data();
    void windowsShownTogether();
    void tabVisitsWhatShowsInReadingOrder_data();
    void tabVisitsWhatShowsInReadingOrder();
    void escapeClosesOrDeclines_data();
    void escapeClosesOrDeclines();

private:
    void buildScenes();
    void buildExtraScenes();
    // The scale the run is at (CMakeLists.txt), in artifacts' names.
    QString m_scale;
    std::unique_ptr<TempRoot> m_root;
    QString m_resources;
    QTemporaryDir m_pages;
    QString m_pdf; // a courier's page, for the extraction window
};

void WindowLayoutTest::initTestCase()
{
    // 96 dpi: one form point is one pixel of a 12-point system font; at a
    // scale of 1.5 (set, or from a screen of 144 dpi) Qt draws each at 1.5
    // pixels, and the screen holds two thirds as many of them.
    QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = qEnvironmentVariable("CARDOVEL_LAYOUT_SCALE", QStringLiteral("1")).toDouble();
    QCOMPARE(screen->devicePixelRatio(), scale);
    QCOMPARE(qRound(screen->logicalDotsPerInch()), 96);
    QCOMPARE((QSizeF(screen->availableGeometry().size()) * scale).toSize(), QSize(1280, 800));
    m_scale = scale == 1 ? QString() : QStringLiteral("-x%1").arg(scale);
    // The faces the forms name, as scripts/setup-deps.sh installs them:
    // Helvetica and Arial are drawn with Nimbus Sans (fonts-urw-base35),
    // everything else with DejaVu Sans (fonts-dejavu-core). Other faces
    // would give other metrics than the ones the forms were measured with.
    for (const char *face : {"Helvetica", "Arial"}) {
        const QString family = QFontInfo(QFont(QLatin1String(face))).family();
        QVERIFY2(family.startsWith(QLatin1String("Nimbus Sans")), qPrintable(family)); // may carry "[urw]"
    }
    const QString standard = QFontInfo(QApplication::font()).family();
    QVERIFY2(standard.startsWith(QLatin1String("DejaVu Sans")), qPrintable(standard));
    m_root = std::make_unique<TempRoot>();
    m_resources = enterWindowWorld(*m_root,
                                   {"printersDB", "exclaim.png", "tick.png", "cross.png", "paused.png", "resume.png",
                                    "custStep1.jpg", "custStep2.jpg", "custStep3.jpg", "custStep4.jpg",
                                    "custStepPre.jpg", "extracPrinSet.jpg", "authTick.png", "thermal_small.png",
                                    "zpl.ppd", "pdfsplit"},
                                   true);
    QVERIFY(!m_resources.isEmpty());
    // Windows are sized and placed on the screen as the application does.
    ScreenFit::install();
    QVERIFY(m_pages.isValid());
    UtilityMod::setPageFolderBase(m_pages.path());
    m_pdf = m_pages.path() + QStringLiteral("/Courier Label.pdf");
    // A Letter page with a 4 x 6 in label on it, as a courier's site gives.
    QVERIFY(writeLetterPdf(m_pdf, 1, [](QPainter &p, int) {
        p.fillRect(QRect(0, 0, 612, 792), Qt::white);
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(QRect(40, 60, 288, 432));
        p.drawText(QPointF(360, 100), QStringLiteral("Shipping instructions"));
    }));
    platform::setAccentColorOverride(QColor(0x2D, 0x94, 0xFA));
    startWizardCase();
    Window1 *w = mainWindow();
    UtilityMod::MainWindow = w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    buildScenes();
    buildExtraScenes();
}

void WindowLayoutTest::cleanupTestCase()
{
    UtilityMod::MainWindow = nullptr;
    delete Window1::instance();
    UtilityMod::setPageFolderBase(QString());
    leaveWindowWorld();
    m_root.reset();
}

void WindowLayoutTest::cleanupTest()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The ratio the audit holds texts to, against WCAG's published values.
void WindowLayoutTest::contrastRatio()
{
    QCOMPARE(LayoutAudit::contrast(0xFF000000u, 0xFFFFFFFFu), 21.0);
    QCOMPARE(LayoutAudit::contrast(0xFF777777u, 0xFF777777u), 1.0);
    // White on the light grey of a standard window is unreadable ...
    QVERIFY(LayoutAudit::contrast(0xFFFFFFFFu, 0xFFEFEFEFu) < 1.2);
    // ... #767676 on white is the classic 4.5:1 boundary.
    QVERIFY(qAbs(LayoutAudit::contrast(0xFF767676u, 0xFFFFFFFFu) - 4.54) < 0.01);
}

// The Bonjour wait sheet opens over the main window, not where a parentless
// dialog would go; the instructions window has a frame to move it by and
// stays above the extraction window that opens after it.
void WindowLayoutTest::windowsOpenWhereTheyCanBeUsed()
{
    Window1 *w = mainWindow();
    w->setWindowHeight(Window1::kDesignHeight);
    w->move(60, 100); // on the screen at either scale
    QTRY_VERIFY(w->geometry().top() >= 100);
    QPointer<collectWindow> sheet = new collectWindow(w);
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    const QRect over = sheet->geometry();
    QVERIFY2(w->geometry().contains(over.center()), qPrintable(QStringLiteral("%1,%2").arg(over.x()).arg(over.y())));
    // At the top of the window's content (a frame's width aside), centred.
    QVERIFY(qAbs(over.top() - w->geometry().top()) <= 4);
    QVERIFY(qAbs(over.center().x() - w->geometry().center().x()) <= 4);
    closeLater(sheet);

    QPointer<instrWin> instructions = instrWin::instance();
    QVERIFY(instructions->windowFlags() & Qt::WindowTitleHint);
    // Not kept above every window (there it hid the questions of the window
    // it explains): beside the main window, whose wizard it explains.
    QVERIFY(!(instructions->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(instructions->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    const QRect screen = instructions->screen()->availableGeometry();
    QVERIFY(screen.contains(instructions->frameGeometry()));
    QVERIFY(screen.contains(w->frameGeometry()));
    // Beside it; where the screen has no room for both, over none of its
    // controls.
    for (QWidget *control : LayoutAudit::clickables(w))
        QVERIFY2(!QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).intersects(instructions->frameGeometry()),
                 qPrintable(control->objectName()));
    // The step picture's title ends before the number box laid over it: no
    // white of its letters under or just left of the box.
    const QImage step = instructions->view0->backdrop().toImage();
    QVERIFY(!step.isNull());
    const QRect box = instructions->stepRect->geometry().adjusted(-4, 0, 0, 0) & QRect(0, 0, step.width(), 36);
    int letters = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            letters += QColor(step.pixel(x, y)).lightness() > 200;
    QCOMPARE(letters, 0);
    instrWin::closeShared();
    QTRY_VERIFY(!instructions);

    // The media type window's Update and Close follow its bottom edge.
    QPointer<setlabeltype> media = new setlabeltype;
    media->show();
    const int updateGap = media->height() - media->updateBtn->mapTo(media, QPoint(0, 0)).y();
    const int closeGap = media->height() - media->cancelBtn->y();
    QCOMPARE(updateGap, 500 - 368);
    QCOMPARE(closeGap, 500 - 455);
    // Taller as far as the screen has room (at 1.5, 517 under a real frame).
    const int taller = qMin(520, ScreenFit::room(media).height());
    QVERIFY(taller > 500);
    media->resize(720, taller);
    QTRY_COMPARE(media->height(), taller);
    QCOMPARE(media->height() - media->updateBtn->mapTo(media, QPoint(0, 0)).y(), updateGap);
    QCOMPARE(media->height() - media->cancelBtn->y(), closeGap);
    closeLater(media);
}

void WindowLayoutTest::buildScenes()
{
    QHash<QString, Scene> &t = scenes();
    Window1 *w = mainWindow();

    t.insert("main: busy page", {[w] {
                 w->mainPanel()->setCurrentIndex(0);
                 w->setWindowHeight(Window1::kDesignHeight);
                 return static_cast<QWidget *>(w);
             },
                                 [w] { w->mainPanel()->setCurrentIndex(1); }});
    for (int page = 0; page < w->PagePanel3()->pageCount(); ++page) {
        if (page == Wizard::kSizePage) {
            // The catalogue's longest size chosen and added: the popup, the
            // list and its default mark show real rows.
            auto filled = [w](int subPage) {
                UtilityMod::printerVars->setValue(Keys::Make, QStringLiteral("Vivoz"));
                SizeStep::resetLabelSizeStep(w);
                PopupMenu *pop = w->sizesPop();
                int longest = -1;
                for (int row = 0; row + 1 < pop->ListCount(); ++row)
                    if (longest < 0 || pop->List(row).size() > pop->List(longest).size())
                        longest = row;
                if (longest >= 0) {
                    pop->setListIndex(longest);
                    w->sizeAddBtn()->click();
                }
                // The added size left the popup: show its longest row now.
                longest = -1;
                for (int row = 0; row + 1 < pop->ListCount(); ++row)
                    if (longest < 0 || pop->List(row).size() > pop->List(longest).size())
                        longest = row;
                pop->setListIndex(longest);
                return wizardPage(Wizard::kSizePage, subPage);
            };
            t.insert(QStringLiteral("main: wizard page %1, list road").arg(page), {[=] { return filled(0); }, {}});
            t.insert(QStringLiteral("main: wizard page %1, network road").arg(page),
                     {[=] { return filled(1); }, [w] { w->PagePanel4()->setCurrentIndex(0); }});
        } else if (page == Wizard::kPrinterPage) {
            t.insert(QStringLiteral("main: wizard page %1, list road").arg(page), {[page] { return wizardPage(page, 0); }, {}});
            t.insert(QStringLiteral("main: wizard page %1, network road").arg(page),
                     {[page] { return wizardPage(page, 1); }, [w] { w->PagePanel4()->setCurrentIndex(0); }});
        } else {
            t.insert(QStringLiteral("main: wizard page %1").arg(page), {[page] { return wizardPage(page, 0); }, {}});
        }
    }
}

// A window of its own, shown; deleted after its row.
template <class W> Scene ownWindow(std::function<W *()> make, std::function<void(W *)> setUp = {})
{
    auto held = std::make_shared<QPointer<W>>();
    return {[=]() -> QWidget * {
                W *w = make();
                *held = w;
                if (setUp)
                    setUp(w);
                w->show();
                return w;
            },
            [=] { closeLater(held->data()); }};
}

// The extraction window with the instructions it opens; both closed after,
// as its Back and Save close them.
Scene extractionWindow(std::function<ExtracWindow *()> make)
{
    const Scene own = ownWindow<ExtracWindow>(std::move(make));
    return {own.open, [done = own.done] {
                instrWin::closeShared();
                done();
            }};
}

// The main window with the network settings wizard over it, on a page.
Scene netSettingsPage(int page, int ipPage, bool wireless)
{
    auto held = std::make_shared<QPointer<NetSettings>>();
    return {[=]() -> QWidget * {
                Window1 *w = mainWindow();
                w->mainPanel()->setCurrentIndex(1);
                w->TabPanel1()->setCurrentIndex(1);
                w->setWindowHeight(540);
                auto *net = new NetSettings;
                *held = net;
                w->ShowOverlay(net);
                net->mainPanelPnl->setCurrentIndex(page);
                net->IPPanel->setCurrentIndex(ipPage);
                Q_UNUSED(wireless);
                return w;
            },
            [=] {
                mainWindow()->HideOverlay();
                mainWindow()->TabPanel1()->setCurrentIndex(0);
            }};
}

void WindowLayoutTest::buildExtraScenes()
{
    QHash<QString, Scene> &t = scenes();
    Window1 *w = mainWindow();

    // The Maintenance tab without a printer, with one chosen (its buttons
    // enabled as the chooser enables them for a ZPL printer), and with the
    // advanced strip.
    auto maintenance = [w](int height) {
        w->mainPanel()->setCurrentIndex(1);
        w->TabPanel1()->setCurrentIndex(1);
        w->setWindowHeight(height);
        return static_cast<QWidget *>(w);
    };
    t.insert("main: maintenance", {[=] { return maintenance(540); }, [w] { w->TabPanel1()->setCurrentIndex(0); }});
    t.insert("main: maintenance, printer chosen",
             {[=] {
                  for (const char *name : {"maintTestBtn", "maintQueueBtn", "maintIntNameBtn", "maintDelBtn", "maintAdjDefBtn",
                                           "maintAdjExtracBtn", "maintExportBtn", "maintAdjPageBtn", "maintCalibrateBtn",
                                           "maintResetPrinterBtn", "maintNetBtn", "butMedType"})
                      qobject_cast<QWidget *>(w->controlObject(QLatin1String(name)))->setEnabled(true);
                  return maintenance(540);
              },
              [w] {
                  for (const char *name : {"maintTestBtn", "maintQueueBtn", "maintIntNameBtn", "maintDelBtn", "maintAdjDefBtn",
                                           "maintAdjExtracBtn", "maintExportBtn", "maintAdjPageBtn", "maintCalibrateBtn",
                                           "maintResetPrinterBtn", "maintNetBtn", "butMedType"})
                      qobject_cast<QWidget *>(w->controlObject(QLatin1String(name)))->setEnabled(false);
                  w->TabPanel1()->setCurrentIndex(0);
              }});
    static const QStringList strip{"debugLbl", "debugChk", "delayLbl", "delayTxt", "chunkLbl", "chunkTxt",
                                   "delChunkSaveBtn", "pauseTxt", "pauseLbl", "pauseSaveBtn", "sendTxt", "sendLbl",
                                   "sendBtn", "sendFile", "sendLbl1", "sendBtn1", "sendLbl2"};
    t.insert("main: maintenance, advanced strip",
             {[=] {
                  for (const QString &name : strip)
                      qobject_cast<QWidget *>(w->controlObject(name))->show();
                  return maintenance(670);
              },
              [w] {
                  for (const QString &name : strip)
                      qobject_cast<QWidget *>(w->controlObject(name))->hide();
                  w->TabPanel1()->setCurrentIndex(0);
              }});

    // Windows that something else moved or made taller: the main window moved
    // down by the instructions beside it, then the Maintenance tab; the
    // advanced strip opened on a window low on the screen. Each stays on the
    // screen.
    t.insert("main: maintenance, after the instructions moved the window",
             {[w] {
                  w->mainPanel()->setCurrentIndex(1);
                  w->TabPanel1()->setCurrentIndex(0);
                  w->setWindowHeight(250);
                  w->move(ScreenFit::availableArea(w).center() - w->rect().center());
                  QCoreApplication::processEvents();
                  instrWin::instance(); // beside the window, which moves to make room
                  QCoreApplication::processEvents();
                  instrWin::closeShared();
                  w->TabPanel1()->setCurrentIndex(1);
                  w->setWindowHeight(540);
                  return static_cast<QWidget *>(w);
              },
              [w] { w->TabPanel1()->setCurrentIndex(0); }});
    t.insert("main: advanced strip, opened low on the screen",
             {[w] {
                  w->mainPanel()->setCurrentIndex(1);
                  w->setWindowHeight(250);
                  const QRect area = ScreenFit::availableArea(w);
                  w->move(area.left() + 100, area.bottom() - 300);
                  QCoreApplication::processEvents();
                  for (const QString &name : strip)
                      qobject_cast<QWidget *>(w->controlObject(name))->show();
                  w->TabPanel1()->setCurrentIndex(1);
                  w->setWindowHeight(670);
                  return static_cast<QWidget *>(w);
              },
              [w] {
                  for (const QString &name : strip)
                      qobject_cast<QWidget *>(w->controlObject(name))->hide();
                  w->TabPanel1()->setCurrentIndex(0);
              }});

    for (int page = 0; page < 4; ++page)
        t.insert(QStringLiteral("network settings: page %1").arg(page), netSettingsPage(page, 0, page == 3));
    t.insert("network settings: page 2, static address", netSettingsPage(2, 1, false));
    t.insert("network settings: page 2, client id", netSettingsPage(2, 2, true));

    for (int page = 0; page < 4; ++page) {
        t.insert(QStringLiteral("import window: page %1").arg(page + 1),
                 ownWindow<printerSelWindow>([] { return printerSelWindow::instance(); },
                                             [page](printerSelWindow *win) { win->MainTabs->setCurrentIndex(page); }));
    }
    // The network panels with their check mark shown.
    const QPixmap tick = _x_tick::tick() ? *_x_tick::tick() : QPixmap();
    t.insert("import window: page 2, network panel",
             ownWindow<printerSelWindow>([] { return printerSelWindow::instance(); }, [tick](printerSelWindow *win) {
                 win->MainTabs->setCurrentIndex(1);
                 win->PagePanel1->setCurrentIndex(1);
                 win->valIPCanv->setBackdrop(tick);
             }));
    t.insert("main: wizard page 4, network road, address checked",
             {[w, tick] {
                  w->valIPCanv()->setBackdrop(tick);
                  return wizardPage(Wizard::kPrinterPage, 1);
              },
              [w] {
                  w->valIPCanv()->setBackdrop(QPixmap());
                  w->PagePanel4()->setCurrentIndex(0);
              }});

    t.insert("label sizes editor", ownWindow<editSizesWin>([w] { return new editSizesWin(w); }));
    t.insert("default settings", ownWindow<advancedSettings>([] { return advancedSettings::instance(); }));
    t.insert("media type", ownWindow<setlabeltype>([] { return new setlabeltype; }));
    t.insert("media type, made taller", ownWindow<setlabeltype>([] { return new setlabeltype; }, [](setlabeltype *win) {
                 win->resize(720, 640);
             }));
    t.insert("test label size", ownWindow<sizeWin>([] { return new sizeWin; }));
    t.insert("test label PDF", ownWindow<pdfSelect>([] { return pdfSelect::instance(); }));
    t.insert("driver errors", ownWindow<errors>([] { return new errors; }));
    t.insert("about", ownWindow<AboutWindow>([] { return AboutWindow::instance(); }));
    t.insert("print queue", ownWindow<returneddata>([] { return returneddata::instance(); }));
    t.insert("raw command", ownWindow<CommandWin>([] { return CommandWin::instance(); }));
    t.insert("raw command: add character", ownWindow<AddCharWin>([] { return new AddCharWin; }));
    t.insert("yes or no", ownWindow<answerwin>([] {
                 App::retstr = QStringLiteral("Update Printer Network Settings?");
                 return answerwin::instance();
             }));
    t.insert("busy", ownWindow<loadingWin>([] { return new loadingWin; }));
    t.insert("wait", ownWindow<waitWin>([] {
                 auto *wait = new waitWin;
                 wait->mainLbl->setText(QStringLiteral("Checking connection to printer\n\nPlease Wait"));
                 return wait;
             }));
    t.insert("command language", ownWindow<langwin>([] { return new langwin([](UtilityMod::Key, const QString &) {}); }));
    t.insert("resolution", ownWindow<reswin>([] { return new reswin(QStringLiteral("203\t300"), [](UtilityMod::Key, const QString &) {}); }));
    t.insert("more information", ownWindow<moreinfo>([] { return moreinfo::instance(); }));
    t.insert("extraction instructions", ownWindow<instrWin>([] { return instrWin::instance(); }));
    t.insert("extraction instructions, after Save", ownWindow<instrWin>([] { return instrWin::savedNotice(); }));
    t.insert("network printers", ownWindow<choosenetworkprinter>([] { return choosenetworkprinter::instance(); }));
    t.insert("collecting", ownWindow<collectWindow>([w] { return new collectWindow(w); }));
    t.insert("extraction", extractionWindow([] { return ExtracWindow::create(); }));
    t.insert("start-up notice", ownWindow<passwordinfo>([] { return passwordinfo::instance(); }));

    // Message boxes as the windows ask and tell: a question with its
    // explanation, and a failure that quotes what failed.
    t.insert("message box: question", ownWindow<QMessageBox>([w] {
                 auto *box = new QMessageBox(QMessageBox::Question, QString(),
                                             QStringLiteral("Start the printer set-up again?"),
                                             QMessageBox::Yes | QMessageBox::No, w);
                 box->setInformativeText(QStringLiteral("What you have chosen so far for this printer will be lost."));
                 box->setDefaultButton(QMessageBox::No);
                 return box;
             }));
    t.insert("message box: failure", ownWindow<QMessageBox>([w] {
                 auto *box = new QMessageBox(QMessageBox::Warning, QString(),
                                             QStringLiteral("The command could not be sent to the printer \"Front_Desk\"."),
                                             QMessageBox::Ok, w);
                 box->setInformativeText(QStringLiteral("lpr: The printer or class does not exist."));
                 return box;
             }));

    // Lists with rows in them.
    t.insert("print queue, several jobs", ownWindow<returneddata>([] { return returneddata::instance(); }, [](returneddata *q) {
                 q->clearFor(QStringLiteral("Front_Desk"));
                 const QString lpq = QStringLiteral(
                     "Front_Desk is ready\n"
                     "Rank    Owner   Job     File(s)                         Total Size\n"
                     "1st     person  12      Calibrate Media                 7 bytes\n"
                     "2nd     person  13      Reset Printer To Defaults       5 bytes\n"
                     "3rd     person  14      Shipping Label 1Z999AA10123456784.pdf 48211 bytes\n"
                     "4th     person  15      Raw Command                     12 bytes\n");
                 q->showListing(Maintenance::parseLpq(lpq, QStringLiteral("Front_Desk")), QStringLiteral("Front Desk"));
                 Maintenance::PrinterState idle;
                 idle.known = idle.idle = true;
                 idle.text = QStringLiteral("The printer is ready to print");
                 Maintenance::JobWaits jobs;
                 jobs.waiting = QStringList{"12", "13", "14", "15"};
                 jobs.reasons = QStringList{"resources-are-not-ready"};
                 q->queuestatus->setText(Maintenance::queueStatusLine(idle, jobs));
             }));
    t.insert("network printers, found", ownWindow<choosenetworkprinter>([] { return choosenetworkprinter::instance(); },
                                                                         [](choosenetworkprinter *c) {
                 for (const char *row : {"192.168.1.20 - Vivoz ZD421 (Warehouse)", "192.168.1.31 - Vivoz Print Server",
                                         "printer-front-desk.local - Vivoz GK420d"})
                     c->listprinters->AddRow({QString::fromLatin1(row)});
             }));
    t.insert("driver errors, listed", ownWindow<errors>([] {
                 auto *e = new errors;
                 e->addRows({QStringLiteral("/usr/lib/cups/backend/vusb: could not be copied (Permission denied)"),
                             QStringLiteral("/usr/lib/cups/filter/rastertovarnholt: could not be copied (No space left on device)")});
                 return e;
             }));

    // The extraction window with a courier's page in it, which brings up
    // its first question over the page.
    const QString pdf = m_pdf;
    t.insert("extraction, with a page", extractionWindow([pdf] {
                 UtilityMod::extractionImage = pdf;
                 ExtracWindow *x = ExtracWindow::create();
                 UtilityMod::extractionImage.clear();
                 return x;
             }));
}

void WindowLayoutTest::everyWindow_data()
{
    QTest::addColumn<QString>("scene");
    QStringList names = scenes().keys();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void WindowLayoutTest::everyWindow()
{
    QFETCH(QString, scene);
    const Scene &s = scenes().value(scene);
    QWidget *window = s.open();
    QVERIFY(window);
    if (!window->isVisible())
        window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Read where the window comes to rest, once the window manager has
    // framed and placed it.
    QTRY_VERIFY(!ScreenFit::placing());
    QCoreApplication::processEvents();
    QString file = scene;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    window->grab().save(artifactsDir() + QStringLiteral("/layout-") + file + m_scale + QStringLiteral(".png"));
    const QStringList findings = LayoutAudit::audit(window);
    if (s.done)
        s.done();
    QVERIFY2(findings.isEmpty(), qPrintable(QLatin1Char('\n') + findings.join(QLatin1Char('\n'))));
}

// Windows that appear together: a helper stands beside the window it
// explains, not above it (and never kept above every window); where the
// screen has no room for both, the explained window, opened after, stays in
// front. A question is a framed dialog of the window it asks over, centred
// on it, not a frameless sheet floating over the screen.
namespace {
// A helper beside what it explains; a question attached to its window; a
// window whose question comes in front of the helper beside it.
enum class Together { Helper, Question, RaisedQuestion };

struct Pair {
    std::function<std::pair<QWidget *, QWidget *>()> open; // (explained or asked over, helper or question)
    std::function<void()> done;
    Together kind;
};

QHash<QString, Pair> &pairs()
{
    static QHash<QString, Pair> table;
    return table;
}
} // namespace

void WindowLayoutTest::windowsShownTogether_data()
{
    QTest::addColumn<QString>("pair");
    QHash<QString, Pair> &t = pairs();
    Window1 *w = mainWindow();
    auto onInstallPage = [w] {
        w->mainPanel()->setCurrentIndex(1);
        w->TabPanel1()->setCurrentIndex(0);
        w->PagePanel3()->setCurrentIndex(Wizard::kSecondNamePage);
        w->setWindowHeight(250);
        // Centred on the screen, as the window manager puts it.
        w->move(ScreenFit::availableArea(w).center() - w->rect().center());
        QCoreApplication::processEvents();
    };
    const QString pdf = m_pdf;
    auto held = std::make_shared<QPointer<QWidget>>();
    // A question over the main window on the install page, closed after.
    auto questionOverMain = [=](std::function<QWidget *()> make) {
        return Pair{[=]() -> std::pair<QWidget *, QWidget *> {
                        onInstallPage();
                        QWidget *question = make();
                        *held = question;
                        question->show();
                        return {w, question};
                    },
                    [held] { closeLater(held->data()); },
                    Together::Question};
    };
    t.insert("extraction window and its instructions",
             {[=]() -> std::pair<QWidget *, QWidget *> {
                  onInstallPage();
                  UtilityMod::extractionImage = pdf;
                  ExtracWindow *x = ExtracWindow::create(); // shows its instructions
                  UtilityMod::extractionImage.clear();
                  *held = x;
                  x->show();
                  return {x, x->shownInstructions()};
              },
              [held] {
                  instrWin::closeShared();
                  closeLater(held->data());
              },
              Together::Helper});
    // A PDF handed over while the instructions are in front: the question it
    // raises over the page comes above them.
    t.insert("extraction question and the instructions",
             {[=]() -> std::pair<QWidget *, QWidget *> {
                  onInstallPage();
                  ExtracWindow *x = ExtracWindow::create();
                  *held = x;
                  x->show();
                  if (!QTest::qWaitForWindowExposed(x))
                      return {nullptr, nullptr};
                  instrWin *help = x->shownInstructions();
                  help->activateWindow();
                  help->raise();
                  QCoreApplication::processEvents();
                  x->SelectControl1->setImageLocation(pdf);
                  return {help, x};
              },
              [held] {
                  instrWin::closeShared();
                  closeLater(held->data());
              },
              Together::RaisedQuestion});
    t.insert("main window and the notice after Save",
             {[=]() -> std::pair<QWidget *, QWidget *> {
                  onInstallPage();
                  return {w, instrWin::savedNotice()};
              },
              [] {
                  if (auto *notice = qobject_cast<instrWin *>(App::instructionsWindow.data()))
                      notice->close();
              },
              Together::Helper});
    t.insert("main window and the yes/no question",
             {[=]() -> std::pair<QWidget *, QWidget *> {
                  onInstallPage();
                  w->activateWindow();
                  App::retstr = QStringLiteral("Are you sure you want to delete the printer \"Front Desk\"? This cannot "
                                               "be undone.");
                  answerwin *ask = answerwin::instance();
                  *held = ask;
                  ask->show();
                  return {w, ask};
              },
              [held] {
                  if (auto *ask = qobject_cast<answerwin *>(held->data()))
                      ask->PushButton2->click();
              },
              Together::Question});
    t.insert("main window and the label sizes editor", questionOverMain([w] {
        return new editSizesWin(w);
    }));
    t.insert("main window and the import window", questionOverMain([] {
        return printerSelWindow::instance();
    }));
    t.insert("main window and the test label size", questionOverMain([w] {
        return new sizeWin(w);
    }));
    t.insert("main window and a message box", questionOverMain([w] {
        return new QMessageBox(QMessageBox::Question, QString(),
                               QStringLiteral("Leave the printer set-up for the Maintenance tab?"),
                               QMessageBox::Yes | QMessageBox::No, w);
    }));
    // A message given no window: over the window in front all the same.
    t.insert("main window and a message without a parent", questionOverMain([] {
        return DialogHook::messageBox(nullptr, QMessageBox::NoIcon,
                                      QStringLiteral("There appear to be no printers responding on USB"))
            .release();
    }));
    QStringList names = t.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void WindowLayoutTest::windowsShownTogether()
{
    QFETCH(QString, pair);
    const Pair &p = pairs().value(pair);
    const auto [base, other] = p.open();
    QVERIFY(base && other);
    QVERIFY(QTest::qWaitForWindowExposed(base));
    QVERIFY(QTest::qWaitForWindowExposed(other));
    QTRY_VERIFY(!ScreenFit::placing());
    QCoreApplication::processEvents();
    const QRect screen = ScreenFit::availableArea(base);
    const QRect b = ScreenFit::frameOf(base), o = ScreenFit::frameOf(other);
    const QString where = QStringLiteral("%1,%2 %3x%4 and %5,%6 %7x%8")
                              .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())
                              .arg(o.x()).arg(o.y()).arg(o.width()).arg(o.height());
    const bool onScreen = screen.contains(b) && screen.contains(o);
    const bool onTop = (base->windowFlags() | other->windowFlags()) & Qt::WindowStaysOnTopHint;
    const bool framed = !(other->windowFlags() & Qt::FramelessWindowHint);
    const bool attached = other->parentWidget() == base && b.contains(o.center());
    // What of the explained window the helper lies over: none of the
    // controls a person clicks there, nor a question's box over its page.
    QStringList covered;
    if (p.kind == Together::Helper) {
        QList<QWidget *> clear = LayoutAudit::clickables(base);
        for (QWidget *w : base->findChildren<QWidget *>())
            if (keptClear(w) && w->isVisible())
                clear << w;
        for (QWidget *control : std::as_const(clear))
            if (QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).intersects(o))
                covered << control->objectName();
    }
    const bool inFront = QApplication::activeWindow() == other;
    if (p.done)
        p.done();
    QVERIFY2(onScreen, qPrintable(where));
    QVERIFY2(!onTop, "a window kept above every other covers the questions of the windows under it");
    QVERIFY2(framed, "a frameless window reads as part of the window under it");
    switch (p.kind) {
    case Together::Helper:
        // Beside, shrunk where it must be; where the screen has no room for
        // both, over none of the explained window's controls.
        QVERIFY2(covered.isEmpty(), qPrintable(where + QStringLiteral(" covers ") + covered.join(QLatin1String(", "))));
        break;
    case Together::Question:
        QVERIFY2(attached, qPrintable(where));
        break;
    case Together::RaisedQuestion:
        QVERIFY2(inFront, "the question came up behind the instructions");
        break;
    }
}

// Tab goes through the controls a person sees, in the order the form gives
// or, where it gives none, in reading order; a sheet over a window keeps it.
void WindowLayoutTest::tabVisitsWhatShowsInReadingOrder_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("second-name page") << "main: wizard page 13" << QStringList{"nameFld2", "nextBtn12", "backBtn8112"};
    QTest::newRow("name page") << "main: wizard page 7" << QStringList{"EditField3", "backBtn7", "nextBtn7"};
    QTest::newRow("ribbon page") << "main: wizard page 6" << QStringList{"ribbonNoBtn", "ribbonYesBtn", "backBtn6"};
    QTest::newRow("whole-page question")
        << "main: wizard page 18" << QStringList{"", "whatAppBackBtn", "whatAppNextBtn"};
    QTest::newRow("label-type page") << "main: wizard page 19" << QStringList{"labeltypepop", "backBtn8113111", "backBtn82111"};
    QTest::newRow("Maintenance, printer chosen")
        << "main: maintenance, printer chosen"
        << QStringList{"maintTestBtn", "maintQueueBtn", "maintIntNameBtn", "maintDelBtn", "uninstBtn", "maintAdjDefBtn",
                       "maintAdjExtracBtn", "maintExportBtn", "maintImportBtn", "maintAdjPageBtn",
                       "maintCalibrateBtn", "maintResetPrinterBtn", "port", "maintNetBtn", "butMedType"};
    QTest::newRow("Maintenance, advanced strip")
        << "main: maintenance, advanced strip"
        << QStringList{"uninstBtn", "maintImportBtn", "port", "sendTxt", "sendFile", "debugChk", "delayTxt", "chunkTxt", "pauseTxt"};
    QTest::newRow("network settings over Maintenance")
        << "network settings: page 2" << QStringList{"IPTypeRad0", "HostFld", "CancelBtn", "SaveBtn"};
    QTest::newRow("yes/no question") << "yes or no" << QStringList{"PushButton2", "PushButton1"};
    QTest::newRow("resolution") << "resolution" << QStringList{"PopupMenu1", "PushButton1"};
    QTest::newRow("label sizes editor")
        << "label sizes editor"
        << QStringList{"sizesPop", "sizeAddBtn", "sizesLst", "defLblSizBtn", "custsizebut", "doneBtn", "cancelBtn", "remLblSizBtn"};
    QTest::newRow("print queue") << "print queue" << QStringList{"queuelist", "PushButton2", "PushButton1"};
    QTest::newRow("extraction")
        << "extraction"
        << QStringList{"editCanvas", "sizesPop", "rotBtn", "scaleSlider", "scaleFld", "pdfPagePopup", "cancelBtn",
                       "cropCheck", "repeatBtn", "moveBtn", "addShipp", "PDFVAdjustFld", "saveBtn"};
    QTest::newRow("extraction, its question over the page")
        << "extraction, with a page" << QStringList{"repeatsNBtn", "repeatsYBtn"};
}

void WindowLayoutTest::tabVisitsWhatShowsInReadingOrder()
{
    QFETCH(QString, scene);
    QFETCH(QStringList, stops);
    QVERIFY(scenes().contains(scene));
    const Scene &s = scenes().value(scene);
    QWidget *window = s.open();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Keys go to the window in front, as a person's do: there the focus
    // moves as it does for them (Tab enters a group of radio buttons once,
    // the arrows move within it).
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
    QStringList visited;
    for (QWidget *stop : LayoutAudit::tabStops(window))
        visited << stop->objectName();
    if (s.done)
        s.done();
    QCOMPARE(visited, stops);
}

// Escape closes a window, or declines what it asks; a window that only
// waits (the busy and wait windows) has nothing to decline.
void WindowLayoutTest::escapeClosesOrDeclines_data()
{
    QTest::addColumn<QString>("scene");
    for (const char *scene : {"about", "yes or no", "extraction instructions", "extraction instructions, after Save",
                              "label sizes editor", "command language", "resolution", "print queue", "raw command",
                              "test label size", "extraction", "default settings", "more information", "driver errors",
                              "message box: question"})
        QTest::newRow(scene) << QString::fromLatin1(scene);
}

void WindowLayoutTest::escapeClosesOrDeclines()
{
    QFETCH(QString, scene);
    QVERIFY(scenes().contains(scene));
    const Scene &s = scenes().value(scene);
    QPointer<QWidget> window = s.open();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Whatever the Escape answers with goes nowhere: the scene's window
    // stands alone. The key goes where a person's would: to the window's
    // first control, reached with Tab (the extraction window's page).
    DialogHook::reset();
    const QList<QWidget *> stops = LayoutAudit::tabStops(window);
    QWidget *target = window;
    if (!stops.isEmpty()) {
        stops.first()->setFocus(Qt::TabFocusReason);
        target = stops.first();
    }
    QTest::keyClick(target, Qt::Key_Escape);
    QCoreApplication::processEvents();
    const bool stillShown = window && window->isVisible();
    if (s.done)
        s.done();
    QVERIFY2(!stillShown, qPrintable(scene));
}

DIALOG_CASE_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
