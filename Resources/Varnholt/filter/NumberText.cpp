#include "NumberText.h"

#include <charconv>
#include <cmath>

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
    // from_chars reads a point whatever the locale: the application, which
    // asks these same rules before it writes a PPD, runs in the user's
    // locale, where strtod would stop at the point of "4.5" under de_DE.
    const std::size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
    double magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), magnitude, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = text[0] == '-' ? -magnitude : magnitude;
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
