/*
 * rastertovarnholt: the suite's CUPS filter for thermal label printers.
 *
 *     rastertovarnholt job-id user title copies options [file]
 *
 * It reads the job (a PDF, from the file or standard input), the queue's PPD
 * (PPD in the environment) and the job's options (argument 5, each in place
 * of the PPD's default), renders every page at the printer's resolution with
 * poppler, turns it into one bit per dot, and writes the labels to standard
 * output in the printer's language: ZPL or EPL. A queue with an extraction
 * recipe cuts its labels out of each page first. A queue set to raw output
 * passes the job on unchanged.
 *
 * Everything is checked before the first byte is written: a job that cannot
 * be printed (empty, no PDF, a page larger than any medium, an option out of
 * range, a language the filter does not write) ends with one "ERROR:" line
 * on standard error and status 1, and nothing reaches the printer.
 *
 * Memory: one page's rendering at most (the label, or the part of the page
 * the recipe cuts from), never the whole job.
 *
 * The scheduler cancels a job with SIGTERM, and the backend then still sends
 * what the filter writes. The filter stops at the next row: a label half
 * sent is finished blank and dropped unprinted (the printer would otherwise
 * read the next job as the rest of its picture), and the copy of a job read
 * from standard input is gone from the disk as soon as poppler has it open.
 */
#include "FilterSettings.h"
#include "LabelBitmap.h"
#include "LabelCommands.h"
#include "LabelCompose.h"
#include "NumberText.h"
#include "PpdReader.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace labelfilter;

namespace {

// No medium is longer or wider; a page beyond it is refused rather than
// rendered at hundreds of megabytes.
constexpr double kLargestPagePt = 100 * 72.0;
// Grey dots rendered at once: a Letter page at 600 dpi is about 34 million.
constexpr long kMostDotsAtOnce = 40L * 1000 * 1000;
// Rows per rendering of a label that is printed whole (no recipe): a band of
// a long continuous label, so its grey never takes more than this many dots.
constexpr long kBandDots = 16L * 1000 * 1000;

// Set by SIGTERM: the scheduler cancels or stops the job.
volatile std::sig_atomic_t g_cancelled = 0;

extern "C" void onTerminate(int)
{
    g_cancelled = 1;
}

// Without SA_RESTART, so that a read of the job waiting on the scheduler
// returns at once.
void catchTerminate()
{
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
}

int cancelled()
{
    std::fprintf(stderr, "INFO: The job was cancelled.\n");
    return 0;
}

// How a page ended.
enum class Outcome { Printed, Failed, Cancelled };

int fail(const std::string &message)
{
    std::fprintf(stderr, "ERROR: %s\n", message.c_str());
    return 1;
}

// Poppler's own complaints, kept to the debug log, one line each.
void popplerMessage(const std::string &text, void *)
{
    std::fprintf(stderr, "DEBUG: poppler: %s\n", printableValue(text).c_str());
}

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

// Standard output, written in large pieces. A failed write (the backend
// gone) is remembered with its reason.
class Output {
public:
    std::string buffer;
    int error = 0;
    bool flush()
    {
        if (!writeAll(1, buffer.data(), buffer.size()) && !error)
            error = errno ? errno : EIO;
        buffer.clear();
        return !error;
    }
    bool flushIfFull() { return buffer.size() < (1u << 16) || flush(); }
};

// Raw output: the job as it came.
int passThrough(int in)
{
    std::vector<char> chunk(1 << 16);
    for (;;) {
        if (g_cancelled)
            return cancelled();
        const ssize_t n = ::read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(std::string("The job cannot be read: ") + std::strerror(errno) + ".");
        if (n == 0)
            return 0;
        if (!writeAll(1, chunk.data(), std::size_t(n)))
            return fail(std::string("The printer connection ended: ") + std::strerror(errno) + ".");
    }
}

// Standard input copied into a file poppler can open, in the scheduler's
// temporary folder; removed once poppler holds it open, or when the filter
// ends before that.
class SpooledJob {
public:
    ~SpooledJob() { remove(); }
    void remove()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        m_path.clear();
    }
    // False with an empty error when the job was cancelled while it came in.
    bool spool(std::string &error)
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/rastertovarnholt-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            error = std::string("No temporary file for the job: ") + std::strerror(errno) + ".";
            return false;
        }
        m_path = path;
        std::vector<char> chunk(1 << 16);
        for (;;) {
            if (g_cancelled) {
                ::close(fd);
                return false;
            }
            const ssize_t n = ::read(0, chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (n > 0 && !writeAll(fd, chunk.data(), std::size_t(n)))) {
                error = std::string("The job cannot be read: ") + std::strerror(errno) + ".";
                ::close(fd);
                return false;
            }
            if (n == 0)
                break;
        }
        ::close(fd);
        return true;
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// The page as poppler shows it (its own /Rotate applied), in points.
void displayedSize(const poppler::page &page, double &width, double &height)
{
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    width = box.width();
    height = box.height();
    const auto o = page.orientation();
    if (o == poppler::page::landscape || o == poppler::page::seascape)
        std::swap(width, height);
}

