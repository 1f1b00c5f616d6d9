// Tab switching with the window heights of each tab, the advanced strip of
// the Maintenance tab, and the overlay that shows a container over the
// whole window on a dark veil.
#include "Window1.h"

#include "Controls.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "FormPlace.h"
#include "InstalledPrinters.h"
#include "PrinterVars.h"
#include "TabView.h"
#include "WizardPages.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

using UtilityMod::Keys;

namespace {
// Window heights: the Install tab, the Maintenance tab, and the Maintenance
// tab with the advanced strip (which lies at top 544, 135 high).
constexpr int kInstallHeight = 250;
constexpr int kMaintenanceHeight = 540;
constexpr int kAdvancedHeight = 670;

// The advanced strip's controls, in the order they are shown or hidden.
constexpr const char *kAdvancedStrip[] = {
    "debugLbl", "debugChk", "delayLbl", "delayTxt", "chunkLbl", "chunkTxt", "delChunkSaveBtn", "pauseTxt",
    "pauseLbl", "pauseSaveBtn", "sendTxt", "sendLbl", "sendBtn", "sendFile", "sendLbl1", "sendBtn1",
};

// Where the veil waits while no overlay is shown: outside the window.
const QRect kParkedVeil(-10, -10, 10, 10);
} // namespace

QColor Window1::blackAt(int transparency)
{
    return QColor(0, 0, 0, 255 * (100 - transparency) / 100);
}

namespace {
// Wizard pages that hold nothing a restart would lose: the start page, the
// installing page (the printer is installed by then) and the completion page.
bool pageHoldsWork(int page)
{
    return page != Wizard::kStartPage && page != Wizard::kInstallingPage && page != Wizard::kCompletionPage;
}
} // namespace

bool Window1::wizardHasWork() const
{
    return pageHoldsWork(PagePanel3()->value());
}

bool Window1::tabIsShown(qint64 index) const
{
    const qint64 maintenance = MainTabs()->Tabs.size() - 1;
    const int page = index == 0 ? 0 : index == maintenance ? int(maintenance) : -1;
    return page >= 0 && mainPanel()->value() == 1 && TabPanel1()->value() == page;
}

void Window1::showMaintenanceWithStrip()
{
    m_stripRequested = true;
    MainTabs()->SelectTabAtIndex(MainTabs()->Tabs.size() - 1);
    m_stripRequested = false;
}

// Runs on every selection, by a click or by code, also of the tab already
// shown. No selection throws away the wizard's work without a question: a
// click on the Install tab while the wizard, shown, holds work asks before
// it starts again, and so does leaving that work for the Maintenance tab,
// whose printer chooser fills the settings record from a queue. The Install
// tab restarts the wizard unless the keep-settings flag is set; the
// Maintenance tab refills its printer chooser, with the advanced strip when
// Alt or Control is held (some window managers take Alt with a click for
// themselves) or the menu asked for it.
void Window1::MainTabs_SelectedTabChanged(qint64 index)
{
    const qint64 maintenance = MainTabs()->Tabs.size() - 1;
    // The start-up makes the record; a window that did not run it gets one.
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    const bool workShown = tabIsShown(0) && wizardHasWork();
    if (index == 0) {
        if (workShown && !dontReload && !confirmWizardLoss(QStringLiteral("Start the printer set-up again?")))
            return;
        UtilityMod::printerVars->setValue(Keys::isInstalling, true);
        if (!dontReload) {
            UtilityMod::SetPrintSetDefaults();
            PagePanel3()->setValue(0);
        }
        TabPanel1()->setValue(0);
        // After any height the wizard's page change set.
        setWindowHeight(kInstallHeight);
        dontReload = false;
        return;
    }
    if (index != maintenance)
        return;
    // The keyboard as it is now, not as it was at the click; read before a
    // question, whose answer is clicked without the key held.
    const bool advanced = m_stripRequested || platform::optionKeyDown() || platform::controlKeyDown();
    if (workShown && !confirmWizardLoss(QStringLiteral("Leave the printer set-up for the Maintenance tab?"))) {
        // The bar's mark goes back to the tab that stays shown.
        const QSignalBlocker quiet(MainTabs());
        MainTabs()->setSelectedTab(0);
        return;
    }

    UtilityMod::printerVars->setValue(Keys::isInstalling, false);
    TabPanel1()->setValue(int(maintenance));
    for (const char *name : kAdvancedStrip)
        if (auto *control = qobject_cast<QWidget *>(controlObject(QLatin1String(name))))
            control->setVisible(advanced);
    setWindowHeight(maintenanceHeight());

    refillPrinterChooser(false, false);
    focusPrinterChooser();
}

