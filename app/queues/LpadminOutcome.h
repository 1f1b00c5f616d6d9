#pragma once

#include <QString>

namespace UtilityMod {

// How lpadmin's answer sends the installer on.
struct LpadminOutcome {
    enum Kind {
        Success,      // the queue was made (an empty answer, or exit status 0 with a warning)
        KnownError,   // one of lpadmin's error texts: code holds its number
        Unrecognised, // lpadmin failed with a text of no row: shown under code 99
    };
    Kind kind = Success;
    int code = -1;          // the lpadmin error code; -1 unless KnownError
    QString normalised;     // the answer with LF made CR, trimmed
    QString message;        // for the user; empty on success
};

// The code of "lpadmin: Unable to connect to server:": the scheduler does
// not answer. Its message says how to start CUPS, not a code.
inline constexpr int kNoSchedulerCode = 0;

// The answer with every LF made CR and surrounding white space removed.
QString normaliseLpadminAnswer(const QString &raw);

// The first row of lpadmin's error-text table that the normalised answer
// matches (containment, letter case ignored), or -1.
int lpadminErrorCode(const QString &normalised);

// What lpadmin was run for; it names the failure in the message of a known
// error ("...while installing your printer." or "...while communicating
// with your printer.", the media type job's temporary queue).
enum class LpadminTask { Installing, Communicating };

// Judges lpadmin's answer. exitStatus: lpadmin's exit status, or -1 when it
// did not run to its end (not started, cancelled, killed, timed out). An
// answer of no row counts as success when lpadmin exited with 0: it made the
// queue and only warned (Debian's lpadmin warns that printer drivers are
// deprecated on every PPD installation). An empty answer is success only
// with status 0; with any other status nothing shows that a queue was made,
// and it is the unknown failure (code 99).
LpadminOutcome judgeLpadminAnswer(const QString &raw, int exitStatus, LpadminTask task = LpadminTask::Installing);

} // namespace UtilityMod
