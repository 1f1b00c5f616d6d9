#pragma once

#include "Keys.h"

#include <QString>

namespace UtilityMod {

class PrinterVars;

// Connection kinds: the form of device URI and lpadmin call a queue gets.
enum ConnectionKind {
    KindUsb = 1,     // also every connection without a form of its own
    KindLpd = 2,
    KindIpp = 3,
    KindSocket = 4,
    KindBonjour = 5,
    KindSmb = 7,
    KindZsb = 8,     // passed by the Maintenance tab's re-installations only
};

// The kind for the record's "Connection" value. maintenance: the Maintenance
// tab's re-installations, where a ZSB printer is kind 8 (the wizard installs
// it as kind 1).
int kindForConnection(const QString &connection, bool maintenance);

// The queue name made from a printer name: trimmed, then the 22 characters
// that CUPS or a shell would trip over removed (blank - & . ( ) ' ? * [ ] /
// \ = + < > : ; , | !). Case and every other character stay.
QString cleanQueueName(const QString &printerName);

// Why CUPS would refuse the queue name, or "" when it takes it. CUPS refuses
// empty names, names over 127 bytes, control characters, blanks and
// / \ ? ' " #; "@" is refused as well, since lpadmin reads "queue@host" as a
// queue on another server and would connect there. A leading "-" is refused
// too: the CUPS tools would read such a name as an option.
QString queueNameProblem(const QString &queueName);

// True when the record value reads as the integer 1 ("1", a Boolean true,
// or the text "True" that a read-back stores).
bool readsAsOne(const PrinterVars &record, Key key);

// The one naming rule: the CUPS queue that Installprinter makes for this
// record with this kind. The installed-queue table, deletion and the test
// label address queues by it, so none of them can miss the queue that the
// installer made. Throws KeyNotFound like the installer for missing keys.
QString queueNameForRecord(const PrinterVars &record, int kind);

// The fixed names of two special queues.
inline QString upsQueueName() { return QStringLiteral("UPSThermalPrinter"); }
inline QString salesForceQueueName() { return QStringLiteral("VIVOZ"); }

} // namespace UtilityMod
