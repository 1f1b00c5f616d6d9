// A start that another program of the same user traces does no root work.
// The test is that program: it seizes the client (broker_client traced,
// which runs its root request through the application's own root runner)
// with ptrace before the exec, as a program of the user could have done to
// Cardovel in the moments before it makes itself undumpable. Traced all
// along, or let go again after the start (having had every chance to change
// the process), the request is refused with the reason, and no broker is
// asked for; untraced, the same client asks for one.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kClient[] = BROKER_CLIENT;

enum class Tracer { None, Throughout, LetsGoAfterTheStart };

struct TraceCase {
    const char *name;
    Tracer tracer;
    const char *refusal; // how the refusal begins; null: the request goes on to a broker
};

std::ostream &operator<<(std::ostream &os, const TraceCase &c) { return os << c.name; }

// What the client said, once it has ended, and how the tracer fared.
struct ClientRun {
    std::string output;
    int status = -1;
    std::string failure; // a ptrace step that failed
};

// Starts the client, seized before its exec when asked, and serves the
// tracee's stops until it ends. It gets its line to go on once it has said
// it started; a tracer that lets go does so first.
ClientRun runClient(Tracer tracer)
{
    ClientRun run;
    int gate[2], in[2], out[2];
    if (::pipe2(gate, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        run.failure = "pipe";
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        char go;
        if (::read(gate[0], &go, 1) != 1)
            ::_exit(126);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execl(kClient, kClient, "traced", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    for (int fd : {gate[0], in[0], out[1]})
        ::close(fd);
    if (tracer != Tracer::None && ::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0)
        run.failure = std::string("PTRACE_SEIZE: ") + ::strerror(errno);
    (void)!::write(gate[1], "g", 1);
    ::close(gate[1]);

    bool traced = tracer != Tracer::None && run.failure.empty();
    bool letGo = false; // an interrupt asked, to let go at its stop
    bool goSent = false;
    const int outFd = out[0];
    ::fcntl(outFd, F_SETFL, O_NONBLOCK);
    for (;;) {
        pollfd p{outFd, POLLIN, 0};
        ::poll(&p, 1, 20);
        char buffer[512];
        ssize_t n;
        while ((n = ::read(outFd, buffer, sizeof buffer)) > 0)
            run.output.append(buffer, size_t(n));
        if (!goSent && run.output.find("started") != std::string::npos) {
            if (traced && tracer == Tracer::LetsGoAfterTheStart && !letGo) {
                letGo = ::ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) == 0;
                if (!letGo)
                    run.failure = std::string("PTRACE_INTERRUPT: ") + ::strerror(errno);
            } else if (!letGo) {
                (void)!::write(in[1], "go\n", 3);
                goSent = true;
            }
        }
        int status = 0;
        const pid_t waited = ::waitpid(pid, &status, WNOHANG | __WALL);
        if (waited == pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
            run.status = status;
            break;
        }
        if (waited != pid || !WIFSTOPPED(status))
            continue;
        const int event = status >> 16;
        if (letGo && event == PTRACE_EVENT_STOP) {
            ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
            traced = letGo = false;
            continue;
        }
        // A signal for the tracee goes on to it; a group stop is left.
        const int signal = event == 0 ? WSTOPSIG(status) : 0;
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(intptr_t(signal)));
    }
    char buffer[512];
    ssize_t n;
    while ((n = ::read(outFd, buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(n));
    ::close(outFd);
    ::close(in[1]);
    return run;
}

class TracedStart : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TracedStart, RootWorkOnlyUntraced)
{
    const ClientRun run = runClient(GetParam().tracer);
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << "\n" << run.output;
    // Undumpable before main(), traced or not.
    EXPECT_NE(run.output.find("started 0\n"), std::string::npos) << run.output;
    if (GetParam().refusal) {
        EXPECT_NE(run.output.find("asked 0\n"), std::string::npos) << run.output;
        // Told once, however often root work is refused.
        const size_t notice = run.output.find(std::string("notice: ") + GetParam().refusal);
        EXPECT_NE(notice, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("notice: ", notice + 1), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(std::string("refused: ") + GetParam().refusal + " another program (process "),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("it does no work as root"), std::string::npos) << run.output;
    } else {
        EXPECT_NE(run.output.find("asked 2\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("traced"), std::string::npos) << run.output;
    }
}

const TraceCase kTraceCases[] = {
    {"NotTraced", Tracer::None, nullptr},
    {"TracedThroughout", Tracer::Throughout, "Cardovel is traced by"},
    {"LetGoAfterTheStart", Tracer::LetsGoAfterTheStart, "Cardovel was traced by"},
};

INSTANTIATE_TEST_SUITE_P(Rows, TracedStart, ::testing::ValuesIn(kTraceCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
