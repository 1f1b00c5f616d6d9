// The character set and the bounds of PPD text, and the checks that keep
// values CUPS would refuse out of the PPDs this system writes.
#include "PPDText.h"
#include "SettingsPrivate.h"

#include "Catalogue.h"
#include "FilterSettings.h"
#include "HelperMod.h"
#include "NumberText.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "Resources.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringConverter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace UtilityMod {

namespace {

// The longest packed settings line's overhead ("*QuasiSetNN: \"", the
// closing quote): what is left of a line for one "key=value;" piece.
constexpr int kPackedLineOverhead = 16;

QString latin1Word(const QByteArray &text)
{
    return QString::fromLatin1(text);
}

// The word after "*LanguageEncoding:" at a line start, or empty.
QString encodingWord(const QString &text)
{
    // Without the multiline option "^" matches at the start of the text alone, so the "[\r\n]"
    // branch finds later lines, whichever of the three line ends is in use. The capture stops at
    // the first blank: "*LanguageEncoding: ISOLatin1" gives "ISOLatin1". A declaration with other
    // text before it on its line does not match.
    static const QRegularExpression line(QStringLiteral("(?:^|[\\r\\n])\\*LanguageEncoding:[ \\t]*([^\\s]+)"));
    const QRegularExpressionMatch m = line.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Letter case does not matter. Any other word, and the empty one of a text that declares nothing,
// counts as UTF-8.
PPDEncoding encodingOfWord(const QString &word)
{
    return word.compare(QLatin1String("ISOLatin1"), Qt::CaseInsensitive) == 0 ? PPDEncoding::Latin1 : PPDEncoding::Utf8;
}

// The first character the encoding cannot carry, or a null QChar pair.
QString firstUncarried(const QString &text, PPDEncoding encoding)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character above U+FFFF. UTF-8 carries it, so both halves are
        // stepped over; Latin-1 cannot, and both halves are returned together so that the message
        // shows the whole character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (encoding == PPDEncoding::Latin1)
                return text.mid(i, 2);
            ++i;
            continue;
        }
        // Half a pair on its own fits neither encoding and could not be displayed, so its code is
        // returned as text, such as "U+D83D".
        if (c.isSurrogate())
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        // Latin-1 ends at U+00FF: "é" (U+00E9) passes, the euro sign (U+20AC) is returned.
        if (encoding == PPDEncoding::Latin1 && c.unicode() > 0xff)
            return QString(c);
    }
    // Callers read an empty result as "everything fits".
    return QString();
}

// The bounds of a PPD are in bytes, not characters: "é" takes one byte in Latin-1 and two in
// UTF-8. The Latin-1 figure is simply the length of the string, which is right for text that
// firstUncarried has passed.
int encodedBytes(const QString &text, PPDEncoding encoding)
{
    return encoding == PPDEncoding::Latin1 ? int(text.size()) : int(text.toUtf8().size());
}

