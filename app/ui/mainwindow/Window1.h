#pragma once

#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <QString>
#include <stdexcept>

#include "FormControls.h"

class AuthorizationShell;
class BlankToolbar;
class ButtonBox;
class LabelT;
class PushButtonT;
class ProgressWheel;
class TabView;
class loadingWin;
class QPainter;
class QScrollArea;
namespace Extraction {
struct SetAutoResult;
}

// A control looked up under its name has another class than its accessor
// returns.
class ControlClassError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The main window: the busy page, the tab bar, the Install tab with the
// wizard's 23 pages, the Maintenance tab, the advanced strip and the hidden
// and non-visual members. The form is built from one table of controls
// (Window1Form.inc); every control is reached through the accessor that
// bears its name. The handlers are plain member functions that the
// subsystems owning them define in their own folders.
class Window1 : public QMainWindow {
    Q_OBJECT
public:
    // Design size of the content area; the width never changes.
    static constexpr int kWidth = 736;
    static constexpr int kDesignHeight = 250;
    // The online postage service that the web-site question page names and
    // that the make list's row 13 holds.
    static const char *const kPostageServiceName;
    // The support e-mail address that the model page and the USB test page end with.
    static const char *const kSupportEmail;

    explicit Window1(QWidget *parent = nullptr);
    ~Window1() override;

    // The single shared instance, created on first use. A window made while
    // none exists becomes the shared instance as it is constructed, so that
    // its start-up may reach itself through instance().
    static Window1 *instance();
    // Whether the shared instance exists (without creating it).
    static bool hasInstance();

    // The window's height follows what it shows; the user cannot resize it.
    // Every height change goes through here (the width stays kWidth). The
    // content takes the height; the window, no more than the screen has
    // room for, scrolls the content where it is shorter.
    void setWindowHeight(int height);
    // The caption's enabled state follows the control's from now on.
    static void followEnabled(QWidget *caption, QWidget *control);
    // The content area, in which all places of the form are given.
    QWidget *content() const { return m_content; }

    // --- window state fields ---
    QString gport;
    QString gname;
    loadingWin *loader = nullptr;
    int retval = 0;
    bool dontReload = false;
    bool extracWinOpen = false;
    // Guarded: a container may delete itself while it is shown (closing
    // itself, or with its parent), and HideOverlay must then find nothing.
    QPointer<QWidget> OverlayedControl;
    int tries = 0;
    QString ShellReturned;

    // Whether the wizard stands on a page with choices a restart would lose.
    bool wizardHasWork() const;
    // Whether the tab's page is the one the window shows now.
    bool tabIsShown(qint64 index) const;
    // The Maintenance tab with its advanced strip, as an Alt- or
    // Control-click on its tab gives it (the menu's way there).
    void showMaintenanceWithStrip();
    // The Maintenance tab's height: its last row, or the advanced strip when
    // that shows; no band of the empty strip below (after a test label or
    // new default settings too).
    int maintenanceHeight() const;

    // --- courier presets (defined with the extraction settings) ---
    // The named preset from the help folder, through the preset transform;
    // empty text when it could not be fetched.
    static QString getautosettings(const QString &preset);
    // Stores the preset's recipe lines, fetches the example label and makes
    // it the extraction's sample page. The result tells the courier step
    // whether the preset gave anything usable and what to tell the user.
    static Extraction::SetAutoResult setautovars(const QString &presetText, const QString &picture);

