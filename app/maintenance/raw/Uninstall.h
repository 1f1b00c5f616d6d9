#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The driver's uninstallation: the fixed items it removes as root, and how
// each removal went.
namespace Maintenance {

// Everything the driver component installation puts on the system, in the
// order it is removed: first the helper's launch agent (autostart entry,
// the daily timer's link, the timer, the user service, the property list)
// and launchctl's records (/var/lib/cardovel), so that nothing starts the
// helper any more; then the seven items it always removed (the vusb and vusbu
// backends, the browser plug-in, the vserial backend, the support folder's
// Debug and Helpers folders and the maker's printer folder, with the
// filters); then the other CUPS backends (vusbl, vdri, vusbo, the
// edition's discovery backend); last the root broker and its polkit
// action. Plain paths below the system root of platform::Paths, without
// trailing slashes. The queues, the support folder itself with the
// preferences file, and the application stay.
QStringList uninstallItems();

struct UninstallReport {
    QStringList removed;   // items that were there and are gone
    QStringList left;      // items and emptied folders still there afterwards (a link among them: refused)
    QStringList refused;   // items that are links: root does not act on them
    bool shellFailed = false; // the privileged shell refused a removal at least once
    bool cancelled = false;   // the password prompt was cancelled: nothing more was tried
    bool complete() const { return left.isEmpty(); }
};

// Stops the helper and unloads its launch agent, then removes each item
// that exists, one after another, through the root file tool (which
// reaches it from its opened parent without following links and removes
// links themselves, never what they point at). An item that is itself a
// link, where the installation puts none, is refused: it is no component
// the driver put there. After each removal the item is looked at again;
// what is still there is "left". Then the folders the installation made for
// its items go where they are empty (the launch-agent folder, the broker's
// folder, /Library/Printers; one still there afterwards is "left" too), the
// scheduler's user loses its entry in the support folder's access list, and
// the user's own LaunchAgents folder goes when it is empty. All root steps
// run in one root session.
// onShellFailure runs when the privileged shell answered false for a
// removal (the uninstallation goes on with the next item). A cancelled
// password prompt is no such failure: it ends the uninstallation (not the
// application), and every item still there is "left".
UninstallReport uninstallDriver(const std::function<void()> &onShellFailure = {});

// The busy page's text at the end: "Uninstallation Complete" when every
// item went, else what was left, one per line; after a cancelled prompt,
// also what went before it, or that nothing went. Lines end with eol.
QString uninstallEndText(const UninstallReport &report);

} // namespace Maintenance
