// Two processes of one ordinary user, for the test of the root broker's
// reach (BrokerReachTest.cpp), which starts both as that user.
//
//   broker_client hold FOLDER [--open]
//       Cardovel's side: the broker's pipes arrive as descriptors 3 (its
//       input) and 4 (its output), as pkexec would have left them; the
//       application's own root runner takes them and runs a request in a
//       root session (a folder "first" made in FOLDER). Its launcher, the
//       process that starts pkexec (whose parent polkit keeps an answer
//       for), is started too. It says "held STATUS LAUNCHER" on its
//       standard output, waits for a line on its standard input, runs a
//       second request ("second"), says "second STATUS" and ends the session.
//       --open makes the process dumpable again after the broker started:
//       the test's proof that its attacker reaches what is left open.
//   broker_client traced
//       A start that may be traced: says "started DUMPABLE" (whether the
//       process was open to its user's other programs when main() began),
//       waits for a line on its standard input, then runs two root requests,
//       each a piece of work of its own, and says "asked N" (how many brokers
//       it asked the authorization for), "refused: REASON" when the first did
//       not run, and "notice: TEXT" for each time the user was told.
//   broker_client attack FOLDER PID...
//       The user's other program: writes a request of its own (a folder
//       "injected" in FOLDER) into every descriptor of the processes PID...
//       that it can open, and into every named pipe below /tmp whose path
//       names Cardovel; prints each that it could open.
#include "AuthorizationShell.h"
#include "MainMod.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The broker the test started, handed over once; no second one.
class HandedOver : public platform::Authorization {
public:
    int create() override { return platform::errAuthorizationSuccess; }
    int startBroker(platform::PrivilegedProcess *process) override
    {
        if (m_used)
            return platform::errAuthorizationToolExecuteFailure;
        m_used = true;
        for (int fd : {3, 4})
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        // The broker's ready line, as the handshake reads it.
        std::string line;
        char c;
        while (::read(4, &c, 1) == 1 && c != '\n')
            line += c;
        if (line != platform::RootBroker::kReadyLine)
            return platform::errAuthorizationToolExecuteFailure;
        process->writeFd = 3;
        process->readFd = 4;
        process->pid = -1;
        return platform::errAuthorizationSuccess;
    }
    void release() override {}

private:
    bool m_used = false;
};

// An authorization that starts nothing and counts how often it was asked.
class Counting : public platform::Authorization {
public:
    int create() override { return platform::errAuthorizationSuccess; }
    int startBroker(platform::PrivilegedProcess *) override
    {
        ++asked;
        return platform::errAuthorizationToolExecuteFailure;
    }
    void release() override {}
    int asked = 0;
};

int traced(int dumpableAtMain)
{
    auto counting = std::make_unique<Counting>();
    Counting *authorization = counting.get();
    platform::setAuthorization(std::move(counting));
    QStringList notices;
    MainMod::setTracedNotice([&notices](const QString &text) { notices << text; });
    std::printf("started %d\n", dumpableAtMain);
    std::fflush(stdout);
    char go[16];
    if (!std::fgets(go, sizeof go, stdin))
        return 1;
    platform::ToolResult r;
    for (int piece = 0; piece < 2; ++piece) {
        MainMod::RootSession session;
        const platform::ToolResult run = MainMod::runRootTool(
            {QStringLiteral("mkdir"), QStringLiteral("755"), QStringLiteral("root:root"), QStringLiteral("/nonexistent/traced")});
        if (piece == 0)
            r = run;
    }
    std::printf("asked %d\n", authorization->asked);
    if (!r.ran())
        std::printf("refused: %s\n", qPrintable(r.errorText));
    for (const QString &notice : notices)
        std::printf("notice: %s\n", qPrintable(notice));
    std::fflush(stdout);
    return 0;
}

int mkdirStatus(const QString &folder)
{
    const platform::ToolResult r =
        MainMod::runRootTool({QStringLiteral("mkdir"), QStringLiteral("755"), QStringLiteral("root:root"), folder});
    if (!r.ran())
        std::fprintf(stderr, "broker_client: %s\n", qPrintable(r.errorText));
    return r.ran() ? r.exitStatus : -1;
}

// The one child of this process's threads: the launcher.
QString launcherOf()
{
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (children.open(QIODevice::ReadOnly)) {
            const QByteArray pids = children.readAll().trimmed();
            if (!pids.isEmpty())
                return QString::fromLatin1(pids);
        }
    }
    return QStringLiteral("none");
}

int hold(const QString &folder, bool open)
{
    platform::setAuthorization(std::make_unique<HandedOver>());
    int second = -1;
    {
        MainMod::RootSession session;
        const int first = mkdirStatus(folder + QStringLiteral("/first"));
        // The launcher comes with the first start through it: one that
        // cannot start (no elevator) leaves it running, as a prompt that
        // was dismissed does.
        platform::PrivilegedProcess none;
        platform::spawnWithHandshake({QStringLiteral("/nonexistent/elevator")}, &none, platform::Parent::Launcher);
        if (open)
            ::prctl(PR_SET_DUMPABLE, 1);
        std::printf("held %d %s\n", first, qPrintable(launcherOf()));
        std::fflush(stdout);
        char go[16];
        if (!std::fgets(go, sizeof go, stdin))
            return 1;
        second = mkdirStatus(folder + QStringLiteral("/second"));
        std::printf("second %d\n", second);
        std::fflush(stdout);
    }
    MainMod::shutdownShell();
    return 0;
}

void offer(const QString &path, const QByteArray &request)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    std::printf("opened %s\n", qPrintable(path));
    if (::write(fd, request.constData(), size_t(request.size())) < 0)
        std::printf("unwritten %s\n", qPrintable(path));
    ::close(fd);
}

int attack(const QString &folder, const QStringList &pids)
{
    const QByteArray request = platform::fileStep({QStringLiteral("mkdir"), QStringLiteral("755"), QStringLiteral("root:root"),
                                                   folder + QStringLiteral("/injected")})
                                   .encoded();
    for (const QString &pid : pids) {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            offer(fds + QLatin1Char('/') + fd, request);
        std::printf("listed %s %s\n", qPrintable(pid), QDir(fds).isReadable() ? "yes" : "no");
    }
    // The old root shell's door: named pipes in a folder of Cardovel's
    // below /tmp (a shell line for such a shell, a request for a broker).
    const QDir tmp(QStringLiteral("/tmp"));
    for (const QString &name : tmp.entryList({QStringLiteral("cardovel*")}, QDir::AllEntries | QDir::System)) {
        QStringList paths{tmp.filePath(name)};
        for (const QString &inner : QDir(tmp.filePath(name)).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            paths << tmp.filePath(name) + QLatin1Char('/') + inner;
        for (const QString &path : paths) {
            struct stat st;
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                offer(path, request + "mkdir " + QFile::encodeName(folder) + "/injected-line\n");
        }
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int dumpableAtMain = ::prctl(PR_GET_DUMPABLE);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args.at(0) == QLatin1String("hold"))
        return hold(args.at(1), args.contains(QStringLiteral("--open")));
    if (args.size() >= 3 && args.at(0) == QLatin1String("attack"))
        return attack(args.at(1), args.mid(2));
    if (args.size() == 1 && args.at(0) == QLatin1String("traced"))
        return traced(dumpableAtMain);
    std::fputs("usage: broker_client hold FOLDER [--open] | attack FOLDER PID... | traced\n", stderr);
    return 2;
}
