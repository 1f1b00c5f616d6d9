/*
 * Turns a queue's PPD values and a job's options into checked print settings, or into one message
 * for the user. readSettings works in a fixed order: copies, raw queue, language, resolution, the
 * job's options, the queue's own values, then the label's size and its limits. The language must
 * be known before the options, whose ranges depend on it, and the resolution before the limits
 * counted in dots. The first problem ends the reading and leaves the result's settings unassigned.
 * queueValuesProblem checks the queue without a job, through the same readQueueValues and
 * readRecipe. The copy functions at the end stand apart and settle which copy count holds.
 */
#include "FilterSettings.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace labelfilter {

namespace {

constexpr double kPointsPerInch = 72.0;
// In points, because the label's width and length are compared with it in that unit.
constexpr double kLargestLabelPt = kLargestLabelInches * kPointsPerInch;

// The record's language codes and the names users know them by.
struct LanguageRow {
    const char *code;
    const char *name;
};
// Serves messages only: a row here does not mean the language can be printed, as readSettings
// accepts just Z and E. Two codes may share a name, as FIN and FPL do.
constexpr LanguageRow kLanguages[] = {
    {"Z", "ZPL"},          {"E", "EPL"},          {"D", "DPL (Datamax)"},  {"EZ", "EZPL (Godex)"},
    {"LP", "LabelPoint"},  {"ST", "Stamps"},      {"CAB", "JScript (CAB)"}, {"BR", "Brother"},
    {"BL", "Brady"},       {"DPC", "DPC"},        {"TPCL", "TPCL"},        {"TSPL", "TSPL"},
    {"SPL", "SPL"},        {"IPL", "IPL"},        {"FIN", "Fingerprint"},  {"FPL", "Fingerprint"},
    {"DY", "DYMO"},        {"MP", "MPL (Monarch)"}, {"SLCS", "SLCS"},      {"SCLS", "SBPL (SATO)"},
    {"THA", "THA"},        {"EPSCOL", "ESC/Label (Epson ColorWorks)"},
};

bool sameText(const std::string &a, const char *b)
{
    // Both texts must end together: "E" against "EZ" leaves the loop with "Z" still unread and is
    // no match. The casts matter because tolower is undefined for negative values, which a plain
    // char above 127 may be.
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

std::string find(const std::map<std::string, std::string> &m, const std::string &key)
{
    const auto it = m.find(key);
    // A missing key and an empty value look alike to the caller. Where the difference matters,
    // OptionReader asks fromJob as well.
    return it == m.end() ? std::string() : it->second;
}

// A label's size for a message: "4 x 6 inches (102 x 152 mm)". The
// application asks the same checks in the user's locale: nothing here may
// write a decimal comma.
std::string sizeText(double widthPt, double lengthPt)
{
    // Rounded to hundredths of an inch: 288 points give 4, 300 points give 4.17. Millimetres are
    // rounded to whole ones, so 288 points, 101.6 mm, read as 102.
    const auto inches = [](double pt) { return plainNumberText(std::round(pt / kPointsPerInch * 100) / 100); };
    const auto mm = [](double pt) { return std::to_string(std::lround(pt / kPointsPerInch * 25.4)); };
    return inches(widthPt) + " x " + inches(lengthPt) + " inches (" + mm(widthPt) + " x " + mm(lengthPt) + " mm)";
}

// Why a label of this size (sizeText) is not printed on the head.
std::string tooWide(const std::string &size, double headWidthInches)
{
    return "The label of " + size + " is wider than this printer prints (" + plainNumberText(headWidthInches)
           + " inches across), so nothing was printed.";
}

// Reads the job's options in place of the PPD's defaults, checking each.
class OptionReader {
public:
    OptionReader(const PpdValues &ppd, const JobOptions &job, Language language)
        : m_ppd(ppd)
        , m_job(job)
        , m_language(language)
    {
    }
    // The first message stays: once it is set, number and keyword return their fallback at once. A
    // caller can so read several options in a row and check here once, but must not use the values
    // before that check.
    std::string error;

    // The option's value: the job's, else the PPD's default; "" for neither.
    std::string value(const std::string &name) const
    {
        const auto it = m_job.find(name);
        // An option the job gives as empty text still wins over the PPD's default.
        return it != m_job.end() ? it->second : find(m_ppd.defaults, name);
    }
    bool fromJob(const std::string &name) const { return m_job.count(name) != 0; }

    // A number within the option's range in the queue's language
    // (numberRange), and within the range the PPD offers for it (its
    // smallest and largest numeric choice) when it offers two or more. A
    // missing option gives fallback.
    double number(const std::string &name, double fallback)
    {
        if (!error.empty())
            return fallback;
        const std::string text = value(name);
        // Only an option that neither side gives counts as missing. Empty text from the job goes
        // on to the check below instead of quietly becoming the fallback.
        if (text.empty() && !fromJob(name))
            return fallback;
        const NumberRange range = numberRange(name, m_language).value_or(NumberRange{});
        double low = range.low, high = range.high;
        std::vector<double> offered;
        const auto choices = m_ppd.choices.find(name);
        if (choices != m_ppd.choices.end()) {
            for (const std::string &c : choices->second) {
                double v = 0;
                // Choices that are not numbers are passed over, so they neither widen nor narrow
                // the range.
                if (parseNumber(c, v))
                    offered.push_back(v);
            }
        }
        // The offered choices can only narrow the language's range: with 0 to 30 and choices 5, 10
        // and 20, the range becomes 5 to 20, and 7 still passes although it is no choice. A single
        // numeric choice is ignored, as it would shrink the range to that one number. If the two
        // ranges do not meet, low ends above high and every value is refused.
        if (offered.size() >= 2) {
            low = std::max(low, *std::min_element(offered.begin(), offered.end()));
            high = std::min(high, *std::max_element(offered.begin(), offered.end()));
        }
        double v = 0;
        // The PPD's default goes through this check too, so the message can come from the queue's
        // setup and not from the job.
        if (!parseNumber(text, v) || v < low || v > high) {
            error = "The option " + name + " has the value \"" + printableValue(text)
                    + "\", which is not a number from " + plainNumberText(low) + " to " + plainNumberText(high) + ".";
            return fallback;
        }
        return v;
    }

    // One of the given keywords (compared without regard to case).
    std::string keyword(const std::string &name, std::initializer_list<const char *> allowed, const char *fallback)
    {
        if (!error.empty())
            return fallback;
        const std::string text = value(name);
        if (text.empty() && !fromJob(name))
            return fallback;
        for (const char *a : allowed) {
            // Returns the spelling of the allowed list, not the job's, so callers can compare
            // exactly: "on" comes back as "On".
            if (sameText(text, a))
                return a;
        }
        std::string list;
        for (const char *a : allowed)
            list += (list.empty() ? "" : ", ") + std::string(a);
        error = "The option " + name + " has the value \"" + printableValue(text) + "\", which is not one of " + list
                + ".";
        return fallback;
    }

private:
    // References, not copies: the PPD values and the job's options must outlive the reader.
    const PpdValues &m_ppd;
    const JobOptions &m_job;
    Language m_language;
};

// The chosen page size: the job's PageSize, or the first size its media
// names, or the PPD's default.
bool pageSize(const PpdValues &ppd, const JobOptions &job, PpdValues::Size &size, std::string &error)
{
    std::string keyword;
    if (const auto it = job.find("PageSize"); it != job.end()) {
        keyword = it->second;
        // A PageSize the queue does not have is an error, while unknown names in media are skipped
        // below, since media may also name a tray or a kind of paper.
        if (!ppd.sizes.count(keyword)) {
            error = "The page size \"" + printableValue(keyword) + "\" is not one of the queue's label sizes.";
            return false;
        }
    } else if (const auto media = job.find("media"); media != job.end()) {
        std::size_t start = 0;
        // Takes the first item that is a size: of "Roll,4x6" the second, if only that is a key of
        // sizes. Items are compared as they stand, spaces included. The loop ends at the last
        // item, the one with no comma after it.
        while (start <= media->second.size()) {
            const std::size_t comma = media->second.find(',', start);
            const std::string item = media->second.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (ppd.sizes.count(item)) {
                keyword = item;
                break;
            }
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    // Also reached when media names no size of the queue; the job then prints on the default size
    // without a message.
    if (keyword.empty())
        keyword = find(ppd.defaults, "PageSize");
    const auto it = ppd.sizes.find(keyword);
    if (it == ppd.sizes.end()) {
        error = "The queue's PPD names no label size to print on.";
        return false;
    }
    size = it->second;
    return true;
}

// "203dpi" or "300x600dpi".
bool resolution(const std::string &text, int &x, int &y)
{
    // The length test comes first, because size() - 3 would wrap round on a shorter text and
    // compare would throw.
    if (text.size() < 4 || text.compare(text.size() - 3, 3, "dpi") != 0)
        return false;
    const std::string numbers = text.substr(0, text.size() - 3);
    const std::size_t cross = numbers.find('x');
    double a = 0, b = 0;
    // Without an "x" the whole text is the number and counts for both directions: "203dpi" gives
    // 203 by 203.
    if (!parseNumber(numbers.substr(0, cross), a))
        return false;
    b = a;
    if (cross != std::string::npos && !parseNumber(numbers.substr(cross + 1), b))
        return false;
    // Whole numbers only, so the casts to int below lose nothing.
    const auto fine = [](double v) { return v == std::floor(v) && v >= 100 && v <= 1200; };
    if (!fine(a) || !fine(b))
        return false;
    x = int(a);
    y = int(b);
    return true;
}

// The queue's own values (not the job's): the flags, media sensing, print
// offset and print width. Empty, or the message naming the first bad one.
std::string readQueueValues(const std::map<std::string, std::string> &attributes, FilterSettings &s)
{
    const auto flag = [&](const char *key, bool &into) {
        const std::string v = find(attributes, key);
        // A missing or empty flag counts as off. On any other bad value the target keeps what it
        // had.
        if (v != "0" && v != "1" && !v.empty())
            return false;
        into = v == "1";
        return true;
    };
    bool dither = false;
    if (!flag("vrnThermalTransfer", s.thermalTransfer))
        return "The queue's setting vrnThermalTransfer is not 0 or 1.";
    if (!flag("vrnDitherMode", dither))
        return "The queue's setting vrnDitherMode is not 0 or 1.";
    s.dotMode = dither ? DotMode::Dither : DotMode::Threshold;
    const std::string sensing = find(attributes, "vrnMediaSensing");
    // The setting's number is the index into this array, so the order of the rows is part of the
    // PPD's format and must not change.
    const MediaSensing rows[] = {MediaSensing::Gap, MediaSensing::Continuous, MediaSensing::Reflective,
                                 MediaSensing::BlackMark};
    double row = 0;
    // These tests also guard the array access below: only 0, 1, 2 or 3 gets there. Without a
    // setting, row stays 0 and gives Gap.
    if (!sensing.empty() && (!parseNumber(sensing, row) || row != std::floor(row) || row < 0 || row > 3))
        return "The queue's media sensing \"" + printableValue(sensing) + "\" is not one this driver knows.";
    s.sensing = rows[int(row)];
    const std::string offset = find(attributes, "vrnPrintOffset");
    if (!offset.empty()) {
        // Top comes first, then left: "150,-200" gives 1.5 mm top and -2 mm left. Without the
        // setting, both keep the defaults of FilterSettings.
        const std::size_t comma = offset.find(',');
        double top = 0, left = 0;
        if (comma == std::string::npos || !parseNumber(offset.substr(0, comma), top)
            || !parseNumber(offset.substr(comma + 1), left) || std::fabs(top) > kMostPrintOffset
            || std::fabs(left) > kMostPrintOffset)
            return "The queue's print offset \"" + printableValue(offset)
                   + "\" is not two numbers from -10000 to 10000 (hundredths of a millimetre).";
        s.offsetTopMM = top / 100.0;
        s.offsetLeftMM = left / 100.0;
    }
    const std::string head = find(attributes, "vrnHeadWidth");
    // The number is written straight into the settings before its range is tested, so after a
    // message the caller must discard s.
    if (!head.empty() && (!parseNumber(head, s.headWidthInches) || s.headWidthInches < 0 || s.headWidthInches > 100))
        return "The queue's print width \"" + printableValue(head) + "\" is not a number of inches from 0 to 100.";
    return std::string();
}

} // namespace

std::string queueValuesProblem(const std::map<std::string, std::string> &attributes)
{
    // Scratch settings: after the checks only the head width is used from them.
    FilterSettings s;
    std::string problem = readQueueValues(attributes, s);
    if (!problem.empty())
        return problem;
    // readRecipe clears problem first. No recipe with problem still empty means a queue that
    // extracts nothing, which is no fault.
    const std::optional<ExtractionRecipe> recipe = readRecipe(attributes, problem);
    // The recipe's label is every job's label of an extraction queue.
    if (recipe && problem.empty()) {
        const double width = recipe->labelWidthMM() / 25.4 * kPointsPerInch;
        // Checked whether or not extraction is switched on, since that can be a job's choice and
        // there is no job here. A recipe 101.6 mm wide is compared as 288 points.
        if (!fitsHead(width, s.headWidthInches))
            problem = tooWide(sizeText(width, recipe->labelLengthMM() / 25.4 * kPointsPerInch), s.headWidthInches);
    }
    return problem;
}

std::string languageCode(const std::string &vrnLanguage)
{
    // Without a bar, find gives npos and the whole text is the code.
    return vrnLanguage.substr(0, vrnLanguage.find('|'));
}

std::string languageName(const std::string &code)
{
    for (const LanguageRow &row : kLanguages) {
        if (sameText(code, row.code))
            return row.name;
    }
    // A code outside the table is shown itself, through printableValue, so the message still tells
    // what the PPD holds.
    return code.empty() ? std::string("(none)") : printableValue(code);
}

SettingsResult readSettings(const PpdValues &ppd, const JobOptions &options, const std::string &copiesText)
{
    SettingsResult result;
    FilterSettings s;
    const auto fail = [&result](const std::string &message) {
        // Notes gathered before the failure stay in the result beside the error.
        result.error = message;
        return result;
    };

    double copies = 0;
    // Comes before the raw branch, so a raw queue refuses a bad copy count too.
    if (!parseNumber(copiesText, copies) || copies != std::floor(copies) || copies < 1 || copies > 9999)
        return fail("The job asks for \"" + printableValue(copiesText) + "\" copies, which is not a number from 1 to 9999.");
    s.copies = int(copies);

    // Raw queues take whatever the job holds, in any language.
    if (find(ppd.attributes, "vrnRawOut") == "1") {
        // Only raw and copies are set on this path; the other settings keep their defaults and say
        // nothing about the job.
        s.raw = true;
        result.settings = s;
        return result;
    }

    const std::string code = languageCode(find(ppd.attributes, "vrnLanguage"));
    // The whole code has to match, so EZ is not taken for EPL.
    if (sameText(code, "Z"))
        s.language = Language::ZPL;
    else if (sameText(code, "E"))
        s.language = Language::EPL;
    else
        return fail("The printer language " + languageName(code)
                    + " is not supported by this driver yet: it prints ZPL and EPL only, so nothing was sent.");

    OptionReader o(ppd, options, s.language);
    // A PPD without a Resolution option still names its resolution.
    std::string dpi = o.value("Resolution");
    // The value above already includes the PPD's default for the option, so this attribute is the
    // last resort.
    if (dpi.empty())
        dpi = find(ppd.attributes, "DefaultResolution");
    if (!resolution(dpi, s.dpiX, s.dpiY))
        return fail("The resolution \"" + printableValue(dpi) + "\" is not one this driver prints at.");
    // The printer's head has the resolutions the PPD offers; a job that asks
    // for another would print its label at the wrong size.
    if (const auto offered = ppd.choices.find("Resolution");
        o.fromJob("Resolution") && offered != ppd.choices.end() && !offered->second.empty()) {
        std::string list;
        bool found = false;
        for (const std::string &c : offered->second) {
            int x = 0, y = 0;
            // Compared as numbers, not as text: a job's "203dpi" matches an offered "203x203dpi".
            found = found || (resolution(c, x, y) && x == s.dpiX && y == s.dpiY);
            list += (list.empty() ? "" : ", ") + c;
        }
        if (!found)
            return fail("The resolution \"" + printableValue(dpi) + "\" is not one of the queue's resolutions ("
                        + printableValue(list) + ").");
    }

    // The range is tested on the number as given, and rounding follows: 10.5 becomes 11.
    s.darkness = int(std::lround(o.number("vpTemp", 0)));
    s.speed = o.number("vpSpeed", 0);
    s.gapMM = o.number("vpGap", 0);
    s.blackMarkMM = o.number("vpBlackMark", 0);
    s.threshold = int(std::lround(o.number("vpThresh", 130)));
    // The empty fallback equals neither "0" nor "1", so a queue without this option gets no half
    // turn in either language.
    const std::string orient = o.keyword("vpOrient", {"0", "1"}, "");
    const std::string extract = o.keyword("vpExtrac", {"On", "Off"}, "Off");
    if (!o.error.empty())
        return fail(o.error);
    // The PPD writer turns EPL's orientation choice round: there "1" is the
    // printer's usual way and "0" the half turn.
    s.turned = s.language == Language::ZPL ? orient == "1" : orient == "0";

    const std::string queueProblem = readQueueValues(ppd.attributes, s);
    if (!queueProblem.empty())
        return fail(queueProblem);

    // The special options, "1|2|3|" run together: 2 forced extraction, 3
    // the printer's own darkness and speed.
    const std::string special = find(ppd.attributes, "vrnSpecialOptions");
    // Forced extraction overrides a job's Off. "1|3|" switches on the printer's own settings but
    // forces nothing.
    const bool forced = special.find("2|") != std::string::npos;
    s.printerSettings = special.find("3|") != std::string::npos;
    if (extract == "On" || forced) {
        std::string error;
        // An area of no size gives neither recipe nor error, and the job then goes on with the
        // page size below, even with extraction on.
        s.recipe = readRecipe(ppd.attributes, error);
        if (!error.empty())
            return fail(error);
    }
    if (s.recipe) {
        // With a recipe the label's size comes from the queue alone, and the job's PageSize and
        // media are not looked at.
        s.labelWidthPt = s.recipe->labelWidthMM() / 25.4 * kPointsPerInch;
        s.labelLengthPt = s.recipe->labelLengthMM() / 25.4 * kPointsPerInch;
    } else {
        PpdValues::Size size;
        std::string error;
        if (!pageSize(ppd, options, size, error))
            return fail(error);
        s.labelWidthPt = size.width;
        s.labelLengthPt = size.length;
    }
    const std::string size = sizeText(s.labelWidthPt, s.labelLengthPt);
    if (!(s.labelWidthPt >= 1 && s.labelLengthPt >= 1 && s.labelWidthPt <= kLargestLabelPt
          && s.labelLengthPt <= kLargestLabelPt))
        return fail("The label of " + size + " is larger than any label printer takes (100 inches at most).");
    // Needs the head width that readQueueValues set further up.
    if (!fitsHead(s.labelWidthPt, s.headWidthInches))
        return fail(tooWide(size, s.headWidthInches) + " Choose one of the queue's label sizes.");
    // Adds a note and lets the job go on; the offset in s stays as the queue gave it.
    if (!topOffsetFits(s.offsetTopMM, s.language, s.dpiY)) {
        const double most = -leastTopOffsetMM(s.language, s.dpiY);
        // The limit is rounded down, so the note does not promise more than there is: 120 rows at
        // 203 dpi are 15.0148 mm and read as 15.01.
        result.notes.push_back("The queue's top offset of " + plainNumberText(s.offsetTopMM)
                               + " mm moves the label up further than ZPL takes (120 dot rows, "
                               + plainNumberText(std::floor(most * 100) / 100) + " mm at " + std::to_string(s.dpiY)
                               + " dpi): it was moved up that far.");
    }
    // A label within the general limit can still fail here at a fine resolution: at 600 dpi, 32000
    // dots are only about 53 inches.
    if (s.language == Language::ZPL && !zplLengthFits(s.labelLengthPt, s.dpiY))
        return fail("The label of " + size + " is longer than ZPL prints at " + std::to_string(s.dpiY)
                    + " dpi (32000 dots, " + plainNumberText(longestZplLabelInches(s.dpiY))
                    + " inches at most), so nothing was printed.");
    result.settings = s;
    return result;
}

int jobCopies(int asked, std::optional<int> noted, bool throughAnotherFilter)
{
    // With 3 noted, a job asking for 1 gets 3, and one asking for 2 keeps 2 unless it came through
    // another filter, when the note wins. With nothing noted, the asked count stands.
    return noted && (throughAnotherFilter || asked == 1) ? *noted : asked;
}

std::optional<int> pdftopdfCopies(const std::string &head)
{
    static const std::string kComment = "%%PDFTOPDFNumCopies";
    const std::size_t at = head.find(kComment);
    if (at == std::string::npos)
        return std::nullopt;
    std::size_t i = at + kComment.size();
    // Skips the separator however it is spaced, so ": 3" and " : 3" both lead to the digit.
    while (i < head.size() && (head[i] == ' ' || head[i] == ':'))
        ++i;
    std::size_t end = i;
    while (end < head.size() && head[end] >= '0' && head[end] <= '9')
        ++end;
    double copies = 0;
    // The same bounds as for the job's own count, but here a bad number counts as no note and does
    // not fail the job.
    if (!parseNumber(head.substr(i, end - i), copies) || copies < 1 || copies > 9999)
        return std::nullopt;
    return int(copies);
}

} // namespace labelfilter
