// The raster filter's inputs (FilterJobInput.h): the queue's settings, the
// job's options and a small PDF, read and checked as a job reads them; when
// the filter would print, the renderer makes the PDF's printed view and
// renders its pages in this process, and the filter's reading of the
// renderer's messages must find whole labels of the job's size, in order,
// which the language writer then writes. The PPD writer's check of a
// queue's values must never pass what a job then refuses.
#include "FilterJobInput.h"
#include "FuzzSupport.h"

#include "LabelCommands.h"
#include "PageRender.h"
#include "PpdReader.h"
#include "RenderMessages.h"
#include "RenderWorker.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Labels beyond this many dots take too long for a fuzz run; they are the
// same code at a larger size.
constexpr long kMostDots = 300000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace labelfilter;
    const fuzz::FilterJobInput in = fuzz::splitFilterJob(std::string(reinterpret_cast<const char *>(data), size));
    const std::string queueProblem = queueValuesProblem(in.ppd.attributes);
    const SettingsResult read = readSettings(in.ppd, parseJobOptions(in.options), "1");
    if (!read.settings) {
        // A queue value the writer's check passed is one every job reads.
        for (const char *queueValue : {"The queue's setting ", "The queue's media sensing ", "The queue's print offset ",
                                       "The queue's print width ", "The queue's extraction setting "}) {
            if (queueProblem.empty() && read.error.rfind(queueValue, 0) == 0)
                fuzz::fail("a queue value passed the writer's check and failed the job",
                           QByteArray::fromStdString(read.error));
        }
        return 0;
    }
    const FilterSettings &s = *read.settings;
    if (s.raw)
        return 0;
    long width = 0, height = 0;
    jobLabelDots(s, width, height);
    if (width <= 0 || height <= 0 || width > kMostDots / height || s.dpiX > 300 || s.dpiY > 300)
        return 0;

    const int pdf = memfd_create("job", 0);
    if (pdf < 0 || write(pdf, in.pdf.data(), in.pdf.size()) != ssize_t(in.pdf.size()))
        std::abort();
    RenderJob job;
    job.jobPath = "/proc/self/fd/" + std::to_string(pdf);
    job.settings = s;
    job.bounded = false; // the sanitizers keep their own memory
    RenderMessageReader reader(width, height);
    std::unique_ptr<LabelWriter> writer = labelWriter(s);
    std::string out;
    const int status = runRenderer(job, [&](const std::string &bytes) {
        reader.feed(bytes.data(), bytes.size());
        RenderEvent e;
        while (reader.next(e)) {
            if (e.type == RenderMessage::Begin)
                writer->begin(out, int(e.a), int(e.b));
            else if (e.type == RenderMessage::Row)
                writer->row(out, e.row.data());
            else if (e.type == RenderMessage::End)
                writer->end(out);
        }
        out.clear();
        return reader.error().empty();
    });
    close(pdf);
    if (!reader.error().empty())
        fuzz::fail("the renderer's messages were not whole labels in order", QByteArray::fromStdString(reader.error()));
    if (status == 0 && !reader.finished())
        fuzz::fail("the renderer ended well without sending every page");
    if (status != 0 && reader.finished())
        fuzz::fail("the renderer failed after sending every page");
    return 0;
}
