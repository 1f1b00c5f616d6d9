// Job mode: copy the job with a marker line, resolve the queue's DNS-SD
// device URI (resolve.h) and become the CUPS backend of the printer's real
// URI.
#pragma once

#include "frame.h"

#include <string>

namespace zelt {

// Seconds between attempts to resolve a device URI whose service is not
// (yet) on the network.
constexpr unsigned kResolveRetrySeconds = 10;
// Bytes searched for the end of the job's first line, and the copy's block size.
constexpr size_t kHeadSize = 20;
constexpr size_t kCopyBlock = 4096;

// Copies a job from fd `in` to fd `out`, inserting the marker line
// "%%%%{}" plus the first line's own line end (CR LF, LF or CR) after the
// job's first line. The first line's end is looked for in the first 20
// bytes, before any zero byte; a CR LF pair there wins over an earlier lone
// LF or CR. When the head holds no line end (binary data, an empty job) the
// job is copied unchanged: there is no line to put the marker after, and a
// marker in front of binary data would corrupt it. Read errors end the copy
// early; what was read is kept. Returns false when a write failed.
bool copyWithMarker(int in, int out);

// Runs job mode with the program's arguments (argc >= 6). Never returns on
// success: the process becomes the real backend. Returns the exit status
// otherwise (1 job failed, 4 backend cannot be started).
int runJob(int argc, char **argv, const Config &config);

// True when `scheme` is a syntactically valid URI scheme (a letter, then
// letters, digits, "+", "-" or "."). Only such a scheme may name a program
// in the backend folder.
bool isValidScheme(const std::string &scheme);

} // namespace zelt
