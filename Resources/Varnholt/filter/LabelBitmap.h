// One bit per printer dot, and the turning of grey levels into dots.
#pragma once

#include <cstdint>
#include <vector>

namespace labelfilter {

// A label's picture: rows of bytes, the leftmost dot in the highest bit of a
// row's first byte, 1 for a dot the printer burns. Rows are padded to whole
// bytes with 0 (no dot).
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bytesPerRow() const { return m_bytesPerRow; }
    uint8_t *row(int y) { return m_bits.data() + std::size_t(y) * std::size_t(m_bytesPerRow); }
    const uint8_t *row(int y) const { return m_bits.data() + std::size_t(y) * std::size_t(m_bytesPerRow); }
    bool dot(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    void set(int x, int y) { row(y)[x >> 3] |= uint8_t(0x80 >> (x & 7)); }
    // True when no dot is set.
    bool blank() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bytesPerRow = 0;
    std::vector<uint8_t> m_bits;
};

// How grey becomes dots: text and barcodes take a plain threshold, so edges
// stay sharp; pictures are dithered (Floyd-Steinberg error diffusion around
// the same threshold), so their shades survive as dot density.
enum class DotMode { Threshold, Dither };

// Turns rows of 8-bit grey (0 black, 255 white) into rows of dots, top to
// bottom. A grey level below the threshold (0 to 256) is a dot. The ditherer
// keeps one row of carried error, so a label of any length costs one row.
class DotConverter {
public:
    DotConverter(DotMode mode, int threshold, int width);
    // grey: width levels; out: the row's bytes (cleared, then filled).
    void convertRow(const uint8_t *grey, uint8_t *out);

private:
    DotMode m_mode;
    int m_threshold;
    int m_width;
    std::vector<int> m_errorThis; // error carried into the current row
    std::vector<int> m_errorNext; // error collected for the next row
};

} // namespace labelfilter
