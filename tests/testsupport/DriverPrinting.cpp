#include "DriverPrinting.h"

#include "Paths.h"
#include "PrivateCupsd.h"
#include "TempRoot.h"

#include <QDir>
#include <QFile>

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

bool installDriverDoubles(const TempRoot &root, const QString &rasterFilter)
{
    const platform::Paths &paths = platform::Paths::instance();
    const QString filter = paths.printerSubfolder(QStringLiteral("Filters")) + rasterFilter;
    if (!filter.startsWith(root.path() + QLatin1Char('/')) || !QDir().mkpath(paths.ppdFolder()))
        return false;
    return ::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0
           && root.writeFile(filter.mid(root.path().size()),
                             "#!/bin/sh\nif [ $# -ge 6 ]; then exec cat \"$6\"; else exec cat; fi\n")
           && ::chmod(QFile::encodeName(filter).constData(), 0755) == 0;
}
