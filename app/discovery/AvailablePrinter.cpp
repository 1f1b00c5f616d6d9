/*
 * Keeps discovered printers in a list, which preserves the order of first storage, beside a hash
 * from case-folded key to list position. Lookups go through the hash, and no method removes or
 * reorders entries, so stored positions stay valid. A new search swaps in a fresh table instead of
 * clearing the old one. The name mapping at the end is independent of the table.
 */
#include "AvailablePrinter.h"

#include "App.h"

namespace UtilityMod {

std::shared_ptr<PrinterTable> AvailablePrinters = std::make_shared<PrinterTable>();

bool AvailablePrinter::isShared() const
{
    return !BonjourBackend.trimmed().isEmpty()
        && !BonjourBackend.contains(QLatin1String("riousbprint"), Qt::CaseInsensitive)
        && ListName.contains(QLatin1Char('@'));
}

int PrinterTable::indexOf(const QString &key) const
{
    return m_index.value(folded(key), -1);
}

AvailablePrinterRef PrinterTable::value(const QString &key) const
{
    const int index = indexOf(key);
    return index < 0 ? nullptr : m_entries.at(index).record;
}

// Replacing keeps the first spelling of the key: storing "ABC" and then "abc" leaves one entry,
// listed as "ABC", with the second record.
void PrinterTable::insert(const QString &key, const AvailablePrinterRef &record)
{
    const int index = indexOf(key);
    if (index < 0) {
        // The size before the append is the new entry's position, so this must come first.
        m_index.insert(folded(key), m_entries.size());
        m_entries.append({key, record});
    } else
        m_entries[index].record = record;
}

bool PrinterTable::insertIfAbsent(const QString &key, const AvailablePrinterRef &record)
{
    if (contains(key))
        return false;
    m_index.insert(folded(key), m_entries.size());
    m_entries.append({key, record});
    return true;
}

QList<AvailablePrinterRef> PrinterTable::records() const
{
    QList<AvailablePrinterRef> list;
    for (const Entry &entry : m_entries)
        list.append(entry.record);
    return list;
}

QStringList PrinterTable::keys() const
{
    QStringList list;
    for (const Entry &entry : m_entries)
        list.append(entry.key);
    return list;
}

PrinterTable &renewAvailablePrinters()
{
    AvailablePrinters = std::make_shared<PrinterTable>();
    // The reference dies with the next renewal unless a copy of the shared pointer keeps this
    // table alive.
    return *AvailablePrinters;
}

namespace {
// The device names that some makes' printers report for models the maker
// sells under its own names. Longer names come first where one name starts
// another, so "L-42DT" becomes "Kelvane 5" and not "Kelvane 5T".
struct NameMapping {
    // Compared with App::driverType, not with the make a printer reports.
    const char *make;
    const char *reported;
    const char *shown;
};
constexpr NameMapping kNameMappings[] = {
    {"Kelvane 5", "METAPACE L-42DT", "Kelvane 5"},
    {"Kelvane 5", "METAPACE L-42T", "Kelvane 5"},
    {"Kelvane 5", "METAPACE L-42D", "Kelvane 5"},
    {"Kelvane 5", "METAPACE L-43DT", "Kelvane 5"},
    {"Kelvane 5", "METAPACE L-43T", "Kelvane 5"},
    {"Kelvane 5", "METAPACE L-43D", "Kelvane 5"},
    {"Varnholt", "USB Receipt Printer", "Kelvane 7"},
    {"Varnholt", "LabelPrinter", "Kelvane 7"},
};
} // namespace

QString ReplaceVarnholtNames(const QString &name)
{
    QString result = name;
    for (const NameMapping &mapping : kNameMappings) {
        // Replacements accumulate: each matching row works on the text left by the rows before it.
        if (App::driverType.compare(QLatin1String(mapping.make), Qt::CaseInsensitive) == 0)
            result.replace(QLatin1String(mapping.reported), QLatin1String(mapping.shown), Qt::CaseInsensitive);
    }
    return result;
}

} // namespace UtilityMod