bool isChoiceKeyword(const QString &value)
{
    // Comparing characters with a byte bound works here because the loop below admits ASCII alone,
    // one byte each.
    if (value.isEmpty() || value.size() > kPPDKeywordBytes)
        return false;
    for (const QChar c : value) {
        // What remains is 0x21 to 0x7e without the characters that have a meaning on a choice
        // line: "/" starts the translation, ":" ends the keyword and a quote opens the value.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('/') || c == QLatin1Char(':')
            || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

// Selects the test that ruleProblem applies to a value.
enum class Rule {
    Resolution,  // "203" or "300 600": dots per inch across, and down when it differs
    Orientation, // "-1" (not set), "0", "1", or "180" in degrees
    Number,      // a number of its option as the raster filter reads it (numberRange)
    Keyword,     // one word: a choice of its option
    // ruleProblem also takes "-1" as off for these.
    SwitchOff,   // a choice, or empty, which leaves its option out
    ModelNumber, // empty (the writer derives it), or a whole number
};

// One row of kOptionRules: a record key, its name in messages and its test. A row with
// Rule::Number must set "option", since the range is looked up by it and the result is used
// without a test.
struct OptionRule {
    Key key;
    const char *what;
    Rule rule;
    // Rule::Number: the filter's option, whose range holds; with
    // switchable, an empty value or "-1" leaves the option out.
    const char *option = nullptr;
    bool switchable = false;
};

// The record's values that become choices of a PPD option. The bar offset,
// black mark, cutter and printer spec options are left out when their
// default is empty (or "-1").
constexpr OptionRule kOptionRules[] = {
    {Keys::DPI, "resolution", Rule::Resolution},
    {Keys::orient, "print orientation", Rule::Orientation},
    {Keys::darkThreshold, "darkness threshold", Rule::Number, "vpThresh"},
    {Keys::minHeat, "lowest darkness", Rule::Number, "vpTemp"},
    {Keys::defHeat, "darkness", Rule::Number, "vpTemp"},
    {Keys::maxHeat, "highest darkness", Rule::Number, "vpTemp"},
    {Keys::minSpeed, "lowest print speed", Rule::Number, "vpSpeed"},
    {Keys::defSpeed, "print speed", Rule::Number, "vpSpeed"},
    {Keys::maxSpeed, "highest print speed", Rule::Number, "vpSpeed"},
    {Keys::minGap, "smallest label gap", Rule::Number, "vpGap"},
    {Keys::defGap, "label gap", Rule::Number, "vpGap"},
    {Keys::maxGap, "largest label gap", Rule::Number, "vpGap"},
    {Keys::minBarOff, "smallest bar offset", Rule::SwitchOff},
    {Keys::defBarOff, "bar offset", Rule::SwitchOff},
    {Keys::maxBarOff, "largest bar offset", Rule::SwitchOff},
    {Keys::minBlackMark, "smallest black mark", Rule::Number, "vpBlackMark", true},
    {Keys::defBlackMark, "black mark", Rule::Number, "vpBlackMark", true},
    {Keys::maxBlackMark, "largest black mark", Rule::Number, "vpBlackMark", true},
    {Keys::defCutter, "cutter interval", Rule::SwitchOff},
    {Keys::defPeelRew, "peeler action", Rule::SwitchOff},
    {Keys::defReverse, "printer reverse", Rule::Keyword},
    {Keys::vpPrinterSpec, "printer spec", Rule::SwitchOff},
    // Written as it stands into "*cupsModelNumber:", which the raster
    // filter reads as an integer.
    {Keys::cupsModel, "printer model number", Rule::ModelNumber},
};

// Returns a row of the static table, or nullptr for a key that is no PPD option. The rows are
// constant, so a caller that needs a stricter rule works on a copy, as recordProblem does.
const OptionRule *ruleOf(const QString &key)
{
    for (const OptionRule &rule : kOptionRules) {
        if (key.compare(rule.key.name(), Qt::CaseInsensitive) == 0)
            return &rule;
    }
    return nullptr;
}

bool isResolution(const QString &value)
{
    // One number, or two with exactly one blank between them, each of one to five digits and not
    // starting with 0. "203" and "300 600" match; "0", "0203" and "300x600" do not.
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,4}( [1-9][0-9]{0,4})?$"));
    return re.match(value).hasMatch();
}

// For a row that is not switchable an empty value is not "off": it goes on to the number test and
// fails there.
bool switchedOff(const OptionRule &rule, const QString &value)
{
    return rule.switchable && (value.isEmpty() || value == QLatin1String("-1"));
}

// A value as the filter reads it: a plain decimal in the option's range.
bool filterTakes(const OptionRule &rule, const QString &value, labelfilter::Language language)
{
    const labelfilter::NumberRange range = labelfilter::numberRange(rule.option, language).value_or(labelfilter::NumberRange{});
    double v = 0;
    // Both ends of the range are themselves accepted.
    return labelfilter::parseNumber(value.toStdString(), v) && v >= range.low && v <= range.high;
}

// strict: the value as the filter reads it, in the record's language (what
// the writer writes); otherwise any number, in any of the older forms the
// writer brings into the filter's (a value read from a settings file).
QString ruleProblem(const OptionRule &rule, const QString &value, labelfilter::Language language = labelfilter::Language::ZPL,
                    bool strict = false)
{
    const QString what = QString::fromLatin1(rule.what);
    switch (rule.rule) {
    case Rule::Number: {
        if (switchedOff(rule, value))
            return QString();
        // The result is used unchecked, so each Rule::Number row must name an option that
        // numberRange knows in this language.
        const labelfilter::NumberRange range = *labelfilter::numberRange(rule.option, language);
        // "7,5" shows the difference: the strict test refuses it, while the other accepts it
        // because nearestNumberText can turn it into a number.
        const bool fine = strict ? filterTakes(rule, value, language)
                                 : labelfilter::nearestNumberText(value.toStdString(), range).has_value();
        if (fine)
            return QString();
        // All four texts go into one arg() call, so a "%3" typed into the value is shown as typed
        // and not taken for a placeholder. The value is cut to 40 characters to keep the message
        // short.
        return QStringLiteral("The %1 \"%2\" is not a number from %3 to %4.")
            .arg(what, value.left(40), QString::fromStdString(labelfilter::plainNumberText(range.low)),
                 QString::fromStdString(labelfilter::plainNumberText(range.high)));
    }
    case Rule::Resolution:
        if (!isResolution(value))
            return QStringLiteral("The %1 \"%2\" is not a resolution: it must be dots per inch, such as 203 or 300 600.")
                .arg(what, value);
        return QString();
    case Rule::Orientation:
        // The comparison is on the text, not on a number, so "180.0" is refused.
        if (value != QLatin1String("-1") && value != QLatin1String("0") && value != QLatin1String("1")
            && value != QLatin1String("180"))
            return QStringLiteral("The %1 \"%2\" is not one a printer offers: it must be 0 or 180 degrees.").arg(what, value);
        return QString();
    case Rule::ModelNumber: {
        // Nine digits at most: every such number fits the filter's int.
        static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
        // Empty and "76" pass; "-1", "7.6" and a number of ten digits are refused.
        if (!value.isEmpty() && !number.match(value).hasMatch())
            return QStringLiteral("The %1 \"%2\" is not a whole number, such as 76.").arg(what, value.left(40));
        return QString();
    }
    case Rule::SwitchOff:
        if (value.isEmpty() || value == QLatin1String("-1"))
            return QString();
        // A value that is on must be a proper choice, so it goes through the same test as a
        // keyword.
        [[fallthrough]];
    case Rule::Keyword:
        if (!isChoiceKeyword(value))
            return QStringLiteral("The %1 \"%2\" cannot be a printer option: it must be one word of at most %3 "
                                  "characters, without blanks, \"/\", \":\" or quotes.")
                .arg(what, value)
                .arg(kPPDKeywordBytes);
        return QString();
    }
    return QString();
}

// What a PPD option stands for, for the messages of the structure check.
struct OptionName {
    const char *option;
    const char *what;
};
constexpr OptionName kOptionNames[] = {
    {"Resolution", "resolution"},      {"PageSize", "label size"},         {"PageRegion", "label size"},
    {"vpTemp", "darkness"},            {"vpSpeed", "print speed"},         {"vpGap", "label gap"},
    {"vpOrient", "print orientation"}, {"vpBarOffset", "bar offset"},      {"vpBlackMark", "black mark"},
    {"vpCutEvery", "cutter interval"}, {"vpPeelRew", "peeler action"},     {"vpRev", "printer reverse"},
    {"vpThresh", "darkness threshold"}, {"vpPrinterSpec", "printer spec"}, {"vpExtrac", "extraction"},
};

// An option without an entry is named by its own keyword, so a message can be made for options
// added to the template later. The match is case-sensitive.
QString optionWhat(const QString &option)
{
    for (const OptionName &name : kOptionNames) {
        if (option == QLatin1String(name.option))
            return QString::fromLatin1(name.what);
    }
    return option;
}

// Shortens text for messages alone; the checks measure the full text before it is cut. The result
// has at most 63 characters, the dots included.
QString cut(const QString &text)
{
    return text.size() > 60 ? text.left(60) + QStringLiteral("...") : text;
}

} // namespace

