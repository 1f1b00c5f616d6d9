/*
 * Runs a CUPS scheduler of its own out of one temporary folder, beside whatever print service the
 * system has. prepareTree() lays the folder out once, and the link and install methods fill its
 * backend and filter folders. start() then picks a port, writes both configuration files, launches
 * cupsd and probes it until it answers. run() executes command line tools under environment(),
 * which points them at the same folder and socket. What the configuration is built from, such as
 * the job environment, has to be set before start(), because the files are written only there.
 */
#include "PrivateCupsd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef CARDOVEL_CUPS_SERVERBIN
// A build may define another folder. It has to be a string literal, because the code below joins
// it with "/backend/" and "/filter/" at compile time.
#define CARDOVEL_CUPS_SERVERBIN "/usr/lib/cups"
#endif

namespace {

QString cupsdPath()
{
    for (const char *candidate : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"}) {
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable())
            return QString::fromLatin1(candidate);
    }
    // Empty when nothing is found, which is what available() tests.
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

QString toolPath(const QString &tool)
{
    if (tool.startsWith(QLatin1Char('/')))
        return tool;
    const QString found = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                               QStringLiteral("/sbin"), QStringLiteral("/bin")});
    // A tool not found in the four folders keeps its bare name, so the failure to start it is
    // reported through run()'s err.
    return found.isEmpty() ? tool : found;
}

// A free loopback port: bound once to learn its number, then given back.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one; getsockname() then writes the chosen number back
    // into address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    // Still 0 when the bind or the lookup failed, which start() treats as an error.
    return port;
}

bool copyProgram(const QString &program, const QString &destination)
{
    // QFile::copy() never overwrites, so an earlier copy has to go first. If the destination is a
    // link to a system program, only the link is removed, not the program.
    QFile::remove(destination);
    if (!QFile::copy(program, destination))
        return false;
    return ::chmod(QFile::encodeName(destination).constData(), 0755) == 0;
}

// The user and group the scheduler runs its jobs as.
QPair<QString, QString> schedulerAccount()
{
    // Only root can hand jobs to another account. A scheduler started by an ordinary user has to
    // name that user's own account and group.
    if (::geteuid() == 0)
        return {QStringLiteral("lp"), QStringLiteral("lp")};
    const passwd *pw = ::getpwuid(::geteuid());
    const group *gr = ::getgrgid(::getegid());
    return {QString::fromLocal8Bit(pw ? pw->pw_name : ""), QString::fromLocal8Bit(gr ? gr->gr_name : "")};
}

} // namespace

PrivateCupsd::PrivateCupsd()
    : m_dir(QDir::tempPath() + QStringLiteral("/cardovel-cupsd-XXXXXX"))
{
}

// The scheduler works inside m_dir, so it is stopped here, before the members are destroyed.
PrivateCupsd::~PrivateCupsd()
{
    stop();
}

bool PrivateCupsd::available()
{
    return !cupsdPath().isEmpty();
}

// Linux limits a socket path to 108 bytes with its terminator. Under /tmp this one takes 36
// characters (26 for the folder, 10 for "/cups.sock"); a longer temporary path uses up the rest.
QString PrivateCupsd::socketPath() const
{
    return m_dir.path() + QStringLiteral("/cups.sock");
}

QString PrivateCupsd::serverBin() const
{
    return m_dir.path() + QStringLiteral("/serverbin");
}

QString PrivateCupsd::ppdFolder() const
{
    return m_dir.path() + QStringLiteral("/ppd");
}

