// The renderer: the filter's child process that opens the job's PDF, makes
// its printed view, checks its pages and renders them into labels, telling
// the filter (RenderMessages) over a pipe. It alone runs libqpdf and poppler
// on the job, held to the job's bounds (JobLimits), so that the filter can
// stop it at any moment and still leave the printer a whole stream.
#pragma once

#include "FilterSettings.h"

#include <cstdint>
#include <functional>
#include <string>

namespace labelfilter {

struct RenderJob {
    std::string jobPath; // the PDF
    FilterSettings settings;
    bool bounded = true; // held to the memory and time limits
};

// Renders the job, writing messages with send (which returns false when the
// filter is gone). Returns the process's exit status: 0 every page sent, 1
// after a Failed message, 3 after a Memory message.
int runRenderer(const RenderJob &job, const std::function<bool(const std::string &)> &send);

// The same, in a process of its own: the child ends with the status; its
// messages go to fd.
int rendererMain(const RenderJob &job, int fd);

} // namespace labelfilter
