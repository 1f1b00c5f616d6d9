// Writes one queue's PPD into this machine's PPD folder with the
// application's own writer, as the wizard's install step does before it
// hands the PPD to lpadmin: the end-to-end start-up test installs a queue
// this way between two starts, as the user it runs as.
//
//   write_queue_ppd [--root DIR] RESOURCES-FOLDER QUEUE-NAME
//
// --root moves the system root into DIR (every system path below it).
// Exit 0 when the PPD was written (its path on standard output), 1 when
// not (the reason on standard error).
#include "Editions.h"
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"

#include <QCoreApplication>
#include <QTextStream>

using UtilityMod::Keys;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args.first() == QLatin1String("--root")) {
        platform::Paths::instance().setRoot(args.at(1));
        args = args.mid(2);
    }
    if (args.size() != 2) {
        err << "usage: write_queue_ppd [--root DIR] RESOURCES-FOLDER QUEUE-NAME\n";
        return 2;
    }
    platform::Paths::instance().setResourcesFolder(args.at(0));
    UtilityMod::SetDriverType();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars->setValue(Keys::Name, args.at(1));
    UtilityMod::printerVars->setValue(Keys::Connection, QStringLiteral("Network Connected Printer"));
    // A printer has a label size; the writer refuses a PPD without one.
    UtilityMod::sizes = {std::make_shared<UtilityMod::LabelSize>(QStringLiteral("Label 4 x 6"), 4.0, 6.0, 0, false)};
    UtilityMod::defaultSizeIndex = 0;
    const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD();
    for (const QString &warning : ppd.warnings)
        err << "warning: " << warning << '\n';
    if (!ppd.ok) {
        err << "write_queue_ppd: " << ppd.error << '\n';
        return 1;
    }
    out << ppd.path << '\n';
    return 0;
}
