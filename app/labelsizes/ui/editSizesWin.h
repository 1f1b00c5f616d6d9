#pragma once

#include "SizeListEdit.h"

#include <QDialog>

class Label;
class Listbox;
class PopupMenu;
class PushButton;
class QPainter;
class TextField;
class Window1;

// The Maintenance tab's label-size editor: the sizes of an installed queue
// in a list, the make's remaining catalogue sizes in a popup, and the
// custom-size fields. It edits a copy of the printer's sizes; only "Done"
// puts the copy into UtilityMod::sizes, defaultSizes and defaultSizeIndex
// and into the main window's size list. "Cancel" and closing the window
// leave them as they were and set Window1::retval to 1.
class editSizesWin : public QDialog {
    Q_OBJECT
public:
    explicit editSizesWin(Window1 *mainWindow);

    // The opener's part of the Maintenance tab's page-size adjustment, after
    // the queue's sizes have been read back into UtilityMod::sizes: sets
    // retval to 0, fills a new window (stored sizes, the catalogue rebuilt
    // for the make without the sizes the printer has), shows it modally.
    // Returns true when the user pressed "Done": the PPD is to be written
    // and the queue installed again.
    static bool editSizes(Window1 *mainWindow);

    // Fills the list and the popup from the module's lists (opener steps 2
    // to 6).
    void fillFromPrinter();

    // The edited copy (tests read it while the window is open).
    const UtilityMod::SizeEditState &state() const { return m_state; }

    PopupMenu *sizesPop;
    PushButton *sizeAddBtn;
    TextField *widTxt;
    TextField *heiTxt;
    TextField *sizNameFld;
    PopupMenu *measPop;
    PushButton *sizeCancelBtn;
    Label *labelSizeListLbl;
    Listbox *sizesLst;
    Label *Label1;
    PushButton *defLblSizBtn;
    PushButton *custsizebut;
    Label *sizeDesclbl;
    PushButton *doneBtn;
    PushButton *cancelBtn;
    PushButton *remLblSizBtn;

    void measPop_Open();
    void measPop_Change();
    void sizesPop_Change();
    void custsizebut_Action();
    void sizeCancelBtn_Action();
    void sizeAddBtn_Action();
    bool sizesLst_KeyDown(const QString &key);
    bool sizesLst_CellBackgroundPaint(QPainter *g, int row, int column);
    void defLblSizBtn_Action();
    void remLblSizBtn_Action();
    void doneBtn_Action();
    void cancelBtn_Action();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showCustomFields(bool custom);
    void backToCatalogue();
    bool apply(const UtilityMod::SizeEditOutcome &outcome, const UtilityMod::SizeEditState &edited,
               int selectRow = -1);
    void removeSelected(bool tellWhenNoneSelected);

    Window1 *m_main;
    UtilityMod::SizeEditState m_state;
    bool m_finished = false;
};
