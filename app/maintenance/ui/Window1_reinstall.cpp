// The Maintenance tab's three roads to a re-installed queue (default
// settings, extraction settings, label sizes) and the advanced strip's two
// Save buttons, which re-install with a changed delay, chunk size or pause.
#include "Window1.h"

#include "DialogHook.h"
#include "FormControls.h"
#include "MaintenanceUi.h"
#include "PrinterVars.h"
#include "Reinstall.h"
#include "advancedSettings.h"
#include "editSizesWin.h"

using UtilityMod::Keys;

namespace {
const QString kSelectPrinter = QStringLiteral("Please select a printer from the popup.");

// The chooser's text, trimmed, when a queue is chosen; "" otherwise.
QString chosenName(Window1 *w)
{
    return w->port()->Text().trimmed();
}

// The first steps of the three settings buttons: a chosen queue and its
// record read afresh from its PPD.
bool chooseAndReload(Window1 *w, bool requireChoice)
{
    const QString text = w->port()->Text();
    if (requireChoice && text.trimmed().isEmpty()) {
        DialogHook::msgBox(kSelectPrinter);
        return false;
    }
    return MaintenanceUi::reloadRecord(text) == 0;
}
} // namespace

void Window1::maintAdjDefBtn_Action()
{
    if (!chooseAndReload(this, true))
        return;
    retval = 0;
    advancedSettings::instance()->ShowModal();
    if (retval != 0)
        return;
    MaintenanceUi::reinstallWithBusyWindow();
    setWindowHeight(maintenanceHeight());
}

void Window1::maintAdjExtracBtn_Action()
{
    // This road makes no test of its own: an empty name finds no PPD, and
    // the reader says so.
    if (!chooseAndReload(this, false))
        return;
    courierPop()->setListIndex(0);
    const MaintenanceUi::ExtractionModifier &modify = MaintenanceUi::extractionModifier();
    if (!modify)
        return;
    bool saved = false;
    try {
        saved = modify();
    } catch (const UtilityMod::KeyNotFound &missing) {
        // The window reads the queue's recipe without presence tests; a
        // queue whose PPD lacks a part of it is told, not a crash.
        DialogHook::msgBox(QStringLiteral("The extraction settings of this printer could not be read: its settings "
                                          "lack \"%1\". Please install the printer again.")
                               .arg(missing.key));
        return;
    }
    if (!saved)
        return;
    UtilityMod::printerVars->setValue(Keys::extrac, true);
    MaintenanceUi::reinstallWithBusyWindow();
}

void Window1::maintAdjPageBtn_Action()
{
    if (!chooseAndReload(this, true))
        return;
    const UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
    if (r.hasKey(Keys::forceExtrac) && r.boolean(Keys::forceExtrac)) {
        DialogHook::msgBox(QStringLiteral("You cannot edit page sizes for extracted labels"));
        return;
    }
    if (!editSizesWin::editSizes(this))
        return;
    MaintenanceUi::reinstallWithBusyWindow();
}

void Window1::pauseSaveBtn_Action()
{
    const QString name = chosenName(this);
    if (name.isEmpty())
        return;
    const QString pause = pauseTxt()->text();
    if (const QString problem = Maintenance::stripFieldProblem(Maintenance::StripField::Pause, pause);
        !problem.isEmpty()) {
        DialogHook::msgBox(problem);
        pauseTxt()->setFocus(Qt::OtherFocusReason);
        pauseTxt()->selectAll();
        return;
    }
    // The chosen queue's own record: another window (a cancelled import)
    // may have filled it with another printer since the choice.
    if (MaintenanceUi::reloadRecord(port()->Text()) != 0)
        return;
    UtilityMod::printerVars->setValue(Keys::slowPage, pause);
    MaintenanceUi::reinstallWithBusyWindow();
}

void Window1::delChunkSaveBtn_Action()
{
    const QString name = chosenName(this);
    if (name.isEmpty())
        return;
    const QString delay = delayTxt()->text();
    const QString chunk = chunkTxt()->text();
    // The refused field gets the keyboard, its text selected for typing over.
    for (const auto &[field, control] : {std::pair{Maintenance::StripField::Delay, delayTxt()},
                                         std::pair{Maintenance::StripField::ChunkSize, chunkTxt()}}) {
        if (const QString problem = Maintenance::stripFieldProblem(field, control->text()); !problem.isEmpty()) {
            DialogHook::msgBox(problem);
            control->setFocus(Qt::OtherFocusReason);
            control->selectAll();
            return;
        }
    }
    if (MaintenanceUi::reloadRecord(port()->Text()) != 0)
        return;
    UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
    // Only exactly "0" or nothing removes a key; delay first.
    const std::pair<UtilityMod::Key, QString> fields[] = {{Keys::slowdown, delay}, {Keys::bufsize, chunk}};
    for (const auto &[key, text] : fields) {
        if (text.isEmpty() || text == QLatin1String("0")) {
            if (r.hasKey(key))
                r.remove(key);
        } else {
            r.setValue(key, text);
        }
    }
    MaintenanceUi::reinstallWithBusyWindow();
}
