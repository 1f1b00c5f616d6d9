// The icon tab bar: icon-name look-up, reading of the tab list, selection with
// its change events, hover and clicks by pointer position, and its drawing.
#include "Desktop.h"
#include "FormControls.h"
#include "Paths.h"
#include "TabView.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kMainTabs = QStringLiteral("Install\tprint_add\rMaintenance\tbuild");

// The main window's instance: 298 x 38, two tabs, opened.
void makeMainTabs(TabView &tabs)
{
    tabs.resize(298, 38);
    tabs.InitialNames = kMainTabs;
    tabs.open();
}

// One paint of the tab canvas, as the framework would run it; it records the
// hovered tab. Returns the picture.
QImage paintOnce(TabView &tabs)
{
    QImage picture(tabs.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter g(&picture);
    tabs.tabsDraw_Paint(&g);
    return picture;
}

void send(TabView &tabs, QEvent::Type type, const QPointF &pos)
{
    QMouseEvent event(type, pos, tabs.mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&tabs, &event);
}

void moveTo(TabView &tabs, const QPointF &pos)
{
    send(tabs, QEvent::MouseMove, pos);
    paintOnce(tabs);
}

} // namespace

class TabViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void iconString_data();
    void iconString();
    void iconFontHasTheTabGlyphs();
    void tabList_data();
    void tabList();
    void namesAndIconsByIndex();
    void selectionByCode_data();
    void selectionByCode();
    void selectionBeforeOpenIsRefused();
    void hover_data();
    void hover();
    void clicks();
    void clickByPosition_data();
    void clickByPosition();
    void disabledBarIgnoresThePointer();
    void selectedTabIsFilledInAccentColour();
};

void TabViewTest::initTestCase()
{
    // The bundle's fonts folder has the same layout as Resources/ in the tree.
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/"));
}

void TabViewTest::iconString_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codePoint"); // 0: no character

    QTest::newRow("Install tab") << "print_add" << 0xF7A2;
    QTest::newRow("Maintenance tab") << "build" << 0xF8CD;
    QTest::newRow("alias clear") << "clear" << 0xE5CD;
    QTest::newRow("alias close") << "close" << 0xE5CD;
    QTest::newRow("renumbered home") << "home" << 0xE9B2;
    QTest::newRow("largest alias group") << "star_purple500" << 0xF09A;
    QTest::newRow("first name") << "10k" << 0xE951;
    QTest::newRow("last name") << "zoom_out_map" << 0xE56B;
    QTest::newRow("highest code point") << "wallet" << 0xF8FF;
    QTest::newRow("published misspelling") << "flourescent" << 0xF07D;
    QTest::newRow("empty name") << "" << 0;
    QTest::newRow("unknown name") << "no_such_icon" << 0;
    QTest::newRow("prefix of a name") << "print_ad" << 0;
    QTest::newRow("trailing blank") << "build " << 0;
}

void TabViewTest::iconString()
{
    QFETCH(QString, name);
    QFETCH(int, codePoint);
    const QString glyph = TabView::GetIconString(name);
    if (codePoint == 0) {
        QVERIFY(glyph.isEmpty());
        return;
    }
    QCOMPARE(glyph.size(), 1);
    QCOMPARE(int(glyph.at(0).unicode()), codePoint);
    QCOMPARE(glyph.toUtf8().size(), 3);
}

void TabViewTest::iconFontHasTheTabGlyphs()
{
    const QString family = TabView::iconFontFamily();
    QVERIFY2(!family.isEmpty(), "the icon font did not load");
    QFont font(family);
    font.setPixelSize(22);
    const QFontMetrics metrics(font);
    QVERIFY(metrics.inFont(QChar(0xF7A2)));
    QVERIFY(metrics.inFont(QChar(0xF8CD)));
}

