// The main window's form built offscreen: every control of the layout tables
// (data/form-controls.tsv) with its class, container, place, text and state;
// the frame's initial state; accessors; the page panels' change events; the
// edge locks; Return and Escape; and a screenshot of every tab and wizard page.
#include "ArtifactsDir.h"
#include "ButtonBox.h"
#include "Controls.h"
#include "Desktop.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "TabView.h"
#include "Window1.h"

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

QList<Expected> readForm()
{
    QList<Expected> rows;
    QFile file(QStringLiteral(CARDOVEL_SOURCE_DIR "/tests/mainwindow/data/form-controls.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('\t');
        Expected e;
        e.name = f.value(0);
        e.cls = f.value(1);
        e.container = f.value(2);
        const QStringList p = f.value(3).split(',');
        if (p.size() == 4) {
            e.place = QRect(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
            e.hasPlace = true;
        }
        e.hidden = f.value(4) == "1";
        e.disabled = f.value(5) == "1";
        e.text = f.value(6);
        rows.append(e);
    }
    return rows;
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
    void everyTableControlExistsAndNoneTwice();
    void freshWindow();
    void pagesAndRows();
    void accessorOfWrongClassFails();
    void pagePanelRaisesChangeOnEveryAssignment();
    void popupWithRowsNeedNotSelectOne();
    void tabBarClickReachesTheWindow();
    void locksFollowTheWindowHeight();
    void returnAndEscapePressTheShownButtons();
    void overlayThatDeletedItselfIsForgotten();
    void screenshots();

private:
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
    const QList<Expected> rows = readForm();
    QVERIFY(rows.size() > 150);
    for (const Expected &e : rows)
        QTest::newRow(qPrintable(e.name)) << e;
}

void Window1Test::controls()
{
    QFETCH(Expected, e);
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
    QCOMPARE(m_window->sizesLst()->columnWidths(), QString("85%,0,0,15%"));
    QCOMPARE(m_window->ListBox1()->columnCount(), 2);
    QCOMPARE(m_window->ListBox2()->columnCount(), 4);
    QVERIFY(m_window->CheckBox1()->isChecked());
    QVERIFY(!m_window->debugChk()->isChecked());
    QVERIFY(m_window->sendFile()->isReadOnly());
    QCOMPARE(m_window->widTxt()->placeholderText(), QString("Width (in)"));
    QVERIFY(m_window->addPrinterBtn()->property("default").toBool());
    QVERIFY(m_window->nextBtn3()->property("cancel").toBool());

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

void Window1Test::returnAndEscapePressTheShownButtons()
{
    m_window->mainPanel()->setCurrentIndex(1);
    m_window->PagePanel3()->setCurrentIndex(14);
    QSignalSpy install(m_window->addPrinterBtn(), &QPushButton::clicked);
    // With no model chosen, the install step says so and stays on its page.
    UtilityMod::model.reset();
    m_window->printerModelPop()->DeleteAllRows();
    DialogHook::setScripted(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::keyClick(m_window, Qt::Key_Return);
    QCOMPARE(install.count(), 1);
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QCOMPARE(m_window->PagePanel3()->currentIndex(), 14);
    DialogHook::reset();
    DialogHook::setScripted(false);

    m_window->PagePanel3()->setCurrentIndex(3);
    // The network row: its Next lists no printers (no system command, no message).
    m_window->connectionPop()->setListIndex(1);
    QSignalSpy next(m_window->nextBtn3(), &QPushButton::clicked);
    QSignalSpy back(m_window->backBtn3(), &QPushButton::clicked);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QCOMPARE(next.count() + back.count(), 1);
    QTest::keyClick(m_window, Qt::Key_Return); // no default button on page 3
    QCOMPARE(install.count(), 1);
    m_window->PagePanel3()->setCurrentIndex(0);
    m_window->mainPanel()->setCurrentIndex(0);
}

// One picture per tab and per wizard page, at the height the page is shown
// at, for a person to look at.
// A shown container that deletes itself leaves no dangling overlay: hiding
// afterwards touches nothing freed.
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
