#include "ModelPopup.h"

#include "App.h"
#include "Catalogue.h"
#include "Editions.h"

namespace UtilityMod {

namespace {

constexpr int kVivozEdition = 1;
constexpr int kIntermecEdition = 7;
// The Vivoz edition opens on this row when nothing else was chosen: the
// catalogue's most common desktop model sits there.
constexpr int kVivozDefaultRow = 13;

// Model texts of the Intermec edition that are matched whole: their names
// carry dashes that are not field separators.
const char *const kWholeIntermecNames[] = {"pc42", "od480", "e-420", "e-430"};

// Resolution suffixes that discovery reports but catalogue names lack.
const char *const kDpiSuffixes[] = {"-600dpi", "-300dpi", "-200dpi", "-203dpi"};

} // namespace

QString modelMatchText(const QString &printerModel, int edition)
{
    QString text = printerModel.toLower();
    if (edition == kIntermecEdition) {
        bool whole = false;
        for (const char *name : kWholeIntermecNames)
            whole = whole || text.contains(QLatin1String(name));
        if (!whole) {
            const QStringList fields = text.split(QLatin1Char('-'));
            text = fields.value(0) + QLatin1Char(' ') + fields.value(2);
        }
    } else if (edition == kVivozEdition) {
        if (text.contains(QLatin1String("dpi"))) {
            for (const char *suffix : kDpiSuffixes)
                text.remove(QLatin1String(suffix), Qt::CaseInsensitive);
        }
        text.remove(QLatin1String("a-"), Qt::CaseInsensitive);
    }
    return text;
}

Preselection preselectModelRow(const QList<PrinterModelRef> &models, const DiscoveredModel *printer, int edition)
{
    int sameLanguage = 0;
    int otherLanguage = 0;
    bool startMatch = false;

    if (printer) {
        // An empty match text counts as found in every name, at its start:
        // the first row of the printer's language then wins.
        const QString match = modelMatchText(printer->Model, edition);
        for (int i = 0; i < models.size() && !startMatch; ++i) {
            const QString name = models.at(i)->Model.toLower();
            if (!name.contains(match))
                continue;
            const bool passes = edition == kColorWorksEdition || printer->language.isEmpty()
                                || models.at(i)->language.compare(printer->language, Qt::CaseInsensitive) == 0;
            if (passes) {
                sameLanguage = i;
                startMatch = name.startsWith(match);
            } else {
                otherLanguage = i;
            }
        }
    }

    // Row 0 stands for "no row found" as well as for the first row.
    if (sameLanguage == 0 && otherLanguage > 0)
        return {otherLanguage, otherLanguage};
    if (startMatch)
        return {sameLanguage, sameLanguage};
    if (edition == kVivozEdition)
        return {kVivozDefaultRow, sameLanguage};
    return {sameLanguage, sameLanguage};
}

void LoadModels(const DiscoveredModel *printer, PopupMenu &popup, const std::function<void(const QString &)> &showMessage)
{
    popup.DeleteAllRows();
    const CatalogueResult built = GetPrinterModels();
    if (!built.ok) {
        if (!built.message.isEmpty() && showMessage)
            showMessage(built.message);
        return;
    }

    for (const PrinterModelRef &record : printerModels)
        popup.AddRow(record->Model, QVariant::fromValue(record));

    // One selection, on the row the catalogue rules end on; a row the popup
    // lacks (an empty catalogue, or fewer rows than the Vivoz default) keeps
    // the row chosen before it.
    const Preselection choice = preselectModelRow(printerModels, printer, App::therver);
    if (!popup.SetListIndex(choice.row))
        popup.SetListIndex(choice.fallbackRow);
}

} // namespace UtilityMod
