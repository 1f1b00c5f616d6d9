#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QObject;
class QScrollArea;
class QWidget;

// Where every window may go: inside the available area of its screen (the
// screen less its panels and docks), title bar and frame included, at any
// scale. A window larger than the area is made as small as its minimum size
// lets it be, and a window whose page scrolls (scrollingPage) has a small
// one; then it is moved as little as it must be. This is the one place that
// sizes and places windows on the screen: the beside placement of helpers
// builds on it.
namespace ScreenFit {

// Fits every window from now on: when it shows, and whenever its size
// changes (a tab, a page or a strip that makes it taller moves it up into
// the area), and again where the window manager moves it while it frames
// and places it. A window a person moves stays where it is put. Once, at
// start-up.
void install();

// The area the window may cover: the available geometry of the screen that
// holds it (the primary screen when none does).
QRect availableArea(const QWidget *window);

// Whether the window manager has drawn the window's frame (Qt knows a frame
// only once it is there; a frameless window and the offscreen platform's
// never have one).
bool hasFrame(const QWidget *window);

// Runs `then` once the window manager has framed each of the windows (a
// few tries a short while apart, then in any case), while `context` lives;
// not at all where one of them is closed meanwhile.
void whenFramed(const QList<QWidget *> &windows, QObject *context, std::function<void()> then);

// Whether a window's size or place is still to be settled: a fit queued,
// or one that waits for the window manager's frame.
bool placing();

// The window manager's frame around the window: its own once drawn, else the
// one it drew around the last window it framed, else an allowance for a
// title bar and thin edges.
QMargins frameMargins(const QWidget *window);

// The frame's rectangle on the screen, by the margins above.
QRect frameOf(const QWidget *window);

// The largest size the window itself may have: the area less its frame.
QSize room(const QWidget *window);

// Puts the frame's top left corner at the point. Until the frame is drawn,
// Qt places the window itself where it is moved to (the frame then grows
// around it): the window goes in by the allowance.
void moveFrame(QWidget *window, const QPoint &at);

// The start of a span of `length` that stays within [low, low + size) and
// is as near to `wanted` as it can be; `low` when the span is longer.
int within(int wanted, int length, int low, int size);

// Sizes and places the window now, as described above. A window not yet
// shown and never moved keeps the place the window manager gives it; only
// its size is bounded.
void fit(QWidget *window);

// Puts the page into a frameless scroll area that takes its place in its
// parent: the page keeps its size (the one its controls are laid out on)
// and scrolls when the window gives the area less room; the window places
// the area as the page's viewport. The controls outside it (a window's
// default and Cancel buttons) stay in view.
QScrollArea *scrollingPage(QWidget *page);

// Whether the widget is the scroll area of a scrolling page.
bool isScrollingPage(const QWidget *widget);

} // namespace ScreenFit
