#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: its own configuration, spool, log,
// cache and state folders in a temporary folder, listening on a socket file
// there and on a free 127.0.0.1 port, sharing and browsing off, and a
// server-bin tree that holds only the backends and filters a test asks for.
// The CUPS command-line tools reach it through CUPS_SERVER (the socket) and
// CUPS_SERVERROOT (its folder, where lpoptions reads a queue's PPD), so
// nothing a test does touches the machine's own scheduler.
//
//     PrivateCupsd cupsd;
//     ASSERT_TRUE(cupsd.start({"socket"})) << cupsd.lastError();
//     auto r = cupsd.lpadmin({"-p", "Q", "-E", "-v", "socket://127.0.0.1:9100", "-P", ppd});
//     EXPECT_EQ(r.exitCode, 0) << r.err;
//
// Root runs the scheduler as user and group lp (cupsd refuses to run jobs as
// root); anyone else runs it as themselves.
class PrivateCupsd {
public:
    struct ToolResult {
        int exitCode = -1; // -1: the tool did not run to its end
        QString out;
        QString err;
    };

    PrivateCupsd();
    ~PrivateCupsd(); // stops the scheduler

    // True when this machine has a scheduler to start.
    static bool available();

    // Before start(): a backend of the system's server-bin folder, linked
    // under its own name, or a program of the test's installed as a backend
    // (copied, mode 0755, as CUPS wants it).
    bool linkSystemBackend(const QString &name);
    bool installBackend(const QString &name, const QString &program);
    // A filter of the system's, or a program of the test's, under a name.
    bool linkSystemFilter(const QString &name);
    bool installFilter(const QString &name, const QString &program);
    // Before start(): a variable the scheduler sets for its backends and
    // filters (SetEnv), as the installation of a test build may need.
    void setJobEnvironment(const QString &name, const QString &value);
    // Before start(): keeps finished jobs, their files in the spool included,
    // as a stock scheduler does (a day), instead of forgetting them at once.
    void keepFinishedJobs() { m_keepFinishedJobs = true; }
    // Before start(): the wait before a job that its backend gave back
    // ("retry later") is tried again; 1 second unless set.
    void setJobRetryInterval(int seconds) { m_jobRetrySeconds = seconds; }
    QString spoolFolder() const; // the job files: d<job>-<doc> and c<job>

    // Writes the configuration, starts cupsd -f under setsid and waits until
    // it answers (at most timeoutMs). backends: system backends to link.
    bool start(const QStringList &backends = {QStringLiteral("socket")}, int timeoutMs = 15000);
    // Stops the scheduler by its process id (TERM, then KILL).
    void stop();
    bool isRunning() const;

    QString lastError() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString socketPath() const;
    int port() const { return m_port; }
    QString serverBin() const;
    QString ppdFolder() const;   // where the scheduler keeps its queues' PPDs
    QString errorLog() const;    // the scheduler's log so far

    // The environment under which CUPS tools talk to this scheduler.
    QProcessEnvironment environment() const;
    // "CUPS_SERVER=... CUPS_SERVERROOT=..." for the head of a shell command line.
    QString serverAssignment() const;

    // Runs a CUPS tool (lpadmin, lpoptions, lpstat, lpinfo, ...) against it.
    ToolResult run(const QString &tool, const QStringList &arguments, int timeoutMs = 20000) const;
    ToolResult lpadmin(const QStringList &arguments) const { return run(QStringLiteral("lpadmin"), arguments); }
    ToolResult lpoptions(const QStringList &arguments) const { return run(QStringLiteral("lpoptions"), arguments); }
    ToolResult lpstat(const QStringList &arguments) const { return run(QStringLiteral("lpstat"), arguments); }

private:
    bool writeConfiguration();
    bool prepareTree();
    bool answers() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    qint64 m_pid = 0;
    int m_port = 0;
    bool m_treeReady = false;
    QStringList m_jobEnvironment; // "NAME value" lines
    bool m_keepFinishedJobs = false;
    int m_jobRetrySeconds = 1;
    QString m_error;
};
