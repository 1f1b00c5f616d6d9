/*
 * Holds the fixed tables behind the make list and the label-type step and looks rows up in them.
 * The make list stores edition codes alone and takes each text from the edition table, so codes
 * and rows keep the same order.
 */
#include "MediaSteps.h"

#include "Editions.h"

namespace Wizard {

namespace {

// The make list's edition codes: the makes whose drivers the suite carries,
// the delivered one first.
constexpr int kMakeListEditions[] = {1, 3, 4, 5, 6, 7, 8, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 24};

// The columns follow PosPaperRow: text, cutter, defCutter, peeler.
constexpr PosPaperRow kPosPaperRows[] = {
    {"Continuous Paper (Cut Paper No Drawer)", "1", "999", "0"},
    {"Continuous Paper (No Cut No Drawer)", "0", "0", "0"},
    {"Continuous Paper (No Cut Open Drawer)", "0", "0", "1"},
    {"Continuous Paper (Cut And Open Drawer)", "1", "999", "1"},
};

constexpr const char *kMediaTypeModels[] = {"281", "28", "280", "282"};

} // namespace

QList<int> makeListEditions()
{
    return QList<int>(std::begin(kMakeListEditions), std::end(kMakeListEditions));
}

QStringList makeListRows()
{
    QStringList rows;
    // The result of editionFor() is used unchecked, so every code in the list needs an entry in
    // the edition table.
    for (const int code : kMakeListEditions)
        rows << QLatin1String(UtilityMod::editionFor(code)->make);
    return rows;
}

bool opensMediaTypeWindow(const QString &cupsModel)
{
    for (const char *code : kMediaTypeModels)
        if (cupsModel == QLatin1String(code))
            return true;
    return false;
}

const PosPaperRow *posPaperRow(const QString &text)
{
    // The pointer returned leads into the static table and stays valid.
    for (const PosPaperRow &row : kPosPaperRows)
        if (text.compare(QLatin1String(row.text), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

} // namespace Wizard
