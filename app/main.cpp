#include "CardovelApp.h"

int main(int argc, char **argv)
{
    CardovelApp app(argc, argv);
    return app.run();
}
