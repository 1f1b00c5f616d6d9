// The main window's form built offscreen: every control of its form
// (Window1Form.inc) with its class, container, place, text and state, and
// the values the layout tables give;
// the frame's initial state; accessors; the page panels' change events; the
// edge locks; Return and Escape; and a screenshot of every tab and wizard page.
#include "ArtifactsDir.h"
#include "App.h"
#include "ButtonBox.h"
#include "Controls.h"
#include "Desktop.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "TabView.h"
#include "Window1.h"
#include "Window1Form.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct Expected {
    QString name, cls, container;
    QRect place;
    bool hasPlace = false;
    bool hidden = false, disabled = false;
    QString text;
};

} // namespace
Q_DECLARE_METATYPE(Expected)
namespace {

QString className(Window1Form::Cls cls)
{
    using C = Window1Form::Cls;
    switch (cls) {
    case C::AuthorizationShell: return QStringLiteral("AuthorizationShell");
    case C::BlankToolbar: return QStringLiteral("BlankToolbar");
    case C::ButtonBox: return QStringLiteral("ButtonBox");
    case C::Canvas: return QStringLiteral("Canvas");
    case C::CheckBox: return QStringLiteral("CheckBox");
    case C::Label: return QStringLiteral("Label");
    case C::LabelT: return QStringLiteral("LabelT");
    case C::Listbox: return QStringLiteral("Listbox");
    case C::PagePanel: return QStringLiteral("PagePanel");
    case C::PopupMenu: return QStringLiteral("PopupMenu");
    case C::ProgressBar: return QStringLiteral("ProgressBar");
    case C::ProgressWheel: return QStringLiteral("ProgressWheel");
    case C::PushButton: return QStringLiteral("PushButton");
    case C::PushButtonT: return QStringLiteral("PushButtonT");
    case C::SegmentedButton: return QStringLiteral("SegmentedButton");
    case C::TabView: return QStringLiteral("TabView");
    case C::TextField: return QStringLiteral("TextField");
    case C::Timer: return QStringLiteral("Timer");
    case C::UDPSocket: return QStringLiteral("UDPSocket");
    }
    return QString();
}

// Every row of the form (Window1Form.inc, the one source of the layout) as
// the window should show it; members without a place are not drawn.
QList<Expected> formRows()
{
    QList<Expected> rows;
    for (const Window1Form::FormRow &row : Window1Form::rows()) {
        Expected e;
        e.name = QString::fromUtf8(row.name);
        e.cls = className(row.cls);
        const QString parent = QString::fromUtf8(row.parent);
        e.container = parent.isEmpty() ? QStringLiteral("-")
                      : row.page >= 0 ? parent + QLatin1Char(':') + QString::number(row.page)
                                      : parent;
        e.hasPlace = row.place.width > 0 || row.place.height > 0;
        e.place = QRect(row.place.left, row.place.top, row.place.width, row.place.height);
        e.hidden = row.flags & Window1Form::Hidden;
        e.disabled = row.flags & Window1Form::Disabled;
        // The first line of its text, or a popup's or segmented button's first row.
        const bool rowsShown = row.cls == Window1Form::Cls::PopupMenu || row.cls == Window1Form::Cls::SegmentedButton;
        const QString text = QString::fromUtf8(row.text ? row.text : rowsShown && row.rows ? row.rows : "");
        e.text = text.section(QLatin1Char('\t'), 0, 0).section(QLatin1Char('\r'), 0, 0);
        // A popup's row writes its ampersand as "&&", as menus do; it shows one.
        if (row.cls == Window1Form::Cls::PopupMenu)
            e.text.replace(QLatin1String("&&"), QLatin1String("&"));
        rows.append(e);
    }
    return rows;
}

// A row as a layout table of the main window's form states it: name, class,
// container, place (left, top, width, height), hidden, disabled, text.
Expected stated(const char *name, const char *cls, const char *container, QRect place, bool hidden, bool disabled,
                const char *text)
{
    Expected e;
    e.name = QString::fromUtf8(name);
    e.cls = QString::fromUtf8(cls);
    e.container = QString::fromUtf8(container);
    e.place = place;
    e.hasPlace = true;
    e.hidden = hidden;
    e.disabled = disabled;
    e.text = QString::fromUtf8(text);
    return e;
}

// "panel:page" for a widget on a page panel's page, the parent control's
// name, or "-" for the window.
QString containerOf(const Window1 &w, QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (parent == w.content())
        return QStringLiteral("-");
    if (auto *panel = qobject_cast<PagePanel *>(parent ? parent->parentWidget() : nullptr))
        return panel->objectName() + ':' + QString::number(panel->indexOf(parent));
    return parent ? parent->objectName() : QString();
}

// What a control shows: a label's or button's text, a field's text, a
// popup's first row, a segmented button's first segment.
QString shownText(QObject *object)
{
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *field = qobject_cast<QLineEdit *>(object))
        return field->text();
    if (auto *popup = qobject_cast<PopupMenu *>(object))
        return popup->ListCount() ? popup->List(0) : QString();
    if (auto *segments = qobject_cast<SegmentedButton *>(object))
        return segments->segmentCaption(0);
    if (auto *box = qobject_cast<ButtonBox *>(object))
        return box->Caption;
    return QString();
}

} // namespace

