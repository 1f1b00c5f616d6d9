/*
 * Writes the printer's record out as format text and reads such text back into a record, with the
 * encoding, transforms and folder handling this needs. An export runs through makeexpofile:
 * makeFormatText builds the text, toMacRoman converts it and the export key, exportTransform mixes
 * the two, and the bytes go into the folder that userFolder checks. The pieces for the way back
 * are presetTransform, fromMacRoman and applyFormatText. The two transform keys are the shared
 * state: setTransformKeys overwrites them, and later calls of exportKey and presetKey see the new
 * text.
 */
#include "FormatText.h"

#include "ExtractionKeys.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcExtraction)

namespace Extraction {

using UtilityMod::Keys;
using UtilityMod::PrinterVars;

namespace {

// Where a line of the settings section takes its value from.
enum class Source { FormatName, Record, Fixed };

// One line of the settings section. The source decides which pointer is read: fixed for
// Source::Fixed, key for Source::Record, and neither for Source::FormatName. The pointer that is
// not used stays null, so a new line must match its source to the right one.
struct FormatLine {
    const char *formatKey;
    Source source;
    const char *fixed = nullptr;          // Source::Fixed: the text
    const UtilityMod::Key *key = nullptr; // Source::Record: the record's key
};

// Keeps the address of the key, not a copy, so the key must have static storage. In the constexpr
// table a temporary would not compile.
constexpr FormatLine fromRecord(const char *formatKey, const UtilityMod::Key &key)
{
    return {formatKey, Source::Record, nullptr, &key};
}

constexpr FormatLine fixed(const char *formatKey, const char *text)
{
    return {formatKey, Source::Fixed, text, nullptr};
}

// The settings section, in its order. The spellings ("vpOverideCopies",
// "vpstartStop") and the second copy of "vpPrinterSpec" are the format's own.
constexpr FormatLine kFormatLines[68] = {
    {"vpFormatname", Source::FormatName, nullptr},
    fromRecord("vpPname", Keys::Name),
    fromRecord("vpPtype", Keys::Connection),
    fromRecord("vpPaddress", Keys::Address),
    fromRecord("vpPqueue", Keys::QueueName),
    fixed("vpPort", "515"),
    fixed("vpUser", "Me"),
    fixed("vpThermalIte", "0"),
    fromRecord("vpThermalModel", Keys::cupsModel),
    fixed("vpThermalMod", "0"),
    fromRecord("vpResolution", Keys::DPI),
    fromRecord("vpDPIopts", Keys::DPIOpts),
    fromRecord("vpSpeed", Keys::defSpeed),
    fromRecord("vpTemp", Keys::defHeat),
    fromRecord("vpCutter", Keys::cutter),
    fromRecord("vpCutEvery", Keys::defCutter),
    fromRecord("vpPeeler", Keys::peeler),
    fromRecord("vpRewinder", Keys::rewinder),
    fromRecord("vpMeth", Keys::Ribbon),
    fromRecord("vpEdge", Keys::defEdge),
    fromRecord("vpGap", Keys::defGap),
    fromRecord("vpOrient", Keys::orient),
    fromRecord("vpBlackMark", Keys::defBlackMark),
    fromRecord("vpRev", Keys::defReverse),
    fromRecord("vpPOffset", Keys::printOff),
    fromRecord("vpThresh", Keys::darkThreshold),
    fixed("vpTwoUp", "0"),
    fromRecord("vpPrinterSpec", Keys::vpPrinterSpec),
    fromRecord("vpHeadWid", Keys::headwidth),
    fromRecord("vpSpeOpts", Keys::vpPrinterSpec),
    fromRecord("vpExtrac", Keys::extrac),
    fromRecord("vpRot", Keys::extracRot),
    fromRecord("vpScale", Keys::extracScale),
    fromRecord("vpExtractPageWidth", Keys::extracPageWidth),
    fromRecord("vpExtractPageHeight", Keys::extracPageHeight),
    fromRecord("vpWidth", Keys::extracWidth),
    fromRecord("vpHeight", Keys::extracHeight),
    fromRecord("vpTMarg", Keys::extracTop),
    fromRecord("vpLMarg", Keys::extracLeft),
    fromRecord("vpCropT", Keys::cropTop),
    fromRecord("vpCropL", Keys::cropLeft),
    fromRecord("vpCropWid", Keys::cropWidth),
    fromRecord("vpCropHei", Keys::cropHeight),
    fromRecord("vpRepAcc", Keys::repeatAcross),
    fromRecord("vpRepDwn", Keys::repeatDown),
    fromRecord("vpRepHMrg", Keys::repeatHOff),
    fromRecord("vpRepVMrg", Keys::repeatVOff),
    fromRecord("vpOver", Keys::over),
    fromRecord("vpOverT", Keys::overTop),
    fromRecord("vpOverL", Keys::overLeft),
    fromRecord("vpOverW", Keys::overWidth),
    fromRecord("vpOverH", Keys::overHeight),
    fromRecord("vpOverTT", Keys::overToTop),
    fromRecord("vpOverTL", Keys::overToLeft),
    fixed("vpStartPage", "0"),
    fixed("vpEndPage", "0"),
    fromRecord("vpUpDown", Keys::VAdjust),
    fromRecord("vpBarOffset", Keys::defBarOff),
    fromRecord("vpDitherMode", Keys::dithermode),
    fixed("vpDeP", "1"),
    fixed("vpOverideCopies", "0"),
    fixed("vpCopiesDialog", "0"),
    fixed("vpHeadSelect", "0"),
    fromRecord("vpRaw", Keys::RawOut),
    fromRecord("vpForceExtrac", Keys::forceExtrac),
    fromRecord("vpAmazSpecial", Keys::amazSpecial),
    fromRecord("vpUsePrinterSettings", Keys::usePrinterSettings),
    fromRecord("vpstartStop", Keys::startStop),
};

// An address of the form user:password@host/share carries credentials that
// have no place in a file meant to be passed around.
QString withoutCredentials(const QString &address)
{
    // The part up to the first "@" is cut only when that "@" stands before the first slash and has
    // a colon before it: "bob:pw@host/share" becomes "host/share". An address such as "host/a@b"
    // or "bob@host" is returned whole, because the slash comes first or the colon is absent.
    const int at = address.indexOf(QLatin1Char('@'));
    const int slash = address.indexOf(QLatin1Char('/'));
    const int colon = address.indexOf(QLatin1Char(':'));
    if (at > 0 && (slash < 0 || at < slash) && colon >= 0 && colon < at)
        return address.mid(at + 1);
    return address;
}

// Handed out by reference so that setTransformKeys can assign through it. The static is filled
// from the build's setting on the first call, which keeps it independent of the order in which
// other static objects are set up.
QString &presetKeySetting()
{
    static QString key = QStringLiteral(CARDOVEL_PRESET_KEY);
    return key;
}

QString &exportKeySetting()
{
    static QString key = QStringLiteral(CARDOVEL_EXPORT_KEY);
    return key;
}

// iconv between UTF-8 and another table; nothing when a character has no place.
std::optional<QByteArray> convert(const QByteArray &in, const char *to, const char *from)
{
    // iconv_open reports failure with the value -1, not with a null pointer, hence the cast in the
    // test. An unknown table name ends here as nothing, just like a character that cannot be
    // converted.
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out;
    // Room for four output bytes per input byte, enough for either direction, as a Mac Roman byte
    // needs at most three in UTF-8. The 16 extra bytes keep the buffer from being empty for empty
    // input, which converts to an empty array and not to nothing.
    out.resize(in.size() * 4 + 16);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    // iconv moves the pointers and lowers the two counts as it goes, so dstLeft ends as the unused
    // room. Three ASCII letters start with 28 bytes of room, leave 25, and the array is cut to 3.
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // The whole text is given up on the first character that fails, so a caller never gets a
    // partly converted one.
    if (rc == size_t(-1))
        return std::nullopt;
    out.resize(out.size() - int(dstLeft));
    return out;
}

} // namespace

// Walks the table once and appends one line per entry, so the table's order is the order of the
// text. UtilityMod::printerVars is dereferenced without a test and must be set before the call.
std::optional<QString> makeFormatText(const QString &formatName, QString *error)
{
    const PrinterVars &record = *UtilityMod::printerVars;
    QString text;
    try {
        for (const FormatLine &line : kFormatLines) {
            QString value;
            switch (line.source) {
            case Source::FormatName:
                value = formatName;
                break;
            case Source::Fixed:
                value = QLatin1String(line.fixed);
                break;
            case Source::Record:
                value = record.text(*line.key);
                // The address is the one value changed on its way out; the record itself keeps the
                // full text.
                if (*line.key == Keys::Address)
                    value = withoutCredentials(value);
                break;
            }
            text += QLatin1String(line.formatKey) + QLatin1Char('=') + value + QLatin1Char('\n');
        }
    } catch (const UtilityMod::KeyNotFound &missing) {
        // The lines gathered so far are dropped with the return, so a caller gets the complete
        // text or none. The error pointer may be null.
        if (error)
            *error = QStringLiteral("The printer's settings lack \"%1\"; the format cannot be written.").arg(missing.key);
        return std::nullopt;
    }
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("vpSpare=\n");
    text += QStringLiteral("endsettings\nstartpages\n");
    text += UtilityMod::MakeSizes(5);
    text += QStringLiteral("endpages\n");
    return text;
}

// Every line goes through the same lookup, including "endsettings" and the page section; what
// keyForFormatKey does not know is passed over without being counted or listed. The record is
// changed line by line, so values stored before a dropped line stay.
FormatApplyResult applyFormatText(const QString &text, PrinterVars &record)
{
    FormatApplyResult result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // Without an "=" the whole line is the key and the value is empty. "vpTMarg=12=3" splits
        // into "vpTMarg" and "12"; the rest after the second "=" is ignored.
        const QString key = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1, 1);
        const ExtractionKey *entry = keyForFormatKey(key);
        if (!entry)
            continue;
        // A Boolean line is never dropped: a value that formatTrue does not accept is stored as
        // false. The other forms are checked first and stored as the text they came in.
        if (entry->form == KeyForm::Boolean) {
            record.setValue(entry->key, formatTrue(value));
        } else if (matchesForm(entry->form, value)) {
            record.setValue(entry->key, value);
        } else {
            // The full line is listed, key included, so that a message can show it. The continue
            // keeps it out of the count, and a value stored by an earlier line with the same key
            // stays in force.
            result.dropped.append(line);
            continue;
        }
        ++result.applied;
    }
    return result;
}

