#pragma once

#include "Keys.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class Canvas;
class CheckBox;
class PopupMenu;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class QWidget;

// The Default Settings window: a printer's print defaults within its
// model's ranges. Filled from the settings record as it is built (the main
// window's setadvanced); Save writes the default settings keys back, Cancel
// and the title-bar close tell the opener that nothing is to be re-installed.
// One instance at a time; closing destroys it.
//
// Opening it (the Maintenance tab's Adjust Default Settings):
//     Window1::instance()->retval = 0;
//     advancedSettings::instance()->ShowModal();
//     if (Window1::instance()->retval == 1) return; // cancelled
class advancedSettings : public QDialog {
    Q_OBJECT
public:
    // The shared instance: the open one, or a new one built and filled.
    static advancedSettings *instance();
    // The open instance, or null (creates nothing).
    static advancedSettings *current();
    // Shows the window modally (through the dialog hook) and returns when
    // it has closed.
    int ShowModal();

    // --- window properties ---
    bool isCustCut = false;
    QString origRot = QStringLiteral("0");
    int peelRewSel = 0;

    // --- controls ---
    Canvas *Rectangle1;
    QLabel *Label1;
    QWidget *Rectangle2;
    QLabel *ThermalTransferLbl;
    PopupMenu *ThermalTransfer;
    QLabel *darkDescLbl;
    QSlider *darknessSlider;
    QLabel *darknessLbl;
    QLabel *speedDescLbl;
    QSlider *speedSlider;
    QLabel *speedLbl;
    QLabel *EdgeDescLbl;
    PopupMenu *edgePop;
    QLabel *gapDescLbl;
    QSlider *gapSlider;
    QLabel *gapLbl;
    QLabel *barOffDescLbl;
    QSlider *barOffSlider;
    QLabel *barOffLbl;
    QPushButton *barOffBtn;
    QLabel *barOffDescLbl1;
    PopupMenu *presentpop;
    QComboBox *cutterCombo;
    QWidget *cutterUpDown;
    QToolButton *cutterUp;
    QToolButton *cutterDown;
    QLabel *cutterLbl;
    QLabel *revDescLbl;
    PopupMenu *revPop;
    QLabel *oriDescLbl;
    PopupMenu *oriPop;
    QLabel *dithDescLbl;
    PopupMenu *ditherPop;
    QLabel *darkThreshDescLbl;
    QSlider *darkThreshSlider;
    QLabel *darkThreshLbl;
    Canvas *darkThreshCanv;
    QPushButton *darkThreshBtn;
    QLabel *offDescLbl;
    QLineEdit *offLeftFld;
    QLineEdit *offTopFld;
    QLabel *offDescLbl6;
    CheckBox *oOPCheck;
    QLabel *oOPDescLbl;
    CheckBox *printerSetCheck;
    QLabel *printerSetDescLbl;
    QFrame *Separator1;
    QLabel *offDescLbl4;
    QLabel *offDescLbl3;
    QLabel *offDescLbl8;
    PopupMenu *leftpop;
    QLabel *offDescLbl7;
    PopupMenu *toppop;
    QLabel *offDescLbl1;
    QLineEdit *PDFVAdjustFld;
    QLabel *offDescLbl2;
    QPushButton *cancelBtn;
    QPushButton *saveBtn;

    // The slider loading rule: range and tick marks from the minimum and
    // maximum keys, value from the default key, then the read-out from the
    // default key's stored text with the suffix.
    void loadSlider(QSlider *slider, QLabel *readOut, UtilityMod::Key minKey, UtilityMod::Key maxKey,
                    UtilityMod::Key defKey, const QString &suffix);

public slots:
    void Event_Open();
    void saveBtn_Action();
    void cancelBtn_Action();
    void darknessSlider_ValueChanged();
    void speedSlider_ValueChanged();
    void gapSlider_ValueChanged();
    void barOffSlider_ValueChanged();
    void darkThreshSlider_ValueChanged();
    void darkThreshCanv_Paint(QPainter *g);
    void edgePop_Change();
    void ThermalTransfer_Change();
    void darkThreshBtn_Open();
    void barOffBtn_Open();
    void darkThreshBtn_Action();
    void barOffBtn_Action();
    void presentpop_Change();
    void cutterCombo_TextChanged();
    void cutterUpDown_Up();
    void cutterUpDown_Down();
    void revPop_Open();
    void oriPop_Open();
    void ditherPop_Open();
    void Rectangle1_Paint(QPainter *g);
    // Escape and the title-bar close: Cancel.
    void reject() override;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The form's size, its header band, and the band at its foot that Save
    // and Cancel take.
    static constexpr int kFormWidth = 570;
    static constexpr int kFormHeight = 623;
    static constexpr int kHeaderHeight = 49;
    static constexpr int kButtonBand = 48;

    advancedSettings();
    void gapSwitch(bool blackMark);
    bool typedValuesPass();
    static QPointer<advancedSettings> s_instance;
    QScrollArea *m_page = nullptr; // the rows' viewport
};
