#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <functional>

class Canvas;
class HelpView;
class PagePanel;
class PushButton;
class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QWidget;

// The extraction set-up instructions window: four step pictures paged with
// "Next" and "Previous", or the maker's help page for the chosen courier in
// a web view that shows only the maker's own pages. Modeless, without
// title-bar buttons, beside the window it explains; Escape or closing
// destroys it.
//
// The shared window is reached through instance(); the extraction window's
// Save and "Add Shipment Extraction" make notices of the same class
// (savedNotice, shipmentNotice), kept in App::instructionsWindow.
class instrWin : public QDialog {
    Q_OBJECT
public:
    // The open shared window; when none is open, a new one is built, its
    // open logic runs and it is shown in front.
    static instrWin *instance();
    // The open shared window, or null (builds nothing).
    static instrWin *current();
    // Closes the shared window if one is open.
    static void closeShared();

    // A window that is not the shared one (the notices); its open logic runs.
    explicit instrWin(QWidget *parent = nullptr);
    ~instrWin() override;

    // The notices: each closes the notice App::instructionsWindow holds,
    // builds a new window there and shows it. savedNotice shows the
    // extracPrinSet picture, shipmentNotice the help page about shipping notes.
    static instrWin *savedNotice();
    static instrWin *shipmentNotice();

    // --- properties ---
    QList<QPixmap> images;
    int pageOn = 0;
    int instMode = 0;

    // --- controls ---
    QLabel *Label1;
    QFrame *Rectangle2;
    PagePanel *PagePanel1;
    Canvas *view0;
    QFrame *stepRect;
    QLabel *stepLbl;
    Canvas *bgRect;
    QFrame *white6;
    PushButton *nextBtn;
    PushButton *prevBtn;
    PushButton *doneBtn;
    QCheckBox *dontChk;
    PushButton *closeBtn;
    // The one-line notice shown when a help page could not be had.
    QLabel *noticeLbl;
    // The web view, made on first use (it loads the browser engine); null
    // when the engine's module cannot be loaded.
    HelpView *HTMLView();
    bool hasHTMLView() const { return m_view != nullptr; }

    // Loads the address into the help view; with no address, or when the
    // page fails to load, the window shows its step pictures and the notice.
    void loadHelp(const QUrl &address);
    // The help page's last address the view was asked for.
    QUrl requestedHelp() const { return m_requested; }

    // Handlers.
    void Event_Open();
    // The open logic for a courier row: its caption and its tag
    // ("page|mode|..."); Event_Open reads them from the wizard's courier popup.
    void openFor(const QString &courierCaption, const QString &tag);
    void nextBtn_Action();
    void prevBtn_Action();
    void closeBtn_Action();
    void doneBtn_Action();
    void HTMLView_Error();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void stepPictureMode(const QString &notice);
    void showStep();
    // The window's width at its full size (it may be made narrower).
    void setWidth(int width);
    // Places the header, page and strip at the window's size.
    void layOut();
    void asNotice();

    static QPointer<instrWin> s_shared;
    HelpView *m_view = nullptr;
    bool m_placed = false;
    static constexpr int kHeaderMargin = 12;
    QWidget *m_htmlPage = nullptr;
    QUrl m_requested;
    QScrollArea *m_page = nullptr; // the page's viewport
    bool m_isNotice = false;
    bool m_helpShown = false; // a help page has loaded
};