void TabViewTest::tabList_data()
{
    QTest::addColumn<QString>("initialNames");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("icons");

    QTest::newRow("main window") << kMainTabs << QStringList{"Install", "Maintenance"}
                                 << QStringList{"print_add", "build"};
    QTest::newRow("closing CR adds an empty tab")
        << "A\ta\r" << QStringList{"A", ""} << QStringList{"a", ""};
    QTest::newRow("third field dropped") << "A\ta\tb" << QStringList{"A"} << QStringList{"a"};
    QTest::newRow("line without TAB") << "A" << QStringList{"A"} << QStringList{""};
    QTest::newRow("LF stays in the name")
        << "A\ta\r\nB\tb" << QStringList{"A", "\nB"} << QStringList{"a", "b"};
    QTest::newRow("empty list gives no tab") << "" << QStringList{} << QStringList{};
}

void TabViewTest::tabList()
{
    QFETCH(QString, initialNames);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, icons);

    TabView bar;
    bar.InitialNames = initialNames;
    QSignalSpy opened(&bar, &TabView::Open);
    QSignalSpy changed(&bar, &TabView::SelectedTabChanged);
    bar.open();
    bar.open(); // the list is read once
    QCOMPARE(bar.Tabs, tabs);
    QCOMPARE(bar.Icons, icons);
    QCOMPARE(bar.MousePos, QPointF(-1, -1));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(changed.count(), 0);
}

void TabViewTest::namesAndIconsByIndex()
{
    TabView bar;
    makeMainTabs(bar);
    const int repaints = bar.repaintRequests();

    // Out of range reads are empty; out of range or empty writes change and
    // repaint nothing.
    QCOMPARE(bar.TabNameAt(-1), QString());
    QCOMPARE(bar.TabNameAt(2), QString());
    QCOMPARE(bar.TabIconAt(2), QString());
    bar.setTabNameAt(-1, "X");
    bar.setTabNameAt(2, "X");
    bar.setTabIconAt(2, "home");
    bar.setTabNameAt(0, "");
    bar.setTabIconAt(1, "");
    QCOMPARE(bar.Tabs, (QStringList{"Install", "Maintenance"}));
    QCOMPARE(bar.Icons, (QStringList{"print_add", "build"}));
    QCOMPARE(bar.repaintRequests(), repaints);

    bar.setTabNameAt(1, "Service");
    bar.setTabIconAt(1, "home");
    QCOMPARE(bar.TabNameAt(1), QString("Service"));
    QCOMPARE(bar.TabIconAt(1), QString("home"));
    QCOMPARE(bar.repaintRequests(), repaints + 2);

    // An added tab takes the next index; empty and repeated names are kept.
    bar.AddTab("Service", "");
    QCOMPARE(bar.Tabs.size(), 3);
    QCOMPARE(bar.TabNameAt(2), QString("Service"));
    QCOMPARE(bar.TabIconAt(2), QString());
    QCOMPARE(bar.repaintRequests(), repaints + 3);
}

void TabViewTest::selectionByCode_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QList<qint64>>("events");
    QTest::addColumn<qint64>("selected");

    QTest::newRow("index 1") << "index" << "1" << QList<qint64>{1} << qint64(1);
    QTest::newRow("index past the last") << "index" << "2" << QList<qint64>{} << qint64(0);
    QTest::newRow("index -1") << "index" << "-1" << QList<qint64>{} << qint64(0);
    QTest::newRow("setter 1") << "setter" << "1" << QList<qint64>{1} << qint64(1);
    QTest::newRow("setter past the last") << "setter" << "2" << QList<qint64>{} << qint64(0);
    QTest::newRow("setter, already selected") << "setter" << "0" << QList<qint64>{0} << qint64(0);
    QTest::newRow("setter, negative is kept") << "setter" << "-3" << QList<qint64>{-3} << qint64(-3);
    QTest::newRow("name") << "name" << "Maintenance" << QList<qint64>{1} << qint64(1);
    QTest::newRow("unknown name") << "name" << "Nowhere" << QList<qint64>{} << qint64(0);
}

