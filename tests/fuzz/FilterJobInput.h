// The raster filter's inputs as one fuzz input: the queue's settings as its
// PPD gives them, the job's options and a PDF.
//
//     settings lines, a zero byte, the options text, a zero byte, the PDF
//
// A settings line is "name=value" (a main keyword such as vrnLanguage),
// "*name=value" (an option's default choice), "+name=a,b,c" (an option's
// choices) or "@name=width,length" (a page size in points).
#pragma once

#include "FilterSettings.h"

#include <string>

namespace fuzz {

struct FilterJobInput {
    labelfilter::PpdValues ppd;
    std::string options;
    std::string pdf;
};

inline FilterJobInput splitFilterJob(const std::string &bytes)
{
    FilterJobInput in;
    const std::size_t first = bytes.find('\0');
    const std::size_t second = first == std::string::npos ? std::string::npos : bytes.find('\0', first + 1);
    const std::string settings = bytes.substr(0, first);
    if (first != std::string::npos)
        in.options = bytes.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos)
        in.pdf = bytes.substr(second + 1);
    std::size_t start = 0;
    while (start < settings.size()) {
        std::size_t end = settings.find('\n', start);
        if (end == std::string::npos)
            end = settings.size();
        const std::string line = settings.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.find('=');
        if (line.empty() || eq == std::string::npos)
            continue;
        const char kind = line[0];
        const bool marked = kind == '*' || kind == '+' || kind == '@';
        const std::string name = line.substr(marked ? 1 : 0, eq - (marked ? 1 : 0));
        const std::string value = line.substr(eq + 1);
        if (kind == '*') {
            in.ppd.defaults[name] = value;
        } else if (kind == '+') {
            std::vector<std::string> &choices = in.ppd.choices[name];
            for (std::size_t s = 0; s <= value.size();) {
                const std::size_t comma = std::min(value.find(',', s), value.size());
                choices.push_back(value.substr(s, comma - s));
                s = comma + 1;
            }
        } else if (kind == '@') {
            const std::size_t comma = value.find(',');
            labelfilter::PpdValues::Size size;
            size.width = std::atof(value.substr(0, comma).c_str());
            size.length = comma == std::string::npos ? 0 : std::atof(value.substr(comma + 1).c_str());
            in.ppd.sizes[name] = size;
        } else {
            in.ppd.attributes[name] = value;
        }
    }
    return in;
}

// The input back as bytes, for seeds.
inline std::string joinFilterJob(const std::string &settingsLines, const std::string &options, const std::string &pdf)
{
    return settingsLines + std::string(1, '\0') + options + std::string(1, '\0') + pdf;
}

} // namespace fuzz
