#include "InstalledPrinters.h"

#include "DriverMod.h"
#include "PPDText.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "QueueConfig.h"
#include "QueueNames.h"
#include "QueueUi.h"
#include "SharedFolderFile.h"
#include "ShellQuote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

using UtilityMod::Keys;

namespace UtilityMod {

InstalledPrinterTable InstalledPrinters;

namespace {

const QString kAdminMessage = QStringLiteral("You have not put in an administrator password");

struct Failure {
    QString what;
};

// A settings value as the PPD writer packed it: characters that would break
// the line travel percent-encoded.
QString decodeSetting(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

// The text after the first "=" up to the next "=", trimmed.
QString betweenEquals(const QString &item)
{
    return item.section(QLatin1Char('='), 1, 1).trimmed();
}

// Creates a new file with the bytes, never following a link or replacing a
// file: a name that exists already (a link planted there included) is left.
// Returns false on a real failure.
bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += n;
    }
    return ::close(fd) == 0;
}

// What identifies one version of a file without reading it. A PPD the
// writer replaces is a new file (written aside, then renamed), and any
// change of content or mode moves the change time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
               && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool isRecent(const timespec &time)
{
    constexpr time_t kSettledSeconds = 2;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return time.tv_sec >= now.tv_sec - kSettledSeconds;
}

// What the last rebuild read from each file of the PPD folder, without the
// file's text: the table is rebuilt after every installation, and reading
// every PPD again each time would make a folder of hundreds of queues slow
// to rebuild (and slower to grow).
struct CachedRead {
    FileStamp stamp;
    std::optional<InstalledPpd> ppd; // none: not one of the application's PPDs
};
using ReadCache = QHash<QString, CachedRead>;

ReadCache &readCache()
{
    static ReadCache cache;
    return cache;
}

// The whole file, read from the opened PPD folder: the printer
// administrators may write that folder, and the rebuild may run as root, so
// a link swapped in after the listing is refused, not followed, and a named
// pipe is refused without waiting for a writer that never comes.
QByteArray readWhole(const QString &path)
{
    const QFileInfo file(path);
    const platform::SharedFileResult read = platform::readSharedFile(file.absolutePath(), file.fileName(), kMaxPpdBytes);
    if (!read.ok)
        throw Failure{read.error.isEmpty() ? QStringLiteral("cannot read ") + path : read.error};
    return read.bytes;
}

// The PPD of a folder entry, from the cache of the last rebuild when the file
// is unchanged; a file read now goes into `next`. Throws Failure when the
// file cannot be read.
std::optional<InstalledPpd> readEntry(const QString &path, const ReadCache &last, ReadCache &next)
{
    // A named pipe, a device or a socket is no PPD the writer made: skipped
    // like a link, never opened.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return std::nullopt;
    const std::optional<FileStamp> stamp = stampOf(path);
    if (stamp) {
        const auto found = last.constFind(path);
        if (found != last.constEnd() && found->stamp == *stamp) {
            const CachedRead kept = *found; // last and next may be one table
            next.insert(path, kept);
            return kept.ppd;
        }
    }
    std::optional<InstalledPpd> ppd = readInstalledPpd(readWhole(path));
    // File times advance in coarse steps: a file written moments ago could be
    // written again within the same step, with the same size, and keep its
    // stamp. Such a file is read again until its time is safely past.
    if (stamp && !isRecent(stamp->modified)) {
        CachedRead kept{*stamp, ppd};
        if (kept.ppd)
            kept.ppd->text.clear();
        next.insert(path, kept);
    }
    return ppd;
}

// The PPD of a folder entry through the rebuild's cache, which it keeps up
// to date; none when the file cannot be read.
std::optional<InstalledPpd> cachedEntry(const QString &path)
{
    try {
        return readEntry(path, readCache(), readCache());
    } catch (const Failure &) {
        return std::nullopt;
    }
}

} // namespace

void InstalledPrinterTable::insert(const QString &key, const InstalledPrinter &printer)
{
    const QString folded = key.toCaseFolded();
    const auto found = m_index.constFind(folded);
    if (found != m_index.constEnd()) {
        m_entries[*found].second = printer;
        return;
    }
    m_index.insert(folded, m_entries.size());
    m_entries.append({key, printer});
}

