#include "NumberText.h"

#include <cmath>
#include <cstdlib>

namespace labelfilter {

bool parseNumber(const std::string &text, double &value)
{
    if (text.empty() || text.size() > 32)
        return false;
    std::size_t i = 0;
    if (text[0] == '-' || text[0] == '+')
        ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    // strtod reads the C locale's point: the filter never sets a locale.
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

std::string printableValue(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (out.size() >= 80) {
            out += "...";
            break;
        }
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out;
}

} // namespace labelfilter
