// The main window's handlers of the wizard's model page (page 5).
#include "Window1.h"

#include "Controls.h"

#include "App.h"
#include "ComboBoxPopup.h"
#include "DialogHook.h"
#include "ModelStep.h"
#include "PrinterVars.h"
#include "SizeStep.h"
#include "WizardUi.h"
#include "langwin.h"
#include "reswin.h"

void Window1::printerModelPop_Open() {}

void Window1::printerModelPop_Change() {}

// Checks the choice, makes it the current model, brings the settings record back to its
// handed-over state, and then lets applyModel fill the record and name the next page.
void Window1::nextBtn5_Action()
{
    const int row = printerModelPop()->ListIndex();
    // The row's tag is read only when a row is selected. A tag that holds no model comes out null
    // and is refused below like a missing choice.
    const UtilityMod::PrinterModelRef chosen =
        row >= 0 ? printerModelPop()->RowTag(row).value<UtilityMod::PrinterModelRef>() : nullptr;
    if (printerModelPop()->Text().trimmed().isEmpty() || !chosen) {
        DialogHook::msgBox(QStringLiteral("You must select a printer model from the menu"));
        return;
    }
    // Set only after the check, so a refused choice leaves the earlier model current.
    UtilityMod::model = chosen;
    if (!chosen->SelectNotes.isEmpty())
        DialogHook::msgBox(chosen->SelectNotes);

    // The record must exist before the reference below is bound to it.
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
    // A model chosen again after Back starts from what the printer page
    // handed over, not from the first model's conditional keys.
    WizardUi::handedOverKeys().restore(r);

    const WizardUi::ChosenPrinter &printer = WizardUi::chosenPrinter();
    Wizard::ModelStepContext context;
    context.edition = App::therver;
    context.driverType = App::driverType;
    context.printerRowText = printer.rowText;
    context.systemBackend = printer.printer ? printer.printer->AppleBackend : QString();

    // Looks the record up through the global pointer at each call instead of holding a reference
    // to it.
    const UtilityMod::RecordWriter write = [](UtilityMod::Key key, const QString &value) {
        UtilityMod::printerVars->setValue(key, value);
    };
    Wizard::ModelStepChoosers choosers;
    choosers.chooseResolution = [this, write](const QString &dpiOpts) { reswin::choose(this, dpiOpts, write); };
    choosers.chooseLanguage = [this, write] { langwin::choose(this, write); };
    choosers.refreshSizes = [this] { SizeStep::resetLabelSizeStep(this); };

    // The page changes only once applyModel has returned, since the page number is its result.
    const int next = Wizard::applyModel(r, *chosen, context, choosers);
    PagePanel3()->setValue(next);
}
