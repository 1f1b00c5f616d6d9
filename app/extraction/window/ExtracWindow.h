#pragma once

#include "ExtractionSave.h"
#include "HelperMod.h"
#include "instrWin.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <optional>

class Anchors;
class AreasPallette;
class Canvas;
class CheckBox;
class PagePanel;
class PopupMenu;
class PreviewControl;
class PushButton;
class QComboBox;
class QLabel;
class QPainter;
class QScrollArea;
class QRadioButton;
class QSlider;
class SelectCanvasModel;
class SelectControl;
class TextField;
class Timer;


// The extraction window: the editor with the sample page under the label
// frame, the preview of the labels the recipe cuts out, and the controls for
// size, scale, rotation, crop, repeats, move sections and the page-2
// adjustment. Save turns it into the extraction keys of the settings record
// (Extraction::saveExtraction); LoadSettings fills it from them.
//
// Two entries: the wizard's courier step shows the shared instance,
//     ExtracWindow::instance()->ShowModal();
// and Save or Cancel move the wizard on themselves. The Maintenance tab asks
//     if (ExtracWindow::ModifyExtraction()) { ...regenerate the PPD... }
// which builds a window of its own, loads the stored recipe into it and
// returns whether the user saved.
//
// Places are in window coordinates of the 894 x 600 form; controls above or
// left of the window (negative places) are parked there until a handler
// brings them in.
class ExtracWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 894;
    static constexpr int kHeight = 600;
    // The foot of the form: the two bars and the Save/Cancel box beside
    // them; the width the bars' controls take.
    static constexpr int kFootHeight = 74;
    static constexpr int kBarsWidth = 776;
    // The least page: the canvas's least height over the preview's (see
    // Event_MouseDrag), and a line between.
    static constexpr int kLeastPageHeight = 300 + 126 + 1;

    // The shared instance: built on first use (form, then Event_Open); a
    // closed window is no longer it.
    static ExtracWindow *instance();
    // The open shared instance, or null (builds nothing).
    static ExtracWindow *current();
    // The extraction window open in front (shared or the Maintenance
    // entry's), or null: where a PDF opened with the application goes.
    static ExtracWindow *openWindow();
    // Shows the window modally (through the dialog hook); returns when it closed.
    int ShowModal();
    // The Maintenance entry: a new window, LoadSettings, modal, saveValues.
    static bool ModifyExtraction();
    // A window of its own (not the shared one), its open handler run.
    static ExtracWindow *create();
    ~ExtracWindow() override;

    // --- properties ---
    bool saveValues = true;
    bool resizingPreview = false;
    bool showingAdv = false;
    int pre = 1;
    bool setting = false;
    int rotation = 0;
    Extraction::ShipmentArea shipment;
    bool multipleLabels() const { return m_multipleLabels; }
    void setMultipleLabels(bool on);

    // --- controls (named as the form names them) ---
    SelectControl *SelectControl1;
    Canvas *bgRect;
    Canvas *repeatBox;
    Canvas *saveCanBox;
    PreviewControl *PreviewControl1;
    Canvas *gapCanv;
    AreasPallette *AreasPallette1;
    Canvas *repeatsBack;
    Canvas *moveBox;
    Canvas *repeatsPopup;
    Timer *Timer1;
    // bottom bar
    QLabel *lblSizeLbl;
    PopupMenu *sizesPop;
    QLabel *rotLbl;
    PushButton *rotBtn;
    QLabel *scaleLbl;
    QSlider *scaleSlider;
    TextField *scaleFld;
    QLabel *pdfPageLbl;
    QComboBox *pdfPagePopup;
    // lower bar
    QLabel *cropLbl;
    CheckBox *cropCheck;
    PushButton *repeatBtn;
    PushButton *moveBtn;
    PushButton *addShipp;
    Canvas *Oval1;
    QLabel *Label13;
    QLabel *pdfVAdjustLbl;
    TextField *PDFVAdjustFld;
    QLabel *pdfVAdjustLbl1;
    // Save/Cancel
    PushButton *cancelBtn;
    PushButton *saveBtn;
    // gap strip
    QLabel *HorizGapLbl;
    TextField *HorizGapFld;
    QLabel *VertGapLbl;
    TextField *VertGapFld;
    // move overlay
    QLabel *moveLbl;
    CheckBox *moveCheck;
    PushButton *editSectBtn;
    PushButton *movePopCloseBtn;
    // Multiple Labels overlay
    PagePanel *repeatsPopPage;
    QLabel *Label1;
    PushButton *repeatsNBtn;
    PushButton *repeatsYBtn;
    QLabel *Label2;
    QLabel *acrLbl;
    TextField *accrFld;
    QLabel *dwnLbl;
    TextField *downFld;
    PushButton *repeatsPopDoneBtn;
    // parked
    QLabel *measLbl;
    QRadioButton *inmm(int index) const { return index == 0 ? m_inmm0 : m_inmm1; }
    QLabel *widLbl;
    TextField *labelWidFld;
    QLabel *heiLbl;
    TextField *labelHeiFld;
    CheckBox *barcodeChk;
    QLabel *remMargLbl;
    QLabel *topLbl;
    TextField *tMargFld;
    QLabel *topLbl1;
    QLabel *leftLbl;
    TextField *lMargFld;
    QLabel *leftLbl1;
    TextField *TextField2;
    TextField *TextField1;
    PushButton *saveBtn1;

    SelectCanvasModel &canvas() const;
    Anchors *anchors() const { return m_anchors; }
    // The instructions window the open handler showed.
    instrWin *shownInstructions() const { return m_instructions; }

    // --- localised texts ---
    static QString labelSize(const QString &language = QString());
    static QString rotationText(const QString &language = QString());
    static QString scale(const QString &language = QString());
    static QString PDFPage(const QString &language = QString());
    static QString CropText(const QString &language = QString());
    static QString CropHelpTag(const QString &language = QString());
    static QString repeatsButtonText(const QString &language = QString());
    static QString repeatsButtonHelpTag(const QString &language = QString());
    static QString move(const QString &language = QString());
    using QDialog::move;
    static QString moveHelpTag(const QString &language = QString());
    static QString ship(const QString &language = QString());
    static QString shipHelpTag(const QString &language = QString());
    static QString PDFPageAdjust(const QString &language = QString());
    static QString acrossText(const QString &language = QString());
    static QString downText(const QString &language = QString());
    static QString HGapText(const QString &language = QString());
    static QString repeatsText(const QString &language = QString());

    // The messages the window shows.
    static QString belowFiftyMessage();
    // The question "Add Shipment Extraction" asks while an area is recorded:
    // Yes records again, No removes the area, Cancel keeps it.
    static QString shipmentQuestion();
    static QString shipmentChoices();
    static QString barcodeMessage();
    static QString pageTwoHelp();
    // The question Escape asks before it closes a window holding work.
    static QString discardQuestion();
    static QString discardExplanation();
    // Whether anything was changed since the window was shown (a page
    // loaded, the frame moved or sized, repeats, crop, move sections...).
    bool holdsWork() const;
    // Repeat counts are kept within these (a larger grid would keep the
    // preview drawing for ever).
    static constexpr qint64 kMinCount = 1;
    static constexpr qint64 kMaxCount = 100;
    // The most a page is scaled by, in percent: the slider's end. A recipe
    // saved above it would come back with its frame in the pixels of the
    // saved scale while the page is shown at 100 %.
    static constexpr double kMostScale = 100;
    // The scales a typed value may take: 50 % up (1 % with Option held).
    static HelperMod::NumberRange scaleRange(bool option);
    // The decimal mark of the millimetre fields: the user's.
    static QChar decimalMark();

    // --- lifecycle (the open handler runs as the window is built) ---
    void Event_Open();
    void Event_Close();
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);
    void LoadSettings();
    static int ScreenFromXY(int x, int y);
    // The height the open handler gives a window of `height` on a screen of
    // `screenHeight` (-1: no screen holds the window's corner).
    static int openedHeight(int height, int screenHeight);
    // The window's state as Save reads it.
    Extraction::SaveSnapshot snapshot() const;

    // --- handlers ---
    void Timer1_Action();
    void cancelBtn_Action();
    void saveBtn_Action();
    void addShipp_Action();
    void saveBtn1_Action();
    void PreviewControl1_Open();
    void PreviewControl1_MouseMove(int x, int y);
    void PreviewControl1_MouseExit();
    void SelectControl1_RedrewCanvas();
    void SelectControl1_FileDropped(const QString &extension);
    void scaleFld_TextChange();
    bool scaleFld_KeyDown(const QString &key);
    void scaleFld_LostFocus();
    void scaleSlider_ValueChanged();
    void rotBtn_Action();
    void barcodeChk_Action();
    void sizesPop_Change();
    void pdfPagePopup_Open();
    void pdfPagePopup_Change();
    void labelWidFld_TextChange();
    void labelHeiFld_TextChange();
    void inmm_Action(int index);
    void tMargFld_TextChange();
    void lMargFld_TextChange();
    void cropCheck_Action();
    void Oval1_Paint(QPainter *g);
    bool Oval1_MouseDown(int x, int y);
    void Oval1_MouseUp(int x, int y);
    void repeatBtn_Action();
    void repeatsBack_Paint(QPainter *g);
    bool repeatsBack_MouseDown(int x, int y);
    void repeatsBack_MouseMove(int x, int y);
    void repeatsPopup_Paint(QPainter *g);
    void repeatsNBtn_Action();
    void repeatsYBtn_Action();
    bool accrFld_KeyDown(const QString &key);
    void accrFld_LostFocus();
    bool downFld_KeyDown(const QString &key);
    void downFld_LostFocus();
    void repeatsPopDoneBtn_Action();
    bool HorizGapFld_KeyDown(const QString &key);
    void HorizGapFld_LostFocus();
    bool VertGapFld_KeyDown(const QString &key);
    void VertGapFld_LostFocus();
    void moveBtn_Action();
    void moveBox_Paint(QPainter *g);
    void moveCheck_Action();
    void editSectBtn_Action();
    void movePopCloseBtn_Action();
    void SelectControl1_AddedMoveSection(const RectRef &source, const PointRef &destination);
    void SelectControl1_MovedMoveSection(int index);
    void SelectControl1_RemovedMoveSection(int index);
    void SelectControl1_MoveSelectionChanged(int index);
    void AreasPallette1_AddArea();
    void AreasPallette1_AreasDone();
    void AreasPallette1_RemoveArea(int index);
    void AreasPallette1_SelectionChanged(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ExtracWindow();
    void buildForm();
    void wireHandlers();
    void closeWindow();
    bool maintenanceTab() const;
    void commitScale();
    void applyScale(double percent);
    void showCanvasScale();
    void setSliderFromField(double value);
    bool applyCount(TextField *field, bool across);
    std::optional<double> typedScale() const;
    void refuse(const QString &message);
    void applyGap(TextField *field, bool horizontal);
    void openRepeatsOverlay();
    void redrawCanvas();
    // Sizes the sheet and its viewport to the window, the Save/Cancel box at
    // its foot; the part of the window the viewport takes (the page shown).
    void layOutSheet();
    QRect shownPage() const;
    // The question over the page, in the middle of what shows of it.
    void centreQuestion();

    static QPointer<ExtracWindow> s_shared;
    Anchors *m_anchors = nullptr;
    QWidget *m_sheet = nullptr;          // the page: the form but for its foot
    QScrollArea *m_scroll = nullptr;     // the sheet's viewport
    QWidget *m_bars = nullptr;           // the two bars at the foot
    QScrollArea *m_barsScroll = nullptr; // the bars' viewport, beside the Save/Cancel box
    QRadioButton *m_inmm0 = nullptr;
    QRadioButton *m_inmm1 = nullptr;
    bool m_multipleLabels = false;
    bool m_deleteOnClose = true;
    bool m_closed = false;
    bool m_overPreview = false;
    bool m_refusing = false; // a refused value's message is open
    QHash<const QWidget *, QString> m_acceptedText; // the count and gap fields' last taken texts
    bool m_placed = false;
    QStringList workKey() const;
    // True when nothing would be lost, or the user agreed to lose it.
    bool mayDiscard();
    QStringList m_openedWork; // workKey() when the window was first shown
    QPointer<instrWin> m_instructions;
};
