#pragma once

#include "ValueRules.h"

#include <QByteArray>
#include <QString>

// What text a PPD can carry: its declared character set and the limits CUPS
// reads it with. A PPD past any of these fails cupstestppd, and lpadmin
// refuses it or CUPS shows its text garbled; the checks here let the writer
// and the places where values are typed or imported refuse such values with
// a message before anything is written.
namespace UtilityMod {

class PrinterVars;
class LabelSize;

// CUPS's own bounds (ppdOpen): a line holds at most 255 bytes, a translation
// text (after "/") at most 80, an option or choice keyword at most 40.
constexpr int kPPDLineBytes = 255;
constexpr int kPPDTranslationBytes = 80;
constexpr int kPPDKeywordBytes = 40;

// The longest printer name and location: CUPS keeps a queue name to 127
// bytes, and a location of that length still packs into one settings line.
constexpr int kMaxPrinterNameLength = 127;
constexpr int kMaxLocationLength = 127;

// The largest PPD this system reads back: one of the writer's is a few
// hundred kilobytes at most, even with the most label sizes an imported
// settings file may bring.
constexpr qint64 kMaxPpdBytes = 16 * 1024 * 1024;
// The printer offsets the driver takes, each way, in millimetres: its filter
// reads at most 10000 hundredths.
constexpr double kMostPrintOffsetMM = labelfilter::kMostPrintOffset / 100;
// The longest move or gap on a sheet, in millimetres (the label of the
// second and later pages moved either way, the gap between labels of one
// sheet): a metre is more than any sheet a courier prints labels on.
constexpr double kLongestSheetMM = 1000;

// The character sets this system writes and reads PPDs in. CUPS reads a PPD
// that declares ISOLatin1 as Latin-1; one that declares nothing it knows, as
// UTF-8.
enum class PPDEncoding { Latin1, Utf8 };

// The character set a PPD's "*LanguageEncoding:" line declares.
PPDEncoding declaredEncoding(const QString &text);
// The character set of the PPDs this system writes: the template's.
PPDEncoding templateEncoding();
QString encodingName(PPDEncoding encoding);

// A PPD file's bytes as text, in the character set the file declares. A file
// that declares ISOLatin1 but is valid UTF-8 holding non-ASCII characters
// was written by an earlier version, which wrote UTF-8 whatever the
// declaration; it is read as UTF-8, so its names come back as they were.
QString decodePPD(const QByteArray &bytes);

// PPD text as the bytes of the character set it declares; fails, with a
// message naming the first character it cannot carry, when there is one.
struct EncodedPPD {
    bool ok = false;
    QByteArray bytes;
    QString error;
};
EncodedPPD encodePPD(const QString &text);

// The message for a value (what: its name for the user, "location") that
// holds a character the product's PPDs cannot carry, or empty.
QString ppdCharacterProblem(const QString &what, const QString &value);

// The message for a label-size name that cannot go into a PPD (a character
// the PPD cannot carry, or a name whose page-size text passes CUPS's
// bounds), or empty.
QString sizeNameProblem(const QString &name);
// The same for a whole size: its name, and a width and height that make a
// page of at least one point each way and no longer than a label can be.
QString sizeProblem(const LabelSize &size);

// The message for a settings value that cannot travel in a PPD's packed
// settings lines (too long for one line, a character the PPD cannot carry,
// the name or location past their bounds), or empty.
QString recordValueProblem(const QString &key, const QString &value);

// The message for a value that its PPD option cannot offer (a resolution
// that is no number, an orientation other than 0 or 180, a darkness,
// speed, gap, black mark or darkness threshold that is no number in any
// form the writer brings into the raster filter's, ...), or empty. Keys
// without an option are never refused here.
QString optionValueProblem(const QString &key, const QString &value);

// Whether a printer address carries a user name (and password) before its
// host: "user:password@host/share". Only the part before the first "/" counts,
// so a share name may hold "@".
bool carriesCredentials(const QString &address);
// Why such an address is refused, for an SMB share or another network
// printer. The message never quotes the address, which holds the password.
QString credentialsProblem(bool smb);

// The first problem of the whole record, as the writer would use it: each
// value as above, and the values that depend on each other (the resolution
// among those the model offers, the peeler's default among the actions the
// printer has, a network address without a user name or password). Empty
// when the record writes a valid PPD.
QString recordProblem(const PrinterVars &record);

// The first thing in finished PPD text that CUPS would refuse: a line past
// 255 bytes, a translation past 80, a choice keyword that is empty, too long
// or holds a blank, a default that names no choice of its option, an option
// without choices. Empty when there is none.
QString ppdStructureProblem(const QString &ppd);

// Brings the record's numbers that the raster filter reads as options
// (darkness, print speed, label gap, black mark, darkness threshold) into
// the form and range it takes (labelfilter::numberRange in the record's
// language), where an older record holds them otherwise: a decimal comma
// ("7,5"), an exponent ("1e1", "1e-05"), a value past the range. Each
// becomes the nearest value the filter takes ("7.5", "10", "0.00001").
// Returns one line per value changed, naming it, for the log. A value that
// is no number at all stays, for recordProblem to refuse.
QStringList bringNumbersIntoFilterForm(PrinterVars &record);

// The print head width, in inches, of the record's printer: its
// "headwidth", or, for a record without one (an older record or settings
// file), the catalogue's for its make and model; 0 when neither says.
double headWidthInches(const PrinterVars &record);

// What of a printer bounds its label sizes, as the raster filter tests
// them: its head width; for a printer whose jobs the filter writes (ZPL or
// EPL, not raw) the largest label it takes, and for ZPL its resolution
// down the label.
struct PrinterSizeLimits {
    double headWidthInches = 0;   // headWidthInches; 0 when not known
    bool printedByFilter = false; // labels at most labelfilter::kLargestLabelInches either way
    int zplDotsDown = 0;          // the second number of "300 600"; 0 for another language
};
PrinterSizeLimits printerSizeLimits(const PrinterVars &record);

// The message for a label size the printer cannot print, naming why: wider
// than its head prints (labelfilter::fitsHead, naming both widths), larger
// than the filter prints, or longer than ZPL prints at its resolution
// (labelfilter::zplLengthFits). Empty when the filter prints it; a head
// width not known bounds nothing.
QString printerSizeProblem(const LabelSize &size, const PrinterSizeLimits &limits);

// The first of the finished PPD text's values that the raster filter reads
// as the queue's own (print offset, print width, media sensing, the
// extraction recipe) and would refuse, so that every job of the queue would
// fail: asked of the filter's own reader. Empty when there is none.
QString filterValueProblem(const QString &ppd);

} // namespace UtilityMod