class Window1Test : public DialogCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void controls_data();
    void controls();
    void layoutTables_data();
    void layoutTables();
    void everyTableControlExistsAndNoneTwice();
    void freshWindow();
    void pagesAndRows();
    void accessorOfWrongClassFails();
    void pagePanelRaisesChangeOnEveryAssignment();
    void popupWithRowsNeedNotSelectOne();
    void tabBarClickReachesTheWindow();
    void tabClicksKeepTheWizardsWork_data();
    void tabClicksKeepTheWizardsWork();
    void tabQuestionKeepsTheWorkOnReturn_data();
    void tabQuestionKeepsTheWorkOnReturn();
    void pageChangePutsTheKeyboardOnThePage_data();
    void pageChangePutsTheKeyboardOnThePage();
    void advancedStripRoutes_data();
    void advancedStripRoutes();
    void locksFollowTheWindowHeight();
    void maintenanceOpensOnThePrinterChooser();
    void returnAndEscapePressTheShownButtons_data();
    void returnAndEscapePressTheShownButtons();
    void returnInstallsOnTheInstallPage();
    void overlayThatDeletedItselfIsForgotten();
    void setupGuidesWithoutHelpFolderSaySo();
    void screenshots();

private:
    void checkControl(const Expected &e);
    Window1 *m_window = nullptr;
};

void Window1Test::initTestCase()
{
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/"));
    platform::setAccentColorOverride(QColor(0x2D, 0x94, 0xFA));
    m_window = Window1::instance();
    QVERIFY(m_window);
    QCOMPARE(Window1::instance(), m_window);
}

void Window1Test::cleanupTestCase()
{
    delete m_window;
    QVERIFY(!Window1::hasInstance());
}

void Window1Test::controls_data()
{
    QTest::addColumn<Expected>("e");
    const QList<Expected> rows = formRows();
    QVERIFY(rows.size() > 150);
    for (const Expected &e : rows)
        QTest::newRow(qPrintable(e.name)) << e;
}

// The window builds every row of its form as the row says.
void Window1Test::controls()
{
    QFETCH(Expected, e);
    checkControl(e);
}

