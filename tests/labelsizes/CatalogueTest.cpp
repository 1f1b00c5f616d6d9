// The size catalogue per make, the grids and their fraction names.
#include "App.h"
#include "PrinterVars.h"
#include "SizeCatalogue.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

using UtilityMod::Keys;

using namespace UtilityMod;

namespace {

// A sampled row of the built catalogue: its position, its full name, the size it holds and its
// page-size keyword.
struct Entry {
    int index;
    const char *name;
    // The size the record holds, which can differ from the figures in the name: the Brother row
    // "Label 103.6 x 164 mm" holds 104 mm, and the POS row named 79.00 holds 73 mm.
    double widthMM;
    double heightMM;
    const char *keyword;
};

// One run of ListOfTheMake: the make and settings put in place before the rebuild, then what the
// list must hold. The row is copied by gtest, and a copied initializer_list still points at the
// arrays behind kMakes, so the table has to keep static storage.
struct MakeRow {
    const char *label;
    const char *make;
    // Three cases are told apart: nullptr leaves printerVars without a record, an empty string
    // gives a record with Language and defEdge removed, and a key name gives a record holding
    // settingValue under that key.
    const char *settingKey; // nullptr: no settings record at all
    const char *settingValue;
    int edition;
    int isComma;
    // The full length of the list, separators included: colorWorksFull has 12 sizes, the separator
    // at index 12 and 6 continuous sizes, 19 in all.
    int count;
    // Positions that must hold a "-" entry. Further separators in the list go unreported, so a row
    // may name just some of them, as vivozDecimalComma does.
    std::initializer_list<int> separators;
    std::initializer_list<Entry> samples;
};

// The rows pair up around the settings that switch a list. Brother gets the 41-entry list with
// Language "z", but the 17-entry list with "E", without the key and without a record. Epson
// Colorworks gets its 6 continuous sizes alone with defEdge "1", and all 19 entries with "0", "3"
// or no key; one row spells the make in lower case.
const MakeRow kMakes[] = {
    {"vivozGeneric", "Vivoz", "Language", "E", 1, 0, 41, {5, 15, 20, 25, 30, 34, 36, 37, 40},
     {{0, "Label 4 x 6 inches 101.6 x 152.4 mm", 101.6, 152.4, "w288h432"},
      {6, "Label 4 x 1 inches 101.6 x 25.4 mm", 101.6, 25.4, "w288h72"},
      {14, "Label 4 x 11 inches 101.6 x 279.4 mm", 101.6, 279.4, "w288h792"},
      {24, "Label 3 1/4 x 5 83/100 inches 82.55 x 148.08 mm", 82.55, 148.082, "w234h420"},
      {26, "Label 2 x 1/2 inches 50.8 x 12.7 mm", 50.8, 12.7, "w144h36"},
      {31, "Label 2 1/4 x 1/2 inches 57.15 x 12.7 mm", 57.15, 12.7, "w162h36"},
      {38, "Label 1 1/2 x 1/2 inches 38.1 x 12.7 mm", 38.1, 12.7, "w108h36"}}},
    {"tscGeneric", "TSC", nullptr, nullptr, 2, 0, 41, {5, 40}, {}},
    {"vivozDecimalComma", "Vivoz", nullptr, nullptr, 1, 1, 41, {5, 36, 37, 40},
     {{4, "Label 4 x 6,25 inches 101,6 x 158,75 mm", 101.6, 158.75, "w288h450"},
      {24, "Label 3 1/4 x 5 83/100 inches 82,55 x 148,08 mm", 82.55, 148.082, "w234h420"}}},
    {"brotherZpl", "Brother", "Language", "z", 18, 0, 41, {5}, {}},
    {"brotherEpl", "Brother", "Language", "E", 18, 0, 17, {12, 16},
     {{0, "Label 17 x 54 mm", 17, 54, "w48h153"},
      {10, "Label 102 x 152 mm", 102, 152, "w289h431"},
      {11, "Label 103.6 x 164 mm", 104, 164, "w295h465"},
      {13, "12mm Circle", 12, 12, "w34h34"}}},
    {"brotherNoLanguageKey", "Brother", "", "", 18, 0, 17, {12, 16}, {}},
    {"brotherNoRecord", "Brother", nullptr, nullptr, 18, 0, 17, {12, 16}, {}},
    {"brotherComma", "Brother", "Language", "E", 18, 1, 17, {12, 16},
     {{11, "Label 103,6 x 164 mm", 104, 164, "w295h465"}}},
    {"brady", "Brady", "Language", "Z", 8, 0, 0, {}, {}},
    {"dymo", "Dymo", nullptr, nullptr, 10, 0, 67, {},
     {{0, "1744907 4 in x 6 in 4.11 x 6.28 inches 104.42 x 159.46 mm", 104.394, 159.512, "w296h452"},
      {58, "Banner 2.14 x 106.67 inches 54.33 x 2709.33 mm", 54.356, 2709.418, "w154h7680"},
      {59, "Continuous, Wide 2.14 x 11.00 inches 54.33 x 279.40 mm", 54.356, 279.4, "w154h792"},
      {61, "Label 1/2 x 1/4 inches 12.5 x 6.25 mm", 12.7, 6.35, "w36h18"},
      {65, "Label 40 x 20 mm", 40.64, 20.32, "w115h58"}}},
    {"dymoComma", "Dymo", nullptr, nullptr, 10, 1, 67, {},
     {{59, "Continuous, Wide 2,14 x 11,00 inches 54,33 x 279,40 mm", 54.356, 279.4, "w154h792"}}},
    {"postage", "Stamps", nullptr, nullptr, 14, 0, 8, {},
     {{0, "Label 1.375 x 1.375 inches 34.92 x 34.92 mm", 34.925, 34.925, "w99h99"},
      {2, "Label 2 1/4 x 7 1/12 inches 57.15 x 190.50 mm", 57.15, 190.5, "w162h540"},
      {3, "Label 1 1/8 x 2 inches 28.57 x 50 mm", 28.57, 50, "w81h142"},
      {7, "Label 4 1/2 x 6 1/2 inches 114.3 x 165.1 mm", 114.3, 165.1, "w324h468"}}},
    {"colorWorksFull", "Epson Colorworks", "defEdge", "0", 19, 0, 19, {12},
     {{0, "Label 51.00 x 51.00 mm", 51, 51, "w145h145"},
      {11, "Label 105.00 x 127.00 mm", 105, 127, "w298h360"},
      {13, "Continuous Label 51.00 x 51.00 mm", 51, 51, "w145h145vrnCont"},
      {18, "Continuous Label 76.00 x 127.00 mm", 76, 127, "w215h360vrnCont"}}},
    {"colorWorksOtherMedia", "epson colorworks", "defEdge", "3", 19, 0, 19, {12}, {}},
    {"colorWorksNoKey", "Epson Colorworks", "", "", 19, 0, 19, {12}, {}},
    {"colorWorksContinuousOnly", "Epson Colorworks", "defEdge", "1", 19, 1, 6, {},
     {{0, "Continuous Label 51,00 x 51,00 mm", 51, 51, "w145h145vrnCont"},
      {5, "Continuous Label 76,00 x 127,00 mm", 76, 127, "w215h360vrnCont"}}},
    {"posPaper", "POS Printer", nullptr, nullptr, 17, 0, 7, {3},
     {{0, "Continuous Paper 79.00 x 200.00 mm", 73, 200, "w207h567"},
      {2, "Continuous Paper 79.00 x 1000.00 mm", 73, 1000, "w207h2835"},
      {6, "Continuous Paper 62.00 x 1000.00 mm", 56, 1000, "w159h2835"}}},
};

// The catalogue is built into module-wide lists from App's fields and printerVars, so state is
// cleared on both sides of a run and no row sees the settings of the one before.
class CatalogueTest : public ::testing::TestWithParam<MakeRow> {
protected:
    void SetUp() override
    {
        App::resetState();
        resetSizeLists();
    }
    void TearDown() override
    {
        App::resetState();
        // The record made for one row would otherwise stay behind for tests that expect none.
        // SetUp leaves it alone because the test body drops it before choosing its own.
        printerVars.reset();
        resetSizeLists();
    }
};

// Sets up the make, rebuilds over a planted entry, compares length, separators and samples with
// the row, checks rules that hold for every name, and rebuilds once more to show that the result
// is repeatable.
TEST_P(CatalogueTest, ListOfTheMake)
{
    const MakeRow &row = GetParam();
    App::driverType = QString::fromLatin1(row.make);
    App::therver = row.edition;
    App::isComma = row.isComma;
    // Dropped before the choice below, so that a row with a null settingKey really runs without a
    // record.
    printerVars.reset();
    if (row.settingKey) {
        // Creates the record again after the reset; without this call the setValue and remove
        // calls below would go through an empty pointer.
        SetPrintSetDefaults();
        if (*row.settingKey)
            printerVars->setValue(UtilityMod::keyNamed(QString::fromLatin1(row.settingKey)), QString::fromLatin1(row.settingValue));
        else {
            // Both keys go, whatever the defaults put there, so one empty settingKey serves the
            // Brother case and the Colorworks case alike.
            printerVars->remove(Keys::Language);
            printerVars->remove(Keys::defEdge);
        }
    }
    // Left-overs of an earlier build or of the size step must not survive.
    defaultSizes.append(std::make_shared<LabelSize>(QStringLiteral("stale"), 1.0, 1.0, 0, false));
    SetDefaultLabelSizes();

    // An ASSERT, because the sample indexes below are used without a check of their own: they are
    // good as long as the list has the length the row states.
    ASSERT_EQ(defaultSizes.size(), row.count);
    for (int index : row.separators) {
        ASSERT_LT(index, defaultSizes.size());
        EXPECT_EQ(defaultSizes.at(index)->Name, QStringLiteral("-")) << index;
        // A separator is a 0 x 0 size, and its keyword follows from that.
        EXPECT_EQ(defaultSizes.at(index)->InternalName(), QStringLiteral("w0h0"));
    }
    for (const Entry &e : row.samples) {
        SCOPED_TRACE(e.name);
        const LabelSize &size = *defaultSizes.at(e.index);
        EXPECT_EQ(size.Name, QString::fromUtf8(e.name));
        // Names round to two decimals but the record does not: 5 83/100 inches is 5.83 x 25.4 =
        // 148.082 mm and is shown as 148.08. The tolerance of 0.001 is tight enough to fail a
        // record built from the rounded figure.
        EXPECT_NEAR(size.WidthMM(), e.widthMM, 0.001);
        EXPECT_NEAR(size.HeightMM(), e.heightMM, 0.001);
        EXPECT_EQ(size.InternalName(), QString::fromLatin1(e.keyword));
    }
    QStringList names;
    for (const LabelSizeRef &size : std::as_const(defaultSizes)) {
        // The record never changes through a rebuild; no comma reaches a figure.
        EXPECT_FALSE(row.isComma == 0 && size->Name.contains(QLatin1String(",")) && !size->Name.startsWith("Continuous,"))
            << size->Name.toStdString();
        // With the comma setting no dot may be left anywhere, so "2.14 x 11.00" has to read "2,14
        // x 11,00". The check above excuses names starting with "Continuous," because that comma
        // belongs to the words.
        EXPECT_FALSE(row.isComma == 1 && size->Name.contains(QLatin1Char('.'))) << size->Name.toStdString();
        EXPECT_NE(size->Name, QStringLiteral("stale"));
        // A name as the popup shows it: no doubled blank, none at either end.
        EXPECT_EQ(size->Name, size->Name.simplified()) << size->Name.toStdString();
        // Separators share the name "-" and would be counted as duplicates.
        if (size->Name != QLatin1String("-"))
            names << size->Name.toLower();
    }
    // These three makes are left out because the generic list repeats some names: its top sizes
    // stand in the grids again.
    if (QString::fromLatin1(row.make) != QLatin1String("Vivoz") && QString::fromLatin1(row.make) != QLatin1String("TSC")
        && QString::fromLatin1(row.make) != QLatin1String("Brother")) {
        // Named lists: no two names alike, not even without regard to case.
        EXPECT_EQ(names.removeDuplicates(), 0);
    }

    // A second rebuild, after the size step has taken and returned entries,
    // gives the same list again.
    QStringList first;
    for (const LabelSizeRef &size : std::as_const(defaultSizes))
        first << size->Name;
    // Moves the first entry to the end, so a rebuild that kept the old order or old entries would
    // show. Brady's list is empty, and takeFirst needs an entry to take.
    if (!defaultSizes.isEmpty())
        defaultSizes.append(defaultSizes.takeFirst());
    SetDefaultLabelSizes();
    QStringList second;
    for (const LabelSizeRef &size : std::as_const(defaultSizes))
        second << size->Name;
    // Compares names in order; the dimensions were checked on the first build.
    EXPECT_EQ(first, second);
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Makes, CatalogueTest, ::testing::ValuesIn(kMakes),
                         [](const auto &info) { return std::string(info.param.label); });

// Every Dymo row holds the two figures that stand before "inches" in its
// name (fractions at their value), except "Label 40 x 20 mm" (1.6 x 0.8 in).
TEST(DymoListTest, SizesAreTheInchFiguresOfTheNames)
{
    App::resetState();
    App::driverType = QStringLiteral("Dymo");
    SetDefaultLabelSizes();
    // Takes the single words on both sides of " x " just before "inches". In "1744907 4 in x 6 in
    // 4.11 x 6.28 inches" the first " x " fails, as "6" is followed by "in 4.11", and the match
    // gives 4.11 and 6.28. A mixed figure such as "2 1/4" would yield "1/4" alone, so Dymo names
    // must write each figure as one word.
    const QRegularExpression figures(QStringLiteral("(\\S+) x (\\S+) inches"));
    // Reads "1/2" as 1 / 2 = 0.5 and "4.11" as it stands. Text that is no number becomes 0 and so
    // fails the comparison.
    auto value = [](const QString &text) {
        const QStringList parts = text.split(QLatin1Char('/'));
        return parts.size() == 2 ? parts[0].toDouble() / parts[1].toDouble() : text.toDouble();
    };
    for (const LabelSizeRef &size : std::as_const(defaultSizes)) {
        SCOPED_TRACE(size->Name.toStdString());
        // Holds for the "Continuous, Wide" rows too: the word in a Dymo name does not set the
        // flag.
        EXPECT_EQ(size->continuous, 0);
        const QRegularExpressionMatch m = figures.match(size->Name);
        // A name without inch figures falls back to 1.6 x 0.8, so a second such name with another
        // size would fail here.
        const double w = m.hasMatch() ? value(m.captured(1)) : 1.6;
        const double h = m.hasMatch() ? value(m.captured(2)) : 0.8;
        EXPECT_DOUBLE_EQ(size->WidthInches(), w);
        EXPECT_DOUBLE_EQ(size->HeightInches(), h);
    }
}

// One call of Dec2Fraction and the exact text it must return, blanks included.
struct FractionRow {
    const char *label;
    double value;
    // True splits off the whole part, so 1.25 gives "1 1/4"; false keeps one fraction, "5/4".
    bool mixed;
    // The first character is the sign's place: a blank for zero and above, "-" below zero.
    const char *text;
};

class FractionTest : public ::testing::TestWithParam<FractionRow> {};

TEST_P(FractionTest, Dec2Fraction)
{
    const FractionRow &row = GetParam();
    // With 1000 as second argument 0.333333 comes out as 1/3, while 3.0001 becomes a plain 3,
    // since its rest would need a denominator of 10000.
    EXPECT_EQ(Dec2Fraction(row.value, 1000, row.mixed), QString::fromLatin1(row.text));
}

// Fractions come out reduced: 7.38 is 7 38/100 and reads "7 19/50". The two values near 3 differ
// in their blanks: 2.9999 gives a trailing one and 3.0001 does not, so callers that join the text
// must cope with both.
const FractionRow kFractions[] = {
    {"half", 0.5, true, " 1/2"},
    {"threeQuarters", 0.75, true, " 3/4"},
    {"oneAndAQuarter", 1.25, true, " 1 1/4"},
    {"improperQuarter", 1.25, false, " 5/4"},
    {"twoAndAHalf", 2.5, true, " 2 1/2"},
    {"threeEighths", 1.375, true, " 1 3/8"},
    {"hundredths", 5.83, true, " 5 83/100"},
    {"fiftieths", 7.38, true, " 7 19/50"},
    {"whole", 4, true, " 4"},
    {"zero", 0, true, " 0"},
    {"negativeMixed", -1.25, true, "-1 1/4"},
    {"negativeImproper", -1.25, false, "-5/4"},
    {"third", 0.333333, true, " 1/3"},
    {"justBelowWhole", 2.9999, true, " 3 "},
    {"tooFineForTheDenominator", 3.0001, true, " 3"},
};
INSTANTIATE_TEST_SUITE_P(Rows, FractionTest, ::testing::ValuesIn(kFractions),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(GridTest, InchGridAppendsAllButTheLastHeight)
{
    App::resetState();
    resetSizeLists();
    // An entry already in the list shows that the grid calls append and do not clear.
    defaultSizes.append(std::make_shared<LabelSize>(QStringLiteral("first"), 1.0, 1.0, 0, false));
    // Four heights add three sizes, 5.5 being left out. With "first" that makes the four entries
    // expected below, the next two calls adding none.
    makelabelsizes(2.25, {0.5, 1.25, 4, 5.5}, 1);
    makelabelsizes(1.25, {2.25}, 0); // one height: no size
    makelabelsizes(1.25, {}, 0);
    ASSERT_EQ(defaultSizes.size(), 4);
    EXPECT_EQ(defaultSizes.at(0)->Name, QStringLiteral("first"));
    EXPECT_EQ(defaultSizes.at(1)->Name, QStringLiteral("Continuous Label 2 1/4 x 1/2 inches 57.15 x 12.7 mm"));
    EXPECT_EQ(defaultSizes.at(3)->Name, QStringLiteral("Continuous Label 2 1/4 x 4 inches 57.15 x 101.6 mm"));
    // Keyword figures are 72 to the inch: 2.25 x 72 = 162 and 4 x 72 = 288. Kind 1 adds the
    // suffix.
    EXPECT_EQ(defaultSizes.at(3)->InternalName(), QStringLiteral("w162h288vrnCont"));
    EXPECT_EQ(defaultSizes.at(3)->WidthInches(), 2.25);
}

TEST(GridTest, MillimetreGridNamesAndEditions)
{
    struct Row {
        int edition;
        int isComma;
        // Passed on as the size's continuous value: 0 names a "Label", 1 a "Continuous Label" and
        // 2 a "Continuous Paper".
        qint64 kind;
        const char *name;
        const char *keyword;
    };
    // The keyword comes from the held size, so neither the comma nor the edition changes it: 51 /
    // 25.4 x 72 = 144.57 gives 145, and 76 mm gives 215. In edition 17 the paper's name shows 57
    // for a width of 51, 6 mm more, as the POS rows do with 79 for 73.
    const Row rows[] = {
        {1, 0, 0, "Label 51.00 x 76.00 mm", "w145h215"},
        {1, 1, 0, "Label 51,00 x 76,00 mm", "w145h215"},
        {1, 0, 1, "Continuous Label 51.00 x 76.00 mm", "w145h215vrnCont"},
        {1, 0, 2, "Continuous Paper 51.00 x 76.00 mm", "w145h215"},
        {17, 0, 2, "Continuous Paper 57.00 x 76.00 mm", "w145h215"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        App::resetState();
        App::therver = row.edition;
        App::isComma = row.isComma;
        resetSizeLists();
        // The closing 0 takes the place of the last height, which is left out, so one size is
        // made.
        makelabelsizesMM(51, {76, 0}, row.kind);
        ASSERT_EQ(defaultSizes.size(), 1);
        EXPECT_EQ(defaultSizes.at(0)->Name, QString::fromLatin1(row.name));
        EXPECT_EQ(defaultSizes.at(0)->WidthMM(), 51.0); // the name's width is not the size's
        EXPECT_EQ(defaultSizes.at(0)->continuous, row.kind);
        EXPECT_EQ(defaultSizes.at(0)->InternalName(), QString::fromLatin1(row.keyword));
    }
    App::resetState();
    resetSizeLists();
}

// Names are matched by equality when the size editor opens, so the number
// formats must not follow the user's locale.
TEST(GridTest, NamesDoNotDependOnTheLocale)
{
    App::resetState();
    // A default-constructed QLocale is the current default; it is kept to be put back at the end.
    const QLocale before;
    // German writes a decimal comma and groups thousands with a dot, so a formatter that followed
    // the default locale would change the texts below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatUpToTwoDecimals(127.0), QStringLiteral("127"));
    EXPECT_EQ(formatUpToTwoDecimals(148.082), QStringLiteral("148.08"));
    EXPECT_EQ(formatUpToTwoDecimals(101.6), QStringLiteral("101.6"));
    EXPECT_EQ(formatTwoDecimals(1000), QStringLiteral("1000.00"));
    resetSizeLists();
    makelabelsizes(4, {6, 0}, 0);
    EXPECT_EQ(defaultSizes.at(0)->Name, QStringLiteral("Label 4 x 6 inches 101.6 x 152.4 mm"));
    // The default locale is process-wide. The checks above are EXPECTs, which go on after a
    // failure, so this line is still reached.
    QLocale::setDefault(before);
    resetSizeLists();
}

} // namespace
