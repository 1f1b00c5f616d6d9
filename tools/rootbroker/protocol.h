#pragma once

// The broker's side of its pipes to Cardovel and of the system's log.
//
// The broker prints "cardovel-root-broker ready" and a line feed, then reads
// requests: a line holding the number of words, then each word as a line
// holding its length in bytes followed by the bytes (the verb first). A
// request of no words, or the end of the input, ends it. For each request
// it answers with frames: "o LENGTH\n" and that many bytes of the tool's
// output, as they come; then "s STATUS\n" when the tool has ended (minus the
// signal for a tool a signal ended), or "r LENGTH\n" and the reason when
// the request was refused and nothing ran. A request it cannot read ends it
// with status 2. When its input closes while a tool runs, it ends the tool
// and itself.
#include <cstddef>
#include <string>
#include <vector>

namespace broker {

constexpr char kReady[] = "cardovel-root-broker ready\n";

// One request from standard input: 1 when one was read, 0 at the end of the
// input or for a request of no words, -1 for anything that is not a request.
int readRequest(std::vector<std::string> *words);

// Writes to standard output, through interruptions; false when Cardovel's
// end is gone.
bool writeAll(const char *data, size_t size);
// One frame of the answer ('o' output, 'r' refusal).
bool frame(char kind, const char *data, size_t size);
bool sendStatus(int status);

// Words as the log shows them: control bytes escaped, each cut at 300 bytes.
std::string shown(const std::vector<std::string> &words);
// To the system's log (every request), and a warning or worse to standard
// error too, which Cardovel passes on to its own.
void note(int priority, const std::string &text);

} // namespace broker
