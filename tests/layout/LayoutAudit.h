#pragma once
// Reads a shown window as a person at 96 dpi would meet it: every visible
// label's, button's, field's, popup's and list cell's text against the box it
// is drawn in (font metrics against geometry), every control against the
// window's and its containers' edges, every control that takes clicks against
// whatever lies over it, and every text's colour against the background it is
// drawn on (rendered, so a painted band counts). Each finding is one line
// naming the control and what is wrong with it.
#include <QList>
#include <QStringList>

class QWidget;

namespace LayoutAudit {

// Minimum contrast ratios (WCAG 2): text against its background, and a
// control's state cue (a selected segment or tab against an unselected one).
constexpr double kTextContrast = 4.5;
constexpr double kStateContrast = 3.0;

// The findings for the window as it shows now; empty when every text fits,
// every control lies inside and can be clicked, and every text can be read.
// The window must be shown.
QStringList audit(QWidget *window);

// The controls Tab visits in the window, in order: the focus chain's
// visible, enabled controls that take focus by Tab.
QList<QWidget *> tabStops(QWidget *window);

// The controls a person clicks in the window (buttons, fields, popups,
// sliders, lists), shown.
QList<QWidget *> clickables(QWidget *window);

// WCAG's contrast ratio of two opaque colours (1 to 21).
double contrast(unsigned rgbA, unsigned rgbB);

} // namespace LayoutAudit
