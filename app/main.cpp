#include "CardovelApp.h"
#include "WindowLinks.h"

int main(int argc, char **argv)
{
    // No OpenGL context is asked for here: the help view makes the one its
    // browser engine shares when it is first opened (HelpView.h).
    CardovelApp app(argc, argv);
    linkWindows();
    return app.run();
}
