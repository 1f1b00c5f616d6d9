#include "frame.h"

#include "discovery.h"
#include "jobhandoff.h"
#include "messages.h"

#include <cstdio>
#include <unistd.h>

namespace zelt {

volatile sig_atomic_t g_jobCanceled = 0;

namespace {

// The first SIGTERM asks discovery to end at its next check; a second one,
// or any once the hand-off is resolving the device URI, ends the process.
void sigtermHandler(int)
{
    if (g_jobCanceled != 0)
        _exit(0);
    g_jobCanceled = 1;
}

} // namespace

void installSigtermHandler()
{
    struct sigaction action = {};
    action.sa_handler = sigtermHandler;
    sigemptyset(&action.sa_mask);
    // Restart interrupted reads so a SIGTERM during the job copy does not cut
    // the copy short; waits (poll, sleep) still return early.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

int backendMain(int argc, char **argv, const Config &config)
{
    setbuf(stderr, nullptr);
    installSigtermHandler();

    if (argc >= 6)
        return runJob(argc, argv, config);
    if (argc == 1)
        return runDiscovery(config.scheme);
    logf("Usage: %s job-id user title copies options [file]\n", argv[0]);
    return 1;
}

} // namespace zelt
