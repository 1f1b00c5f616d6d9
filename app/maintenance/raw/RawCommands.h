#pragma once

#include <QByteArray>
#include <QString>

namespace UtilityMod {
class PrinterVars;
}

// The printer commands of the Maintenance tab's "Calibrate Media" and
// "Reset Printer To Defaults", and the raw command job that carries them
// (and the commands of other windows) to a queue byte for byte.
namespace Maintenance {

enum class RawAction { Calibrate, Reset };

// The command text of the action for the language code (exact code, as the
// catalogue writes it), without the job's final CR LF; empty for a code the
// table does not name. model78: the record's "cupsModel" reads as 78
// (UtilityMod::isZplModel78), which puts the installer's control-prefix
// header before a ZPL calibration (never before a reset).
QByteArray rawCommandText(RawAction action, const QString &language, bool model78);

// What a raw command job did.
struct RawJobOutcome {
    bool sent = false;   // lpr took the job
    QString filePath;    // the command file while it existed
    QString message;     // why nothing reached the queue, for the user
};

// The raw command job: the text and CR LF in a fresh file of the name in the
// user's private spool folder, lpr -l to the queue as the user (printing
// needs no administrator, and root never reads a file another user could
// swap), the event loop kept running for waitMs, then the file deleted,
// whatever lpr said. A queue name that CUPS would refuse sends nothing.
// title: the job's name in the queue, which says what it does.
RawJobOutcome rawCommandJob(const QString &queue, const QString &fileName, const QByteArray &text,
                            const QString &title, int waitMs = 1000);

// The same job with the bytes exactly as given (the raw command window's,
// which carry their own line ends).
RawJobOutcome rawBytesJob(const QString &queue, const QString &fileName, const QByteArray &bytes, const QString &title,
                          int waitMs);

// The job's name in the queue for an action's command.
QString rawActionTitle(RawAction action);

} // namespace Maintenance
