#pragma once

#include "AvailablePrinter.h"
#include "Keys.h"
#include "ProtocolRows.h"

#include <QString>
#include <QStringList>
#include <optional>

// The installation wizard's pages and the tables its first steps work from:
// the window height of each page, the rows of the printer list per
// connection kind, the connection rows and the network protocols. No widget
// is touched here; the main window's handlers (wizard/ui) apply the results.
namespace Wizard {

// Whether a text equals a table's text, ignoring case.
bool same(const QString &a, const char *b);

// Pages of the wizard's page panel (PagePanel3), counted from 0.
enum Page {
    kStartPage = 0,
    kSalesPlatformPage = 2,
    kConnectionPage = 3,
    kPrinterPage = 4,
    kModelPage = 5,
    kRibbonPage = 6,
    kNamePage = 7,
    kLocationPage = 8,
    kSizePage = 9,
    kCourierPage = 10,
    kSecondNamePage = 13,
    kInstallPage = 14,
    kInstallingPage = 15,
    kCompletionPage = 16,
    kWholePagePage = 18,
    kLabelTypePage = 19,
    kPrintContentPage = 20,
};

// Sub-pages of the printer page's inner panel (PagePanel4).
enum SubPage { kListSubPage = 0, kNetworkSubPage = 1 };

// The window height a page change sets, by the first rule that matches; none
// when the window keeps its height (pages 16, and any page with the network
// sub-page, while the Maintenance page shows). panelTop: the top edge of the
// wizard's panel in the window (51 in the layout).
std::optional<int> pageHeight(int page, int subPage, bool maintenanceShown, int panelTop);

// How the printer list of the printer page is filled for a connection.
enum class Listing { Usb, Bonjour, Relayon, Zsb };
// The listing of a Connection value: "Bonjour", "Relayon Printer" and
// "Vivoz ZSB Series" have their own; every other value lists USB printers.
Listing listingFor(const QString &connection);

// Row suffixes that name how a listed printer is reached; the printer step
// picks the device URI by them.
inline constexpr char kSuiteBackendSuffix[] = " - Using Varnholt Backend";
inline constexpr char kSystemBackendSuffix[] = " - Using Apple Backend";
inline constexpr char kBonjourSuffix[] = " - Using Bonjour";

// The text of a printer's row. controlHeld: the Control key at the moment
// the row is added (USB rows only).
QString printerRowText(Listing listing, const UtilityMod::AvailablePrinter &printer, bool controlHeld);

// What the user is told when a listing finds no printer ("" for Relayon,
// whose replies come later, or never).
QString noPrintersMessage(Listing listing);
// The web page of the ZSB vendor's printer tools that the ZSB message names.
inline constexpr char kZsbToolsUrl[] = "https://www.vivoz.com/zsb-printer-tools";

// One row of the connection popup and what its Next writes.
struct ConnectionRow {
    const char *text;
    const char *connection; // Connection
    // The key the backend goes under: Backend for every row (the Relayon
    // row's "backend" is the same key, as keys compare without regard to case).
    UtilityMod::Key backendKey;
    const char *backend;
    int subPage;
};
// The rows of the connection popup, in order: the ZSB row only in edition 1.
QStringList connectionRows(int edition);
// The row of a popup text (ignoring case), or nullptr.
const ConnectionRow *connectionRow(const QString &text);
inline constexpr char kNetworkRow[] = "Network Connected Printer";

// The network protocols of the network sub-page and what choosing one sets
// (the table the import window shares).
using Protocols::ProtocolRow;
using Protocols::protocolRow;
using Protocols::protocolRows;

// Whether Next on the printer page takes the discovered-printer list (the
// list path); every other Connection takes the typed network address.
bool takesListPath(const QString &connection);

// The device URI a listed printer is installed through, chosen by the
// connection and the row's suffix. A row asking for the system's USB backend
// where that backend did not list the printer keeps the suite's backend.
// Empty when the printer has no URI for that way.
QString backendForRow(const QString &connection, const QString &rowText, const UtilityMod::AvailablePrinter &printer);

// The Bonjour queue name: the printer's name without its blanks, and without
// the characters CUPS refuses in a queue name (the name comes from the
// network), at most 127 bytes.
QString bonjourQueueName(const QString &printerName);

} // namespace Wizard