    // --- control accessors (null when no control has the name; a control of
    // another class throws ControlClassError) ---
    PagePanel *mainPanel() const;
    Canvas *Rectangle1() const;
    LabelT *checkingInstallLbl() const;
    ProgressWheel *loadCanv() const;
    PushButtonT *unCompBtn() const;
    ProgressBar *loadBar() const;
    PagePanel *TabPanel1() const;
    PushButtonT *maintTestBtn() const;
    LabelT *StaticText322() const;
    PushButtonT *maintQueueBtn() const;
    LabelT *StaticText3221() const;
    PushButtonT *maintIntNameBtn() const;
    LabelT *StaticText32211() const;
    PushButtonT *maintDelBtn() const;
    LabelT *uninstLbl() const;
    PushButtonT *uninstBtn() const;
    LabelT *StaticText3222() const;
    PushButtonT *maintAdjDefBtn() const;
    LabelT *StaticText32221() const;
    PushButtonT *maintAdjExtracBtn() const;
    LabelT *StaticText32212() const;
    PushButtonT *maintExportBtn() const;
    PushButtonT *maintImportBtn() const;
    LabelT *StaticText32222() const;
    PushButtonT *maintAdjPageBtn() const;
    PagePanel *PagePanel3() const;
    PopupMenu *connectionPop() const;
    LabelT *StaticText131() const;
    PushButtonT *nextBtn3() const;
    PushButtonT *backBtn3() const;
    PagePanel *PagePanel4() const;
    PushButtonT *nextBtn4() const;
    PushButtonT *backBtn4() const;
    PopupMenu *printerPop() const;
    LabelT *StaticText1311() const;
    LabelT *collected() const;
    TextField *EditField6() const;
    LabelT *StaticText20() const;
    TextField *EditField5() const;
    LabelT *StaticText17() const;
    LabelT *StaticText18() const;
    CheckBox *CheckBox1() const;
    // Beside the port field while RAW's port is no port: why (its tooltip).
    LabelT *portHintLbl() const;
    Canvas *valIPCanv() const;
    PopupMenu *PopupMenu5() const;
    LabelT *StaticText171() const;
    PushButtonT *findprinters() const;
    LabelT *LabelT001() const;
    PopupMenu *printerModelPop() const;
    PushButtonT *nextBtn5() const;
    LabelT *StaticText13111() const;
    PushButtonT *backBtn5() const;
    PushButtonT *backBtn6() const;
    PushButtonT *ribbonNoBtn() const;
    LabelT *infoLblRibbon() const;
    PushButtonT *ribbonYesBtn() const;
    PushButtonT *printFromSalesForceNoBtn() const;
    LabelT *printFromSalesForceLbl() const;
    PushButtonT *printFromSalesForceYesBtn() const;
    PushButtonT *printFromSalesForceBackBtn() const;
    Canvas *completeIcon() const;
    LabelT *instCompLbl() const;
    LabelT *instCompLbl2() const;
    PushButtonT *instAnotherBtn() const;
    PushButtonT *backBtn81111() const;
    TextField *EditField3() const;
    LabelT *StaticText9() const;
    PushButtonT *nextBtn7() const;
    PushButtonT *backBtn7() const;
    LabelT *locationLbl() const;
    TextField *EditField4() const;
    PushButtonT *backBtn8() const;
    PushButtonT *nextBtn8() const;
    LabelT *locationLbl112() const;
    PushButtonT *nextBtn821() const;
    PushButtonT *backBtn81131() const;
    PopupMenu *courierPop() const;
    LabelT *locationLbl1() const;
    PushButtonT *PushButton10() const;
    PushButtonT *nextBtn10() const;
    PushButtonT *backBtn82() const;
    LabelT *Label1() const;
    PushButtonT *backBtn8113() const;
    PushButtonT *nextBtn11() const;
    PushButtonT *backBtn811() const;
    LabelT *locationLbl11() const;
    PushButtonT *customExtracBtn() const;
    PopupMenu *extracPresetPop() const;
    LabelT *Label2() const;
    PopupMenu *pageSizPop() const;
    LabelT *locationLbl111() const;
    TextField *nameFld2() const;
    PushButtonT *nextBtn12() const;
    PushButtonT *backBtn8112() const;
    LabelT *StaticText16() const;
    PushButtonT *AddPrinterBackBtn() const;
    PushButtonT *addPrinterBtn() const;
    LabelT *checkingInstallLbl1() const;
    ProgressWheel *printInstallSpin() const;
    PushButtonT *didPrintBtn() const;
    PushButtonT *didNotPrintBtn() const;
    LabelT *StaticText13112() const;
    PopupMenu *printerPop1() const;
    PushButtonT *testAppleBtn() const;
    PopupMenu *sizesPop() const;
    PushButtonT *nextBtn9() const;
    PushButtonT *backBtn81() const;
    PushButtonT *sizeAddBtn() const;
    LabelT *sizeDesclbl() const;
    PopupMenu *measPop() const;
    TextField *heiTxt() const;
    TextField *widTxt() const;
    TextField *sizNameFld() const;
    PushButtonT *sizeCancelBtn() const;
    LabelT *labelSizeListLbl() const;
    Listbox *sizesLst() const;
    LabelT *Label3() const;
    PushButtonT *defLblSizBtn() const;
    PushButtonT *custsizebut() const;
    PushButtonT *remLblSizBtn() const;
    LabelT *startLbl1() const;
    PushButtonT *nextBtn822() const;
    Label *Label16() const;
    PushButtonT *backBtn8114() const;
    PushButton *StartBtn() const;
    PopupMenu *manufacturerpop() const;
    LabelT *startLbl3() const;
    PushButtonT *whatAppBackBtn() const;
    LabelT *locationLbl1121() const;
    PushButtonT *backBtn8113111() const;
    PushButtonT *backBtn82111() const;
    PopupMenu *labeltypepop() const;
    LabelT *locationLbl11211() const;
    PushButtonT *backBtn20() const;
    PushButtonT *nextBtn20() const;
    PopupMenu *ditherpop() const;
    LabelT *locationLbl112111() const;
    LabelT *locationLbl112112() const;
    PushButtonT *amazNoBtn() const;
    PushButtonT *amazYesBtn() const;
    Canvas *upsCanv() const;
    PushButtonT *printFromUPSNoBtn() const;
    PushButtonT *printFromUPSYesBtn() const;
    LabelT *printFromUPSLbl() const;
    PushButtonT *whatAppNextBtn() const;
    SegmentedButton *FullPageLblSeg() const;
    LabelT *StaticText32() const;
    LabelT *Label10() const;
    PushButtonT *maintCalibrateBtn() const;
    LabelT *Label11() const;
    PushButtonT *maintResetPrinterBtn() const;
    Canvas *ChoosePrinterRect() const;
    PushButtonT *refrBtn() const;
    PopupMenu *port() const;
    LabelT *StaticText31() const;
    ProgressWheel *portloader() const;
    LabelT *LabelT1() const;
    PushButtonT *maintNetBtn() const;
    LabelT *LabelMedType() const;
    PushButtonT *butMedType() const;
    LabelT *demoTxt1() const;
    TabView *MainTabs() const;
    Listbox *ListBox1() const;
    Listbox *ListBox2() const;
    AuthorizationShell *authSh() const;
    Timer *tmPoller() const;
    LabelT *titleTxt() const;
    Timer *IPCheckTimer() const;
    PopupMenu *PopupMenu3() const;
    PushButtonT *advSettBtn() const;
    LabelT *makeLbl() const;
    UDPSocket *RelPrinterSocket() const;
    Canvas *OverlayCanvas() const;
    Label *Label15() const;
    Canvas *AdvRect() const;
    PushButtonT *pauseSaveBtn() const;
    TextField *pauseTxt() const;
    LabelT *pauseLbl() const;
    PushButtonT *delChunkSaveBtn() const;
    TextField *chunkTxt() const;
    LabelT *chunkLbl() const;
    TextField *delayTxt() const;
    LabelT *delayLbl() const;
    CheckBox *debugChk() const;
    LabelT *debugLbl() const;
    PushButtonT *sendBtn() const;
    TextField *sendTxt() const;
    LabelT *sendLbl() const;
    PushButtonT *sendBtn1() const;
    LabelT *sendLbl1() const;
    TextField *sendFile() const;
    LabelT *sendLbl2() const;
    ButtonBox *startNextBtn1() const;
    LabelT *startLbl2() const;
    ButtonBox *startNextBtn() const;
    BlankToolbar *BlankToolbar1() const;
    PopupMenu *courierPop1() const;

