#include "JobFollow.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QThread>

#include <cups/cups.h>

#include <memory>

namespace UtilityMod {

namespace {

// A local scheduler answers at once; one named by a client.conf elsewhere
// gets this long to take the connection.
constexpr int kConnectTimeoutMs = 5000;
constexpr int kLookIntervalMs = 250;

struct HttpClose {
    void operator()(http_t *http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// The scheduler lpr reaches: libcups keeps the first server it found for
// the life of the process, so the environment and client.conf are read
// afresh, as lpr reads them every run.
Http connectToScheduler()
{
    cupsSetServer(nullptr);
    return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                             nullptr));
}

struct JobLook {
    bool found = false;
    int state = 0;
    QString message;
    QString reasons;
};

JobLook lookAt(http_t *http, int jobId)
{
    JobLook look;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-printer-state-message", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t *response = cupsDoRequest(http, request, "/");
    if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            look.found = true;
            look.state = ippGetInteger(a, 0);
        }
        if (ipp_attribute_t *a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
            look.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
        if (ipp_attribute_t *a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
            QStringList reasons;
            for (int i = 0; i < ippGetCount(a); ++i)
                reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
            look.reasons = reasons.join(QLatin1Char(','));
        }
    }
    ippDelete(response);
    return look;
}

// The user's first job on the queue after `after` titled `title`; 0 for
// none, -1 when the scheduler does not answer.
int findJob(http_t *http, const QByteArray &queue, int after, const QByteArray &title)
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        return -1;
    int found = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id > after && (found == 0 || jobs[i].id < found) && jobs[i].title && title == jobs[i].title)
            found = jobs[i].id;
    }
    cupsFreeJobs(count, jobs);
    return found;
}

JobEnd::Kind endOf(int state)
{
    switch (state) {
    case IPP_JSTATE_STOPPED:
        return JobEnd::Stopped;
    case IPP_JSTATE_CANCELED:
        return JobEnd::Cancelled;
    case IPP_JSTATE_ABORTED:
        return JobEnd::Aborted;
    case IPP_JSTATE_COMPLETED:
        return JobEnd::Completed;
    default:
        return JobEnd::Waiting;
    }
}

} // namespace

int newestJobId(const QString &queue)
{
    const Http http = connectToScheduler();
    if (!http)
        return -1;
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(http.get(), &jobs, queue.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        return -1;
    int newest = 0;
    for (int i = 0; i < count; ++i)
        newest = qMax(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

JobEnd followJob(const QString &queue, int after, const QString &title, int timeLimitMs,
                 const std::function<void(int)> &wait)
{
    JobEnd end;
    QElapsedTimer clock;
    clock.start();
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    bool seen = false;
    for (;;) {
        if (const Http http = connectToScheduler()) {
            if (end.jobId <= 0)
                end.jobId = findJob(http.get(), name, after, jobTitle);
            // lpr returns once the scheduler has the job: a scheduler that
            // keeps no history and lists none has finished it already.
            if (end.jobId == 0) {
                end.kind = JobEnd::Completed;
                return end;
            }
            if (end.jobId > 0) {
                const JobLook look = lookAt(http.get(), end.jobId);
                if (look.found) {
                    seen = true;
                    end.kind = endOf(look.state);
                    end.message = look.message;
                    end.reasons = look.reasons;
                    if (end.kind != JobEnd::Waiting)
                        return end;
                } else if (seen) {
                    // A scheduler that keeps no history forgets a job the
                    // moment it has completed.
                    end.kind = JobEnd::Completed;
                    return end;
                }
            }
        }
        if (clock.elapsed() >= timeLimitMs)
            break;
        const qint64 before = clock.elapsed();
        if (wait)
            wait(kLookIntervalMs);
        const qint64 spent = clock.elapsed() - before;
        if (spent < kLookIntervalMs)
            QThread::msleep(quint64(kLookIntervalMs - spent));
    }
    if (!seen)
        end.kind = JobEnd::Unknown;
    return end;
}

bool cancelJob(int jobId)
{
    const Http http = connectToScheduler();
    return http && cupsCancelJob2(http.get(), nullptr, jobId, 0) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

} // namespace UtilityMod
