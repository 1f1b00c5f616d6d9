#pragma once

#include <QStringList>

// The debug switch: the empty marker file "On" in the support folder's
// debug folder turns the driver components' debug output on.
namespace Maintenance {

struct DebugModeResult {
    bool folderMissing = false; // nothing was done
    QStringList warnings;       // failed root steps of the write access, to show
    QStringList notRemoved;     // items of the folder that could not be deleted
};

// Makes the debug folder writable for the user (DriverMod::enableWriting),
// then on: creates the empty marker unless it exists (never following a
// link in its place); off: deletes every item of the folder, the marker
// included, last to first (a link itself, never what it points at), letting
// the event loop run after each. A missing folder (or a link in its place)
// does nothing.
DebugModeResult setDebugMode(bool on);

} // namespace Maintenance
