#include "Chooser.h"

#include "InstalledPrinters.h"

namespace Maintenance {

namespace {
// The queue the driver installation makes for itself; it is no printer.
constexpr char kSetupQueue[] = "Varnholt Thermal Setup";

// Command languages with a factory-reset command, and those with a media
// calibration command (the raw command tables of the reset and calibrate
// actions hold the commands themselves).
constexpr const char *kResetLanguages[] = {"E", "Z", "D", "EZ", "CAB", "DPC", "TPCL", "TSPL", "IPL", "FIN"};
constexpr const char *kCalibrateLanguages[] = {"E", "Z", "D", "TSPL"};
// The edition whose network button follows the language (ZPL printers only).
constexpr int kNetworkEdition = 1;

template <std::size_t N> bool listed(const char *const (&list)[N], const QString &code)
{
    for (const char *entry : list)
        if (code == QLatin1String(entry))
            return true;
    return false;
}
} // namespace

QList<ChooserRow> chooserRows(const UtilityMod::InstalledPrinterTable &table)
{
    QList<ChooserRow> rows;
    for (const UtilityMod::InstalledPrinter &printer : table.values()) {
        const QString text = printer.ExternalName.trimmed();
        if (text.isEmpty() || text == QLatin1String(kSetupQueue))
            continue;
        rows.append({text, printer.InternalName.trimmed()});
    }
    return rows;
}

int refillIndex(int remembered, int rowCount)
{
    if (remembered < 0)
        remembered = 0;
    return remembered < rowCount ? remembered : 0;
}

bool isPrinterRow(const QString &rowText)
{
    return !rowText.isEmpty() && rowText != noPrintersRow();
}

LanguageButtons buttonsForLanguage(const QString &language, int edition)
{
    LanguageButtons buttons;
    buttons.reset = listed(kResetLanguages, language);
    buttons.calibrate = listed(kCalibrateLanguages, language);
    if (edition == kNetworkEdition)
        buttons.network = language == QLatin1String("Z");
    return buttons;
}

} // namespace Maintenance
