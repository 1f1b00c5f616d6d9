/*
 * Builds a label row by row, holding one grey row at a time. Each row starts white, takes the
 * content and then the moves in their order, and is turned into dots before the next begins.
 * Positions are counted in the frame, and pageDot finds the page dot behind each one.
 */
#include "LabelCompose.h"

#include <algorithm>
#include <vector>

namespace labelfilter {

Bitmap composeLabel(const LabelLayout &layout, const FrameGeometry &g, const GreyRegion &page, DotMode mode,
                    int threshold)
{
    const long width = g.frameWidth();
    const long height = g.frameHeight();
    Bitmap label{int(width), int(height)};
    DotConverter dots(mode, threshold, int(width));
    std::vector<uint8_t> grey(std::size_t(std::max(0L, width)));
    const auto sample = [&](long fx, long fy) {
        long px = 0, py = 0;
        g.pageDot(fx, fy, px, py);
        return page.at(px, py);
    };
    const DotRect &c = layout.content;
    for (long y = 0; y < height; ++y) {
        std::fill(grey.begin(), grey.end(), uint8_t(255));
        if (y < c.height) {
            for (long x = 0; x < std::min(width, c.width); ++x)
                grey[std::size_t(x)] = sample(c.x + x, c.y + y);
        }
        for (const LabelLayout::Move &m : layout.moves) {
            const long sy = y - m.toY;
            if (sy < 0 || sy >= m.source.height)
                continue;
            // A move may begin left of the label: with toX -5 and a source 20 wide, x runs from 0
            // to 14 and reading starts at the source's column 5.
            const long x0 = std::max(0L, m.toX);
            const long x1 = std::min(width, m.toX + m.source.width);
            for (long x = x0; x < x1; ++x)
                grey[std::size_t(x)] = sample(m.source.x + (x - m.toX), m.source.y + sy);
        }
        dots.convertRow(grey.data(), label.row(int(y)));
    }
    return label;
}

} // namespace labelfilter
