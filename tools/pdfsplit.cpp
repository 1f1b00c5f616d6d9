// pdfsplit: writes every page of a PDF into a folder as a one-page PDF,
// named by its page number: 1.pdf, 2.pdf, ... in page order.
//
//   pdfsplit <document.pdf> <folder>/
//
// The extraction editor runs it with an argument list (never through a
// shell) into a fresh private folder, and trusts the folder's content only
// when the exit status is 0. Exit status: 0 done, 1 the document could not be
// read or has no pages or a page could not be written, 2 wrong arguments.
// Only the modern smart pointers of libqpdf are used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: pdfsplit <document.pdf> <folder>/\n");
        return 2;
    }
    const std::string source = argv[1];
    std::string folder = argv[2];
    if (folder.back() != '/')
        folder += '/';

    try {
        QPDF document;
        // Damaged files that qpdf can repair are still split; its warnings
        // go to standard error, which the caller may quote.
        document.processFile(source.c_str());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty()) {
            std::fprintf(stderr, "pdfsplit: %s has no pages\n", source.c_str());
            return 1;
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDF single;
            single.emptyPDF();
            // addPage copies a page of another document with everything it
            // refers to (fonts, pictures), and nothing else of that document.
            QPDFPageDocumentHelper(single).addPage(pages[i], false);
            const std::string target = folder + std::to_string(i + 1) + ".pdf";
            QPDFWriter writer(single, target.c_str());
            writer.write();
        }
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "pdfsplit: %s\n", failure.what());
        return 1;
    }
    return 0;
}
