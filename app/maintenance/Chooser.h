#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace UtilityMod {
class InstalledPrinterTable;
}

// The Maintenance tab's printer chooser, without its widgets: which rows
// the installed-queue table gives, which row a refill selects, and which
// language-bound buttons a queue's command language enables.
namespace Maintenance {

// The chooser's one row when no queue gives a row; it has no tag.
inline QString noPrintersRow() { return QStringLiteral("No Printers Found Using Varnholt Labrisk"); }

struct ChooserRow {
    QString text; // the shown name, trimmed
    QString tag;  // the CUPS queue name, trimmed
};

// One row per entry of the table, in its order, except entries whose
// trimmed shown name is empty or the setup queue "Varnholt Thermal Setup".
QList<ChooserRow> chooserRows(const UtilityMod::InstalledPrinterTable &table);

// The row a refill selects: the one selected before (none counts as 0) when
// the new rows still reach it, else the first.
int refillIndex(int remembered, int rowCount);

// Whether a selected row text names a queue (not empty, not the placeholder).
bool isPrinterRow(const QString &rowText);

// The buttons that follow the queue's command language. network is unset
// where the edition leaves that button as it was.
struct LanguageButtons {
    bool reset = false;
    bool calibrate = false;
    std::optional<bool> network;
};
LanguageButtons buttonsForLanguage(const QString &language, int edition);

} // namespace Maintenance
