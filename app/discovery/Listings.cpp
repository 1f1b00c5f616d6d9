#include "Listings.h"

#include "App.h"
#include "DiscoveryLog.h"
#include "FileSafety.h"
#include "MainMod.h"
#include "Paths.h"
#include "ShellQuote.h"
#include "System.h"
#include "TextFields.h"
#include "ToolRun.h"

#include <QFileInfo>
#include <QUrl>

#include <optional>

using namespace DiscoveryText;

namespace UtilityMod {

namespace {

// A device URI as it may enter the table: non-empty, without blanks or
// control characters (it later becomes lpadmin's -v argument).
bool isPlainUri(const QString &uri)
{
    if (uri.isEmpty())
        return false;
    for (const QChar c : uri) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// The value of a device ID key: the text after the first key, up to ";".
QString deviceIdValue(const QString &line, const char *key, const char *longKey)
{
    const QString k = line.contains(QLatin1String(key), Qt::CaseInsensitive) ? QLatin1String(key)
                                                                              : QLatin1String(longKey);
    return field(field(line, k, 2), QStringLiteral(";"), 1);
}

bool hasKey(const QString &line, const char *key, const char *longKey)
{
    return line.contains(QLatin1String(key), Qt::CaseInsensitive)
        || line.contains(QLatin1String(longKey), Qt::CaseInsensitive);
}

// The words that name a command language or a resolution in device names,
// removed so that the shown name is the model's own.
QString withoutLanguageWords(const QString &name)
{
    return removeAll(removeAll(name, {"ZPL"}), {"EPL", "203dpi", "300dpi", "(", ")"});
}

} // namespace

QString usbSerialKey(const QString &uri)
{
    const QString location = field(uri, QStringLiteral("location="), 2);
    if (uri.contains(QLatin1String("location="), Qt::CaseInsensitive) && !location.isEmpty())
        return location;
    return field(uri, QStringLiteral("serial="), 2);
}

void readUsbDeviceLine(const QString &line, UsbSource source, PrinterTable &table)
{
    const QString uri = field(line, QStringLiteral(" "), 2);
    if (uri.left(6).compare(QLatin1String("DEBUG:"), Qt::CaseInsensitive) == 0
        || uri.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
        return;
    if (!isPlainUri(uri)) {
        qCDebug(lcDiscovery) << "USB device line without a usable URI skipped:" << line;
        return;
    }

    const QString serial = usbSerialKey(uri);
    AvailablePrinterRef record = std::make_shared<AvailablePrinter>();
    if (source == UsbSource::Suite) {
        record->VarnholtBackend = uri;
        record->Serial = serial;
    } else {
        record->Serial = serial;
        if (AvailablePrinterRef stored = table.value(serial))
            record = stored;
        record->AppleBackend = uri;
    }

    const QString makeAndModel = withoutControls(field(line, QStringLiteral("\""), 2));
    if (source == UsbSource::Suite) {
        const QString mapped = ReplaceVarnholtNames(makeAndModel);
        // Later hits override earlier ones: a name with both "zpl" and
        // "epl" is taken as EPL.
        record->language.clear();
        if (mapped.contains(QLatin1String("zpl"), Qt::CaseInsensitive))
            record->language = QStringLiteral("zpl");
        if (mapped.contains(QLatin1String("44-z"), Qt::CaseInsensitive))
            record->language = QStringLiteral("zpl");
        if (mapped.contains(QLatin1String("epl"), Qt::CaseInsensitive))
            record->language = QStringLiteral("epl");
        record->Name = withoutLanguageWords(mapped).trimmed().remove(QLatin1Char('\''));
    } else {
        QString name = makeAndModel;
        name.remove(QLatin1Char('\''));
        record->Name = withoutLanguageWords(ReplaceVarnholtNames(name)).trimmed();
    }

    if (hasKey(line, "MFG:", "MANUFACTURER:")) {
        const QString make = deviceIdValue(line, "MFG:", "MANUFACTURER:");
        record->Make = withoutControls(removeAll(make, {".", "\"", "'"}).trimmed());
    }
    if (hasKey(line, "MDL:", "MODEL:")) {
        QString model = deviceIdValue(line, "MDL:", "MODEL:");
        if (source == UsbSource::Suite && model.contains(QLatin1String("44-z"), Qt::CaseInsensitive))
            model = removeAll(model, {"-200dpi", "-300dpi"});
        model = removeAll(model, {"."});
        model = removeAll(model, {"(", ")", "EPL", "ZPL", "\"", "'", "ZTC", "Thermal", " "});
        record->Model = withoutControls(model.trimmed());
    }
    if (record->Name.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0 || record->Name.trimmed().isEmpty())
        record->Name = (record->Make + QLatin1Char(' ') + record->Model).trimmed();
    if (record->Name.contains(QLatin1Char('@'))) {
        const QString name = record->Name;
        record->Location = field(name, QStringLiteral("@"), 2);
        record->Name = field(name, QStringLiteral("@"), 1);
    }
    if (record->Model.isEmpty())
        record->Model = QString(record->Name).remove(QLatin1Char(' '));

    table.insert(record->Serial, record);
}

void readUsbOutputs(const QString &suiteOutput, const QString &systemOutput, PrinterTable &table)
{
    for (const QString &line : lines(suiteOutput)) {
        if (line.contains(QLatin1String("vusb"), Qt::CaseInsensitive))
            readUsbDeviceLine(line, UsbSource::Suite, table);
    }
    for (const QString &line : lines(systemOutput)) {
        if (line.contains(QLatin1String("usb:"), Qt::CaseInsensitive))
            readUsbDeviceLine(line, UsbSource::System, table);
    }
}

QString suiteUsbBackendPath(int osVersion)
{
    // Before 10.15 the suite shipped the older build of its backend.
    QString resources = platform::Paths::instance().resourcesFolder();
    if (resources.endsWith(QLatin1Char('/')))
        resources.chop(1);
    return resources + (osVersion < 1015 ? QStringLiteral("/Varnholt/Backend/vusbo")
                                         : QStringLiteral("/Varnholt/Backend/vusb"));
}

namespace {
// Below a moved system root, that root stands for "/".
QString top()
{
    const QString root = platform::Paths::instance().root();
    return root.isEmpty() ? QStringLiteral("/") : root;
}
} // namespace

QString suiteUsbBackendToRun(int osVersion, QString *why)
{
    const QString installed =
        platform::Paths::instance().cupsBackendFolder() + QFileInfo(suiteUsbBackendPath(osVersion)).fileName();
    QString reason;
    if (platform::safeForRoot(installed, &reason, top()))
        return installed;
    *why = installed + QStringLiteral(": ") + reason;
    return QString();
}

namespace {
// A request for the root broker to run a backend of CUPS's backend folder,
// which it takes by its name alone.
platform::RootRequest backendRequest(const QString &backend, const QStringList &options = {})
{
    return {QStringLiteral("backend"), options + QStringList{QFileInfo(backend).fileName()}};
}
} // namespace

bool GetAvailableUSBPrinters()
{
    PrinterTable &table = renewAvailablePrinters();
    QString why;
    const QString suiteBackend = suiteUsbBackendToRun(platform::osVersion(), &why);
    QString suite;
    // Both backends are one step of the listing: one root broker.
    std::optional<MainMod::RootSession> rootSession(std::in_place);
    if (suiteBackend.isEmpty())
        qCWarning(lcDiscovery) << "the suite's USB backend is not run as root:" << why;
    else
        suite = MainMod::runAsRoot(backendRequest(suiteBackend)).output;
    // The system's usb backend is root's alone to run (Debian installs it
    // 0744, as CUPS runs it as root), so root runs it too, under the same
    // check. It gets a second, and whatever it has printed by then is read.
    const QString systemBackend = platform::Paths::instance().cupsBackendFolder() + QStringLiteral("usb");
    QString system;
    QString systemWhy;
    if (!QFileInfo::exists(systemBackend))
        qCInfo(lcDiscovery) << "no system usb backend at" << systemBackend;
    else if (!platform::safeForRoot(systemBackend, &systemWhy, top()))
        qCWarning(lcDiscovery) << "the system's usb backend is not run as root:" << systemWhy;
    else
        system =
            MainMod::runAsRoot(backendRequest(systemBackend, {QStringLiteral("--time-limit"), QStringLiteral("1")})).output;
    rootSession.reset();
    readUsbOutputs(suite, system, table);
    qCInfo(lcDiscovery) << "USB listing found" << table.count() << "printer(s)";
    return !table.isEmpty();
}

// --- Bonjour ------------------------------------------------------------------

void readLpinfoLong(const QString &output, const QString &scheme, PrinterTable &table)
{
    if (output.isEmpty())
        return;
    // A record starts only where lpinfo starts one: at a line beginning
    // with "Device: uri = ". A name or other value that holds the same words
    // mid-line is part of its record, not a record of its own. Each record
    // is kept as its URI and then its further lines, separated by CR.
    static const QString kRecordStart = QStringLiteral("Device: uri = ");
    QString text = output;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList pieces;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(kRecordStart))
            pieces.append(line.mid(kRecordStart.size()));
        else if (!pieces.isEmpty())
            pieces.last() += QLatin1Char('\r') + line;
    }
    const QString schemeColon = scheme + QLatin1Char(':');
    for (const QString &piece : pieces) {
        if (piece.trimmed().isEmpty() || fieldCount(piece, QStringLiteral("\r")) < 3)
            continue;
        auto record = std::make_shared<AvailablePrinter>();
        record->BonjourBackend = field(piece, QStringLiteral("\r"), 1).trimmed();
        // Only URIs of the discovery backend's scheme may become a queue's
        // device; anything else in the output is not a device of ours.
        if (!record->BonjourBackend.startsWith(schemeColon, Qt::CaseInsensitive) || !isPlainUri(record->BonjourBackend)) {
            qCDebug(lcDiscovery) << "lpinfo piece without a device URI of" << scheme << "skipped";
            continue;
        }
        const QString infoLine = field(piece, QStringLiteral("\r"), 3);
        record->ListName = withoutControls(field(infoLine, QStringLiteral("= "), 2).trimmed());
        record->Name = ReplaceVarnholtNames(field(record->ListName, QStringLiteral("@"), 1).trimmed());
        record->Model = withoutControls(field(field(piece, QStringLiteral("MDL:"), 2), QStringLiteral(";"), 1).trimmed());
        table.insert(record->BonjourBackend, record);
    }
}

platform::RootRequest lpinfoRequest(const QString &scheme)
{
    // The reader matches lpinfo's English labels ("Device: uri = "): the
    // broker runs every tool in the C locale.
    return platform::toolRequest(platform::Tool::Lpinfo,
                                 {QStringLiteral("-l"), QStringLiteral("--include-schemes"), scheme, QStringLiteral("-v")});
}

bool listBonjourThroughCups()
{
    PrinterTable &table = renewAvailablePrinters();
    readLpinfoLong(MainMod::runAsRoot(lpinfoRequest(App::zeltver)).output, App::zeltver, table);
    qCInfo(lcDiscovery) << "Bonjour listing through CUPS found" << table.count() << "printer(s)";
    return !table.isEmpty();
}

DeviceLine splitDeviceLine(const QString &line)
{
    DeviceLine out;
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && line.at(i).isSpace())
            ++i;
    };
    const auto word = [&] {
        const qsizetype from = i;
        while (i < n && !line.at(i).isSpace())
            ++i;
        return line.mid(from, i - from);
    };
    out.deviceClass = word();
    skipBlanks();
    out.uri = word();
    skipBlanks();
    // The texts: each opens with a double quote and ends at the next one
    // that no backslash takes; a backslash stands for the character after it.
    while (i < n && line.at(i) == QLatin1Char('"')) {
        QString text;
        for (++i; i < n && line.at(i) != QLatin1Char('"'); ++i) {
            if (line.at(i) == QLatin1Char('\\') && i + 1 < n)
                ++i;
            text += line.at(i);
        }
        if (i < n)
            ++i; // the closing quote; without one the text runs to the line's end
        out.texts << text;
        skipBlanks();
    }
    return out;
}

