#pragma once
// What a user's hand does on a widget, as events sent straight to it: mouse
// moves and buttons, drags, and files dropped from a file manager.
#include <QCoreApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QMouseEvent>
#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <QWidget>

inline void send(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// A hover, a press, moves with the button held, a release.
inline void drag(QWidget *w, QPoint from, const QList<QPoint> &path)
{
    send(w, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint &p : path)
        send(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(), Qt::LeftButton, Qt::NoButton);
}

// A straight drag, through its midpoint.
inline void drag(QWidget *w, QPoint from, QPoint to)
{
    drag(w, from, QList<QPoint>{(from + to) / 2, to});
}

// Files dropped at (50, 50); true when the widget accepted them as they came in.
inline bool dropFiles(QWidget *w, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    return accepted;
}

inline void dropFile(QWidget *w, const QString &path) { dropFiles(w, {path}); }
