#include "ScreenFit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace ScreenFit {

namespace {

// What the window manager draws around a window it has not decorated yet,
// before it has decorated any: a title bar and thin edges.
const QMargins kFrameAllowance(1, 30, 1, 1);

const char kPageProperty[] = "scrollingPage";

// The frame the window manager drew around the last window it decorated:
// it draws the same around the next one, so that is the better guess for a
// window still to be framed (its title bar may be half the allowance's, at a
// scale of 1.5 or under another theme).
QMargins &learntFrame()
{
    static QMargins margins = kFrameAllowance;
    return margins;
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

QMargins ownFrame(const QWidget *w)
{
    const QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// Remembers the frame of a window the window manager has decorated with a
// title bar (a tool window's may be thinner).
void learn(const QWidget *w)
{
    if (hasFrame(w) && !(w->windowFlags() & Qt::FramelessWindowHint)
        && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
        learntFrame() = ownFrame(w);
}

// Where each shown window's frame last stood wholly on the screen.
QHash<const QWidget *, QPoint> &lastPlaces()
{
    static QHash<const QWidget *, QPoint> places;
    return places;
}

// Placements to come: fits queued, and waits for a window manager's frame.
int &waiting()
{
    static int count = 0;
    return count;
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
        if (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !isFramedWindow(w) || (type != QEvent::Show && !w->isVisible()))
            return false;
        learn(w);
        // A window the window manager is still placing: after its show, or
        // after its size changed, the window manager frames it, may move it
        // (to where its own rules put a window, or back to where it was
        // asked for before the frame was known) and may size it again.
        // Whatever it does in that while is fitted again; a move later is a
        // person's, who may put the window where they like.
        if (type == QEvent::Move) {
            if (!m_settling.contains(w) || m_settling.value(w).hasExpired(kSettleMs))
                return false;
        } else {
            if (!m_settling.contains(w))
                connect(w, &QObject::destroyed, this, [this, raw = w] { m_settling.remove(raw); });
            m_settling[w].start();
            // The size at once, before the window manager maps the window;
            // the place once the window's own show has placed it (a dialog
            // centres itself on its parent in its show event, after this
            // filter).
            bound(w);
        }
        if (!m_pending.contains(w)) {
            m_pending.insert(w);
            ++waiting();
            QMetaObject::invokeMethod(
                this, [this, window = QPointer<QWidget>(w), raw = w] { place(window, raw); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // How long after a show or a resize the window manager's moves are
    // taken as its placing, not a person's.
    static constexpr int kSettleMs = 1000;

    // Until the window manager has drawn the frame the place is judged by
    // the learnt frame, and judged again once the frame is there.
    void place(const QPointer<QWidget> &window, const QWidget *raw)
    {
        m_pending.remove(raw);
        --waiting();
        if (!window || !window->isVisible())
            return;
        fit(window);
        if (!hasFrame(window))
            whenFramed({window}, this, [window] { fit(window); });
    }

    QSet<const QWidget *> m_pending;
    QHash<const QWidget *, QElapsedTimer> m_settling;
};

// Waits for the window manager's frames on behalf of whenFramed, counted
// among the placements to come while it waits.
class FrameWait : public QObject {
public:
    FrameWait(const QList<QWidget *> &windows, QObject *context, std::function<void()> then)
        : QObject(context)
        , m_then(std::move(then))
    {
        for (QWidget *w : windows)
            m_windows.append(w);
        ++waiting();
        connect(&m_timer, &QTimer::timeout, this, &FrameWait::check);
        m_timer.start(kFrameWaitMs);
    }
    ~FrameWait() override
    {
        if (m_waiting)
            --waiting();
    }

private:
    // The window manager draws the frame a moment after the window shows: a
    // few tries, a short while apart.
    static constexpr int kFrameTries = 10;
    static constexpr int kFrameWaitMs = 50;

    void check()
    {
        bool framed = true;
        for (const QPointer<QWidget> &w : std::as_const(m_windows)) {
            if (!w || !w->isVisible()) {
                finish();
                return;
            }
            framed = framed && (hasFrame(w) || (w->windowFlags() & Qt::FramelessWindowHint));
        }
        if (framed || ++m_tries >= kFrameTries) {
            const std::function<void()> then = m_then;
            finish();
            then();
        }
    }

    void finish()
    {
        if (!m_waiting)
            return;
        m_waiting = false;
        m_timer.stop();
        --waiting();
        deleteLater();
    }

    QList<QPointer<QWidget>> m_windows;
    std::function<void()> m_then;
    QTimer m_timer;
    int m_tries = 0;
    bool m_waiting = true;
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
    if (hasFrame(window))
        return ownFrame(window);
    return learntFrame();
}

QRect frameOf(const QWidget *window)
{
    return window->geometry().marginsAdded(frameMargins(window));
}

QSize room(const QWidget *window)
{
    return availableArea(window).marginsRemoved(frameMargins(window)).size();
}

void whenFramed(const QList<QWidget *> &windows, QObject *context, std::function<void()> then)
{
    new FrameWait(windows, context, std::move(then));
}

bool placing()
{
    return waiting() > 0;
}

bool hasFrame(const QWidget *window)
{
    // While the window manager moves or sizes a window, Qt may read its
    // frame from the frame's old place and the window's new one: margins
    // below nothing or beyond any title bar are such a reading, not a frame.
    constexpr int kWidestEdge = 100;
    const QMargins m = ownFrame(window);
    const auto plausible = [](int edge) { return edge >= 0 && edge <= kWidestEdge; };
    return window->frameGeometry() != window->geometry() && plausible(m.left()) && plausible(m.top())
           && plausible(m.right()) && plausible(m.bottom());
}

void moveFrame(QWidget *window, const QPoint &at)
{
    // A window not made yet takes a move as its frame's (Qt asks the window
    // manager to put the frame there); one shown but not yet framed keeps
    // its own top left where it is moved to, and the frame grows around it.
    const QMargins m = frameMargins(window);
    if (hasFrame(window) || !window->testAttribute(Qt::WA_WState_Created))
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
        QHash<const QWidget *, QPoint> &places = lastPlaces();
        if (area.contains(frame)) {
            if (window->isVisible()) {
                if (!places.contains(window))
                    QObject::connect(window, &QObject::destroyed, [raw = window] { lastPlaces().remove(raw); });
                places.insert(window, frame.topLeft());
            }
        } else {
            // Off the screen: back where it last stood on it, if it fits
            // there still (the window manager may report a place it was
            // asked for before the window's own move, the top left corner
            // of the screen); else as little moved as it can be.
            const auto last = places.constFind(window);
            QPoint at(within(frame.left(), frame.width(), area.left(), area.width()),
                      within(frame.top(), frame.height(), area.top(), area.height()));
            if (last != places.constEnd() && area.contains(QRect(*last, frame.size())))
                at = *last;
            moveFrame(window, at);
        }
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
    // tabbing through the page expects; one larger than the viewport (a
    // picture, a canvas) shows from its start, where it is read, not from
    // its middle, where Qt would put it (a heading's first letters cut off).
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget *, QWidget *now) {
        QWidget *page = area->widget();
        if (!now || !page || !page->isAncestorOf(now))
            return;
        const QSize view = area->viewport()->size();
        if (now->width() > view.width() || now->height() > view.height()) {
            const QPoint start = now->mapTo(page, QPoint(0, 0));
            area->ensureVisible(start.x(), start.y(), 8, 8);
        } else {
            // One that shows together with the page's top is shown with it:
            // the tab bar or the heading above it stays in view.
            const QRect at(now->mapTo(page, QPoint(0, 0)), now->size());
            if (at.bottom() + 8 < view.height())
                area->verticalScrollBar()->setValue(0);
            if (at.right() + 8 < view.width())
                area->horizontalScrollBar()->setValue(0);
            area->ensureWidgetVisible(now, 8, 8);
        }
    });
    return area;
}

bool isScrollingPage(const QWidget *widget)
{
    return widget && widget->property(kPageProperty).toBool();
}

} // namespace ScreenFit
