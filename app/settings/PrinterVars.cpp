/*
 * Keeps the settings record in memory and turns its loosely typed values into text, Booleans and
 * numbers on demand. Each lookup goes through one case-blind search, and writes by key share one
 * routine that overwrites in place or appends, so the record's order is the order of first
 * storing. The table of defaults fills a fresh record on reset, and compile-time checks tie that
 * table to the list of key constants. Names that arrive as free text, as in a read-back, are
 * matched against the same constants before they become keys. The shared record is null until the
 * first reset, which therefore has to come before any use of it.
 */
#include "PrinterVars.h"

#include "HelperMod.h"

#include "SettingsPrivate.h"

#include <QRegularExpression>
#include <iterator>
#include <type_traits>

namespace UtilityMod {

std::shared_ptr<PrinterVars> printerVars;
QString eol;
QString spe;

// The key travels twice: inside the message as UTF-8 for what(), and unchanged in the key member,
// so a handler need not parse the message.
KeyNotFound::KeyNotFound(const QString &missing)
    : std::out_of_range("settings record lacks the key " + missing.toStdString())
    , key(missing)
{
}

// Signals a name that matches no constant at all, whereas KeyNotFound signals a valid key that
// this record does not hold.
UnknownKey::UnknownKey(const QString &unknown)
    : std::invalid_argument("the settings record has no key named " + unknown.toStdString())
    , name(unknown)
{
}

// A linear search that returns the first match or -1. Because store looks here before it appends,
// two spellings such as "dpi" and "DPI" can't become two entries.
int PrinterVars::indexOf(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Replaces only the value of an existing entry, so its place and spelling stay. A key that was
// removed and is stored again goes to the end.
void PrinterVars::store(const QString &key, const QVariant &value)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_entries[i].value = value;
    else
        m_entries.append(Entry{key, value});
}

QVariant PrinterVars::value(Key key) const
{
    const int i = indexOf(key.toString());
    if (i < 0)
        throw KeyNotFound(key.toString());
    return m_entries.at(i).value;
}

void PrinterVars::setValue(Key key, const QVariant &value)
{
    store(key.toString(), value);
}

// A name that differs from a stored key only in letter case overwrites that key's value instead of
// adding an entry.
void PrinterVars::keepStoredPiece(const QString &name, const QVariant &value)
{
    store(name, value);
}

// Removing an absent key does nothing. Entries behind a removed one move up, so a caller walking
// the record by index has to allow for that.
void PrinterVars::remove(Key key)
{
    const int i = indexOf(key.toString());
    if (i >= 0)
        m_entries.removeAt(i);
}

QString PrinterVars::textForm(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3", not
        // "0.30000000000000004". Very large values come out with an exponent, such as "1e+15",
        // which leadingNumber reads back.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString PrinterVars::text(Key key) const
{
    return textForm(value(key));
}

// The fallback stands in for a missing key only. A key stored with an empty value returns the
// empty text.
QString PrinterVars::textOr(Key key, const QString &fallback) const
{
    const int i = indexOf(key.toString());
    return i < 0 ? fallback : textForm(m_entries.at(i).value);
}

// Tries the stored type first, then the words, then a number: "true" gives true, "0" gives false,
// "-1" gives true. Empty text, or text that starts with no number, counts as 0 and so gives false.
bool PrinterVars::boolean(Key key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = textForm(v).trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return leadingNumber(t) != 0;
}

qint64 PrinterVars::integer(Key key) const
{
    const QVariant v = value(key);
    // A stored Boolean has to be caught before the conversion to text, because "True" starts with
    // no number and would read as 0.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return HelperMod::wholeNumber(leadingNumber(textForm(v)));
}

double PrinterVars::number(Key key) const
{
    return leadingNumber(text(key));
}

// Takes the longest number at the start and ignores what follows: "203dpi" gives 203, ".5" gives
// 0.5, and "12,5" gives 12 because only a point is a decimal mark. An exponent without digits is
// left out, so "1e" gives 1.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok);
    // A number too large for a double, such as "1e999", becomes 0 like text without a number, so
    // callers never receive an infinity.
    return ok && std::isfinite(v) ? v : 0;
}

void setTextConventions()
{
    eol = QStringLiteral("\r");
    spe = QStringLiteral("\"");
}

namespace {

// The reset's keys and defaults, in the order the record keeps them. Name
// and DPI must stay among the first keys: the installed-queue list reads them
// from the first three packed lines of a PPD.
struct Default {
    Key key;
    // Selects which one of the three following fields defaultValue reads; the other two are
    // fillers in that row, which is why Bool and Int rows can have a null text.
    enum Kind { Text, Bool, Int } kind;
    const char *text;
    bool flag;
    int number;
};

// Row order becomes record order, since the reset stores the rows from top to bottom into an empty
// record. Numeric settings are mostly held as text, the form a read-back stores too, and integer()
// or number() converts them when read.
constexpr Default kDefaults[] = {
    {Keys::Connection, Default::Text, "", false, 0},
    {Keys::DefaultQueue, Default::Bool, nullptr, true, 0},
    {Keys::Address, Default::Text, "", false, 0},
    {Keys::QueueName, Default::Text, "", false, 0},
    {Keys::Backend, Default::Text, "vusb", false, 0},
    {Keys::Name, Default::Text, "", false, 0},
    {Keys::Location, Default::Text, "", false, 0},
    {Keys::Make, Default::Text, "", false, 0},
    {Keys::Model, Default::Text, "", false, 0},
    {Keys::Language, Default::Text, "E", false, 0},
    {Keys::DPI, Default::Text, "203", false, 0},
    {Keys::Type, Default::Text, "TT", false, 0},
    {Keys::Ribbon, Default::Bool, nullptr, false, 0},
    {Keys::defHeat, Default::Text, "7", false, 0},
    {Keys::minHeat, Default::Text, "0", false, 0},
    {Keys::maxHeat, Default::Text, "15", false, 0},
    {Keys::defSpeed, Default::Text, "5", false, 0},
    {Keys::minSpeed, Default::Text, "1", false, 0},
    {Keys::maxSpeed, Default::Text, "5", false, 0},
    {Keys::cutter, Default::Text, "0", false, 0},
    {Keys::rewinder, Default::Text, "0", false, 0},
    {Keys::peeler, Default::Text, "0", false, 0},
    {Keys::orient, Default::Text, "-1", false, 0},
    {Keys::defGap, Default::Text, "0", false, 0},
    {Keys::minGap, Default::Text, "0", false, 0},
    {Keys::maxGap, Default::Text, "10", false, 0},
    {Keys::defBarOff, Default::Text, "", false, 0},
    {Keys::minBarOff, Default::Text, "0", false, 0},
    {Keys::maxBarOff, Default::Text, "0", false, 0},
    {Keys::cupsModel, Default::Text, "4", false, 0},
    {Keys::extrac, Default::Bool, nullptr, false, 0},
    {Keys::extracRot, Default::Text, "0", false, 0},
    {Keys::extracTop, Default::Text, "0", false, 0},
    {Keys::extracLeft, Default::Text, "0", false, 0},
    {Keys::extracScale, Default::Text, "0", false, 0},
    {Keys::extracWidth, Default::Text, "0", false, 0},
    {Keys::extracHeight, Default::Text, "0", false, 0},
    {Keys::extracPageWidth, Default::Text, "655", false, 0}, // 655, not A4's 595
    {Keys::extracPageHeight, Default::Text, "842", false, 0},
    {Keys::cropLeft, Default::Text, "0", false, 0},
    {Keys::cropTop, Default::Text, "0", false, 0},
    {Keys::cropWidth, Default::Text, "0", false, 0},
    {Keys::cropHeight, Default::Text, "0", false, 0},
    {Keys::repeatAcross, Default::Text, "1", false, 0},
    {Keys::repeatDown, Default::Text, "1", false, 0},
    {Keys::repeatHOff, Default::Text, "0", false, 0},
    {Keys::repeatVOff, Default::Text, "0", false, 0},
    {Keys::over, Default::Int, nullptr, false, 0},
    {Keys::overTop, Default::Text, "", false, 0},
    {Keys::overLeft, Default::Text, "", false, 0},
    {Keys::overWidth, Default::Text, "", false, 0},
    {Keys::overHeight, Default::Text, "", false, 0},
    {Keys::overToTop, Default::Text, "", false, 0},
    {Keys::overToLeft, Default::Text, "", false, 0},
    {Keys::RawOut, Default::Bool, nullptr, false, 0},
    {Keys::VAdjust, Default::Text, "0", false, 0},
    {Keys::defReverse, Default::Text, "1", false, 0},
    {Keys::defBlackMark, Default::Text, "0", false, 0},
    {Keys::minBlackMark, Default::Text, "0", false, 0},
    {Keys::maxBlackMark, Default::Text, "0", false, 0},
    {Keys::defPeelRew, Default::Text, "0", false, 0},
    {Keys::defCutter, Default::Text, "0", false, 0},
    {Keys::defEdge, Default::Text, "0", false, 0},
    {Keys::rfid, Default::Text, "", false, 0},
    {Keys::UPS, Default::Bool, nullptr, false, 0},
    {Keys::SalesForce, Default::Bool, nullptr, false, 0},
    {Keys::isShared, Default::Bool, nullptr, false, 0},
    {Keys::printOff, Default::Text, "0,0", false, 0},
    {Keys::dithermode, Default::Text, "0", false, 0},
    {Keys::darkThreshold, Default::Text, "130", false, 0},
    {Keys::vpPrinterSpec, Default::Text, "", false, 0},
    {Keys::amazSpecial, Default::Bool, nullptr, false, 0},
    {Keys::forceExtrac, Default::Bool, nullptr, false, 0},
    {Keys::usePrinterSettings, Default::Bool, nullptr, false, 0},
    {Keys::checkOutOfPaper, Default::Bool, nullptr, false, 0},
    {Keys::startStop, Default::Text, "", false, 0},
    {Keys::isInstalling, Default::Bool, nullptr, true, 0},
};
static_assert(sizeof(kDefaults) / sizeof(kDefaults[0]) == 77, "the reset stores 77 keys");

// Keys that exist only once other code has stored them. PPDLoc is among them
// but is never taken from an imported file (see isKnownKey).
constexpr Key kKeysWithoutDefault[] = {
    Keys::DPIOpts, Keys::headwidth, Keys::prinGroup, Keys::slowdown, Keys::bufsize, Keys::slowPage, Keys::origRot,
};

// The table's compile-time check: the reset's keys, those without a default
// and PPDLoc are Keys::all, each once (in any letter case), so a constant
// added to Keys without a place here, or a key listed twice, does not
// compile. (That a wrong name does not compile needs no check: Key has no
// public constructor, so only the constants of Keys exist; see the
// static_asserts after this.)
constexpr bool sameLetters(const char *a, const char *b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b) {
        if (lower(*a) != lower(*b))
            return false;
    }
    // The loop ends when either text ends, so this is true only if both ended together: "Name"
    // against "Names" compares the terminator with "s" and fails.
    return *a == *b;
}

constexpr int timesInAll(Key key)
{
    int n = 0;
    for (const Key &k : Keys::all)
        n += sameLetters(k.latin1(), key.latin1()) ? 1 : 0;
    return n;
}

// Each listed key must occur exactly once in Keys::all, and the totals must agree: 1 for PPDLoc,
// 77 defaults and 7 keys without a default require Keys::all to hold 85. A new constant therefore
// needs a row in one of the two tables.
constexpr bool tableIsAll()
{
    int listed = 1; // PPDLoc
    if (timesInAll(Keys::PPDLoc) != 1)
        return false;
    for (const Default &d : kDefaults) {
        if (timesInAll(d.key) != 1)
            return false;
        ++listed;
    }
    for (const Key &k : kKeysWithoutDefault) {
        if (timesInAll(k) != 1)
            return false;
        ++listed;
    }
    return listed == int(std::size(Keys::all));
}
static_assert(tableIsAll(), "every key of Keys is in the record's table once");
static_assert(!std::is_constructible_v<Key, const char *> && !std::is_constructible_v<Key, QString>,
              "a key is named through Keys, never by a free string");

// The variant's type matters later: a Bool default reads as "True" or "False" through textForm, an
// Int default as digits.
QVariant defaultValue(const Default &d)
{
    switch (d.kind) {
    case Default::Bool:
        return QVariant(d.flag);
    case Default::Int:
        return QVariant(d.number);
    case Default::Text:
        break;
    }
    return QVariant(QString::fromLatin1(d.text));
}

} // namespace

