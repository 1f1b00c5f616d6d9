#include "CardovelApp.h"
#include "WizardUi.h"
#include "setlabeltype.h"

int main(int argc, char **argv)
{
    CardovelApp app(argc, argv);
    // The ColorWorks road of the wizard's label-type step opens the media
    // type window, which lives with the default settings windows.
    WizardUi::setMediaTypeWindow([](int row, const QString &queue) { setlabeltype::SetWithPrinter(row, queue); });
    return app.run();
}
