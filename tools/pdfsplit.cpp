// pdfsplit: writes every page of a PDF into a folder as a one-page PDF,
// named by its page number: 1.pdf, 2.pdf, ... in page order.
//
//   pdfsplit <document.pdf> <folder>/
//
// The extraction editor runs it with an argument list (never through a
// shell) into a fresh private folder, and trusts the folder's content only
// when the exit status is 0. Exit status: 0 done, 1 the document could not be
// read, is no plain file, has no pages or more than the tool splits, a page
// tree deeper than it walks, or a page could not be written; 2 wrong
// arguments. The last line on standard error says why, as
// "pdfsplit: <document>: <reason>".
// Only the modern smart pointers of libqpdf are used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The sample is a label document, a courier's label or a few: a thousand
// pages is far past that, and each page becomes a file of the page folder.
constexpr size_t kMaxPages = 1000;
// A balanced page tree of two kids a node holds 2^64 pages in 64 levels;
// writers make a few. libqpdf walks the tree by recursion, so a tree
// thousands of levels deep (which a small file can hold) would exhaust the
// stack before a page is written.
constexpr int kMaxDepth = 64;

// Counts the pages the way libqpdf finds them (a node with /Kids is an
// inner node, anything else a page, the same page counted each time it is
// listed), without recursion, and stops at the first bound passed. Empty
// text when the tree is within both bounds, else why not.
std::string pageTreeProblem(QPDF &document)
{
    struct Node {
        QPDFObjectHandle node;
        int depth;
    };
    // Inner nodes only: pages are counted as they are listed. Each inner
    // node may be listed once (libqpdf refuses a second visit as a loop), so
    // the list stays within the file's own objects.
    std::vector<Node> pending{{document.getRoot().getKey("/Pages"), 1}};
    std::set<QPDFObjGen> listed;
    if (pending.back().node.isIndirect())
        listed.insert(pending.back().node.getObjGen());
    size_t pages = 0;
    while (!pending.empty()) {
        Node current = pending.back();
        pending.pop_back();
        QPDFObjectHandle kids = current.node.getKey("/Kids");
        if (!kids.isArray())
            continue;
        const int count = kids.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            QPDFObjectHandle kid = kids.getArrayItem(i);
            if (!kid.hasKey("/Kids")) {
                if (++pages > kMaxPages)
                    return "it has more than " + std::to_string(kMaxPages) + " pages";
                continue;
            }
            if (current.depth + 1 > kMaxDepth)
                return "its page tree is more than " + std::to_string(kMaxDepth) + " levels deep";
            if (kid.isIndirect() && !listed.insert(kid.getObjGen()).second)
                return "its page tree lists a part of itself twice";
            pending.push_back({kid, current.depth + 1});
        }
    }
    return std::string();
}

} // namespace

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

    // Only a plain file is split: a device or a FIFO under a PDF's name
    // would hold the tool (and the window waiting for it) until its time
    // limit. The file is checked and read through one descriptor, so it
    // cannot be swapped between the two.
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        std::fprintf(stderr, "pdfsplit: %s: %s\n", source.c_str(), std::strerror(errno));
        return 1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "pdfsplit: %s: it is not a plain file\n", source.c_str());
        ::close(fd);
        return 1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *input = ::fdopen(fd, "rb");
    if (!input) {
        std::fprintf(stderr, "pdfsplit: %s: %s\n", source.c_str(), std::strerror(errno));
        ::close(fd);
        return 1;
    }

    try {
        QPDF document;
        // Damaged files that qpdf can repair are still split; its warnings
        // go to standard error, which the caller may quote.
        document.processFile(source.c_str(), input, true);
        // Both bounds before anything of the tree is walked by libqpdf or a
        // page is written.
        const std::string problem = pageTreeProblem(document);
        if (!problem.empty()) {
            std::fprintf(stderr, "pdfsplit: %s: %s\n", source.c_str(), problem.c_str());
            return 1;
        }
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty()) {
            std::fprintf(stderr, "pdfsplit: %s: it has no pages\n", source.c_str());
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
