#include "RenderWorker.h"

#include "JobLimits.h"
#include "NumberText.h"
#include "PageRender.h"
#include "PrintedView.h"
#include "RenderMessages.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

namespace labelfilter {

namespace {

// The lines the libraries may still write for the page being rendered: one
// more than the filter passes on, so that it knows some were left out.
int g_logLinesLeft = kLogLinesPerPage + 1;

void logLine(const char *source, const std::string &text)
{
    if (g_logLinesLeft <= 0)
        return;
    --g_logLinesLeft;
    std::fprintf(stderr, "DEBUG: %s: %s\n", source, printableValue(text).c_str());
}

void popplerMessage(const std::string &text, void *)
{
    logLine("poppler", text);
}

// The filter has gone: nothing is left to do.
struct FilterGone {};

// The labels as messages, handed on a piece at a time; before each rendering
// the memory allowed is set for it.
class MessageSink : public LabelSink {
public:
    MessageSink(const std::function<bool(const std::string &)> &send, bool bounded)
        : m_messages(m_buffer)
        , m_send(send)
        , m_bounded(bounded)
    {
        // Room for what is held between two flushes (64 KB, and a row of
        // the widest label), so that appending never asks for memory: a
        // message is never cut in two when the memory allowed runs out.
        m_buffer.reserve(1u << 18);
    }
    RenderMessageWriter &messages() { return m_messages; }
    void flush()
    {
        if (!m_buffer.empty() && !m_send(m_buffer))
            throw FilterGone{};
        m_buffer.clear();
    }
    void begin(int width, int height) override
    {
        m_bytesPerRow = uint32_t((width + 7) / 8);
        m_messages.begin(uint32_t(width), uint32_t(height));
    }
    void row(const uint8_t *bits) override
    {
        m_messages.row(bits, m_bytesPerRow);
        if (m_buffer.size() >= (1u << 16))
            flush();
    }
    void end() override { m_messages.end(); }
    void rendering(long dots) override
    {
        // What is ready goes out first: the filter need not wait on it.
        flush();
        if (m_bounded)
            allow(renderingMemory(memoryInUse(), dots));
    }
    void allow(uint64_t bytes)
    {
        limitMemory(bytes);
        m_messages.memoryLimit(bytes);
        flush();
    }

private:
    std::string m_buffer;
    RenderMessageWriter m_messages;
    const std::function<bool(const std::string &)> &m_send;
    bool m_bounded;
    uint32_t m_bytesPerRow = 0;
};

uint64_t fileBytes(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
}

} // namespace

int runRenderer(const RenderJob &job, const std::function<bool(const std::string &)> &send)
{
    MessageSink sink(send, job.bounded);
    RenderMessageWriter &messages = sink.messages();
    const auto failed = [&](const std::string &text) {
        messages.failed(text);
        sink.flush();
        return 1;
    };
    poppler::set_debug_error_function(popplerMessage, nullptr);
    try {
        try {
            if (job.bounded) {
                limitProcessorTime(kPageSeconds);
                sink.allow(openingMemory(memoryInUse(), fileBytes(job.jobPath)));
            }
            const PrintedViewResult view =
                writePrintedView(job.jobPath, [](const std::string &w) { logLine("qpdf", w); });
            if (view.kind == PrintedViewResult::Locked)
                return failed("The job is a PDF document locked with a password, so nothing was printed.");
            if (view.kind == PrintedViewResult::Unreadable)
                logLine("qpdf", "the printed view cannot be made: " + view.detail);
            const bool written = view.kind == PrintedViewResult::Written;
            // Poppler takes a document in memory of an int's size at most.
            if (written && view.size > std::size_t(std::numeric_limits<int>::max()))
                return failed("The job's printed view is larger than the filter can render (2 GB), so nothing was printed.");
            std::unique_ptr<poppler::document> document(
                written ? poppler::document::load_from_raw_data(view.data, int(view.size))
                        : poppler::document::load_from_file(job.jobPath));
            if (!document)
                return failed("The job is not a PDF document that can be read, so nothing was printed.");
            if (document->is_locked())
                return failed("The job is a PDF document locked with a password, so nothing was printed.");
            const int pages = document->pages();
            if (pages <= 0)
                return failed("The job is a PDF document without a page that can be read, so nothing was printed.");
            // Every page is checked before the first label goes out.
            const std::string problem = checkPages(*document);
            if (!problem.empty())
                return failed(problem);
            messages.opened(uint32_t(pages));
            sink.flush();

            for (int i = 0; i < pages; ++i) {
                g_logLinesLeft = kLogLinesPerPage + 1;
                if (job.bounded)
                    limitProcessorTime(kPageSeconds);
                messages.page(uint32_t(i + 1));
                std::unique_ptr<poppler::page> page(document->create_page(i));
                if (!page)
                    return failed("Page " + std::to_string(i + 1) + " of the job cannot be read.");
                const PageResult result = renderPage(*page, i + 1, job.settings, sink);
                if (!result.ok)
                    return failed(result.error);
                messages.pageDone(uint32_t(i + 1), result.blank);
            }
            sink.flush();
            return 0;
        } catch (const std::bad_alloc &) {
            // What the page held is freed by now; a little more room, to say so.
            if (job.bounded)
                limitMemory(memoryInUse() + (16u << 20));
            messages.memory();
            sink.flush();
            return 3;
        }
    } catch (const FilterGone &) {
        return 1;
    }
}

int rendererMain(const RenderJob &job, int fd)
{
    const auto send = [fd](const std::string &bytes) { return writeAll(fd, bytes.data(), bytes.size()); };
    const int status = runRenderer(job, send);
    std::fflush(stderr);
    return status;
}

} // namespace labelfilter
