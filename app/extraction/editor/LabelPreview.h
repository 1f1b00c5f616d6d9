#pragma once

#include <QVector>

class QPainter;
class ScrollAxis;
class SelectCanvasModel;

// The label preview without a widget: the labels that the page canvas's
// recipe cuts out of the page (crop area, repeat grid; move sections are not
// applied), scaled to the preview's height and laid out in one row.
struct PreviewTile {
    int row = 0;
    int column = 0;
    int x = 0; // left edge on the preview
};

struct PreviewLayout {
    double S = 1;    // scale of the tiles
    int TW = 0, TH = 0; // tile size
    int Y = 0;       // top edge of every tile
    QVector<PreviewTile> tiles; // the positions drawn, in order
};

// Draws the preview into g (width x height) and sets the scroll bar as the
// preview's paint does; returns what it laid out.
PreviewLayout paintPreview(QPainter &g, int width, int height, const SelectCanvasModel *canvas, ScrollAxis *scroll);