// Works on the text itself, not on the template, so it also fits PPD text that comes from
// elsewhere. A text without the declaration is UTF-8.
PPDEncoding declaredEncoding(const QString &text)
{
    return encodingOfWord(encodingWord(text));
}

// Values are tested against this set before any PPD text exists, so that typing and importing
// refuse what encodePPD would refuse later.
PPDEncoding templateEncoding()
{
    const QString templateText = _x_zpl::zpl();
    // Without the template nothing is written; the stricter set is assumed.
    return templateText.isEmpty() ? PPDEncoding::Latin1 : declaredEncoding(templateText);
}

// The name for messages; it differs from the word in the file, which is "ISOLatin1".
QString encodingName(PPDEncoding encoding)
{
    return encoding == PPDEncoding::Latin1 ? QStringLiteral("ISO Latin-1") : QStringLiteral("UTF-8");
}

QString decodePPD(const QByteArray &bytes)
{
    // The declaration is ASCII; reading the head as Latin-1 finds it in either set.
    const int headEnd = bytes.indexOf("*LanguageEncoding:");
    // The slice begins at the keyword, so the "^" of encodingWord matches at once. The keyword
    // takes 18 of the 64 bytes, which leaves 46 for blanks and the word, and the rest of the file
    // need not be converted to find it.
    const QString word = headEnd < 0 ? QString() : encodingWord(latin1Word(bytes.mid(headEnd, 64)));
    if (encodingOfWord(word) == PPDEncoding::Latin1) {
        // Stateless makes a UTF-8 sequence cut off at the end of the bytes count as an error
        // instead of being held back for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString is what runs the decoder, so hasError() has a meaning only
        // after this line.
        const QString asUtf8 = utf8.decode(bytes);
        bool nonAscii = false;
        // The cast is needed because char may be signed, and a byte such as 0xC3 would then
        // compare as negative.
        for (const char b : bytes) {
            if (quint8(b) >= 0x80) {
                nonAscii = true;
                break;
            }
        }
        // Text in plain ASCII reads the same either way and takes the Latin-1 path. The bytes C3
        // A9 are valid UTF-8 and come back as "é"; a lone E9 is an error in UTF-8 and is read as
        // Latin-1, again "é".
        if (nonAscii && !utf8.hasError())
            return asUtf8;
        return QString::fromLatin1(bytes);
    }
    // Bytes that are not valid UTF-8 become replacement characters here; no failure is reported to
    // the caller.
    return QString::fromUtf8(bytes);
}