// The layout tables of the Maintenance page, the courier page and pages 18
// to 20, as those tables give them (places in the window's content, texts'
// first lines), against the window the form builds.
void Window1Test::layoutTables_data()
{
    QTest::addColumn<Expected>("e");
    const QList<Expected> rows = {
        // The Maintenance page.
        stated("maintTestBtn", "PushButtonT", "TabPanel1:1", {419, 106, 171, 28}, false, true, "Test"),
        stated("StaticText322", "LabelT", "TabPanel1:1", {20, 337, 387, 28}, false, false, "Click Check Queue Status to see if the Queue is OK >"),
        stated("maintQueueBtn", "PushButtonT", "TabPanel1:1", {419, 337, 171, 28}, false, true, "Check Queue Status"),
        stated("StaticText3221", "LabelT", "TabPanel1:1", {20, 370, 387, 28}, false, false, "Get the internal name for apps such as SalesForce >"),
        stated("maintIntNameBtn", "PushButtonT", "TabPanel1:1", {419, 370, 171, 28}, false, true, "Get Internal Name"),
        stated("StaticText32211", "LabelT", "TabPanel1:1", {20, 467, 387, 28}, false, false, "Delete this printer for reinstallation >"),
        stated("maintDelBtn", "PushButtonT", "TabPanel1:1", {419, 467, 171, 28}, false, true, "Delete This Printer"),
        stated("uninstLbl", "LabelT", "TabPanel1:1", {20, 499, 387, 28}, false, false, "Uninstall And Remove All Drivers >"),
        stated("uninstBtn", "PushButtonT", "TabPanel1:1", {419, 499, 171, 28}, false, false, "Uninstall"),
        stated("StaticText3222", "LabelT", "TabPanel1:1", {20, 139, 387, 28}, false, false, "Click to adjust the default printer settings >"),
        stated("maintAdjDefBtn", "PushButtonT", "TabPanel1:1", {419, 139, 171, 28}, false, true, "Adjust Default Settings"),
        stated("StaticText32221", "LabelT", "TabPanel1:1", {20, 205, 387, 28}, false, false, "Click to adjust the extraction settings >"),
        stated("maintAdjExtracBtn", "PushButtonT", "TabPanel1:1", {419, 205, 171, 28}, false, true, "Adjust Extraction Settings"),
        stated("StaticText32212", "LabelT", "TabPanel1:1", {20, 403, 387, 28}, false, false, "Export / Import printer settings for another computer >"),
        stated("maintExportBtn", "PushButtonT", "TabPanel1:1", {419, 403, 80, 28}, false, true, "Export"),
        stated("maintImportBtn", "PushButtonT", "TabPanel1:1", {510, 403, 80, 28}, false, false, "Import"),
        stated("StaticText32222", "LabelT", "TabPanel1:1", {20, 172, 387, 28}, false, false, "Click to adjust the available page/label sizes >"),
        stated("maintAdjPageBtn", "PushButtonT", "TabPanel1:1", {419, 172, 171, 28}, false, true, "Edit Page/Label Sizes"),
        stated("StaticText32", "LabelT", "TabPanel1:1", {20, 106, 387, 28}, false, false, "Click Test to print a test label >"),
        stated("Label10", "LabelT", "TabPanel1:1", {20, 238, 387, 28}, false, true, "Click to calibrate the printer to the label size >"),
        stated("maintCalibrateBtn", "PushButtonT", "TabPanel1:1", {419, 238, 171, 28}, false, true, "Calibrate Media"),
        stated("Label11", "LabelT", "TabPanel1:1", {20, 435, 387, 28}, false, true, "Click to reset the printer to it\u2019s factory default settings >"),
        stated("maintResetPrinterBtn", "PushButtonT", "TabPanel1:1", {419, 435, 171, 28}, false, true, "Reset Printer To Defaults"),
        stated("ChoosePrinterRect", "Canvas", "TabPanel1:1", {-1, 51, 737, 46}, false, false, ""),
        stated("refrBtn", "PushButtonT", "ChoosePrinterRect", {602, 62, 93, 28}, true, false, "Refresh List"),
        stated("port", "PopupMenu", "ChoosePrinterRect", {199, 65, 391, 20}, false, false, "No Printers Found Using Varnholt Labrisk"),
        stated("StaticText31", "LabelT", "ChoosePrinterRect", {76, 64, 111, 20}, false, false, "Choose Printer >"),
        stated("portloader", "ProgressWheel", "ChoosePrinterRect", {593, 66, 26, 16}, false, false, ""),
        stated("LabelT1", "LabelT", "TabPanel1:1", {20, 304, 387, 28}, false, false, "Click to adjust the printers network settings (if available) >"),
        stated("maintNetBtn", "PushButtonT", "TabPanel1:1", {419, 304, 171, 28}, false, true, "Adjust Network Settings"),
        stated("LabelMedType", "LabelT", "TabPanel1:1", {20, 271, 387, 28}, false, true, "Click to set the media type (Die Cut, Continuous, Black Mark) >"),
        stated("butMedType", "PushButtonT", "TabPanel1:1", {419, 271, 171, 28}, false, true, "Set Media Type"),
        // The courier page (10).
        stated("locationLbl112", "LabelT", "PagePanel3:10", {29, 71, 679, 84}, false, false, "If you are printing from a courier delivery website i.e. UPS, DPD, Fedex, USPS etc, or ebay/PayPal shipping."),
        stated("nextBtn821", "PushButtonT", "PagePanel3:10", {374, 212, 100, 20}, false, false, "Next"),
        stated("backBtn81131", "PushButtonT", "PagePanel3:10", {262, 212, 100, 20}, false, false, "Back"),
        stated("courierPop", "PopupMenu", "PagePanel3:10", {201, 167, 326, 23}, false, false, "Choose Website Or Label Type Here"),
        // The page-choice page (18).
        stated("whatAppBackBtn", "PushButtonT", "PagePanel3:18", {262, 212, 100, 20}, false, false, "Back"),
        stated("locationLbl1121", "LabelT", "PagePanel3:18", {47, 84, 641, 21}, false, false, "Does your label fill the whole page/label when printing or is it part of a larger page?"),
        stated("whatAppNextBtn", "PushButtonT", "PagePanel3:18", {374, 212, 100, 20}, false, false, "Next"),
        stated("FullPageLblSeg", "SegmentedButton", "PagePanel3:18", {188, 141, 360, 24}, false, false, "Fills Whole Page"),
        // The label-type page (19).
        stated("backBtn8113111", "PushButtonT", "PagePanel3:19", {262, 212, 100, 20}, false, false, "Back"),
        stated("backBtn82111", "PushButtonT", "PagePanel3:19", {374, 212, 100, 20}, false, false, "Next"),
        // 164, 135, 407 x 20 in the layout table, widened about its centre so
        // that the longest row shows whole at 96 dpi.
        stated("labeltypepop", "PopupMenu", "PagePanel3:19", {146, 135, 444, 20}, false, false, "Die Cut Standard Labels On Rolls (with backing between each label)"),
        stated("locationLbl11211", "LabelT", "PagePanel3:19", {47, 95, 641, 28}, false, false, "Select your label type."),
        // The dither page (20).
        stated("backBtn20", "PushButtonT", "PagePanel3:20", {262, 212, 100, 20}, false, false, "Back"),
        stated("nextBtn20", "PushButtonT", "PagePanel3:20", {374, 212, 100, 20}, false, false, "Next"),
        // The row "Barcodes && Text" shows one ampersand.
        stated("ditherpop", "PopupMenu", "PagePanel3:20", {164, 155, 407, 20}, false, false, "Barcodes & Text"),
        // 641 x 94 in the layout table, which would lie over ditherpop's top
        // (155); its four lines fit in 84.
        stated("locationLbl112111", "LabelT", "PagePanel3:20", {47, 71, 641, 84}, false, false, "Please choose below what you are printing onto the labels."),
    };
    for (const Expected &e : rows)
        QTest::newRow(qPrintable(e.name)) << e;
}

void Window1Test::layoutTables()
{
    QFETCH(Expected, e);
    checkControl(e);
}

void Window1Test::checkControl(const Expected &e)
{
    QObject *object = m_window->controlObject(e.name);
    QVERIFY2(object, "no control of that name");
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), e.cls);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!e.hasPlace)
        return; // a member that is not drawn, or the window's toolbar
    QVERIFY(widget);
    QCOMPARE(containerOf(*m_window, widget), e.container);
    const QRect place(widget->mapTo(m_window->content(), QPoint(0, 0)), widget->size());
    QCOMPARE(place, e.place);
    QCOMPARE(widget->isHidden(), e.hidden);
    QCOMPARE(widget->testAttribute(Qt::WA_Disabled), e.disabled);
    if (!e.text.isEmpty())
        QVERIFY2(shownText(object).startsWith(e.text), qPrintable(shownText(object)));
}

