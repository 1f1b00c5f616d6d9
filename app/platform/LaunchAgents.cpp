#include "LaunchAgents.h"

#include "FileSafety.h"
#include "Paths.h"
#include "ShellQuote.h"
#include "System.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::LaunchAgents {

QString toolPath()
{
    QDir contents(Paths::instance().resourcesFolder());
    contents.cdUp();
    return contents.absolutePath() + QStringLiteral("/MacOS/launchctl");
}

QString desktopUser()
{
    if (::geteuid() != 0)
        return currentUser();
    const auto usable = [](const passwd *pw) { return pw && pw->pw_uid != 0; };
    const QByteArray sudoUser = qgetenv("SUDO_USER");
    if (!sudoUser.isEmpty() && usable(::getpwnam(sudoUser.constData())))
        return QString::fromLocal8Bit(sudoUser);
    bool ok = false;
    const uint pkexecUid = qEnvironmentVariable("PKEXEC_UID").toUInt(&ok);
    if (ok && usable(::getpwuid(uid_t(pkexecUid))))
        return QString::fromLocal8Bit(::getpwuid(uid_t(pkexecUid))->pw_name);
    // The session folders of the users logged in now: one ordinary user's
    // is the desktop's; with several, none is guessed.
    QStringList users;
    for (const QString &entry : QDir(QStringLiteral("/run/user")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const uint uid = entry.toUInt(&ok);
        const passwd *pw = ok ? ::getpwuid(uid_t(uid)) : nullptr;
        if (usable(pw) && uid >= 1000)
            users << QString::fromLocal8Bit(pw->pw_name);
    }
    return users.size() == 1 ? users.first() : QString();
}

QString autostartEntryPath(const QString &label)
{
    return Paths::instance().autostartFolder() + label + QStringLiteral(".desktop");
}

QString servicePath(const QString &label)
{
    return Paths::instance().userUnitFolder() + label + QStringLiteral(".service");
}

QString timerPath(const QString &label)
{
    return Paths::instance().userUnitFolder() + label + QStringLiteral(".timer");
}

QString timerWantsLinkPath(const QString &label)
{
    return Paths::instance().userUnitFolder() + QStringLiteral("timers.target.wants/") + label + QStringLiteral(".timer");
}

RootRequest rootRequest(const QStringList &arguments)
{
    return {QStringLiteral("launchctl"),
            QStringList{QStringLiteral("--user"), desktopUser().isEmpty() ? currentUser() : desktopUser()} + arguments};
}

QString stateFolder(const QString &root)
{
    QString base = root;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/var/lib/cardovel/launchd/");
}

QString userLaunchAgentsFolder()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return Paths::instance().sys(QFileInfo(QDir::cleanPath(data)).path() + QStringLiteral("/LaunchAgents/"));
}

QString madeFoldersRecord(const QString &root)
{
    return stateFolder(root) + QStringLiteral("made-folders");
}

QString userMadeFoldersRecord()
{
    return userLaunchAgentsFolder() + QStringLiteral(".made-folders");
}

bool makePath(const QString &folder, QStringList *made)
{
    QStringList missing;
    for (QString at = QDir::cleanPath(folder); !QFileInfo::exists(at) && !QFileInfo(at).isSymLink();
         at = QFileInfo(at).path())
        missing.prepend(at);
    for (const QString &each : missing) {
        if (!QDir().mkdir(each))
            break;
        made->append(each);
    }
    return QFileInfo(folder).isDir();
}

