#pragma once
// The raster filter as the scheduler runs it: the bundle's program, a PPD
// written by the product's own writer, the job's arguments, and what it
// wrote to the printer and to the log.
#include "LabelSize.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"
#include "../settings/SettingsFixture.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <utility>
#include <vector>

// The program under the name the PPD writer gives a queue of this edition.
inline QString bundleFilter()
{
    return QStringLiteral(CARDOVEL_RESOURCES_DIR "/Varnholt/Filters/rastertovarnholtP");
}

struct FilterRun {
    int exitCode = -1;
    QByteArray out;
    QString log;
};

// Runs the filter with the PPD in its environment, copies and options as
// arguments 4 and 5, and the job as argument 6 (a file) or on standard
// input (stdinJob true).
inline FilterRun runFilter(const QString &ppd, const QString &job, const QString &options = QString(),
                           const QString &copies = QStringLiteral("1"), bool stdinJob = false)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PPD"), ppd);
    p.setProcessEnvironment(env);
    QStringList args{QStringLiteral("17"), QStringLiteral("tester"), QStringLiteral("label"), copies, options};
    if (stdinJob)
        p.setStandardInputFile(job);
    else
        args << job;
    p.start(bundleFilter(), args);
    FilterRun run;
    if (!p.waitForFinished(300000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.log = QString::fromUtf8(p.readAllStandardError());
    return run;
}

using RecordSettings = std::vector<std::pair<const char *, const char *>>;

struct SizeRow {
    const char *name;
    double widthInches;
    double heightInches;
    qint64 continuous;
};

// A queue's PPD as the writer makes it: the record's defaults, a Vivoz
// model of the language, the sizes and the settings given.
inline UtilityMod::MakePPDResult writeQueuePpd(const QString &name, const RecordSettings &settings,
                                               const std::vector<SizeRow> &sizes = {{"4 x 6", 4, 6, 0}})
{
    enterCleanSettingsWorld();
    for (const SizeRow &s : sizes)
        UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>(QString::fromLatin1(s.name), s.widthInches,
                                                                     s.heightInches, s.continuous, false);
    UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
    r.setValue(QStringLiteral("Name"), name);
    r.setValue(QStringLiteral("Make"), QStringLiteral("Vivoz"));
    r.setValue(QStringLiteral("Model"), QStringLiteral("VX420d - ZPL"));
    r.setValue(QStringLiteral("Language"), QStringLiteral("Z"));
    r.setValue(QStringLiteral("DPI"), QStringLiteral("203"));
    r.setValue(QStringLiteral("Connection"), QStringLiteral("TCP-IP RAW (Jet Direct)"));
    for (const auto &[key, value] : settings)
        r.setValue(QString::fromLatin1(key), QString::fromUtf8(value));
    return UtilityMod::MakePPD();
}
