// Percent-encoding of the parts of a URI that zelt94 makes from what the
// network announces (DNS-SD names, TXT values).
#pragma once

#include <string>

namespace zelt {

// Percent-encodes every byte of text but ASCII letters, digits and the marks
// in keep (a NUL byte always), as "%XX" with capital hex digits.
std::string percentEncode(const std::string &text, const char *keep);

} // namespace zelt