void recordMadeFolders(const QString &record, const QStringList &made)
{
    if (made.isEmpty())
        return;
    QFile file(record);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(made.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QStringList recordedFolders(const QString &record)
{
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList folders;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QString folder = QString::fromUtf8(line);
        if (folder.startsWith(QLatin1Char('/')) && !folders.contains(folder))
            folders << folder;
    }
    // The longer of two nested paths is the deeper one.
    std::sort(folders.begin(), folders.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return folders;
}

bool parseAgentPlist(const QByteArray &plist, AgentPlist *agent, QString *why)
{
    *agent = AgentPlist();
    QXmlStreamReader xml(plist);
    QString key;
    int depth = 0;     // depth of <dict> nesting: the agent's own keys sit at 1
    bool inArguments = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("dict")) {
                ++depth;
            } else if (name == QLatin1String("key")) {
                key = xml.readElementText();
            } else if (name == QLatin1String("array")) {
                inArguments = depth == 1 && key == QLatin1String("ProgramArguments");
            } else if (name == QLatin1String("string")) {
                const QString text = xml.readElementText();
                if (inArguments)
                    agent->arguments << text;
                else if (depth == 1 && key == QLatin1String("Label"))
                    agent->label = text;
                else if (depth == 1 && key == QLatin1String("Program"))
                    agent->program = text;
            } else if (name == QLatin1String("true") && depth == 1 && key == QLatin1String("RunAtLoad")) {
                agent->runAtLoad = true;
            } else if (name == QLatin1String("integer") && depth == 2
                       && (key == QLatin1String("Hour") || key == QLatin1String("Minute"))) {
                bool ok = false;
                const int value = xml.readElementText().toInt(&ok);
                const int limit = key == QLatin1String("Hour") ? 23 : 59;
                if (ok && value >= 0 && value <= limit)
                    (key == QLatin1String("Hour") ? agent->hour : agent->minute) = value;
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("dict"))
                --depth;
            else if (xml.name() == QLatin1String("array"))
                inArguments = false;
        }
    }
    if (xml.hasError()) {
        *why = xml.errorString();
        return false;
    }
    if (agent->label.isEmpty() || agent->label.contains(QLatin1Char('/'))) {
        *why = QStringLiteral("no usable Label");
        return false;
    }
    if (agent->program.isEmpty() && !agent->arguments.isEmpty())
        agent->program = agent->arguments.first();
    if (agent->program.isEmpty()) {
        *why = QStringLiteral("no Program");
        return false;
    }
    return true;
}

namespace {

using Agent = AgentPlist;

// Reads the agent's keys from the property list file at path.
bool parseAgent(const QString &path, Agent *agent, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return false;
    }
    return parseAgentPlist(file.readAll(), agent, why);
}

// launchd's rule for system agents: root's regular file, written by no one else.
bool trustedPlist(const QString &path, QString *why)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        *why = QStringLiteral("no such file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = QStringLiteral("not a regular file");
        return false;
    }
    if (st.st_uid != 0 || (st.st_mode & 022) != 0) {
        *why = QStringLiteral("dubious ownership or permissions");
        return false;
    }
    return true;
}

