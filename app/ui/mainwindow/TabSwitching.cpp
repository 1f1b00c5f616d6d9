// Tab switching with the window heights of each tab, the advanced strip of
// the Maintenance tab, and the overlay that shows a container over the
// whole window on a dark veil.
#include "Window1.h"

#include "Controls.h"
#include "Desktop.h"
#include "InstalledPrinters.h"
#include "PrinterVars.h"
#include "TabView.h"

#include <QPainter>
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

// Runs on every selection, by a click or by code, also of the tab already
// shown: the Install tab restarts the wizard unless the keep-settings flag
// is set; the Maintenance tab refills its printer chooser.
void Window1::MainTabs_SelectedTabChanged(qint64 index)
{
    const qint64 maintenance = MainTabs()->Tabs.size() - 1;
    // The start-up makes the record; a window that did not run it gets one.
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    if (index == 0) {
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

    UtilityMod::printerVars->setValue(Keys::isInstalling, false);
    TabPanel1()->setValue(int(maintenance));
    // The keyboard as it is now, not as it was at the click.
    const bool advanced = platform::optionKeyDown();
    for (const char *name : kAdvancedStrip)
        if (auto *control = qobject_cast<QWidget *>(controlObject(QLatin1String(name))))
            control->setVisible(advanced);
    setWindowHeight(advanced ? kAdvancedHeight : kMaintenanceHeight);

    refillPrinterChooser(false, false);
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
    // Integer division truncates toward zero, as the offsets must.
    container->move((kWidth - size.width()) / 2, (m_height - size.height()) / 2);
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
