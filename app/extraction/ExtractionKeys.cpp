/*
 * Decides which texts count as recipe values, and converts lengths and numbers to and from such
 * texts. A value that arrives under a format-text key is matched to its table entry by
 * keyForFormatKey, and the form in that entry tells matchesForm which test to apply. In the other
 * direction the hundredths functions and plainNumber turn measurements into stored text, while
 * fieldNumber and moveListElement read text back. No state is kept beyond regular expressions
 * built once, but fieldNumber also depends on the application's decimal comma setting.
 */
#include "ExtractionKeys.h"

#include "App.h"
#include "HelperMod.h"
#include "MainMod.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

using UtilityMod::Keys;

namespace Extraction {

const std::array<ExtractionKey, 28> kExtractionKeys = {{
    {Keys::extrac, "vpExtrac", KeyForm::Boolean},
    {Keys::extracRot, "vpRot", KeyForm::Rotation},
    {Keys::extracScale, "vpScale", KeyForm::ScalePlacement},
    {Keys::extracPageWidth, "vpExtractPageWidth", KeyForm::Count},
    {Keys::extracPageHeight, "vpExtractPageHeight", KeyForm::Count},
    {Keys::extracWidth, "vpWidth", KeyForm::Placement},
    {Keys::extracHeight, "vpHeight", KeyForm::Placement},
    {Keys::extracTop, "vpTMarg", KeyForm::Placement},
    {Keys::extracLeft, "vpLMarg", KeyForm::Placement},
    {Keys::cropTop, "vpCropT", KeyForm::Integer},
    {Keys::cropLeft, "vpCropL", KeyForm::Integer},
    // With the crop off these are copies of the label size, "a|b" included.
    {Keys::cropWidth, "vpCropWid", KeyForm::Placement},
    {Keys::cropHeight, "vpCropHei", KeyForm::Placement},
    {Keys::repeatAcross, "vpRepAcc", KeyForm::Count},
    {Keys::repeatDown, "vpRepDwn", KeyForm::Count},
    {Keys::repeatHOff, "vpRepHMrg", KeyForm::Integer},
    {Keys::repeatVOff, "vpRepVMrg", KeyForm::Integer},
    {Keys::over, "vpOver", KeyForm::Count},
    {Keys::overTop, "vpOverT", KeyForm::MoveList},
    {Keys::overLeft, "vpOverL", KeyForm::MoveList},
    {Keys::overWidth, "vpOverW", KeyForm::MoveList},
    {Keys::overHeight, "vpOverH", KeyForm::MoveList},
    {Keys::overToTop, "vpOverTT", KeyForm::MoveList},
    {Keys::overToLeft, "vpOverTL", KeyForm::MoveList},
    {Keys::VAdjust, "vpUpDown", KeyForm::Number},
    {Keys::forceExtrac, "vpForceExtrac", KeyForm::Boolean},
    {Keys::amazSpecial, "vpAmazSpecial", KeyForm::Boolean},
    {Keys::startStop, "vpstartStop", KeyForm::PrinterText},
}};

const ExtractionKey *keyForFormatKey(const QString &formatKey)
{
    for (const ExtractionKey &entry : kExtractionKeys) {
        if (formatKey == QLatin1String(entry.formatKey))
            return &entry;
    }
    return nullptr;
}

namespace {

// Longer numbers than this are no length, scale or count of a label.
constexpr int kMaxDigits = 9;
// A printer start and stop text is a short command; anything longer is no
// value of ours.
constexpr int kMaxPrinterText = 255;

// Takes one to nine digits, so an accepted value such as 999999999 still fits a 32-bit int. Empty
// text and a plus sign are refused in both patterns.
bool isWhole(const QString &text, bool signAllowed)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,%1}$").arg(kMaxDigits));
    static const QRegularExpression count(QStringLiteral("^[0-9]{1,%1}$").arg(kMaxDigits));
    return (signAllowed ? whole : count).match(text).hasMatch();
}

bool isNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,%1}(\\.[0-9]{1,6})?$").arg(kMaxDigits));
    return number.match(text).hasMatch();
}

bool isPair(const QString &value, bool (*element)(const QString &))
{
    // Splitting keeps empty parts: "100|" yields "100" and "", and the element test refuses the
    // second. A value without a bar is a single part.
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() > 2)
        return false;
    for (const QString &part : parts) {
        if (!element(part))
            return false;
    }
    return true;
}

} // namespace

bool matchesForm(KeyForm form, const QString &value)
{
    switch (form) {
    case KeyForm::Boolean:
        return true; // any other text reads as false
    case KeyForm::Count:
        return isWhole(value, false);
    case KeyForm::Rotation:
        return value == QLatin1String("0") || value == QLatin1String("90") || value == QLatin1String("180")
            || value == QLatin1String("270");
    case KeyForm::Integer:
        return isWhole(value, true);
    case KeyForm::Placement:
        return isPair(value, [](const QString &p) { return isWhole(p, true); });
    case KeyForm::ScalePlacement:
        return isPair(value, [](const QString &p) { return isNumber(p); });
    case KeyForm::Number:
        return isNumber(value);
    case KeyForm::MoveList: {
        if (value.isEmpty())
            return true;
        if (!value.endsWith(QLatin1Char('|')))
            return false;
        // The closing bar is cut off before the split, since it would add an empty element:
        // "100|-5|" gives "100" and "-5". A lone "|" leaves one empty element and is refused.
        const QStringList parts = value.left(value.size() - 1).split(QLatin1Char('|'));
        for (const QString &part : parts) {
            if (!isWhole(part, true))
                return false;
        }
        return true;
    }
    case KeyForm::PrinterText:
        if (value.size() > kMaxPrinterText)
            return false;
        // isPrint lets a space through but refuses the halves of a surrogate pair, so characters
        // outside the Basic Multilingual Plane do not pass.
        for (const QChar c : value) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('"') || c == QLatin1Char(';')
                || c == QLatin1Char('=') || !c.isPrint())
                return false;
        }
        return true;
    }
    return false;
}

QString hundredthsFromMM(double millimetres)
{
    // Rounds twice, to two places in millimetres and to a whole number after the multiplication,
    // so a product just short of 15240 is still written as 15240.
    return QString::number(std::llround(MainMod::RoundDecimals(millimetres, 2) * 100.0));
}

QString hundredthsFromPx(double px)
{
    return hundredthsFromMM((px / 72.0) * 25.4);
}

QString floorHundredths(double millimetres)
{
    return QString::number(qint64(std::floor(millimetres * 100.0)));
}

QString plainNumber(double value)
{
    return MainMod::plainDecimal(value);
}

double fieldNumber(const QString &text)
{
    // Matches only the start of the text, with one separator at most, so "12.5 mm" reads as 12.5.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    QString found = m.captured(0).trimmed();
    if (found.contains(QLatin1Char(','))) {
        if (App::isComma != 1)
            found = found.left(found.indexOf(QLatin1Char(',')));
        else
            found.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double v = found.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QString moveListElement(const QString &list, int oneBasedIndex)
{
    // "100|250|" splits into three parts, the last one empty. Index 2 gives "250"; index 3, like
    // an index out of range, gives empty text, which fieldNumber reads as 0.
    const QStringList parts = list.split(QLatin1Char('|'));
    return oneBasedIndex >= 1 && oneBasedIndex <= parts.size() ? parts.at(oneBasedIndex - 1) : QString();
}

bool formatTrue(const QString &value)
{
    return value == QLatin1String("1") || value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace Extraction
