#include "Authorization.h"

#include "FileSafety.h"
#include "Paths.h"
#include "RootTool.h"
#include "System.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAuthorization, "cardovel.authorization")

namespace platform {

namespace {
std::unique_ptr<Authorization> g_service;

// pkexec's own exit statuses when it does not run the broker.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

// --- the elevator's parent ------------------------------------------------------
//
// pkexec asks polkit about its parent process, and polkit keeps an
// administrator's answer (auth_admin_keep) for that process, for a few
// minutes. Were that parent this process, every program it starts (lpr,
// xdg-open, the help view's engine) would be a way to root: once it has
// exec'ed it is dumpable, another program of the user may take it over
// (ptrace) and make it exec pkexec, whose parent is then this process, and
// the kept answer runs a broker for that program without a prompt. So
// pkexec's parent is the launcher: a process forked once for the run, which
// is not dumpable, never execs, reads only this process's requests on a
// socket pair of its own and starts nothing but the elevator. One answer
// still serves every piece of work of the run, as the launcher stays.

// The launcher's reports: what became of a start, and how the elevator ended.
struct LaunchReport {
    int32_t kind;
    int32_t pid;
    int32_t value; // errno when not started; the wait status when ended
};
constexpr int32_t kLaunchStarted = 1;
constexpr int32_t kLaunchFailed = 2;
constexpr int32_t kLaunchEnded = 3;

constexpr size_t kMaxLaunchBytes = 64 * 1024;
constexpr size_t kMaxLaunchWords = 256;

std::mutex g_launcherLock;
pid_t g_launcherPid = -1;
int g_launcherSocket = -1;

// The launcher's whole life. It was forked from a process with threads: it
// makes only calls that take no lock and allocate nothing.
[[noreturn]] void launcherMain(int socket, pid_t parent)
{
    ::prctl(PR_SET_DUMPABLE, 0);
    // It ends with the application, when its end of the socket closes (no
    // parent-death signal: that would come when the thread that forked it
    // ends, which is the worker that starts a broker).
    if (::getppid() != parent)
        ::_exit(0);
    // The application's handlers and blocked signals are not the
    // elevator's, nor the launcher's: waitpid must see its child.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &plain, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Nothing of the application's but the standard three and the socket.
    if (socket != 3) {
        ::dup2(socket, 3);
        ::close(socket);
    }
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    ::close_range(4, ~0U, 0);

    static char words[kMaxLaunchBytes + 1];
    static char *argv[kMaxLaunchWords + 1];
    for (;;) {
        alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
        iovec iov{words, kMaxLaunchBytes};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(3, &msg, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(0); // the application has gone
        int fds[2] = {-1, -1};
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof fds))
                ::memcpy(fds, CMSG_DATA(c), sizeof fds);
        size_t count = 0;
        words[n] = '\0';
        for (size_t at = 0; at < size_t(n) && count < kMaxLaunchWords; at += ::strlen(words + at) + 1)
            argv[count++] = words + at;
        argv[count] = nullptr;
        LaunchReport report{kLaunchFailed, -1, EINVAL};
        if (fds[0] > 2 && fds[1] > 2 && count > 0 && words[n - 1] == '\0' && !(msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
            // The system call itself, not fork(): the application's fork
            // handlers, copied in with its memory, do not run here.
            const pid_t pid = pid_t(::syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr));
            if (pid == 0) {
                ::setsid();
                ::dup2(fds[0], 0);
                ::dup2(fds[1], 1);
                ::execv(argv[0], argv);
                ::_exit(kPkexecNotAuthorized + 1);
            }
            report = pid > 0 ? LaunchReport{kLaunchStarted, pid, 0} : LaunchReport{kLaunchFailed, -1, errno};
        }
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
        if (::send(3, &report, sizeof report, MSG_NOSIGNAL) < 0 && report.kind != kLaunchStarted)
            ::_exit(0);
        if (report.kind != kLaunchStarted)
            continue;
        int status = 0;
        while (::waitpid(report.pid, &status, 0) < 0 && errno == EINTR) {
        }
        report = {kLaunchEnded, report.pid, status};
        if (::send(3, &report, sizeof report, MSG_NOSIGNAL) < 0)
            ::_exit(0);
    }
}

// Forgets a launcher that has gone (or answers no more). Called locked.
void dropLauncher()
{
    if (g_launcherSocket >= 0)
        ::close(g_launcherSocket);
    g_launcherSocket = -1;
    if (g_launcherPid > 0) {
        ::kill(g_launcherPid, SIGKILL);
        while (::waitpid(g_launcherPid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    g_launcherPid = -1;
}

// The launcher, forked at the first need. Called locked.
bool launcherReady()
{
    if (g_launcherSocket >= 0)
        return true;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    const pid_t self = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pair[0]);
        launcherMain(pair[1], self);
    }
    ::close(pair[1]);
    if (pid < 0) {
        ::close(pair[0]);
        return false;
    }
    g_launcherPid = pid;
    g_launcherSocket = pair[0];
    return true;
}

// One report of the launcher, waiting at most `ms` (-1: for as long as it
// takes). False when none came in time; a launcher that has gone is
// forgotten, and *gone says so.
bool readReport(LaunchReport *report, int ms, bool *gone)
{
    *gone = false;
    pollfd p{g_launcherSocket, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, ms);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return false;
    ssize_t n;
    do {
        n = ::recv(g_launcherSocket, report, sizeof *report, 0);
    } while (n < 0 && errno == EINTR);
    if (n != ssize_t(sizeof *report)) {
        dropLauncher();
        *gone = true;
        return false;
    }
    return true;
}

// Starts argv through the launcher, its standard input and output the two
// descriptors. The elevator's process id, or -1 (errno set).
pid_t launch(const QList<QByteArray> &argv, int input, int output)
{
    QByteArray words;
    for (const QByteArray &a : argv)
        words += a + '\0';
    if (argv.isEmpty() || size_t(words.size()) > kMaxLaunchBytes || size_t(argv.size()) > kMaxLaunchWords) {
        errno = E2BIG;
        return -1;
    }
    const std::lock_guard<std::mutex> lock(g_launcherLock);
    // A launcher that has gone is replaced once (polkit then asks anew).
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!launcherReady())
            return -1;
        const int fds[2] = {input, output};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
        iovec iov{words.data(), size_t(words.size())};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr *c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof fds);
        ::memcpy(CMSG_DATA(c), fds, sizeof fds);
        ssize_t sent;
        do {
            sent = ::sendmsg(g_launcherSocket, &msg, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        LaunchReport report{};
        bool gone = false;
        // The end of an elevator no one waited for is no answer to this start.
        bool answered = sent == words.size();
        while (answered && (answered = readReport(&report, -1, &gone)) && report.kind == kLaunchEnded) {
        }
        if (answered) {
            if (report.kind == kLaunchStarted)
                return report.pid;
            errno = report.value;
            return -1;
        }
        if (!gone)
            dropLauncher();
    }
    return -1;
}

// Waits at most `ms` (-1: for as long as it takes) for the launched
// elevator to end; true with its wait status once it has, or once the
// launcher has gone (status -1: no status).
bool waitLaunched(pid_t pid, int *status, int ms)
{
    const std::lock_guard<std::mutex> lock(g_launcherLock);
    if (g_launcherSocket < 0) {
        *status = -1;
        return true;
    }
    for (;;) {
        LaunchReport report{};
        bool gone = false;
        if (!readReport(&report, ms, &gone)) {
            if (gone)
                *status = -1;
            return gone;
        }
        if (report.kind == kLaunchEnded && report.pid == pid) {
            *status = report.value;
            return true;
        }
    }
}
} // namespace