// The key is repeated along the text: with a three-byte key, byte 3 is mixed with key byte 0
// again. A text byte 0x41 under a key byte 0x0f gives 0x4e and is written as "4e", so the result
// is twice as long as the text.
QByteArray exportTransform(const QByteArray &macRomanText, const QByteArray &macRomanKey)
{
    if (macRomanKey.isEmpty())
        return macRomanText;
    QByteArray mixed(macRomanText);
    for (int i = 0; i < mixed.size(); ++i)
        mixed[i] = char(mixed.at(i) ^ macRomanKey.at(i % macRomanKey.size()));
    return mixed.toHex();
}

// XOR with the same key byte restores the original, so the loop is the export's own, run after the
// hexadecimal has been read. With an empty key the reply is returned untouched, surrounding white
// space included.
QByteArray presetTransform(const QByteArray &reply, const QByteArray &macRomanKey)
{
    if (macRomanKey.isEmpty())
        return reply;
    const QByteArray trimmed = reply.trimmed();
    // QByteArray::fromHex skips characters that are not hexadecimal digits, so an error page would
    // turn into meaningless bytes. The test beforehand gives empty text instead. Capital digits
    // are accepted too.
    for (const char c : trimmed) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return QByteArray();
    }
    // Two digits make a byte; an odd count means that the reply is not whole.
    if (trimmed.size() % 2 != 0)
        return QByteArray();
    QByteArray plain = QByteArray::fromHex(trimmed);
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char(plain.at(i) ^ macRomanKey.at(i % macRomanKey.size()));
    return plain;
}