    // Names of every control in creation order.
    QStringList controlNames() const { return m_order; }
    // The control under the name typed as T: null when none has the name,
    // ControlClassError when it has another class.
    template <class T> T *controlAs(const char *name) const { return control<T>(name); }
    // The control under the name, untyped (null when none).
    QObject *controlObject(const QString &name) const { return m_controls.value(name); }

    // Whether a window's creation runs the application's start-up sequence
    // (Event_Open). The application object arms it before it selects the
    // edition; a window made by any other code (tools, the form's and the
    // handlers' tests) stays the bare form and touches no system folder.
    static void setStartUpOnOpen(bool on);

    // --- operations of the window that other subsystems define ---
    void Event_Open();
    void Event_Close();
    void Event_Paint(QPainter *g);
    void ShowOverlay(QWidget *container);
    void HideOverlay();
    void InstallStatus(int state);
    void fillprintmenu(PopupMenu *popup);
    // Refills the printer chooser `port` while its wheel turns: re-reads the
    // installed queues first when reread, selects the first row afterwards
    // when selectFirst (raising port_Change), and hides "Refresh List" for
    // the time when hideRefresh.
    void refillPrinterChooser(bool reread, bool selectFirst, bool hideRefresh = true);
    QString checkprinterip();
    // With RAW chosen: whether the port field holds a port; if not, says so
    // beside the field and gives it the keyboard. Other protocols: true.
    bool rawPortTaken();
    void loadRelayonPrinterList();
    // Puts the keyboard on the wizard page shown: its first field in reading
    // order (a text field before a popup or choice), else its default
    // button, else the page itself (a question Return must not answer).
    // Every page change runs it; nothing happens while the Install tab is
    // not shown.
    void focusWizardPage();

