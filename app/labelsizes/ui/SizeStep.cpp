// The main window's handlers of the wizard's label-size step: the size
// popup, the list with Make Default and Remove, the custom-size fields, and
// the page's Back and Next. The list mirrors UtilityMod::sizes row for row;
// popup row r mirrors catalogue entry r, "Add Other Label Size" last.
#include "SizeStep.h"

#include "App.h"
#include "ButtonBox.h"
#include "Controls.h"
#include "DialogHook.h"
#include "SizeCatalogue.h"
#include "SizeControls.h"
#include "SizeListEdit.h"
#include "Window1.h"

using UtilityMod::LabelSizeRef;
using UtilityMod::SetDefaultLabelSizes;
using UtilityMod::SizeEditOutcome;
using UtilityMod::SizeEditState;
using UtilityMod::addCustomSize;
using UtilityMod::defaultSizeIndex;
using UtilityMod::defaultSizes;
using UtilityMod::makeDefault;
namespace SizeTexts = UtilityMod::SizeTexts;

namespace {

// The state of the step: the module's lists and the list's row tags.
SizeEditState stepState(Window1 *w)
{
    return SizeEditState::fromModule(SizeControls::listTags(w->sizesLst()));
}

// The step's two states. Custom: the typed-size fields instead of the popup.
void showCustomFields(Window1 *w, bool custom)
{
    for (QWidget *field : {static_cast<QWidget *>(w->widTxt()), static_cast<QWidget *>(w->heiTxt()),
                           static_cast<QWidget *>(w->sizNameFld()), static_cast<QWidget *>(w->measPop())})
        field->setVisible(custom);
    w->sizesPop()->setVisible(!custom);
    w->sizeDesclbl()->setText(custom ? SizeTexts::custom : SizeTexts::choosingAddsAtOnce);
}

void clearCustomFields(Window1 *w)
{
    w->widTxt()->clear();
    w->heiTxt()->clear();
    w->sizNameFld()->clear();
}

// Back to choosing: fields hidden and emptied, first popup row shown. The
// row is selected without the change handler, so nothing is added and the
// page does not fall back into its custom state when that row is "Add
// Other Label Size".
void backToChoosing(Window1 *w)
{
    showCustomFields(w, false);
    w->sizeCancelBtn()->hide();
    SizeControls::selectQuietly(w->sizesPop(), 0);
    clearCustomFields(w);
    w->custsizebut()->show();
}

// Takes the edited state, or shows why the edit was refused.
bool commit(Window1 *w, const SizeEditState &state, const SizeEditOutcome &outcome, int selectRow = -1)
{
    if (!outcome.ok) {
        DialogHook::msgBox(outcome.message);
        return false;
    }
    state.toModule();
    SizeControls::showList(w->sizesLst(), state, selectRow);
    return true;
}

// Removal shared by Remove and the Delete key; silent when refused.
void removeSelected(Window1 *w, bool tellWhenNoneSelected)
{
    const int row = w->sizesLst()->ListIndex();
    SizeEditState state = stepState(w);
    const QString name = row >= 0 && row < state.sizes.size() ? state.sizes.at(row)->Name : QString();
    const SizeEditOutcome outcome = removeSize(state, row);
    if (!outcome.ok) {
        if (tellWhenNoneSelected)
            DialogHook::msgBox(outcome.message);
        return;
    }
    commit(w, state, outcome);
    if (outcome.returnedToCatalogue)
        SizeControls::appendReturnedSize(w->sizesPop(), name);
}

} // namespace

namespace SizeStep {

void resetLabelSizeStep(Window1 *w)
{
    UtilityMod::sizes.clear();
    w->sizesLst()->DeleteAllRows();
    defaultSizeIndex = -1;
    SetDefaultLabelSizes();
    const int before = App::setupLayer;
    App::setupLayer = 0;
    if (!defaultSizes.isEmpty()) {
        SizeControls::fillPopup(w->sizesPop(), defaultSizes);
        w->custsizebut()->show();
        // Selecting runs the change handler: the choosing state, no add.
        w->sizesPop()->setListIndex(0);
    } else {
        // A make without catalogue (Brady): only typed sizes.
        w->sizesPop()->DeleteAllRows();
        showCustomFields(w, true);
        w->sizeCancelBtn()->hide();
        w->custsizebut()->hide();
    }
    App::setupLayer = before;
}

} // namespace SizeStep

