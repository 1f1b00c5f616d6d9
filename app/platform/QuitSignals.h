#pragma once

#include <functional>

class QObject;

// The signals by which the system asks a program to end: SIGTERM (a
// logout's end of the session's processes, `kill`, a shutdown) and SIGHUP
// (the terminal or session it ran in has gone). A signal handler may do next
// to nothing; this one writes the signal's number into a socket pair, and
// the event loop of `context`'s thread reads it and calls `quit` there, where
// the program may end in order. Installed once for the process; a later
// call replaces `quit` and its context.
namespace platform {

void onQuitSignals(QObject *context, std::function<void(int signal)> quit);

} // namespace platform
