// What the filter needs to know of a queue and a job, read from the queue's
// PPD and the job's options, checked before anything is printed.
#pragma once

#include "ExtractionRecipe.h"
#include "LabelBitmap.h"
#include "ValueRules.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace labelfilter {

// The queue's PPD as the filter reads it (PpdReader fills it with libcups).
struct PpdValues {
    // Main keywords without the "*" and their values ("vrnLanguage" -> "Z").
    std::map<std::string, std::string> attributes;
    // Each option's default choice keyword ("vpTemp" -> "15").
    std::map<std::string, std::string> defaults;
    // Each option's choice keywords, in PPD order.
    std::map<std::string, std::vector<std::string>> choices;
    // The page sizes: keyword -> width and length in points.
    struct Size {
        double width = 0;
        double length = 0;
    };
    std::map<std::string, Size> sizes;
};

// The job's options (argument 5), parsed: name -> value.
using JobOptions = std::map<std::string, std::string>;

// Media sensing, the queue's "vrnMediaSensing" (the wizard's label type row).
enum class MediaSensing { Gap, Continuous, Reflective, BlackMark };

struct FilterSettings {
    bool raw = false; // "vrnRawOut" 1: the job goes to the printer unchanged
    Language language = Language::ZPL;
    int dpiX = 203;
    int dpiY = 203;
    // The label, from the job's page size (or the recipe's frame).
    double labelWidthPt = 0;
    double labelLengthPt = 0;
    int darkness = 0;       // the language's own scale
    double speed = 0;       // inches per second
    double gapMM = 0;       // label gap
    double blackMarkMM = 0; // black mark length
    MediaSensing sensing = MediaSensing::Gap;
    bool thermalTransfer = false;
    bool turned = false; // "vpOrient": the label printed turned by 180 degrees
    double offsetTopMM = 0;
    double offsetLeftMM = 0;
    DotMode dotMode = DotMode::Threshold;
    int threshold = 130;
    int copies = 1;
    // The printer's print width in inches ("vrnHeadWidth", the catalogue's
    // head width); 0 when the queue does not say.
    double headWidthInches = 0;
    // "3|" among the queue's special options: the printer's own darkness and
    // speed, so the label carries none.
    bool printerSettings = false;
    std::optional<ExtractionRecipe> recipe; // when the queue cuts labels out of pages
};

// The language code of "vrnLanguage" (before a "|"), and its name for
// messages ("TSPL", "Fingerprint").
std::string languageCode(const std::string &vrnLanguage);
std::string languageName(const std::string &code);

struct SettingsResult {
    std::optional<FilterSettings> settings;
    std::string error; // one line, for "ERROR: ", when settings is empty
    // Lines for "WARNING: ": a value printed otherwise than the queue says
    // (an upward offset beyond what ZPL sends, from a PPD written before
    // the application refused it).
    std::vector<std::string> notes;
};

// Reads the settings: the PPD's values, each job option in place of the
// default of the option of its name, and the job's copies (argument 4). Every
// value is checked; the first bad one ends the reading with a message that
// names it. A language the filter cannot write is such a message too, unless
// the queue passes jobs on raw, and so is a label wider than the printer's
// print width or longer than its language takes.
SettingsResult readSettings(const PpdValues &ppd, const JobOptions &options, const std::string &copies);

// The queue's own values that every job reads from its PPD's main keywords,
// checked as a job checks them: the flags, media sensing, print offset
// (hundredths of a millimetre, -10000 to 10000), print width (inches, 0 to
// 100) and, when the queue carries an extraction area, its recipe (see
// readRecipe), whose label must fit the print width (fitsHead). Empty, or
// the message naming the first value a job would refuse; what the PPD
// writer asks before it writes a queue's PPD.
std::string queueValuesProblem(const std::map<std::string, std::string> &attributes);

// The copies that CUPS's pdftopdf leaves to the printer: it makes the copies
// the device cannot (for a queue whose PPD says cupsManualCopies) and notes
// in its output's head how many remain, "%%PDFTOPDFNumCopies : 1". The
// number from the head of a PDF, or nullopt when pdftopdf wrote none (the
// job did not pass through it, and argument 4 holds).
std::optional<int> pdftopdfCopies(const std::string &head);

// The copies the filter makes of each label. The job's own (argument 4)
// win; the note in the PDF's head counts when this job's pdftopdf wrote it
// (the job reached the filter through another filter), which then made the
// copies it could and says how many are left, or when the job asked for no
// copies (1). A note left in a PDF that went through pdftopdf once before
// and is printed again never takes the job's copies away.
int jobCopies(int asked, std::optional<int> noted, bool throughAnotherFilter);

} // namespace labelfilter