bool InstalledPrinterTable::contains(const QString &key) const
{
    return m_index.contains(key.toCaseFolded());
}

std::optional<InstalledPrinter> InstalledPrinterTable::value(const QString &key) const
{
    const auto found = m_index.constFind(key.toCaseFolded());
    if (found == m_index.constEnd())
        return std::nullopt;
    return m_entries.at(*found).second;
}

QStringList InstalledPrinterTable::keys() const
{
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry.first;
    return out;
}

QList<InstalledPrinter> InstalledPrinterTable::values() const
{
    QList<InstalledPrinter> out;
    for (const auto &entry : m_entries)
        out << entry.second;
    return out;
}

void AppendArray(QStringList &target, const QStringList &source)
{
    const QStringList copy = source; // target and source may be one list
    for (const QString &item : copy)
        target.append(item);
}

bool isPlainPpdFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !ShellQuote::hasControlCharacters(name);
}

std::optional<InstalledPpd> readInstalledPpd(const QByteArray &bytes)
{
    InstalledPpd out;
    // In the character set the PPD declares, as CUPS reads it.
    out.text = decodePPD(bytes);
    out.text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = out.text.split(QLatin1Char('\r'));

    // The *PCFileName line and every settings line ("*QuasiSet" and its
    // number), each recognised at the start of its line: the writer packs
    // the record into as many settings lines as it needs, and a key such as
    // UPS or SalesForce, which decides the queue name, may sit on any of
    // them. A marker inside a settings value is not a line of its own.
    static const QString pcFileMarker = QStringLiteral("*PCFileName:");
    static const QString settingsMarker = QStringLiteral("*QuasiSet");
    QString pcFileLine;
    QStringList settingsLines;
    bool firstSettingsLine = false;
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(pcFileMarker, Qt::CaseInsensitive)) {
            pcFileLine = line.mid(pcFileMarker.size());
            continue;
        }
        if (!line.startsWith(settingsMarker, Qt::CaseInsensitive))
            continue;
        int end = int(settingsMarker.size());
        while (end < line.size() && line.at(end).isDigit() && line.at(end).unicode() < 128)
            ++end;
        if (end == settingsMarker.size() || end >= line.size() || line.at(end) != QLatin1Char(':'))
            continue;
        if (line.mid(settingsMarker.size(), end - settingsMarker.size()).toInt() == 0)
            firstSettingsLine = true;
        settingsLines << line.mid(end + 1);
    }
    if (!firstSettingsLine)
        return std::nullopt;

    out.pcFileName = pcFileLine.section(QLatin1Char(':'), 0, 0).trimmed();
    out.pcFileName.remove(QLatin1Char('"'));
    // A *PCFileName shorter than its ".PPD" names no queue.
    if (out.pcFileName.size() <= 4)
        return std::nullopt;
    const QString stem = out.pcFileName.left(out.pcFileName.size() - 4);

    // The settings lines in the order in which they stand.
    QStringList items;
    for (QString line : std::as_const(settingsLines)) {
        line.remove(QLatin1Char('"'));
        AppendArray(items, line.trimmed().split(QLatin1Char(';')));
    }

    // The record as far as the queue name depends on it.
    PrinterVars record;
    for (const Key key : {Keys::Name, Keys::Backend, Keys::Address, Keys::UPS, Keys::SalesForce, Keys::Connection})
        record.setValue(key, QString());
    for (const QString &item : items) {
        const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = decodeSetting(item.section(QLatin1Char('='), 1).trimmed());
        if (item.left(4).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
            // The whole value: a shown name may itself hold "=".
            out.printer.ExternalName = value;
        }
        if (item.left(3).compare(QLatin1String("DPI"), Qt::CaseInsensitive) == 0)
            out.printer.Resolution = decodeSetting(betweenEquals(item));
        if (const std::optional<Key> known = findKey(key); known && record.hasKey(*known))
            record.setValue(*known, value);
    }
    if (out.printer.Resolution.trimmed().isEmpty())
        return std::nullopt;

    // The queue the installer made for this record; a record that names none
    // (a USB printer without address) falls back to the PPD file's stem.
    QString queue;
    if (!out.printer.ExternalName.trimmed().isEmpty())
        queue = queueNameForRecord(record, kindForConnection(record.text(Keys::Connection), false));
    if (queue.isEmpty())
        queue = cleanQueueName(stem);
    out.printer.InternalName = queue;
    out.printer.VarnholtDriver = true;
    return out;
}

