#pragma once

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QObject>

class QWidget;

// Anchors for children placed at fixed points (Qt's layouts own their
// children's places, which a form of absolute places cannot have). Each
// registered child names the edges of its parent it keeps its distance from;
// when the parent changes size, every child is moved or stretched by the
// change, from wherever it lies at that moment (a handler may have moved it).
class Anchors : public QObject {
    Q_OBJECT
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Edges, Edge)

    // Watches the parent's size from now on; designSize is the size the
    // children's places were given for.
    Anchors(QWidget *parent, QSize designSize);

    void anchor(QWidget *child, Edges edges);
    // Applies a size change at once: a hidden window gets its resize event
    // only when it is shown, and handlers may read places before that.
    void sync() { apply(); }

    // The new place of a child at `place` when its parent grew by dW, dH.
    static QRect moved(const QRect &place, Edges edges, int dW, int dH);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();

    QWidget *m_parent;
    QSize m_last;
    QHash<QWidget *, Edges> m_edges;
    QList<QPointer<QWidget>> m_children;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors::Edges)