EncodedPPD encodePPD(const QString &text)
{
    EncodedPPD out;
    const PPDEncoding encoding = declaredEncoding(text);
    // This has to come before the conversion: toLatin1() reports no error for a character it
    // cannot represent, and the loss would pass unnoticed.
    const QString bad = firstUncarried(text, encoding);
    if (!bad.isEmpty()) {
        out.error = QStringLiteral("The printer description cannot be written: it would hold \"%1\", which its "
                                   "character set (%2) cannot carry.")
                        .arg(bad, encodingName(encoding));
        // On failure "ok" stays false and "bytes" stays empty, so a caller must test "ok" before
        // it writes anything.
        return out;
    }
    out.bytes = encoding == PPDEncoding::Latin1 ? text.toLatin1() : text.toUtf8();
    out.ok = true;
    return out;
}

QString ppdCharacterProblem(const QString &what, const QString &value)
{
    const PPDEncoding encoding = templateEncoding();
    // The whole value is searched; the message shows a shortened value but names the offending
    // character separately, even when it stands past the cut.
    const QString bad = firstUncarried(value, encoding);
    if (bad.isEmpty())
        return QString();
    return QStringLiteral("The %1 \"%2\" holds \"%3\", which a printer description (%4) cannot carry. "
                          "Please leave it out or use another character.")
        .arg(what, cut(value), bad, encodingName(encoding));
}

QString sizeNameProblem(const QString &name)
{
    // Characters come first because the byte counts below rely on text the encoding can carry.
    const QString characters = ppdCharacterProblem(QStringLiteral("label size name"), name);
    if (!characters.isEmpty())
        return characters;
    const PPDEncoding encoding = templateEncoding();
    // The text is measured as it will be written, after escaping: "4:6" has three characters but
    // takes six, since ":" becomes four.
    const int translation = encodedBytes(sizeTranslation(name), encoding);
    // The size record in its comment: the largest numbers a size can have.
    const QString record = QStringLiteral("*%*PageSet=") + encodeField(name, QStringLiteral("=|"))
        + QStringLiteral("=1000000,1000000,2");
    // The record is measured with the longest numbers, so a name accepted once fits whatever the
    // size's sides are. Prefix and numbers take 29 bytes (11 and 18), which leaves 226 of the 255
    // for the escaped name.
    if (translation > kPPDTranslationBytes || encodedBytes(record, encoding) > kPPDLineBytes)
        return QStringLiteral("The label size name \"%1\" is too long: a printer description holds at most %2 "
                              "characters of it (\":\" and \"<\" count as four).")
            .arg(cut(name))
            .arg(kPPDTranslationBytes);
    return QString();
}

// The name is tested first. The tests for an empty side are written as !(x > 0), so a side that is
// not a number is refused along with zero and negative ones.
QString sizeProblem(const LabelSize &size)
{
    const QString name = sizeNameProblem(size.Name);
    if (!name.isEmpty())
        return name;
    // A page of no area fails cupstestppd; one of less than a point rounds to none.
    if (!(size.WidthMM() > 0) || !(size.HeightMM() > 0) || HelperMod::InchesToPx(size.WidthInches()) < 1
        || HelperMod::InchesToPx(size.HeightInches()) < 1)
        return QStringLiteral("The label size \"%1\" has no width or height (%2 x %3 mm); a label size must be "
                              "larger than 0 each way.")
            .arg(cut(size.Name))
            .arg(size.WidthMM())
            .arg(size.HeightMM());
    // A side of exactly kMaxSideMM is accepted.
    if (size.WidthMM() > kMaxSideMM || size.HeightMM() > kMaxSideMM)
        return QStringLiteral("The label size \"%1\" is too large: a label size may be %2 mm at most each way.")
            .arg(cut(size.Name))
            .arg(kMaxSideMM);
    return QString();
}

