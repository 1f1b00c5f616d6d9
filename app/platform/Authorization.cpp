#include "Authorization.h"

#include <QByteArray>
#include <QFile>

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

int LinuxAuthorization::create()
{
    return errAuthorizationSuccess;
}

int LinuxAuthorization::executeWithPrivileges(const QString &tool, const QStringList &arguments,
                                              PrivilegedProcess *process)
{
    QStringList argv;
    if (::geteuid() != 0) {
        // polkit asks for an administrator's password; whether it keeps the
        // answer for later commands is the system policy's choice.
        argv << QStringLiteral("/usr/bin/pkexec");
    }
    argv << tool << arguments;
    return spawnWithHandshake(argv, process);
}

void LinuxAuthorization::release()
{
}

} // namespace platform
