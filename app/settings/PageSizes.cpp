// The PPD's four page-size sections and the *PageSet records.
#include "SettingsPPD.h"
#include "SettingsPrivate.h"

#include "App.h"
#include "HelperMod.h"
#include "LabelSize.h"

#include <QLocale>
#include <QPageSize>
#include <QSize>

namespace UtilityMod {

// A size name as a PPD translation: it ends at the first ":", and "<" opens
// a hexadecimal code, so both (and control characters) go in that form.
QString sizeTranslation(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c == QLatin1Char(':') || c == QLatin1Char('<') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QLatin1Char('<') + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0')) + QLatin1Char('>');
        else
            out += c;
    }
    return out;
}

QSize defaultPageSetupPoints()
{
    const QPageSize::PageSizeId id = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
        ? QPageSize::Letter
        : QPageSize::A4;
    return QPageSize(id).sizePoints();
}

namespace {

struct SectionForm {
    const char *defaultPrefix;
    const char *entryPrefix;
};

// Kinds 1 to 4, in that order.
constexpr SectionForm kSections[] = {
    {"*DefaultPageSize: ", "*PageSize "},
    {"*DefaultPageRegion: ", "*PageRegion "},
    {"*DefaultImageableArea: ", "*ImageableArea "},
    {"*DefaultPaperDimension: ", "*PaperDimension "},
};

// The literal between a translation and its value: a colon and fifteen blanks.
const QString kEntrySeparator = QStringLiteral(":               ");

QString sectionValue(int kind, const QString &width, const QString &height)
{
    switch (kind) {
    case 1:
    case 2:
        return QStringLiteral("<</PageSize[") + width + QLatin1Char(' ') + height + QStringLiteral("]/ImagingBBox null>>setpagedevice");
    case 3:
        return QStringLiteral("0.0 0.0 ") + width + QLatin1Char(' ') + height;
    default:
        return width + QLatin1Char(' ') + height;
    }
}

QString entryLine(int kind, const QString &keyword, const QString &translation, const QString &width, const QString &height)
{
    return QLatin1String(kSections[kind - 1].entryPrefix) + keyword + QLatin1Char('/') + translation + kEntrySeparator
        + spe + sectionValue(kind, width, height) + spe + eol;
}

// The page lines of the extraction format text, each ending with LF: the
// extraction page in hundredths of a millimetre, when the record names a page
// and an area wider than 0, then every label size of the list. Millimetres
// are worked out first and then rounded down: a US Letter page of 612 points
// is 215.89999... mm, written 21589.
void buildFormatPages(QString &out)
{
    const PrinterVars &record = *printerVars;
    const bool hasPage = record.hasKey(Keys::extracPageWidth) || record.hasKey(Keys::extracPageHeight);
    const bool hasArea = record.hasKey(Keys::extracWidth) || record.hasKey(Keys::extracHeight);
    const auto floorHundredths = [](double millimetres) { return QString::number(qint64(std::floor(millimetres * 100.0))); };
    if (hasPage && hasArea && record.integer(Keys::extracWidth) > 0) {
        const double w = (double(record.integer(Keys::extracPageWidth)) / 72.0) * 25.4;
        const double h = (double(record.integer(Keys::extracPageHeight)) / 72.0) * 25.4;
        out += QStringLiteral("Extract=") + floorHundredths(w) + QLatin1Char(',') + floorHundredths(h) + QLatin1Char('\n');
    }
    for (const LabelSizeRef &size : std::as_const(sizes)) {
        out += size->Name + QLatin1Char('=') + floorHundredths(size->WidthMM()) + QLatin1Char(',')
            + floorHundredths(size->HeightMM()) + QLatin1Char(',') + QString::number(size->continuous) + QLatin1Char('\n');
    }
}

// Builds one kind, appending complete lines to out; a failure (missing key,
// default index past the list) leaves out as far as it got.
void buildSizes(int kind, QString &out)
{
    const PrinterVars &record = *printerVars;
    const QSize page = defaultPageSetupPoints();
    const qint64 modelCode = HelperMod::wholeNumber(leadingNumber(record.text(Keys::cupsModel)));
    const qint64 modelDigit = modelCode % 10;
    LabelSizeRef defaultSize;
    if (!sizes.isEmpty()) {
        const int index = defaultSizeIndex >= 0 ? defaultSizeIndex : 0;
        if (index >= sizes.size())
            return;
        defaultSize = sizes.at(index);
    }

    if (kind == 7) {
        for (const LabelSizeRef &size : std::as_const(sizes)) {
            // Whole hundredths at or below the stored millimetres: 6 inches
            // (152.39999... mm as a double) is written 15239.
            const qint64 w = HelperMod::wholeNumber(std::floor(100.0 * size->WidthMM()));
            const qint64 h = HelperMod::wholeNumber(std::floor(100.0 * size->HeightMM()));
            out += QStringLiteral("*PageSet=") + encodeField(size->Name, QStringLiteral("=|")) + QLatin1Char('=')
                + QString::number(w) + QLatin1Char(',') + QString::number(h) + QLatin1Char(',')
                + QString::number(size->continuous) + QLatin1Char('\n');
        }
        return;
    }
    if (kind < 1 || kind > 4)
        return;

    const bool extrac = record.boolean(Keys::extrac);
    const bool hasPage = record.hasKey(Keys::extracPageWidth) || record.hasKey(Keys::extracPageHeight);
    const bool hasArea = record.hasKey(Keys::extracWidth) || record.hasKey(Keys::extracHeight);

    QString defaultKeyword;
    if (!extrac) {
        if (!defaultSize)
            return; // nothing to name
        defaultKeyword = defaultSize->InternalName();
    } else if (!hasPage) {
        defaultKeyword = QStringLiteral("vrncExtrac");
    } else {
        defaultKeyword = record.integer(Keys::extracWidth) > 0 ? QStringLiteral("vrnExtrac")
                                                                            : QStringLiteral("vrncExtrac");
    }
    out += QLatin1String(kSections[kind - 1].defaultPrefix) + defaultKeyword + eol;

    if (!record.boolean(Keys::forceExtrac)) {
        for (const LabelSizeRef &size : std::as_const(sizes)) {
            qint64 w = HelperMod::InchesToPx(size->WidthInches());
            qint64 h = HelperMod::InchesToPx(size->HeightInches());
            // Dymo's printers lose 6 points each way while a queue is being
            // installed for the models whose code ends below 6.
            if (App::driverType.compare(QLatin1String("Dymo"), Qt::CaseInsensitive) == 0 && modelDigit < 6
                && record.boolean(Keys::isInstalling)) {
                w -= 6;
                h -= 6;
            }
            out += entryLine(kind, size->InternalName(), sizeTranslation(size->Name), QString::number(w), QString::number(h));
        }
    }

    if (hasPage && hasArea) {
        if (record.integer(Keys::extracWidth) > 0) {
            out += entryLine(kind, QStringLiteral("vrnExtrac"), QStringLiteral("Extract From Page"),
                             ppdSafe(record.textOr(Keys::extracPageWidth)),
                             ppdSafe(record.textOr(Keys::extracPageHeight)));
        } else {
            out += entryLine(kind, QStringLiteral("vrncExtrac"), QStringLiteral("Choose Label Size Here"),
                             QString::number(page.width()), QString::number(page.height()));
        }
    }
}

} // namespace

QString MakeSizes(int kind)
{
    QString out;
    try {
        if (!printerVars)
            return out;
        if (kind == 5)
            buildFormatPages(out);
        else
            buildSizes(kind, out);
    } catch (const KeyNotFound &missing) {
        qCWarning(lcSettings) << "page sizes stop at a missing key" << missing.key;
    }
    return out;
}

} // namespace UtilityMod