QString PrivateCupsd::errorLog() const
{
    QFile log(m_dir.path() + QStringLiteral("/log/error_log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString PrivateCupsd::spoolFolder() const
{
    return m_dir.path() + QStringLiteral("/spool");
}

// The same two variables that environment() sets, as one line of text; a change to one method
// belongs in the other too.
QString PrivateCupsd::serverAssignment() const
{
    return QStringLiteral("CUPS_SERVER=") + socketPath() + QStringLiteral(" CUPS_SERVERROOT=") + m_dir.path();
}

QProcessEnvironment PrivateCupsd::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socketPath());
    // The tools read a local queue's PPD straight from the server's folder,
    // and their client.conf from there too: both must be this scheduler's.
    env.insert(QStringLiteral("CUPS_SERVERROOT"), m_dir.path());
    // A client configuration of the user's own must not redirect the tools.
    env.insert(QStringLiteral("CUPS_USER"), QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? "root" : qgetenv("USER")));
    env.remove(QStringLiteral("CUPS_ENCRYPTION"));
    // Keeps the tools' messages untranslated, so their output reads the same whatever the user's
    // locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

// Safe to call repeatedly: each link and install method calls it first, so backends and filters
// can be put in place before start().
bool PrivateCupsd::prepareTree()
{
    if (m_treeReady)
        return true;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString root = m_dir.path();
    // The scheduler's job processes run as lp and must reach the tree.
    ::chmod(QFile::encodeName(root).constData(), 0755);
    QDir d(root);
    // These names have to match the paths in writeConfiguration(). Backend and filter are real
    // folders, so the scheduler sees only the programs put there, while the folders below are
    // linked whole.
    for (const char *sub : {"serverbin/backend", "serverbin/filter", "spool/tmp", "log", "cache", "state"})
        d.mkpath(QString::fromLatin1(sub));
    // What cupsd itself needs from the system's server-bin folder.
    const QString system = QStringLiteral(CARDOVEL_CUPS_SERVERBIN);
    for (const char *sub : {"daemon", "notifier", "cgi-bin", "monitor", "driver"}) {
        const QString target = system + QLatin1Char('/') + QString::fromLatin1(sub);
        // A system may lack some of these folders, and a link can be made to a target that does
        // not exist, so absent ones are skipped.
        if (QFileInfo::exists(target))
            QFile::link(target, serverBin() + QLatin1Char('/') + QString::fromLatin1(sub));
    }
    m_treeReady = true;
    return true;
}

bool PrivateCupsd::linkSystemBackend(const QString &name)
{
    if (!prepareTree())
        return false;
    const QString target = QStringLiteral(CARDOVEL_CUPS_SERVERBIN "/backend/") + name;
    if (!QFileInfo::exists(target)) {
        m_error = QStringLiteral("no system backend ") + name;
        return false;
    }
    const QString link = serverBin() + QStringLiteral("/backend/") + name;
    // QFile::link() fails on a name already taken, and a second start() links the same backends
    // again. This also means that a backend named in start() replaces one of that name from
    // installBackend().
    QFile::remove(link);
    return QFile::link(target, link);
}

bool PrivateCupsd::installBackend(const QString &name, const QString &program)
{
    return prepareTree() && copyProgram(program, serverBin() + QStringLiteral("/backend/") + name);
}

bool PrivateCupsd::linkSystemFilter(const QString &name)
{
    if (!prepareTree())
        return false;
    const QString target = QStringLiteral(CARDOVEL_CUPS_SERVERBIN "/filter/") + name;
    if (!QFileInfo::exists(target)) {
        m_error = QStringLiteral("no system filter ") + name;
        return false;
    }
    return QFile::link(target, serverBin() + QStringLiteral("/filter/") + name);
}

bool PrivateCupsd::installFilter(const QString &name, const QString &program)
{
    return prepareTree() && copyProgram(program, serverBin() + QStringLiteral("/filter/") + name);
}

// Each call adds one "SetEnv" line: name A with value "b c" becomes "SetEnv A b c". A call made
// while the scheduler runs counts only from the next start().
void PrivateCupsd::setJobEnvironment(const QString &name, const QString &value)
{
    m_jobEnvironment << name + QLatin1Char(' ') + value;
}

// Both files are rewritten at each start. m_port has to be chosen before, since it goes into the
// Listen line.
bool PrivateCupsd::writeConfiguration()
{
    const QString root = m_dir.path();
    const auto account = schedulerAccount();
    QFile files(root + QStringLiteral("/cups-files.conf"));
    if (!files.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write cups-files.conf");
        return false;
    }
    QString f;
    f += QStringLiteral("User %1\nGroup %2\n").arg(account.first, account.second);
    // cupsd refuses a SystemGroup that is also its Group.
    f += QStringLiteral("SystemGroup %1\n").arg(account.second == QLatin1String("root") ? QStringLiteral("lpadmin") : QStringLiteral("root"));
    f += QStringLiteral("ServerRoot %1\n").arg(root);
    f += QStringLiteral("ServerBin %1\n").arg(serverBin());
    f += QStringLiteral("DataDir /usr/share/cups\nDocumentRoot /usr/share/cups/doc-root\n");
    f += QStringLiteral("RequestRoot %1/spool\nTempDir %1/spool/tmp\n").arg(root);
    f += QStringLiteral("CacheDir %1/cache\nStateDir %1/state\n").arg(root);
    f += QStringLiteral("AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n").arg(root);
    f += QStringLiteral("FileDevice No\n");
    for (const QString &line : m_jobEnvironment)
        f += QStringLiteral("SetEnv ") + line + QLatin1Char('\n');
    files.write(f.toUtf8());
    files.close();

    QFile conf(root + QStringLiteral("/cupsd.conf"));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write cupsd.conf");
        return false;
    }
    QString c;
    c += QStringLiteral("Listen %1\nListen 127.0.0.1:%2\n").arg(socketPath()).arg(m_port);
    c += QStringLiteral("Browsing Off\nDefaultShared No\nWebInterface No\nLogLevel debug\n");
    // Size 0 turns log rotation off, so errorLog() finds the whole log in one file.
    c += QStringLiteral("MaxLogSize 0\nJobRetryInterval %1\n").arg(m_jobRetrySeconds);
    // CUPS's own defaults keep a finished job's history and files for a day.
    c += m_keepFinishedJobs ? QStringLiteral("PreserveJobHistory Yes\nPreserveJobFiles 1d\n")
                            : QStringLiteral("PreserveJobHistory No\n");
    c += QStringLiteral("<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n");
    c += QStringLiteral("<Location /admin>\n  Order allow,deny\n  Allow localhost\n</Location>\n");
    // With no Deny line this order admits the operations, and no login is asked for, so tools can
    // do things like adding a queue without a password prompt.
    c += QStringLiteral("<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    conf.write(c.toUtf8());
    return true;
}

bool PrivateCupsd::answers() const
{
    // Until the socket exists there is nothing to ask, which saves starting lpstat on the early
    // rounds of start()'s loop.
    if (!QFileInfo::exists(socketPath()))
        return false;
    return run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, 3000).exitCode == 0;
}

