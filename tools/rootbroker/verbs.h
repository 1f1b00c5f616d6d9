#pragma once

// The requests the broker knows, each checked as data before anything runs.
#include <functional>
#include <string>
#include <vector>

namespace broker {

// What one request runs: a step of root's file tool (linked in, run in a
// child of the broker), or a program by its absolute path with an argument
// vector, never a shell.
struct Plan {
    std::function<int()> fileStep; // set for a file step
    std::string program;
    std::vector<std::string> argv; // the program's arguments, argv[0] first
    bool errorsIntoOutput = false; // the tool says why it did nothing on standard error
    long timeLimit = 0;            // seconds; 0: none
};

// The plan for a request (its verb first), or why it is refused ("" when
// it is not).
std::string planFor(const std::vector<std::string> &words, Plan *plan);

} // namespace broker
