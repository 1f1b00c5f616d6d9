#include "Beside.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace {

// A title bar's height, for a window whose frame the window manager has not
// drawn yet.
constexpr int kTitleAllowance = 30;

// The start of a span of `length` that stays within [low, low + room) and is
// as near to `wanted` as it can be.
int within(int wanted, int length, int low, int room)
{
    if (length >= room)
        return low;
    return qBound(low, wanted, low + room - length);
}

// The explained window's left (or top) edge when it and the helper stand in
// one row (or column) inside the span, moved as little as it can be; the
// helper goes after it (after = true) or before it. -1 when they do not fit.
struct Row {
    int explained = 0;
    int helper = 0;
    int moved = 0;
};

bool fitRow(int at, int length, int helperLength, int low, int room, int gap, bool after, Row *row)
{
    if (length + gap + helperLength > room)
        return false;
    int start = at;
    if (after)
        start = qMin(start, low + room - (length + gap + helperLength));
    else
        start = qMax(start, low + helperLength + gap);
    start = qBound(low, start, low + room - length);
    row->explained = start;
    row->helper = after ? start + length + gap : start - gap - helperLength;
    row->moved = std::abs(start - at);
    return true;
}

} // namespace

BesidePlaces besidePlaces(const QRect &explained, const QSize &helper, const QRect &screen, int gap)
{
    BesidePlaces places;
    const QRect e = explained;
    const int w = helper.width(), h = helper.height();
    // The explained window itself, brought onto the screen where it can be.
    const QPoint home(within(e.left(), e.width(), screen.left(), screen.width()),
                      within(e.top(), e.height(), screen.top(), screen.height()));
    const QRect shown(home, e.size());
    places.explained = home;

    // 1. Beside the window where it stands.
    const int helperTop = within(shown.top(), h, screen.top(), screen.height());
    const int helperLeft = within(shown.left() + (shown.width() - w) / 2, w, screen.left(), screen.width());
    const QPoint candidates[] = {
        {shown.right() + 1 + gap, helperTop},
        {shown.left() - gap - w, helperTop},
        {helperLeft, shown.bottom() + 1 + gap},
        {helperLeft, shown.top() - gap - h},
    };
    for (const QPoint &at : candidates) {
        const QRect r(at, helper);
        if (screen.contains(r) && !r.intersects(shown)) {
            places.helper = at;
            return places;
        }
    }

    // 2. Both moved as little as they must: side by side, else stacked.
    Row best;
    bool found = false;
    // The helper after the window or before it, whichever moves it less.
    const auto bestRow = [&](int at, int length, int helperLength, int low, int room) {
        for (bool after : {true, false}) {
            Row row;
            if (fitRow(at, length, helperLength, low, room, gap, after, &row) && (!found || row.moved < best.moved)) {
                best = row;
                found = true;
            }
        }
    };
    if (qMax(e.height(), h) <= screen.height()) {
        bestRow(shown.left(), e.width(), w, screen.left(), screen.width());
        if (found) {
            places.explained = QPoint(best.explained, shown.top());
            places.helper = QPoint(best.helper, helperTop);
            return places;
        }
    }
    if (qMax(e.width(), w) <= screen.width()) {
        bestRow(shown.top(), e.height(), h, screen.top(), screen.height());
        if (found) {
            places.explained = QPoint(shown.left(), best.explained);
            places.helper = QPoint(helperLeft, best.helper);
            return places;
        }
    }

    // 3. No room for both: the two screen edges, the least overlap there is.
    places.overlap = true;
    places.explained = QPoint(screen.left(), shown.top());
    places.helper = QPoint(qMax(screen.left(), screen.left() + screen.width() - w), helperTop);
    return places;
}

namespace {

// What the window manager draws around a window it has not decorated yet
// (Qt knows a frame only once it is there): a title bar and thin edges.
const QMargins kFrameAllowance(1, kTitleAllowance, 1, 1);

bool hasKnownFrame(const QWidget *w)
{
    return w->frameGeometry() != w->geometry();
}

// The frame's rectangle, the allowance standing in for one not drawn yet.
QRect frameOf(const QWidget *w)
{
    return hasKnownFrame(w) ? w->frameGeometry() : w->geometry().marginsAdded(kFrameAllowance);
}

// Puts the frame's corner at the point. Until the frame is drawn, Qt places
// the window itself where it is moved to (the frame then grows around it):
// the window goes in by the allowance, or its title bar would lie above the
// point, off the screen at its top.
void moveFrame(QWidget *w, const QPoint &at)
{
    if (hasKnownFrame(w))
        w->move(at);
    else
        w->move(at + QPoint(kFrameAllowance.left(), kFrameAllowance.top()));
}

} // namespace

void placeBeside(QWidget *helper, QWidget *explained)
{
    if (!helper || !explained)
        return;
    QScreen *screen = explained->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect e = frameOf(explained);
    const QRect h = frameOf(helper);
    const BesidePlaces places = besidePlaces(e, h.size(), screen->availableGeometry());
    if (places.explained != e.topLeft())
        moveFrame(explained, places.explained);
    moveFrame(helper, places.helper);
}
