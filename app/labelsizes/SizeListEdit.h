#pragma once

#include "LabelSize.h"
#include "PPDText.h"

#include <QList>
#include <QString>

// What the two size editors (the wizard's label-size step and the
// Maintenance tab's size editor window) do with a printer's sizes: move a
// catalogue size into the printer's list and back, take a typed size, remove
// one, mark the default. The windows read their controls, call these, and
// show the outcome; the rules live here once.
namespace UtilityMod {

// The size step's mode, App::setupLayer: 2 while the
// wizard shows the label-size page (a catalogue row chosen then is added at
// once), 1 while the size popup is filled at window creation, 0 otherwise.
// Only the value 2 is ever tested.

// Row tag of a size the user typed; any other tag marks a catalogue size,
// which goes back to the catalogue when it is removed.
constexpr int kCustomSizeTag = -1;

// The texts the size editors show.
namespace SizeTexts {
inline const QString addOtherRow = QStringLiteral("Add Other Label Size");
inline const QString defaultMarker = QStringLiteral("Default");
inline const QString choosing = QStringLiteral(
    "Select a label size from the popup menu below and click the Add button to add it to the list of label sizes "
    "for this printer or choose Add Other Label Size in the menu to add an other size.");
// The wizard's size page adds a size as soon as its row is chosen.
inline const QString choosingAddsAtOnce = QStringLiteral(
    "Select a label size from the popup menu below to add it to the list of label sizes for this printer, or "
    "choose Add Other Label Size in the menu to add an other size.");
inline const QString custom =
    QStringLiteral("Enter a name for your other size, select the size units enter the size and click Add.");
inline const QString needName = QStringLiteral("Please enter a name for this label size");
inline const QString needWidth = QStringLiteral("Please enter a width for this label size");
inline const QString needHeight = QStringLiteral("Please enter a height for this label size");
inline const QString gapsQuestion = QStringLiteral("Do your labels have gaps between them?");
inline const QString selectToDefault = QStringLiteral("Please select a size in the list to make default.");
inline const QString selectToRemove = QStringLiteral("Please select a size in the list to remove.");
inline const QString needOneSize = QStringLiteral("You must add at least one size. Click the Add button to do this.");
inline const QString chooseCatalogueSize = QStringLiteral("Please choose a label size in the menu first.");
} // namespace SizeTexts

// A printer's sizes while they are edited: the list with one tag per entry,
// the catalogue still offered, and the default. defaultIndex is -1 or the
// index of the entry shown as "Default"; every operation below keeps it so.
struct SizeEditState {
    QList<LabelSizeRef> sizes;
    QList<int> tags;
    QList<LabelSizeRef> catalogue;
    int defaultIndex = -1;
    // What of the printer bounds every size added (its head width, ZPL's
    // length); nothing when there is no record.
    PrinterSizeLimits limits;

    // The module's lists (UtilityMod::sizes, defaultSizes, defaultSizeIndex)
    // with the given tags; missing tags read as 0 (a catalogue size), and an
    // index outside the list reads as -1. The limits are the settings
    // record's printer's.
    static SizeEditState fromModule(const QList<int> &tags);
    // Writes the three lists back into the module.
    void toModule() const;
};

// Outcome of one edit: ok, or refused with the message for the user. Nothing
// changes on a refusal.
struct SizeEditOutcome {
    bool ok = false;
    QString message;
    // A catalogue size left the list and went back to the end of the
    // catalogue (removal only).
    bool returnedToCatalogue = false;
};

// Whether the entry only divides the menus: a separator ("-") or a size
// without area, which no page size can carry.
bool isSeparator(const LabelSize &size);

// The entry of sizes whose page-size keyword equals the size's, or -1.
// Two such sizes would repeat one page-size choice in the PPD.
int sameKeywordIndex(const QList<LabelSizeRef> &sizes, const LabelSize &size);

// Moves catalogue entry row into the list (tagged row). The first size of an
// empty list becomes the default. Refused for a row outside the catalogue
// (the "Add Other Label Size" row, none chosen), a separator, a size the
// printer cannot print (printerSizeProblem), or a size whose page-size
// keyword is already in the list.
SizeEditOutcome addCatalogueSize(SizeEditState &state, int row);

// A typed size, checked: the name, width and height must not be blank
// (tested in that order), and width and height must be numbers above 0 in
// the user's number format (or with a decimal point). The name is kept as
// typed. size is null when message is set.
struct CustomSizeCheck {
    LabelSizeRef size;
    QString message;
};
CustomSizeCheck checkCustomSize(const QString &name, const QString &widthText, const QString &heightText,
                                bool metric);

// Appends a checked typed size (tag -1); never made the default. Refused
// when the printer cannot print it or its page-size keyword is already in
// the list.
SizeEditOutcome addCustomSize(SizeEditState &state, const LabelSizeRef &size);

// Removes entry row. A catalogue size goes back to the end of the
// catalogue; a typed one is dropped. The default follows its size: -1 when
// the default itself goes, one less when a size above it goes.
SizeEditOutcome removeSize(SizeEditState &state, int row);

// Marks entry row as the default.
SizeEditOutcome makeDefault(SizeEditState &state, int row);

// The number in a typed field: the user's number format first, then a plain
// decimal point; white space around it is ignored. ok false for anything
// else.
double parseTypedNumber(const QString &text, bool *ok);

} // namespace UtilityMod
