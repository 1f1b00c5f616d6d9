#pragma once

// What the root broker takes from root's file tool (rootfs.cpp), which it
// links: the steps, the reading of requests, and the copy of one item of
// the suite with the rules the broker sets for it.
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rootfs {

// What an install puts in place; the mode comes from it, never from the
// source: a program 0755, data 0644, and a bundle's folder 0755 with each
// file below it a program (0755) when its source may be run, else data.
enum class Kind { Program, Data, Folder };
constexpr mode_t kProgramMode = 0755;
constexpr mode_t kDataMode = 0644;

// The user whose read rights a copy keeps to: root copies nothing that user
// could not read, on the way to the source or below it.
struct Reader {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// Decides on root's own copy of a file (a descriptor of it, open for
// reading, mode 0600, which no one else can change) before it takes its
// mode and its place: "" takes it, anything else is why not.
using Acceptance = std::function<std::string(int fd)>;

// One step, its operation first, as on the command line.
int step(const std::vector<std::string> &words);

// Copies SOURCE to PATH as `kind` (install's rules); `reader` (may be null)
// whose read rights the copy keeps to; `accept` (may be empty) decides on
// the copy of a file. Status as a step's.
int install(const std::string &source, const std::string &path, Kind kind, const Reader *reader,
            const Acceptance &accept);

// Reads the regular file at `path` as install reads a source (one folder at
// a time, no link, only what `reader` may read); false (errno set) when it
// cannot, or when it holds more than `limit` bytes.
bool readFile(const std::string &path, const Reader *reader, std::string *content, size_t limit);

// The whole content of an open file, read from its start; false when it
// cannot be read or holds more than `limit` bytes.
bool readWhole(int fd, std::string *content, size_t limit);

// One request from standard input: 1 when one was read, 0 at the end of the
// input or for a request of no words, -1 for anything that is not a request.
int readRequest(std::vector<std::string> *words);

} // namespace rootfs
