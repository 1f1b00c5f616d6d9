#include "CardovelApp.h"
#include "WindowLinks.h"

int main(int argc, char **argv)
{
    // The instructions window's web view shares its graphics contexts with
    // the application's; the attribute must be set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    CardovelApp app(argc, argv);
    linkWindows();
    return app.run();
}
