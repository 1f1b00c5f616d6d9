#include "PrinterVars.h"

#include "HelperMod.h"

#include "SettingsPrivate.h"

#include <QRegularExpression>

namespace UtilityMod {

std::shared_ptr<PrinterVars> printerVars;
QString eol;
QString spe;

KeyNotFound::KeyNotFound(const QString &missing)
    : std::out_of_range("settings record lacks the key " + missing.toStdString())
    , key(missing)
{
}

int PrinterVars::indexOf(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant PrinterVars::value(const QString &key) const
{
    const int i = indexOf(key);
    if (i < 0)
        throw KeyNotFound(key);
    return m_entries.at(i).value;
}

void PrinterVars::setValue(const QString &key, const QVariant &value)
{
    const int i = indexOf(key);
    if (i >= 0)
        m_entries[i].value = value;
    else
        m_entries.append(Entry{key, value});
}

void PrinterVars::remove(const QString &key)
{
    const int i = indexOf(key);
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
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString PrinterVars::text(const QString &key) const
{
    return textForm(value(key));
}

QString PrinterVars::textOr(const QString &key, const QString &fallback) const
{
    const int i = indexOf(key);
    return i < 0 ? fallback : textForm(m_entries.at(i).value);
}

bool PrinterVars::boolean(const QString &key) const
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

qint64 PrinterVars::integer(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return HelperMod::wholeNumber(leadingNumber(textForm(v)));
}

double PrinterVars::number(const QString &key) const
{
    return leadingNumber(text(key));
}

double leadingNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok);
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
    const char *key;
    enum Kind { Text, Bool, Int } kind;
    const char *text;
    bool flag;
    int number;
};

constexpr Default kDefaults[] = {
    {"Connection", Default::Text, "", false, 0},
    {"DefaultQueue", Default::Bool, nullptr, true, 0},
    {"Address", Default::Text, "", false, 0},
    {"QueueName", Default::Text, "", false, 0},
    {"Backend", Default::Text, "vusb", false, 0},
    {"Name", Default::Text, "", false, 0},
    {"Location", Default::Text, "", false, 0},
    {"Make", Default::Text, "", false, 0},
    {"Model", Default::Text, "", false, 0},
    {"Language", Default::Text, "E", false, 0},
    {"DPI", Default::Text, "203", false, 0},
    {"Type", Default::Text, "TT", false, 0},
    {"Ribbon", Default::Bool, nullptr, false, 0},
    {"defHeat", Default::Text, "7", false, 0},
    {"minHeat", Default::Text, "0", false, 0},
    {"maxHeat", Default::Text, "15", false, 0},
    {"defSpeed", Default::Text, "5", false, 0},
    {"minSpeed", Default::Text, "1", false, 0},
    {"maxSpeed", Default::Text, "5", false, 0},
    {"cutter", Default::Text, "0", false, 0},
    {"rewinder", Default::Text, "0", false, 0},
    {"peeler", Default::Text, "0", false, 0},
    {"orient", Default::Text, "-1", false, 0},
    {"defGap", Default::Text, "0", false, 0},
    {"minGap", Default::Text, "0", false, 0},
    {"maxGap", Default::Text, "10", false, 0},
    {"defBarOff", Default::Text, "", false, 0},
    {"minBarOff", Default::Text, "0", false, 0},
    {"maxBarOff", Default::Text, "0", false, 0},
    {"cupsModel", Default::Text, "4", false, 0},
    {"extrac", Default::Bool, nullptr, false, 0},
    {"extracRot", Default::Text, "0", false, 0},
    {"extracTop", Default::Text, "0", false, 0},
    {"extracLeft", Default::Text, "0", false, 0},
    {"extracScale", Default::Text, "0", false, 0},
    {"extracWidth", Default::Text, "0", false, 0},
    {"extracHeight", Default::Text, "0", false, 0},
    {"extracPageWidth", Default::Text, "655", false, 0}, // 655, not A4's 595
    {"extracPageHeight", Default::Text, "842", false, 0},
    {"cropLeft", Default::Text, "0", false, 0},
    {"cropTop", Default::Text, "0", false, 0},
    {"cropWidth", Default::Text, "0", false, 0},
    {"cropHeight", Default::Text, "0", false, 0},
    {"repeatAcross", Default::Text, "1", false, 0},
    {"repeatDown", Default::Text, "1", false, 0},
    {"repeatHOff", Default::Text, "0", false, 0},
    {"repeatVOff", Default::Text, "0", false, 0},
    {"over", Default::Int, nullptr, false, 0},
    {"overTop", Default::Text, "", false, 0},
    {"overLeft", Default::Text, "", false, 0},
    {"overWidth", Default::Text, "", false, 0},
    {"overHeight", Default::Text, "", false, 0},
    {"overToTop", Default::Text, "", false, 0},
    {"overToLeft", Default::Text, "", false, 0},
    {"RawOut", Default::Bool, nullptr, false, 0},
    {"2+VAdjust", Default::Text, "0", false, 0},
    {"defReverse", Default::Text, "1", false, 0},
    {"defBlackMark", Default::Text, "0", false, 0},
    {"minBlackMark", Default::Text, "0", false, 0},
    {"maxBlackMark", Default::Text, "0", false, 0},
    {"defPeelRew", Default::Text, "0", false, 0},
    {"defCutter", Default::Text, "0", false, 0},
    {"defEdge", Default::Text, "0", false, 0},
    {"rfid", Default::Text, "", false, 0},
    {"UPS", Default::Bool, nullptr, false, 0},
    {"SalesForce", Default::Bool, nullptr, false, 0},
    {"isShared", Default::Bool, nullptr, false, 0},
    {"printOff", Default::Text, "0,0", false, 0},
    {"dithermode", Default::Text, "0", false, 0},
    {"darkThreshold", Default::Text, "130", false, 0},
    {"vpPrinterSpec", Default::Text, "", false, 0},
    {"amazSpecial", Default::Bool, nullptr, false, 0},
    {"forceExtrac", Default::Bool, nullptr, false, 0},
    {"usePrinterSettings", Default::Bool, nullptr, false, 0},
    {"checkOutOfPaper", Default::Bool, nullptr, false, 0},
    {"startStop", Default::Text, "", false, 0},
    {"isInstalling", Default::Bool, nullptr, true, 0},
};
static_assert(sizeof(kDefaults) / sizeof(kDefaults[0]) == 77, "the reset stores 77 keys");

// Keys that exist only once other code has stored them. PPDLoc is among them
// but is never taken from an imported file (see isKnownKey).
constexpr const char *kKeysWithoutDefault[] = {
    "DPIOpts", "headwidth", "prinGroup", "slowdown", "bufsize", "slowPage", "origRot",
};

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

void SetPrintSetDefaults()
{
    auto record = std::make_shared<PrinterVars>();
    for (const Default &d : kDefaults)
        record->setValue(QString::fromLatin1(d.key), defaultValue(d));
    printerVars = record;
}

bool isKnownKey(const QString &key)
{
    for (const Default &d : kDefaults) {
        if (key.compare(QLatin1String(d.key), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char *k : kKeysWithoutDefault) {
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace UtilityMod
