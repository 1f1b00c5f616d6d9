/*
 * Turns option text and label measures into yes-or-no answers, limits and printable numbers,
 * keeping no state between calls. For a number option, the language code picks a column of one
 * table, and the range found there bounds the text, which is parsed, clamped and written back as a
 * plain decimal. The size and offset checks round to whole dots or points before comparing, so a
 * fraction below half a unit never decides the answer.
 */
#include "ValueRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace labelfilter {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMMPerInch = 25.4;

struct NumberRow {
    const char *option;
    NumberRange zpl;
    NumberRange epl;
};
constexpr NumberRow kNumberOptions[] = {
    {"vpTemp", {0, 30}, {0, 15}},
    {"vpSpeed", {1, 14}, {1, 14}},
    {"vpGap", {0, 50}, {0, 50}},
    {"vpBlackMark", {0, 50}, {0, 50}},
    {"vpThresh", {0, 255}, {0, 255}},
};

// Six places: finer than any darkness, speed or millimetre the printers
// take, and within the 32 characters the reader allows for every value of
// the ranges above.
constexpr int kPlaces = 6;

} // namespace

Language limitsOf(const std::string &language)
{
    // Without a "|", find gives npos and substr keeps the whole text. An empty code falls to ZPL.
    const std::string code = language.substr(0, language.find('|'));
    return code == "E" || code == "e" ? Language::EPL : Language::ZPL;
}

std::optional<NumberRange> numberRange(const std::string &option, Language language)
{
    for (const NumberRow &row : kNumberOptions) {
        if (option == row.option)
            return language == Language::EPL ? row.epl : row.zpl;
    }
    return std::nullopt;
}

std::string plainNumberText(double value)
{
    char text[64];
    // to_chars ignores the locale. A value too long for the buffer, such as 1e100, is an error and
    // comes back as "0".
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kPlaces);
    if (error != std::errc())
        return "0";
    std::string out(text, end);
    if (out.find('.') != std::string::npos) {
        // Zeros go only after a point is found, or "100" would shrink to "1": "10.000000" becomes
        // "10." and then "10".
        out.erase(out.find_last_not_of('0') + 1);
        if (out.back() == '.')
            out.pop_back();
    }
    // A tiny negative such as -0.0000001 rounds to "-0.000000", trimmed to "-0".
    return out == "-0" ? "0" : out;
}

std::optional<std::string> nearestNumberText(const std::string &text, const NumberRange &range)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos || text.size() > 64)
        return std::nullopt;
    std::string number = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    // A decimal comma, as a German or French record writes it: one comma and
    // no point. "1.000,5" holds both and is no number of these forms.
    const std::size_t comma = number.find(',');
    if (comma != std::string::npos) {
        if (number.find(',', comma + 1) != std::string::npos || number.find('.') != std::string::npos)
            return std::nullopt;
        number[comma] = '.';
    }
    // from_chars refuses a leading plus, so the sign is taken off here; a second sign is refused,
    // since "+-5" would otherwise pass as -5.
    const bool negative = !number.empty() && number[0] == '-';
    const std::size_t start = !number.empty() && (number[0] == '-' || number[0] == '+') ? 1 : 0;
    if (start == number.size() || number[start] == '-' || number[start] == '+')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
    // Trailing text ("7.5mm") stops the parse early, and "inf" and "nan" parse but are not finite.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    value = std::clamp(negative ? -value : value, range.low, range.high);
    return plainNumberText(value);
}

bool zplLengthFits(double labelLengthPoints, int dpi)
{
    return std::lround(labelLengthPoints / kPointsPerInch * dpi) <= kMostZplDots;
}

double longestZplLabelInches(int dpi)
{
    // Rounded down, so the length named does fit: 32000 / 203 = 157.63 gives 157.6.
    return dpi > 0 ? std::floor(double(kMostZplDots) / dpi * 10) / 10 : kLargestLabelInches;
}

bool fitsHead(double labelWidthPoints, double headWidthInches)
{
    if (!(headWidthInches > 0))
        return true;
    return std::lround(labelWidthPoints) <= std::lround(headWidthInches * kPointsPerInch * kHeadWidthMargin);
}

double widestLabelInches(double headWidthInches)
{
    return headWidthInches * kHeadWidthMargin;
}

long millimetreDots(double mm, int dpi)
{
    return std::lround(mm / kMMPerInch * dpi);
}

double leastTopOffsetMM(Language language, int dpi)
{
    const double mostMM = -kMostPrintOffset / 100.0;
    if (language != Language::ZPL || dpi <= 0)
        return mostMM;
    // Both limits are negative, so the larger is the stricter: at 203 dpi -15.01 mm wins over
    // -100.
    return std::max(mostMM, -double(kMostZplUpwardDots) * kMMPerInch / dpi);
}

bool topOffsetFits(double mm, Language language, int dpi)
{
    if (mm * 100 < -kMostPrintOffset || mm * 100 > kMostPrintOffset)
        return false;
    // Rounding lets slightly more through than leastTopOffsetMM names: -15.07 mm at 203 dpi is
    // -120.4, sent as -120.
    return language != Language::ZPL || millimetreDots(mm, dpi) >= -kMostZplUpwardDots;
}

} // namespace labelfilter
