#pragma once

#include <QPointer>
#include <QObject>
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
    static int osver;          // system version, major * 100 + minor (10.15 is 1015)
    static int instartup;      // 1 while the hidden make list is being filled
    static int pagesextract;   // the extraction's page choice; the whole-page question sets 0
    // The extraction set-up instructions window that the extraction window
    // opened last (a window, held untyped so that logic needs no widgets).
    static QPointer<QObject> instructionsWindow;
    // The exit code of the last quit asked for; meaningful once quiter is set.
    static int quitCode;

    // The support folder, created as root (mode 755) when it is missing.
    // Returns the folder's path (ending in "/"); the creation is not checked
    // here, so callers test whether it exists before they write into it.
    // Once the folder exists a read costs one existence test.
    static QString supportLoc();

    // Login name of the user running the program ("id -un" in the plain
    // shell, trimmed); read anew at every call.
    static QString currentUser();

    // The localisable button texts: looked up under "App.backText" etc. in
    // the translation table, the English text when there is no entry.
    static QString backText(const QString &language = QString());
    static QString closeText(const QString &language = QString());
    static QString doneText(const QString &language = QString());
    static QString saveText(const QString &language = QString());

    // The maker's support e-mail address: the model page, the start-up
    // notice, lpadmin's error message and the Help menu all name this one.
    static constexpr char kSupportEmail[] = "support@varnholt-group.com";
    static QString supportEmail();
    // The help folder on the maker's web server (https, ending in "/"): the
    // courier list, courier presets ("auto/"), example labels ("labels/") and
    // the help pages come from there. A build setting, empty by default: then
    // nothing is fetched and the callers fall back to what they have built in.
    // Tests point it at a loopback server.
    static QString helpFolder();
    static void setHelpFolder(const QString &folder);
    // The maker's set-up guides, opened by the Help menu: the help folder's
    // index, or empty text when the build names no help folder.
    static QString helpPageUrl();

    // Asks the framework to quit with the exit code, after setting quiter.
    static void quit(int exitCode);

    // Back to the values at start (tests).
    static void resetState();
};
