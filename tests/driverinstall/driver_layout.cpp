// Lays out the installation's folders below a moved system root exactly as
// a start does (the folder trees, then the support-folder permission fix),
// for tests in other languages that need the installed layout.
//
//   driver_layout ROOT      exit 0 when every step succeeded
#include "DriverMod.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || !QFileInfo(args.at(1)).isDir()) {
        QTextStream(stderr) << "usage: driver_layout ROOT (an existing folder)\n";
        return 2;
    }
    platform::Paths::instance().setRoot(args.at(1));
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR));
    DriverMod::makeFolders();
    DriverMod::fixSupportFolderPermissions();
    for (const QString &line : DriverMod::fileErrors)
        QTextStream(stderr) << line << '\n';
    return DriverMod::fileErrors.isEmpty() ? 0 : 1;
}
