#pragma once
// The raster filter as the scheduler runs it: the bundle's program, the
// queue's PPD, the job's arguments, and what it wrote to the printer and to
// the log.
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