QString recordValueProblem(const QString &key, const QString &value)
{
    // The wording for a key without a name of its own; the branches below replace it for values
    // the user knows from the screens.
    QString what = QStringLiteral("value of \"%1\"").arg(key);
    // A negative value means no bound of its own; the value must still fit one packed settings
    // line.
    int longest = -1;
    if (key.compare(Keys::Name.name(), Qt::CaseInsensitive) == 0) {
        what = QStringLiteral("printer name");
        longest = kMaxPrinterNameLength;
    } else if (key.compare(Keys::Location.name(), Qt::CaseInsensitive) == 0) {
        what = QStringLiteral("location");
        longest = kMaxLocationLength;
    } else if (key.compare(Keys::QueueName.name(), Qt::CaseInsensitive) == 0) {
        // Typed on the wizard's network page: named as the page names it.
        what = QStringLiteral("queue name");
    } else if (key.compare(Keys::Address.name(), Qt::CaseInsensitive) == 0) {
        what = QStringLiteral("printer address");
    }
    const QString characters = ppdCharacterProblem(what, value);
    if (!characters.isEmpty())
        return characters;
    // This bound counts characters, while the test of the packed line below counts bytes after
    // escaping. A value can pass here and still be too long there.
    if (longest >= 0 && value.size() > longest)
        return QStringLiteral("The %1 is too long: it may have at most %2 characters (this one has %3).")
            .arg(what)
            .arg(longest)
            .arg(value.size());
    // Builds the piece as it is packed, so that escapes count towards its length. The key has both
    // ";" and "=" escaped, the value just ";".
    const QString piece = encodeField(key, QStringLiteral(";=")) + QLatin1Char('=')
        + encodeField(value, QStringLiteral(";")) + QLatin1Char(';');
    // The overhead of 16 leaves 239 bytes for "key=value;". The bound in the message also takes
    // off the key and the two separators: a key of 8 bytes leaves 229. A value with escaped or
    // multi-byte characters reaches the limit with fewer characters than that.
    if (encodedBytes(piece, templateEncoding()) + kPackedLineOverhead > kPPDLineBytes)
        return QStringLiteral("The %1 is too long to be stored with the printer (\"%2\"): it may have at most %3 "
                              "characters.")
            .arg(what, cut(value))
            .arg(kPPDLineBytes - kPackedLineOverhead - encodedBytes(key, templateEncoding()) - 2);
    return QString();
}

// The lenient check for a single value whose record is not at hand: numbers may be in the older
// forms, and ranges are those of ZPL, the default of ruleProblem. recordProblem repeats the number
// checks strictly and in the record's own language.
QString optionValueProblem(const QString &key, const QString &value)
{
    const OptionRule *rule = ruleOf(key);
    if (rule)
        return ruleProblem(*rule, value);
    if (key.compare(Keys::DPIOpts.name(), Qt::CaseInsensitive) == 0) {
        // Empty: the writer offers the one resolution of "DPI".
        if (value.isEmpty())
            return QString();
        // Items are trimmed and empty ones skipped, so "203, 300 600," lists two resolutions.
        for (const QString &listed : value.split(QLatin1Char(','))) {
            const QString item = listed.trimmed();
            if (!item.isEmpty() && !isResolution(item))
                return QStringLiteral("The resolution list \"%1\" holds \"%2\", which is not a resolution: each must "
                                      "be dots per inch, such as 203 or 300 600, separated by \",\".")
                    .arg(value, item);
        }
    }
    return QString();
}

// An address without a "/" is searched whole, so "user@host" counts as carrying a user name.
bool carriesCredentials(const QString &address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return (slash < 0 ? address : address.left(slash)).contains(QLatin1Char('@'));
}

QString credentialsProblem(bool smb)
{
    // Such an address would stand in the PPD and its settings, which every
    // user may read, and in every export of them.
    if (smb)
        return QStringLiteral("SMB shares that need a user name and password are not supported. Enter the "
                              "address as host/share, without a user name or password.");
    return QStringLiteral("A printer address cannot hold a user name or password. Enter the host name or IP "
                          "address alone (optionally followed by \":\" and a port).");
}