void Window1Test::everyTableControlExistsAndNoneTwice()
{
    const QStringList names = m_window->controlNames();
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    // Controls that only prose describes (the pages no handler shows, the
    // page stacks themselves) exist as well.
    for (const char *name : {"mainPanel", "PagePanel3", "upsCanv", "printFromUPSLbl", "printFromUPSNoBtn",
                             "printFromUPSYesBtn", "locationLbl1", "PushButton10", "nextBtn10", "backBtn82",
                             "Label1", "backBtn8113", "nextBtn11", "backBtn811", "locationLbl11",
                             "customExtracBtn", "extracPresetPop", "Label2", "pageSizPop", "StaticText13112",
                             "printerPop1", "testAppleBtn", "locationLbl112112", "amazNoBtn", "amazYesBtn",
                             "nextBtn822", "Label16", "backBtn8114"})
        QVERIFY2(m_window->controlObject(name), name);
    QCOMPARE(QString(m_window->Label16()->metaObject()->className()), QString("Label"));
    QCOMPARE(QString(m_window->StartBtn()->metaObject()->className()), QString("PushButton"));
}

void Window1Test::freshWindow()
{
    QCOMPARE(m_window->size(), QSize(736, 250));
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize()); // not resizable by the user
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_window->windowTitle(), QString("Cardovel"));
    QCOMPARE(m_window->mainPanel()->value(), 0);
    QVERIFY(m_window->unCompBtn()->isHidden());
    QVERIFY(!m_window->unCompBtn()->isEnabled());
    QCOMPARE(m_window->loadBar()->value(), 0);
    QCOMPARE(m_window->loadBar()->maximum(), 59);
    // Captions broken with CR show as separate lines.
    QCOMPARE(m_window->checkingInstallLbl()->text(), QString("Checking Installation\n\nPlease Wait"));
    QCOMPARE(m_window->checkingInstallLbl()->font().pixelSize(), 20);
    QCOMPARE(m_window->TabPanel1()->value(), 0);
    QCOMPARE(m_window->PagePanel3()->pageCount(), 23);
    QCOMPARE(m_window->PagePanel3()->value(), 0);
    QCOMPARE(m_window->PagePanel4()->value(), 0);

    TabView *tabs = m_window->MainTabs();
    QCOMPARE(tabs->Tabs, (QStringList{"Install", "Maintenance"}));
    QCOMPARE(tabs->Icons, (QStringList{"print_add", "build"}));
    QCOMPARE(tabs->SelectedTab(), qint64(0));
    QCOMPARE(tabs->CornerRadius, 20);
    QCOMPARE(tabs->FontSize, 22);
    QCOMPARE(tabs->focusPolicy(), Qt::NoFocus);

    QCOMPARE(m_window->retval, 0);
    QCOMPARE(m_window->tries, 0);
    QVERIFY(!m_window->dontReload);
    QVERIFY(!m_window->extracWinOpen);
    QVERIFY(m_window->gport.isEmpty() && m_window->gname.isEmpty());
    QVERIFY(!m_window->loader);
    QVERIFY(!m_window->OverlayedControl);

    QCOMPARE(m_window->tmPoller()->mode(), Timer::ModeOff);
    QCOMPARE(m_window->tmPoller()->period(), 10);
    QCOMPARE(m_window->IPCheckTimer()->period(), 1000);
    QCOMPARE(m_window->RelPrinterSocket()->port(), 6633);
    QVERIFY(!m_window->RelPrinterSocket()->isConnected());
    QVERIFY(!m_window->RelPrinterSocket()->sendToSelf());
    QCOMPARE(m_window->RelPrinterSocket()->routerHops(), 32);
    QVERIFY(m_window->BlankToolbar1()->actions().isEmpty());
}

void Window1Test::pagesAndRows()
{
    QCOMPARE(m_window->courierPop1()->Text(), QString("Web Browser (ie Safari, Chrome etc)"));
    QCOMPARE(m_window->courierPop1()->ListCount(), 6);
    QCOMPARE(m_window->port()->ListCount(), 1);
    QCOMPARE(m_window->labeltypepop()->ListCount(), 4);
    QCOMPARE(m_window->labeltypepop()->ListIndex(), 0);
    QCOMPARE(m_window->ditherpop()->ListIndex(), 0);
    QCOMPARE(m_window->measPop()->ListCount(), 2);
    QCOMPARE(m_window->measPop()->ListIndex(), 1); // its open handler selects "in"

    QCOMPARE(m_window->extracPresetPop()->ListCount(), 6);
    QCOMPARE(m_window->pageSizPop()->ListCount(), 2);
    QCOMPARE(m_window->PopupMenu5()->ListIndex(), -1);
    QCOMPARE(m_window->sizesLst()->columnCount(), 4);
    QCOMPARE(m_window->sizesLst()->columnWidths(), QString("83%,0,0,17%"));
    QCOMPARE(m_window->ListBox1()->columnCount(), 2);
    QCOMPARE(m_window->ListBox2()->columnCount(), 4);
    QVERIFY(m_window->CheckBox1()->isChecked());
    QVERIFY(!m_window->debugChk()->isChecked());
    QVERIFY(m_window->sendFile()->isReadOnly());
    QCOMPARE(m_window->widTxt()->placeholderText(), QString("Width (in)"));
    QVERIFY(m_window->addPrinterBtn()->property("default").toBool());
    QVERIFY(m_window->nextBtn3()->property("default").toBool());
    QVERIFY(!m_window->nextBtn3()->property("cancel").toBool());
    QVERIFY(m_window->backBtn3()->property("cancel").toBool());

    SegmentedButton *segments = m_window->FullPageLblSeg();
    QCOMPARE(segments->segmentCount(), 2);
    QCOMPARE(segments->segmentCaption(1), QString("Part Of A Larger Page"));
    QCOMPARE(segments->selectedSegmentIndex(), 0);
    QCOMPARE(segments->segmentWidth(0) + segments->segmentWidth(1), 360);

    const QString dither = m_window->locationLbl112111()->text();
    QCOMPARE(dither.count('\n'), 3);
    QVERIFY(dither.contains(QString::fromUtf8("\u201cBarcodes\" option.")));
    QVERIFY(m_window->StaticText13111()->text().contains(Window1::kSupportEmail));
    QVERIFY(m_window->printFromSalesForceLbl()->text().contains(Window1::kPostageServiceName));
}

