// The raster filter against poppler's own pdftoppm -mono, the rendering alone
// at the same resolution: a 4 x 6 in label at 203 and 300 dpi and a 200-page
// job, on a queue's PPD written by the product's writer; and a hostile PDF
// of a few kilobytes (graphics states nested 1000 deep, each with a soft
// mask: a bitmap of the page each), which pdftoppm renders to its end in a
// gigabyte and the filter refuses at its memory bound. Prints one ROW line
// per comparison for bench.sh (time: best of several runs; memory: peak
// resident size of the process and its children, through GNU time).
//     filter_bench FILTER
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "Resources.h"
#include "SettingsPPD.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"
#include "TestPdfs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run {
    double seconds = 0;
    long peakKB = 0;
    bool ok = false;  // ended with status 0
    int status = -1;  // the exit status, -1 for none
};

// Runs a program with standard output to /dev/null and standard input from
// a file (or /dev/null); its time, and its peak memory as GNU time reports it
// (a child spawned from this process would count this process's memory from
// before its exec).
Run run(const std::vector<std::string> &program, const std::vector<std::string> &env, const std::string &input)
{
    char peakFile[] = "/tmp/filter-bench-peak-XXXXXX";
    const int peakFd = mkstemp(peakFile);
    if (peakFd >= 0)
        close(peakFd);
    std::vector<std::string> args{"/usr/bin/time", "-f", "%M", "-o", peakFile};
    args.insert(args.end(), program.begin(), program.end());
    std::vector<char *> argv, envp;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (char **e = environ; *e; ++e)
        envp.push_back(*e);
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    Run r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        return r;
    int status = 0;
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    r.seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.ok = r.status == 0;
    // GNU time writes "Command exited with non-zero status N" first when
    // the program fails: the peak is the last line.
    if (FILE *f = std::fopen(peakFile, "r")) {
        char line[256];
        bool read = false;
        while (std::fgets(line, sizeof line, f))
            read = std::sscanf(line, "%ld", &r.peakKB) == 1;
        if (!read) {
            r.ok = false;
            r.status = -1;
        }
        std::fclose(f);
    }
    unlink(peakFile);
    return r;
}

Run best(int times, const std::vector<std::string> &args, const std::vector<std::string> &env = {},
         const std::string &input = std::string())
{
    Run b;
    for (int i = 0; i < times; ++i) {
        const Run r = run(args, env, input);
        if (!r.ok)
            return r;
        if (i == 0 || r.seconds < b.seconds)
            b = r;
    }
    return b;
}

// Shipping labels: a frame, text, bars and a picture-like gradient block.
bool writeLabels(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(288, 432), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    QFont font;
    font.setPixelSize(16);
    p.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        p.fillRect(QRectF(0, 0, 288, 432), Qt::white);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(QRectF(8, 8, 272, 416));
        for (int line = 0; line < 10; ++line)
            p.drawText(QPointF(20, 40 + line * 20), QStringLiteral("Line %1 of label %2 ADDRESS").arg(line).arg(i));
        for (int b = 0; b < 60; ++b)
            p.fillRect(QRectF(20 + b * 4, 280, 1 + (b * 7 + i) % 3, 80), Qt::black);
        QLinearGradient g(0, 370, 288, 410);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::white);
        p.fillRect(QRectF(20, 370, 248, 40), g);
    }
    return p.end();
}

