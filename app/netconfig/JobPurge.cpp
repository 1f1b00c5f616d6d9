/*
 * Sends raw jobs to a CUPS scheduler and later removes them there, files and history included.
 * Each operation takes a Scheduler value and opens its own connection, so nothing is held open
 * between calls. A job begins in submitRawJob; a JobPurgeWatch then polls purgeIfFinished until
 * the job is gone, and at application quit calls takeBackIfUnsent instead. Jobs that no watch
 * could settle are found again by title in purgeFinishedNetworkJobs. The only state shared outside
 * the watches is the notice callback, which must be set before the application quits to be of use.
 */
#include "JobPurge.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <cups/cups.h>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcNetConfig)

namespace NetConfig {

namespace {

// A local scheduler answers at once; a remote one (a client.conf naming
// another server) gets this long to accept the connection.
constexpr int kConnectTimeoutMs = 5000;

struct HttpClose {
    void operator()(http_t *http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

Http connectTo(const Scheduler &scheduler)
{
    // The timeout bounds only the connecting; requests made afterwards on this blocking connection
    // wait for their answer. The result is empty on failure, which each caller tests before use.
    return Http(httpConnect2(scheduler.host.constData(), scheduler.port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             kConnectTimeoutMs, nullptr));
}

bool isFinished(int state)
{
    // Relies on the numeric order of IPP job states: processing is 5 and gives false, cancelled is
    // 7 and gives true. The 0 used for "no state read" also gives false.
    return state >= IPP_JSTATE_CANCELED; // cancelled, aborted or completed
}

// Purge-job with Cancel-Job: the scheduler drops the job's files and
// history, also of a job that has already finished.
bool purge(http_t *http, int jobId)
{
    const ipp_status_t status = cupsCancelJob2(http, nullptr, jobId, 1);
    // A job the scheduler no longer knows counts as purged, since nothing is left to remove.
    if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
        return true;
    qCWarning(lcNetConfig) << "the scheduler did not purge job" << jobId << cupsLastErrorString();
    return false;
}

} // namespace

Scheduler currentScheduler()
{
    // libcups keeps the first server it found for the life of the process;
    // read the environment and client.conf afresh, as lpr does every run.
    cupsSetServer(nullptr);
    // QByteArray copies the name out of libcups' own buffer, so a stored Scheduler keeps its host
    // when the server is looked up again.
    return {QByteArray(cupsServer()), ippPort()};
}

JobFate purgeIfFinished(const Scheduler &scheduler, int jobId)
{
    const Http http = connectTo(scheduler);
    if (!http)
        return JobFate::Unknown;
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    // cupsDoRequest frees the request, so only the response is deleted here. A null response is
    // harmless: no attribute is found and state stays 0.
    ipp_t *response = cupsDoRequest(http.get(), request, "/");
    const ipp_status_t status = cupsLastError();
    int state = 0;
    if (ipp_attribute_t *attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        state = ippGetInteger(attr, 0);
    ippDelete(response);
    // Must come before the general error test, which would turn this status into Unknown and keep
    // a watch asking forever.
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return JobFate::Purged; // a scheduler that keeps no history forgot it itself
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE || state == 0)
        return JobFate::Unknown;
    if (!isFinished(state))
        return JobFate::Pending;
    // A refused purge is Unknown, not Purged, so that the watch tries again.
    return purge(http.get(), jobId) ? JobFate::Purged : JobFate::Unknown;
}

int purgeFinishedNetworkJobs(const Scheduler &scheduler)
{
    const Http http = connectTo(scheduler);
    if (!http)
        return -1;
    cups_job_t *jobs = nullptr;
    // No queue name and a 1 for "my jobs": finished jobs of this user on every queue.
    const int count = cupsGetJobs2(http.get(), &jobs, nullptr, 1, CUPS_WHICHJOBS_COMPLETED);
    if (count < 0)
        return -1;
    int purged = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].title && qstrcmp(jobs[i].title, kNetworkJobTitle) == 0 && isFinished(jobs[i].state)
            && purge(http.get(), jobs[i].id))
            ++purged;
    }
    cupsFreeJobs(count, jobs);
    return purged;
}

int submitRawJob(const Scheduler &scheduler, const QString &queue, const QByteArray &job, QString *error)
{
    const Http http = connectTo(scheduler);
    if (!http) {
        *error = QStringLiteral("The print system cannot be reached.");
        return 0;
    }
    const QByteArray name = queue.toUtf8();
    const int jobId = cupsCreateJob(http.get(), name.constData(), kNetworkJobTitle, 0, nullptr);
    if (jobId <= 0) {
        *error = QString::fromUtf8(cupsLastErrorString());
        return 0;
    }
    bool sent = cupsStartDocument(http.get(), name.constData(), jobId, nullptr, CUPS_FORMAT_RAW, 1)
                == HTTP_STATUS_CONTINUE;
    if (sent && !job.isEmpty())
        sent = cupsWriteRequestData(http.get(), job.constData(), size_t(job.size())) == HTTP_STATUS_CONTINUE;
    // Finishing also reads the scheduler's answer to the document.
    const ipp_status_t finished = cupsFinishDocument(http.get(), name.constData());
    // jobId exists by now, so a failure from here on has to remove the job as well. The error text
    // is copied first, because the next request replaces libcups' last error.
    if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE) {
        *error = QString::fromUtf8(cupsLastErrorString());
        // Part of the job may be in the spool already, key and all.
        const Http again = connectTo(scheduler);
        if (again)
            cupsCancelJob2(again.get(), nullptr, jobId, 1);
        return 0;
    }
    return jobId;
}

