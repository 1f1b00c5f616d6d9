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

// Splits the PDF into 1.pdf … n.pdf in the page folder with the bundle's
// pdfsplit tool (an argument list, never a shell) and checks the result:
// exit status 0, files 1.pdf … n.pdf and nothing else, n at least 1, and n
// equal to the document's page count as poppler reads it. Anything but a
// plain file is refused before the tool runs. While the tool runs, the
// window's events go on (painting, timers) and the user's input waits; a
// split asked for meanwhile is refused. A failure says why: the tool's own
// reason, the signal that ended it, or its time limit.
SplitResult pdfToPng(const QString &pdfPath);

// The number of items in the page folder.
int pageFolderCount();

} // namespace UtilityMod
