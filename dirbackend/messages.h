// Standard-error messages in the CUPS backend convention.
//
// The scheduler reads a backend's standard error line by line and uses the
// level prefix ("DEBUG:", "DEBUG2:", "INFO:", "ERROR:") to log the line and to
// show INFO and ERROR text as the queue's state. libcups keeps its localised
// helpers for this private (Debian ships no header for them), so these write
// the same English lines directly.
#pragma once

namespace zelt {

// printf-style line to standard error, written unchanged.
void logf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// "PREFIX: message\n", as libcups' filter message helper writes it.
void logFilter(const char *prefix, const char *message);

// "PREFIX: message: <system error text>\n" for the current errno.
void logError(const char *prefix, const char *message);

} // namespace zelt
