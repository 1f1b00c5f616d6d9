#pragma once

#include "Installer.h"

#include <QString>

// The Maintenance tab's queue re-installation: the chosen queue's PPD
// written again from the settings record and the queue created again with
// the connection kind the record names, without a test label.
namespace Maintenance {

// The connection kind of a "Connection" text as the re-installation maps it
// (a ZSB printer is kind 8 here; any text without a row of its own is 1).
int reinstallKind(const QString &connection);

struct ReinstallResult {
    bool ppdWritten = false;  // the new PPD was made (aside)
    bool ppdPlaced = false;   // ...and put in place of the old one
    QString error;            // the PPD writer's or the placing's failure, for the user
    QStringList warnings;     // the PPD writer's warnings
    UtilityMod::InstallResult install;
};

// Writes the new PPD beside the old one, runs the installer with it, and
// puts it in place only when lpadmin made the queue with it: a refused or
// failed installation keeps the old PPD, so the file never describes
// settings the queue lacks. The installer shows its own messages; error is
// for the caller to show. "PPDLoc" names the PPD in place afterwards.
ReinstallResult reinstallQueue();

// The advanced strip's three typed numbers. The delay and the chunk size go
// into the device URI, the pause into the PPD.
enum class StripField { Delay, ChunkSize, Pause };

// Why a text of one of them is not taken, naming the range it must lie in,
// or "" when it is taken: the delay and the chunk size whole numbers, the
// pause a number with at most one decimal point; an empty text always.
QString stripFieldProblem(StripField field, const QString &text);

} // namespace Maintenance
