// cardovel-root-broker: root's side of Cardovel's root steps. Cardovel
// starts it through pkexec (directly when Cardovel already is root) for one
// piece of work (a start's installation, one queue's installation, one
// maintenance step) and ends it when that work is done. It reads requests on
// its standard input, from Cardovel alone, and runs only those it knows:
// each a verb and its arguments, checked as data, run without a shell by an
// absolute program path and an argument vector. Anything else is refused and
// logged (syslog, and standard error, which Cardovel passes on to its own).
//
//   cardovel-root-broker
//
// It takes no arguments: pkexec passes on whatever its caller wrote, so
// nothing that decides what root runs comes from there. What it needs it
// knows itself (pathpolicy.h): its own bundle (the one it lies in, or for
// the installed broker the application in /Applications), the user pkexec
// names, and a test's temporary root, which pkexec never passes on.
//
// The files: protocol.cpp reads requests and writes the answers,
// pathpolicy.cpp holds what paths, items and programs root may touch,
// verbs.cpp the table of verbs (name, check, program) and of root's file
// steps, runner.cpp runs a checked request.
#include "pathpolicy.h"
#include "protocol.h"
#include "runner.h"
#include "verbs.h"

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

int main(int argc, char **)
{
    // No other process of the user may look into root's broker or its tools.
    ::prctl(PR_SET_DUMPABLE, 0);
    ::umask(022);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGCHLD, SIG_DFL);
    // Nothing but the pipes to Cardovel and the log: no descriptor of
    // whoever started the broker reaches a tool.
    ::close_range(3, ~0U, 0);
    if (::chdir("/") != 0)
        return 1;
    ::openlog("cardovel-root-broker", LOG_PID, LOG_AUTHPRIV);
    if (argc > 1) {
        fprintf(stderr, "usage: cardovel-root-broker (it takes no arguments)\n");
        return 2;
    }
    if (!broker::learnSetup()) {
        broker::note(LOG_ERR, "cannot tell its own program or its root; ending");
        return 1;
    }

    if (!broker::writeAll(broker::kReady, sizeof broker::kReady - 1))
        return 1;
    for (;;) {
        std::vector<std::string> words;
        const int got = broker::readRequest(&words);
        if (got == 0)
            return 0;
        if (got < 0) {
            // Not a request as Cardovel writes them: nothing after it can be
            // trusted to start where a request starts.
            broker::note(LOG_WARNING, "refused input that is not a request; ending");
            return 2;
        }
        broker::Plan plan;
        const std::string refusal = broker::planFor(words, &plan);
        if (!refusal.empty()) {
            broker::note(LOG_WARNING, "refused \"" + broker::shown(words) + "\": " + refusal);
            if (!broker::frame('r', refusal.data(), refusal.size()))
                return 1;
            continue;
        }
        broker::note(LOG_INFO, "runs " + broker::shown(words));
        if (!broker::run(plan))
            return 1;
    }
}
