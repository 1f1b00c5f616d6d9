// The first thing this process does, and the check before root work that
// rests on it.
//
// Any program of the user may ptrace, or read the memory of, another of the
// user's processes while that one is dumpable, which every process is from
// its exec on. Cardovel holds the pipes to the root broker: whoever controls
// it controls root. So it makes itself undumpable before any other code of
// its own or of its libraries runs, and remembers whether a tracer had got
// in before that; a tracer that attached in the moments before stays
// attached through PR_SET_DUMPABLE (and may have changed the process and let
// go again), so root work is refused when one was there at the start or is
// there now. What the tracer does before this point cannot be seen from
// here: the kernel's ptrace_scope (Yama) closes that.
#include "ProcessPrivacy.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace platform {

namespace {

// The tracer seen at the start: 0 none, -1 unknown. Zero-initialised, so it
// holds its value before any constructor has run.
pid_t g_tracerAtStart;

} // namespace

pid_t readTracerPid()
{
    // Only system calls: at the start the C library's own set-up has not
    // run yet.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[8192];
    size_t have = 0;
    while (have < sizeof text - 1) {
        const ssize_t n = ::read(fd, text + have, sizeof text - 1 - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += size_t(n);
    }
    ::close(fd);
    text[have] = '\0';
    const char *line = ::strstr(text, "\nTracerPid:");
    if (!line)
        return -1;
    line += sizeof "\nTracerPid:" - 1;
    while (*line == ' ' || *line == '\t')
        ++line;
    if (*line < '0' || *line > '9')
        return -1;
    pid_t pid = 0;
    for (; *line >= '0' && *line <= '9'; ++line)
        pid = pid * 10 + (*line - '0');
    return pid;
}

namespace {

void atProcessStart(int, char **, char **)
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    g_tracerAtStart = readTracerPid();
}

// The program's pre-initialisers run before the constructors of every
// shared library (LD_PRELOAD's among them) and of the program itself, and
// before its entry point: the earliest code a dynamically linked program
// can run. The section is only allowed in programs, so this file is kept out
// of the folder's merged compilation (see CMakeLists.txt), and comes into a
// program with tracedProblem().
[[gnu::section(".preinit_array"), gnu::used]] void (*g_processStartHook)(int, char **, char **) = atProcessStart;

} // namespace

pid_t tracerAtStart()
{
    return g_tracerAtStart;
}

QString tracedProblem()
{
    const pid_t now = readTracerPid();
    const pid_t tracer = g_tracerAtStart != 0 ? g_tracerAtStart : now;
    if (tracer == 0)
        return QString();
    if (tracer < 0)
        return QStringLiteral("Cardovel cannot tell whether another program traces it (/proc/self/status cannot be "
                              "read), so it does no work as root.");
    QString name;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(tracer));
    if (comm.open(QIODevice::ReadOnly))
        name = QString::fromUtf8(comm.readAll()).trimmed();
    const QString who = QStringLiteral("another program (process %1%2)")
                            .arg(tracer)
                            .arg(name.isEmpty() ? QString() : QStringLiteral(", ") + name);
    const QString what = now != 0 ? QStringLiteral("Cardovel is traced by %1, which could steer it").arg(who)
                                  : QStringLiteral("Cardovel was traced by %1 when it started, which could have "
                                                   "changed it")
                                        .arg(who);
    return what + QStringLiteral(": it does no work as root. Start Cardovel again without a debugger or tracer.");
}

} // namespace platform