QString writePpd(const QString &name, const char *dpi)
{
    UtilityMod::setTextConventions();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::resetSizeLists();
    UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>(QStringLiteral("4 x 6"), 4.0, 6.0, 0, false);
    UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
    r.setValue(UtilityMod::Keys::Name, name);
    r.setValue(UtilityMod::Keys::Make, QStringLiteral("Vivoz"));
    r.setValue(UtilityMod::Keys::Model, QStringLiteral("VZ410"));
    r.setValue(UtilityMod::Keys::Language, QStringLiteral("Z"));
    r.setValue(UtilityMod::Keys::DPI, QString::fromLatin1(dpi));
    r.setValue(UtilityMod::Keys::DPIOpts, QString::fromLatin1(dpi));
    const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
    return written.ok ? written.path : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: filter_bench FILTER\n");
        return 2;
    }
    const std::string filter = argv[1];
    TempRoot root;
    installStandInAuthorization();
    platform::setQuitHandler([](int) {});
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    UtilityMod::resetResourcesCache();
    QDir().mkpath(root.sys(QStringLiteral("/Library/Printers/Varnholt/PPDS")));
    QTemporaryDir work;
    const QString one = work.filePath(QStringLiteral("label.pdf"));
    const QString many = work.filePath(QStringLiteral("job200.pdf"));
    const QString out = work.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    if (!writeLabels(one, 1) || !writeLabels(many, 200)) {
        std::fprintf(stderr, "cannot write the test PDFs\n");
        return 1;
    }
    const std::string pdftoppm = "/usr/bin/pdftoppm";
    struct Case {
        const char *dpi;
        QString pdf;
        int times;
        const char *what;
    };
    Run onePage;
    for (const Case &c : {Case{"203", one, 7, "4 x 6 in label at 203 dpi"}, Case{"300", one, 7, "4 x 6 in label at 300 dpi"},
                          Case{"203", many, 3, "200-page job of 4 x 6 in labels at 203 dpi"}}) {
        const QString ppd = writePpd(QStringLiteral("Bench %1").arg(QLatin1String(c.dpi)), c.dpi);
        if (ppd.isEmpty()) {
            std::fprintf(stderr, "the PPD writer failed\n");
            return 1;
        }
        const Run anchor = best(c.times, {pdftoppm, "-mono", "-r", c.dpi, c.pdf.toStdString(),
                                          (out + QStringLiteral("/page")).toStdString()});
        // The job on standard input, as the scheduler hands it on from
        // pdftopdf: the filter's copy of it is part of the work.
        const Run project = best(c.times, {filter, "1", "bench", "label", "1", ""},
                                 {"PPD=" + ppd.toStdString(), "TMPDIR=" + work.path().toStdString()},
                                 c.pdf.toStdString());
        if (!anchor.ok || !project.ok) {
            std::fprintf(stderr, "%s: a run failed (pdftoppm %d, filter %d)\n", c.what, anchor.ok, project.ok);
            return 1;
        }
        const double ratio = project.seconds / anchor.seconds;
        std::printf("ROW|raster filter, %s (anchor: pdftoppm -mono, same resolution)|%.1f ms|%.1f ms|%.2f|<= 1.5 %s\n",
                    c.what, anchor.seconds * 1000, project.seconds * 1000, ratio, ratio <= 1.5 ? "met" : "NOT MET");
        std::fprintf(stderr, "%s: peak memory pdftoppm %ld KB, filter %ld KB\n", c.what, anchor.peakKB, project.peakKB);
        if (c.pdf == one && QLatin1String(c.dpi) == QLatin1String("203"))
            onePage = project;
        if (c.pdf == many) {
            const double memory = double(project.peakKB) / double(onePage.peakKB);
            std::printf("ROW|raster filter peak memory, 200 pages (anchor: the filter on one page)|%ld KB|%ld KB|%.2f|<= 1.5 %s\n",
                        onePage.peakKB, project.peakKB, memory, memory <= 1.5 ? "met" : "NOT MET");
        }
    }

    // The hostile PDF: the filter ends the job (status 1) at its bound.
    const QString nested = work.filePath(QStringLiteral("nested.pdf"));
    const QString ppd = writePpd(QStringLiteral("Bench Nested"), "203");
    if (!testpdf::writeNestedSoftMasks(nested, 1000) || ppd.isEmpty()) {
        std::fprintf(stderr, "cannot write the nested PDF or its queue\n");
        return 1;
    }
    const Run unbounded = run({pdftoppm, "-mono", "-r", "203", nested.toStdString(), (out + QStringLiteral("/nested")).toStdString()},
                              {}, std::string());
    const Run bounded = run({filter, "1", "bench", "label", "1", "", nested.toStdString()}, {"PPD=" + ppd.toStdString()},
                            std::string());
    if (!unbounded.ok || bounded.status != 1) {
        std::fprintf(stderr, "nested PDF: pdftoppm status %d, filter status %d (1 expected)\n", unbounded.status,
                     bounded.status);
        return 1;
    }
    const double memory = double(bounded.peakKB) / double(unbounded.peakKB);
    const double time = bounded.seconds / unbounded.seconds;
    std::printf("ROW|raster filter peak memory, %.1f KB PDF of 1000 nested soft-masked graphics states, refused "
                "(anchor: pdftoppm -mono rendering it, same resolution)|%ld KB|%ld KB|%.2f|<= 0.25 %s\n",
                double(QFileInfo(nested).size()) / 1024, unbounded.peakKB, bounded.peakKB, memory,
                memory <= 0.25 ? "met" : "NOT MET");
    std::printf("ROW|raster filter time to refuse the same PDF (anchor: pdftoppm -mono rendering it)|%.1f ms|%.1f ms|%.2f|"
                "<= 0.5 %s\n",
                unbounded.seconds * 1000, bounded.seconds * 1000, time, time <= 0.5 ? "met" : "NOT MET");

    platform::setQuitHandler(nullptr);
    restoreRealAuthorization();
    return 0;
}
