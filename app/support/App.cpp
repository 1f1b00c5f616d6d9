#include "App.h"

#include "MainMod.h"
#include "Paths.h"
#include "ShellQuote.h"
#include "System.h"
#include "ToolRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcApp, "cardovel.app")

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
int App::osver = 0;
int App::instartup = 0;
int App::pagesextract = 0;
QPointer<QObject> App::instructionsWindow;
int App::quitCode = 0;

namespace {
// The cached support folder; empty until the first read.
QString msupportLoc;
} // namespace

QString App::supportLoc()
{
    if (!msupportLoc.isEmpty() && QFileInfo(msupportLoc).isDir())
        return msupportLoc;
    // Tests move the root between reads, so the path is taken anew whenever
    // the cached folder is gone.
    msupportLoc = platform::Paths::instance().supportFolder();
    if (msupportLoc.isEmpty()) {
        qCCritical(lcApp) << "Error could not create support folder";
        quit(0);
        return msupportLoc;
    }
    if (!QFileInfo(msupportLoc).isDir()) {
        // The Mac has "/Library/Application Support" on every system; this
        // platform has not, so the parents are made along with the folder,
        // root's, mode 755. The result is not looked at: the next read
        // tries again.
        MainMod::MakeSystemFolder(msupportLoc);
    }
    return msupportLoc;
}

QString App::currentUser()
{
    platform::ToolCall id;
    id.program = QStringLiteral("id");
    id.arguments = {QStringLiteral("-un")};
    return platform::runTool(id).output.trimmed();
}

namespace {
// A text of the translation table under its key, or the English default.
QString localised(const char *key, const char *english)
{
    const QString found = QCoreApplication::translate("App", key);
    return found == QLatin1String(key) ? QString::fromUtf8(english) : found;
}
} // namespace

// The language argument is the framework's; every caller passes "", and the
// installed translators already follow the user's language.
QString App::backText(const QString &) { return localised("App.backText", "Back"); }
QString App::closeText(const QString &) { return localised("App.closeText", "Close"); }
QString App::doneText(const QString &) { return localised("App.doneText", "Done"); }
QString App::saveText(const QString &) { return localised("App.saveText", "Save"); }

QString App::supportEmail()
{
    return QString::fromLatin1(kSupportEmail);
}

namespace {
QString &helpFolderSetting()
{
    static QString folder = QStringLiteral(CARDOVEL_HELP_FOLDER);
    return folder;
}
} // namespace

QString App::helpFolder()
{
    return helpFolderSetting();
}

void App::setHelpFolder(const QString &folder)
{
    helpFolderSetting() = folder;
}

QString App::helpPageUrl()
{
    return helpFolder();
}

void App::quit(int exitCode)
{
    quitCode = exitCode;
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
    osver = 0;
    instartup = 0;
    pagesextract = 0;
    instructionsWindow = nullptr;
    quitCode = 0;
    msupportLoc.clear();
}
