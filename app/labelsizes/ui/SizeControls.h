#pragma once

#include "SizeListEdit.h"

class Listbox;
class PopupMenu;
class QPainter;
class QWidget;

// Drawing the size editors' state into their controls; shared by the
// wizard's step and the size editor window, whose lists and popups have
// one layout.
namespace SizeControls {

// Refills the four-column size list from the state: the name in cell 0,
// "Default" in cell 3 of the default row, each row tagged. Selects row
// selectRow afterwards (none for -1).
void showList(Listbox *list, const UtilityMod::SizeEditState &state, int selectRow = -1);

// The list's row tags, in row order (a row without a tag reads as 0).
QList<int> listTags(const Listbox *list);

// Fills the popup with one row per catalogue entry and "Add Other Label
// Size" last; selects nothing.
void fillPopup(PopupMenu *popup, const QList<UtilityMod::LabelSizeRef> &catalogue);

// A size went back to the end of the catalogue: lists it just above the
// closing "Add Other Label Size" row. Raises no change event: the popup's
// selection is put back on the row it showed, or, when that was the
// closing row, on the closing row again.
void appendReturnedSize(PopupMenu *popup, const QString &name);

// Selects a row without running the popup's change handler.
void selectQuietly(PopupMenu *popup, int row);

// Whether the popup's change handler is to ignore the change now (set while
// the code above rearranges rows).
bool popupIsSyncing();

// The size the user typed, checked as a new size: a refusal is shown and
// gives none. In the Epson ColorWorks edition the user is asked whether the
// labels have gaps between them; "no" makes the size continuous.
UtilityMod::LabelSizeRef askTypedSize(const QString &name, const QString &widthText, const QString &heightText,
                                      bool metric);

// Whether a list key removes the selected size: Backspace (the Mac's
// Delete key, character 8) or the forward Delete key (character 127).
bool isDeleteKey(const QString &key);

// The faint stripe of even rows: the text colour at 2 % over the cell.
// Returns false so that the list still draws its background and selection.
bool paintStripe(QWidget *list, QPainter *g, int row);

} // namespace SizeControls