poppler::image render(const poppler::page &page, double xres, double yres, const DotRect &r,
                      poppler::rotation_enum turn, bool smooth)
{
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, smooth);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, smooth);
    renderer.set_paper_color(0xffffffff);
    return renderer.render_page(&page, xres, yres, int(r.x), int(r.y), int(r.width), int(r.height), turn);
}

// A page without a recipe: fitted into the label, keeping its proportions,
// centred; a page of the other orientation is turned a quarter (counter-
// clockwise, as the PPD's landscape orientation says).
Outcome printWholePage(const poppler::page &page, int number, const FilterSettings &s, LabelWriter &writer,
                       Output &out)
{
    const int width = labelDotsAcross(s);
    const int height = labelDotsDown(s);
    double pw = 0, ph = 0;
    displayedSize(page, pw, ph);
    poppler::rotation_enum turn = poppler::rotate_0;
    if (width != height && pw != ph && (width > height) != (pw > ph)) {
        turn = poppler::rotate_270;
        std::swap(pw, ph);
    }
    double fit = std::min(width / (pw / 72.0 * s.dpiX), height / (ph / 72.0 * s.dpiY));
    if (std::fabs(fit - 1.0) < 1e-6)
        fit = 1.0;
    const double xres = s.dpiX * fit, yres = s.dpiY * fit;
    const long rw = std::min<long>(width, std::lround(pw / 72.0 * xres));
    const long rh = std::min<long>(height, std::lround(ph / 72.0 * yres));
    const long ox = (width - rw) / 2, oy = (height - rh) / 2;
    const bool smooth = s.dotMode == DotMode::Dither;

    Bitmap rowBits{width, 1};
    DotConverter dots(s.dotMode, s.threshold, width);
    std::vector<uint8_t> grey(std::size_t(width), 255);
    if (g_cancelled)
        return Outcome::Cancelled;
    writer.begin(out.buffer, width, height);
    const long band = std::max(1L, kBandDots / std::max(1L, rw));
    poppler::image part;
    long partTop = 0, partRows = 0;
    for (long y = 0; y < height; ++y) {
        if (g_cancelled) {
            writer.abandon(out.buffer);
            out.flush();
            return Outcome::Cancelled;
        }
        std::fill(grey.begin(), grey.end(), uint8_t(255));
        const long py = y - oy;
        if (py >= 0 && py < rh && rw > 0) {
            if (py >= partTop + partRows) {
                partTop = py;
                partRows = std::min(band, rh - py);
                part = render(page, xres, yres, DotRect{0, partTop, rw, partRows}, turn, smooth);
                if (!part.is_valid()) {
                    writer.abandon(out.buffer);
                    if (out.flush())
                        fail("Page " + std::to_string(number) + " cannot be rendered.");
                    return Outcome::Failed;
                }
                partRows = std::min<long>(partRows, part.height());
            }
            if (py - partTop < partRows) {
                const uint8_t *src = reinterpret_cast<const uint8_t *>(part.const_data())
                                     + (py - partTop) * part.bytes_per_row();
                const long n = std::min<long>(rw, part.width());
                std::copy(src, src + n, grey.begin() + ox);
            }
        }
        dots.convertRow(grey.data(), rowBits.row(0));
        writer.row(out.buffer, rowBits.row(0));
        if (!out.flushIfFull())
            return Outcome::Failed;
    }
    writer.end(out.buffer);
    return out.flush() ? Outcome::Printed : Outcome::Failed;
}

