#include "Authorization.h"

#include "FileSafety.h"
#include "LaunchAgents.h"
#include "Paths.h"
#include "RootTool.h"
#include "System.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcAuthorization, "cardovel.authorization")

namespace platform {

namespace {
std::unique_ptr<Authorization> g_service;

// pkexec's own exit statuses when it does not run the broker.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;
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

int spawnWithHandshake(const QStringList &argv, PrivilegedProcess *process)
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
        ::execv(cargv[0], cargv.data());
        ::_exit(kPkexecNotAuthorized + 1);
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
    return QStringLiteral("/usr/libexec/cardovel/cardovel-root-broker");
}

QString policyPath()
{
    return QStringLiteral("/usr/share/polkit-1/actions/") + QLatin1String(kActionId) + QStringLiteral(".policy");
}

QString bundleProgramPath()
{
    return QFileInfo(RootTool::toolPath()).path() + QStringLiteral("/cardovel-root-broker");
}

QStringList startArguments()
{
    QStringList arguments;
    const QString root = Paths::instance().root();
    if (!root.isEmpty())
        arguments << QStringLiteral("--root") << root;
    arguments << QStringLiteral("--launchctl") << LaunchAgents::toolPath();
    return arguments;
}

QByteArray policyText()
{
    // Only an active session's administrator is remembered, for polkit's
    // few minutes: the pieces of one start's work that follow one another
    // ask once. Elsewhere every piece asks.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE policyconfig PUBLIC \"-//freedesktop//DTD PolicyKit Policy Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/PolicyKit/1/policyconfig.dtd\">\n"
                      "<policyconfig>\n"
                      "  <vendor>Varnholt</vendor>\n"
                      "  <action id=\"")
        + kActionId
        + "\">\n"
          "    <description>Install, repair and remove the label printer drivers and manage printer queues</description>\n"
          "    <message>Cardovel, the label printer set-up, needs an administrator's password for these steps only: "
          "install, repair or remove its label printer drivers and their helper (in /Library/Printers, "
          "/Library/Application Support, /Library/LaunchAgents, the CUPS backend folder, /usr/libexec/cardovel and "
          "/Applications), add, change, pause or remove printer queues and their jobs, and list the printers "
          "attached to this computer. It runs no other command.</message>\n"
          "    <defaults>\n"
          "      <allow_any>auth_admin</allow_any>\n"
          "      <allow_inactive>auth_admin</allow_inactive>\n"
          "      <allow_active>auth_admin_keep</allow_active>\n"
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
    if (!RootBroker::isUsable(program)) {
        program = RootBroker::bundleProgramPath();
        const QString root = Paths::instance().root();
        QString why;
        if (!safeForRoot(program, &why, root.isEmpty() ? QStringLiteral("/") : root)) {
            qCWarning(lcAuthorization).noquote() << "the root broker is not run:" << why;
            return errAuthorizationToolExecuteFailure;
        }
    }
    const QStringList broker = QStringList{program} + RootBroker::startArguments();
    const bool direct = m_mode == Mode::Direct || (m_mode == Mode::Automatic && ::geteuid() == 0);
    if (direct) {
        qCDebug(lcAuthorization).noquote() << "root runs its requests through" << program;
        return spawnWithHandshake(broker, process);
    }
    // Each start may ask the administrator: the line shows how often.
    qCInfo(lcAuthorization).noquote() << "starting the root broker through" << m_elevator << broker.join(QLatin1Char(' '));
    return spawnWithHandshake(QStringList{m_elevator} + broker, process);
}

void LinuxAuthorization::release()
{
}

} // namespace platform