QString exportKey()
{
    return exportKeySetting();
}

QString presetKey()
{
    return presetKeySetting();
}

// Replaces both keys together; to change one, pass the current text of the other. An empty text
// switches that transform off.
void setTransformKeys(const QString &presetKeyText, const QString &exportKeyText)
{
    presetKeySetting() = presetKeyText;
    exportKeySetting() = exportKeyText;
}

std::optional<QByteArray> toMacRoman(const QString &text)
{
    return convert(text.toUtf8(), "MACINTOSH", "UTF-8");
}

// A failed conversion and empty input both give empty text, so the caller cannot tell them apart
// here; toMacRoman keeps the two cases separate.
QString fromMacRoman(const QByteArray &bytes)
{
    const std::optional<QByteArray> utf8 = convert(bytes, "UTF-8", "MACINTOSH");
    return utf8 ? QString::fromUtf8(*utf8) : QString();
}

// The name is joined to the data folder as it stands, and the parent path is made first because
// mkdir creates one level only.
QString userFolder(const QString &name, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        qCWarning(lcExtraction) << why;
        return QString();
    };
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty() || !QDir().mkpath(base))
        return fail(QStringLiteral("The application's data folder cannot be made."));
    const QString folder = QDir(base).filePath(name);
    const QByteArray native = QFile::encodeName(folder);
    // The mode is given in the call that makes the folder, so it is never open to others in
    // between. A folder that is already there is no failure; the checks below decide whether it
    // can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QStringLiteral("The folder \"%1\" cannot be made.").arg(folder));
    struct stat st {};
    // lstat looks at the entry itself where stat would follow a link, so a link to a folder fails
    // the S_ISDIR test.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(QStringLiteral("\"%1\" is not a folder.").arg(folder));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("The folder \"%1\" belongs to another user.").arg(folder));
    return folder;
}