QString RootRequest::text() const
{
    return (QStringList{verb} + arguments).join(QLatin1Char(' '));
}

QByteArray RootRequest::encoded() const
{
    const QStringList words = QStringList{verb} + arguments;
    QByteArray bytes = QByteArray::number(words.size()) + '\n';
    for (const QString &word : words) {
        const QByteArray utf8 = word.toUtf8();
        bytes += QByteArray::number(utf8.size()) + '\n' + utf8;
    }
    return bytes;
}

RootRequest fileStep(const QStringList &arguments)
{
    return {QStringLiteral("rootfs"), arguments};
}

RootRequest toolRequest(Tool tool, const QStringList &arguments)
{
    return {QFileInfo(toolPath(tool)).fileName(), arguments};
}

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

void keepPrivate()
{
    if (::prctl(PR_SET_DUMPABLE, 0) != 0)
        qCWarning(lcAuthorization) << "this process stays open to the user's other processes:" << errnoText(errno);
}

int spawnWithHandshake(const QStringList &argv, PrivilegedProcess *process, Parent parent, const QStringList &environment)
{
    // A broker that has ended must not kill us when we write to its pipe.
    ::signal(SIGPIPE, SIG_IGN);

    // Close-on-exec from the start: no other program this process starts,
    // from any thread, inherits a way to the broker.
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return errAuthorizationInternal;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return errAuthorizationInternal;
    }

    // Built before the fork: the child of a process with threads only execs.
    const auto pointers = [](QList<QByteArray> &words) {
        std::vector<char *> list;
        for (QByteArray &word : words)
            list.push_back(word.data());
        list.push_back(nullptr);
        return list;
    };
    QList<QByteArray> args;
    for (const QString &a : argv)
        args.append(QFile::encodeName(a));
    QList<QByteArray> envs;
    for (char **e = environ; *e; ++e)
        envs.append(QByteArray(*e));
    for (const QString &e : environment)
        envs.append(QFile::encodeName(e));
    std::vector<char *> cargv = pointers(args);
    std::vector<char *> cenv = pointers(envs);

    const bool launched = parent == Parent::Launcher;
    pid_t pid;
    if (launched) {
        pid = launch(args, toChild[0], fromChild[1]);
    } else {
        pid = ::fork();
        if (pid == 0) {
            ::setsid();
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::execve(cargv[0], cargv.data(), cenv.data());
            ::_exit(kPkexecNotAuthorized + 1);
        }
    }
    if (pid < 0) {
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            ::close(fd);
        return launched ? errAuthorizationToolExecuteFailure : errAuthorizationInternal;
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);

    // Handshake: the broker's first line says it runs; anything before it
    // (an elevator's own words) is not ours.
    bool ready = false;
    QByteArray line;
    for (;;) {
        char c;
        const ssize_t n = ::read(fromChild[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (c != '\n') {
            line.append(c);
            continue;
        }
        if (line == RootBroker::kReadyLine) {
            ready = true;
            break;
        }
        line.clear();
    }
    if (!ready) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        int status = 0;
        if (launched) {
            waitLaunched(pid, &status, -1);
        } else {
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        const int code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == kPkexecDismissed)
            return errAuthorizationCanceled;
        if (code == kPkexecNotAuthorized)
            return errAuthorizationDenied;
        return errAuthorizationToolExecuteFailure;
    }
    process->writeFd = toChild[1];
    process->readFd = fromChild[0];
    process->pid = pid;
    process->launched = launched;
    return errAuthorizationSuccess;
}