    // --- handlers bound to the controls' events ---
    void AddPrinterBackBtn_Action();
    void AdvRect_Paint(QPainter *g);
    void ChoosePrinterRect_Paint(QPainter *g);
    bool EditField5_KeyDown(const QString &key);
    void EditField5_TextChange();
    void IPCheckTimer_Action();
    void MainTabs_SelectedTabChanged(qint64 index);
    bool OverlayCanvas_MouseDown(int x, int y);
    void OverlayCanvas_Paint(QPainter *g);
    void PagePanel3_Change();
    void PopupMenu5_Change();
    void PopupMenu5_Open();
    void PushButton10_Action();
    void RelPrinterSocket_DataAvailable();
    void RelPrinterSocket_Error(int code);
    void StartBtn_Action();
    void addPrinterBtn_Action();
    void advSettBtn_Action();
    void amazNoBtn_Action();
    void amazYesBtn_Action();
    void authSh_Completed();
    void authSh_DataAvailable();
    void backBtn20_Action();
    void backBtn3_Action();
    void backBtn4_Action();
    void backBtn5_Action();
    void backBtn6_Action();
    void backBtn7_Action();
    void backBtn8_Action();
    void backBtn81_Action();
    void backBtn811_Action();
    void backBtn81111_Action();
    void backBtn8112_Action();
    void backBtn8113_Action();
    void backBtn81131_Action();
    void backBtn8113111_Action();
    void backBtn8114_Action();
    void backBtn82_Action();
    void backBtn82111_Action();
    void butMedType_Action();
    void completeIcon_Paint(QPainter *g);
    void connectionPop_Change();
    void connectionPop_Open();
    void courierPop_Open();
    void customExtracBtn_Action();
    void custsizebut_Action();
    void debugChk_Action();
    void defLblSizBtn_Action();
    void delChunkSaveBtn_Action();
    void didNotPrintBtn_Action();
    void didPrintBtn_Action();
    void extracPresetPop_Change();
    void findprinters_Action();
    void instAnotherBtn_Action();
    void maintAdjDefBtn_Action();
    // Fills the open default settings window from the settings record.
    void setadvanced();
    void maintAdjExtracBtn_Action();
    void maintAdjPageBtn_Action();
    void maintCalibrateBtn_Action();
    void maintDelBtn_Action();
    void maintExportBtn_Action();
    void maintImportBtn_Action();
    void maintIntNameBtn_Action();
    void maintNetBtn_Action();
    void maintQueueBtn_Action();
    void maintResetPrinterBtn_Action();
    void maintTestBtn_Action();
    void manufacturerpop_Change();
    void manufacturerpop_Open();
    void measPop_Change();
    void measPop_Open();
    void nextBtn10_Action();
    void nextBtn11_Action();
    void nextBtn12_Action();
    void nextBtn20_Action();
    void nextBtn3_Action();
    void nextBtn4_Action();
    void nextBtn5_Action();
    void nextBtn7_Action();
    void nextBtn8_Action();
    void nextBtn821_Action();
    void nextBtn822_Action();
    void nextBtn9_Action();
    void pauseSaveBtn_Action();
    void port_Change();
    void printFromSalesForceBackBtn_Action();
    void printFromSalesForceNoBtn_Action();
    void printFromSalesForceYesBtn_Action();
    void printFromUPSNoBtn_Action();
    void printFromUPSYesBtn_Action();
    void printerModelPop_Change();
    void printerModelPop_Open();
    void printerPop_Change();
    void printerPop1_Change();
    void refrBtn_Action();
    void remLblSizBtn_Action();
    void ribbonNoBtn_Action();
    void ribbonYesBtn_Action();
    void sendBtn_Action();
    void sendBtn1_Action();
    bool sendFile_MouseDown(int x, int y);
    void sendFile_MouseUp(int x, int y);
    void sizeAddBtn_Action();
    void sizeCancelBtn_Action();
    bool sizesLst_CellBackgroundPaint(QPainter *g, int row, int column);
    bool sizesLst_KeyDown(const QString &key);
    void sizesPop_Change();
    void sizesPop_Open();
    void startNextBtn_Action();
    void startNextBtn1_Action();
    void testAppleBtn_Action();
    void tmPoller_Action();
    void unCompBtn_Action();
    void uninstBtn_Action();
    void whatAppBackBtn_Action();
    void whatAppNextBtn_Action();

