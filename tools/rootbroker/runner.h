#pragma once

#include "verbs.h"

namespace broker {

// Runs the plan in a child of the broker (a process group of its own, which
// dies with the broker) and answers with its output and status. A time
// limit ends the tool and what it started when it passes, whatever the tool
// writes meanwhile. False when Cardovel has gone (its end of our input
// closed, or our output): the broker ends.
bool run(const Plan &plan);

} // namespace broker
