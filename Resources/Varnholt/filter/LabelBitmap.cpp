/*
 * Packs rows of grey levels into rows of bits and tells whether a picture has any dot at all. A
 * converter serves one width and takes rows from the top. When it dithers, the error it carries
 * ties each row to the one before, so rows left out or out of order would change the dots.
 */
#include "LabelBitmap.h"

#include <algorithm>
#include <cstring>

namespace labelfilter {

Bitmap::Bitmap(int width, int height)
    : m_width(std::max(0, width))
    , m_height(std::max(0, height))
    , m_bytesPerRow((std::max(0, width) + 7) / 8)
    , m_bits(std::size_t(m_bytesPerRow) * std::size_t(m_height), 0)
{
}

bool Bitmap::blank() const
{
    return std::all_of(m_bits.begin(), m_bits.end(), [](uint8_t b) { return b == 0; });
}

DotConverter::DotConverter(DotMode mode, int threshold, int width)
    : m_mode(mode)
    , m_threshold(std::clamp(threshold, 0, 256))
    , m_width(std::max(0, width))
{
    if (m_mode == DotMode::Dither) {
        // One spare entry on each side: the error spreads to x - 1 and x + 1.
        m_errorThis.assign(std::size_t(m_width) + 2, 0);
        m_errorNext.assign(std::size_t(m_width) + 2, 0);
    }
}

void DotConverter::convertRow(const uint8_t *grey, uint8_t *out)
{
    std::memset(out, 0, std::size_t((m_width + 7) / 8));
    if (m_mode == DotMode::Threshold) {
        for (int x = 0; x < m_width; ++x) {
            // At threshold 0 no level becomes a dot; at 256 even white (255) does.
            if (grey[x] < m_threshold)
                out[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
        return;
    }
    // Errors are kept in sixteenths, the weights' denominator: 7 to the
    // right, 3, 5 and 1 below left, below and below right.
    std::fill(m_errorNext.begin(), m_errorNext.end(), 0);
    for (int x = 0; x < m_width; ++x) {
        const int level = int(grey[x]) * 16 + m_errorThis[std::size_t(x) + 1];
        const bool dot = level < m_threshold * 16;
        if (dot)
            out[x >> 3] |= uint8_t(0x80 >> (x & 7));
        // Grey 100 at threshold 130 with nothing carried in: level 1600 is below 2080, so it is a
        // dot with error 1600, of which 700 goes right and 300, 500 and 100 below.
        const int error = level - (dot ? 0 : 255 * 16);
        m_errorThis[std::size_t(x) + 2] += error * 7 / 16;
        m_errorNext[std::size_t(x)] += error * 3 / 16;
        m_errorNext[std::size_t(x) + 1] += error * 5 / 16;
        m_errorNext[std::size_t(x) + 2] += error / 16;
    }
    // What was collected becomes the next row's carried error; the used row is zeroed before it
    // collects again.
    std::swap(m_errorThis, m_errorNext);
}

} // namespace labelfilter