// Fills the popup when the window's controls open: a heading row, the
// catalogue, "Add Other Label Size". The wizard's reset replaces these rows
// before the page can be shown.
void Window1::sizesPop_Open()
{
    App::setupLayer = 1;
    SetDefaultLabelSizes();
    PopupMenu *popup = sizesPop();
    popup->AddRow(QStringLiteral("Choose a label size"));
    for (const LabelSizeRef &size : std::as_const(defaultSizes))
        popup->AddRow(size->Name);
    popup->AddRow(SizeTexts::addOtherRow);
    popup->setListIndex(0);
    App::setupLayer = 0;
}

// A row chosen, by the user or by code: "Add Other Label Size" opens the
// custom-size fields; any other row shows the choosing state and, while the
// page is shown (App::setupLayer 2), adds that size at once.
void Window1::sizesPop_Change()
{
    if (SizeControls::popupIsSyncing())
        return;
    PopupMenu *popup = sizesPop();
    if (popup->Text() == SizeTexts::addOtherRow) {
        showCustomFields(this, true);
        sizeCancelBtn()->show();
        custsizebut()->hide();
        return;
    }
    showCustomFields(this, false);
    sizeCancelBtn()->hide();
    if (App::setupLayer == 2 && popup->ListIndex() >= 0)
        sizeAddBtn_Action();
}

// "Add Other Size Label": opens the custom-size fields. With no catalogue
// the name field takes the popup's place and there is nothing to go back to.
void Window1::custsizebut_Action()
{
    showCustomFields(this, true);
    if (defaultSizes.isEmpty()) {
        sizNameFld()->resize(239, sizNameFld()->height()); // the size popup's width
        sizeCancelBtn()->hide();
    } else {
        sizeCancelBtn()->show();
    }
    custsizebut()->hide();
}

// The unit starts as inches.
void Window1::measPop_Open()
{
    measPop()->setListIndex(1);
}

// The unit names the fields' hints; typed numbers stay as typed.
void Window1::measPop_Change()
{
    const QString unit = measPop()->Text();
    widTxt()->setPlaceholderText(QStringLiteral("Width (") + unit + QLatin1Char(')'));
    heiTxt()->setPlaceholderText(QStringLiteral("Height (") + unit + QLatin1Char(')'));
}

// "Add": in the choosing state moves the popup's size into the list; in the
// custom state checks and adds the typed size.
void Window1::sizeAddBtn_Action()
{
    if (!sizesPop()->isHidden()) {
        SizeEditState state = stepState(this);
        const int row = sizesPop()->ListIndex();
        const SizeEditOutcome outcome = addCatalogueSize(state, row);
        if (!commit(this, state, outcome))
            return;
        const int before = App::setupLayer;
        App::setupLayer = 0;
        SizeControls::selectQuietly(sizesPop(), -1);
        sizesPop()->RemoveRow(row);
        SizeControls::selectQuietly(sizesPop(), 0);
        App::setupLayer = before;
        return;
    }

    const LabelSizeRef typed = SizeControls::askTypedSize(sizNameFld()->text(), widTxt()->text(), heiTxt()->text(),
                                                          measPop()->Text() == QLatin1String("mm"));
    if (!typed)
        return;
    SizeEditState state = stepState(this);
    if (!commit(this, state, addCustomSize(state, typed)))
        return;
    clearCustomFields(this);
    if (!defaultSizes.isEmpty())
        backToChoosing(this);
}

// "Cancel" of the custom-size fields: back to choosing, nothing added.
void Window1::sizeCancelBtn_Action()
{
    backToChoosing(this);
}

void Window1::defLblSizBtn_Action()
{
    const int row = sizesLst()->ListIndex();
    SizeEditState state = stepState(this);
    commit(this, state, makeDefault(state, row), row);
}

void Window1::remLblSizBtn_Action()
{
    removeSelected(this, true);
}

// With a row selected, Backspace (the Mac's Delete key) or the forward Delete
// key removes it and every other key is swallowed; with none, the list
// handles the key.
bool Window1::sizesLst_KeyDown(const QString &key)
{
    if (sizesLst()->ListIndex() < 0)
        return false;
    if (SizeControls::isDeleteKey(key))
        removeSelected(this, false);
    return true;
}

bool Window1::sizesLst_CellBackgroundPaint(QPainter *g, int row, int)
{
    return SizeControls::paintStripe(sizesLst(), g, row);
}

void Window1::nextBtn9_Action()
{
    if (sizesLst()->ListCount() == 0) {
        DialogHook::msgBox(SizeTexts::needOneSize);
        return;
    }
    PagePanel3()->setValue(SizeStep::kWholePagePage);
}

void Window1::backBtn81_Action()
{
    PagePanel3()->setValue(SizeStep::kLocationPage);
}
