#pragma once

#include <QLatin1String>
#include <QPoint>
#include <QRect>

// Names a form's control and gives it its place. The rectangle is the one
// the form states, in window coordinates; origin is the top left of the
// control's parent within the window (none for a control placed straight on
// the window), so a control on a panel keeps the form's numbers.
template <typename W>
W *place(W *control, const char *name, const QRect &windowRect, QPoint origin = QPoint())
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(windowRect.translated(-origin));
    return control;
}
