#include "Authorization.h"

#include "FileSafety.h"
#include "ShellQuote.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAuthorization, "cardovel.authorization")

namespace platform {

namespace {
std::unique_ptr<Authorization> g_service;

// The shell is asked to print this before it reads the real command, so we
// know it runs (and, through pkexec, that the user was authorised).
constexpr char kReadyMarker[] = "__cardovel_root_shell_ready__";

// pkexec's own exit statuses when it does not run the tool.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

} // namespace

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
// Milliseconds a brokered tool's exit status may take to follow the end of
// its output (it is written right after the tool ends).
constexpr int kStatusWaitMs = 5000;
// Milliseconds the broker may take to answer a request for pipes.
constexpr int kBrokerAnswerMs = 10000;

// The broker: makes its folder (root-owned, 0711: we may open what it hands
// us, nobody else may add, remove or replace anything in it), removes it when
// its input ends, and runs each request line it reads. Only this process
// holds its input.
constexpr char kBrokerScript[] =
    "d=$(mktemp -d /tmp/cardovel-root-XXXXXX) || exit 1; chmod 711 \"$d\" || exit 1; "
    "trap 'rm -rf \"$d\"' EXIT; "
    "while IFS= read -r request; do eval \"$request\"; done";
} // namespace

namespace RootBroker {

QString programPath()
{
    return QStringLiteral("/usr/libexec/cardovel/cardovel-root-broker");
}

QString policyPath()
{
    return QStringLiteral("/usr/share/polkit-1/actions/") + QLatin1String(kActionId) + QStringLiteral(".policy");
}

QByteArray programText()
{
    return QByteArray("#!/bin/sh\n"
                      "# The root broker of Cardovel, the label printer set-up: run through\n"
                      "# pkexec once per run of Cardovel, it runs the application's root steps\n"
                      "# as Cardovel hands them over on its standard input.\n")
        + kBrokerScript + '\n';
}

QByteArray policyText()
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE policyconfig PUBLIC \"-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd\">\n"
                      "<policyconfig>\n"
                      "  <vendor>Varnholt</vendor>\n"
                      "  <action id=\"")
        + kActionId
        + "\">\n"
          "    <description>Install and maintain label printer drivers and printer queues</description>\n"
          "    <message>Cardovel, the label printer set-up, needs an administrator's password to install or "
          "repair its label printer drivers (in /Library/Printers, /Library/Application Support, the CUPS "
          "backend folder and /Applications) and to add, change or remove printer queues.</message>\n"
          "    <defaults>\n"
          "      <allow_any>auth_admin</allow_any>\n"
          "      <allow_inactive>auth_admin</allow_inactive>\n"
          "      <allow_active>auth_admin</allow_active>\n"
          "    </defaults>\n"
          "    <annotate key=\"org.freedesktop.policykit.exec.path\">"
        + programPath().toUtf8()
        + "</annotate>\n"
          "  </action>\n"
          "</policyconfig>\n";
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
    QFile file(program);
    return file.open(QIODevice::ReadOnly) && file.read(64 * 1024) == programText();
}

} // namespace RootBroker

LinuxAuthorization::LinuxAuthorization(Mode mode, QString elevator, QString broker)
    : m_mode(mode)
    , m_elevator(std::move(elevator))
    , m_brokerProgram(std::move(broker))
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

QByteArray LinuxAuthorization::brokerLine(int timeoutMs)
{
    QByteArray line;
    for (;;) {
        pollfd pfd{m_broker.readFd, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            return QByteArray();
        char c;
        const ssize_t n = ::read(m_broker.readFd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QByteArray();
        if (c == '\n')
            return line;
        line.append(c);
    }
}

int LinuxAuthorization::startBroker()
{
    if (m_broker.pid > 0)
        return errAuthorizationSuccess;
    // The installed broker, whose polkit action says what Cardovel changes;
    // until it is installed, the same script through the shell.
    const QStringList broker = RootBroker::isUsable(m_brokerProgram)
        ? QStringList{m_brokerProgram}
        : QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QString::fromLatin1(kBrokerScript)};
    // Each start asks the administrator once: the line shows how often.
    qCInfo(lcAuthorization).noquote() << "starting the root broker through" << m_elevator << broker.first();
    const int status = spawnWithHandshake(QStringList{m_elevator} + broker, &m_broker);
    if (status != errAuthorizationSuccess) {
        m_broker = PrivilegedProcess();
        return status;
    }
    static const char ask[] = "echo \"folder $d\"\n";
    const QByteArray answer =
        writeAll(m_broker.writeFd, QByteArray(ask, sizeof ask - 1)) ? brokerLine(kBrokerAnswerMs) : QByteArray();
    if (!answer.startsWith("folder /")) {
        stopBroker();
        return errAuthorizationToolExecuteFailure;
    }
    m_folder = QFile::decodeName(answer.mid(7));
    return errAuthorizationSuccess;
}

void LinuxAuthorization::stopBroker()
{
    if (m_broker.pid > 0)
        Authorization::reap(&m_broker); // closing its input ends it; it removes its folder
    m_broker = PrivilegedProcess();
    m_folder.clear();
}

int LinuxAuthorization::executeWithPrivileges(const QString &tool, const QStringList &arguments,
                                              PrivilegedProcess *process)
{
    // A half surrogate would reach the tool or the broker's shell as "?".
    for (const QString &text : QStringList{tool} + arguments) {
        if (!ShellQuote::isValidText(text))
            return errAuthorizationToolExecuteFailure;
    }
    const bool direct = m_mode == Mode::Direct || (m_mode == Mode::Automatic && ::geteuid() == 0);
    if (direct)
        return spawnWithHandshake(QStringList{tool} + arguments, process);

    const int started = startBroker();
    if (started != errAuthorizationSuccess)
        return started;

    const int n = ++m_requests;
    QString command = ShellQuote::word(tool);
    for (const QString &a : arguments)
        command += ' ' + ShellQuote::word(a);
    // The pipes are made and handed over by root; the tool's exit status
    // goes to a descriptor opened before the tool starts, so no path is
    // opened twice.
    const QString request =
        QStringLiteral("f=\"$d/%1\"; if mkfifo -m 600 \"$f-in\" \"$f-out\" \"$f-st\" && chown %2 \"$f-in\" \"$f-out\" \"$f-st\"; "
                       "then echo \"ready %1\"; ( exec 3>\"$f-st\"; %3 <\"$f-in\" >\"$f-out\" 2>/dev/null; echo $? >&3; "
                       "rm -f \"$f-in\" \"$f-out\" \"$f-st\" ) & else echo \"failed %1\"; fi\n")
            .arg(n)
            .arg(::getuid())
            .arg(command);
    const QByteArray bytes = request.toUtf8();
    if (!writeAll(m_broker.writeFd, bytes)) {
        stopBroker(); // the broker is gone; the next command starts a new one
        return errAuthorizationToolExecuteFailure;
    }
    if (brokerLine(kBrokerAnswerMs) != QByteArray("ready ") + QByteArray::number(n)) {
        stopBroker();
        return errAuthorizationToolExecuteFailure;
    }
    const QString base = m_folder + QStringLiteral("/%1-").arg(n);
    // The status pipe first (without waiting), then the same order as the
    // tool opens its input and output.
    const int statusFd = ::open(QFile::encodeName(base + QStringLiteral("st")).constData(),
                                O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    const int writeFd = statusFd >= 0
        ? ::open(QFile::encodeName(base + QStringLiteral("in")).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW)
        : -1;
    const int readFd = writeFd >= 0
        ? ::open(QFile::encodeName(base + QStringLiteral("out")).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)
        : -1;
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
