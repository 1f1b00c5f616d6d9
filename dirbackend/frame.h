// Program frame shared by both modes: the cancel state and the entry point.
#pragma once

#include <csignal>
#include <string>

namespace zelt {

// 0 running, 1 a SIGTERM arrived, -1 the job hand-off is resolving the
// device URI (from then on a SIGTERM ends the process at once).
extern volatile sig_atomic_t g_jobCanceled;

struct Config {
    const char *scheme;       // URI scheme, equal to the installed file name
    std::string supportDir;   // folder of the job copy; its "Debug" folder holds the job log
};

// Installs the SIGTERM handler.
void installSigtermHandler();

// Chooses the mode by argument count and runs it. Returns the exit status
// (job mode normally never returns: it becomes the real backend).
int backendMain(int argc, char **argv, const Config &config);

} // namespace zelt
