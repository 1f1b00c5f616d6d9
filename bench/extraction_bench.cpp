// Extraction editor benchmark, each figure a ratio to an anchor measured in
// the same run:
//  - pdfsplit on a 200-page PDF against qpdf --split-pages (goal <= 1.1x);
//  - paints of the page canvas (Letter page, 3 x 2 grid, five move sections
//    being edited) into an offscreen picture against a plain drawImage of
//    the same page at the same size: a frame of a section drag, whose
//    backdrop the canvas keeps (goal <= 2x); the same frame painting only
//    the area the drag changed, as the widget asks for it; and a frame of a
//    page drag, where everything moves and is painted afresh.
// Prints one line per figure, and table rows for bench.sh
// ("ROW|work|anchor|project|ratio|goal").
//
//   extraction_bench <path of pdfsplit>
#include "CanvasModel.h"
#include "LetterPdf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

bool writePdf(const QString &path, int pages)
{
    return writeLetterPdf(path, pages, [pages](QPainter &p, int i) {
        p.fillRect(QRect(36, 36, 288, 432), QColor::fromHsv((i * 37) % 360, 200, 220));
        p.drawText(QPointF(50, 520), QStringLiteral("Shipment %1 of %2").arg(i + 1).arg(pages));
    });
}

qint64 runMs(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    return timer.elapsed();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: extraction_bench <pdfsplit>\n");
        return 2;
    }
    const QString pdfsplit = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;
    const QString pdf = work.path() + QStringLiteral("/sheet.pdf");
    if (!writePdf(pdf, 200))
        return 1;

    // Interleaved runs, medians: both tools see the same cache and load.
    std::vector<double> ours, theirs;
    for (int round = 0; round < 5; ++round) {
        const QString a = work.path() + QStringLiteral("/ours%1").arg(round);
        const QString b = work.path() + QStringLiteral("/qpdf%1").arg(round);
        QDir().mkpath(a);
        QDir().mkpath(b);
        const qint64 t1 = runMs(pdfsplit, {pdf, a + QLatin1Char('/')});
        const qint64 t2 = runMs(QStringLiteral("qpdf"), {QStringLiteral("--split-pages"), pdf, b + QStringLiteral("/page.pdf")});
        if (t1 < 0 || t2 < 0)
            return 1;
        ours.push_back(double(t1));
        theirs.push_back(double(t2));
    }
    const double splitOurs = median(ours), splitQpdf = median(theirs);
    const double splitRatio = splitOurs / std::max(1.0, splitQpdf);
    std::printf("pdfsplit 200 pages: %.0f ms, qpdf --split-pages: %.0f ms, ratio %.2f (goal <= 1.10 %s)\n", splitOurs,
                splitQpdf, splitRatio, splitRatio <= 1.10 ? "met" : "NOT MET");
    std::printf("ROW|pdfsplit, 200 pages (anchor: qpdf --split-pages)|%.0f ms|%.0f ms|%.2f|<= 1.10 %s\n", splitQpdf,
                splitOurs, splitRatio, splitRatio <= 1.10 ? "met" : "NOT MET");

    // The canvas as the editor shows it: 879 x 511, a 4 x 6 inch frame over a
    // Letter page, a 3 x 2 grid and five move sections being edited.
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.fillRect(QRect(36, 36, 288, 432), QColor(200, 60, 40));
        p.drawText(QPointF(50, 520), QStringLiteral("Shipment"));
    }
    SelectCanvasModel canvas;
    PlainScrollAxis h, v;
    canvas.horizontalScrollbar = &h;
    canvas.verticalScrollbar = &v;
    canvas.setCanvasSize(879, 511);
    canvas.setLabelSize(4, 6, QStringLiteral("in"));
    canvas.setImage(page);
    canvas.setCrops(true);
    canvas.setAcross(3);
    canvas.setDown(2);
    for (int i = 0; i < 5; ++i) {
        canvas.MoveFromRects.append(makeRect(20 + 40 * i, 20, 60, 30));
        canvas.MoveToPoints.append(makePoint(200 + 30 * i, 100));
    }
    canvas.setMoveStep(0);
    canvas.hoverMoveObject = 2;

    QImage target(879, 511, QImage::Format_RGB32);
    constexpr int kFrames = 400;
    // One kind of frame against the plain draw, interleaved, medians of
    // milliseconds per frame of each, and the ratio of the two medians: the
    // anchor a row prints is the one its ratio divides by.
    struct Frames {
        double ms;      // the canvas's frame
        double plainMs; // the plain draw, in the same rounds
        double ratio() const { return ms / std::max(1e-6, plainMs); }
    };
    const auto measure = [&](const std::function<void(QPainter &, int)> &frame) {
        std::vector<double> plain, ms;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kFrames; ++i) {
                QPainter g(&target);
                frame(g, i);
            }
            const double canvasNs = double(timer.nsecsElapsed());
            timer.restart();
            for (int i = 0; i < kFrames; ++i) {
                QPainter g(&target);
                g.drawImage(QPointF(296 - 0, 40 - 0), canvas.image);
            }
            const double plainNs = double(timer.nsecsElapsed());
            plain.push_back(plainNs / kFrames / 1e6);
            ms.push_back(canvasNs / kFrames / 1e6);
        }
        return Frames{median(ms), median(plain)};
    };

    // A frame of a section drag: the section is where it was, the backdrop
    // the same as at the frame before.
    canvas.fitView();
    const auto kept = measure([&](QPainter &g, int) { canvas.paint(g, target.width(), target.height()); });
    // The same frame, painting only what a drag of one section changes: its
    // place before and after a step of a few pixels.
    QRegion dragged = canvas.sectionsArea();
    {
        const Point &p = *canvas.MoveToPoints[2];
        const Rect &r = *canvas.MoveFromRects[2];
        const QRect before(int(canvas.viewX + p.Left), int(canvas.viewY + p.Top), int(r.Width), int(r.Height));
        dragged = QRegion(before.adjusted(-1, -1, 1, 1)) + QRegion(before.translated(4, 3).adjusted(-1, -1, 1, 1));
    }
    const auto area = measure([&](QPainter &g, int) {
        g.setClipRegion(dragged);
        canvas.paint(g, target.width(), target.height());
    });
    // A frame of a page drag: the page one pixel further at every frame.
    const auto pageDrag = measure([&](QPainter &g, int i) {
        canvas.xPos += (i % 2) ? 1 : -1;
        canvas.paint(g, target.width(), target.height());
    });

    const char *keptVerdict = kept.ratio() <= 2.0 ? "met" : "NOT MET";
    std::printf("canvas paint, a frame of a section drag: %.3f ms per frame (60 Hz budget 16.7 ms), plain drawImage "
                "%.3f ms, ratio %.2f (goal <= 2.00 %s)\n",
                kept.ms, kept.plainMs, kept.ratio(), keptVerdict);
    std::printf("canvas paint, the same frame painting only the area the drag changed: %.3f ms, plain %.3f ms, ratio %.2f\n",
                area.ms, area.plainMs, area.ratio());
    std::printf("canvas paint, a frame of a page drag (everything painted afresh): %.3f ms, plain %.3f ms, ratio %.2f\n",
                pageDrag.ms, pageDrag.plainMs, pageDrag.ratio());
    std::printf("ROW|page canvas, a frame of a section drag, the backdrop kept (anchor: a plain drawImage of the page)|"
                "%.3f ms|%.3f ms|%.2f|<= 2 %s\n",
                kept.plainMs, kept.ms, kept.ratio(), keptVerdict);
    std::printf("ROW|page canvas, a frame of a section drag, only the area it changed (anchor: a plain drawImage of the "
                "page)|%.3f ms|%.3f ms|%.2f|-\n",
                area.plainMs, area.ms, area.ratio());
    std::printf("ROW|page canvas, a frame of a page drag, all painted afresh (anchor: a plain drawImage of the page)|"
                "%.3f ms|%.3f ms|%.2f|-\n",
                pageDrag.plainMs, pageDrag.ms, pageDrag.ratio());
    return 0;
}
