#include "CardovelApp.h"
#include "WindowLinks.h"

// For the whole run, not only while a root broker is held, no other process
// of the user may read this one's memory or open its pipes: the process was
// made so before any code of its own or of its libraries ran
// (ProcessPrivacy.cpp, which the root runner brings in).
int main(int argc, char **argv)
{
    // No OpenGL context is asked for here: the help view makes the one its
    // browser engine shares when it is first opened (HelpView.h).
    CardovelApp app(argc, argv);
    linkWindows();
    return app.run();
}
