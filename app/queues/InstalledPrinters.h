#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace UtilityMod {

// One queue installed by the application, read back from its PPD.
class InstalledPrinter {
public:
    QString ExternalName;        // the printer's shown name ("Name" of the settings lines)
    QString InternalName;        // the CUPS queue name
    bool VarnholtDriver = false; // driven by this system's driver
    QString Resolution;          // the "DPI" value, such as "203"
};

// The installed-queue table: shown name to record. Names compare without
// regard to case; storing under a present name replaces that record in its
// place. Entries keep the order in which they were first stored.
class InstalledPrinterTable {
public:
    void insert(const QString &key, const InstalledPrinter &printer);
    bool contains(const QString &key) const;
    std::optional<InstalledPrinter> value(const QString &key) const;
    QStringList keys() const;
    QList<InstalledPrinter> values() const;
    int count() const { return int(m_entries.size()); }

private:
    QList<std::pair<QString, InstalledPrinter>> m_entries;
    // Case-folded key to position in m_entries: a table of hundreds of
    // queues is built without comparing each name with every other.
    QHash<QString, qsizetype> m_index;
};

extern InstalledPrinterTable InstalledPrinters;

// What one PPD file gives for the table.
struct InstalledPpd {
    InstalledPrinter printer;
    QString pcFileName; // the *PCFileName value (quotes removed)
    QString text;       // the file's text with every LF made CR
};

// Reads one PPD's text, its *PCFileName line and every settings line
// ("*QuasiSet0:", "*QuasiSet1:", ... however many the writer made); none
// when the file is not one of the application's PPDs (no "*QuasiSet0:" line,
// no resolution, no usable *PCFileName).
std::optional<InstalledPpd> readInstalledPpd(const QByteArray &bytes);

// Whether a *PCFileName value may name a file in the PPD folder: a plain
// file name, not a path and not "." or "..".
bool isPlainPpdFileName(const QString &name);

// Rebuilds InstalledPrinters from the PPD folder. The folder is listed once
// per rebuild, and a file unchanged since an earlier rebuild (same device,
// inode, size and change times) is not read again. Failures are shown through
// the queue interface and never passed on; the entries read before a failure
// stay. Returns the number of entries.
int GetInstalledPrinters();

// Appends every item of source to target, in order.
void AppendArray(QStringList &target, const QStringList &source);

// The PPD files of the PPD folder whose queue is the given CUPS queue (the
// file named queue + ".PPD" among them, when it exists and is not the PPD of
// another queue).
QStringList ppdFilesOfQueue(const QString &queueName);

} // namespace UtilityMod
