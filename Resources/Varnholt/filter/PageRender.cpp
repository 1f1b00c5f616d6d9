#include "PageRender.h"

#include "LabelBitmap.h"
#include "LabelCommands.h"
#include "LabelCompose.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace labelfilter {

namespace {

// No medium is longer or wider; a page beyond it is refused rather than
// rendered at hundreds of megabytes.
constexpr double kLargestPagePt = 100 * 72.0;
// Grey dots rendered at once: a Letter page at 600 dpi is about 34 million.
constexpr long kMostDotsAtOnce = 40L * 1000 * 1000;
// Rows per rendering of a label that is printed whole (no recipe): a band of
// a long continuous label, so its grey never takes more than this many dots.
constexpr long kBandDots = 16L * 1000 * 1000;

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
                      poppler::rotation_enum turn, bool smooth, LabelSink &sink)
{
    sink.rendering(r.width * r.height);
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hint(poppler::page_renderer::antialiasing, smooth);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, smooth);
    renderer.set_paper_color(0xffffffff);
    return renderer.render_page(&page, xres, yres, int(r.x), int(r.y), int(r.width), int(r.height), turn);
}

std::string cannotRender(int number)
{
    return "Page " + std::to_string(number) + " cannot be rendered.";
}

bool anyDot(const uint8_t *bits, int bytes)
{
    return std::any_of(bits, bits + bytes, [](uint8_t b) { return b != 0; });
}

// A page without a recipe: fitted into the label, keeping its proportions,
// centred; a page of the other orientation is turned a quarter (counter-
// clockwise, as the PPD's landscape orientation says).
PageResult wholePage(const poppler::page &page, int number, const FilterSettings &s, LabelSink &sink)
{
    PageResult result;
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
    const long band = std::max(1L, kBandDots / std::max(1L, rw));
    poppler::image part;
    long partTop = 0, partRows = 0;
    const auto renderPart = [&](long top) {
        partTop = top;
        partRows = std::min(band, rh - top);
        part = render(page, xres, yres, DotRect{0, partTop, rw, partRows}, turn, smooth, sink);
        if (!part.is_valid())
            return false;
        partRows = std::min<long>(partRows, part.height());
        return true;
    };
    // The first part before the label's first byte: a page that cannot be
    // rendered sends the printer nothing.
    if (rw > 0 && rh > 0 && !renderPart(0)) {
        result.error = cannotRender(number);
        return result;
    }
    bool printed = false;
    sink.begin(width, height);
    for (long y = 0; y < height; ++y) {
        std::fill(grey.begin(), grey.end(), uint8_t(255));
        const long py = y - oy;
        if (py >= 0 && py < rh && rw > 0) {
            if (py >= partTop + partRows && !renderPart(py)) {
                result.error = cannotRender(number);
                return result;
            }
            if (py - partTop < partRows) {
                const uint8_t *src = reinterpret_cast<const uint8_t *>(part.const_data())
                                     + (py - partTop) * part.bytes_per_row();
                const long n = std::min<long>(rw, part.width());
                std::copy(src, src + n, grey.begin() + ox);
            }
        }
        dots.convertRow(grey.data(), rowBits.row(0));
        printed = printed || anyDot(rowBits.row(0), rowBits.bytesPerRow());
        sink.row(rowBits.row(0));
    }
    sink.end();
    result.ok = true;
    result.blank = !printed;
    return result;
}

void sendLabel(const Bitmap &label, LabelSink &sink)
{
    sink.begin(label.width(), label.height());
    for (int y = 0; y < label.height(); ++y)
        sink.row(label.row(y));
    sink.end();
}

// A page with a recipe: each placement's area rendered once, its labels cut
// from it. A label that comes out blank (a repeat beyond the page's labels)
// is not printed, unless the page has no other: then one blank label shows
// that the page was printed.
PageResult recipePage(const poppler::page &page, int number, const FilterSettings &s, LabelSink &sink)
{
    PageResult result;
    const ExtractionRecipe &recipe = *s.recipe;
    double pw = 0, ph = 0;
    displayedSize(page, pw, ph);
    const bool smooth = s.dotMode == DotMode::Dither;
    bool printed = false;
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
            if (region.rect.width > kMostDotsAtOnce / region.rect.height) {
                result.error = "The recipe's labels on page " + std::to_string(number)
                               + " cover more of the page than the filter renders at once.";
                return result;
            }
            picture = render(page, g.renderDpiX(), g.renderDpiY(), region.rect, poppler::rotate_0, smooth, sink);
            if (!picture.is_valid()) {
                result.error = cannotRender(number);
                return result;
            }
            region.rect.width = std::min<long>(region.rect.width, picture.width());
            region.rect.height = std::min<long>(region.rect.height, picture.height());
            region.data = reinterpret_cast<const uint8_t *>(picture.const_data());
            region.stride = picture.bytes_per_row();
        }
        for (const LabelLayout &layout : layouts) {
            const Bitmap label = composeLabel(layout, g, region, s.dotMode, s.threshold);
            if (label.blank())
                continue;
            sendLabel(label, sink);
            printed = true;
        }
    }
    if (!printed) {
        long width = 0, height = 0;
        jobLabelDots(s, width, height);
        sendLabel(Bitmap(int(width), int(height)), sink);
    }
    result.ok = true;
    result.blank = !printed;
    return result;
}

} // namespace

void jobLabelDots(const FilterSettings &s, long &width, long &height)
{
    if (s.recipe) {
        const FrameGeometry g(*s.recipe, 0, s.dpiX, s.dpiY, 1);
        width = g.frameWidth();
        height = g.frameHeight();
    } else {
        width = labelDotsAcross(s);
        height = labelDotsDown(s);
    }
}

std::string checkPages(const poppler::document &document)
{
    const int pages = document.pages();
    for (int i = 0; i < pages; ++i) {
        std::unique_ptr<poppler::page> page(document.create_page(i));
        if (!page)
            return "Page " + std::to_string(i + 1) + " of the job cannot be read.";
        double w = 0, h = 0;
        displayedSize(*page, w, h);
        if (!(w >= 1 && h >= 1 && w <= kLargestPagePt && h <= kLargestPagePt)) {
            char size[64];
            std::snprintf(size, sizeof size, "%.1f x %.1f", w / 72.0, h / 72.0);
            return "Page " + std::to_string(i + 1) + " is " + size + " inches: "
                   + (w < 1 || h < 1 ? "smaller than a point (1/72 inch)" : "larger than any label (100 inches at most)")
                   + ", so nothing was printed.";
        }
    }
    return std::string();
}

PageResult renderPage(const poppler::page &page, int number, const FilterSettings &s, LabelSink &sink)
{
    return s.recipe ? recipePage(page, number, s, sink) : wholePage(page, number, s, sink);
}

} // namespace labelfilter