// A page with a recipe: each placement's area rendered once, its labels cut
// from it; a label that comes out blank (a repeat beyond the page's labels)
// is not printed.
Outcome printRecipePage(const poppler::page &page, int number, const FilterSettings &s, LabelWriter &writer,
                        Output &out)
{
    const ExtractionRecipe &recipe = *s.recipe;
    double pw = 0, ph = 0;
    displayedSize(page, pw, ph);
    const bool smooth = s.dotMode == DotMode::Dither;
    for (std::size_t which = 0; which < recipe.placements.size(); ++which) {
        const FrameGeometry g(recipe, which, s.dpiX, s.dpiY, number);
        const std::vector<LabelLayout> layouts = labelLayouts(recipe, which, g);
        // The page dots all of them read, within the page.
        const long pageW = std::lround(pw / 72.0 * g.renderDpiX());
        const long pageH = std::lround(ph / 72.0 * g.renderDpiY());
        long x0 = pageW, y0 = pageH, x1 = 0, y1 = 0;
        for (const LabelLayout &layout : layouts) {
            const DotRect r = g.pageRect(layout.reach());
            if (r.empty())
                continue;
            x0 = std::min(x0, std::max(0L, r.x));
            y0 = std::min(y0, std::max(0L, r.y));
            x1 = std::max(x1, std::min(pageW, r.x + r.width));
            y1 = std::max(y1, std::min(pageH, r.y + r.height));
        }
        GreyRegion region;
        poppler::image picture;
        if (x1 > x0 && y1 > y0) {
            region.rect = DotRect{x0, y0, x1 - x0, y1 - y0};
            if (region.rect.width * region.rect.height > kMostDotsAtOnce) {
                fail("The recipe's labels on page " + std::to_string(number)
                     + " cover more of the page than the filter renders at once.");
                return Outcome::Failed;
            }
            picture = render(page, g.renderDpiX(), g.renderDpiY(), region.rect, poppler::rotate_0, smooth);
            if (!picture.is_valid()) {
                fail("Page " + std::to_string(number) + " cannot be rendered.");
                return Outcome::Failed;
            }
            region.rect.width = std::min<long>(region.rect.width, picture.width());
            region.rect.height = std::min<long>(region.rect.height, picture.height());
            region.data = reinterpret_cast<const uint8_t *>(picture.const_data());
            region.stride = picture.bytes_per_row();
        }
        for (const LabelLayout &layout : layouts) {
            if (g_cancelled)
                return Outcome::Cancelled;
            const Bitmap label = composeLabel(layout, g, region, s.dotMode, s.threshold);
            if (label.blank())
                continue;
            writer.begin(out.buffer, label.width(), label.height());
            for (int y = 0; y < label.height(); ++y) {
                if (g_cancelled) {
                    writer.abandon(out.buffer);
                    out.flush();
                    return Outcome::Cancelled;
                }
                writer.row(out.buffer, label.row(y));
                if (!out.flushIfFull())
                    return Outcome::Failed;
            }
            writer.end(out.buffer);
            if (!out.flush())
                return Outcome::Failed;
        }
    }
    return Outcome::Printed;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    catchTerminate();
    poppler::set_debug_error_function(popplerMessage, nullptr);

    const char *ppdPath = std::getenv("PPD");
    PpdValues ppd;
    std::string error;
    if (!readPpd(ppdPath ? ppdPath : "", ppd, error))
        return fail(error);
    const SettingsResult read = readSettings(ppd, parseJobOptions(argv[5]), argv[4]);
    if (!read.settings)
        return fail(read.error);
    FilterSettings s = *read.settings;

    int in = 0;
    if (argc == 7 && (in = ::open(argv[6], O_RDONLY | O_CLOEXEC)) < 0)
        return fail("The job file " + printableValue(argv[6]) + " cannot be opened: " + std::strerror(errno) + ".");
    if (s.raw)
        return passThrough(in);

    SpooledJob spooled;
    std::string path;
    if (argc == 7) {
        path = argv[6];
    } else {
        if (!spooled.spool(error))
            return error.empty() ? cancelled() : fail(error);
        path = spooled.path();
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0)
        return fail("The job is empty: there is nothing to print.");
    // Copies that CUPS's pdftopdf has already made are not made again.
    {
        std::string head(4096, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd < 0 ? 0 : ::read(fd, head.data(), head.size());
        if (fd >= 0)
            ::close(fd);
        head.resize(std::size_t(std::max<ssize_t>(0, n)));
        if (const std::optional<int> left = pdftopdfCopies(head))
            s.copies = *left;
    }
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    // Poppler reads on through the file it opened.
    spooled.remove();
    if (!document)
        return fail("The job is not a PDF document that can be read, so nothing was printed.");
    if (document->is_locked())
        return fail("The job is a PDF document locked with a password, so nothing was printed.");
    const int pages = document->pages();
    if (pages <= 0)
        return fail("The job is a PDF document without a page that can be read, so nothing was printed.");
    // Every page is checked before the first label goes out.
    for (int i = 0; i < pages; ++i) {
        if (g_cancelled)
            return cancelled();
        std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page)
            return fail("Page " + std::to_string(i + 1) + " of the job cannot be read.");
        double w = 0, h = 0;
        displayedSize(*page, w, h);
        if (!(w >= 1 && h >= 1 && w <= kLargestPagePt && h <= kLargestPagePt)) {
            char size[64];
            std::snprintf(size, sizeof size, "%.1f x %.1f", w / 72.0, h / 72.0);
            return fail("Page " + std::to_string(i + 1) + " is " + size + " inches: "
                        + (w < 1 || h < 1 ? "smaller than a point (1/72 inch)" : "larger than any label (100 inches at most)")
                        + ", so nothing was printed.");
        }
    }

    std::unique_ptr<LabelWriter> writer = labelWriter(s);
    Output out;
    for (int i = 0; i < pages; ++i) {
        if (g_cancelled)
            return cancelled();
        std::unique_ptr<poppler::page> page(document->create_page(i));
        std::fprintf(stderr, "INFO: Printing page %d of %d\n", i + 1, pages);
        const Outcome outcome = s.recipe ? printRecipePage(*page, i + 1, s, *writer, out)
                                         : printWholePage(*page, i + 1, s, *writer, out);
        if (outcome == Outcome::Cancelled)
            return cancelled();
        if (outcome == Outcome::Failed)
            return out.error ? fail(std::string("The printer connection ended: ") + std::strerror(out.error) + ".") : 1;
    }
    return 0;
}