QList<BackendDevice> readBackendDevices(const QString &output, const QString &scheme)
{
    QList<BackendDevice> devices;
    const QString schemeColon = scheme + QLatin1Char(':');
    for (const QString &line : lines(output)) {
        if (!line.contains(schemeColon, Qt::CaseInsensitive))
            continue;
        const DeviceLine device = splitDeviceLine(line);
        if (!device.uri.startsWith(schemeColon, Qt::CaseInsensitive) || !isPlainUri(device.uri)) {
            qCDebug(lcDiscovery) << "backend line without a device URI skipped:" << line;
            continue;
        }
        // The second text is the information text: the service's name.
        devices.append({device.uri, withoutControls(device.texts.value(1).trimmed()) + QStringLiteral(" - Using Bonjour")});
    }
    return devices;
}

QList<BackendDevice> listBonjourThroughBackend()
{
    const QString backend = platform::Paths::instance().cupsBackendFolder() + App::zeltver;
    return readBackendDevices(MainMod::runAsRoot(backendRequest(backend)).output, App::zeltver);
}

// --- ZSB ------------------------------------------------------------------------

QString zsbBackendUri(const QString &queue)
{
    // The queue name comes from another program's configuration; characters
    // that would end the Loc value or start another parameter are encoded.
    // Names of letters, digits, "_", "-", "." and "~" stay as they are.
    return QStringLiteral("vdri://ZZZ?Loc=") + QString::fromLatin1(QUrl::toPercentEncoding(queue))
        + QStringLiteral("&Opt=BYVG");
}