class State {
public:
    explicit State(const QString &root) : m_folder(stateFolder(root)) { QDir().mkpath(m_folder); }
    QString file(const QString &label, const char *suffix) const
    {
        return m_folder + label + QLatin1String(suffix);
    }
    QString read(const QString &label, const char *suffix) const
    {
        QFile f(file(label, suffix));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }
    void write(const QString &label, const char *suffix, const QString &text) const
    {
        QFile f(file(label, suffix));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }
    void log(const QString &label, const QString &verb) const
    {
        QFile f(file(label, ".log"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(verb.toUtf8() + '\n');
    }

    // Holds the label's lock until the returned descriptor is closed: a
    // start and a stop of one label never interleave, so a stop always
    // finds the process id of an agent that a start has begun.
    int lock(const QString &label) const
    {
        const int fd = ::open(QFile::encodeName(file(label, ".lock")).constData(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -1;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        return fd;
    }

private:
    QString m_folder;
};

// The label's lock for the life of a scope.
class LabelLock {
public:
    LabelLock(const State &state, const QString &label) : m_fd(state.lock(label)) {}
    ~LabelLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LabelLock(const LabelLock &) = delete;
    LabelLock &operator=(const LabelLock &) = delete;

private:
    int m_fd;
};

bool running(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// The program file with every link resolved, or "" when it does not exist.
QString resolvedProgram(const QString &program)
{
    return QFileInfo(program).canonicalFilePath();
}

// The arguments a process was started with, as /proc shows them.
QList<QByteArray> commandLineOf(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes.split('\0');
}

// Whether the process with this id still runs the agent's program. A pid
// file outlives its process, and the kernel hands the number on to any
// later process: only one that runs the agent's program (its executable,
// or, for a script, the file its interpreter was given) is the agent's.
bool runsProgram(pid_t pid, const QString &program)
{
    if (!running(pid))
        return false;
    if (program.isEmpty())
        return false;
    // A program removed since it started is compared by its plain path.
    QString wanted = resolvedProgram(program);
    if (wanted.isEmpty())
        wanted = QDir::cleanPath(QFileInfo(program).absoluteFilePath());
    // An agent whose program was replaced while it ran shows the old file
    // as deleted; it is still the agent's process.
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    if (!exe.isEmpty() && exe == wanted)
        return true;
    const QList<QByteArray> args = commandLineOf(pid);
    for (int i = 0; i < qMin(2, int(args.size())); ++i) {
        if (args.at(i).isEmpty())
            continue;
        const QString named = QFile::decodeName(args.at(i));
        if (resolvedProgram(named) == wanted || QDir::cleanPath(named) == wanted)
            return true;
    }
    return false;
}

// The loaded agent's program, or "" when the label has no loaded agent.
QString loadedProgram(const State &state, const QString &label)
{
    const QString plist = state.read(label, ".loaded");
    Agent agent;
    QString why;
    return !plist.isEmpty() && parseAgent(plist, &agent, &why) ? agent.program : QString();
}

// Starts the agent's program in the background, as `user`, with its output
// in the state folder. Returns the process id once the program runs (its
// exec has succeeded), or -1 when it could not be started: a pipe that
// closes on exec tells which. Until the exec, the child still runs this
// program, and a stop that looked at it then would take it for someone
// else's process: so no caller sees the id before the agent's program runs.
pid_t spawn(const Agent &agent, const QString &user, const QString &outFile)
{
    const passwd *pw = ::getpwnam(user.toLocal8Bit().constData());
    if (!pw)
        return -1;
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    const QByteArray home = QByteArray(pw->pw_dir);
    const QByteArray name = user.toLocal8Bit();
    QList<QByteArray> args;
    args << QFile::encodeName(agent.program);
    for (int i = 1; i < agent.arguments.size(); ++i)
        args << agent.arguments.at(i).toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray out = QFile::encodeName(outFile);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        ::close(report[0]);
        // Tells the parent why the program does not run; never returns.
        const auto failed = [&](int status) {
            const int err = errno;
            ssize_t ignored = ::write(report[1], &err, sizeof err);
            (void)ignored;
            ::_exit(status);
        };
        ::setsid();
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            ::dup2(devnull, 0);
        const int log = ::open(out.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        if (uid == 0) {
            errno = EPERM;
            failed(126);
        }
        if (::getuid() == 0) {
            if (::initgroups(name.constData(), gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                failed(126);
        }
        ::setenv("HOME", home.constData(), 1);
        ::setenv("USER", name.constData(), 1);
        ::setenv("LOGNAME", name.constData(), 1);
        ::execv(argv[0], argv.data());
        failed(127);
    }
    ::close(report[1]);
    int err = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == 0)
        return pid; // closed by the exec: the agent's program runs
    // The child has ended, or is about to: it is ours to collect.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

// The program path as one word of a unit's ExecStart: in double quotes,
// with the characters systemd would read otherwise escaped.
QString execStartWord(const QString &program)
{
    QString word = program;
    word.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    word.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    word.replace(QLatin1Char('%'), QStringLiteral("%%"));
    word.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + word + QLatin1Char('"');
}

// The program path as the Exec value of a desktop entry: quoted as the
// entry's Exec rules ask, then escaped as every string value of the file.
QString desktopExecWord(const QString &program)
{
    QString word;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            word += QLatin1Char('\\');
        word += c;
    }
    word.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    word.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + word + QLatin1Char('"');
}

// The session files' folders, made when missing; one this made is noted in
// root's record for the uninstallation. Folders above it that were missing
// too (only below a test's root; a system has /etc/xdg) are not: they are
// no place of the suite's, and root's file steps leave them.
bool makeSessionFolder(const QString &folder)
{
    QStringList made;
    const bool ok = makePath(folder, &made);
    const QString clean = QDir::cleanPath(folder);
    if (made.contains(clean))
        recordMadeFolders(madeFoldersRecord(Paths::instance().root()), {clean});
    return ok;
}

bool writeRootFile(const QString &path, const QString &text)
{
    makeSessionFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) != text.toUtf8().size())
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    return file.commit();
}

// The service managers of the users logged in now read the changed unit
// files at once, and start or stop the daily timer, instead of at their
// next login. Only on the real system (the folders of a moved root are no
// manager's), only for managers that run, and without waiting on them.
void tellRunningManagers(const QString &label, const char *timerVerb)
{
    if (!Paths::instance().root().isEmpty() || ::geteuid() != 0)
        return;
    const QString systemctl = toolPath(Tool::Systemctl);
    if (!QFileInfo(systemctl).isExecutable())
        return;
    for (const QString &entry : QDir(QStringLiteral("/run/user")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const uint uid = entry.toUInt(&ok);
        const passwd *pw = ok && uid != 0 ? ::getpwuid(uid_t(uid)) : nullptr;
        if (!pw || !QFileInfo(QStringLiteral("/run/user/%1/systemd").arg(uid)).isDir())
            continue;
        const QString machine = QString::fromLocal8Bit(pw->pw_name) + QStringLiteral("@");
        const auto run = [&](const QStringList &arguments) {
            ToolCall call;
            call.program = systemctl;
            call.arguments = QStringList{QStringLiteral("--user"), QStringLiteral("-M"), machine} + arguments;
            call.timeLimitMs = 5000;
            runTool(call);
        };
        run({QStringLiteral("daemon-reload")});
        run({QLatin1String(timerVerb), label + QStringLiteral(".timer")});
    }
}

void removeSessionFiles(const QString &label)
{
    QFile::remove(autostartEntryPath(label));
    QFile::remove(timerWantsLinkPath(label));
    QFile::remove(timerPath(label));
    QFile::remove(servicePath(label));
}

// The agent's session files: the autostart entry (each desktop session
// runs the program at login) and a user service with its daily timer,
// enabled for every user as `systemctl --global enable` would, by the link
// in timers.target.wants.
bool writeSessionFiles(const Agent &agent, QTextStream &err)
{
    const QString desktop = QStringLiteral(
                                "[Desktop Entry]\n"
                                "Type=Application\n"
                                "Name=Halvorn\n"
                                "Comment=Helper of the label printer set-up (%1)\n"
                                "Exec=%2\n"
                                "NoDisplay=true\n"
                                "Terminal=false\n"
                                "X-GNOME-Autostart-enabled=true\n")
                                .arg(agent.label, desktopExecWord(agent.program));
    const QString service = QStringLiteral(
                                "[Unit]\n"
                                "Description=Helper of the label printer set-up (%1)\n"
                                "ConditionUser=!root\n"
                                "\n"
                                "[Service]\n"
                                "Type=oneshot\n"
                                "ExecStart=%2\n")
                                .arg(agent.label, execStartWord(agent.program));
    bool ok = writeRootFile(autostartEntryPath(agent.label), desktop)
        && writeRootFile(servicePath(agent.label), service);
    QFile::remove(timerWantsLinkPath(agent.label));
    QFile::remove(timerPath(agent.label));
    if (ok && agent.hour >= 0 && agent.minute >= 0) {
        const QString timer = QStringLiteral(
                                  "[Unit]\n"
                                  "Description=Daily run of the helper of the label printer set-up (%1)\n"
                                  "\n"
                                  "[Timer]\n"
                                  "OnCalendar=*-*-* %2:%3:00\n"
                                  "Persistent=true\n"
                                  "\n"
                                  "[Install]\n"
                                  "WantedBy=timers.target\n")
                                  .arg(agent.label)
                                  .arg(agent.hour, 2, 10, QLatin1Char('0'))
                                  .arg(agent.minute, 2, 10, QLatin1Char('0'));
        ok = writeRootFile(timerPath(agent.label), timer)
            && makeSessionFolder(QFileInfo(timerWantsLinkPath(agent.label)).absolutePath())
            && QFile::link(QStringLiteral("../") + agent.label + QStringLiteral(".timer"), timerWantsLinkPath(agent.label));
    }
    if (!ok)
        err << "launchctl: cannot write the session files of " << agent.label << '\n';
    return ok;
}

int startAgent(const State &state, const QString &label, const QString &user, QTextStream &err)
{
    const LabelLock lock(state, label);
    const QString plist = state.read(label, ".loaded");
    Agent agent;
    QString why;
    if (plist.isEmpty() || !parseAgent(plist, &agent, &why)) {
        err << "launchctl: " << label << " is not loaded\n";
        return 3;
    }
    const pid_t old = state.read(label, ".pid").toInt();
    if (runsProgram(old, agent.program))
        return 0; // already running, as launchd leaves it
    QFile::remove(state.file(label, ".pid"));

    // A launch agent runs in a user's session, never as root: for root (or
    // a user this system does not know) the desktop user is taken.
    QString runAs = user;
    const passwd *pw = ::getpwnam(user.toLocal8Bit().constData());
    if (!pw || pw->pw_uid == 0)
        runAs = desktopUser();
    if (runAs.isEmpty()) {
        err << "launchctl: no desktop user; " << label << " runs at the next login\n";
        return 0;
    }
    const pid_t pid = spawn(agent, runAs, state.file(label, ".out"));
    if (pid < 0) {
        err << "launchctl: could not start " << agent.program << '\n';
        return 4;
    }
    state.write(label, ".pid", QString::number(pid));
    return 0;
}

// Waits until the process has ended, at most `ms` milliseconds; true when
// it has. The agent is no child of ours (the launchctl that started it has
// ended): a process descriptor tells when it goes.
bool waitForEnd(pid_t pid, int ms)
{
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return errno == ESRCH;
    pollfd pfd{fd, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&pfd, 1, ms);
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    return ready > 0;
}

// Milliseconds an agent gets to end after SIGTERM before it is killed, as
// launchd's exit timeout does.
constexpr int kExitTimeoutMs = 20000;

void stopAgent(const State &state, const QString &label)
{
    const LabelLock lock(state, label);
    const pid_t pid = state.read(label, ".pid").toInt();
    if (runsProgram(pid, loadedProgram(state, label))) {
        ::kill(pid, SIGTERM);
        if (!waitForEnd(pid, kExitTimeoutMs) && runsProgram(pid, loadedProgram(state, label)))
            ::kill(pid, SIGKILL);
    }
    QFile::remove(state.file(label, ".pid"));
}

} // namespace

int run(const QStringList &arguments, QTextStream &err)
{
    QStringList args = arguments;
    QString root = QStringLiteral("/");
    QString user = currentUser();
    while (args.size() >= 2 && args.first().startsWith(QLatin1String("--"))) {
        if (args.first() == QLatin1String("--root"))
            root = args.at(1);
        else if (args.first() == QLatin1String("--user"))
            user = args.at(1);
        else
            break;
        args.remove(0, 2);
    }
    if (args.isEmpty()) {
        err << "usage: launchctl [--root R] [--user U] load [-w] plist | unload plist | start label | stop label\n";
        return 2;
    }
    // The session files go below the same root as the state.
    Paths::instance().setRoot(root == QLatin1String("/") ? QString() : root);
    const State state(root);
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("load") || verb == QLatin1String("unload")) {
        args.removeAll(QStringLiteral("-w"));
        if (args.size() != 1) {
            err << "launchctl: " << verb << " takes one property list\n";
            return 2;
        }
        const QString plist = QFileInfo(args.first()).absoluteFilePath();
        Agent agent;
        QString why;
        if (verb == QLatin1String("load") && !trustedPlist(plist, &why)) {
            err << "launchctl: refusing " << plist << ": " << why << '\n';
            return 5;
        }
        if (!parseAgent(plist, &agent, &why)) {
            err << "launchctl: " << plist << ": " << why << '\n';
            return 5;
        }
        state.log(agent.label, verb);
        if (verb == QLatin1String("unload")) {
            stopAgent(state, agent.label);
            // The files go first: the managers' reload then forgets the
            // units, instead of keeping them loaded until the next login.
            removeSessionFiles(agent.label);
            tellRunningManagers(agent.label, "stop");
            QFile::remove(state.file(agent.label, ".loaded"));
            return 0;
        }
        if (ShellQuote::hasControlCharacters(agent.program) || ShellQuote::hasControlCharacters(agent.label)) {
            err << "launchctl: " << plist << ": a control character in the program or label\n";
            return 5;
        }
        if (!writeSessionFiles(agent, err))
            return 4;
        tellRunningManagers(agent.label, "start");
        state.write(agent.label, ".loaded", plist);
        return agent.runAtLoad ? startAgent(state, agent.label, user, err) : 0;
    }
    if ((verb == QLatin1String("start") || verb == QLatin1String("stop")) && args.size() == 1) {
        const QString label = args.first();
        if (label.isEmpty() || label.contains(QLatin1Char('/'))) {
            err << "launchctl: bad label\n";
            return 2;
        }
        state.log(label, verb);
        if (verb == QLatin1String("stop")) {
            stopAgent(state, label);
            return 0;
        }
        return startAgent(state, label, user, err);
    }
    err << "launchctl: unknown command " << verb << '\n';
    return 2;
}

} // namespace platform::LaunchAgents