int GetInstalledPrinters()
{
    InstalledPrinters = InstalledPrinterTable();
    const QString folderPath = platform::Paths::instance().ppdFolder();
    QDir folder(folderPath);
    if (!QFileInfo(folderPath).isDir())
        return 0;

    ReadCache &last = readCache();
    ReadCache next;
    try {
        // One listing for the whole rebuild. The copies written below are not
        // visited: each holds the text of the file just read, so it would
        // only store the same record again under the same name.
        const QFileInfoList entries =
            folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                 QDir::Name);
        for (const QFileInfo &entry : entries) {
            // Links are not PPDs the application wrote; one planted here must
            // not make the rebuild read another file.
            if (entry.isDir() || entry.isSymLink()
                || entry.fileName().contains(QLatin1String(".ppd.O"), Qt::CaseInsensitive))
                continue;
            const QString path = entry.absoluteFilePath();
            std::optional<InstalledPpd> ppd = readEntry(path, last, next);
            if (!ppd)
                continue;
            InstalledPrinters.insert(ppd->printer.ExternalName, ppd->printer);

            // A PPD read under another name gets a copy under its own.
            if (!QFileInfo(folderPath).isDir()) {
                queueUi().message(kAdminMessage);
                continue;
            }
            const DriverMod::WriteAccessResult access = DriverMod::enableWriting(QFileInfo(folderPath));
            for (const QString &failure : access.failures)
                queueUi().message(failure);
            if (!isPlainPpdFileName(ppd->pcFileName)) {
                qCWarning(lcQueues) << "PPD" << entry.fileName() << "names the file" << ppd->pcFileName
                                    << "outside the PPD folder; no copy made";
                continue;
            }
            const QString copyPath = folder.absoluteFilePath(ppd->pcFileName);
            if (QFileInfo(copyPath).isSymLink() || QFileInfo::exists(copyPath))
                continue;
            // The cache keeps no texts: the file is read again for its copy.
            if (ppd->text.isEmpty()) {
                const std::optional<InstalledPpd> full = readInstalledPpd(readWhole(path));
                if (full)
                    ppd->text = full->text;
            }
            if (!writeNewFile(copyPath, ppd->text.toUtf8()))
                throw Failure{QStringLiteral("cannot write ") + copyPath};
        }
    } catch (const Failure &failure) {
        qCWarning(lcQueues) << "installed printers:" << failure.what;
        queueUi().message(kAdminMessage);
    } catch (const std::exception &error) {
        qCWarning(lcQueues) << "installed printers:" << error.what();
        queueUi().message(kAdminMessage);
    }
    last = std::move(next);
    return InstalledPrinters.count();
}

QStringList ppdFilesOfQueue(const QString &queueName)
{
    QStringList out;
    const QString folderPath = platform::Paths::instance().ppdFolder();
    QDir folder(folderPath);
    if (queueName.isEmpty() || !QFileInfo(folderPath).isDir())
        return out;
    const QString own = folder.absoluteFilePath(queueName + QStringLiteral(".PPD"));
    if (isPlainPpdFileName(queueName + QStringLiteral(".PPD")) && QFileInfo(own).isFile()
        && !QFileInfo(own).isSymLink()) {
        // The file named after the queue, unless it is the PPD of another
        // queue: a UPS printer's PPD carries the shown name, not the queue's.
        const std::optional<InstalledPpd> ppd = cachedEntry(own);
        if (!ppd || ppd->printer.InternalName == queueName)
            out << own;
    }
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (entry.isSymLink() || entry.absoluteFilePath() == own
            || entry.fileName().contains(QLatin1String(".ppd.O"), Qt::CaseInsensitive))
            continue;
        const std::optional<InstalledPpd> ppd = cachedEntry(entry.absoluteFilePath());
        if (ppd && ppd->printer.InternalName == queueName)
            out << entry.absoluteFilePath();
    }
    return out;
}

} // namespace UtilityMod
