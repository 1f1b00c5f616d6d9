#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class Canvas;
class CheckBox;
class PagePanel;
class PopupMenu;
class PushButtonT;
class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class TextField;

// The printer import window: after a "Printer Prefs" file has been read
// into the settings record, it asks how the printer is connected, finds it
// (USB, Bonjour or a typed or swept network address, probed), names it, and
// hands the record to the main window's install step. One shared instance
// at a time; closing it destroys it, so the next import starts afresh.
//
// Opening it (the Maintenance tab's import, after the read-back):
//     printerSelWindow::instance()->ShowModal();
class printerSelWindow : public QDialog {
    Q_OBJECT
public:
    // The shared instance: the open one, or a new one in its first state.
    static printerSelWindow *instance();
    // The open instance, or null (creates nothing).
    static printerSelWindow *current();
    // Shows the window modally within the main window (through the dialog
    // hook) and returns when it has closed.
    int ShowModal();

    // What the address mark shows.
    enum class Mark { Blank, Tick, Exclaim };
    Mark markState() const { return m_mark; }

    // --- controls, in creation order (the network printer chooser writes
    // TextField2 and PopupMenu1) ---
    Canvas *Rectangle5;
    QLabel *Label2;
    PagePanel *MainTabs;
    QPushButton *nextBtn;
    QPushButton *cancelBtn;
    PopupMenu *connectionPop;
    QLabel *Label1;
    QPushButton *backBtn1;
    PagePanel *PagePanel1;
    PopupMenu *printerPop;
    QLabel *Label3;
    QLabel *Label7;
    QLabel *Label5;
    TextField *TextField2;
    PopupMenu *PopupMenu1;
    Canvas *valIPCanv;
    QLabel *Label4;
    TextField *TextField1;
    CheckBox *CheckBox1;
    // Beside the port field while RAW's port is no port; why, as its tooltip.
    QLabel *portHintLbl;
    PushButtonT *findprinters;
    QLabel *Label10;
    QPushButton *nextBtn1;
    TextField *TextField3;
    QPushButton *nextBtn2;
    QPushButton *backBtn2;
    QLabel *Label9;
    QPushButton *backBtn3;
    QLabel *Label8;
    QFrame *RoundRectangle1;
    QPushButton *addPrinterBtn;

    // The address probe: one TCP connection attempt within 5 seconds; the
    // outcome text ("Open TCP Port", "Socket Error", "No connection ").
    QString checkconnection(const QString &host, const QString &port);
    // Probes the typed address on the chosen protocol's port, sets the mark
    // and returns its help text ("Cannot check printer ip" for SMB, which
    // leaves the mark as it was).
    QString checkprinterip();

public slots:
    void Rectangle5_Paint(QPainter *g);
    void connectionPop_Open();
    void nextBtn_Action();
    void cancelBtn_Action();
    void backBtn1_Action();
    void printerPop_Change();
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void TextField2_TextChange();
    bool TextField2_KeyDown(const QString &key);
    void findprinters_Action();
    void nextBtn1_Action();
    void nextBtn2_Action();
    void backBtn2_Action();
    void backBtn3_Action();
    void addPrinterBtn_Action();

    // Escape: the shown page's Cancel or Back, never a bare close.
    void reject() override;

protected:
    // The frame has no close button; a close request from the window
    // manager changes nothing.
    void closeEvent(QCloseEvent *event) override;

private:
    printerSelWindow();
    void closeWindow();
    void advance(int by);
    // After every page change: Return presses the page's forward button and
    // the keyboard starts on its first field (or on that button).
    void pageShown();
    // With RAW chosen, whether the port field holds a port; if not, says so
    // beside the field and gives it the keyboard.
    bool rawPortTaken();
    Mark m_mark = Mark::Blank;
    bool m_closing = false;
    static QPointer<printerSelWindow> s_instance;
};
