// Every window of the application and every page of the main window's
// wizard and tabs, built by the windows' own constructors and shown
// offscreen at 96 dpi with the fonts CI installs, read as a person would:
// each visible text fits its box, each control lies inside its window and
// takes its clicks, and each text stands out from its background (see
// LayoutAudit.h). One row per window or page.
#include "AboutWindow.h"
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
#include "LayoutAudit.h"
#include "MovingAppWIndow.h"
#include "NetSettings.h"
#include "Paths.h"
#include "Pictures.h"
#include "PrinterVars.h"
#include "QueueUi.h"
#include "Resources.h"
#include "SizeCatalogue.h"
#include "SizeStep.h"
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

private:
    void buildScenes();
    void buildExtraScenes();
    std::unique_ptr<TempRoot> m_root;
    QString m_resources;
};

void WindowLayoutTest::initTestCase()
{
    // 96 dpi: one form point is one pixel of a 12-point system font.
    QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch()), 96);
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
                                    "zpl.ppd"},
                                   true);
    QVERIFY(!m_resources.isEmpty());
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
    w->move(300, 200);
    QTRY_VERIFY(w->geometry().top() >= 200);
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
    QVERIFY(instructions->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(instructions->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    const QRect screen = instructions->screen()->availableGeometry();
    QVERIFY(screen.contains(instructions->frameGeometry()));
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
    media->resize(720, 650);
    QTRY_COMPARE(media->height(), 650);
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
    t.insert("extraction", ownWindow<ExtracWindow>([] { return ExtracWindow::create(); }));
    t.insert("start-up notice", ownWindow<passwordinfo>([] { return passwordinfo::instance(); }));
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
    QCoreApplication::processEvents();
    QString file = scene;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    window->grab().save(artifactsDir() + QStringLiteral("/layout-") + file + QStringLiteral(".png"));
    const QStringList findings = LayoutAudit::audit(window);
    if (s.done)
        s.done();
    QVERIFY2(findings.isEmpty(), qPrintable(QLatin1Char('\n') + findings.join(QLatin1Char('\n'))));
}

DIALOG_CASE_MAIN(WindowLayoutTest)
#include "WindowLayoutTest.moc"
