// Runs one checked request: a child in a process group of its own, its
// output passed on in frames as it comes, ended with its group at the time
// limit, when Cardovel goes, or when the broker itself dies.
#include "runner.h"

#include "pathpolicy.h"
#include "protocol.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

namespace broker {

namespace {

// How long output that the tool's leftovers keep writing is read once the
// tool itself has ended.
constexpr long long kDrainMs = 200;

long long nowMs()
{
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return -WTERMSIG(waitStatus);
    return -1;
}

// The tool and everything it started in its group.
void killTool(pid_t pid)
{
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

} // namespace

bool run(const Plan &plan)
{
    const auto notStarted = [](const char *why) {
        const std::string text = std::string("the tool could not be started: ") + why;
        note(LOG_ERR, text);
        return frame('r', text.data(), text.size());
    };
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return notStarted(strerror(errno));
    std::vector<char *> argv;
    for (const std::string &a : plan.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> env;
    for (const std::string &e : setup().environment)
        env.push_back(const_cast<char *>(e.c_str()));
    env.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(out[0]);
        ::close(out[1]);
        return notStarted(strerror(err));
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        // A broker that is ended (killed, even) takes its tool with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1)
            ::_exit(127);
        ::signal(SIGPIPE, SIG_DFL);
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(devnull, 0);
        ::dup2(out[1], 1);
        // A file step's complaints go to the broker's own log; a tool's to
        // its output when it says there why it did nothing, else nowhere.
        if (plan.fileStep)
            ::_exit(plan.fileStep());
        ::dup2(plan.errorsIntoOutput ? out[1] : devnull, 2);
        ::execve(plan.program.c_str(), argv.data(), env.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);

    const long long deadline = plan.timeLimit > 0 ? nowMs() + plan.timeLimit * 1000 : 0;
    bool cardovelGone = false;
    bool killed = false;    // the time limit has passed and the tool was ended
    bool ended = false;     // the tool has ended (its status is in waitStatus)
    long long endedAt = 0;
    int waitStatus = 0;
    for (;;) {
        // The limit is looked at on every turn, whatever came before: a tool
        // that writes all the time is ended at it too.
        const long long now = nowMs();
        if (deadline && !killed && now >= deadline) {
            killTool(pid);
            killed = true;
        }
        int wait = ended ? 0 : 100;
        if (deadline && !killed && deadline - now < wait)
            wait = int(deadline - now);
        pollfd fds[2] = {{out[0], POLLIN, 0}, {0, 0, 0}};
        const int n = ::poll(fds, 2, wait);
        if (n < 0 && errno != EINTR)
            break;
        // Our input closed in the middle of a request: Cardovel stopped
        // waiting (or has gone); the tool ends with us.
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            cardovelGone = true;
            break;
        }
        bool atEnd = false;
        if (n > 0 && fds[0].revents) {
            char block[16384];
            const ssize_t got = ::read(out[0], block, sizeof block);
            if (got > 0 && !frame('o', block, size_t(got))) {
                cardovelGone = true;
                break;
            }
            atEnd = got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR);
        }
        if (!ended && ::waitpid(pid, &waitStatus, WNOHANG) == pid) {
            ended = true;
            endedAt = nowMs();
        }
        // The output ended, or the tool did and what it wrote has been read
        // (a process it left behind may hold the pipe: it is not waited for).
        if (atEnd || (ended && (n == 0 || killed || nowMs() - endedAt > kDrainMs)))
            break;
    }
    ::close(out[0]);
    if (!ended) {
        killTool(pid);
        while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
        }
    }
    // What the tool left running in its group goes with it.
    ::kill(-pid, SIGKILL);
    if (cardovelGone)
        return false;
    return sendStatus(statusOf(waitStatus));
}

} // namespace broker
