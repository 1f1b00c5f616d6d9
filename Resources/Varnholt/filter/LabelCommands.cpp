#include "LabelCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace labelfilter {

namespace {

// ^GF gives its byte counts as 1 to 99999 and sets a larger one to that
// limit, which would cut the picture short: a picture of more bytes goes as
// several graphic fields, one under the other.
constexpr long kMostGraphicFieldBytes = 99999;

std::string number(long v)
{
    return std::to_string(v);
}

// ZPL II (^XA ... ^XZ): one label format per label.
class ZplWriter : public LabelWriter {
public:
    explicit ZplWriter(const FilterSettings &s)
        : m_s(s)
    {
    }
    void begin(std::string &out, int width, int height) override
    {
        m_bytesPerRow = (width + 7) / 8;
        m_rowsLeft = height;
        m_rowsPerField = int(std::max(1L, kMostGraphicFieldBytes / std::max(1, m_bytesPerRow)));
        m_fieldRowsLeft = 0;
        m_rowsDone = 0;
        out += "^XA\n";
        out += "^PW" + number(width) + "\n";  // print width
        out += "^LL" + number(height) + "\n"; // label length
        // Label home: the offsets that move the picture right and down;
        // ^LT moves it up (at most 120 dot rows: readSettings notes a
        // larger offset for the job's log) and ^LS left.
        const long left = millimetreDots(m_s.offsetLeftMM, m_s.dpiX);
        const long top = millimetreDots(m_s.offsetTopMM, m_s.dpiY);
        out += "^LH" + number(std::max(0L, left)) + "," + number(std::max(0L, top)) + "\n";
        if (top < 0)
            out += "^LT" + number(std::max(-kMostZplUpwardDots, top)) + "\n";
        if (left < 0)
            out += "^LS" + number(std::min(9999L, -left)) + "\n";
        // Media tracking: Y web (gap) sensing, N continuous, M mark sensing.
        switch (m_s.sensing) {
        case MediaSensing::Continuous:
            out += "^MNN\n";
            break;
        case MediaSensing::BlackMark:
            out += "^MNM\n";
            break;
        default:
            out += "^MNY\n";
            break;
        }
        out += m_s.thermalTransfer ? "^MTT\n" : "^MTD\n"; // media type: ribbon or direct thermal
        // The printer's own darkness and speed: neither is sent.
        if (m_s.speed > 0 && !m_s.printerSettings)
            out += "^PR" + number(std::clamp(std::lround(m_s.speed), 1L, 14L)) + "\n";
        if (!m_s.printerSettings) {
            char darkness[8];
            std::snprintf(darkness, sizeof darkness, "%02d", std::clamp(m_s.darkness, 0, 30));
            out += std::string("~SD") + darkness + "\n";
        }
        out += m_s.turned ? "^POI\n" : "^PON\n";
    }
    void row(std::string &out, const uint8_t *bits) override
    {
        if (m_fieldRowsLeft == 0)
            openField(out);
        out += zplCompressedRow(bits, m_previous.empty() ? nullptr : m_previous.data(), m_bytesPerRow);
        out += '\n';
        m_previous.assign(bits, bits + m_bytesPerRow);
        --m_rowsLeft;
        --m_fieldRowsLeft;
        ++m_rowsDone;
    }
    void end(std::string &out) override
    {
        out += "^FS\n";
        out += "^PQ" + number(m_s.copies) + "\n";
        out += "^XZ\n";
    }
    void abandon(std::string &out) override
    {
        // "," is a row of no dots: the field in progress is finished. ~JA
        // (cancel all) then scraps the format that has no ^XZ, so nothing
        // of it prints.
        if (m_rowsDone == 0)
            openField(out);
        for (; m_fieldRowsLeft > 0; --m_fieldRowsLeft)
            out += ",\n";
        m_rowsLeft = 0;
        out += "^FS\n~JA\n";
    }

private:
    // The next graphic field, at the picture's next row; ":" (the row
    // before) never reaches back into the field above.
    void openField(std::string &out)
    {
        if (m_rowsDone > 0)
            out += "^FS\n";
        m_fieldRowsLeft = std::min(m_rowsPerField, m_rowsLeft);
        const long bytes = long(m_bytesPerRow) * m_fieldRowsLeft;
        out += "^FO0," + number(m_rowsDone) + "^GFA," + number(bytes) + "," + number(bytes) + ","
               + number(m_bytesPerRow) + ",\n";
        m_previous.clear();
    }