namespace {
std::function<void(const QString &)> &notSentNotice()
{
    // Built on first use, so it is ready whenever the setter runs; until then it is an empty
    // function, which quitting() tests for.
    static std::function<void(const QString &)> notice;
    return notice;
}
} // namespace

QString notSentText(const QString &queue)
{
    return QStringLiteral("The network settings were not sent to %1: the printer had not taken them when Cardovel "
                          "quit. They have been removed from the print queue; send them again once the printer is "
                          "connected.")
        .arg(queue);
}

void setNotSentNotice(std::function<void(const QString &)> notice)
{
    notSentNotice() = std::move(notice);
}

JobFate takeBackIfUnsent(const Scheduler &scheduler, int jobId)
{
    const Http http = connectTo(scheduler);
    if (!http)
        return JobFate::Unknown;
    // Cancel-Job alone first: the scheduler refuses it for a job that has
    // finished, so its answer tells, without a race, whether the job left.
    const ipp_status_t cancelled = cupsCancelJob2(http.get(), nullptr, jobId, 0);
    const bool wasPending = cancelled == IPP_STATUS_OK;
    // "Not possible" means the job had finished and "not found" that it is gone; both go on to the
    // purge. Other answers leave the job's fate open.
    if (!wasPending && cancelled != IPP_STATUS_ERROR_NOT_POSSIBLE && cancelled != IPP_STATUS_ERROR_NOT_FOUND) {
        qCWarning(lcNetConfig) << "the scheduler did not cancel job" << jobId << cupsLastErrorString();
        return JobFate::Unknown;
    }
    if (!purge(http.get(), jobId))
        return JobFate::Unknown;
    // The first request decides the answer: after it the job is cancelled either way, so its state
    // could no longer tell.
    return wasPending ? JobFate::Pending : JobFate::Purged;
}

void JobPurgeWatch::start(const Scheduler &scheduler, int jobId, const QString &queue)
{
    auto *watch = new JobPurgeWatch(scheduler, jobId, queue);
    watch->setParent(QCoreApplication::instance());
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, watch, &JobPurgeWatch::quitting);
    // Asks once at once; later checks come from the timer and need a running event loop.
    watch->check();
}

JobPurgeWatch::JobPurgeWatch(const Scheduler &scheduler, int jobId, const QString &queue)
    : m_scheduler(scheduler)
    , m_jobId(jobId)
    , m_queue(queue)
{
}

JobPurgeWatch::~JobPurgeWatch()
{
    // A last try for a watch that quitting() could not settle; m_done spares the others another
    // connection.
    if (!m_done && purgeIfFinished(m_scheduler, m_jobId) != JobFate::Purged)
        qCWarning(lcNetConfig) << "network settings job" << m_jobId
                               << "had not finished when Cardovel ended; the next send purges it";
}

void JobPurgeWatch::check()
{
    if (m_done)
        return;
    if (purgeIfFinished(m_scheduler, m_jobId) == JobFate::Purged) {
        // Set before deleteLater, since quitting() or the destructor may still run and would ask
        // about a purged job.
        m_done = true;
        deleteLater();
        return;
    }
    // Armed only after an answer, so a slow scheduler never has checks piling up. The timer is
    // bound to this object and dies with it.
    QTimer::singleShot(kIntervalMs, this, &JobPurgeWatch::check);
}

void JobPurgeWatch::quitting()
{
    if (m_done)
        return;
    const JobFate fate = takeBackIfUnsent(m_scheduler, m_jobId);
    if (fate == JobFate::Unknown) {
        qCWarning(lcNetConfig) << "network settings job" << m_jobId << "for" << m_queue
                               << "could not be taken back as Cardovel quit; the next send purges it";
        // m_done stays false here, which leaves the destructor its last try.
        return;
    }
    // Set before the notice: a message box runs its own event loop, in which the pending timer may
    // call check().
    m_done = true;
    if (fate != JobFate::Pending)
        return; // it had left for the printer
    qCWarning(lcNetConfig) << "network settings job" << m_jobId << "for" << m_queue << "was not sent: taken back";
    if (notSentNotice())
        notSentNotice()(notSentText(m_queue));
}

} // namespace NetConfig
