#pragma once

#include <QString>

namespace platform {

// Every system folder the application touches, in one place.
//
// The application keeps its own folders where the Mac build keeps them
// ("/Library/Application Support/Varnholt/", "/Library/Printers/Varnholt/",
// "/Applications", "/Library/LaunchAgents"). CUPS, however, only looks for
// backends and filters in its own server-bin folder, so those two come from
// this machine's CUPS. Tests point the object at a temporary root; every path
// it hands out then lies below that root.
class Paths {
public:
    static Paths &instance();

    // The root every system path hangs from: "" (meaning "/") in production.
    void setRoot(const QString &root);
    QString root() const { return m_root; }

    // An absolute system path below the current root.
    QString sys(const QString &absolutePath) const;

    QString supportFolder() const;       // ends in "/"
    QString supportDebugFolder() const;  // ends in "/"
    QString printerFolder() const;       // the maker's printer folder, ends in "/"
    QString printerSubfolder(const QString &name) const; // PPDS, Backend, Filters, ...
    QString ppdFolder() const;
    QString applicationsFolder() const;  // ends in "/"
    QString launchAgentsFolder() const;  // ends in "/"
    QString autostartFolder() const;     // the desktop sessions' system autostart folder, ends in "/"
    QString userUnitFolder() const;      // the service manager's system folder of user units, ends in "/"
    QString cupsBackendFolder() const;   // ends in "/"
    QString cupsFilterFolder() const;    // ends in "/"
    QString cupsServerBin() const;

    // The bundle's Resources folder: beside the folder that holds the
    // executable, unless a test has set its own.
    QString resourcesFolder() const;
    void setResourcesFolder(const QString &folder);
    // The bundle's PlugIns folder, beside its Resources folder: modules the
    // application loads when first needed. Ends in "/".
    QString plugInsFolder() const;

private:
    Paths();
    QString m_root;
    QString m_resources;
};

} // namespace platform
