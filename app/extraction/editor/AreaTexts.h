#pragma once

#include "Rect.h"

#include <QRect>
#include <QString>

// What a row of the move-areas palette shows of a move section.
namespace AreaTexts {

// "X: <mm>\rY: <mm>": the destination's distance from the label's left and
// top edges in millimetres, rounded to two decimals (12.7, 35.28, -3.53, 0).
QString destinationText(const Point &point);

// Where a thumbnail of a w x h area goes in a cell of cellW x cellH: fitted
// into the cell less 10 pixels, never enlarged, centred. Empty for an area
// without size (a section just added, or drawn up or to the left).
QRect thumbnailRect(int cellW, int cellH, qint64 w, qint64 h);

} // namespace AreaTexts
