#include "TabView.h"

#include "Desktop.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "Paths.h"
#include "Pictures.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcTabBar, "cardovel.ui.tabbar")

namespace {

// The gap between tabs and the margin at the left, top and bottom.
constexpr int kGap = 4;
// The glyph's baseline sits this much above the font's centred baseline.
constexpr int kGlyphRaise = 3;
constexpr const char *kIconFontFile = "fonts/MaterialSymbolsRounded_200ExtraLight.ttf";

struct IconRow {
    const char *name;
    char16_t codePoint;
};

// Generated from the shipped font by Resources/fonts/make_icon_table.py, in
// byte order of the names.
constexpr IconRow kIconRows[] = {
#include "IconNames.inc"
};

// Transparency in per cent: 0 opaque, 100 invisible.
void setTransparency(QPainter *g, double percent)
{
    g->setOpacity(1.0 - percent / 100.0);
}

// Corner arcs are given as the arc's width and height (its diameter); Qt's
// rounded rectangles take the radius. Outline and fills use this one reading.
void fillRoundRect(QPainter *g, const QColor &colour, int w, int h, int arc)
{
    g->setPen(Qt::NoPen);
    g->setBrush(colour);
    g->drawRoundedRect(QRectF(0, 0, w, h), arc / 2.0, arc / 2.0);
}

} // namespace

TabView::TabView(QWidget *parent)
    : QWidget(parent)
    , m_tabsDraw(new Canvas(this))
{
    setObjectName(QStringLiteral("TabView"));
    resize(300, 56);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);

    place(m_tabsDraw, "tabsDraw", {0, 0, 300, 56});
    m_tabsDraw->setFocusPolicy(Qt::NoFocus);
    // The bar handles the mouse itself; the canvas only draws.
    m_tabsDraw->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_tabsDraw, &Canvas::Paint, this, &TabView::tabsDraw_Paint);
}

void TabView::resizeEvent(QResizeEvent *event)
{
    // The canvas is anchored to all four edges.
    m_tabsDraw->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TabView::showEvent(QShowEvent *event)
{
    open();
    QWidget::showEvent(event);
}

void TabView::repaintTabs()
{
    ++m_repaints;
    m_tabsDraw->update();
}

void TabView::open()
{
    if (m_opened)
        return;
    m_opened = true;
    // An empty list gives no tab rather than one tab without a name.
    if (!InitialNames.isEmpty()) {
        const QStringList lines = InitialNames.split(QChar(13));
        for (const QString &line : lines) {
            const QStringList fields = line.split(QChar(9));
            Tabs.append(fields.value(0));
            Icons.append(fields.value(1));
        }
    }
    MousePos = QPointF(-1, -1);
    repaintTabs();
    emit Open();
}

QString TabView::TabIconAt(int index) const
{
    return index >= 0 && index < Icons.size() ? Icons.at(index) : QString();
}

void TabView::setTabIconAt(int index, const QString &iconName)
{
    if (index < 0 || index >= Icons.size() || iconName.isEmpty())
        return;
    Icons[index] = iconName;
    repaintTabs();
}

QString TabView::TabNameAt(int index) const
{
    return index >= 0 && index < Tabs.size() ? Tabs.at(index) : QString();
}

void TabView::setTabNameAt(int index, const QString &name)
{
    if (index < 0 || index >= Tabs.size() || name.isEmpty())
        return;
    Tabs[index] = name;
    repaintTabs();
}

void TabView::AddTab(const QString &name, const QString &iconName)
{
    Tabs.append(name);
    Icons.append(iconName);
    repaintTabs();
}

// Stores, repaints and announces. An index past the last tab is refused;
// there is no lower bound, so a negative index is stored and announced and
// then marks no tab.
void TabView::setSelectedTab(qint64 index)
{
    if (index > Tabs.size() - 1)
        return;
    mSelectedTab = index;
    repaintTabs();
    emit SelectedTabChanged(index);
}

void TabView::SelectTabAtIndex(qint64 index)
{
    if (index == -1 || index > Tabs.size() - 1)
        return;
    setSelectedTab(index);
    repaintTabs();
}

void TabView::SelectTabWithName(const QString &name)
{
    const qsizetype index = Tabs.indexOf(name);
    if (index < 0)
        return;
    setSelectedTab(index);
    repaintTabs();
}

QString TabView::GetIconString(const QString &iconName)
{
    const QByteArray key = iconName.toUtf8();
    const auto *end = std::end(kIconRows);
    const auto *row = std::lower_bound(std::begin(kIconRows), end, key.constData(),
                                       [](const IconRow &r, const char *k) { return std::strcmp(r.name, k) < 0; });
    if (row == end || std::strcmp(row->name, key.constData()) != 0)
        return QString();
    return QString(QChar(row->codePoint));
}

QString TabView::iconFontFamily()
{
    static const QString family = [] {
        const QString path = platform::Paths::instance().resourcesFolder() + QLatin1String(kIconFontFile);
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qCWarning(lcTabBar) << "icon font could not be loaded from" << path;
            return QString();
        }
        return families.first();
    }();
    return family;
}

