#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// The network settings job carries the Wi-Fi key: the WPA pre-shared key
// (as good as the pass phrase for joining the network) or WEP keys in the
// clear. A stock scheduler keeps a finished job's files for a day, so the
// job is purged, files and history, once it has left for the printer.
namespace NetConfig {

// Title of every network settings job, by which a later send finds the
// ones that an earlier run could not purge itself.
inline constexpr char kNetworkJobTitle[] = "Cardovel network settings";

// The scheduler a job went to, taken when it was sent: the environment
// that chose it may point elsewhere later.
struct Scheduler {
    QByteArray host; // a host name, or the path of the scheduler's socket
    int port = 0;
};
Scheduler currentScheduler();

enum class JobFate {
    Pending, // still to print (or held, or printing)
    Purged,  // it had finished and is purged now, or the scheduler forgot it already
    Unknown, // the scheduler did not answer
};

// Asks the scheduler about one of the user's jobs; once it has finished
// (completed, cancelled or aborted) purges it.
JobFate purgeIfFinished(const Scheduler &scheduler, int jobId);

// Purges the user's finished jobs titled kNetworkJobTitle. Returns how many
// were purged, or -1 when the scheduler did not answer.
int purgeFinishedNetworkJobs(const Scheduler &scheduler);

// Sends `job` raw to `queue` as the user, titled kNetworkJobTitle. Returns
// the job's id, or 0 with the scheduler's reason in *error. A job begun but
// not sent whole is purged at once.
int submitRawJob(const Scheduler &scheduler, const QString &queue, const QByteArray &job, QString *error);

// What the user reads when Cardovel quits before the network settings job
// for `queue` has left for the printer, and the job is taken back.
QString notSentText(const QString &queue);
// Where that text goes (the window shows it in a message box); without
// one it goes to the log.
void setNotSentNotice(std::function<void(const QString &text)> notice);

// Takes back a job that has not left for the printer: cancels it, so that
// no printer gets it later from the spool, and purges it, files and
// history. Pending when it was still to print and is taken back now;
// Purged when it had finished already (it is purged all the same);
// Unknown when the scheduler did not answer.
JobFate takeBackIfUnsent(const Scheduler &scheduler, int jobId);

// Watches one job while the application runs, asking every few seconds,
// and purges it when it has finished. Lives on the application object and
// ends itself. When the application quits before the job has left, the
// job is taken back (takeBackIfUnsent) and the not-sent notice says so:
// the key must not wait in the spool, readable by the scheduler's group,
// for a printer that may come back after Cardovel has gone.
class JobPurgeWatch : public QObject {
    Q_OBJECT
public:
    static void start(const Scheduler &scheduler, int jobId, const QString &queue);
    ~JobPurgeWatch() override;

    static constexpr int kIntervalMs = 2000;

private:
    JobPurgeWatch(const Scheduler &scheduler, int jobId, const QString &queue);
    void check();
    void quitting();

    Scheduler m_scheduler;
    int m_jobId = 0;
    QString m_queue;
    bool m_done = false;
};

} // namespace NetConfig
