/*
 * Formats messages straight onto stderr; only logFilter and logError end the line themselves.
 */
#include "messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zelt {

void logf(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    vfprintf(stderr, format, ap);
    va_end(ap);
}

void logFilter(const char *prefix, const char *message)
{
    fprintf(stderr, "%s: %s\n", prefix, message);
}

void logError(const char *prefix, const char *message)
{
    // Read first, before the library calls below can change errno.
    const int err = errno;
    fprintf(stderr, "%s: %s: %s\n", prefix, message, strerror(err));
}

} // namespace zelt