int Authorization::reap(PrivilegedProcess *process)
{
    if (process->readFd >= 0)
        ::close(process->readFd);
    if (process->writeFd >= 0)
        ::close(process->writeFd);
    int status = 0;
    bool ended = false;
    if (process->pid > 0 && process->launched) {
        ended = waitLaunched(process->pid, &status, -1) && status != -1;
    } else if (process->pid > 0) {
        pid_t r;
        do {
            r = ::waitpid(process->pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        ended = r == process->pid;
    }
    const int code = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    *process = PrivilegedProcess();
    return code;
}

void Authorization::kill(PrivilegedProcess *process)
{
    // Its input closed, the broker ends the tool it runs and itself; one
    // that does not within a second is killed (a broker of root's cannot be,
    // from here, and needs no more than the closed pipe).
    for (int *fd : {&process->writeFd, &process->readFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    for (int waited = 0; process->pid > 0 && waited < 100; ++waited) {
        int status = 0;
        if (process->launched) {
            if (waitLaunched(process->pid, &status, 10)) {
                *process = PrivilegedProcess();
                return;
            }
            continue;
        }
        const pid_t r = ::waitpid(process->pid, &status, WNOHANG);
        if (r == process->pid || (r < 0 && errno != EINTR)) {
            *process = PrivilegedProcess();
            return;
        }
        ::usleep(10 * 1000);
    }
    if (process->pid > 0) {
        ::kill(-process->pid, SIGKILL); // it leads a session of its own
        ::kill(process->pid, SIGKILL);
    }
    reap(process);
}

namespace RootBroker {

QString programPath()
{
    return QString::fromLatin1(suite::kBrokerProgram);
}

QString policyPath()
{
    return QString::fromLatin1(suite::kBrokerPolicy);
}

QString bundleProgramPath()
{
    return QFileInfo(RootTool::toolPath()).path() + QStringLiteral("/cardovel-root-broker");
}

QStringList startEnvironment()
{
    const QString root = Paths::instance().root();
    if (root.isEmpty())
        return {};
    return {QStringLiteral("CARDOVEL_BROKER_ROOT=") + root};
}

QByteArray policyText()
{
    return QByteArray::fromStdString(suite::brokerPolicyText());
}

bool isUsable(const QString &program)
{
    struct stat st;
    if (program.isEmpty() || ::lstat(QFile::encodeName(program).constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_uid != 0 || (st.st_mode & 022) != 0)
        return false;
    QString why;
    if (!safeForRoot(program, &why))
        return false;
    QFile installed(program);
    QFile bundled(bundleProgramPath());
    if (!installed.open(QIODevice::ReadOnly) || !bundled.open(QIODevice::ReadOnly) || installed.size() != bundled.size())
        return false;
    return installed.readAll() == bundled.readAll();
}

} // namespace RootBroker

LinuxAuthorization::LinuxAuthorization(Mode mode, QString elevator, QString installedBroker)
    : m_mode(mode)
    , m_elevator(std::move(elevator))
    , m_installedBroker(std::move(installedBroker))
{
}

int LinuxAuthorization::create()
{
    return errAuthorizationSuccess;
}

int LinuxAuthorization::startBroker(PrivilegedProcess *process)
{
    // The installed broker, whose polkit action says what Cardovel changes;
    // until it is installed, the bundle's own copy, where root may run it
    // from (the check root applies to every program of the bundle).
    // By default the one the installation put below the paths' root, so
    // that a run on another root never takes this system's.
    QString program = m_installedBroker.isEmpty() ? Paths::instance().sys(RootBroker::programPath()) : m_installedBroker;
    // The installed broker installs from the application in /Applications
    // only: a Cardovel started from anywhere else has its own bundle's
    // broker install from that bundle.
    const QString bundle = QFileInfo(QFileInfo(RootTool::toolPath()).path() + QStringLiteral("/../..")).canonicalFilePath();
    const QString installedBundle =
        QFileInfo(Paths::instance().applicationsFolder() + QStringLiteral("Cardovel.app")).canonicalFilePath();
    if (!RootBroker::isUsable(program) || bundle.isEmpty() || bundle != installedBundle) {
        program = RootBroker::bundleProgramPath();
        const QString root = Paths::instance().root();
        QString why;
        if (!safeForRoot(program, &why, root.isEmpty() ? QStringLiteral("/") : root)) {
            qCWarning(lcAuthorization).noquote() << "the root broker is not run:" << why;
            return errAuthorizationToolExecuteFailure;
        }
    }
    const QStringList broker{program};
    const bool direct = m_mode == Mode::Direct || (m_mode == Mode::Automatic && ::geteuid() == 0);
    if (direct) {
        qCDebug(lcAuthorization).noquote() << "root runs its requests through" << program;
        return spawnWithHandshake(broker, process, Parent::ThisProcess, RootBroker::startEnvironment());
    }
    // Each start may ask the administrator: the line shows how often.
    qCInfo(lcAuthorization).noquote() << "starting the root broker through" << m_elevator << broker.join(QLatin1Char(' '));
    return spawnWithHandshake(QStringList{m_elevator} + broker, process, Parent::Launcher);
}

void LinuxAuthorization::release()
{
}

} // namespace platform