int Window1::maintenanceHeight() const
{
    return debugLbl()->isHidden() ? kMaintenanceHeight : kAdvancedHeight;
}

// The tab opens with the keyboard on its first control in reading order.
// Left to itself the focus went on from the hidden page's control to
// whatever came next in the chain, often "Uninstall": there Return asks, and
// a second Return removes every driver.
void Window1::focusPrinterChooser()
{
    QWidget *first = port()->isEnabled() ? static_cast<QWidget *>(port()) : static_cast<QWidget *>(refrBtn());
    first->setFocus(Qt::OtherFocusReason);
}

bool Window1::confirmWizardLoss(const QString &question)
{
    return DialogHook::message(this, QMessageBox::Question, question,
                               QStringLiteral("What you have chosen so far for this printer will be lost."),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void Window1::refillPrinterChooser(bool reread, bool selectFirst, bool hideRefresh)
{
    if (hideRefresh)
        refrBtn()->hide();
    portloader()->show();
    ProgressWheelExtension::StartAnimation(portloader());
    if (reread)
        UtilityMod::GetInstalledPrinters();
    // The refill selects a row itself, which reloads that queue's settings.
    // Starting it from no selection makes that row the first: one reload,
    // so a queue that cannot be read is reported once, not twice.
    if (selectFirst) {
        const QSignalBlocker quiet(port());
        port()->setListIndex(-1);
    }
    fillprintmenu(port());
    if (selectFirst && port()->ListCount() > 0 && port()->ListIndex() != 0)
        port()->setListIndex(0);
    if (hideRefresh)
        refrBtn()->show();
    portloader()->hide();
    ProgressWheelExtension::StopAnimation(portloader());
}

// Shows the container centred on the window, on the veil that covers the
// window and takes every click. One overlay at a time: a container shown
// while another is up takes its place, and the earlier one is closed.
void Window1::ShowOverlay(QWidget *container)
{
    if (!container)
        return;
    if (OverlayedControl && OverlayedControl != container)
        HideOverlay();
    Canvas *veil = OverlayCanvas();
    setPlace(veil, QRect(0, 0, kWidth, m_height));
    veil->show();
    const QSize size = container->size();
    container->setParent(veil);
    // Integer division truncates toward zero, as the offsets must. Where the
    // screen shows only part of the content, the container goes in the
    // middle of that part, and the content holds still under it: its
    // buttons stay in view.
    const QRect shown(QPoint(m_page->horizontalScrollBar()->value(), m_page->verticalScrollBar()->value()),
                      m_page->maximumViewportSize().boundedTo(QSize(kWidth, m_height)));
    int top = shown.top() + (shown.height() - size.height()) / 2;
    if (shown.height() < m_height)
        top = qBound(0, top, qMax(0, m_height - size.height()));
    container->move((kWidth - size.width()) / 2, top);
    m_page->verticalScrollBar()->setEnabled(false);
    m_page->horizontalScrollBar()->setEnabled(false);
    container->show();
    OverlayedControl = container;
}

// Closes the shown container (it is destroyed with its controls) and parks
// the veil outside the window. Nothing to do when no overlay is shown.
void Window1::HideOverlay()
{
    if (OverlayedControl) {
        QWidget *container = OverlayedControl;
        OverlayedControl = nullptr;
        container->hide();
        container->deleteLater();
    }
    Canvas *veil = OverlayCanvas();
    veil->hide();
    setPlace(veil, kParkedVeil);
    m_page->verticalScrollBar()->setEnabled(true);
    m_page->horizontalScrollBar()->setEnabled(true);
}

void Window1::OverlayCanvas_Paint(QPainter *g)
{
    g->fillRect(QRect(QPoint(0, 0), OverlayCanvas()->size()), blackAt(50));
}

// The veil takes the click, so nothing behind it gets it.
bool Window1::OverlayCanvas_MouseDown(int, int)
{
    return true;
}

// While a container is shown over the window, Tab goes round its controls
// only: the veil keeps clicks from what lies under it, and so the keyboard
// stays off those controls too.
bool Window1::focusNextPrevChild(bool next)
{
    QWidget *sheet = OverlayedControl.data();
    if (!sheet || !sheet->isVisible())
        return QMainWindow::focusNextPrevChild(next);
    return focusWithin(sheet, next);
}
