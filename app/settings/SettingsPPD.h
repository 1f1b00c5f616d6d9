#pragma once

#include "PrinterVars.h"

#include <QString>
#include <QSize>
#include <QStringList>

// The PPD of a printer queue, made from the settings record and the size
// list, and the way back from a PPD or a settings file into both.
namespace UtilityMod {

// The settings record as "*QuasiSetN" lines, each ending with eol. A value
// (or key) holding a character that would end the quoted text, the line or
// the piece is carried percent-encoded ("%22" for a double quote, "%0A" for
// LF, "%3B" for ";", "%3D" for "=" in a key, "%25" for a "%" that would read
// as such a code); the read-back decodes it. Other values go out unchanged.
QString MakeQuasiSets();

// One "*Resolution" entry per item of the comma-separated list.
QString MakeDPIs(const QString &resolutionList);

// Page-size text of the given kind from the size list: 1 *PageSize, 2
// *PageRegion, 3 *ImageableArea, 4 *PaperDimension, 5 the page lines of the
// extraction format text, 7 the *PageSet records.
// Empty for any other kind. A failure part-way returns the complete lines
// built so far.
QString MakeSizes(int kind);

// Width and height, in whole points, of the default page of this system
// (US Letter where the locale measures in inches, A4 elsewhere); the
// "Choose Label Size Here" page size uses it.
QSize defaultPageSetupPoints();

// The PPD file name of a printer name: name + ".PPD", trimmed, with every
// blank, "-" and ":" removed ("My Printer-2" -> "MyPrinter2.PPD"). Empty
// with an error when the name would leave the PPD folder or holds control
// characters.
struct PPDFileName {
    QString fileName;
    QString error;
};
PPDFileName ppdFileName(const QString &printerName);

// Outcome of MakePPD. On failure nothing on disk has changed and the record
// is as it was before the call.
struct MakePPDResult {
    bool ok = false;
    QString path;          // the PPD written (plain path)
    QString finalPath;     // where the PPD belongs (path itself unless written aside)
    QString error;         // why it failed
    QStringList warnings;  // failed root steps of the write access; shown, then ignored
};

// Writes the current printer's PPD from the template "zpl.ppd" into the PPD
// folder, replacing an older one in one step (written aside, then renamed),
// and stores its shell path under "PPDLoc".
// keepOld: the older PPD stays; the new one is left beside it under a hidden
// pending name (path), which "PPDLoc" names, for a caller that puts it in
// place (finalPath) only once the queue has taken it.
MakePPDResult MakePPD(bool keepOld = false);

// The text of a template filled from the record, without writing anything
// or changing the record (the writer's steps 1 to 19).
struct FilledPPD {
    bool ok = false;
    QString text;
    QString fileName;
    QString error;
};
FilledPPD fillTemplate(const QString &templateText);

// Outcome of a read-back.
struct ReadBackResult {
    int result = 1;        // 0: read; 1: there was no text to read (nothing changed);
                           // 2: refused, with the message (nothing changed)
    QString message;       // for the user, when there is one
    QStringList refused;   // settings-file keys or values that were not taken, with the reason
};

// The most label sizes an imported settings file may bring. The largest size
// catalogue of any make offers 67; a printer's own list is chosen from it
// and from sizes typed in, so no real list comes near this, while a file
// with hundreds of thousands would keep the import (and every PPD written
// from it) busy for seconds.
constexpr int kMaxImportedSizes = 1000;

// Loads a printer's settings back into the record, the current model and
// the size list. content empty: read the PPD of printerName from the PPD
// folder. fromFile: content is an imported settings (.PPrf) file, which is
// outside input: it may set only the record's known keys, never "PPDLoc",
// and no value with control characters or an unusable printer name.
ReadBackResult getprinteroptions(const QString &printerName, const QString &content, bool fromFile);

} // namespace UtilityMod