// Goes from single values to those that depend on each other: the address, each stored value, the
// ends of the ranges that are on, the resolution list and the peeler action. It stops at the first
// problem and does not change the record.
QString recordProblem(const PrinterVars &record)
{
    auto value = [&record](Key key) { return record.textOr(key); };
    // The connections whose address the user types (the wizard's and the
    // import window's protocol rows); the others hold a device's name, which
    // may hold "@" ("Label Printer @ desk").
    static const char *const typedAddress[] = {"SMB", "TCP-IP LPR/LPD", "TCP-IP IPP", "TCP-IP RAW (Jet Direct)",
                                               "Network Connected Printer", "Vivoz Print Server"};
    const QString connection = value(Keys::Connection);
    for (const char *typed : typedAddress) {
        // This runs before the loop over the values, because messages there may quote a value. An
        // address with a password is thus answered by a message that does not show it.
        if (connection.compare(QLatin1String(typed), Qt::CaseInsensitive) == 0 && carriesCredentials(value(Keys::Address)))
            return credentialsProblem(connection.compare(QLatin1String("SMB"), Qt::CaseInsensitive) == 0);
    }
    // The numbers as the filter reads them, in the ranges of the queue's language.
    const labelfilter::Language language = labelfilter::limitsOf(value(Keys::Language).toStdString());
    // A range counts as off by its default alone, whatever its lowest and highest values hold.
    const auto isOff = [&value](const KeyRange &range) {
        const QString def = value(range.def);
        return def.isEmpty() || def == QLatin1String("-1");
    };
    for (int i = 0; i < record.count(); ++i) {
        const QString key = record.key(i);
        const QString text = PrinterVars::textForm(record.valueAt(i));
        // Applies even to a value whose option is off, since it is still stored in the settings
        // lines.
        QString problem = recordValueProblem(key, text);
        // The options left out of the PPD need no valid values.
        const bool cutterOff = key.compare(Keys::defCutter.name(), Qt::CaseInsensitive) == 0 && value(Keys::cutter) != QLatin1String("1");
        const OptionRule *rule = ruleOf(key);
        // Numbers bypass optionValueProblem, which would accept older forms and use ZPL ranges. A
        // record that holds "7,5" therefore passes only after bringNumbersIntoFilterForm has
        // rewritten it.
        if (problem.isEmpty() && rule && rule->rule == Rule::Number) {
            // The black mark rows are the switchable ones in the table. With their default off,
            // the lowest and highest values are not tested either.
            if (!(rule->switchable && isOff(kBlackMarkRange)))
                problem = ruleProblem(*rule, text, language, true);
        } else if (problem.isEmpty() && !cutterOff) {
            problem = optionValueProblem(key, text);
        }
        if (!problem.isEmpty())
            return problem;
    }
    // A range option with its default on needs its lowest and highest value.
    for (const KeyRange &range : {kBarOffRange, kBlackMarkRange}) {
        // The loop above lets an empty end of a range pass as switched off, and does not see a key
        // the record lacks. Both cases are caught here.
        if (isOff(range))
            continue;
        for (const Key key : {range.min, range.max}) {
            // A copy, so that the shared table keeps its rule. The dereference needs a row in
            // kOptionRules for both ends of each range.
            OptionRule needed = *ruleOf(key.toString());
            needed.switchable = false;
            // Under SwitchOff an empty value is fine; under Keyword it is refused. A bar offset
            // default of "5" with an empty lowest value is thus reported.
            if (needed.rule == Rule::SwitchOff)
                needed.rule = Rule::Keyword;
            if (const QString problem = ruleProblem(needed, record.textOr(key), language, true); !problem.isEmpty())
                return problem;
        }
    }
    const QString dpi = value(Keys::DPI);
    const QString offered = value(Keys::DPIOpts);
    QStringList offeredItems;
    for (const QString &item : offered.split(QLatin1Char(',')))
        offeredItems << item.trimmed();
    // The resolution must equal a listed item as text. The items are trimmed, so "203, 300" offers
    // "300", and "300 600" is one item. A list that is empty or blank restricts nothing.
    if (!offered.trimmed().isEmpty() && !offeredItems.contains(dpi))
        return QStringLiteral("The resolution \"%1\" is not one this printer offers (%2).").arg(dpi, offered);
    const bool peeler = value(Keys::peeler) == QLatin1String("1");
    const bool rewinder = value(Keys::rewinder) == QLatin1String("1");
    // With neither device present the action is not compared with anything here.
    if (peeler || rewinder) {
        const QString action = value(Keys::defPeelRew);
        // 0 is open to both devices, 1 needs the peeler and 2 the rewinder. A printer with just a
        // peeler refuses "2", and its message lists 0 and 1. An empty action is refused as well.
        if (!(action == QLatin1String("0") || (peeler && action == QLatin1String("1"))
              || (rewinder && action == QLatin1String("2"))))
            return QStringLiteral("The peeler action \"%1\" is not one this printer has: 0 tears off%2%3.")
                .arg(action, peeler ? QStringLiteral(", 1 peels") : QString(),
                     rewinder ? QStringLiteral(", 2 rewinds") : QString());
    }
    return QString();
}

// Changes the record in place and is meant to run before recordProblem, whose strict test then
// accepts the rewritten numbers.
QStringList bringNumbersIntoFilterForm(PrinterVars &record)
{
    QStringList notes;
    // The language is derived as in recordProblem; with another one a number could be brought into
    // a range that is refused there.
    const labelfilter::Language language = labelfilter::limitsOf(record.textOr(Keys::Language).toStdString());
    for (const OptionRule &rule : kOptionRules) {
        // A key the record lacks is skipped and not created.
        if (rule.rule != Rule::Number || !record.hasKey(rule.key))
            continue;
        const QString text = record.textOr(rule.key);
        // A value that is off or already acceptable keeps its exact text and adds no note.
        if (switchedOff(rule, text) || filterTakes(rule, text, language))
            continue;
        const std::optional<std::string> nearest =
            labelfilter::nearestNumberText(text.toStdString(), *labelfilter::numberRange(rule.option, language));
        // Text that is no number stays untouched and without a note.
        if (!nearest)
            continue;
        const QString written = QString::fromStdString(*nearest);
        record.setValue(rule.key, written);
        notes << QStringLiteral("the %1 \"%2\" is written as %3, the nearest value the driver takes")
                     .arg(QString::fromLatin1(rule.what), text.left(40), written);
    }
    return notes;
}

