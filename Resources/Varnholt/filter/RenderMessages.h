// What the renderer (the filter's child process, the only one that reads
// the job's PDF) tells the filter over a pipe: the document's pages, each
// page's labels as rows of dots, and how it ended. The filter writes the
// printer's language from them and checks them as it reads, so that a
// renderer gone wrong on a hostile job can cut a label short but never
// write a malformed one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace labelfilter {

// The messages, each a type byte and its fields (native byte order: both
// ends are the same program on the same machine).
enum class RenderMessage : uint8_t {
    Opened = 'D',     // u32 pages: the document is open and every page checked
    Page = 'P',       // u32 page: the page's rendering begins
    Begin = 'B',      // u32 width, u32 height: a label of that many dots
    Row = 'R',        // one row of the label, (width + 7) / 8 bytes
    End = 'E',        // the label's last row was sent
    PageDone = 'G',   // u32 page, u8 blank: the page's labels are sent
    Failed = 'X',     // u32 length, text: why the job cannot be printed
    Memory = 'M',     // the memory allowed ran out
    MemoryLimit = 'L' // u64 bytes: the memory now allowed
};

// Buffers messages for a pipe; flush() hands them on (write failure: the
// filter is gone, and the renderer has nothing left to do).
class RenderMessageWriter {
public:
    explicit RenderMessageWriter(std::string &buffer)
        : m_out(buffer)
    {
    }
    void opened(uint32_t pages);
    void page(uint32_t number);
    void begin(uint32_t width, uint32_t height);
    void row(const uint8_t *bits, uint32_t bytes);
    void end();
    void pageDone(uint32_t number, bool blank);
    void failed(const std::string &text);
    void memory();
    void memoryLimit(uint64_t bytes);

private:
    void u32(uint32_t v);
    std::string &m_out;
};

// Writes all of data to fd, through interrupted writes; false when fd takes
// no more (the reader gone).
bool writeAll(int fd, const char *data, std::size_t size);

// One message read back.
struct RenderEvent {
    RenderMessage type = RenderMessage::End;
    uint32_t a = 0, b = 0; // pages, page, width, height, blank
    uint64_t bytes = 0;    // MemoryLimit
    std::string text;      // Failed
    std::vector<uint8_t> row;
};

// Reads the messages from the bytes as they arrive, checking their order and
// sizes against the job: pages from 1 up, one at a time, each with at least
// one label, labels of the job's size, as many rows as the label has. The first thing out of order ends the
// reading with a message.
class RenderMessageReader {
public:
    // labelWidth, labelHeight: the dots every label of the job has.
    RenderMessageReader(long labelWidth, long labelHeight);
    void feed(const char *data, std::size_t size);
    // The next whole message; false when none is complete yet, or after an
    // error (see error()).
    bool next(RenderEvent &event);
    const std::string &error() const { return m_error; }
    bool inLabel() const { return m_rowsLeft >= 0; }
    uint32_t pages() const { return m_pages; }
    uint32_t currentPage() const { return m_page; }
    // True when the document opened and every page was done.
    bool finished() const { return m_opened && m_done == m_pages && !inLabel(); }

private:
    bool refuse(const std::string &why);
    std::string m_data;
    std::size_t m_at = 0;
    std::string m_error;
    long m_width, m_height;
    bool m_opened = false;
    uint32_t m_pages = 0;
    uint32_t m_page = 0; // the page being rendered, 0 before the first
    uint32_t m_done = 0; // pages done
    long m_rowsLeft = -1; // -1: between labels
    long m_labelsOnPage = 0;
};

} // namespace labelfilter
