#include "InstalledPrinters.h"

#include "DriverMod.h"
#include "PPDText.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "QueueConfig.h"
#include "QueueNames.h"
#include "QueueUi.h"
#include "ShellQuote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

} // namespace

void InstalledPrinterTable::insert(const QString &key, const InstalledPrinter &printer)
{
    for (auto &entry : m_entries) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            entry.second = printer;
            return;
        }
    }
    m_entries.append({key, printer});
}

bool InstalledPrinterTable::contains(const QString &key) const
{
    return value(key).has_value();
}

std::optional<InstalledPrinter> InstalledPrinterTable::value(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
            return entry.second;
    return std::nullopt;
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

std::optional<InstalledPrinter> InstalledPrinterTable::byQueue(const QString &queueName) const
{
    for (const auto &entry : m_entries)
        if (entry.second.InternalName == queueName)
            return entry.second;
    return std::nullopt;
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
    for (const char *key : {"Name", "Backend", "Address", "UPS", "SalesForce", "Connection"})
        record.setValue(QString::fromLatin1(key), QString());
    for (const QString &item : items) {
        const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = decodeSetting(item.section(QLatin1Char('='), 1).trimmed());
        if (item.left(4).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
            // The whole value: a shown name may itself hold "=".
            out.printer.ExternalName = value;
        }
        if (item.left(3).compare(QLatin1String("DPI"), Qt::CaseInsensitive) == 0)
            out.printer.Resolution = decodeSetting(betweenEquals(item));
        if (!key.isEmpty() && record.hasKey(key))
            record.setValue(key, value);
    }
    if (out.printer.Resolution.trimmed().isEmpty())
        return std::nullopt;

    // The queue the installer made for this record; a record that names none
    // (a USB printer without address) falls back to the PPD file's stem.
    QString queue;
    if (!out.printer.ExternalName.trimmed().isEmpty())
        queue = queueNameForRecord(record, kindForConnection(record.text(QStringLiteral("Connection")), false));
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

    try {
        for (int i = 0;; ++i) {
            // The folder is listed again before each visit: a copy written
            // below shows up like any other file.
            const QFileInfoList entries =
                folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                     QDir::Name);
            if (i >= entries.size())
                break;
            const QFileInfo entry = entries.at(i);
            // Links are not PPDs the application wrote; one planted here must
            // not make the rebuild read another file.
            if (entry.isDir() || entry.isSymLink()
                || entry.fileName().contains(QLatin1String(".ppd.O"), Qt::CaseInsensitive))
                continue;
            QFile file(entry.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                throw Failure{QStringLiteral("cannot read ") + entry.absoluteFilePath()};
            const QByteArray bytes = file.readAll();
            file.close();

            const std::optional<InstalledPpd> ppd = readInstalledPpd(bytes);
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
            if (!QFileInfo(copyPath).isSymLink() && !QFileInfo::exists(copyPath)
                && !writeNewFile(copyPath, ppd->text.toUtf8()))
                throw Failure{QStringLiteral("cannot write ") + copyPath};
        }
    } catch (const Failure &failure) {
        qCWarning(lcQueues) << "installed printers:" << failure.what;
        queueUi().message(kAdminMessage);
    } catch (const std::exception &error) {
        qCWarning(lcQueues) << "installed printers:" << error.what();
        queueUi().message(kAdminMessage);
    }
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
        QFile file(own);
        const std::optional<InstalledPpd> ppd =
            file.open(QIODevice::ReadOnly) ? readInstalledPpd(file.readAll()) : std::nullopt;
        if (!ppd || ppd->printer.InternalName == queueName)
            out << own;
    }
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (entry.isSymLink() || entry.absoluteFilePath() == own
            || entry.fileName().contains(QLatin1String(".ppd.O"), Qt::CaseInsensitive))
            continue;
        QFile file(entry.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<InstalledPpd> ppd = readInstalledPpd(file.readAll());
        if (ppd && ppd->printer.InternalName == queueName)
            out << entry.absoluteFilePath();
    }
    return out;
}

} // namespace UtilityMod
