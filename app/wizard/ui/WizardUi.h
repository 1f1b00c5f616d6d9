#pragma once

#include "AvailablePrinter.h"
#include "ModelStep.h"

#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace UtilityMod {
class PrinterVars;
}

// What the wizard's handlers on the main window share between its pages.
namespace WizardUi {

// The printer chosen at the printer page's Next, as it was then: later steps
// read this, not the printer list, which Relayon replies may refill.
struct ChosenPrinter {
    UtilityMod::AvailablePrinterRef printer; // none for a typed address or the local port
    QString rowText;
};
ChosenPrinter &chosenPrinter();

// The model step's conditional keys as the printer page handed them over.
Wizard::ConditionalKeys &handedOverKeys();

// The media-type window of the ColorWorks road (setlabeltype.SetWithPrinter:
// the row of the label-type list and a queue name, empty for the printer the
// record describes). The default-settings windows register it; until then
// the road goes on without it.
using MediaTypeWindow = std::function<void(int row, const QString &queue)>;
void setMediaTypeWindow(MediaTypeWindow window);
const MediaTypeWindow &mediaTypeWindow();

// The extraction window (its shared instance, shown modally; it moves the
// wizard on itself when it closes) and the extraction set-up instructions
// window (shown without blocking), which the courier step opens. Their own
// windows register them; until then the step logs that none is there.
void setExtractionWindow(std::function<void()> showModal);
void setInstructionsWindow(std::function<void()> show);
const std::function<void()> &extractionWindow();
const std::function<void()> &instructionsWindow();

// How long the test-label state waits before it asks whether the label
// printed: 10 seconds; tests shorten it.
void setTestLabelWaitMs(int milliseconds);
int testLabelWaitMs();

// Whether an installation (with its test label and its wait) is running:
// the tab bar and the menus that would replace the settings record are
// disabled meanwhile.
bool installationRunning();

// The settings record the wizard fills, made with its defaults when none
// exists yet.
UtilityMod::PrinterVars &record();

// Why the queue installer would refuse the record's connection values (the
// address, the queue or port, the device URI), in its own words; empty when
// it takes them. The printer's name is the name step's matter.
QString installerRefusal(const UtilityMod::PrinterVars &record);

// The checks of a typed network address before its probe, shared by the
// wizard's network page and the import window's: an address is required, a
// queue name too unless the printer's default queue is ticked (which is
// stored as "DefaultQueue"), and the installer must take the address and
// queue. False after telling the user what is wrong.
bool acceptTypedAddress(UtilityMod::PrinterVars &record, const QString &address, const QString &queue,
                        bool defaultQueue);

// The device URI for a chosen row of a printer list, once the row holds a
// printer, the row yields a device address and the installer would take the
// record with that printer's backend and address; "" after telling the user
// why not. Both printer lists (the wizard's and the import window's) check
// their choice this way before they store it.
QString acceptChosenPrinter(const QString &connection, const QString &rowText,
                            const UtilityMod::AvailablePrinterRef &printer, const UtilityMod::PrinterVars &record);

// The name pages' check of the printer name in the field, the one check of
// the wizard's name pages and the import window's: a name is required,
// holds only the rule's characters (the "Invalid characters" dialog names
// the others; the field keeps what was typed), fits the printer's settings
// and, unless the printer takes the UPS queue, makes a queue CUPS accepts;
// and an installed printer of the same name or queue is replaced only after
// the user agrees and its queue is gone. True, with the name stored under
// "Name" as typed, when the name may be used.
bool acceptPrinterName(QWidget *parent, QLineEdit *field);

} // namespace WizardUi