    // --- menu commands, bound to the menu bar's items by name; true: handled ---
    bool _fileInstallAPrinter_Action();
    bool _fileAboutCardovel_Action();
    bool _viewInstall_Action();
    bool _viewMaintenance_Action();
    bool _viewMaintenanceAdvanced_Action();
    bool _HelpSetup_Action();
    bool _HelpEmailTech_Action();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent *event) override;

private:
    template <class T> T *control(const char *name) const
    {
        QObject *object = m_controls.value(QLatin1String(name));
        if (!object)
            return nullptr;
        T *typed = qobject_cast<T *>(object);
        if (!typed)
            throw ControlClassError(std::string("control ") + name + " is a " + object->metaObject()->className());
        return typed;
    }

    void _Layout();
    void CreateControls();
    void bindEvents();
    void openControls();
    void applyLocks();
    void orderTabStops();
    bool isShownOnPage(QWidget *widget) const;
    // Takes the application's menu bar, when there is one, and binds the
    // menu commands to its items.
    void bindMenuHandlers();
    // Height of what the window shows above its content area (a menu bar
    // drawn in the window); the content keeps the height the code sets.
    int chromeHeight() const;
    // Moves a control that follows the window's edges to a new place, given
    // at the current height, so that later height changes start from it.
    void setPlace(QWidget *widget, const QRect &place);
    // Black at a transparency on the scale of the window's drawing: 0
    // opaque, 100 invisible.
    static QColor blackAt(int transparency);
    // Asks the question about the wizard's work; true: the user lets it go.
    bool confirmWizardLoss(const QString &question);
    // Puts the keyboard on the Maintenance tab's printer chooser.
    void focusPrinterChooser();

    QWidget *m_content = nullptr;
    QScrollArea *m_page = nullptr; // the content's viewport
    bool m_stripRequested = false;
    int m_height = kDesignHeight;
    QHash<QString, QObject *> m_controls;
    QStringList m_order;
    struct Placed {
        QWidget *widget;
        QRect design; // window coordinates
        unsigned locks;
    };
    QList<Placed> m_placed;
};