void TabViewTest::selectionByCode()
{
    QFETCH(QString, how);
    QFETCH(QString, argument);
    QFETCH(QList<qint64>, events);
    QFETCH(qint64, selected);

    TabView bar;
    makeMainTabs(bar);
    QList<qint64> seen;
    // The handler reads the selection it is told of.
    connect(&bar, &TabView::SelectedTabChanged, &bar, [&](qint64 index) {
        QCOMPARE(bar.SelectedTab(), index);
        seen.append(index);
    });
    if (how == "index")
        bar.SelectTabAtIndex(argument.toLongLong());
    else if (how == "setter")
        bar.setSelectedTab(argument.toLongLong());
    else
        bar.SelectTabWithName(argument);
    QCOMPARE(seen, events);
    QCOMPARE(bar.SelectedTab(), selected);
}

void TabViewTest::selectionBeforeOpenIsRefused()
{
    TabView bar;
    bar.InitialNames = kMainTabs;
    QSignalSpy changed(&bar, &TabView::SelectedTabChanged);
    bar.setSelectedTab(1);
    bar.SelectTabAtIndex(0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(bar.SelectedTab(), qint64(0));
}

void TabViewTest::hover_data()
{
    // On the 298 x 38 bar the tabs span x 4..147 and 151..294; both edges are
    // outside, and y is not looked at.
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("hovering");

    QTest::newRow("left margin") << QPointF(2, 19) << -1;
    QTest::newRow("left edge of tab 0") << QPointF(4, 19) << -1;
    QTest::newRow("inside tab 0") << QPointF(5, 19) << 0;
    QTest::newRow("top margin over tab 0") << QPointF(60, 1) << 0;
    QTest::newRow("right edge of tab 0") << QPointF(147, 19) << -1;
    QTest::newRow("gap") << QPointF(149, 19) << -1;
    QTest::newRow("left edge of tab 1") << QPointF(151, 19) << -1;
    QTest::newRow("inside tab 1") << QPointF(152, 37) << 1;
    QTest::newRow("right margin") << QPointF(296, 19) << -1;
}

void TabViewTest::hover()
{
    QFETCH(QPointF, pos);
    QFETCH(int, hovering);
    TabView bar;
    makeMainTabs(bar);
    moveTo(bar, pos);
    QCOMPARE(bar.Hovering, hovering);
    if (hovering >= 0)
        QCOMPARE(bar.tabsDraw()->toolTip(), bar.Tabs.at(hovering));
}

void TabViewTest::clicks()
{
    TabView bar;
    makeMainTabs(bar);
    QSignalSpy changed(&bar, &TabView::SelectedTabChanged);

    // A click on tab 1 selects it once, and the handler runs while Down holds.
    bool downInHandler = false;
    connect(&bar, &TabView::SelectedTabChanged, &bar, [&] { downInHandler = bar.Down; });
    moveTo(bar, QPointF(200, 19));
    send(bar, QEvent::MouseButtonPress, QPointF(200, 19));
    QVERIFY(bar.Down);
    send(bar, QEvent::MouseButtonRelease, QPointF(200, 19));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().first().toLongLong(), qint64(1));
    QVERIFY(downInHandler);
    QVERIFY(!bar.Down);

    // The selected tab clicked again raises the event again.
    send(bar, QEvent::MouseButtonPress, QPointF(200, 19));
    send(bar, QEvent::MouseButtonRelease, QPointF(200, 19));
    QCOMPARE(changed.count(), 2);

    // A click in the gap selects nothing and clears Down.
    moveTo(bar, QPointF(149, 19));
    send(bar, QEvent::MouseButtonPress, QPointF(149, 19));
    send(bar, QEvent::MouseButtonRelease, QPointF(149, 19));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!bar.Down);

    // Leaving the bar unhovers every tab but keeps the last tooltip.
    moveTo(bar, QPointF(200, 19));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&bar, &leave);
    paintOnce(bar);
    QCOMPARE(bar.MousePos, QPointF(-10, -10));
    QCOMPARE(bar.Hovering, -1);
    QCOMPARE(bar.tabsDraw()->toolTip(), QString("Maintenance"));
}

