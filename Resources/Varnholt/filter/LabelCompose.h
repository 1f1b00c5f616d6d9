// A label of an extraction recipe made from the page's grey dots.
#pragma once

#include "ExtractionRecipe.h"
#include "LabelBitmap.h"

#include <cstdint>

namespace labelfilter {

// A rectangle of the unturned page rendered in 8-bit grey; dots outside it
// (beyond the page, or not rendered) read as white paper.
struct GreyRegion {
    DotRect rect;                 // page dots the data covers
    const uint8_t *data = nullptr;
    long stride = 0;              // bytes from one row to the next
    uint8_t at(long px, long py) const
    {
        if (!data || px < rect.x || py < rect.y || px >= rect.x + rect.width || py >= rect.y + rect.height)
            return 255;
        return data[(py - rect.y) * stride + (px - rect.x)];
    }
};

// The label of one layout: white, the content at its corner, the move
// sections over it (later ones over earlier), cut at the label's edges, then
// turned into dots row by row.
Bitmap composeLabel(const LabelLayout &layout, const FrameGeometry &g, const GreyRegion &page, DotMode mode,
                    int threshold);

} // namespace labelfilter
