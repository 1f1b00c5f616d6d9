// A job's pages turned into labels with poppler: each page rendered at the
// printer's resolution, fitted into the label or cut by the queue's recipe,
// and turned into dots.
#pragma once

#include "FilterSettings.h"

#include <cstdint>
#include <string>

namespace poppler {
class document;
class page;
} // namespace poppler

namespace labelfilter {

// Where a page's labels go, each as its size, its rows of dots from the top
// (Bitmap's layout: 1 is a dot), and its end.
class LabelSink {
public:
    virtual ~LabelSink() = default;
    virtual void begin(int width, int height) = 0;
    virtual void row(const uint8_t *bits) = 0;
    virtual void end() = 0;
    // Before poppler renders part of a page into grey dots of that many:
    // the work that follows is bounded by it.
    virtual void rendering(long dots) { (void)dots; }
};

// The label size every label of the job has, in dots: the page size's, or
// the recipe's frame.
void jobLabelDots(const FilterSettings &s, long &width, long &height);

// Checks every page of the document before anything is printed: each can be
// read and is of a size a label can come from. Empty, or the message.
std::string checkPages(const poppler::document &document);

struct PageResult {
    bool ok = false;
    bool blank = false; // the page gave one blank label: nothing in its label area
    std::string error;  // when not ok
};

// Renders page (number counts from 1) into labels for sink: without a recipe
// one label, the page fitted into it; with one, each of the recipe's labels
// that holds a dot, or one blank label when none does.
PageResult renderPage(const poppler::page &page, int number, const FilterSettings &s, LabelSink &sink);

} // namespace labelfilter
