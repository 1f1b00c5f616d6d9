#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a helper window goes that explains another window (the extraction
// instructions beside the extraction window, a notice beside the main
// window): beside it, never over it while there is room on the screen. Both
// are given by their frames, title bars included.
struct BesidePlaces {
    QPoint explained; // the explained window's frame's new top left
    QPoint helper;    // the helper's frame's top left
    bool overlap = false; // the screen is too small for the two side by side
};

// The places, in this order of preference:
//   1. the explained window stays; the helper goes right of it, left of it,
//      below or above it, where it fits on the screen;
//   2. both move as little as they must to stand side by side (left and
//      right), or else one above the other, on the screen;
//   3. the screen holds neither: the explained window goes to the screen's
//      left edge and the helper to its right edge, overlapping as little as
//      the screen allows (the caller keeps the explained window in front).
// gap: the space left between the two frames.
BesidePlaces besidePlaces(const QRect &explained, const QSize &helper, const QRect &screen, int gap = 8);

// Moves the helper (and, where it must, the explained window) to the places
// above, on the screen that holds the explained window. Windows not yet
// shown have no frame: a title bar's height is allowed for.
void placeBeside(QWidget *helper, QWidget *explained);
