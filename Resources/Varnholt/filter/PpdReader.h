// The queue's PPD, read with libcups into the values the filter uses.
#pragma once

#include "FilterSettings.h"

#include <string>

namespace labelfilter {

// Reads the PPD at path: its main keywords (the values of "*vrn..." and the
// others), every option's default and choices, and its page sizes. False
// with a message when the file is missing or libcups refuses it.
bool readPpd(const std::string &path, PpdValues &values, std::string &error);

// The job's options (argument 5) as name -> value.
JobOptions parseJobOptions(const std::string &text);

} // namespace labelfilter
