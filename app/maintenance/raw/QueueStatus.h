#pragma once

#include "Authorization.h"
#include "ToolRun.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The print queue window's view of a queue: what lpq and lpstat print, read
// into the window's rows, headings, status line and paused state, and the
// commands that cancel jobs and pause or resume the printer.
namespace Maintenance {

// lpq's listing of a queue.
struct QueueListing {
    bool empty = true;        // lpq printed nothing: the window is left as it is
    QString statusLine;       // line 1
    bool paused = false;      // line 1 says the queue is not ready
    QStringList headings;     // five, title-cased ("Rank", "Owner", "Job", ...)
    QList<QStringList> rows;  // five cells each; the last is the empty row after lpq's final line end
};

// Reads lpq's output. Lines are found by making every LF a CR and splitting
// at CR, keeping empty parts. The paused test looks at line 1 after the
// queue's name, so a queue named "Notebook" is not taken for one that is
// "not" ready. Columns are cut at the 1-based places of "owner", "job",
// "file" and "total" in the header line; a word the header lacks gives
// empty cells, never a failure.
QueueListing parseLpq(const QString &output, const QString &queue);

// The printer's state from lpstat -p.
struct PrinterState {
    bool known = false;   // lpstat printed something
    QString text;         // the status line
    bool paused = false;  // offline or disabled
    bool idle = false;    // ready to print: nothing is printing
};

// "offline" -> "The printer is not connected", "disabled" -> "The printer
// is paused", "idle" -> "The printer is ready to print", else "The printer
// is printing"; the first match wins. The queue's name (in "printer Q" and
// in job ids "Q-12") is left out of the search, so a queue called "Idle
// Desk" or "Disabled" reads as what CUPS says of it.
PrinterState stateFromLpstat(const QString &output, const QString &queue);

// The queue's jobs as lpstat -l -o tells them, by number: the held ones (a
// job line "<queue>-<n> ..." followed by an indented "Alerts:" line that
// names a hold: job-hold-until-specified, or any job-held reason; lpq lists
// a held job by rank like any waiting one, and this tells them apart), the
// others, which wait to print, and the reasons CUPS gives in their
// "Alerts:" lines (keywords such as "resources-are-not-ready"), each once,
// in the order met.
struct JobWaits {
    QStringList held;
    QStringList waiting;
    QStringList reasons;
};
JobWaits jobWaits(const QString &lpstatLongOutput, const QString &queue);

// The window's status line: the printer's state; when it is ready to print
// but jobs wait all the same (CUPS holds them back, say, until resources are
// ready), "The printer is waiting" with their number and CUPS's reasons in
// words; then the held jobs (withHeldJobs).
QString queueStatusLine(const PrinterState &state, const JobWaits &jobs);

// What the window's status band and its icon show, as the status line's
// words say it: stopped (paused or not connected: red, the warning sign),
// waiting (ready, yet jobs wait: amber, the clock), or ready or printing
// (green, the tick).
enum class StatusBand { Ready, Waiting, Stopped };
StatusBand statusBand(const PrinterState &state, const JobWaits &jobs);

// The status line with the number of held jobs added ("… - 2 jobs held"),
// or the line as it stands when none is held.
QString withHeldJobs(const QString &statusLine, int held);

// Whether the text is a CUPS job number (digits only).
bool isJobNumber(const QString &text);

// The window's queries: they need no rights, so they run as the user
// (never through root, which a window open for hours would hold all that
// time), in the C locale for CUPS's own English texts. Each value one
// argument; no program when the queue name is one CUPS refuses.
platform::ToolCall lpqQuery(const QString &queue);
platform::ToolCall lpstatQuery(const QString &queue);
platform::ToolCall jobsQuery(const QString &queue); // lpstat -l -o

// The window's commands, as root requests, each value one argument. Empty
// when the queue name is one CUPS refuses or the job is not a number:
// nothing runs then.
platform::RootRequest cancelJobRequest(const QString &queue, const QString &job);
platform::RootRequest cancelAllRequest(const QString &queue);
platform::RootRequest resumeRequest(const QString &queue);
platform::RootRequest pauseRequest(const QString &queue);

} // namespace Maintenance
