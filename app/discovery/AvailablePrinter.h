#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>

// The discovered-printer record, the table of the latest search, and the two
// small operations every discovery route shares.
namespace UtilityMod {

// One printer that a discovery route found. Each route fills the fields it
// knows and leaves the others empty.
struct AvailablePrinter {
    QString AppleBackend;    // URI through the system's own USB backend
    QString BonjourBackend;  // URI that the discovery backend reports
    QString language;        // "zpl", "epl" or empty
    QString ListName;        // the Bonjour information text, whole
    QString Location;
    QString Make;
    QString Model;
    QString Name;
    QString VarnholtBackend; // URI through the suite's own USB backend
    QString RelayonBackend;  // raw socket URI at the sharing computer
    QString Serial;
    QString zsbbackend;      // URI through the vdri backend

    // A Bonjour printer whose information text names a queue that another
    // computer shares ("queue@host"); a base station's _riousbprint service
    // does not count.
    bool isShared() const;
};

// Records are shared: the table and the popup rows built from it hold the
// same objects, so a row's record outlives a later listing.
using AvailablePrinterRef = std::shared_ptr<AvailablePrinter>;

// The table of discovered printers: text keys compared without regard to
// case, records yielded in the order their keys were first stored.
class PrinterTable {
public:
    int count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // Null when the key is not held.
    AvailablePrinterRef value(const QString &key) const;
    // Stores under the key; a record already there is replaced in its place.
    void insert(const QString &key, const AvailablePrinterRef &record);
    // Stores only when the key is not held yet; true when it stored.
    bool insertIfAbsent(const QString &key, const AvailablePrinterRef &record);
    QList<AvailablePrinterRef> records() const;
    QStringList keys() const;

private:
    int indexOf(const QString &key) const;
    // Keys compare without regard to letter case; a search of many replies
    // must not compare each new key with every one before it.
    static QString folded(const QString &key) { return key.toCaseFolded(); }
    struct Entry {
        QString key;
        AvailablePrinterRef record;
    };
    QList<Entry> m_entries;
    QHash<QString, int> m_index;
};

// The table of the latest search. It exists, empty, from start-up on, so a
// reader that comes before the first listing meets an empty table.
extern std::shared_ptr<PrinterTable> AvailablePrinters;

// Replaces the table with a new, empty one (every listing starts so) and
// returns it. Rows built from the old table keep their records.
PrinterTable &renewAvailablePrinters();

// The edition's device-name mapping (by App::driverType); every occurrence
// is replaced, ignoring letter case, in the order of the mapping table.
QString ReplaceVarnholtNames(const QString &name);

// Selects the first row of the popup whose text equals the text (ignoring
// case), visiting every row before it on the way, as a user scrolling the
// popup would: each visited row raises the popup's change event. With no
// match the last row stays selected; an empty popup is left alone. Works on
// any popup with ListCount(), List(row) and setListIndex(row).
template <class Popup>
void setpopupitem(Popup &popup, const QString &text)
{
    const int rows = popup.ListCount();
    for (int row = 0; row < rows; ++row) {
        popup.setListIndex(row);
        if (popup.List(row).compare(text, Qt::CaseInsensitive) == 0)
            return;
    }
}

} // namespace UtilityMod

Q_DECLARE_METATYPE(UtilityMod::AvailablePrinterRef)
