#pragma once

#include <QString>

// Program-wide state of the application object that the support layer reads
// and writes. The application object of the start-up code owns the same
// values; they live here so that logic below the windows can reach them.
struct App {
    static bool quiter;        // the application is quitting
    static QString retstr;     // exchange slot of the shared yes/no window
    static QString varpref;    // start-up notice choice, "true|..." or "false|..."
    static QString driverType; // make name of the edition
    static int isComma;        // 1 when the locale writes decimals with a comma
    static bool isActive;      // the application is in front
    static int therver;        // edition code
    static QString zeltver;    // scheme and file name of the discovery backend
    static QString rasterNames; // the raster filters to install, joined by "±"
    static int setupLayer;     // the size step's mode: 2 while picking adds at once

    // The support folder, created as root when it is missing. Returns the
    // folder's path (ending in "/"); the creation is not checked here, so
    // callers test whether it exists before they write into it.
    static QString supportLoc();

    // Asks the framework to quit with the exit code, after setting quiter.
    static void quit(int exitCode);

    // Back to the values at start (tests).
    static void resetState();
};
