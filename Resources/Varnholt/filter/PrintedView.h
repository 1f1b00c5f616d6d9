// A job's pages as a printer puts them on paper, made with libqpdf before
// poppler renders them. Poppler's rendering is a viewer's: it draws every
// annotation a viewer shows (a sticky note's icon, a form field marked not
// to print) and leaves out the ones marked to print only, and it shows
// optional content in its view state. cups-filters' pdftopdf flattens an
// ordinary queue's jobs for printing first; an extraction queue takes the
// user's PDF as it is, so the filter does the same for every job.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace labelfilter {

struct PrintedViewResult {
    enum Kind {
        Unchanged, // nothing on the pages prints otherwise than it shows: render the job itself
        Written,   // the printed view is in data
        Locked,    // the document needs a password
        Unreadable // not a PDF document libqpdf can read
    };
    Kind kind = Unreadable;
    std::string detail; // libqpdf's reason, for the debug log
    // The printed view's bytes when Written, held by holder: poppler reads
    // them where they are, without a file and without a copy.
    std::shared_ptr<const void> holder;
    const char *data = nullptr;
    std::size_t size = 0;
};

// Reads the PDF at jobPath and, when a page carries annotations or the
// document optional content, writes its printed view into memory: optional
// content set to its print state (an optional content group's print usage,
// else its default state), form fields given their appearances where the
// form asks for them, and every annotation that prints (the print flag set,
// neither hidden nor invisible, its optional content on) drawn into its
// page's content; every other annotation is dropped. The copy is written
// without the document's encryption, for poppler alone. warning receives
// libqpdf's warnings about damage it repaired, one at a time.
PrintedViewResult writePrintedView(const std::string &jobPath, const std::function<void(const std::string &)> &warning);

} // namespace labelfilter
