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

#include <QList>
#include <QWidget>
#include <initializer_list>

// Tab's way through a window, in the order given (the reading order, or the
// one the form states), whatever order the controls were made in. A null
// control is passed over.
inline void chainTabs(const QList<QWidget *> &controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous && control)
            QWidget::setTabOrder(previous, control);
        if (control)
            previous = control;
    }
}

inline void chainTabs(std::initializer_list<QWidget *> controls)
{
    chainTabs(QList<QWidget *>(controls));
}

// Moves the focus to the next (or previous) control inside the container
// that Tab may stop on, going round within it: for a sheet shown over a
// window on a veil, whose controls beneath the keyboard must not reach
// either. Returns true: the key is used up, also when nothing inside takes
// the focus.
inline bool focusWithin(QWidget *container, bool next)
{
    QWidget *from = container->window()->focusWidget();
    if (!from || !container->isAncestorOf(from))
        from = container;
    QWidget *w = from;
    do {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != container && container->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)
            && w->isVisibleTo(container) && w->isEnabled() && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != from);
    return true;
}
