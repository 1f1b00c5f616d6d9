#include "SizeCatalogue.h"

#include "App.h"
#include "Editions.h"
#include "MainMod.h"
#include "PrinterVars.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcLabelSizes, "cardovel.labelsizes")

namespace UtilityMod {

namespace {

// A fixed catalogue row: its name before the decimal-comma conversion, and
// its width and height in the row's unit.
struct NamedSize {
    const char *name;
    double width;
    double height;
};

// The five named sizes that open the generic list, in inches.
constexpr NamedSize kGenericNamed[] = {
    {"Label 4 x 6 inches 101.6 x 152.4 mm", 4, 6},
    {"Label 2 x 1 inches 50.8 x 25.4 mm", 2, 1},
    {"Label 3 x 2 inches 76.2 x 50.8 mm", 3, 2},
    {"Label 4 x 3 inches 101.6 x 76.2 mm", 4, 3},
    {"Label 4 x 6.25 inches 101.6 x 158.75 mm", 4, 6.25},
};

// The inch grids of the generic list: one width, its heights. The last
// height of every grid only closes the list and makes no size, so the
// 1.25-inch grid adds nothing and no 13-inch label exists.
struct InchGrid {
    double width;
    std::initializer_list<double> heights;
};
const InchGrid kGenericGrids[] = {
    {4, {1, 2, 2.5, 3, 4, 6, 6.5, 8, 11, 13}},
    {3, {1, 1.25, 2, 3, 5}},
    {3.25, {2, 5, 5.5, 5.83, 7.38}},
    {2, {0.5, 1, 1.25, 4, 5.5}},
    {2.25, {0.5, 1.25, 4, 5.5}},
    {2.5, {1, 2}},
    {1.25, {2.25}},
    {1.5, {0.5, 1, 2}},
};

// Brother's millimetre list, whole millimetres; nullptr marks a separator.
// "Label 103.6 x 164 mm" is stored 104 mm wide: the list holds whole
// millimetres only.
constexpr NamedSize kBrotherList[] = {
    {"Label 17 x 54 mm", 17, 54},    {"Label 17 x 87 mm", 17, 87},    {"Label 23 x 23 mm", 23, 23},
    {"Label 29 x 90 mm", 29, 90},    {"Label 38 x 90 mm", 38, 90},    {"Label 39 x 48 mm", 39, 48},
    {"Label 52 x 29 mm", 52, 29},    {"Label 62 x 29 mm", 62, 29},    {"Label 62 x 100 mm", 62, 100},
    {"Label 102 x 51 mm", 102, 51},  {"Label 102 x 152 mm", 102, 152}, {"Label 103.6 x 164 mm", 104, 164},
    {nullptr, 0, 0},
    {"12mm Circle", 12, 12},         {"24mm Circle", 24, 24},         {"58mm Circle", 58, 58},
    {nullptr, 0, 0},
};

// Dymo's list, in inches: the two figures before "inches" in each name are
// the size; "Label 40 x 20 mm" is given as 1.6 x 0.8 inches.
constexpr NamedSize kDymoList[] = {
#include "DymoSizes.inc"
};

// The postage service's list; a row is in millimetres when metric is set.
struct PostageSize {
    const char *name;
    double width;
    double height;
    bool metric;
};
constexpr PostageSize kPostageList[] = {
    {"Label 1.375 x 1.375 inches 34.92 x 34.92 mm", 1.375, 1.375, false},
    {"Label 2 1/4 x 4 inches 57.15 x 100 mm", 57.15, 100, true},
    {"Label 2 1/4 x 7 1/12 inches 57.15 x 190.50 mm", 57.15, 190.5, true},
    {"Label 1 1/8 x 2 inches 28.57 x 50 mm", 28.57, 50, true},
    {"Label 1 x 2 1/8 inches 25.4 x 53.97 mm", 25.4, 53.97, true},
    {"Label 4 x 6 inches 101.6 x 152.4 mm", 4, 6, false},
    {"Label 4 x 6.16 inches 101.6 x 156.464 mm", 4, 6.16, false},
    {"Label 4 1/2 x 6 1/2 inches 114.3 x 165.1 mm", 4.5, 6.5, false},
};

// Epson ColorWorks and POS paper grids, in millimetres.
const QList<double> kColorWorksHeights = {51, 76, 127, 152};
const QList<double> kPosLengths = {200, 300, 1000, 0};

void appendSeparator()
{
    defaultSizes.append(std::make_shared<LabelSize>(kSeparatorName, 0, 0, 0, true));
}

void appendNamed(const char *name, double width, double height, bool metric)
{
    defaultSizes.append(std::make_shared<LabelSize>(MainMod::iscommafunc(QString::fromUtf8(name)), width,
                                                    height, qint64(0), metric));
}

void appendGenericList()
{
    for (const NamedSize &row : kGenericNamed)
        appendNamed(row.name, row.width, row.height, false);
    for (const InchGrid &grid : kGenericGrids) {
        appendSeparator();
        makelabelsizes(grid.width, QList<double>(grid.heights), 0);
    }
    appendSeparator();
}

void appendBrotherList()
{
    for (const NamedSize &row : kBrotherList) {
        if (!row.name) {
            appendSeparator();
            continue;
        }
        // The whole-number constructor: these rows are whole millimetres.
        defaultSizes.append(std::make_shared<LabelSize>(MainMod::iscommafunc(QString::fromUtf8(row.name)),
                                                        int(row.width), int(row.height), qint64(0), true));
    }
}

void appendDymoList()
{
    for (const NamedSize &row : kDymoList)
        appendNamed(row.name, row.width, row.height, false);
}

void appendPostageList()
{
    for (const PostageSize &row : kPostageList)
        appendNamed(row.name, row.width, row.height, row.metric);
}

// Full mode: four grids of labels with gaps, a separator, two grids of
// continuous labels. With continuous media chosen (defEdge "1") only the
// two continuous grids.
void appendColorWorksList()
{
    const bool continuousOnly = printerVars && printerVars->hasKey(Keys::defEdge)
        && printerVars->text(Keys::defEdge) == QLatin1String("1");
    if (!continuousOnly) {
        for (double width : {51.0, 76.0, 102.0, 105.0})
            makelabelsizesMM(width, kColorWorksHeights, 0);
        appendSeparator();
    }
    makelabelsizesMM(51, kColorWorksHeights, 1);
    makelabelsizesMM(76, kColorWorksHeights, 1);
}

void appendPosList()
{
    makelabelsizesMM(73, kPosLengths, 2);
    appendSeparator();
    makelabelsizesMM(56, kPosLengths, 2);
}

bool brotherSpeaksZpl()
{
    return printerVars && printerVars->hasKey(Keys::Language)
        && printerVars->text(Keys::Language).compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0;
}

QString postageMake()
{
    const Edition *edition = editionFor(14);
    return edition ? QString::fromUtf8(edition->make) : QString();
}

// Round to the nearest whole number, halves away from zero.
double roundAway(double value)
{
    return std::round(value);
}

QString wholeText(double value)
{
    return QString::number(qint64(roundAway(value)));
}

} // namespace

QString formatUpToTwoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString formatTwoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString Dec2Fraction(double value, int maxDenominator, bool mixed)
{
    const double a = std::fabs(value);
    const QString sign = value < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    double g = a - std::floor(a);
    if (g == 0)
        return sign + wholeText(a);

    // Walk the continued-fraction expansion; each step's denominator D is a
    // convergent's. Keep the closest one; on a tie the smaller D stays.
    double d = 1;
    double bestD = 0;
    double bestErr = 2 * a;
    while (roundAway(d / g) <= maxDenominator) {
        const double q = 1 / g;
        d *= q;
        g = q - std::floor(q);
        const double n = roundAway(a * d);
        const double den = roundAway(d);
        const double err = std::fabs(n / den - a);
        if (err < bestErr) {
            bestErr = err;
            bestD = d;
        }
        if (g == 0)
            break; // the expansion ended: the value is this fraction exactly
    }
    if (bestD == 0) // no denominator small enough: the nearest whole number
        return sign + wholeText(a);

    qint64 numerator = qint64(roundAway(a * bestD));
    const qint64 denominator = qint64(roundAway(bestD));
    QString whole;
    if ((mixed && numerator >= denominator) || denominator == 1) {
        whole = QString::number(numerator / denominator) + QLatin1Char(' ');
        numerator %= denominator;
    }
    QString fraction;
    if (numerator > 0)
        fraction = QString::number(numerator) + QLatin1Char('/') + QString::number(denominator);
    return sign + whole + fraction;
}

void makelabelsizes(double width, const QList<double> &heights, qint64 continuous)
{
    const QString prefix = continuous == 1 ? QStringLiteral("Continuous Label ") : QStringLiteral("Label ");
    // The fractions without their sign position: a size is never negative,
    // and the blank there doubled the blank before it ("Label  4 x  6").
    const QString widthFraction = Dec2Fraction(width, 1000, true).trimmed();
    const QString widthMM = formatUpToTwoDecimals(width * 25.4);
    for (int i = 0; i + 1 < heights.size(); ++i) {
        const double height = heights.at(i);
        const QString name = prefix + widthFraction + QStringLiteral(" x ") + Dec2Fraction(height, 1000, true).trimmed()
            + QStringLiteral(" inches ") + widthMM + QStringLiteral(" x ") + formatUpToTwoDecimals(height * 25.4)
            + QStringLiteral(" mm");
        defaultSizes.append(std::make_shared<LabelSize>(MainMod::iscommafunc(name), width, height, continuous, false));
    }
}

void makelabelsizesMM(double width, const QList<double> &heights, qint64 continuous)
{
    QString prefix = QStringLiteral("Label ");
    if (continuous == 1)
        prefix = QStringLiteral("Continuous Label ");
    else if (continuous == 2)
        prefix = QStringLiteral("Continuous Paper ");
    // The POS edition names its paper by the printer's full paper width,
    // 6 mm more than the printable width the size holds.
    const double shownWidth = App::therver == 17 ? width + 6 : width;
    const QString widthText = formatTwoDecimals(shownWidth);
    for (int i = 0; i + 1 < heights.size(); ++i) {
        const double height = heights.at(i);
        const QString name = prefix + widthText + QStringLiteral(" x ") + formatTwoDecimals(height) + QStringLiteral(" mm");
        defaultSizes.append(std::make_shared<LabelSize>(MainMod::iscommafunc(name), width, height, continuous, true));
    }
}

void SetDefaultLabelSizes()
{
    defaultSizes.clear();
    const QString make = App::driverType;
    auto is = [&make](const QString &name) { return make.compare(name, Qt::CaseInsensitive) == 0; };

    if (is(QStringLiteral("Dymo")))
        appendDymoList();
    else if (is(QStringLiteral("Brother")))
        brotherSpeaksZpl() ? appendGenericList() : appendBrotherList();
    else if (is(QStringLiteral("Brady")))
        ; // Brady's sizes are always typed by the user: no catalogue.
    else if (is(postageMake()))
        appendPostageList();
    else if (is(QStringLiteral("Epson Colorworks")))
        appendColorWorksList();
    else if (is(QStringLiteral("POS Printer")))
        appendPosList();
    else
        appendGenericList();
    qCDebug(lcLabelSizes) << "catalogue for" << make << "holds" << defaultSizes.size() << "entries";
}

} // namespace UtilityMod
