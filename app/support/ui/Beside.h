#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a helper window goes that explains another window (the extraction
// instructions beside the extraction window, a notice beside the main
// window): beside it, never over its controls. Both are given by their
// frames, title bars included.
struct BesideRequest {
    QRect explained;         // the explained window's frame
    QSize helper;            // the helper's frame at its own size
    QSize helperMinimum;     // the least it may shrink to (its page scrolls); empty: it cannot shrink
    QList<QRect> controls;   // the explained window's controls, on the screen where it stands
    QRect screen;            // the available area
    int gap = 8;             // the space left between the two frames
};

struct BesidePlaces {
    QPoint explained; // the explained window's frame's new top left
    QPoint helper;    // the helper's frame's top left
    QSize helperSize; // the helper's frame's size: smaller than asked where it had to shrink
    bool overlap = false; // the helper lies over part of the explained window
};

// The places, in this order of preference:
//   1. the explained window stays; the helper goes right of it, left of it,
//      below or above it, where it fits on the screen;
//   2. both move as little as they must to stand side by side (left and
//      right), or else one above the other, on the screen;
//   3. as 2, with the helper shrunk towards its minimum to the room the
//      screen leaves it, in the arrangement that leaves it the larger area;
//   4. the screen has no room for both: the helper, as large as it can be,
//      lies over part of the explained window where it covers none of its
//      controls (and as little of the window as it can), grown to fill the
//      free space it lies in;
//   5. nowhere free of controls: the explained window goes to the screen's
//      left edge and the helper to its right edge, overlapping as little as
//      the screen allows (the caller keeps the explained window in front).
BesidePlaces besidePlaces(const BesideRequest &request);

// Marks a part of a window that a helper over it leaves free though it is
// no control: a question's box laid over the page, its text with its
// buttons. Whether a widget is so marked.
void keepClear(QWidget *widget);
bool keptClear(const QWidget *widget);

// Moves the helper (and, where it must, the explained window) to the places
// above, on the screen that holds the explained window, and sizes the
// helper between its minimum and its maximum (its full size). Windows not
// yet framed are judged by the frame the window manager drew last, and
// placed again once their own frames are there. A helper that lies over a
// free part of the explained window is raised in front of it: there it
// hides nothing a person clicks, and behind a window that fills the screen
// it could not be seen at all.
void placeBeside(QWidget *helper, QWidget *explained);
