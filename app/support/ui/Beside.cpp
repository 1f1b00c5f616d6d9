#include "Beside.h"

#include "ButtonBox.h"
#include "ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

using ScreenFit::within;

// The explained window's left (or top) edge when it and the helper stand in
// one row (or column) inside the span, moved as little as it can be; the
// helper goes after it (after = true) or before it. False when they do not
// fit.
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

// The helper and the explained window in one row (horizontal) or column,
// both moved as little as they must; false when the screen has no room.
bool arrange(const QRect &shown, const QSize &helper, const QRect &screen, int gap, bool sideBySide,
             BesidePlaces *places)
{
    const int w = helper.width(), h = helper.height();
    const QRect &e = shown;
    Row best;
    bool found = false;
    const auto bestRow = [&](int at, int length, int helperLength, int low, int room) {
        for (bool after : {true, false}) {
            Row row;
            if (fitRow(at, length, helperLength, low, room, gap, after, &row) && (!found || row.moved < best.moved)) {
                best = row;
                found = true;
            }
        }
    };
    if (sideBySide) {
        if (qMax(e.height(), h) > screen.height())
            return false;
        bestRow(e.left(), e.width(), w, screen.left(), screen.width());
        if (found) {
            places->explained = QPoint(best.explained, e.top());
            places->helper = QPoint(best.helper, within(e.top(), h, screen.top(), screen.height()));
        }
    } else {
        if (qMax(e.width(), w) > screen.width())
            return false;
        bestRow(e.top(), e.height(), h, screen.top(), screen.height());
        if (found) {
            places->explained = QPoint(e.left(), best.explained);
            places->helper = QPoint(within(e.left() + (e.width() - w) / 2, w, screen.left(), screen.width()), best.helper);
        }
    }
    if (found)
        places->helperSize = helper;
    return found;
}

int area(const QSize &s)
{
    return s.width() * s.height();
}

// The helper's rectangle lies on the screen over none of the controls.
bool clearOf(const QRect &at, const QList<QRect> &controls, const QRect &screen)
{
    if (!screen.contains(at))
        return false;
    for (const QRect &control : controls)
        if (at.intersects(control))
            return false;
    return true;
}

// The rectangle grown edge by edge (right, down, left, up) as far as it
// stays clear and no larger than `most`: the helper fills the free corner
// it was found in.
QRect grown(QRect at, const QSize &most, const QList<QRect> &controls, const QRect &screen)
{
    for (int edge = 0; edge < 4; ++edge) {
        for (int step = 64; step >= 1; step /= 2) {
            for (;;) {
                QRect next = at;
                switch (edge) {
                case 0: next.setRight(at.right() + step); break;
                case 1: next.setBottom(at.bottom() + step); break;
                case 2: next.setLeft(at.left() - step); break;
                default: next.setTop(at.top() - step); break;
                }
                if (next.width() > most.width() || next.height() > most.height() || !clearOf(next, controls, screen))
                    break;
                at = next;
            }
        }
    }
    return at;
}

// Step 4: the largest helper, between its size and its minimum, that lies
// on the screen over none of the controls, over as little of the explained
// window as it can; then grown to fill the free space it lies in.
bool overNoControl(const BesideRequest &r, const QRect &shown, BesidePlaces *places)
{
    // The controls go where the explained window is brought.
    const QPoint moved = shown.topLeft() - r.explained.topLeft();
    QList<QRect> controls;
    for (const QRect &control : r.controls)
        controls.append(control.translated(moved));
    const QSize most = r.helper.boundedTo(r.screen.size());
    const QSize least = r.helperMinimum.isEmpty() ? most : r.helperMinimum.boundedTo(most);
    if (least.width() > r.screen.width() || least.height() > r.screen.height())
        return false;
    constexpr int kSizes = 16, kStep = 8;
    for (int i = 0; i <= kSizes; ++i) {
        const QSize size(most.width() - (most.width() - least.width()) * i / kSizes,
                         most.height() - (most.height() - least.height()) * i / kSizes);
        bool found = false;
        int bestCover = 0;
        QPoint best;
        const int lastX = r.screen.right() + 1 - size.width(), lastY = r.screen.bottom() + 1 - size.height();
        // The screen's far edges count as places too, not only the grid's.
        auto tryAt = [&](int x, int y) {
            const QRect at(QPoint(x, y), size);
            if (!clearOf(at, controls, r.screen))
                return;
            const int cover = area(at.intersected(shown).size());
            if (!found || cover < bestCover) {
                found = true;
                bestCover = cover;
                best = at.topLeft();
            }
        };
        for (int y = r.screen.top();; y = qMin(y + kStep, lastY)) {
            for (int x = r.screen.left();; x = qMin(x + kStep, lastX)) {
                tryAt(x, y);
                if (x >= lastX)
                    break;
            }
            if (y >= lastY)
                break;
        }
        if (found) {
            const QRect at = grown(QRect(best, size), most, controls, r.screen);
            places->helper = at.topLeft();
            places->helperSize = at.size();
            places->overlap = at.intersects(shown);
            return true;
        }
    }
    return false;
}

} // namespace

