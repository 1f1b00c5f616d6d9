#include "DriverPrinting.h"

#include "Paths.h"
#include "PrivateCupsd.h"
#include "TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool startPrintingScheduler(PrivateCupsd &cupsd)
{
    for (const char *filter : {"imagetopdf", "pdftopdf"}) {
        if (!cupsd.linkSystemFilter(QLatin1String(filter)))
            return false;
    }
    if (!cupsd.start({QStringLiteral("socket")}))
        return false;
    const QProcessEnvironment env = cupsd.environment();
    qputenv("CUPS_SERVER", env.value(QStringLiteral("CUPS_SERVER")).toUtf8());
    qputenv("CUPS_SERVERROOT", env.value(QStringLiteral("CUPS_SERVERROOT")).toUtf8());
    return true;
}

void leavePrintingScheduler()
{
    qunsetenv("CUPS_SERVER");
    qunsetenv("CUPS_SERVERROOT");
}

bool installDriverFilter(const TempRoot &root, const QString &rasterFilter)
{
    const platform::Paths &paths = platform::Paths::instance();
    const QString filter = paths.printerSubfolder(QStringLiteral("Filters")) + rasterFilter;
    const QString built = QStringLiteral(CARDOVEL_RESOURCES_DIR "/Varnholt/Filters/") + rasterFilter;
    if (!filter.startsWith(root.path() + QLatin1Char('/')) || rasterFilter.contains(QLatin1Char('/'))
        || !QFileInfo::exists(built) || !QDir().mkpath(paths.ppdFolder())
        || !QDir().mkpath(paths.printerSubfolder(QStringLiteral("Filters"))))
        return false;
    QFile::remove(filter);
    return ::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0 && QFile::copy(built, filter)
           && ::chmod(QFile::encodeName(filter).constData(), 0755) == 0;
}