// A click lands on the tab under it, whatever pointer moves were (or were
// not) seen before: keys typed in the window, or a pointer that jumped onto
// the bar, leave no move behind. A press dragged off its tab selects nothing.
void TabViewTest::clickByPosition_data()
{
    QTest::addColumn<QPointF>("lastMove"); // (-10, -10): the pointer left the bar, no move since
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<int>("selected"); // -1: no selection event

    QTest::newRow("no move since the pointer left") << QPointF(-10, -10) << QPointF(200, 19) << QPointF(200, 19) << 1;
    QTest::newRow("last move over the other tab") << QPointF(50, 19) << QPointF(200, 19) << QPointF(200, 19) << 1;
    QTest::newRow("release a little aside, same tab") << QPointF(-10, -10) << QPointF(60, 19) << QPointF(70, 30) << 0;
    QTest::newRow("dragged to the other tab") << QPointF(50, 19) << QPointF(50, 19) << QPointF(250, 19) << -1;
    QTest::newRow("dragged off the bar") << QPointF(200, 19) << QPointF(200, 19) << QPointF(400, 19) << -1;
    QTest::newRow("pressed in the gap") << QPointF(-10, -10) << QPointF(149, 19) << QPointF(149, 19) << -1;
}

void TabViewTest::clickByPosition()
{
    QFETCH(QPointF, lastMove);
    QFETCH(QPointF, press);
    QFETCH(QPointF, release);
    QFETCH(int, selected);
    TabView bar;
    makeMainTabs(bar);
    bar.setSelectedTab(0);
    if (lastMove.x() >= 0) {
        moveTo(bar, lastMove);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&bar, &leave);
        paintOnce(bar);
    }
    QSignalSpy changed(&bar, &TabView::SelectedTabChanged);
    send(bar, QEvent::MouseButtonPress, press);
    send(bar, QEvent::MouseButtonRelease, release);
    QCOMPARE(changed.count(), selected >= 0 ? 1 : 0);
    if (selected >= 0)
        QCOMPARE(bar.SelectedTab(), qint64(selected));
    QVERIFY(!bar.Down);
}

void TabViewTest::disabledBarIgnoresThePointer()
{
    TabView bar;
    makeMainTabs(bar);
    bar.setEnabled(false);
    bar.MousePos = QPointF(200, 19);
    paintOnce(bar);
    QCOMPARE(bar.Hovering, -1);
    QVERIFY(bar.tabsDraw()->toolTip().isEmpty());
}

// Pixel check: the selected tab's slot is filled in the accent colour, the
// other one is not, and the fill follows the selection.
void TabViewTest::selectedTabIsFilledInAccentColour()
{
    const QColor accent(0xD0, 0x20, 0x40);
    platform::setAccentColorOverride(accent);
    TabView bar;
    makeMainTabs(bar);
    // A point inside each tab, clear of the rounded corners and the glyph.
    const QPoint inTab0(20, 19), inTab1(167, 19);

    QImage picture = paintOnce(bar);
    QCOMPARE(picture.pixelColor(inTab0), accent);
    QVERIFY(picture.pixelColor(inTab1) != accent);

    bar.SelectTabAtIndex(1);
    picture = paintOnce(bar);
    QCOMPARE(picture.pixelColor(inTab1), accent);
    QVERIFY(picture.pixelColor(inTab0) != accent);

    // Another selection type marks nothing.
    bar.SelectionType = 1;
    picture = paintOnce(bar);
    QVERIFY(picture.pixelColor(inTab1) != accent);
    platform::setAccentColorOverride(std::nullopt);
}

QTEST_MAIN(TabViewTest)
#include "TabViewTest.moc"
