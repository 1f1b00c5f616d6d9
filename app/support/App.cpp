#include "App.h"

#include "MainMod.h"
#include "Paths.h"
#include "ShellQuote.h"
#include "System.h"

#include <QDir>
#include <QFileInfo>

bool App::quiter = false;
QString App::retstr;
QString App::varpref;
QString App::driverType = QStringLiteral("Vivoz");
int App::isComma = 0;
bool App::isActive = true;
int App::therver = 1;
QString App::zeltver = QStringLiteral("zelt");
QString App::rasterNames;
int App::setupLayer = 0;

QString App::supportLoc()
{
    const QString folder = platform::Paths::instance().supportFolder();
    if (!QFileInfo(folder).isDir()) {
        // The Mac has "/Library/Application Support" on every system; this
        // platform has not, so the parents are made along with the folder.
        MainMod::doSecureShell(QStringLiteral("/bin/mkdir -p ") + ShellQuote::shellPath(folder));
        MainMod::doSecureShell(QStringLiteral("/bin/chmod -R 755 ") + ShellQuote::shellPath(folder));
    }
    return folder;
}

void App::quit(int exitCode)
{
    quiter = true;
    platform::requestQuit(exitCode);
}

void App::resetState()
{
    quiter = false;
    retstr.clear();
    varpref.clear();
    driverType = QStringLiteral("Vivoz");
    isComma = 0;
    isActive = true;
    therver = 1;
    zeltver = QStringLiteral("zelt");
    rasterNames.clear();
    setupLayer = 0;
}
