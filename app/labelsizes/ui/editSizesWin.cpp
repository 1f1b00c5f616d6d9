#include "editSizesWin.h"

#include "App.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "SizeCatalogue.h"
#include "SizeControls.h"
#include "Window1.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

using UtilityMod::LabelSizeRef;
using UtilityMod::SetDefaultLabelSizes;
using UtilityMod::SizeEditOutcome;
using UtilityMod::SizeEditState;
using UtilityMod::addCatalogueSize;
using UtilityMod::addCustomSize;
using UtilityMod::defaultSizes;
using UtilityMod::makeDefault;
namespace SizeTexts = UtilityMod::SizeTexts;

namespace {

PushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &rect)
{
    auto *b = place(new PushButton(parent), name, rect);
    b->setText(caption);
    b->setAutoDefault(false); // Return means the window's default (keyPressEvent)
    return b;
}

} // namespace

editSizesWin::editSizesWin(Window1 *mainWindow)
    // An ordinary dialog over the main window, framed and with the window
    // manager's shadow: a frameless sheet read as part of the Maintenance
    // page it lay on, whose controls it seemed to cut through.
    : QDialog(mainWindow, Qt::Dialog)
    , m_main(mainWindow)
{
    setObjectName(QStringLiteral("editSizesWin"));
    setWindowTitle(QStringLiteral("Label/Page Sizes"));
    setModal(true);
    resize(694, 177);

    // Left half: title, description, the custom fields' row, the popup (or
    // the name field in its place) with Cancel and Add, and the button that
    // opens the custom fields.
    Label1 = place(new Label(this), "Label1", {20, 8, 327, 20});
    Label1->setText(QStringLiteral("Label/Page Sizes"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    // Four lines of the system font: from under the title down to the custom
    // fields' row.
    sizeDesclbl = place(new Label(this), "sizeDesclbl", {20, 28, 327, 56});
    sizeDesclbl->setWordWrap(true);
    sizeDesclbl->setAlignment(Qt::AlignCenter);
    sizeDesclbl->setText(SizeTexts::choosing);

    // Wide enough for the catalogue's long names at 96 dpi; Add sits below,
    // beside "Add Other Size Label".
    sizesPop = place(new PopupMenu(this), "sizesPop", {20, 117, 311, 20});
    widTxt = place(new TextField(this), "widTxt", {20, 84, 105, 25});
    widTxt->setAlignment(Qt::AlignRight);
    widTxt->setPlaceholderText(QStringLiteral("Width (mm)"));
    heiTxt = place(new TextField(this), "heiTxt", {136, 84, 105, 25});
    heiTxt->setAlignment(Qt::AlignRight);
    heiTxt->setPlaceholderText(QStringLiteral("Height (mm)"));
    measPop = place(new PopupMenu(this), "measPop", {252, 86, 79, 20});
    measPop->AddRows({QStringLiteral("mm"), QStringLiteral("in")});
    measPop->setListIndex(0);
    sizNameFld = place(new TextField(this), "sizNameFld", {20, 115, 174, 25});
    sizNameFld->setAlignment(Qt::AlignCenter);
    sizNameFld->setPlaceholderText(QStringLiteral("Name"));
    sizeCancelBtn = button(this, "sizeCancelBtn", QStringLiteral("Cancel"), {206, 117, 60, 20});
    sizeAddBtn = button(this, "sizeAddBtn", QStringLiteral("Add"), {271, 148, 60, 20});
    custsizebut = button(this, "custsizebut", QStringLiteral("Add Other Size Label"), {20, 148, 152, 20});

    // Right half: caption with Remove and Make Default, the list, Cancel and Done.
    labelSizeListLbl = place(new Label(this), "labelSizeListLbl", {359, 10, 120, 20});
    labelSizeListLbl->setText(QStringLiteral("Label Sizes"));
    remLblSizBtn = button(this, "remLblSizBtn", QStringLiteral("Remove"), {500, 10, 66, 20});
    defLblSizBtn = button(this, "defLblSizBtn", QStringLiteral("Make Default"), {576, 10, 100, 20});
    sizesLst = place(new Listbox(4, this), "sizesLst", {359, 36, 317, 104});
    // 17 % for the default mark: the form's 15 % cuts "Default" at 96 dpi.
    sizesLst->setColumnWidths(QStringLiteral("83%,0,0,17%"));
    sizesLst->verticalHeader()->setDefaultSectionSize(30);
    sizesLst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sizesLst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cancelBtn = button(this, "cancelBtn", QStringLiteral("Cancel"), {490, 148, 90, 20});
    doneBtn = button(this, "doneBtn", QStringLiteral("Done"), {586, 148, 90, 20});
    doneBtn->setDefault(true);

    // The custom fields start hidden: the window opens choosing from the catalogue.
    for (QWidget *field : {static_cast<QWidget *>(widTxt), static_cast<QWidget *>(heiTxt),
                           static_cast<QWidget *>(sizNameFld), static_cast<QWidget *>(measPop),
                           static_cast<QWidget *>(sizeCancelBtn)})
        field->hide();
    // The form's tab order (the custom fields come in at their place when
    // they show).
    chainTabs({sizesPop, sizeAddBtn, widTxt, heiTxt, sizNameFld, measPop, sizeCancelBtn, sizesLst, defLblSizBtn,
               custsizebut, doneBtn, cancelBtn, remLblSizBtn});

    connect(measPop, &PopupMenu::Change, this, &editSizesWin::measPop_Change);
    connect(sizesPop, &PopupMenu::Change, this, &editSizesWin::sizesPop_Change);
    connect(custsizebut, &PushButton::clicked, this, [this] { custsizebut_Action(); });
    connect(sizeCancelBtn, &PushButton::clicked, this, [this] { sizeCancelBtn_Action(); });
    connect(sizeAddBtn, &PushButton::clicked, this, [this] { sizeAddBtn_Action(); });
    connect(sizesLst, &Listbox::KeyDown, this, [this](const QString &key, bool *handled) { *handled = sizesLst_KeyDown(key); });
    connect(sizesLst, &Listbox::CellBackgroundPaint, this,
            [this](QPainter *g, int row, int column, bool *handled) { *handled = sizesLst_CellBackgroundPaint(g, row, column); });
    connect(defLblSizBtn, &PushButton::clicked, this, [this] { defLblSizBtn_Action(); });
    connect(remLblSizBtn, &PushButton::clicked, this, [this] { remLblSizBtn_Action(); });
    connect(doneBtn, &PushButton::clicked, this, [this] { doneBtn_Action(); });
    connect(cancelBtn, &PushButton::clicked, this, [this] { cancelBtn_Action(); });

    measPop_Open();
}

bool editSizesWin::editSizes(Window1 *mainWindow)
{
    mainWindow->retval = 0;
    editSizesWin window(mainWindow);
    window.fillFromPrinter();
    DialogHook::exec(&window);
    return mainWindow->retval == 0;
}

void editSizesWin::fillFromPrinter()
{
    // The copy: the printer's sizes, none tagged yet, the default where it
    // names a size.
    m_state = SizeEditState::fromModule({});
    SetDefaultLabelSizes();
    m_state.catalogue = defaultSizes;

    // A stored size named like a catalogue entry is that entry: tag it as a
    // catalogue size and stop offering the entry. Runs of blanks count as
    // one: the catalogue's names once had doubled blanks, which printers
    // set up then still store.
    for (int i = 0; i < m_state.sizes.size(); ++i) {
        const QString name = m_state.sizes.at(i)->Name.simplified();
        bool matched = false;
        for (int c = m_state.catalogue.size() - 1; c >= 0; --c) {
            if (m_state.catalogue.at(c)->Name.simplified().compare(name, Qt::CaseInsensitive) == 0) {
                m_state.catalogue.removeAt(c);
                matched = true;
            }
        }
        if (matched)
            m_state.tags[i] = 1;
    }
    SizeControls::showList(sizesLst, m_state);
    SizeControls::fillPopup(sizesPop, m_state.catalogue);
    sizesPop->setListIndex(0);
}

void editSizesWin::measPop_Open()
{
    measPop->setListIndex(1);
}

void editSizesWin::measPop_Change()
{
    const QString unit = measPop->Text();
    widTxt->setPlaceholderText(QStringLiteral("Width (") + unit + QLatin1Char(')'));
    heiTxt->setPlaceholderText(QStringLiteral("Height (") + unit + QLatin1Char(')'));
}

void editSizesWin::showCustomFields(bool custom)
{
    for (QWidget *field : {static_cast<QWidget *>(widTxt), static_cast<QWidget *>(heiTxt),
                           static_cast<QWidget *>(sizNameFld), static_cast<QWidget *>(measPop),
                           static_cast<QWidget *>(sizeCancelBtn)})
        field->setVisible(custom);
    sizesPop->setVisible(!custom);
    sizeDesclbl->setText(custom ? SizeTexts::custom : SizeTexts::choosing);
}

// Back to the catalogue: fields hidden and emptied, the popup's first row
// shown without its change handler (so that a popup holding only "Add Other
// Label Size" does not reopen the fields).
void editSizesWin::backToCatalogue()
{
    showCustomFields(false);
    SizeControls::selectQuietly(sizesPop, 0);
    widTxt->clear();
    heiTxt->clear();
    sizNameFld->clear();
    custsizebut->show();
}

bool editSizesWin::apply(const SizeEditOutcome &outcome, const SizeEditState &edited, int selectRow)
{
    if (!outcome.ok) {
        DialogHook::msgBox(outcome.message);
        return false;
    }
    m_state = edited;
    SizeControls::showList(sizesLst, m_state, selectRow);
    return true;
}

void editSizesWin::sizesPop_Change()
{
    if (SizeControls::popupIsSyncing())
        return;
    const bool custom = sizesPop->Text() == SizeTexts::addOtherRow;
    showCustomFields(custom);
    if (custom)
        custsizebut->hide();
}

void editSizesWin::custsizebut_Action()
{
    showCustomFields(true);
    custsizebut->hide();
}

void editSizesWin::sizeCancelBtn_Action()
{
    backToCatalogue();
}

void editSizesWin::sizeAddBtn_Action()
{
    if (!sizesPop->isHidden()) {
        SizeEditState edited = m_state;
        const int row = sizesPop->ListIndex();
        if (!apply(addCatalogueSize(edited, row), edited))
            return;
        SizeControls::selectQuietly(sizesPop, -1);
        sizesPop->RemoveRow(row);
        SizeControls::selectQuietly(sizesPop, 0);
        return;
    }

    const LabelSizeRef typed = SizeControls::askTypedSize(sizNameFld->text(), widTxt->text(), heiTxt->text(),
                                                          measPop->Text() == QLatin1String("mm"));
    if (!typed)
        return;
    SizeEditState edited = m_state;
    if (!apply(addCustomSize(edited, typed), edited))
        return;
    backToCatalogue();
}

void editSizesWin::removeSelected(bool tellWhenNoneSelected)
{
    const int row = sizesLst->ListIndex();
    SizeEditState edited = m_state;
    const QString name = row >= 0 && row < edited.sizes.size() ? edited.sizes.at(row)->Name : QString();
    const SizeEditOutcome outcome = removeSize(edited, row);
    if (!outcome.ok) {
        if (tellWhenNoneSelected)
            DialogHook::msgBox(outcome.message);
        return;
    }
    apply(outcome, edited);
    if (outcome.returnedToCatalogue)
        SizeControls::appendReturnedSize(sizesPop, name);
}

bool editSizesWin::sizesLst_KeyDown(const QString &key)
{
    if (sizesLst->ListIndex() < 0)
        return false;
    if (SizeControls::isDeleteKey(key))
        removeSelected(false);
    return true;
}

bool editSizesWin::sizesLst_CellBackgroundPaint(QPainter *g, int row, int)
{
    return SizeControls::paintStripe(sizesLst, g, row);
}

void editSizesWin::defLblSizBtn_Action()
{
    const int row = sizesLst->ListIndex();
    SizeEditState edited = m_state;
    apply(makeDefault(edited, row), edited, row);
}

void editSizesWin::remLblSizBtn_Action()
{
    removeSelected(true);
}

// Commits the copy and hands the list to the main window. A queue needs at
// least one page size, so an empty list is refused with the wizard's reason.
void editSizesWin::doneBtn_Action()
{
    if (m_state.sizes.isEmpty()) {
        DialogHook::msgBox(SizeTexts::needOneSize);
        return;
    }
    m_state.toModule();
    Listbox *mainList = m_main->sizesLst();
    mainList->DeleteAllRows();
    for (int i = 0; i < sizesLst->ListCount(); ++i) {
        mainList->AddRow({sizesLst->Cell(i, 0), sizesLst->Cell(i, 1), sizesLst->Cell(i, 2), sizesLst->Cell(i, 3)});
        mainList->setRowTag(i, sizesLst->RowTag(i));
    }
    m_finished = true;
    accept();
}

void editSizesWin::cancelBtn_Action()
{
    m_main->retval = 1;
    m_finished = true;
    reject();
}

// Closing the window any other way is a cancel: nothing was committed, so
// the queue is not installed again either.
void editSizesWin::closeEvent(QCloseEvent *event)
{
    if (!m_finished)
        m_main->retval = 1;
    QDialog::closeEvent(event);
}

// Escape declines the whole edit, as Cancel does. Return in the custom
// size's fields adds that size, as on the wizard's size page, and does not
// close the window; anywhere else it presses Done, the default.
void editSizesWin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cancelBtn_Action();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        QWidget *focus = focusWidget();
        const bool inCustomSize = focus == widTxt || focus == heiTxt || focus == sizNameFld || focus == measPop;
        QPushButton *pressed = inCustomSize ? static_cast<QPushButton *>(sizeAddBtn) : static_cast<QPushButton *>(doneBtn);
        if (pressed->isVisible() && pressed->isEnabled())
            pressed->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_editSizesWin.cpp"
