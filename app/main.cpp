#include "CardovelApp.h"
#include "WizardUi.h"
#include "setlabeltype.h"

int main(int argc, char **argv)
{
    // The instructions window's web view shares its graphics contexts with
    // the application's; the attribute must be set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CardovelApp app(argc, argv);
    // The ColorWorks road of the wizard's label-type step opens the media
    // type window, which lives with the default settings windows.
    WizardUi::setMediaTypeWindow([](int row, const QString &queue) { setlabeltype::SetWithPrinter(row, queue); });
    return app.run();
}
