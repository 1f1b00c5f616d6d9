#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace UtilityMod {

class LabelSize;

// How a test print went.
struct TestLabelResult {
    enum Route { None, Picture, Document };
    Route route = None;
    bool printed = false;   // lpr took the job and the scheduler did not end it refused (a failure is shown and logged)
    QString refusal;        // why the scheduler ended the job unprinted (the filter's message), as shown
    QString command;        // the print command line
    QString printFile;
    int finalStatus = -1;   // the last install status shown, -1 for none
};

// The printer's resolution from its "DPI" text: blanks made "x", then the
// whole number at the start (0 when it starts with none).
int testLabelResolution(const QString &dpiText);

// The test picture of one label at the resolution: "Test Label" fitted and
// centred, or ten receipt lines for the POS edition (17), black on white.
// A null image when a side comes out below 1 or above 32767 pixels.
QImage makeTestPicture(double widthInches, double heightInches, int resolution, int edition);

// The print command: lpr to the queue with the job's title, the page-size
// options for the size keyword, then the file, each value one shell word.
QString testLabelCommand(const QString &queue, const QString &pageSizeKeyword, const QString &file,
                         const QString &title);
// The same command as lpr's arguments, each value one word as it stands.
QStringList testLabelArguments(const QString &queue, const QString &pageSizeKeyword, const QString &file,
                               const QString &title);

// The test label's job title, which the print queue window and lpq list:
// "Test Label", and for a document of the user's also its file name. Left
// to lpr, the job was named after its file: the picture's spool name
// ("picTmp.jpg") or "label.pdf", which read as a job of the user's.
QString testLabelTitle(const QString &file, bool document);

// The places in UtilityMod::sizes offered as test labels, in list order:
// every size the printer prints (printerSizeProblem); the filter would
// refuse the others.
QList<int> testLabelSizeIndexes();

// How long the test label's job is followed at the scheduler: a label at a
// printer that takes it has left the filter long before.
constexpr int kTestLabelFollowMs = 20000;

// Prints a test label on the queue: the picture route, or the document
// route for printers that cut labels out of pages. maintenance: the
// Maintenance tab asked (final status 3 instead of 0; Cancel allowed in the
// document chooser). Needs the main window. A failure (no label sizes, a
// size wider than the printer prints, an unreadable resolution, a picture
// that cannot be made or stored) is shown with its reason and ends the run
// with status 1 (3 from the Maintenance tab), so the install page does not
// keep waiting. The job lpr sent is followed to its end (followJob, for
// kTestLabelFollowMs at most): one the scheduler ended unprinted (the
// filter refused it, or it was cancelled) is told with the job's own
// message and ends the run the same way; a stopped one, which would wait
// in the queue for ever, is cancelled.
TestLabelResult PrintTestLabel(const QString &queue, bool maintenance);

} // namespace UtilityMod