void Window1Test::accessorOfWrongClassFails()
{
    QVERIFY_THROWS_EXCEPTION(ControlClassError, m_window->controlAs<PushButtonT>("StartBtn"));
    QVERIFY_THROWS_EXCEPTION(ControlClassError, m_window->controlAs<LabelT>("Label16"));
    QVERIFY(m_window->controlAs<PushButton>("StartBtn") == m_window->StartBtn());
    QVERIFY(m_window->controlAs<LabelT>("noSuchControl") == nullptr);
}

void Window1Test::pagePanelRaisesChangeOnEveryAssignment()
{
    PagePanel *stack = m_window->PagePanel3();
    QSignalSpy change(stack, &PagePanel::Change);
    stack->setValue(3);
    stack->setValue(3); // the same page again still raises Change
    stack->setValue(23);
    stack->setValue(-1);
    QCOMPARE(change.count(), 2);
    QCOMPARE(stack->value(), 3);
    stack->setValue(0);
}

void Window1Test::popupWithRowsNeedNotSelectOne()
{
    PopupMenu popup;
    QSignalSpy change(&popup, &PopupMenu::Change);
    popup.AddRows({"a", "b", "c"});
    QCOMPARE(popup.ListIndex(), -1);
    QCOMPARE(popup.Text(), QString());
    QCOMPARE(change.count(), 0);
    popup.setListIndex(1);
    popup.setListIndex(1);
    QCOMPARE(change.count(), 2);
    popup.setListIndex(3); // past the last row: ignored
    QCOMPARE(change.count(), 2);
    popup.DeleteAllRows();
    QCOMPARE(popup.ListIndex(), -1);
    QCOMPARE(change.count(), 3);
}

void Window1Test::tabBarClickReachesTheWindow()
{
    TabView *tabs = m_window->MainTabs();
    QSignalSpy changed(tabs, &TabView::SelectedTabChanged);
    tabs->SelectTabAtIndex(1);
    QCOMPARE(changed.count(), 1);
    tabs->SelectTabAtIndex(0);
    QCOMPARE(changed.count(), 2);
}

// A real click on a tab of the bar: press and release at the tab's middle.
static void clickTab(Window1 *w, int tab)
{
    TabView *tabs = w->MainTabs();
    const int width = tabs->width() / int(tabs->Tabs.size());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, QPoint(width * tab + width / 2, tabs->height() / 2));
}

// No click throws away the wizard's work without a question: a click on the
// Install tab shown with work in the wizard asks before starting again, and
// so does leaving that work for the Maintenance tab; where nothing is lost,
// nothing is asked.
void Window1Test::tabClicksKeepTheWizardsWork_data()
{
    QTest::addColumn<int>("shownTab");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("answer"); // QMessageBox::NoButton: no question expected
    QTest::addColumn<int>("tabAfter");
    QTest::addColumn<int>("pageAfter");

    const int none = QMessageBox::NoButton, yes = QMessageBox::Yes, no = QMessageBox::No;
    QTest::newRow("Install shown, on the start page") << 0 << 0 << 0 << none << 0 << 0;
    QTest::newRow("Install shown, name typed, kept") << 0 << 7 << 0 << no << 0 << 7;
    QTest::newRow("Install shown, name typed, started again") << 0 << 7 << 0 << yes << 0 << 0;
    QTest::newRow("Install shown, install page, kept") << 0 << 14 << 0 << no << 0 << 14;
    QTest::newRow("Install shown, set-up complete") << 0 << 16 << 0 << none << 0 << 0;
    QTest::newRow("Maintenance from the name page, kept") << 0 << 7 << 1 << no << 0 << 7;
    QTest::newRow("Maintenance from the name page, left") << 0 << 7 << 1 << yes << 1 << 7;
    QTest::newRow("Maintenance from the start page") << 0 << 0 << 1 << none << 1 << 0;
    QTest::newRow("Install from Maintenance") << 1 << 7 << 0 << none << 0 << 0;
}