// The text, the name and the encoded bytes are all settled before the folder is made or a file
// opened, so a failure in any of them leaves the disk as it was.
bool makeexpofile(const QString &formatName, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // makeFormatText has already filled in error, so this returns without calling fail, which
    // would replace the reason. The same holds for userFolder below.
    const std::optional<QString> text = makeFormatText(formatName, error);
    if (!text)
        return false;
    // The name becomes part of a file name: one plain name, nothing that
    // could lead out of the folder.
    if (formatName.contains(QLatin1Char('/')) || formatName.contains(QLatin1Char('\\')) || formatName.size() > 200)
        return fail(QStringLiteral("\"%1\" cannot be part of a file name.").arg(formatName));
    // A line feed in the name would also split the "vpFormatname" line of the text in two.
    for (const QChar c : formatName) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return fail(QStringLiteral("A format name cannot hold control characters."));
    }
    const std::optional<QByteArray> macText = toMacRoman(*text);
    const std::optional<QByteArray> macKey = toMacRoman(exportKey());
    if (!macText || !macKey)
        return fail(QStringLiteral("The printer's settings hold characters that the format cannot carry."));
    const QByteArray bytes = exportTransform(*macText, *macKey);

    const QString folder = userFolder(QStringLiteral("formats"), error);
    if (folder.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit. If
    // opening, a short write or the commit fails, the old file remains. The name "A6" gives
    // "textA6.prt".
    QSaveFile file(QDir(folder).filePath(QStringLiteral("text") + formatName + QStringLiteral(".prt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("The format file \"%1\" could not be written: %2").arg(file.fileName(), file.errorString()));
    return true;
}

} // namespace Extraction
