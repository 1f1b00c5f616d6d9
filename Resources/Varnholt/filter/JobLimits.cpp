/*
 * Works out byte ceilings for opening and rendering a job, measures what the process holds, and
 * sets the kernel's limits on its data memory and processor time. The ceilings start from a usage
 * figure the caller passes in, and limitMemory takes the finished total, not an increase. Only the
 * soft limits change, so a later call can move them either way below the hard limit.
 */
#include "JobLimits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/time.h>

#if defined(__SANITIZE_ADDRESS__)
#define LABELFILTER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LABELFILTER_ADDRESS_SANITIZER 1
#endif
#endif

namespace labelfilter {

uint64_t openingMemory(uint64_t inUse, uint64_t jobBytes)
{
    return inUse + kOpeningBytes + kOpeningBytesPerJobByte * jobBytes;
}

uint64_t renderingMemory(uint64_t inUse, long dots)
{
    // A negative dot count is taken as 0; converted to unsigned as it stands, it would become a
    // huge allowance.
    return inUse + kRenderingSlackBytes + kBytesPerRenderedDot * uint64_t(std::max(0L, dots));
}

uint64_t memoryInUse()
{
    // VmData is the count RLIMIT_DATA holds: private writable mappings, the
    // heap and every block malloc maps on its own.
    FILE *f = std::fopen("/proc/self/status", "re");
    if (!f)
        return 0;
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmData:", 7) == 0) {
            std::sscanf(line + 7, "%llu", &kb);
            break;
        }
    }
    std::fclose(f);
    return uint64_t(kb) * 1024;
}

void limitMemory(uint64_t bytes)
{
#ifndef LABELFILTER_ADDRESS_SANITIZER
    rlimit limit{};
    if (getrlimit(RLIMIT_DATA, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(bytes) : std::min<rlim_t>(rlim_t(bytes), limit.rlim_max);
    setrlimit(RLIMIT_DATA, &limit);
#else
    (void)bytes;
#endif
}

void limitProcessorTime(int seconds)
{
    rusage used{};
    rlimit limit{};
    if (getrusage(RUSAGE_SELF, &used) != 0 || getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    // The limit counts whole seconds from the process's start.
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    // With 2.4 s of user and 1.3 s of system time used, spent is 2 + 1 + 1 = 4, so 30 more seconds
    // give a limit of 34.
    const rlim_t wanted = spent + rlim_t(seconds);
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_CPU, &limit);
}

} // namespace labelfilter
