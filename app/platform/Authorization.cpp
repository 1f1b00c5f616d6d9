#include "Authorization.h"

#include "ShellQuote.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {
std::unique_ptr<Authorization> g_service;

// The shell is asked to print this before it reads the real command, so we
// know it runs (and, through pkexec, that the user was authorised).
constexpr char kReadyMarker[] = "__cardovel_root_shell_ready__";

// pkexec's own exit statuses when it does not run the tool.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}
} // namespace

Authorization &authorization()
{
    if (!g_service)
        g_service = std::make_unique<LinuxAuthorization>();
    return *g_service;
}

void setAuthorization(std::unique_ptr<Authorization> service)
{
    g_service = std::move(service);
}

int spawnWithHandshake(const QStringList &argv, PrivilegedProcess *process)
{
    // A tool that has ended must not kill us when we write to its pipe.
    ::signal(SIGPIPE, SIG_IGN);

    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return errAuthorizationInternal;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return errAuthorizationInternal;
    }

    QList<QByteArray> args;
    for (const QString &a : argv)
        args.append(QFile::encodeName(a));
    std::vector<char *> cargv;
    for (QByteArray &a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        return errAuthorizationInternal;
    }
    if (pid == 0) {
        ::setsid();
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0)
            ::dup2(devnull, 2);
        ::execv(cargv[0], cargv.data());
        ::_exit(kPkexecNotAuthorized + 1);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);

    // Handshake: the first line the tool reads asks it to print the marker.
    const QByteArray hello = QByteArray("echo ") + kReadyMarker + '\n';
    bool ready = writeAll(toChild[1], hello);
    QByteArray line;
    while (ready) {
        char c;
        const ssize_t n = ::read(fromChild[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ready = false;
            break;
        }
        if (c == '\n') {
            if (line == kReadyMarker)
                break;
            line.clear(); // anything printed before the marker is not ours
        } else {
            line.append(c);
        }
    }
    if (!ready) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == kPkexecDismissed)
            return errAuthorizationCanceled;
        if (code == kPkexecNotAuthorized)
            return errAuthorizationDenied;
        return errAuthorizationToolExecuteFailure;
    }
    process->writeFd = toChild[1];
    process->readFd = fromChild[0];
    process->pid = pid;
    return errAuthorizationSuccess;
}

