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
    const qsizetype shown = qMin(queues.size(), qsizetype(kMostQueuesNamed));
    for (const UtilityMod::InstalledPrinter &printer : std::as_const(queues).first(shown))
        named << queueText(printer);
    if (queues.size() > kMostQueuesNamed)
        named << QStringLiteral("and %1 more").arg(queues.size() - kMostQueuesNamed);
    const bool one = queues.size() == 1;
    // The queues keep their settings in CUPS, but the filter their PPDs name
    // lies in the printer folder the uninstallation removes: the scheduler
    // stops their jobs until the driver is back. The application lists its
    // printers from the PPDs of that same folder, so even then it does not
    // list them again.
    return (one ? QStringLiteral("This printer queue stays installed: %1. Its jobs fail until the driver is installed "
                                 "again, and Cardovel no longer lists it")
                : QStringLiteral("These printer queues stay installed: %1. Their jobs fail until the driver is "
                                 "installed again, and Cardovel no longer lists them"))
               .arg(named.join(QStringLiteral(", ")))
        + QStringLiteral(": it finds its printers in the driver's printer folder, which the uninstallation removes. "
                         "To remove a queue, use the system's printer settings, or run \"lpadmin -x\" with the "
                         "queue's name in a terminal, for example \"lpadmin -x %1\".")
              .arg(queues.first().InternalName);
}

} // namespace Maintenance