// Draws the outline, then each tab: hover fill, selection fill and glyph.
// Records the hovered tab in Hovering and gives its name as the tooltip.
void TabView::tabsDraw_Paint(QPainter *g)
{
    // The canvas is anchored to every edge, so its area is the control's
    // (also before a pending resize has reached the canvas).
    const double w = width();
    const double h = height();
    const int n = int(Tabs.size());
    const QPalette pal = palette();
    const QColor frameColour = pal.color(QPalette::Mid);
    const QColor textColour = pal.color(QPalette::WindowText);

    // The tab under the pointer, by the geometry a click is judged by.
    Hovering = tabAt(MousePos);
    g->setRenderHint(QPainter::Antialiasing);

    // Outline over the whole canvas, opaque.
    const double outlineArc = CornerRadius + kGap;
    g->setPen(frameColour);
    g->setBrush(Qt::NoBrush);
    g->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), outlineArc / 2.0, outlineArc / 2.0);
    if (n == 0)
        return;

    const int tabWidth = int((w - kGap * (n + 1)) / n);
    const int tabHeight = int(h - 2 * kGap);

    QFont glyphFont(iconFontFamily());
    glyphFont.setPixelSize(FontSize); // the font size is in points of 1/72 inch, one pixel each
    const QFontMetrics metrics(glyphFont);

    g->translate(kGap, kGap);
    for (int i = 0; i < n; ++i) {
        const QString iconName = Icons.value(i);
        QColor glyphColour = textColour;
        setTransparency(g, 50);
        if (isEnabled()) {
            if (Hovering == i) {
                m_tabsDraw->setToolTip(Tabs.at(i));
                setToolTip(Tabs.at(i));
                setTransparency(g, Down ? 80 : 90);
                fillRoundRect(g, textColour, tabWidth, tabHeight, CornerRadius);
            }
            setTransparency(g, 0);
            // The accent, darkened where the desktop's own is too faint to
            // tell the selected tab from the others (3:1); its glyph in the
            // colour that reads on it.
            if (mSelectedTab == i && SelectionType == Filled) {
                const QColor under = CueBackground.isValid() ? CueBackground : pal.color(QPalette::Window);
                const QColor cue = platform::stateCueColour(MainMod::AccentColor(), under);
                fillRoundRect(g, cue, tabWidth, tabHeight, CornerRadius);
                glyphColour = platform::textOn(cue);
            }
        }
        g->setPen(glyphColour);
        g->setFont(glyphFont);
        const QString glyph = GetIconString(iconName);
        if (!glyph.isEmpty()) {
            const double x = (tabWidth - metrics.horizontalAdvance(glyph)) / 2.0;
            const double baseline = (h - metrics.height()) / 2.0 + metrics.ascent() - kGlyphRaise;
            g->drawText(QPointF(x, baseline), glyph);
        }
        g->translate(tabWidth + kGap, 0);
    }
}

void TabView::mouseMoveEvent(QMouseEvent *event)
{
    MousePos = event->position();
    repaintTabs();
    QWidget::mouseMoveEvent(event);
}

void TabView::enterEvent(QEnterEvent *event)
{
    repaintTabs();
    QWidget::enterEvent(event);
}

void TabView::leaveEvent(QEvent *event)
{
    // Left of every tab, so no tab is hovered.
    MousePos = QPointF(-10, -10);
    repaintTabs();
    QWidget::leaveEvent(event);
}

int TabView::tabAt(const QPointF &pos) const
{
    // The tabs as the paint draws them, strict edges: the gaps between them
    // belong to none. The paint's hover and a click both come from here, so
    // a click selects the tab drawn under it.
    const int n = int(Tabs.size());
    if (n == 0 || !isEnabled())
        return -1;
    const int tabWidth = int((width() - kGap * (n + 1)) / double(n));
    for (int i = 0; i < n; ++i) {
        const double left = kGap + i * (tabWidth + kGap);
        if (pos.x() > left && pos.x() < left + tabWidth)
            return i;
    }
    return -1;
}

void TabView::mousePressEvent(QMouseEvent *event)
{
    Down = true;
    // The press itself says where the pointer is: a click that comes with
    // no move before it (after keys were typed, or from a pointer that
    // jumped there) still lands on its tab.
    MousePos = event->position();
    m_pressedTab = tabAt(event->position());
    repaintTabs();
    event->accept(); // claim the press so the release comes here
}

// Selects the tab under the release when the press began on it, as a
// button does; a press that was dragged off its tab selects nothing.
void TabView::mouseReleaseEvent(QMouseEvent *event)
{
    const int released = tabAt(event->position());
    if (released >= 0 && released == m_pressedTab)
        setSelectedTab(released);
    m_pressedTab = -1;
    Down = false;
    repaintTabs();
    event->accept();
}

#include "moc_TabView.cpp"