void Window1Test::tabClicksKeepTheWizardsWork()
{
    QFETCH(int, shownTab);
    QFETCH(int, page);
    QFETCH(int, clicked);
    QFETCH(int, answer);
    QFETCH(int, tabAfter);
    QFETCH(int, pageAfter);
    Window1 *w = m_window;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->mainPanel()->setCurrentIndex(1);
    {
        const QSignalBlocker quiet(w->MainTabs());
        w->MainTabs()->setSelectedTab(shownTab);
    }
    w->TabPanel1()->setCurrentIndex(shownTab);
    w->PagePanel3()->setCurrentIndex(page);
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars->setValue(UtilityMod::Keys::Name, QStringLiteral("Front Desk"));

    DialogHook::reset();
    DialogHook::setScripted(true);
    if (answer != QMessageBox::NoButton)
        DialogHook::pushAnswer(QMessageBox::StandardButton(answer));
    clickTab(w, clicked);
    QCOMPARE(DialogHook::shownTexts().size(), answer != QMessageBox::NoButton ? 2 : 0);
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QCOMPARE(DialogHook::unanswered(), 0);
    QCOMPARE(w->TabPanel1()->currentIndex(), tabAfter);
    QCOMPARE(w->MainTabs()->SelectedTab(), qint64(tabAfter));
    QCOMPARE(w->PagePanel3()->currentIndex(), pageAfter);
    // The work kept is the record too: nothing reset it.
    if (answer == QMessageBox::No)
        QCOMPARE(UtilityMod::printerVars->textOr(UtilityMod::Keys::Name), QStringLiteral("Front Desk"));
    DialogHook::reset();
    DialogHook::setScripted(false);
    w->PagePanel3()->setCurrentIndex(0);
}

// The question asked before a tab click throws the wizard's work away
// answers No to Return, its default: a Return meant for the page, or a
// hurried one, loses nothing. The real box, answered by the key.
void Window1Test::tabQuestionKeepsTheWorkOnReturn_data()
{
    QTest::addColumn<int>("clicked");
    QTest::newRow("Install tab: start again?") << 0;
    QTest::newRow("Maintenance tab: leave the set-up?") << 1;
}

void Window1Test::tabQuestionKeepsTheWorkOnReturn()
{
    QFETCH(int, clicked);
    Window1 *w = m_window;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->mainPanel()->setCurrentIndex(1);
    {
        const QSignalBlocker quiet(w->MainTabs());
        w->MainTabs()->setSelectedTab(0);
    }
    w->TabPanel1()->setCurrentIndex(0);
    w->PagePanel3()->setCurrentIndex(7);
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars->setValue(UtilityMod::Keys::Name, QStringLiteral("Front Desk"));
    bool asked = false;
    DialogHook::pushScript([&asked](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
        asked = true;
    });
    clickTab(w, clicked);
    QVERIFY(asked);
    QCOMPARE(w->TabPanel1()->currentIndex(), 0);
    QCOMPARE(w->MainTabs()->SelectedTab(), qint64(0));
    QCOMPARE(w->PagePanel3()->currentIndex(), 7);
    QCOMPARE(UtilityMod::printerVars->textOr(UtilityMod::Keys::Name), QStringLiteral("Front Desk"));
    w->PagePanel3()->setCurrentIndex(0);
}

// After a page change the keyboard is on the new page's first field, or its
// default button, never on Back: it stayed where the last page left it or
// went on to the next page's Back, and after the network page Return on the
// model page went back. Each row comes from that page's Back, focused.
void Window1Test::pageChangePutsTheKeyboardOnThePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::newRow("start: Get Started") << 0 << "StartBtn";
    QTest::newRow("connection: its popup") << 3 << "connectionPop";
    QTest::newRow("network printer: the address") << 4 << "EditField5";
    QTest::newRow("model: its popup") << 5 << "printerModelPop";
    // A question without a default: the page itself, where Return answers
    // nothing.
    QTest::newRow("ribbon: the question's page") << 6 << "";
    QTest::newRow("name: the name") << 7 << "EditField3";
    QTest::newRow("location: the location") << 8 << "EditField4";
    QTest::newRow("sizes: the size popup") << 9 << "sizesPop";
    QTest::newRow("courier: its popup") << 10 << "courierPop";
    QTest::newRow("second name: the name") << 13 << "nameFld2";
    QTest::newRow("install: Install Printer") << 14 << "addPrinterBtn";
    QTest::newRow("complete: the page") << 16 << "";
    QTest::newRow("whole page: the first choice") << 18 << "FullPageLblSeg";
    QTest::newRow("label type: its popup") << 19 << "labeltypepop";
    QTest::newRow("print content: its popup") << 20 << "ditherpop";
}

void Window1Test::pageChangePutsTheKeyboardOnThePage()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    Window1 *w = m_window;
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->mainPanel()->setCurrentIndex(1);
    {
        const QSignalBlocker quiet(w->MainTabs());
        w->MainTabs()->setSelectedTab(0);
    }
    w->TabPanel1()->setCurrentIndex(0);
    // The network sub-page: its listing asks no system tool.
    w->PagePanel4()->setCurrentIndex(1);
    // Coming from the model page with its Back focused (the start page's
    // row from the connection page's).
    const int from = page == 5 ? 6 : page == 0 ? 3 : 5;
    w->PagePanel3()->setValue(from);
    auto *back = qobject_cast<QWidget *>(w->controlObject(from == 6 ? "backBtn6" : from == 3 ? "backBtn3" : "backBtn5"));
    back->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), back);

    w->PagePanel3()->setValue(page);
    QWidget *expected = focus.isEmpty() ? w->PagePanel3()->widget(page) : qobject_cast<QWidget *>(w->controlObject(focus));
    if (auto *segments = qobject_cast<SegmentedButton *>(expected))
        expected = segments->segment(0);
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    w->PagePanel3()->setValue(0);
    w->PagePanel4()->setCurrentIndex(0);
}

