#pragma once

#include <QString>
#include <QStringList>

// Tables of the hidden make list and of the label-type step.
namespace Wizard {

// The edition codes of the hidden make list's rows, in order; each row's
// text is the edition table's make name of its code. Editions 19 and 23 have
// no row.
QList<int> makeListEditions();
QStringList makeListRows();

// The editions whose label-type step has a road of its own.
inline constexpr int kPosEdition = 17;
inline constexpr int kColorWorksEdition = 19;
inline constexpr char kColorWorksMake[] = "Epson Colorworks";

// The question of the ColorWorks road, as it reads.
inline constexpr char kCutQuestion[] = "Do your want to cut the backing between each print?";
// The model codes for which the ColorWorks road opens the media-type window.
bool opensMediaTypeWindow(const QString &cupsModel);

// A paper row of the POS edition's label-type list and the cutter and
// drawer settings it stands for.
struct PosPaperRow {
    const char *text;
    const char *cutter;
    const char *defCutter; // "999": cut once, at the end of the job
    const char *peeler;    // "1": open the cash drawer
};
// The row of a label-type text (ignoring case), or nullptr for any other
// row (the "- " divider).
const PosPaperRow *posPaperRow(const QString &text);

} // namespace Wizard
