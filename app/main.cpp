#include "Authorization.h"
#include "CardovelApp.h"
#include "WindowLinks.h"

int main(int argc, char **argv)
{
    // For the whole run, not only while a root broker is held: no other
    // process of the user may read this one's memory or open its pipes.
    platform::keepPrivate();
    // No OpenGL context is asked for here: the help view makes the one its
    // browser engine shares when it is first opened (HelpView.h).
    CardovelApp app(argc, argv);
    linkWindows();
    return app.run();
}
