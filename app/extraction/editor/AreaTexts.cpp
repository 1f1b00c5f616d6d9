/*
 * Works out the two things a palette row displays, the destination text and the thumbnail's place,
 * as plain values without drawing anything.
 */
#include "AreaTexts.h"

#include "HelperMod.h"
#include "MainMod.h"

#include <algorithm>

namespace AreaTexts {

namespace {
QString millimetres(qint64 points)
{
    // Shortest form, a point as separator and no trailing zeros.
    const double mm = MainMod::RoundDecimals(HelperMod::pxToMM(points), 2);
    // Negative zero also equals 0 and is replaced here, so the text never reads "-0".
    return QString::number(mm == 0 ? 0.0 : mm, 'g', 15);
}
} // namespace

QString destinationText(const Point &point)
{
    return QStringLiteral("X: ") + millimetres(point.Left) + QChar(13) + QStringLiteral("Y: ") + millimetres(point.Top);
}

QRect thumbnailRect(int cellW, int cellH, qint64 w, qint64 h)
{
    if (w <= 0 || h <= 0)
        return {};
    double fx = 1;
    if (w > cellW - 10)
        fx = double(cellW - 10) / double(w);
    double fy = 1;
    if (h > cellH - 10)
        fy = double(cellH - 10) / double(h);
    // One factor for both sides keeps the proportions. A 180 x 40 area in a 100 x 50 cell gets 0.5
    // and lands at (5, 15) with 90 x 20 pixels. A very thin area can shrink to 0 and then counts
    // as empty.
    const double f = std::min(fx, fy);
    const int dw = int(double(w) * f);
    const int dh = int(double(h) * f);
    if (dw <= 0 || dh <= 0)
        return {};
    return QRect(int((cellW - dw) / 2.0), int((cellH - dh) / 2.0), dw, dh);
}

} // namespace AreaTexts