int Authorization::reap(PrivilegedProcess *process)
{
    if (process->readFd >= 0)
        ::close(process->readFd);
    if (process->writeFd >= 0)
        ::close(process->writeFd);
    int status = 0;
    pid_t r = -1;
    if (process->pid > 0) {
        do {
            r = ::waitpid(process->pid, &status, 0);
        } while (r < 0 && errno == EINTR);
    }
    const int code = (r > 0 && r == process->pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    *process = PrivilegedProcess();
    return code;
}

void Authorization::kill(PrivilegedProcess *process)
{
    if (process->pid > 0) {
        ::kill(-process->pid, SIGKILL); // the tool leads a session of its own
        ::kill(process->pid, SIGKILL);
    }
    reap(process);
}

namespace {
// Seconds a brokered tool's exit status may take to follow the end of its
// output (it is written right after the tool ends).
constexpr int kStatusWaitMs = 5000;

// The broker: runs each line it reads. Only this process holds its input.
constexpr char kBrokerScript[] = "while IFS= read -r request; do eval \"$request\"; done";
} // namespace

LinuxAuthorization::LinuxAuthorization(Mode mode, QString elevator)
    : m_mode(mode)
    , m_elevator(std::move(elevator))
{
}

LinuxAuthorization::~LinuxAuthorization()
{
    stopBroker();
}

int LinuxAuthorization::create()
{
    return errAuthorizationSuccess;
}

int LinuxAuthorization::startBroker()
{
    if (m_broker.pid > 0)
        return errAuthorizationSuccess;
    QByteArray templ = QFile::encodeName(QDir::tempPath() + QStringLiteral("/cardovel-root-XXXXXX"));
    if (!::mkdtemp(templ.data())) // mode 0700: no other user can reach the pipes
        return errAuthorizationInternal;
    m_folder = QFile::decodeName(templ);
    const int status = spawnWithHandshake({m_elevator, QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                           QString::fromLatin1(kBrokerScript)},
                                          &m_broker);
    if (status != errAuthorizationSuccess) {
        QDir(m_folder).removeRecursively();
        m_folder.clear();
        m_broker = PrivilegedProcess();
    }
    return status;
}

void LinuxAuthorization::stopBroker()
{
    if (m_broker.pid > 0)
        Authorization::reap(&m_broker); // closing its input ends it
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
}

int LinuxAuthorization::executeWithPrivileges(const QString &tool, const QStringList &arguments,
                                              PrivilegedProcess *process)
{
    const bool direct = m_mode == Mode::Direct || (m_mode == Mode::Automatic && ::geteuid() == 0);
    if (direct)
        return spawnWithHandshake(QStringList{tool} + arguments, process);

    const int started = startBroker();
    if (started != errAuthorizationSuccess)
        return started;

    const QString base = m_folder + QStringLiteral("/%1-").arg(++m_requests);
    const QString in = base + QStringLiteral("in");
    const QString out = base + QStringLiteral("out");
    const QString st = base + QStringLiteral("status");
    for (const QString &fifo : {in, out, st}) {
        if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
            return errAuthorizationInternal;
    }
    QString command = ShellQuote::word(tool);
    for (const QString &a : arguments)
        command += ' ' + ShellQuote::word(a);
    const QString request = QStringLiteral("( %1 <%2 >%3 2>/dev/null; echo $? >%4 ) &\n")
                                .arg(command, ShellQuote::word(in), ShellQuote::word(out), ShellQuote::word(st));
    const QByteArray bytes = request.toUtf8();
    if (::write(m_broker.writeFd, bytes.constData(), size_t(bytes.size())) != bytes.size()) {
        stopBroker(); // the broker is gone; the next command starts a new one
        m_broker = PrivilegedProcess();
        return errAuthorizationToolExecuteFailure;
    }
    // Same order as the tool opens them: its input first, then its output.
    const int writeFd = ::open(QFile::encodeName(in).constData(), O_WRONLY | O_CLOEXEC);
    const int readFd = writeFd >= 0 ? ::open(QFile::encodeName(out).constData(), O_RDONLY | O_CLOEXEC) : -1;
    const int statusFd = ::open(QFile::encodeName(st).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (writeFd < 0 || readFd < 0 || statusFd < 0) {
        for (int fd : {writeFd, readFd, statusFd})
            if (fd >= 0)
                ::close(fd);
        return errAuthorizationToolExecuteFailure;
    }
    process->writeFd = writeFd;
    process->readFd = readFd;
    process->statusFd = statusFd;
    process->pid = -1;
    process->scratch = base;
    return errAuthorizationSuccess;
}

int LinuxAuthorization::reap(PrivilegedProcess *process)
{
    if (process->statusFd < 0)
        return Authorization::reap(process);
    if (process->readFd >= 0)
        ::close(process->readFd);
    if (process->writeFd >= 0)
        ::close(process->writeFd);
    QByteArray text;
    pollfd pfd{process->statusFd, POLLIN, 0};
    while (::poll(&pfd, 1, kStatusWaitMs) > 0) {
        char buf[32];
        const ssize_t n = ::read(process->statusFd, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN)
                continue;
            break;
        }
        text.append(buf, n);
    }
    ::close(process->statusFd);
    for (const char *suffix : {"in", "out", "status"})
        QFile::remove(process->scratch + QLatin1String(suffix));
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    *process = PrivilegedProcess();
    return ok ? code : -1;
}

void LinuxAuthorization::kill(PrivilegedProcess *process)
{
    if (process->statusFd < 0) {
        Authorization::kill(process);
        return;
    }
    // A root tool cannot be killed from here; closing its input ends a shell
    // that waits for more of its line, and we stop waiting for the rest.
    reap(process);
}

void LinuxAuthorization::release()
{
}

} // namespace platform
