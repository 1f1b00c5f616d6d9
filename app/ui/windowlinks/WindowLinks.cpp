#include "WindowLinks.h"

#include "ExtracWindow.h"
#include "MaintenanceUi.h"
#include "WizardUi.h"
#include "instrWin.h"
#include "printerSelWindow.h"
#include "setlabeltype.h"

void linkWindows()
{
    // The ColorWorks road of the label-type step opens the media type
    // window, which lives with the default settings windows.
    WizardUi::setMediaTypeWindow([](int row, const QString &queue) { setlabeltype::SetWithPrinter(row, queue); });
    // The courier step's manual road shows the shared extraction window
    // modally; the window moves the wizard on when it closes.
    WizardUi::setExtractionWindow([] { ExtracWindow::instance()->ShowModal(); });
    WizardUi::setInstructionsWindow([] { instrWin::instance(); });
    // The Maintenance tab adjusts a queue's recipe in an extraction window
    // of its own, and installs an imported printer through the import window.
    MaintenanceUi::setExtractionModifier([] { return ExtracWindow::ModifyExtraction(); });
    MaintenanceUi::setImportWindow([] { printerSelWindow::instance()->ShowModal(); });
}
