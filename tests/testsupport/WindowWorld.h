#pragma once
// The world the main window's tests run in: a temporary root whose bundle
// holds the resources the windows read, the process set as start-up sets
// it, and the listing doubles of the printer pages.
#include "App.h"
#include "Catalogue.h"
#include "Desktop.h"
#include "Editions.h"
#include "DialogHook.h"
#include "InstalledPrinters.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "Resources.h"
#include "System.h"
#include "TempRoot.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// A shell script the tools run as a backend or helper double.
inline bool writeScript(const QString &path, const QByteArray &body)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                           | QFileDevice::ExeOther);
}

// Copies the named resources (and the tab bar's icon font, for screenshots,
// when fonts) into the root's bundle and makes it the resources folder; sets
// the system version, a quit that leaves the test running, scripted dialogs
// and the text conventions. Returns the resources folder, empty when a copy
// failed.
inline QString enterWindowWorld(TempRoot &root, const QStringList &files, bool fonts)
{
    const QString resources = root.sys("/Bundle/Resources/");
    QDir().mkpath(resources);
    for (const QString &file : files)
        if (!QFile::copy(QStringLiteral(CARDOVEL_RESOURCES_DIR "/") + file, resources + file))
            return QString();
    if (fonts) {
        QDir().mkpath(resources + "fonts");
        for (const QString &font : QDir(QStringLiteral(CARDOVEL_RESOURCES_DIR "/fonts")).entryList(QDir::Files))
            QFile::copy(QStringLiteral(CARDOVEL_RESOURCES_DIR "/fonts/") + font, resources + "fonts/" + font);
    }
    platform::Paths::instance().setResourcesFolder(resources);
    UtilityMod::resetResourcesCache();
    UtilityMod::resetDb();
    platform::setOsVersion(1015);
    App::osver = 1015;
    platform::setQuitHandler([](int) {});
    DialogHook::setScripted(true);
    UtilityMod::setTextConventions();
    platform::useReadableHints();
    return resources;
}

inline void leaveWindowWorld()
{
    platform::setQuitHandler(nullptr);
    DialogHook::setScripted(false);
    platform::Paths::instance().setResourcesFolder(QString());
    UtilityMod::resetDb();
}

// A new case on the wizard: dialogs reset and scripted, no key held, the
// first edition, a default settings record, no installed queues.
inline void startWizardCase()
{
    DialogHook::reset();
    DialogHook::setScripted(true);
    platform::setKeyboardOverride(Qt::NoModifier);
    App::therver = 1;
    UtilityMod::SetDriverType();
    App::quiter = false;
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::InstalledPrinters = UtilityMod::InstalledPrinterTable();
}

// `count` USB printers as both listings report them: the suite's backend
// and the system's (both run as root, by name, from CUPS's backend folder,
// where the installation puts the suite's), whose lines complete the
// suite's records.
inline bool writeUsbListings(int count)
{
    QByteArray suite, system;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        suite += "echo 'direct vusb://Vivoz/LP2844?serial=S" + n + " \"Vivoz LP2844\" \"Vivoz LP2844 " + n
                 + "\" \"MFG:Vivoz;MDL:LP2844;CMD:EPL;\" \"\"'\n";
        system += "echo 'direct usb://Vivoz/LP2844?serial=S" + n + " \"Vivoz LP2844 " + n + "\" \"\" "
                  "\"MFG:Vivoz;MDL:LP2844;\" \"\"'\n";
    }
    return writeScript(platform::Paths::instance().cupsBackendFolder() + "vusb", suite + "exit 0")
           && writeScript(platform::Paths::instance().cupsBackendFolder() + "usb", system + "exit 0");
}

// What a discovery backend in list mode does after its last line: it goes
// on browsing for a while. The scheduler's device daemon may drop lines it
// has not read yet when the backend ends at once (seen under load: one of
// two printers listed), which no real discovery backend does.
inline const QByteArray kBrowsingGoesOn = "sleep 1\n";

// The discovery backend's lines for `count` shared printers "Desk n"; the
// device id ends in `deviceIdTail` (e.g. "CMD:EPL;"). The backend then
// browses on for a moment, as the real one does.
inline QByteArray bonjourListingLines(int count, const QByteArray &deviceIdTail)
{
    QByteArray lines;
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        lines += "echo 'network zelt://Desk%20" + n + "._ipp._tcp.local./ \"Vivoz LP2844\" \"Desk " + n
                 + " @ Shipping Mac\" \"MFG:Vivoz;MDL:LP2844;" + deviceIdTail + "\" \"\"'\n";
    }
    return lines + kBrowsingGoesOn;
}
