#pragma once

#include "Sweep.h"

#include <QPointer>
#include <QString>
#include <functional>

class PopupMenu;
class QLineEdit;
class Window1;

// The discovery operations that show windows or work on the main window's
// controls. The logic they call lives in the discovery library.
namespace UtilityMod {

// The Bonjour listing through CUPS, behind the wait sheet over the main
// window. True when the table holds a printer.
bool GetAvailableBonjourPrinters();
// Starts a Relayon search from the main window's socket; the rows of the
// main window's printer popup arrive with the replies.
void GetAvailableRelayonPrinters();
// Ends the Relayon search (the wizard calls it when it leaves the list):
// later replies are dropped.
void EndRelayonSearch();

} // namespace UtilityMod

namespace Window1Discovery {

// The main window's check of one address and port (Window1.checkconnection).
QString checkconnection(const QString &host, const QString &port);
// Window1.getbackendsbonjour: runs the discovery backend as root, fills the
// popup with one row per device (" - Using Bonjour") and appends the URIs
// to the main window's hidden ListBox2 in the same order. Each row's tag is
// a printer record: the description as Name and ListName, the URI as
// BonjourBackend. False, with a
// message when no popup is given, or when no device was reported.
bool getbackendsbonjour(Window1 &window, PopupMenu *popup);

} // namespace Window1Discovery

namespace DriverMod {

// The fields the network printer chooser writes into.
struct ChooserTarget {
    QPointer<QLineEdit> address;
    QPointer<PopupMenu> protocol;
};
// The target of a caller code: 0 the main window's network page, any other
// the import window, whose owner registers its fields here.
ChooserTarget chooserTarget(int callerCode);
void setImportWindowTarget(std::function<ChooserTarget()> target);

// Runs the sweep on a worker thread while the event loop keeps the windows
// alive, then offers its lines in the chooser (modal). Mode 1 when the
// popup's protocol is the print server ("Vivoz"), else 0. Shows "No printers
// are responding on the network" and no chooser when nothing answered. A
// second call while a sweep runs returns at once.
void loadnetworkprinters(PopupMenu *popup, int callerCode);
// Whether a sweep is running now.
bool sweepRunning();

// The sweep's network and limits (tests and benches narrow them).
void setSweepOptions(const SweepOptions &options);

} // namespace DriverMod
