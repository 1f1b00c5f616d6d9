/*
 * Turns each size change of the parent into one width and height difference, which moved() applies
 * to the children still alive, in order of registration.
 */
#include "Anchors.h"

#include <QEvent>
#include <QWidget>

Anchors::Anchors(QWidget *parent, QSize designSize)
    : QObject(parent)
    , m_parent(parent)
    , m_last(designSize)
{
    parent->installEventFilter(this);
}

void Anchors::anchor(QWidget *child, Edges edges)
{
    // Registering a child again only replaces its edges; a second list entry would shift it twice.
    if (!m_edges.contains(child))
        m_children.append(child);
    m_edges.insert(child, edges);
}

QRect Anchors::moved(const QRect &place, Edges edges, int dW, int dH)
{
    QRect r = place;
    if (edges.testFlag(Right)) {
        // With dW 10, Left and Right widen a child from 100 to 110; Right alone moves its left
        // from 50 to 60.
        if (edges.testFlag(Left))
            r.setWidth(r.width() + dW);
        else
            r.moveLeft(r.left() + dW);
    }
    if (edges.testFlag(Bottom)) {
        if (edges.testFlag(Top))
            r.setHeight(r.height() + dH);
        else
            r.moveTop(r.top() + dH);
    }
    return r;
}

bool Anchors::eventFilter(QObject *watched, QEvent *event)
{
    // The change is measured against the size last seen, not the event's
    // old size: a hidden window's first resize event carries none.
    if (watched == m_parent && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void Anchors::apply()
{
    const QSize now = m_parent->size();
    const int dW = now.width() - m_last.width();
    const int dH = now.height() - m_last.height();
    // After sync(), the late resize event for the same size finds no difference here and moves
    // nothing again.
    m_last = now;
    if (dW == 0 && dH == 0)
        return;
    for (const QPointer<QWidget> &child : std::as_const(m_children)) {
        if (child)
            child->setGeometry(moved(child->geometry(), m_edges.value(child), dW, dH));
    }
}

#include "moc_Anchors.cpp"
