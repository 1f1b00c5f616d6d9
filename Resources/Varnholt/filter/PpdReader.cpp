/*
 * Turns a queue's PPD and a job's option text into name-keyed values through libcups. readPpd goes
 * over one open PPD in three passes, for attributes, options with their choices, and page sizes;
 * parseJobOptions works on its own and shares no state with it.
 */
#include "PpdReader.h"

#include "NumberText.h"

// The PPD functions are deprecated in favour of IPP Everywhere, and remain
// what CUPS offers a driver for its queue's PPD.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

namespace labelfilter {

bool readPpd(const std::string &path, PpdValues &values, std::string &error)
{
    if (path.empty()) {
        error = "The scheduler gave the filter no PPD (PPD is not set).";
        return false;
    }
    ppd_file_t *ppd = ppdOpenFile(path.c_str());
    if (!ppd) {
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        error = "The queue's PPD " + printableValue(path) + " cannot be read: " + ppdErrorString(status) + " (line "
                + std::to_string(line) + ").";
        return false;
    }
    for (int i = 0; i < ppd->num_attrs; ++i) {
        const ppd_attr_t *a = ppd->attrs[i];
        // Options are read below; a keyword that repeats keeps its first value.
        if (a && !values.attributes.count(a->name))
            values.attributes[a->name] = a->value ? a->value : "";
    }
    for (ppd_option_t *o = ppdFirstOption(ppd); o; o = ppdNextOption(ppd)) {
        values.defaults[o->keyword] = o->defchoice;
        // Taking the reference creates the entry, so an option without choices still gets an empty
        // list. Choices are appended: values must come in empty, or a second read would list them
        // twice.
        std::vector<std::string> &choices = values.choices[o->keyword];
        for (int i = 0; i < o->num_choices; ++i)
            choices.push_back(o->choices[i].choice);
    }
    for (int i = 0; i < ppd->num_sizes; ++i)
        values.sizes[ppd->sizes[i].name] = PpdValues::Size{ppd->sizes[i].width, ppd->sizes[i].length};
    ppdClose(ppd);
    return true;
}

JobOptions parseJobOptions(const std::string &text)
{
    JobOptions out;
    cups_option_t *options = nullptr;
    // A name without a value is a boolean to cupsParseOptions: "copies=2 landscape" gives copies
    // "2" and landscape "true".
    const int n = cupsParseOptions(text.c_str(), 0, &options);
    for (int i = 0; i < n; ++i)
        out[options[i].name] = options[i].value ? options[i].value : "";
    // Frees the array cupsParseOptions allocated, so it comes after the loop that reads it.
    cupsFreeOptions(n, options);
    return out;
}

} // namespace labelfilter