BesidePlaces besidePlaces(const BesideRequest &r)
{
    BesidePlaces places;
    const QRect &e = r.explained;
    const QRect &screen = r.screen;
    const int gap = r.gap;
    const int w = r.helper.width(), h = r.helper.height();
    places.helperSize = r.helper;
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
        const QRect hr(at, r.helper);
        if (screen.contains(hr) && !hr.intersects(shown)) {
            places.helper = at;
            return places;
        }
    }

    // 2. Both moved as little as they must: side by side, else stacked.
    if (arrange(shown, r.helper, screen, gap, true, &places) || arrange(shown, r.helper, screen, gap, false, &places))
        return places;

    // 3. The helper shrunk to the room beside or below, whichever leaves it
    // more.
    if (!r.helperMinimum.isEmpty()) {
        const QSize least = r.helperMinimum.boundedTo(r.helper);
        const QSize side(qMin(w, screen.width() - e.width() - gap), qMin(h, screen.height()));
        const QSize stacked(qMin(w, screen.width()), qMin(h, screen.height() - e.height() - gap));
        QList<std::pair<QSize, bool>> tries;
        for (const auto &[size, sideBySide] : {std::pair{side, true}, std::pair{stacked, false}})
            if (size.width() >= least.width() && size.height() >= least.height())
                tries.append({size, sideBySide});
        std::sort(tries.begin(), tries.end(), [](const auto &a, const auto &b) { return area(a.first) > area(b.first); });
        for (const auto &[size, sideBySide] : tries)
            if (arrange(shown, size, screen, gap, sideBySide, &places))
                return places;
    }

    // 4. Over the explained window, clear of its controls.
    if (overNoControl(r, shown, &places))
        return places;

    // 5. No room for both: the two screen edges, the least overlap there is.
    places.overlap = true;
    places.explained = QPoint(screen.left(), shown.top());
    places.helper = QPoint(qMax(screen.left(), screen.left() + screen.width() - w), helperTop);
    places.helperSize = r.helper;
    return places;
}

namespace {

// What a person clicks in the explained window: a helper over it must
// leave these free.
const char kKeepClear[] = "besideKeepClear";

QList<QRect> controlsOnScreen(const QWidget *window)
{
    QList<QRect> out;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        // The standard controls, the form's drawn buttons and tab bar, and
        // any other that a click gives the keyboard but for a surface that
        // spans much of the window (the page a person works on, not a
        // control: a helper that must lie over the window lies over part of
        // it, over as little as it can).
        const bool standard = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
                              || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSlider *>(w)
                              || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
                              || qobject_cast<const ButtonBox *>(w) || w->inherits("TabView");
        const bool surface = 3 * area(w->size()) > area(window->size());
        if (!standard && !keptClear(w) && (!(w->focusPolicy() & Qt::ClickFocus) || surface))
            continue;
        // The part of the control that shows: its parents clip it.
        QRect shown = w->rect();
        for (const QWidget *p = w; p != window; p = p->parentWidget())
            shown = shown.translated(p->pos()).intersected(p->parentWidget()->rect());
        if (!shown.isEmpty())
            out.append(QRect(window->mapToGlobal(shown.topLeft()), shown.size()));
    }
    return out;
}

} // namespace

namespace {

void placeNow(QWidget *helper, QWidget *explained)
{
    BesideRequest request;
    request.explained = ScreenFit::frameOf(explained);
    const QRect h = ScreenFit::frameOf(helper);
    const QMargins frame = ScreenFit::frameMargins(helper);
    // At its full size (its maximum, where it has one): a helper shrunk
    // before grows again where there is room now.
    QSize full = helper->maximumSize();
    if (full.width() >= QWIDGETSIZE_MAX || full.height() >= QWIDGETSIZE_MAX)
        full = helper->size();
    request.helper = full.grownBy(frame);
    if (helper->minimumSize() != helper->maximumSize())
        request.helperMinimum = helper->minimumSize().grownBy(frame).boundedTo(request.helper);
    request.controls = controlsOnScreen(explained);
    request.screen = ScreenFit::availableArea(explained);
    const BesidePlaces places = besidePlaces(request);
    if (places.explained != request.explained.topLeft())
        ScreenFit::moveFrame(explained, places.explained);
    if (places.helperSize != h.size())
        helper->resize(places.helperSize.shrunkBy(frame));
    ScreenFit::moveFrame(helper, places.helper);
    if (places.overlap) {
        const QPoint moved = places.explained - request.explained.topLeft();
        const QRect over(places.helper, places.helperSize);
        const bool clear = std::none_of(request.controls.begin(), request.controls.end(),
                                        [&](const QRect &control) { return over.intersects(control.translated(moved)); });
        if (clear)
            helper->raise();
    }
}

} // namespace

void keepClear(QWidget *widget)
{
    widget->setProperty(kKeepClear, true);
}

bool keptClear(const QWidget *widget)
{
    return widget->property(kKeepClear).toBool();
}

void placeBeside(QWidget *helper, QWidget *explained)
{
    if (!helper || !explained)
        return;
    placeNow(helper, explained);
    // The window manager may draw a title bar of another height than the
    // one guessed: once both frames are there, the two are placed again by
    // their real frames.
    if (!ScreenFit::hasFrame(helper) || !ScreenFit::hasFrame(explained))
        ScreenFit::whenFramed({helper, explained}, helper,
                              [helper = QPointer<QWidget>(helper), explained = QPointer<QWidget>(explained)] {
                                  if (helper && explained)
                                      placeNow(helper, explained);
                              });
}
