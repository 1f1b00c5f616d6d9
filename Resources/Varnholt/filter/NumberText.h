// Numbers as the PPD and the job's options write them, read strictly: a value
// that is not wholly a plain decimal number is refused, so nothing but the
// numbers the filter itself formats ever reaches the printer.
#pragma once

#include <string>

namespace labelfilter {

// "-12", "7", "2.5", ".5": an optional sign, digits with at most one point,
// nothing else (no blanks, exponents or words), at most 32 characters.
bool parseNumber(const std::string &text, double &value);

// An outside value made safe for one line of the scheduler's log: control
// characters and anything outside printable ASCII become "?", and it is cut
// at 80 characters ("..." marks the cut).
std::string printableValue(const std::string &text);

} // namespace labelfilter
