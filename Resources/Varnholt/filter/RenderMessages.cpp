/*
 * Encodes the renderer's progress as type-tagged binary messages and decodes them on the filter's
 * side. The writer only appends to the caller's buffer; the reader collects bytes as they come,
 * cut at any point, and next() takes one message off the front. It first works out the message's
 * length, waits until that much is there, then checks it against the page and label reached so
 * far. The two sides must agree on every length, as nothing marks where a message ends.
 */
#include "RenderMessages.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace labelfilter {

namespace {

// A message's text is one line of the log; longer is not a message.
constexpr uint32_t kLongestText = 2000;

} // namespace

// write may take only part of the data: of 10 bytes it may accept 4, and the next round offers the
// other 6. Size 0 succeeds without a call.
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

void RenderMessageWriter::u32(uint32_t v)
{
    m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

void RenderMessageWriter::opened(uint32_t pages)
{
    m_out += char(RenderMessage::Opened);
    u32(pages);
}

void RenderMessageWriter::page(uint32_t number)
{
    m_out += char(RenderMessage::Page);
    u32(number);
}

void RenderMessageWriter::begin(uint32_t width, uint32_t height)
{
    m_out += char(RenderMessage::Begin);
    u32(width);
    u32(height);
}

// The row carries no length: the reader derives it from the label width. Bytes must therefore be
// (width + 7) / 8, or everything after the row would be misread.
void RenderMessageWriter::row(const uint8_t *bits, uint32_t bytes)
{
    m_out += char(RenderMessage::Row);
    m_out.append(reinterpret_cast<const char *>(bits), bytes);
}

void RenderMessageWriter::end()
{
    m_out += char(RenderMessage::End);
}

void RenderMessageWriter::pageDone(uint32_t number, bool blank)
{
    m_out += char(RenderMessage::PageDone);
    u32(number);
    m_out += char(blank ? 1 : 0);
}

void RenderMessageWriter::failed(const std::string &text)
{
    // Cut to the limit the reader enforces; a longer text would be refused there and the reason
    // lost.
    const std::string t = text.substr(0, kLongestText);
    m_out += char(RenderMessage::Failed);
    u32(uint32_t(t.size()));
    m_out += t;
}

void RenderMessageWriter::memory()
{
    m_out += char(RenderMessage::Memory);
}

void RenderMessageWriter::memoryLimit(uint64_t bytes)
{
    m_out += char(RenderMessage::MemoryLimit);
    m_out.append(reinterpret_cast<const char *>(&bytes), sizeof bytes);
}

RenderMessageReader::RenderMessageReader(long labelWidth, long labelHeight)
    : m_width(labelWidth)
    , m_height(labelHeight)
{
}

void RenderMessageReader::feed(const char *data, std::size_t size)
{
    // Whole messages already read are dropped before more is kept.
    if (m_at > 0 && m_at >= m_data.size() / 2) {
        // Erasing moves the unread rest to the front. Waiting until about half is read keeps that
        // rest no larger than what is dropped, so many small messages do not each cost a move.
        m_data.erase(0, m_at);
        m_at = 0;
    }
    m_data.append(data, size);
}

// Returns false so that next() can return it directly. The error is never cleared, so every later
// next() fails too.
bool RenderMessageReader::refuse(const std::string &why)
{
    m_error = "The renderer sent " + why + ".";
    return false;
}

// When a message is incomplete, event is left untouched and nothing is consumed, so the caller can
// feed more and ask again. After a refusal event may be partly filled and must not be used.
bool RenderMessageReader::next(RenderEvent &event)
{
    if (!m_error.empty() || m_at >= m_data.size())
        return false;
    const std::size_t left = m_data.size() - m_at;
    const char *p = m_data.data() + m_at;
    // Fields follow a single type byte and need not be aligned, hence the copy instead of a cast
    // pointer.
    const auto u32At = [p](std::size_t offset) {
        uint32_t v = 0;
        std::memcpy(&v, p + offset, sizeof v);
        return v;
    };
    const RenderMessage type = RenderMessage(uint8_t(p[0]));
    std::size_t size = 1;
    switch (type) {
    case RenderMessage::Opened:
    case RenderMessage::Page:
        size = 5;
        break;
    case RenderMessage::Begin:
        size = 9;
        break;
    case RenderMessage::Row:
        if (!inLabel())
            return refuse("a row outside a label");
        // For a label 812 dots wide this is 1 + 819 / 8 = 103 bytes.
        size = 1 + std::size_t((m_width + 7) / 8);
        break;
    case RenderMessage::PageDone:
        size = 6;
        break;
    case RenderMessage::Failed:
        // Checked as soon as the length field is in, so an oversized text is refused rather than
        // waited for. Until then size is 5, which makes the test below wait for the field.
        if (left >= 5 && u32At(1) > kLongestText)
            return refuse("a message longer than a line");
        size = left >= 5 ? 5 + u32At(1) : 5;
        break;
    case RenderMessage::MemoryLimit:
        size = 9;
        break;
    case RenderMessage::End:
    case RenderMessage::Memory:
        break;
    default:
        return refuse("something that is not a message");
    }
    if (left < size)
        return false;

    event = RenderEvent();
    event.type = type;
    switch (type) {
    case RenderMessage::Opened:
        if (m_opened)
            return refuse("a second document");
        event.a = m_pages = u32At(1);
        if (m_pages == 0)
            return refuse("a document without pages");
        m_opened = true;
        break;
    case RenderMessage::Page:
        event.a = u32At(1);
        // m_page equals m_done only between pages. After page 2 is done both are 2, so only page 3
        // is accepted, and only if the document has it.
        if (!m_opened || inLabel() || m_page != m_done || event.a != m_done + 1 || event.a > m_pages)
            return refuse("page " + std::to_string(event.a) + " out of order");
        m_page = event.a;
        m_labelsOnPage = 0;
        break;
    case RenderMessage::Begin:
        event.a = u32At(1);
        event.b = u32At(5);
        // Both cases mean no page is open: none has begun, or the last one is already done.
        if (m_page == 0 || m_page == m_done || inLabel())
            return refuse("a label outside a page");
        if (long(event.a) != m_width || long(event.b) != m_height)
            return refuse("a label of " + std::to_string(event.a) + " x " + std::to_string(event.b)
                          + " dots for one of " + std::to_string(m_width) + " x " + std::to_string(m_height));
        // From here inLabel() is true, and it stays true at 0 rows left until End arrives.
        m_rowsLeft = m_height;
        break;
    case RenderMessage::Row:
        if (m_rowsLeft == 0)
            return refuse("more rows than the label has");
        event.row.assign(p + 1, p + size);
        --m_rowsLeft;
        break;
    case RenderMessage::End:
        // Above 0 rows are still missing, and -1 means no label was begun; only exactly 0 may end
        // a label.
        if (m_rowsLeft != 0)
            return refuse(inLabel() ? "a label short of its rows" : "the end of no label");
        m_rowsLeft = -1;
        ++m_labelsOnPage;
        break;
    case RenderMessage::PageDone:
        event.a = u32At(1);
        event.b = uint8_t(p[5]);
        if (event.a != m_page || m_page == m_done || inLabel())
            return refuse("the end of page " + std::to_string(event.a) + " out of order");
        // Even a blank page has to send its one blank label first.
        if (m_labelsOnPage == 0)
            return refuse("page " + std::to_string(event.a) + " without a label");
        m_done = m_page;
        break;
    // This and the two memory messages are accepted at any point, even inside a label, and leave
    // the page and label state as it is.
    case RenderMessage::Failed:
        event.text.assign(p + 5, size - 5);
        break;
    case RenderMessage::MemoryLimit:
        std::memcpy(&event.bytes, p + 1, sizeof event.bytes);
        break;
    case RenderMessage::Memory:
        break;
    }
    // Reached only by a message that passed its checks; a refused one is never consumed.
    m_at += size;
    return true;
}

} // namespace labelfilter
