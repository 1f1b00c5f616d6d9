#pragma once

#include <QString>
#include <QStringList>

// The network protocols of the wizard's network page and of the import
// window's network panel, and what choosing one sets. Both windows read this
// one table; they differ only in the rows a Vivoz edition lists and in the
// import window hiding "Find Network Printers" for SMB.
namespace Protocols {

inline constexpr char kPrintServerRow[] = "Vivoz Print Server";
inline constexpr char kLpdRow[] = "TCP-IP LPR/LPD";
inline constexpr char kIppRow[] = "IPP-Internet Printing Protocol";
inline constexpr char kRawRow[] = "HP Jet Direct - RAW";
inline constexpr char kSmbRow[] = "SMB";

// The queue field's captions: it holds a queue name for the LPD rows and a
// port for RAW (IPP's field takes either, and keeps the queue caption).
inline constexpr char kQueueCaption[] = "Type a queue name.";
inline constexpr char kPortCaption[] = "Type a port number.";

struct ProtocolRow {
    const char *text;
    const char *connection;  // the settings record's "Connection"
    const char *queueText;   // the queue (or port) field's default
    bool queueShown;         // the queue field
    const char *caption;     // the field's caption; nullptr: hidden with it
    bool useDefaultShown;    // "Use Default" beside the field
    bool findShown;          // "Find Network Printers" on the wizard's page
    bool importFindShown;    // the same button in the import window
};

// The wizard's protocol rows for a make (compared without regard to case):
// the print server first for Vivoz, RAW first for every other make.
QStringList protocolRows(const QString &make);

// The row of a protocol text (ignoring case). Any text not listed, also
// none, counts as LPD.
const ProtocolRow &protocolRow(const QString &text);

} // namespace Protocols
