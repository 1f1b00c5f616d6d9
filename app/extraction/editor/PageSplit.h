#pragma once

#include <QString>

// The page folder of the extraction editor and the split of a PDF into it.
//
// The folder is private to the user who runs the application: a fresh
// folder of mode 0700 made once per run in the temporary folder, never a
// folder that another user could replace or fill. A split goes into a new
// folder beside it first; only a complete, checked split replaces the page
// folder, so a failed one leaves the previous pages in place.
namespace UtilityMod {

// The page folder ("…/pdfTmp/"), or "" when no private folder could be made.
QString pdfTmp();
// Tests: the private folder to keep the page folder in ("" for the default).
void setPageFolderBase(const QString &folder);

// The outcome of a split: the page count, or why it failed.
struct SplitResult {
    bool ok = false;
    int pages = 0;
    QString error; // for the user, names the file and the reason
};

// The largest document the editor reads. A courier's label document is well
// under a megabyte; a thousand label-sized pages (the most the splitter
// takes) of scanned pictures stay below this. The document is held in
// memory once while its pages are prepared.
constexpr qint64 kMaxDocumentBytes = qint64(128) * 1024 * 1024;

// Splits the PDF into 1.pdf … n.pdf in the page folder with the bundle's
// pdfsplit tool (an argument list, never a shell) and checks the result:
// exit status 0, files 1.pdf … n.pdf and nothing else, n at least 1, and n
// equal to the document's page count as poppler reads it. The document is
// read once (at most kMaxDocumentBytes; anything but a plain file is refused
// without being opened), and the tool and poppler work on what was read,
// never on the name again. While the tool runs, the window's events go on
// (painting, timers) and the user's input waits; a split asked for meanwhile
// is refused. A failure says why: the tool's own reason, the signal that
// ended it, or its time limit.
SplitResult pdfToPng(const QString &pdfPath);
// The same for a document already read; shownName names it in messages.
SplitResult pdfToPng(const QByteArray &pdf, const QString &shownName);

// The number of items in the page folder.
int pageFolderCount();

} // namespace UtilityMod
