#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The tables and text rules of the import window's steps: the connection
// and protocol rows, what a protocol row sets, the port the address probe
// tries, and the names proposed from a printer row. No widget is touched
// here; printerSelWindow applies the results.
namespace ImportSteps {

// Rows of the connection popup, in order.
inline constexpr char kUsbRow[] = "USB Connected Printer";
inline constexpr char kNetworkRow[] = "Network Connected Printer";
inline constexpr char kBonjourRow[] = "Bonjour Shared Printer";
QStringList connectionRows();

// The protocol popup's rows for the edition's make: the print server first
// for Vivoz (which has no plain LPD row), RAW first for every other make.
QStringList protocolRows(const QString &make);

// What choosing a protocol row sets on the network address panel and under
// "Connection", from the protocol table the wizard shares. Any text not
// listed (also none) counts as LPD.
struct ProtocolSettings {
    const char *connection;
    const char *queueText; // the queue field's text
    bool queueShown;       // the queue field
    const char *caption;   // its caption; nullptr: hidden
    bool useDefaultShown;  // "Use Default"
    bool findShown;        // "Find Network Printers"
};
ProtocolSettings protocolSettings(const QString &rowText);

// The address field cut into host and typed port (text before and after the
// first ":"), each without surrounding blanks: the chooser and typing leave
// blanks that are no part of either.
struct HostPort {
    QString host;
    QString port;
};
HostPort splitAddress(const QString &addressField);

// The port text the probe tries for a protocol row: RAW 9100 and IPP 631
// whatever was typed, LPD and the print server the typed port or 515, any
// other row the typed port; none for SMB, which is not probed.
std::optional<QString> probePort(const QString &protocolRow, const QString &addressField);
// What the probe returns for SMB.
inline constexpr char kCannotCheck[] = "Cannot check printer ip";

// The characters a proposed printer name may keep (as the name rule).
QString withoutDisallowed(const QString &text);
// The printer name proposed for a printer row: the whole row when ups, else
// the text up to the first " - "; the disallowed characters removed.
QString proposedName(const QString &rowText, bool ups);
// The Bonjour queue name of a row: the text up to the first "@", without
// blanks or disallowed characters.
QString bonjourQueueName(const QString &rowText);

} // namespace ImportSteps
