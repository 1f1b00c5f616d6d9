#pragma once

#include "Authorization.h"
#include "AvailablePrinter.h"

#include <QList>
#include <QString>
#include <QStringList>

// The four ways the application lists printers, each split into the reader
// of a command's output (pure, tested from fixtures) and the operation that
// runs the command and fills the table of discovered printers.
namespace UtilityMod {

// --- USB ---------------------------------------------------------------------

// Which backend printed a device line: the suite's own (vusb) or the system's.
enum class UsbSource { Suite, System };

// Reads the list-mode output of both USB backends into the table, suite's
// lines first: a suite line stores a new record under its serial key, a
// system line completes the record already stored under that key.
void readUsbOutputs(const QString &suiteOutput, const QString &systemOutput, PrinterTable &table);
// Reads one device line into the table (skipped lines change nothing).
void readUsbDeviceLine(const QString &line, UsbSource source, PrinterTable &table);
// The serial key of a USB device URI: its location= value when it has a
// non-empty one, else its serial= value, else "".
QString usbSerialKey(const QString &uri);
// The suite's backend for the system version: vusbo before 10.15.
QString suiteUsbBackendPath(int osVersion);
// The suite's backend that the USB listing runs as root: the copy the
// installation put in CUPS's backend folder (the root broker runs backends
// by name, from there), only when it and every folder above it are root's
// alone to change; "" (with the reason in *why) when it is not.
QString suiteUsbBackendToRun(int osVersion, QString *why);
// Runs both backends in list mode (the suite's as root, the system's with
// the user's rights and a limit of a second), renews the table and fills it.
// True when it holds a printer.
bool GetAvailableUSBPrinters();

// --- Bonjour -----------------------------------------------------------------

// Reads `lpinfo -l` output into the table, one record per device, keyed by
// its URI. Devices whose URI is not one of the scheme are skipped.
void readLpinfoLong(const QString &output, const QString &scheme, PrinterTable &table);
// The root request for lpinfo, restricted to the scheme.
platform::RootRequest lpinfoRequest(const QString &scheme);
// Renews the table and fills it from lpinfo, run as root. The caller shows
// the wait sheet around it. True when the table holds a printer.
bool listBonjourThroughCups();

// One device line of the discovery backend run directly: its URI and the
// popup row that names it.
struct BackendDevice {
    QString uri;
    QString rowText;
};
// A device line as backends write it (libcups' cupsBackendReport): the
// device class, the URI, and up to four double-quoted texts (make and model,
// information text, device ID, location) in which a backslash stands for the
// character after it, so that texts may hold quotes and backslashes. Read
// as the scheduler reads it: words end at any blank, a text without its
// closing quote runs to the line's end, and reading stops at anything else.
struct DeviceLine {
    QString deviceClass;
    QString uri;
    QStringList texts; // unescaped, in line order
};
DeviceLine splitDeviceLine(const QString &line);

// Reads the backend's device lines: lines that hold the scheme and ":",
// whose URI is one of that scheme. The row names the device by its
// information text (the second quoted text).
QList<BackendDevice> readBackendDevices(const QString &output, const QString &scheme);
// Runs the discovery backend as root and reads its lines.
QList<BackendDevice> listBonjourThroughBackend();

// --- ZSB ---------------------------------------------------------------------

// Reads `lpstat -v` output into the table: one record per queue whose
// device is a zcp URI, keyed by the serial cut from that URI.
void readLpstatDevices(const QString &output, PrinterTable &table);
// The vdri URI that prints to the vendor's queue.
QString zsbBackendUri(const QString &queue);
// Renews the table and fills it from lpstat. True when it holds a printer.
bool GetAvailableZSBPrinters();

} // namespace UtilityMod