// A width of its own counts only when above 0; otherwise the catalogue is asked. The result is
// never negative, so callers can take 0 as "not known".
double headWidthInches(const PrinterVars &record)
{
    const double own = leadingNumber(record.textOr(Keys::headwidth));
    if (own > 0)
        return own;
    return std::max(0.0, leadingNumber(catalogueHeadWidth(record.textOr(Keys::Make), record.textOr(Keys::Model))));
}

PrinterSizeLimits printerSizeLimits(const PrinterVars &record)
{
    PrinterSizeLimits limits;
    limits.headWidthInches = headWidthInches(record);
    const QString code =
        QString::fromStdString(labelfilter::languageCode(record.textOr(Keys::Language).trimmed().toStdString()));
    // hasKey comes first so that a record without the entry counts as not raw.
    const bool raw = record.hasKey(Keys::RawOut) && record.boolean(Keys::RawOut);
    const bool zpl = sameText(code, QStringLiteral("Z"));
    // "Z" and "E" are the language codes whose jobs the filter writes. Raw output turns the
    // filter's limits off for these too, but the head width still holds.
    limits.printedByFilter = !raw && (zpl || sameText(code, QStringLiteral("E")));
    if (limits.printedByFilter && zpl) {
        const QStringList dpi = record.textOr(Keys::DPI).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The last number is the resolution down the label: "300 600" gives 600, and a single
        // "203" stands for both directions. An empty or negative value gives 0, which
        // printerSizeProblem takes as no limit on the length.
        limits.zplDotsDown = dpi.isEmpty() ? 0 : int(std::max(0.0, leadingNumber(dpi.last())));
    }
    return limits;
}

// Tests the head width, then the filter's largest label, then the ZPL length, and reports the
// first that fails. The limits come from printerSizeLimits, so one set can serve many sizes.
QString printerSizeProblem(const LabelSize &size, const PrinterSizeLimits &limits)
{
    // Rounds to two decimals without trailing zeros: 4.1667 shows as "4.17" and 4.0 as "4".
    const auto inches = [](double v) { return QString::number(std::round(v * 100) / 100); };
    // Takes inches and shows whole millimetres: 4 inches are 101.6 mm and show as "102".
    const auto mm = [](double v) { return QString::number(std::lround(v * 25.4)); };
    // fitsHead takes the label's width in points but the head's in inches, hence the factor of 72:
    // a label of 4 inches is passed as 288.
    if (!labelfilter::fitsHead(size.WidthInches() * 72.0, limits.headWidthInches)) {
        const double widest = labelfilter::widestLabelInches(limits.headWidthInches);
        return QStringLiteral("The label size \"%1\" is %2 inches (%3 mm) wide: wider than this printer prints. Its "
                              "head is %4 inches across, so its labels may be at most %5 inches (%6 mm) wide.")
            .arg(cut(size.Name), inches(size.WidthInches()), mm(size.WidthInches()), inches(limits.headWidthInches),
                 inches(widest), mm(widest));
    }
    if (limits.printedByFilter
        && (size.WidthInches() > labelfilter::kLargestLabelInches || size.HeightInches() > labelfilter::kLargestLabelInches))
        return QStringLiteral("The label size \"%1\" is %2 x %3 inches: larger than this printer's driver prints (%4 "
                              "inches at most each way).")
            .arg(cut(size.Name), inches(size.WidthInches()), inches(size.HeightInches()),
                 QString::number(labelfilter::kLargestLabelInches));
    // The dots set a length that shrinks as the resolution grows: 32000 dots are about 157.6
    // inches at 203 dpi and about 53.3 at 600.
    if (limits.zplDotsDown > 0 && !labelfilter::zplLengthFits(size.HeightInches() * 72.0, limits.zplDotsDown))
        return QStringLiteral("The label size \"%1\" is %2 inches long: longer than ZPL prints at %3 dpi (32000 "
                              "dots, %4 inches at most).")
            .arg(cut(size.Name), inches(size.HeightInches()))
            .arg(limits.zplDotsDown)
            .arg(QString::fromStdString(labelfilter::plainNumberText(labelfilter::longestZplLabelInches(limits.zplDotsDown))));
    return QString();
}

