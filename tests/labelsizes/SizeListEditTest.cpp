// The size editors' rules on the lists: what may enter, what goes back to
// the catalogue, and a default index that always names the marked size.
#include "App.h"
#include "PrinterVars.h"
#include "SizeCatalogue.h"
#include "SizeListEdit.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace UtilityMod;

namespace {

LabelSizeRef inches(const char *name, double w, double h)
{
    return std::make_shared<LabelSize>(QString::fromLatin1(name), w, h, qint64(0), false);
}

SizeEditState catalogueOf(std::initializer_list<LabelSizeRef> sizes)
{
    SizeEditState state;
    state.catalogue = QList<LabelSizeRef>(sizes);
    return state;
}

TEST(SizeListEditTest, OnlyRealCatalogueSizesEnterTheList)
{
    SizeEditState state = catalogueOf({inches("4x6", 4, 6), std::make_shared<LabelSize>("-", 0, 0, 0, true),
                                       inches("2x1", 2, 1)});
    // The separator, the "Add Other Label Size" row after the last entry,
    // and no row at all are refused without a change.
    for (int row : {1, 3, -1}) {
        const SizeEditOutcome outcome = addCatalogueSize(state, row);
        EXPECT_FALSE(outcome.ok) << row;
        EXPECT_EQ(outcome.message, SizeTexts::chooseCatalogueSize);
        EXPECT_TRUE(state.sizes.isEmpty());
        EXPECT_EQ(state.catalogue.size(), 3);
    }
    ASSERT_TRUE(addCatalogueSize(state, 2).ok);
    EXPECT_EQ(state.sizes.first()->Name, QStringLiteral("2x1"));
    EXPECT_EQ(state.tags, QList<int>{2});
    EXPECT_EQ(state.catalogue.size(), 2);
    EXPECT_EQ(state.defaultIndex, 0); // the first size of an empty list
}

TEST(SizeListEditTest, OnePageSizeKeywordOnlyOnce)
{
    App::resetState();
    App::driverType = QStringLiteral("Vivoz");
    SetDefaultLabelSizes();
    SizeEditState state;
    state.catalogue = defaultSizes;
    ASSERT_TRUE(addCatalogueSize(state, 0).ok); // "Label 4 x 6 inches ..."
    // The grid's own 4 x 6 inch row (entry 11, now 10) has the same keyword.
    const int gridRow = 10;
    ASSERT_EQ(state.catalogue.at(gridRow)->InternalName(), QStringLiteral("w288h432"));
    const SizeEditOutcome twice = addCatalogueSize(state, gridRow);
    EXPECT_FALSE(twice.ok);
    EXPECT_TRUE(twice.message.contains(QLatin1String("w288h432"))) << twice.message.toStdString();
    EXPECT_EQ(state.sizes.size(), 1);
    EXPECT_EQ(state.catalogue.size(), 40);

    // A typed 101.6 x 152.4 mm size is the same page; continuous is not.
    const CustomSizeCheck typed = checkCustomSize(QStringLiteral("Mine"), QStringLiteral("101.6"),
                                                  QStringLiteral("152.4"), true);
    ASSERT_TRUE(typed.size);
    EXPECT_FALSE(addCustomSize(state, typed.size).ok);
    typed.size->continuous = 1;
    EXPECT_TRUE(addCustomSize(state, typed.size).ok);
    EXPECT_EQ(state.tags.last(), kCustomSizeTag);
    EXPECT_EQ(state.defaultIndex, 0);
    resetSizeLists();
}

// A script of edits; after each the default index names the size that was
// marked, or -1 once that size is gone.
TEST(SizeListEditTest, DefaultFollowsItsSize)
{
    SizeEditState state = catalogueOf({inches("a", 1, 1), inches("b", 2, 2), inches("c", 3, 3)});
    ASSERT_TRUE(addCatalogueSize(state, 0).ok); // a, default
    ASSERT_TRUE(addCustomSize(state, inches("typed", 4, 5)).ok);
    ASSERT_TRUE(addCatalogueSize(state, 0).ok); // b
    ASSERT_TRUE(addCatalogueSize(state, 0).ok); // c
    EXPECT_EQ(state.defaultIndex, 0);
    ASSERT_TRUE(makeDefault(state, 2).ok); // b
    EXPECT_FALSE(makeDefault(state, 4).ok);
    EXPECT_FALSE(makeDefault(state, -1).ok);
    EXPECT_EQ(state.defaultIndex, 2);

    ASSERT_TRUE(removeSize(state, 0).ok); // a, above the default
    EXPECT_EQ(state.sizes.at(state.defaultIndex)->Name, QStringLiteral("b"));
    const SizeEditOutcome typedGone = removeSize(state, 0);
    ASSERT_TRUE(typedGone.ok);
    EXPECT_FALSE(typedGone.returnedToCatalogue); // a typed size is dropped
    EXPECT_EQ(state.sizes.at(state.defaultIndex)->Name, QStringLiteral("b"));
    ASSERT_TRUE(removeSize(state, 1).ok); // c, below the default
    EXPECT_EQ(state.defaultIndex, 0);
    const SizeEditOutcome defaultGone = removeSize(state, 0);
    ASSERT_TRUE(defaultGone.ok);
    EXPECT_TRUE(defaultGone.returnedToCatalogue);
    EXPECT_EQ(state.defaultIndex, -1);
    EXPECT_FALSE(removeSize(state, 0).ok);

    // The catalogue sizes came back at its end, as the same objects.
    QStringList names;
    for (const LabelSizeRef &size : std::as_const(state.catalogue))
        names << size->Name;
    EXPECT_EQ(names, (QStringList{"a", "c", "b"}));
    EXPECT_TRUE(state.tags.isEmpty());
}

// The printer bounds every size that enters, from the catalogue or typed,
// in either unit: up to a tenth wider than a 4 in head (4.4 in, 111.76 mm)
// prints, more does not, and the message names both widths; a head width
// that is not known bounds nothing. A ZPL printer's resolution bounds the
// length, and the filter takes no label longer than 100 in.
TEST(SizeListEditTest, SizesThePrinterCannotPrintStayOut)
{
    SizeEditState state = catalogueOf({inches("Wide 8x4", 8, 4), inches("4x6", 4, 6)});
    state.limits.headWidthInches = 4;
    const SizeEditOutcome wide = addCatalogueSize(state, 0);
    EXPECT_FALSE(wide.ok);
    EXPECT_EQ(wide.message, QStringLiteral("The label size \"Wide 8x4\" is 8 inches (203 mm) wide: wider than this "
                                           "printer prints. Its head is 4 inches across, so its labels may be at most "
                                           "4.4 inches (112 mm) wide."));
    EXPECT_TRUE(state.sizes.isEmpty());
    EXPECT_EQ(state.catalogue.size(), 2);
    ASSERT_TRUE(addCatalogueSize(state, 1).ok);

    const struct {
        const char *width;
        const char *height;
        bool metric;
        bool fits;
    } typed[] = {{"4.4", "6", false, true}, {"4.5", "6", false, false}, {"111.76", "152", true, true},
                 {"113", "152", true, false}};
    for (const auto &t : typed) {
        const CustomSizeCheck check = checkCustomSize(QStringLiteral("T %1").arg(QLatin1String(t.width)),
                                                      QLatin1String(t.width), QLatin1String(t.height), t.metric);
        ASSERT_TRUE(check.size) << t.width;
        const SizeEditOutcome outcome = addCustomSize(state, check.size);
        EXPECT_EQ(outcome.ok, t.fits) << t.width << (t.metric ? " mm" : " in") << ": " << outcome.message.toStdString();
        if (!t.fits) {
            EXPECT_TRUE(outcome.message.contains(QLatin1String("Its head is 4 inches across"))) << t.width;
        }
    }
    EXPECT_EQ(state.sizes.size(), 3);

    state.limits.headWidthInches = 0;
    EXPECT_TRUE(addCatalogueSize(state, 0).ok);

    // A ZPL printer at 600 dpi prints 53.3 in down a label at most (32000
    // dots); the editors take the limits of the printer being set up.
    state.limits.zplDotsDown = 600;
    EXPECT_TRUE(addCustomSize(state, inches("Roll 53", 4, 53)).ok);
    const SizeEditOutcome roll = addCustomSize(state, inches("Roll 60", 4, 60));
    EXPECT_FALSE(roll.ok);
    EXPECT_EQ(roll.message, QStringLiteral("The label size \"Roll 60\" is 60 inches long: longer than ZPL prints at 600 "
                                           "dpi (32000 dots, 53.3 inches at most)."));
    // The filter takes no label longer than 100 in, in EPL either.
    state.limits.zplDotsDown = 0;
    state.limits.printedByFilter = true;
    EXPECT_TRUE(addCustomSize(state, inches("Roll 100", 4, 100)).ok);
    EXPECT_EQ(addCustomSize(state, inches("Roll 101", 4, 101)).message,
              QStringLiteral("The label size \"Roll 101\" is 4 x 101 inches: larger than this printer's driver prints "
                             "(100 inches at most each way)."));
    SetPrintSetDefaults();
    printerVars->setValue(Keys::headwidth, QStringLiteral("2"));
    printerVars->setValue(Keys::Language, QStringLiteral("Z"));
    printerVars->setValue(Keys::DPI, QStringLiteral("300 600"));
    EXPECT_EQ(SizeEditState::fromModule({}).limits.headWidthInches, 2);
    EXPECT_EQ(SizeEditState::fromModule({}).limits.zplDotsDown, 600);
    EXPECT_TRUE(SizeEditState::fromModule({}).limits.printedByFilter);
    printerVars.reset();
    EXPECT_EQ(SizeEditState::fromModule({}).limits.headWidthInches, 0);
    SetPrintSetDefaults();
}

TEST(SizeListEditTest, ModuleRoundTripRepairsAStrayIndex)
{
    resetSizeLists();
    sizes = {inches("x", 1, 1), inches("y", 2, 2)};
    defaultSizeIndex = 5;
    SizeEditState state = SizeEditState::fromModule({-1});
    EXPECT_EQ(state.tags, (QList<int>{-1, 0}));
    EXPECT_EQ(state.defaultIndex, -1);
    state.defaultIndex = 1;
    state.toModule();
    EXPECT_EQ(defaultSizeIndex, 1);
    resetSizeLists();
}

struct TypedRow {
    const char *label;
    const char *name;
    const char *width;
    const char *height;
    bool metric;
    const char *locale; // the user's number format
    const char *message; // nullptr: accepted
    double widthInches;
    double heightInches;
};

class TypedSizeTest : public ::testing::TestWithParam<TypedRow> {};

TEST_P(TypedSizeTest, CheckCustomSize)
{
    const TypedRow &row = GetParam();
    const QLocale before;
    QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
    const CustomSizeCheck check = checkCustomSize(QString::fromUtf8(row.name), QString::fromUtf8(row.width),
                                                  QString::fromUtf8(row.height), row.metric);
    QLocale::setDefault(before);
    if (row.message) {
        EXPECT_FALSE(check.size);
        EXPECT_TRUE(check.message.startsWith(QString::fromUtf8(row.message))) << check.message.toStdString();
        return;
    }
    ASSERT_TRUE(check.size) << check.message.toStdString();
    EXPECT_EQ(check.size->Name, QString::fromUtf8(row.name)); // as typed, blanks kept
    EXPECT_NEAR(check.size->WidthInches(), row.widthInches, 1e-9);
    EXPECT_NEAR(check.size->HeightInches(), row.heightInches, 1e-9);
    EXPECT_EQ(check.size->continuous, 0);
}

const TypedRow kTyped[] = {
    {"inches", "Box", "4", "6", false, "en_US", nullptr, 4, 6},
    {"millimetres", "Box", "101.6", "152.4", true, "en_US", nullptr, 4, 6},
    {"nameKeptWithBlanks", "  Box  ", " 4 ", "6", false, "en_US", nullptr, 4, 6},
    {"decimalCommaLocale", "Kiste", "101,6", "152,4", true, "de_DE", nullptr, 4, 6},
    {"decimalPointInCommaLocale", "Kiste", "2.5", "1", false, "de_DE", nullptr, 2.5, 1},
    {"blankName", "   ", "4", "6", false, "en_US", "Please enter a name for this label size", 0, 0},
    {"blankWidthBeforeHeight", "Box", " ", "", false, "en_US", "Please enter a width for this label size", 0, 0},
    {"blankHeight", "Box", "4", "", false, "en_US", "Please enter a height for this label size", 0, 0},
    {"zeroWidth", "Box", "0", "6", false, "en_US", "The width \"0\" is not a number above 0.", 0, 0},
    {"negativeHeight", "Box", "4", "-6", false, "en_US", "The height \"-6\" is not a number above 0.", 0, 0},
    {"lettersWidth", "Box", "wide", "6", false, "en_US", "The width \"wide\" is not a number above 0.", 0, 0},
    {"notFinite", "Box", "4", "inf", false, "en_US", "The height \"inf\" is not a number above 0.", 0, 0},
    {"longestMetric", "Roll", "10000", "50", true, "en_US", nullptr, 10000 / 25.4, 50 / 25.4},
    {"pastLongestMetric", "Roll", "10000.01", "50", true, "en_US", "The width \"10000.01\" is too large", 0, 0},
    {"pastLongestInches", "Roll", "4", "394", false, "en_US", "The height \"394\" is too large", 0, 0},
    // The name is the size's text in the PPD: CUPS reads at most 80 bytes of
    // it (":" and "<" go in as four), in the PPD's character set (Latin-1).
    {"nameOf80", "01234567890123456789012345678901234567890123456789012345678901234567890123456789", "4", "6", false, "en_US", nullptr, 4, 6},
    {"nameOf81", "01234567890123456789012345678901234567890123456789012345678901234567890123456789X", "4", "6", false, "en_US", "The label size name \"", 0, 0},
    {"twentyColons", "::::::::::::::::::::", "4", "6", false, "en_US", nullptr, 4, 6},
    {"twentyOneColons", ":::::::::::::::::::::", "4", "6", false, "en_US", "The label size name \"", 0, 0},
    {"latin1Letters", "Größe 4x6 Étiquette", "4", "6", false, "en_US", nullptr, 4, 6},
    {"latin1Multiplication", "Größe 4×6 Étiquette", "4", "6", false, "en_US", nullptr, 4, 6},
    {"notLatin1", "Etikett 4×6 €", "4", "6", false, "en_US",
     "The label size name \"Etikett 4×6 €\" holds \"€\", which a printer description (ISO Latin-1) cannot carry.", 0, 0},
    {"hugeWidth", "Roll", "1e300", "6", false, "en_US", "The width \"1e300\" is too large", 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, TypedSizeTest, ::testing::ValuesIn(kTyped),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
