// zelt94 and its sibling schemes: one source, the scheme compiled in. CUPS
// picks a backend by the scheme of a queue's device URI, and the scheme
// equals the installed file name, so each build answers for one scheme.

#include "frame.h"

#include <cstdlib>

#ifndef ZELT_SCHEME
#error "ZELT_SCHEME must name the backend's URI scheme"
#endif
#ifndef ZELT_SUPPORT_DIR
#define ZELT_SUPPORT_DIR "/Library/Application Support/Varnholt"
#endif

int main(int argc, char **argv)
{
    zelt::Config config{ZELT_SCHEME, ZELT_SUPPORT_DIR};
#ifdef ZELT_TEST_HOOKS
    // Test builds only: lets a test point the job copy and log at a folder
    // of its own. Installed builds take no such setting from the environment.
    if (const char *dir = getenv("ZELT_TEST_SUPPORT_DIR"))
        config.supportDir = dir;
#endif
    return zelt::backendMain(argc, argv, config);
}