    const FilterSettings &m_s;
    int m_bytesPerRow = 0;
    int m_rowsLeft = 0;
    int m_rowsPerField = 1;
    int m_fieldRowsLeft = 0;
    int m_rowsDone = 0;
    std::vector<uint8_t> m_previous;
};

// EPL2: N clears the image buffer, q and Q give the label's width and length,
// GW stores the picture, P prints.
class EplWriter : public LabelWriter {
public:
    explicit EplWriter(const FilterSettings &s)
        : m_s(s)
    {
    }
    void begin(std::string &out, int width, int height) override
    {
        m_bytesPerRow = (width + 7) / 8;
        // A line feed first ends whatever half command the printer holds.
        out += "\nN\n";
        out += "q" + number(width) + "\n";
        switch (m_s.sensing) {
        case MediaSensing::Continuous:
            out += "Q" + number(height) + ",0\n"; // gap 0: continuous media
            break;
        case MediaSensing::BlackMark:
            out += "Q" + number(height) + ",B" + number(gapDots(m_s.blackMarkMM)) + ",0\n";
            break;
        default:
            out += "Q" + number(height) + "," + number(gapDots(m_s.gapMM)) + "\n";
            break;
        }
        if (!m_s.printerSettings) {
            out += "D" + number(std::clamp(m_s.darkness, 0, 15)) + "\n";
            if (m_s.speed > 0)
                out += "S" + number(eplSpeedCode(m_s.speed)) + "\n";
        }
        out += m_s.thermalTransfer ? "O\n" : "OD\n"; // OD: direct thermal; O alone: ribbon
        out += m_s.turned ? "ZT\n" : "ZB\n";         // ZB: printed from the bottom, the usual way
        // The reference point moves the picture right and down; R takes no
        // negative values, so the picture itself moves up (its first rows
        // left out, blank rows after its last) and left (each row's first
        // dots left out).
        const long left = millimetreDots(m_s.offsetLeftMM, m_s.dpiX);
        const long top = millimetreDots(m_s.offsetTopMM, m_s.dpiY);
        out += "R" + number(std::max(0L, left)) + "," + number(std::max(0L, top)) + "\n";
        out += "GW0,0," + number(m_bytesPerRow) + "," + number(height) + ",";
        m_row.resize(std::size_t(m_bytesPerRow));
        m_rowsLeft = height;
        m_skipRows = int(std::min<long>(height, std::max(0L, -top)));
        m_skipDots = int(std::min<long>(width, std::max(0L, -left)));
    }
    void row(std::string &out, const uint8_t *bits) override
    {
        if (m_skipRows > 0) {
            --m_skipRows;
            return;
        }
        // EPL's graphic data burns a dot for a 0 bit.
        const int byteShift = m_skipDots / 8, bitShift = m_skipDots % 8;
        for (int i = 0; i < m_bytesPerRow; ++i) {
            const int from = i + byteShift;
            uint8_t b = from < m_bytesPerRow ? uint8_t(bits[from] << bitShift) : 0;
            if (bitShift && from + 1 < m_bytesPerRow)
                b |= uint8_t(bits[from + 1] >> (8 - bitShift));
            m_row[std::size_t(i)] = char(~b);
        }
        out.append(m_row.data(), m_row.size());
        --m_rowsLeft;
    }
    void end(std::string &out) override
    {
        blankRows(out);
        out += "\n";
        out += "P" + number(m_s.copies) + "\n";
    }
    void abandon(std::string &out) override
    {
        // GW takes exactly its bytes: the rest as white. Without P nothing
        // prints, and the next label's N clears the buffer.
        blankRows(out);
        out += "\n";
    }

private:
    // The rows the picture still owes GW, white (1 bits).
    void blankRows(std::string &out)
    {
        out.append(std::size_t(std::max(0, m_rowsLeft)) * std::size_t(m_bytesPerRow), char(0xFF));
        m_rowsLeft = 0;
    }

    // Q's gap or mark in dots. 0 would read as continuous media: gapped
    // media whose queue gives no gap take the catalogue's usual 3 mm. Q
    // takes 16 to 240 dots at 203 dpi and 18 to 240 at 300; a narrower gap
    // is sent as the least it takes.
    long gapDots(double mm) const
    {
        const long least = m_s.dpiY >= 300 ? 18 : 16;
        return std::clamp(millimetreDots(mm > 0 ? mm : 3.0, m_s.dpiY), least, 240L);
    }

    const FilterSettings &m_s;
    int m_bytesPerRow = 0;
    int m_rowsLeft = 0;
    int m_skipRows = 0;
    int m_skipDots = 0;
    std::vector<char> m_row;
};

// A repeat count of 1 to 400: a multiple of 20 as g (20) to z (400), the rest
// as G (1) to Y (19).
void appendCount(std::string &out, int count)
{
    if (count >= 20)
        out += char('g' + count / 20 - 1);
    if (count % 20)
        out += char('G' + count % 20 - 1);
}

} // namespace

std::unique_ptr<LabelWriter> labelWriter(const FilterSettings &settings)
{
    if (settings.language == Language::EPL)
        return std::make_unique<EplWriter>(settings);
    return std::make_unique<ZplWriter>(settings);
}

int labelDotsAcross(const FilterSettings &s)
{
    return int(std::lround(s.labelWidthPt / 72.0 * s.dpiX));
}

int labelDotsDown(const FilterSettings &s)
{
    return int(std::lround(s.labelLengthPt / 72.0 * s.dpiY));
}

std::string zplCompressedRow(const uint8_t *bits, const uint8_t *previous, int bytesPerRow)
{
    if (previous && std::memcmp(bits, previous, std::size_t(bytesPerRow)) == 0)
        return ":";
    static const char hex[] = "0123456789ABCDEF";
    const int digits = bytesPerRow * 2;
    const auto digit = [&](int i) { return hex[(bits[i / 2] >> (i % 2 ? 0 : 4)) & 0xF]; };
    // A row that ends in zeros (or ones) ends with "," (or "!").
    int end = digits;
    char tail = 0;
    if (digits > 0 && (digit(digits - 1) == '0' || digit(digits - 1) == 'F')) {
        tail = digit(digits - 1);
        while (end > 0 && digit(end - 1) == tail)
            --end;
    }
    std::string out;
    for (int i = 0; i < end;) {
        const char d = digit(i);
        int run = 1;
        while (i + run < end && digit(i + run) == d)
            ++run;
        i += run;
        while (run > 400) {
            out += 'z';
            out += d;
            run -= 400;
        }
        if (run > 1)
            appendCount(out, run);
        out += d;
    }
    if (tail)
        out += tail == '0' ? ',' : '!';
    return out;
}

int eplSpeedCode(double ips)
{
    constexpr double kSpeeds[] = {1.5, 2.0, 2.5, 3.5, 5.0, 6.0};
    int code = 1;
    for (int i = 0; i < 6; ++i) {
        if (kSpeeds[i] <= ips)
            code = i + 1;
    }
    return code;
}

} // namespace labelfilter