void readLpstatDevices(const QString &output, PrinterTable &table)
{
    for (const QString &line : lines(output)) {
        if (line.trimmed().isEmpty() || !line.contains(QLatin1String("zcp://"), Qt::CaseInsensitive))
            continue;
        // Controls are dropped: the name is shown in rows and written into
        // the settings record and the PPD, where a line break forges a line.
        const QString queue = withoutControls(
            field(line, QStringLiteral(":"), 1).remove(QLatin1String("device for "), Qt::CaseInsensitive));
        auto record = std::make_shared<AvailablePrinter>();
        record->zsbbackend = zsbBackendUri(queue);
        // The 13 characters after "zcp://", cut as the vendor's serials are.
        const int at = line.indexOf(QLatin1String("zcp://"), 0, Qt::CaseInsensitive);
        record->Serial = line.mid(at + 1, 18).remove(QLatin1String("cp://"), Qt::CaseInsensitive);
        record->Name = ReplaceVarnholtNames(QStringLiteral("A-") + queue);
        record->language = QStringLiteral("zpl");
        record->Make = QStringLiteral("Vivoz");
        record->Model = queue.trimmed();
        table.insert(record->Serial, record);
    }
}

bool GetAvailableZSBPrinters()
{
    PrinterTable &table = renewAvailablePrinters();
    // lpstat translates "device for"; the reader needs its C-locale form.
    platform::ToolCall lpstat;
    lpstat.program = QStringLiteral("lpstat");
    lpstat.arguments = {QStringLiteral("-v")};
    lpstat.environment = {QStringLiteral("LC_ALL=C")};
    readLpstatDevices(platform::runTool(lpstat).output, table);
    qCInfo(lcDiscovery) << "ZSB listing found" << table.count() << "queue(s)";
    return !table.isEmpty();
}

} // namespace UtilityMod
