#pragma once

#include <QtGlobal>
#include <memory>

// The editor's two small area records. They carry no unit: every holder
// fills them with whole page-canvas pixels measured from the label frame's
// top-left corner. Both constructors take the vertical coordinate first, and
// every caller relies on that order. A field of -1 marks a record that
// nothing has filled yet; no invariant is enforced (a width of 0 or below is
// kept as given), the holders keep the values sensible.
//
// A record is made once and then shared: the page canvas, the editor's
// AddedMoveSection event and a palette row all hold the same record, so a
// change through one holder is seen by all. Hence the shared handles below.

class Rect {
public:
    Rect() = default;
    Rect(qint64 top, qint64 left, qint64 width, qint64 height)
        : Top(top), Left(left), Width(width), Height(height) {}

    qint64 Top = -1;
    qint64 Left = -1;
    qint64 Width = -1;
    qint64 Height = -1;
};

class Point {
public:
    Point() = default;
    Point(qint64 top, qint64 left) : Top(top), Left(left) {}

    qint64 Top = -1;
    qint64 Left = -1;
};

using RectRef = std::shared_ptr<Rect>;
using PointRef = std::shared_ptr<Point>;

inline RectRef makeRect(qint64 top, qint64 left, qint64 width, qint64 height)
{
    return std::make_shared<Rect>(top, left, width, height);
}

inline PointRef makePoint(qint64 top, qint64 left)
{
    return std::make_shared<Point>(top, left);
}
