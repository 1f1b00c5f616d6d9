#include "WindowLinks.h"

#include "ExtracWindow.h"
#include "WizardUi.h"
#include "instrWin.h"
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
}
