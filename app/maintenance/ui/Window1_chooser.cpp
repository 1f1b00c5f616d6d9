// The Maintenance tab's printer chooser: its refill from the installed-queue
// table, the change handling that loads the chosen queue's settings and
// enables the actions, Refresh List, the two buttons that open windows for
// the chosen queue, and the two shaded bands.
#include "Window1.h"

#include "App.h"
#include "Chooser.h"
#include "Controls.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "InstalledPrinters.h"
#include "MaintenanceUi.h"
#include "NetSettings.h"
#include "PrinterVars.h"
#include "TabView.h"
#include "setlabeltype.h"

#include <QPainter>

using UtilityMod::Keys;

namespace {
// The actions that need a chosen queue and follow the choice without a
// condition (the media-type, reset, calibrate and network buttons have
// rules of their own).
constexpr const char *kCommonActions[] = {
    "maintTestBtn", "maintAdjDefBtn", "maintAdjExtracBtn", "maintAdjPageBtn", "maintDelBtn", "maintExportBtn",
    "maintIntNameBtn", "maintQueueBtn", "pauseSaveBtn", "sendBtn", "delChunkSaveBtn",
};
// Disabled as well while no queue is chosen: an enabled Calibrate or
// Network button would act on the last queue chosen, which the chooser no
// longer shows.
constexpr const char *kQueueBoundActions[] = {"butMedType", "maintResetPrinterBtn", "maintCalibrateBtn", "maintNetBtn"};
// The edition whose Set Media Type button is offered (ColorWorks).
constexpr int kMediaTypeEdition = 19;

// The bands' shade: black at transparency 90 on the scale from 0 (opaque)
// to 100 (invisible).
QColor bandShade()
{
    return QColor(0, 0, 0, 255 * (100 - 90) / 100);
}
} // namespace

void Window1::fillprintmenu(PopupMenu *popup)
{
    if (!popup)
        return;
    const int remembered = popup->ListIndex();
    popup->DeleteAllRows();
    for (const Maintenance::ChooserRow &row : Maintenance::chooserRows(UtilityMod::InstalledPrinters))
        popup->AddRow(row.text, row.tag);
    if (popup->ListCount() == 0) {
        popup->AddRow(Maintenance::noPrintersRow());
        popup->setEnabled(false);
        return;
    }
    popup->setEnabled(true);
    popup->setListIndex(Maintenance::refillIndex(remembered, popup->ListCount()));
}

void Window1::port_Change()
{
    auto enable = [this](const char *name, bool on) {
        if (auto *control = qobject_cast<QWidget *>(controlObject(QLatin1String(name))))
            control->setEnabled(on);
    };
    const QString rowText = port()->Text();
    if (port()->ListIndex() < 0 || !Maintenance::isPrinterRow(rowText)) {
        for (const char *name : kCommonActions)
            enable(name, false);
        for (const char *name : kQueueBoundActions)
            enable(name, false);
        return;
    }

    gport = port()->RowTag(port()->ListIndex()).toString();
    gname = rowText;
    for (const char *name : kCommonActions)
        enable(name, true);
    enable("butMedType", App::therver == kMediaTypeEdition);

    // A choice made while another tab shows leaves the record as it was.
    if (MainTabs()->SelectedTab() != MainTabs()->Tabs.size() - 1)
        return;
    if (rowText.trimmed().isEmpty())
        return;
    if (MaintenanceUi::reloadRecord(rowText) != 0)
        return;

    const UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
    delayTxt()->setText(r.hasKey(Keys::slowdown) ? r.text(Keys::slowdown) : QString());
    chunkTxt()->setText(r.hasKey(Keys::bufsize) ? r.text(Keys::bufsize) : QString());
    pauseTxt()->setText(r.hasKey(Keys::slowPage) ? r.text(Keys::slowPage) : QStringLiteral("0"));
    if (r.hasKey(Keys::Language)) {
        const Maintenance::LanguageButtons buttons =
            Maintenance::buttonsForLanguage(r.text(Keys::Language), App::therver);
        maintResetPrinterBtn()->setEnabled(buttons.reset);
        maintCalibrateBtn()->setEnabled(buttons.calibrate);
        if (buttons.network)
            maintNetBtn()->setEnabled(*buttons.network);
    }
}

void Window1::refrBtn_Action()
{
    refillPrinterChooser(true, true);
}

void Window1::maintNetBtn_Action()
{
    // A new wizard for each press; it takes itself off through HideOverlay.
    ShowOverlay(new NetSettings);
}

void Window1::butMedType_Action()
{
    if (port()->Text().trimmed().isEmpty()) {
        DialogHook::msgBox(QStringLiteral("Please select a printer from the popup."));
        return;
    }
    setlabeltype::SetWithPrinter(0, port()->RowTag(port()->ListIndex()).toString());
}

void Window1::ChoosePrinterRect_Paint(QPainter *g)
{
    g->fillRect(QRect(QPoint(0, 0), ChoosePrinterRect()->size()), bandShade());
}

void Window1::AdvRect_Paint(QPainter *g)
{
    g->fillRect(QRect(QPoint(0, 0), AdvRect()->size()), bandShade());
}