bool PrivateCupsd::start(const QStringList &backends, int timeoutMs)
{
    // A running scheduler is left as it is, and the backends passed in are not looked at.
    if (isRunning())
        return true;
    if (!available()) {
        m_error = QStringLiteral("cupsd is not installed");
        return false;
    }
    if (!prepareTree())
        return false;
    for (const QString &backend : backends) {
        if (!linkSystemBackend(backend))
            return false;
    }
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        m_error = QStringLiteral("no free loopback port");
        return false;
    }
    if (!writeConfiguration())
        return false;

    const QString root = m_dir.path();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Nobody reads the scheduler's output while it runs. A file cannot fill up and block it as a
    // pipe could.
    m_process.setStandardOutputFile(root + QStringLiteral("/log/cupsd.out"));
    m_process.setProcessEnvironment(environment());
    // setsid: a session of its own, so the scheduler and its job processes
    // never get the test's terminal signals; it execs cupsd in place, so the
    // process id is the scheduler's.
    m_process.start(QStringLiteral("/usr/bin/setsid"),
                    {cupsdPath(), QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                     QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    // Success here means only that setsid was launched; whether cupsd serves requests is learned
    // from answers() below.
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_process.errorString();
        return false;
    }
    m_pid = m_process.processId();

    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            QFile out(root + QStringLiteral("/log/cupsd.out"));
            out.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("cupsd ended at start: ") + QString::fromUtf8(out.readAll()).right(2000);
            m_pid = 0;
            return false;
        }
        if (answers())
            return true;
        QThread::msleep(50);
    }
    // The log text is filled in last, so a "%1" or "%2" inside it is not taken for a place marker.
    m_error = QStringLiteral("cupsd did not answer within %1 ms; its log ends: %2").arg(timeoutMs).arg(errorLog().right(1500));
    stop();
    return false;
}

void PrivateCupsd::stop()
{
    // Makes a second stop() harmless, and keeps kill() from getting 0, which would signal the
    // caller's own process group.
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    // The scheduler gets 5 seconds to end by itself before it is killed. The folder stays, so
    // errorLog() still works afterwards and start() can be called again.
    if (!m_process.waitForFinished(5000)) {
        ::kill(pid_t(m_pid), SIGKILL);
        m_process.waitForFinished(2000);
    }
    m_pid = 0;
}

bool PrivateCupsd::isRunning() const
{
    return m_pid > 0 && m_process.state() != QProcess::NotRunning;
}

// Blocks until the tool ends or timeoutMs passes. A tool that does not start or runs too long
// yields only a message in err; any output it had written by then is dropped.
PrivateCupsd::ToolResult PrivateCupsd::run(const QString &tool, const QStringList &arguments, int timeoutMs) const
{
    ToolResult result;
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(toolPath(tool), arguments);
    if (!p.waitForStarted(5000)) {
        result.err = p.errorString();
        return result;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Collects the killed tool, so that p is not destroyed with its process still running.
        p.waitForFinished(1000);
        result.err = QStringLiteral("%1 did not end within %2 ms").arg(tool).arg(timeoutMs);
        return result;
    }
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    // A crashed tool has no meaningful exit code, so -1 keeps it from passing for a success.
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return result;
}
