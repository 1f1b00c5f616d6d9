/*
 * Holds the decisions of the wizard's first steps as functions of their arguments, with constant
 * tables behind them. A popup text finds its connection row, the row's connection value selects a
 * listing and tells whether the discovered-printer list is used, and the listing shapes the text
 * of each printer's row. That row text is later searched for its suffix to pick the device URI, so
 * the suffixes written and the suffixes searched for must stay in step. The window height and the
 * Bonjour queue name are worked out independently of this path.
 */
#include "WizardPages.h"

namespace Wizard {

// Compares whole texts without trimming: "usb" equals "USB", but "USB " does not. The table text
// is read as Latin-1.
bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

namespace {

// The connection popup's rows, in order; the last one only in edition 1.
constexpr ConnectionRow kConnectionRows[] = {
    {"USB Connected Printer", "USB", UtilityMod::Keys::Backend, "vusb", kListSubPage},
    {kNetworkRow, kNetworkRow, UtilityMod::Keys::Backend, "", kNetworkSubPage},
    {"Bonjour Shared Printer", "Bonjour", UtilityMod::Keys::Backend, "", kListSubPage},
    {"Varnholt Relayon Shared Printer", "Relayon Printer", UtilityMod::Keys::Backend, "RelPrnt", kListSubPage},
    {"Vivoz ZSB Series Printer", "Vivoz ZSB Series", UtilityMod::Keys::Backend, "zcp", kListSubPage},
};
constexpr int kZsbEdition = 1;

// Connections that take the list of discovered printers at the printer
// page's Next.
constexpr const char *kListConnections[] = {"USB", "Bonjour", "Relayon Printer", "Vivoz ZSB Series"};

} // namespace

std::optional<int> pageHeight(int page, int subPage, bool maintenanceShown, int panelTop)
{
    // The list sets a height even while the Maintenance page shows; the rules that can return no
    // height come further down.
    if (page == kPrinterPage && subPage == kListSubPage)
        return 250;
    // The size page's Back and Next lie at 232 to 252: at 250 they are cut
    // off, whichever road led there.
    if (page == kSizePage)
        return 270;
    // With the panel at 51 this gives 351. The test stands before the sub-page rules because
    // subPage may still hold the list's value from the printer page.
    if (page == kCompletionPage)
        return maintenanceShown ? std::nullopt : std::optional<int>(panelTop + 300);
    if (page == kInstallPage)
        return panelTop + 230;
    // Reached by the pages without a rule of their own, for which the inner panel's sub-page still
    // counts. With the list sub-page the name page gets 250 in either case; with the network one
    // it gets 250 only while the Maintenance page is hidden.
    if (subPage == kListSubPage)
        return 250;
    return maintenanceShown ? std::nullopt : std::optional<int>(250);
}

Listing listingFor(const QString &connection)
{
    // Tests for the two network listings first, so whatever is neither of them nor ZSB, an empty
    // value included, ends as Usb.
    if (!same(connection, "Bonjour") && !same(connection, "Relayon Printer"))
        return same(connection, "Vivoz ZSB Series") ? Listing::Zsb : Listing::Usb;
    return same(connection, "Relayon Printer") ? Listing::Relayon : Listing::Bonjour;
}

QString printerRowText(Listing listing, const UtilityMod::AvailablePrinter &printer, bool controlHeld)
{
    switch (listing) {
    // The parentheses matter: + binds tighter than ?:, so without them a row that falls back to
    // Name would lose its suffix, and backendForRow would no longer find the Bonjour URI.
    case Listing::Bonjour:
        // The row shows the field as stored; only the test trims it.
        return (printer.ListName.trimmed().isEmpty() ? printer.Name : printer.ListName)
               + QLatin1String(kBonjourSuffix);
    case Listing::Zsb:
        return printer.Name;
    // The ending is spelled out here and must keep containing the text that backendForRow looks
    // for.
    case Listing::Relayon:
        return printer.Name + QStringLiteral(" @ ") + printer.Location + QStringLiteral(" - Using Varnholt Relayon");
    case Listing::Usb:
        break;
    }
    return printer.Name + QLatin1String(controlHeld ? kSystemBackendSuffix : kSuiteBackendSuffix);
}

QString noPrintersMessage(Listing listing)
{
    switch (listing) {
    case Listing::Usb:
        return QStringLiteral("There appear to be no printers responding on USB\n\n"
                              "Please check your printer is connected directly to this computer, turn off the printer, "
                              "then turn it on and try again\n\n"
                              "If it is still not working try another USB cable or USB port");
    case Listing::Bonjour:
        return QStringLiteral("There appear to be no printers responding by Bonjour\n\n"
                              "Please check your printer is connected and turned on and try again");
    case Listing::Zsb:
        // "is has" is the message's own wording.
        return QStringLiteral("There appear to be no ZSB Printers responding\n\n"
                              "Please check your printer is has the ZSB Printer Tools installed.\n\n"
                              "These are available from ")
               + QLatin1String(kZsbToolsUrl);
    case Listing::Relayon:
        break;
    }
    return QString();
}

QStringList connectionRows(int edition)
{
    QStringList rows;
    for (const ConnectionRow &row : kConnectionRows)
        rows << QLatin1String(row.text);
    // Drops a row by position, not by text, so the ZSB row has to remain the last one in the
    // table.
    if (edition != kZsbEdition)
        rows.removeLast();
    return rows;
}

// The result points into the constant table: it stays valid for the whole run and must not be
// deleted.
const ConnectionRow *connectionRow(const QString &text)
{
    for (const ConnectionRow &row : kConnectionRows)
        if (same(text, row.text))
            return &row;
    return nullptr;
}

// Expects the stored connection value, not the popup text: "USB" is true, "USB Connected Printer"
// is false.
bool takesListPath(const QString &connection)
{
    for (const char *list : kListConnections)
        if (same(connection, list))
            return true;
    return false;
}

QString backendForRow(const QString &connection, const QString &rowText, const UtilityMod::AvailablePrinter &printer)
{
    const auto has = [&rowText](const char *suffix) { return rowText.contains(QLatin1String(suffix), Qt::CaseInsensitive); };
    // ZSB rows are the bare printer name with no suffix, so the connection has to decide before
    // the row text is looked at; otherwise they would fall through to the suite's backend.
    if (same(connection, "Vivoz ZSB Series"))
        return printer.zsbbackend;
    if (has("- Using Apple Backend")) {
        // A printer the system's backend did not list has no URI there; the
        // suite's backend still reaches it.
        return printer.AppleBackend.trimmed().isEmpty() ? printer.VarnholtBackend : printer.AppleBackend;
    }
    if (has("- Using Varnholt Relayon"))
        return printer.RelayonBackend;
    if (has("- Using Bonjour"))
        return printer.BonjourBackend;
    return printer.VarnholtBackend;
}

// "Lab Printer #2" becomes "LabPrinter2". A name made up only of dropped characters gives an empty
// string.
QString bonjourQueueName(const QString &printerName)
{
    QString queue;
    for (const QChar c : printerName) {
        if (c == QLatin1Char(' ') || c.isSpace() || c.category() == QChar::Other_Control)
            continue;
        switch (c.unicode()) {
        case '/': case '\\': case '?': case '\'': case '"': case '#': case '@':
            continue;
        default:
            queue += c;
        }
    }
    // The limit is in bytes while QString counts UTF-16 units, so the UTF-8 size is measured again
    // after each cut: 100 letters "é" take 200 bytes and are cut to 63, which take 126.
    while (queue.toUtf8().size() > 127)
        queue.chop(1);
    return queue;
}

} // namespace Wizard