// The advanced strip (and through its Send the raw command window) is
// reached by Alt-click on the Maintenance tab, by Control-click (Alt with a
// click is the window manager's on many desktops), and by its menu item.
void Window1Test::advancedStripRoutes_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("strip");

    QTest::newRow("click") << int(Qt::NoModifier) << false << false;
    QTest::newRow("Alt-click") << int(Qt::AltModifier) << false << true;
    QTest::newRow("Control-click") << int(Qt::ControlModifier) << false << true;
    QTest::newRow("Shift-click") << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("menu item") << int(Qt::NoModifier) << true << true;
}

void Window1Test::advancedStripRoutes()
{
    QFETCH(int, modifiers);
    QFETCH(bool, byMenu);
    QFETCH(bool, strip);
    Window1 *w = m_window;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->mainPanel()->setCurrentIndex(1);
    w->PagePanel3()->setCurrentIndex(0);
    w->MainTabs()->SelectTabAtIndex(0);
    platform::setKeyboardOverride(Qt::KeyboardModifiers(modifiers));
    if (byMenu)
        QVERIFY(w->_viewMaintenanceAdvanced_Action());
    else
        clickTab(w, 1);
    platform::setKeyboardOverride(std::nullopt);
    QCOMPARE(w->TabPanel1()->currentIndex(), 1);
    QCOMPARE(w->content()->height(), strip ? 670 : 540);
    for (QWidget *control : {static_cast<QWidget *>(w->sendBtn()), static_cast<QWidget *>(w->debugChk()),
                             static_cast<QWidget *>(w->pauseTxt())})
        QCOMPARE(control->isVisibleTo(w), strip);
    w->MainTabs()->SelectTabAtIndex(0);
}

void Window1Test::locksFollowTheWindowHeight()
{
    m_window->setWindowHeight(540);
    QCOMPARE(m_window->size(), QSize(736, 540));
    // Locked to all four edges: grows with the window; locked left and top:
    // stays.
    QCOMPARE(m_window->PagePanel3()->height(), 321 + 290);
    QCOMPARE(m_window->AdvRect()->geometry(), QRect(0, 544, 738, 135));
    QCOMPARE(m_window->demoTxt1()->mapTo(m_window->content(), QPoint(0, 0)), QPoint(679, 0));
    m_window->setWindowHeight(250);
    QCOMPARE(m_window->PagePanel3()->height(), 321);
}

// The Maintenance tab opens with the keyboard on its printer chooser, not
// where the hidden page's focus went on to: from the completion page that
// was "Uninstall", and two presses of Return removed every driver.
void Window1Test::maintenanceOpensOnThePrinterChooser()
{
    Window1 *w = m_window;
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->mainPanel()->setCurrentIndex(1);
    w->MainTabs()->SelectTabAtIndex(0);
    w->PagePanel3()->setCurrentIndex(16);
    w->instAnotherBtn()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->instAnotherBtn()));
    clickTab(w, 1);
    QCOMPARE(w->TabPanel1()->currentIndex(), 1);
    QWidget *expected = w->port()->isEnabled() ? static_cast<QWidget *>(w->port()) : w->refrBtn();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    w->MainTabs()->SelectTabAtIndex(0);
    w->PagePanel3()->setCurrentIndex(0);
}

// Return presses a page's default button (its Next, or "Install Printer"),
// or the button Tab reached; Escape presses its Back. A page without a
// forward button of its own (the ribbon question) takes no Return.
void Window1Test::returnAndEscapePressTheShownButtons_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus"); // "": the window
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed"); // "": none

    QTest::newRow("connection page, Return") << 3 << "" << int(Qt::Key_Return) << "nextBtn3";
    QTest::newRow("connection page, Enter") << 3 << "" << int(Qt::Key_Enter) << "nextBtn3";
    QTest::newRow("connection page, Escape") << 3 << "" << int(Qt::Key_Escape) << "backBtn3";
    QTest::newRow("connection page, Return on Back") << 3 << "backBtn3" << int(Qt::Key_Return) << "backBtn3";
    QTest::newRow("ribbon page, Return") << 6 << "" << int(Qt::Key_Return) << "";
    QTest::newRow("ribbon page, Escape") << 6 << "" << int(Qt::Key_Escape) << "backBtn6";
    QTest::newRow("courier page, Escape") << 10 << "" << int(Qt::Key_Escape) << "backBtn81131";
    QTest::newRow("whole-page question, Return") << 18 << "" << int(Qt::Key_Return) << "whatAppNextBtn";
    QTest::newRow("whole-page question, Escape") << 18 << "" << int(Qt::Key_Escape) << "whatAppBackBtn";
    QTest::newRow("whole-page question, Return on a choice")
        << 18 << "FullPageLblSeg" << int(Qt::Key_Return) << "whatAppNextBtn";
    QTest::newRow("install page, Escape") << 14 << "" << int(Qt::Key_Escape) << "AddPrinterBackBtn";
}

void Window1Test::returnAndEscapePressTheShownButtons()
{
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_window->mainPanel()->setCurrentIndex(1);
    m_window->TabPanel1()->setCurrentIndex(0);
    m_window->PagePanel3()->setCurrentIndex(page);
    // No control of an earlier row keeps the focus.
    if (QWidget *held = QApplication::focusWidget())
        held->clearFocus();
    // The network row: its Next lists no printers (no system command, no message).
    m_window->connectionPop()->setListIndex(1);
    if (!focus.isEmpty()) {
        auto *target = qobject_cast<QWidget *>(m_window->controlObject(focus));
        if (auto *segments = qobject_cast<SegmentedButton *>(target))
            target = segments->segment(segments->selectedSegmentIndex());
        target->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
    }
    QList<QPushButton *> buttons;
    for (QPushButton *button : m_window->PagePanel3()->widget(page)->findChildren<QPushButton *>())
        if (button->isVisibleTo(m_window))
            buttons << button;
    QStringList clicked;
    for (QPushButton *button : buttons)
        connect(button, &QPushButton::clicked, this, [&clicked, button] { clicked << button->objectName(); });
    QTest::keyClick(m_window, Qt::Key(key));
    for (QPushButton *button : buttons)
        disconnect(button, &QPushButton::clicked, this, nullptr);
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    m_window->PagePanel3()->setCurrentIndex(0);
    m_window->mainPanel()->setCurrentIndex(0);
}

