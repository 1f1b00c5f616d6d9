#pragma once

#include "InstalledPrinters.h"

#include <QList>
#include <QString>

// What the uninstallation says of the printer queues it leaves in CUPS.
namespace Maintenance {

// At most this many queues are named; the rest are counted.
constexpr int kMostQueuesNamed = 10;

// The note the Uninstall question and its end carry: the queues the
// application lists now stay, their jobs fail until the driver is back, the
// application no longer lists them once its printer folder is gone, and how
// to remove them. Empty when no queue is listed.
QString keptQueuesNote(const QList<UtilityMod::InstalledPrinter> &printers);

} // namespace Maintenance
