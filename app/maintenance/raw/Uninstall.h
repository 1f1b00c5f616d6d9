#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The driver's uninstallation: the fixed items it removes as root, and how
// each removal went.
namespace Maintenance {

// The seven items, in order: the vusb and vusbu backends, the browser
// plug-in, the vserial backend, the support folder's Debug and Helpers
// folders and the maker's printer folder; plain paths below the system root
// of platform::Paths, without trailing slashes. The queues, the other
// backends, the support folder itself and the application stay.
QStringList uninstallItems();

struct UninstallReport {
    QStringList removed;   // items that were there and are gone
    QStringList left;      // items still there afterwards (a link among them: refused)
    QStringList refused;   // items that are links: root does not act on them
    bool shellFailed = false; // the privileged shell refused a removal at least once
    bool complete() const { return left.isEmpty(); }
};

// Removes each item that exists, one after another, through the root file
// tool (which reaches it from its opened parent without following links
// and removes links themselves, never what they point at). An item that is
// itself a link is refused: it is no component the driver put there. After
// each removal the item is looked at again; what is still there is "left".
// onShellFailure runs when the privileged shell answered false for a
// removal (the uninstallation goes on with the next item).
UninstallReport uninstallDriver(const std::function<void()> &onShellFailure = {});

// The busy page's text at the end: "Uninstallation Complete" when every
// item went, else what was left, one per line. Lines end with eol.
QString uninstallEndText(const UninstallReport &report);

} // namespace Maintenance