// With no model chosen, Return on the install page presses "Install
// Printer", which says so and stays on its page. The page is shown as the
// wizard shows it (its change event runs), whatever page had the keyboard.
void Window1Test::returnInstallsOnTheInstallPage()
{
    m_window->mainPanel()->setCurrentIndex(1);
    m_window->TabPanel1()->setCurrentIndex(0);
    m_window->PagePanel3()->setValue(14);
    QSignalSpy install(m_window->addPrinterBtn(), &QPushButton::clicked);
    UtilityMod::model.reset();
    m_window->printerModelPop()->DeleteAllRows();
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::keyClick(m_window, Qt::Key_Return);
    QCOMPARE(install.count(), 1);
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QCOMPARE(m_window->PagePanel3()->currentIndex(), 14);
    m_window->PagePanel3()->setCurrentIndex(0);
    m_window->mainPanel()->setCurrentIndex(0);
}

// One picture per tab and per wizard page, at the height the page is shown
// at, for a person to look at.
// A shown container that deletes itself leaves no dangling overlay: hiding
// afterwards touches nothing freed.
// Help > Setup Guides in a build without a help folder tells the user so
// instead of doing nothing.
void Window1Test::setupGuidesWithoutHelpFolderSaySo()
{
    const QString folder = App::helpFolder();
    App::setHelpFolder(QString());
    DialogHook::reset();
    DialogHook::setScripted(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    // The form's window has no menu bar of its own; the item's handler.
    QVERIFY(m_window->_HelpSetup_Action());
    App::setHelpFolder(folder);
    const QStringList shown = DialogHook::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QLatin1String("setup guides are not available")), qPrintable(shown.first()));
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    DialogHook::setScripted(false);
}

void Window1Test::overlayThatDeletedItselfIsForgotten()
{
    auto *container = new QWidget;
    container->resize(100, 60);
    m_window->ShowOverlay(container);
    QCOMPARE(m_window->OverlayedControl.data(), container);
    delete container;
    QVERIFY(!m_window->OverlayedControl);
    m_window->HideOverlay();
    QVERIFY(m_window->OverlayCanvas()->isHidden());
    // The next overlay is shown without first closing a freed one.
    auto *next = new QWidget;
    m_window->ShowOverlay(next);
    QCOMPARE(m_window->OverlayedControl.data(), next);
    m_window->HideOverlay();
    QVERIFY(!m_window->OverlayedControl);
}

void Window1Test::screenshots()
{
    const QString dir = artifactsDir();
    m_window->show();
    m_window->mainPanel()->setCurrentIndex(0);
    QVERIFY(m_window->grab().save(dir + "/mainwindow-busy.png"));

    m_window->mainPanel()->setCurrentIndex(1);
    m_window->TabPanel1()->setCurrentIndex(0);
    for (int page = 0; page < 23; ++page) {
        const int height = page == 16 ? 351 : page == 14 ? 281 : page == 9 ? 270 : 250;
        m_window->setWindowHeight(height);
        m_window->PagePanel3()->setCurrentIndex(page);
        const QString file = dir + QStringLiteral("/mainwindow-install-page%1.png").arg(page, 2, 10, QChar('0'));
        QVERIFY(m_window->grab().save(file));
    }
    m_window->PagePanel4()->setCurrentIndex(1);
    m_window->PagePanel3()->setCurrentIndex(4);
    m_window->setWindowHeight(250);
    QVERIFY(m_window->grab().save(dir + "/mainwindow-install-page04-network.png"));
    m_window->PagePanel4()->setCurrentIndex(0);
    m_window->PagePanel3()->setCurrentIndex(0);

    m_window->MainTabs()->SelectTabAtIndex(1);
    m_window->TabPanel1()->setCurrentIndex(1);
    m_window->setWindowHeight(540);
    QVERIFY(m_window->grab().save(dir + "/mainwindow-maintenance.png"));
    const QStringList strip{"debugLbl", "debugChk", "delayLbl", "delayTxt", "chunkLbl", "chunkTxt",
                            "delChunkSaveBtn", "pauseTxt", "pauseLbl", "pauseSaveBtn", "sendTxt",
                            "sendLbl", "sendBtn", "sendFile", "sendLbl1", "sendBtn1"};
    for (const QString &name : strip)
        qobject_cast<QWidget *>(m_window->controlObject(name))->show();
    m_window->setWindowHeight(670);
    QVERIFY(m_window->grab().save(dir + "/mainwindow-maintenance-advanced.png"));
    for (const QString &name : strip)
        qobject_cast<QWidget *>(m_window->controlObject(name))->hide();
    m_window->MainTabs()->SelectTabAtIndex(0);
    m_window->TabPanel1()->setCurrentIndex(0);
    m_window->setWindowHeight(250);
    m_window->hide();
}

DIALOG_CASE_MAIN(Window1Test)
#include "Window1Test.moc"
