#pragma once

#include "Authorization.h"
#include "LpadminOutcome.h"
#include "QueueCommands.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace UtilityMod {

class PrinterVars;

// How far an installation request went.
struct InstallResult {
    enum Stage {
        NotRun,          // no settings record (nothing shown), or a failure ended the request (message shown)
        Refused,         // a value was refused before anything ran (message shown)
        LpadminFailed,   // lpadmin did not make the queue (message shown)
        EnableFailed,    // the queue was made but could not be accepted or enabled
        Installed,       // accepted and enabled; calibration and test label as asked
    };
    Stage stage = NotRun;
    QString queueName;
    QString message;        // what the user was told last, when anything
    LpadminOutcome lpadmin;
    bool calibrated = false;  // the calibration was offered and sent
    bool testLabel = false;   // the test label was started
};

// Installs the queue of the printer in UtilityMod::printerVars for the
// connection kind, then accepts and enables it, rebuilds the installed-queue
// table and, when testPrint, offers the calibration and prints a test label.
// The PPD must have been written (MakePPD) just before.
InstallResult Installprinter(int kind, bool testPrint);

// Whether the installer offers the calibration (tests in the order the
// installer makes them; the first that fails decides).
bool shouldCalibrate(const PrinterVars &record, bool testPrint, bool optionKeyDown, int kind);

// The control-prefix header that a ZPL printer of model code 78 needs in
// front of a calibration: DLE, the commands that set the control, command
// and tilde prefixes back to their defaults, CR LF (18 bytes).
QByteArray zplControlPrefixHeader();

// Whether the record holds a "cupsModel" whose whole number is 78.
bool isZplModel78(const PrinterVars &record);

// The calibration command of a printer language: "xa" (EPL), "~JC" (ZPL,
// after the control-prefix header for model code 78), "TESTFEED"
// (Fingerprint), each with CR LF; nothing for other languages.
QByteArray calibrationBytes(const QString &language, const PrinterVars &record);

// Offers and sends the calibration command to the queue, as raw data
// through lpr run as the user, from a file in the user's private spool
// folder. A language without a command, or a declined question, sends
// nothing and shows nothing. Returns the bytes sent; sent only when lpr took
// the job (a failure, the command file's included, is shown and logged).
struct CalibrationResult {
    bool sent = false;
    QByteArray bytes;
    QString filePath;
};
CalibrationResult incalibrate(const QString &queue, const QString &language);

// Removes a queue and, unless quiet, its PPD. Asks first unless quiet.
// Reports the queue deleted only when lpadmin -x succeeded and CUPS no
// longer knows the queue. A queue CUPS does not know is not deleted; its
// leftover PPDs (those that name this queue) go, unless quiet, and the
// message says so.
struct DeleteResult {
    bool deleted = false;   // the queue is gone from CUPS
    QString message;        // the last message shown
    QStringList removedPpds;
};
// shownName: the printer's name as the user knows it (the chooser's row),
// which the question names; empty: the queue's.
DeleteResult DeletePrinter(const QString &queue, bool quiet, const QString &shownName = QString());
// The question asked before a queue is deleted: it names the printer (a
// long name shortened with "…"), and the queue when the two differ.
QString deleteQuestion(const QString &queue, const QString &shownName);

// The root requests the installer and the deletion run: the lpadmin
// command as it stands, and a CUPS tool's request (its verb and its
// arguments before the queue) with the queue's name added as its last.
platform::RootRequest lpadminRequest(const Command &lpadmin);
platform::RootRequest withQueue(const platform::RootRequest &tool, const QString &queue);

// The tools that take a queue out of CUPS, in their order: its options,
// then it refuses jobs, stops, and goes. Each is given the queue's name.
QList<platform::RootRequest> queueRemovalTools();

// cupsaccept and cupsenable for the queue, as root: "tool: what it said"
// for each that failed, empty when both did their part. Stops at a
// cancelled prompt (App::quiter or MainMod::pieceCancelled() then says so).
QStringList acceptAndEnable(const QString &queue);

} // namespace UtilityMod