QString filterValueProblem(const QString &ppd)
{
    // Takes the keywords that start with "vrn" and stand at a line start with a quoted value on
    // the same line. The multiline option is what lets "^" match at each line.
    static const QRegularExpression mainKeyword(QStringLiteral("^\\*(vrn[A-Za-z0-9]+): *\"([^\"\\r\\n]*)\""),
                                                QRegularExpression::MultilineOption);
    std::map<std::string, std::string> attributes;
    for (QRegularExpressionMatchIterator it = mainKeyword.globalMatch(ppd); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // emplace does not replace an entry, so the first of several lines with the same keyword
        // counts.
        attributes.emplace(m.captured(1).toStdString(), m.captured(2).toStdString());
    }
    const std::string problem = labelfilter::queueValuesProblem(attributes);
    if (problem.empty())
        return QString();
    return QStringLiteral("The printer's settings hold a value its driver would refuse for every label: %1")
        .arg(QString::fromStdString(problem));
}

// Reads the lines once, testing each and collecting defaults and choices, and compares the two at
// the end. A default may therefore stand before or after the choices it names.
QString ppdStructureProblem(const QString &ppd)
{
    // Byte counts follow what this text declares, not the template.
    const PPDEncoding encoding = declaredEncoding(ppd);
    // "\r\n" is listed first so that it is taken as one line end, not two.
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = ppd.split(lineEnd);
    QHash<QString, QString> defaults;
    QList<std::pair<QString, QStringList>> options;
    // The option between its "*OpenUI" and "*CloseUI" lines; empty elsewhere, where choice lines
    // are not looked at.
    QString open;
    QStringList choices;
    for (const QString &line : lines) {
        // Comes before the kind of line is looked at, so comments and settings lines are held to
        // the bound as well.
        if (encodedBytes(line, encoding) > kPPDLineBytes)
            return QStringLiteral("The printer description cannot be written: a line would be longer than %1 "
                                  "characters (\"%2\").")
                .arg(kPPDLineBytes)
                .arg(cut(line));
        if (line.startsWith(QLatin1String("*OpenUI *"))) {
            // Skips the nine characters of "*OpenUI *" and ends at "/" or ":", so "*OpenUI
            // *PageSize/Media Size: PickOne" opens "PageSize".
            const QString rest = line.mid(9);
            const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/:]")));
            open = end < 0 ? rest : rest.left(end);
            choices.clear();
            continue;
        }
        if (line.startsWith(QLatin1String("*CloseUI"))) {
            if (!open.isEmpty())
                options.append({open, choices});
            open.clear();
            continue;
        }
        if (line.startsWith(QLatin1String("*Default"))) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            // The prefix has eight characters, so a colon past position 8 means there is a name:
            // "*DefaultPageSize: w288h432" stores "w288h432" under "PageSize". A later default for
            // the same option replaces an earlier one.
            if (colon > 8)
                defaults.insert(line.mid(8, colon - 8), line.mid(colon + 1).trimmed());
            continue;
        }
        // The blank after the name keeps an option from taking the lines of another whose name
        // merely begins the same way.
        if (open.isEmpty() || !line.startsWith(QLatin1Char('*') + open + QLatin1Char(' ')))
            continue;
        const QString rest = line.mid(open.size() + 2);
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        // The keyword ends at whichever comes first, since a "/" after the colon belongs to the
        // value. A line "*PageSize w288h432/4x6: ..." gives the keyword "w288h432" and the
        // translation "4x6". With neither character the whole rest is the keyword.
        const QString keyword = rest.left(slash >= 0 && (colon < 0 || slash < colon) ? slash : colon);
        if (!isChoiceKeyword(keyword))
            return QStringLiteral("The printer description cannot be written: the %1 \"%2\" cannot be a choice of "
                                  "its option (one word of at most %3 characters, without blanks).")
                .arg(optionWhat(open), keyword)
                .arg(kPPDKeywordBytes);
        if (slash >= 0 && (colon < 0 || slash < colon)) {
            // Without a colon the length is -1, which takes everything to the end of the line.
            const QString translation = rest.mid(slash + 1, colon < 0 ? -1 : colon - slash - 1);
            if (encodedBytes(translation, encoding) > kPPDTranslationBytes)
                return QStringLiteral("The printer description cannot be written: the name \"%1\" of a %2 is "
                                      "longer than %3 characters.")
                    .arg(cut(translation), optionWhat(open))
                    .arg(kPPDTranslationBytes);
        }
        choices << keyword;
    }
    for (const auto &[option, offered] : std::as_const(options)) {
        if (offered.isEmpty())
            return QStringLiteral("The printer description cannot be written: it would offer no %1.").arg(optionWhat(option));
        // An option without a default line yields an empty text here. No collected choice is
        // empty, because isChoiceKeyword refuses that, so a missing default is reported too.
        const QString def = defaults.value(option);
        if (!offered.contains(def))
            return QStringLiteral("The printer description cannot be written: the %1 \"%2\" is not one of its "
                                  "choices (%3).")
                .arg(optionWhat(option), def, offered.join(QStringLiteral(", ")));
    }
    return QString();
}

} // namespace UtilityMod
