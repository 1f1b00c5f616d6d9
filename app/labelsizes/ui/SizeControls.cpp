/*
 * Carries the size editors' state into their list and popup and reads the row tags back. Code that
 * rearranges popup rows runs inside syncing, and the windows' change handlers ask popupIsSyncing
 * first and return, so such a change is not taken for the user's choice. askTypedSize turns the
 * typed fields into a size or shows why it can't.
 */
#include "SizeControls.h"

#include "App.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "SmallWindows.h"

#include <QPainter>

namespace SizeControls {

namespace {
// A count rather than a flag, so that a nested syncing call does not end the silence of the outer
// one.
int g_syncing = 0;

// Runs f with the popup's change handler silenced.
template <class F> void syncing(F f)
{
    // Only changes raised while f runs are silenced; one delivered later would find the count back
    // at 0.
    ++g_syncing;
    f();
    --g_syncing;
}
} // namespace

bool popupIsSyncing()
{
    return g_syncing > 0;
}

void showList(Listbox *list, const UtilityMod::SizeEditState &state, int selectRow)
{
    list->DeleteAllRows();
    for (int i = 0; i < state.sizes.size(); ++i) {
        list->AddRow({state.sizes.at(i)->Name, QString(), QString(),
                      i == state.defaultIndex ? UtilityMod::SizeTexts::defaultMarker : QString()});
        // The wizard's step rebuilds its state from these tags through listTags, so a row without
        // its tag would turn a typed size into a catalogue size.
        list->setRowTag(i, state.tags.value(i, 0));
    }
    list->setListIndex(selectRow);
}

QList<int> listTags(const Listbox *list)
{
    QList<int> tags;
    for (int i = 0; i < list->ListCount(); ++i)
        tags.append(list->RowTag(i).toInt());
    return tags;
}

void fillPopup(PopupMenu *popup, const QList<UtilityMod::LabelSizeRef> &catalogue)
{
    syncing([&] {
        popup->DeleteAllRows();
        for (const UtilityMod::LabelSizeRef &size : catalogue)
            popup->AddRow(size->Name); // a "-" entry shows as the separator line
        popup->AddRow(UtilityMod::SizeTexts::addOtherRow);
    });
}

void appendReturnedSize(PopupMenu *popup, const QString &name)
{
    syncing([&] {
        // Example: in "A, B, Add Other Label Size" last is 2. The closing row goes, the name
        // becomes row 2 and the closing row returns as row 3, selected again if it was shown
        // before.
        const int last = popup->ListCount() - 1;
        const bool closingShown = popup->ListIndex() == last && last >= 0;
        // The closing row is there unless the popup was left empty for a
        // make without catalogue; never remove a size row in its place.
        if (last >= 0 && popup->List(last) == UtilityMod::SizeTexts::addOtherRow)
            popup->RemoveRow(last);
        popup->AddRow(name);
        popup->AddRow(UtilityMod::SizeTexts::addOtherRow);
        if (closingShown)
            popup->setListIndex(popup->ListCount() - 1);
    });
}

void selectQuietly(PopupMenu *popup, int row)
{
    syncing([&] { popup->setListIndex(row); });
}

bool isDeleteKey(const QString &key)
{
    // The length test comes first because at(0) must not be called on an empty string.
    return key.size() == 1 && (key.at(0).unicode() == 8 || key.at(0).unicode() == 127);
}

bool paintStripe(QWidget *list, QPainter *g, int row)
{
    if (row % 2 != 0)
        return false;
    QColor tint = list->palette().color(QPalette::Text);
    tint.setAlphaF(0.02); // transparency 98 of 100
    // Fills the painter's whole clip, so the caller must have limited it to the cell.
    g->fillRect(g->clipBoundingRect(), tint);
    return false;
}

UtilityMod::LabelSizeRef askTypedSize(const QString &name, const QString &widthText, const QString &heightText,
                                      bool metric)
{
    const UtilityMod::CustomSizeCheck check = UtilityMod::checkCustomSize(name, widthText, heightText, metric);
    if (!check.size) {
        DialogHook::msgBox(check.message);
        return nullptr;
    }
    if (App::therver == 19) {
        // Epson ColorWorks prints both kinds of media; ask which this is.
        App::retstr = UtilityMod::SizeTexts::gapsQuestion;
        // App::retstr carries the question in and the answer out, so it is set before exec and
        // read straight after. An answer other than "no" leaves the size as checked.
        DialogHook::exec(answerwin::instance());
        if (App::retstr == QLatin1String("no"))
            check.size->continuous = 1;
    }
    return check.size;
}

} // namespace SizeControls
