#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace ScreenFit {

namespace {

// What the window manager draws around a window it has not decorated yet:
// a title bar and thin edges.
const QMargins kFrameAllowance(1, 30, 1, 1);

const char kPageProperty[] = "scrollingPage";

bool hasKnownFrame(const QWidget *w)
{
    return w->frameGeometry() != w->geometry();
}

// The windows of the application that a window manager frames and a person
// sees as windows: not menus, popups' lists, tool tips or splash screens.
bool isFramedWindow(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// Windows being fitted now: the resize a fit makes raises the filter again.
QSet<const QWidget *> &fitting()
{
    static QSet<const QWidget *> set;
    return set;
}

// No larger than the room, no smaller than the window's minimum: a window of
// fixed size sizes itself by room().
void bound(QWidget *window)
{
    if (fitting().contains(window))
        return;
    fitting().insert(window);
    const QSize size = window->size().boundedTo(room(window)).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    fitting().remove(window);
}

class Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Resize)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !isFramedWindow(w) || (type == QEvent::Resize && !w->isVisible()))
            return false;
        // The size at once, before the window manager maps the window; the
        // place once the window's own show has placed it (a dialog centres
        // itself on its parent in its show event, after this filter).
        bound(w);
        if (!m_pending.contains(w)) {
            m_pending.insert(w);
            QMetaObject::invokeMethod(
                this, [this, window = QPointer<QWidget>(w), raw = w] { place(window, raw, kFrameTries); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    // The window manager draws the frame a moment after the window shows:
    // until then the place is judged by the allowance, and judged again
    // once the frame is there (a few tries, a short while apart).
    static constexpr int kFrameTries = 10;
    static constexpr int kFrameWaitMs = 50;

    void place(const QPointer<QWidget> &window, const QWidget *raw, int tries)
    {
        if (!window || !window->isVisible()) {
            m_pending.remove(raw);
            return;
        }
        fit(window);
        if (tries > 0 && !hasKnownFrame(window) && !(window->windowFlags() & Qt::FramelessWindowHint)) {
            QTimer::singleShot(kFrameWaitMs, this, [this, window, raw, tries] { place(window, raw, tries - 1); });
            return;
        }
        m_pending.remove(raw);
    }

    QSet<const QWidget *> m_pending;
};

} // namespace

void install()
{
    static QPointer<Filter> filter;
    if (filter || !qApp)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

QRect availableArea(const QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    if (hasKnownFrame(window)) {
        const QRect f = window->frameGeometry(), g = window->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    return kFrameAllowance;
}

QRect frameOf(const QWidget *window)
{
    return window->geometry().marginsAdded(frameMargins(window));
}

QSize room(const QWidget *window)
{
    return availableArea(window).marginsRemoved(frameMargins(window)).size();
}

void moveFrame(QWidget *window, const QPoint &at)
{
    const QMargins m = frameMargins(window);
    if (hasKnownFrame(window))
        window->move(at);
    else
        window->move(at + QPoint(m.left(), m.top()));
}

int within(int wanted, int length, int low, int size)
{
    if (length >= size)
        return low;
    return qBound(low, wanted, low + size - length);
}

void fit(QWidget *window)
{
    if (!window || fitting().contains(window))
        return;
    const QRect area = availableArea(window);
    if (area.isEmpty())
        return;
    bound(window);
    fitting().insert(window);
    // A window the window manager is still to place, it places: on the
    // screen, where it fits.
    if (window->isVisible() || window->testAttribute(Qt::WA_Moved)) {
        const QRect frame = frameOf(window);
        const QPoint at(within(frame.left(), frame.width(), area.left(), area.width()),
                        within(frame.top(), frame.height(), area.top(), area.height()));
        if (at != frame.topLeft())
            moveFrame(window, at);
    }
    fitting().remove(window);
}

QScrollArea *scrollingPage(QWidget *page)
{
    QWidget *parent = page->parentWidget();
    const QRect at = page->geometry();
    const bool shown = !page->isHidden();
    auto *area = new QScrollArea(parent);
    area->setObjectName(page->objectName() + QLatin1String("Scroll"));
    area->setProperty(kPageProperty, true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes to the page's controls
    area->setWidgetResizable(false);
    // The window's own background shows through, as it did behind the page.
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->stackUnder(page);
    area->setGeometry(at);
    const QSize size = page->size();
    area->setWidget(page);
    page->resize(size);
    area->setVisible(shown);
    // The control the keyboard reaches is brought into view, as a person
    // tabbing through the page expects.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget *, QWidget *now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now, 8, 8);
    });
    return area;
}

bool isScrollingPage(const QWidget *widget)
{
    return widget && widget->property(kPageProperty).toBool();
}

} // namespace ScreenFit
