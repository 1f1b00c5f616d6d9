#pragma once

#include <QString>

#include <functional>

// A job the user sent with lpr, followed at the scheduler to its end, so
// that a job the queue's filter refused is told rather than taken for
// printed. lpr says no job number: the job is the user's first on the queue
// after the newest one before it was sent, under the title lpr gave it (the
// file's name).
namespace UtilityMod {

// The user's newest job number on the queue, finished jobs included; 0 for
// none, -1 when the scheduler does not answer.
int newestJobId(const QString &queue);

struct JobEnd {
    enum Kind {
        Completed, // completed, or gone from a scheduler that keeps no history
        Stopped,   // processing-stopped: the filter or backend failed it
        Aborted,
        Cancelled,
        Waiting,   // not ended within the time given (held, a printer away)
        Unknown,   // the scheduler did not answer, or no such job was found
    };
    Kind kind = Unknown;
    int jobId = 0;
    QString message; // the job's state message (the filter's last ERROR or WARNING line)
    QString reasons; // its state reasons, "job-completed-with-errors" and the like
};

// Follows the user's job on the queue: the first after `after` (newestJobId
// before lpr) titled `title`, asking the scheduler every quarter second
// until the job has ended (completed, aborted, cancelled, or stopped) or
// timeLimitMs has passed. wait(ms) lets the windows run between looks; the
// time it does not spend is slept.
JobEnd followJob(const QString &queue, int after, const QString &title, int timeLimitMs,
                 const std::function<void(int)> &wait);

// Cancels one of the user's jobs; false when the scheduler refused or did
// not answer.
bool cancelJob(int jobId);

} // namespace UtilityMod
