#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace UtilityMod {
class PrinterVars;
}

// The extraction format text: a printer's settings and extraction recipe as
// LF-ended key=value lines ("vp…" keys, "endsettings"), then the page section
// between "startpages" and "endpages". Courier presets arrive in it; the
// format export writes it.
namespace Extraction {

// The format text of the printer's record (UtilityMod::printerVars) and size
// list under a format name: 68 key lines, eight
// "vpSpare=" lines and "endsettings", then the page section. A key the record
// lacks ("DPIOpts" and "headwidth" have no default) gives no text and names
// the key in error. A user name and password in "Address" are left out.
std::optional<QString> makeFormatText(const QString &formatName, QString *error = nullptr);

// What reading a format text into the record did.
struct FormatApplyResult {
    int applied = 0;     // recognised lines stored
    QStringList dropped; // recognised lines whose value did not have its key's form
};

// The reading rules: LF-separated lines, blank lines skipped, the key before
// the first "=", the value up to the second "=" or the end, nothing trimmed.
// Only the 28 extraction keys are read; a later line wins. Boolean keys are
// true for "1" or "True" in any case. A value that does not have its key's
// form is dropped (and listed), never stored.
FormatApplyResult applyFormatText(const QString &text, UtilityMod::PrinterVars &record);

// The two transforms, each keyed from configuration (the build's settings,
// replaceable for tests). They hide the text from casual reading; they are
// no secret. With an empty key the text passes unchanged. Otherwise the
// export XORs the Mac Roman bytes with the key and writes them as lower-case
// hexadecimal; the preset transform undoes exactly that, and gives empty text
// for a reply that is not such hexadecimal.
QByteArray exportTransform(const QByteArray &macRomanText, const QByteArray &macRomanKey);
QByteArray presetTransform(const QByteArray &reply, const QByteArray &macRomanKey);
QString exportKey();
QString presetKey();
void setTransformKeys(const QString &presetKeyText, const QString &exportKeyText);

// Text in the Mac Roman encoding (iconv's "MACINTOSH" table) and back.
// Nothing when the text holds a character Mac Roman has no place for.
std::optional<QByteArray> toMacRoman(const QString &text);
QString fromMacRoman(const QByteArray &bytes);

// The user's own folder under the application's data folder ("labels",
// "formats"), made on first use, owner only. Empty text, with the reason in
// error, when it cannot be made or is a link or another user's folder.
QString userFolder(const QString &name, QString *error = nullptr);

// The format export: the record's format text, through the export transform,
// into "text<formatName>.prt" of the user's "formats" folder. The old file is
// replaced only by a complete new one. Returns false with a message in error
// when the text cannot be made (a missing key: nothing is touched), the name
// is no file name, or the file cannot be written (the old one stays).
bool makeexpofile(const QString &formatName, QString *error = nullptr);

} // namespace Extraction