// The record is filled completely before the global pointer changes. Code that still holds the old
// pointer keeps the old record and does not see the new values.
void SetPrintSetDefaults()
{
    auto record = std::make_shared<PrinterVars>();
    for (const Default &d : kDefaults)
        record->setValue(d.key, defaultValue(d));
    printerVars = record;
}

// Searches the two tables and not Keys::all, so PPDLoc is refused here although findKey finds it.
bool isKnownKey(const QString &key)
{
    for (const Default &d : kDefaults) {
        if (key.compare(d.key.name(), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const Key &k : kKeysWithoutDefault) {
        if (key.compare(k.name(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Accepts any letter case and returns the table's own constant, so a key stored through it for the
// first time gets the table's spelling. The read-back uses the empty result to tell a foreign
// name, which it then stores with keepStoredPiece.
std::optional<Key> findKey(const QString &name)
{
    for (const Key &k : Keys::all) {
        if (name.compare(k.name(), Qt::CaseInsensitive) == 0)
            return k;
    }
    return std::nullopt;
}

// The strict form of findKey, for callers that can't go on without a key: it throws where findKey
// returns nothing.
Key keyNamed(const QString &name)
{
    if (const std::optional<Key> key = findKey(name))
        return *key;
    throw UnknownKey(name);
}

} // namespace UtilityMod
