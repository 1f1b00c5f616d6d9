#pragma once

#include <QString>
#include <sys/types.h>

// Whether another process may steer this one. A program that links this
// file is made undumpable (no other process of the user may ptrace it or
// read its memory) before any of its own or its libraries' code runs, and
// notes then whether a tracer was already attached (ProcessPrivacy.cpp).
namespace platform {

// The TracerPid of /proc/self/status: the tracer's process id, 0 when there
// is none, -1 when it cannot be read.
pid_t readTracerPid();

// The tracer seen at the process's start, as readTracerPid().
pid_t tracerAtStart();

// Why this process must do no root work, for the user: a tracer is attached
// now or was at the start (one that let go since may have changed it), or
// it cannot tell. Empty when neither.
QString tracedProblem();

} // namespace platform
