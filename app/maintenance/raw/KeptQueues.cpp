#include "KeptQueues.h"

#include <QStringList>

namespace Maintenance {

namespace {

// "Dock Printer" (queue Dock_Printer), or the queue alone where the shown
// name is the queue's.
QString queueText(const UtilityMod::InstalledPrinter &printer)
{
    if (printer.ExternalName.isEmpty() || printer.ExternalName == printer.InternalName)
        return printer.InternalName;
    return QStringLiteral("\"%1\" (queue %2)").arg(printer.ExternalName, printer.InternalName);
}

} // namespace

QString keptQueuesNote(const QList<UtilityMod::InstalledPrinter> &printers)
{
    QList<UtilityMod::InstalledPrinter> queues;
    for (const UtilityMod::InstalledPrinter &printer : printers) {
        if (!printer.InternalName.isEmpty())
            queues << printer;
    }
    if (queues.isEmpty())
        return {};
    QStringList named;
    for (const UtilityMod::InstalledPrinter &printer : std::as_const(queues).first(qMin(queues.size(), qsizetype(kMostQueuesNamed))))
        named << queueText(printer);
    if (queues.size() > kMostQueuesNamed)
        named << QStringLiteral("and %1 more").arg(queues.size() - kMostQueuesNamed);
    const bool one = queues.size() == 1;
    // The application lists its printers from the PPDs of its printer
    // folder, which the uninstallation removes; CUPS keeps its own copies,
    // so the queues go on printing, unlisted.
    return (one ? QStringLiteral("This printer queue stays installed and goes on printing: %1. Without the driver, "
                                 "Cardovel no longer lists it")
                : QStringLiteral("These printer queues stay installed and go on printing: %1. Without the driver, "
                                 "Cardovel no longer lists them"))
               .arg(named.join(QStringLiteral(", ")))
        + QStringLiteral(": it finds its printers in the driver's printer folder, which the uninstallation removes. "
                         "To remove a queue, use the system's printer settings, or run \"lpadmin -x\" with the "
                         "queue's name in a terminal, for example \"lpadmin -x %1\".")
              .arg(queues.first().InternalName);
}

} // namespace Maintenance
