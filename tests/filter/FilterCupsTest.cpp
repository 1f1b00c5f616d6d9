// Whole jobs through a private scheduler: queues for a ZPL and an EPL model
// written by the product's PPD writer and installed by its installer, the
// bundle's raster filter where the driver installation puts it, a PDF
// printed with lp, and the bytes at a loopback printer read back: the
// language's commands in order and the picture as poppler renders the page.
// The scheduler runs cups-filters' pdftopdf in front of the filter as it
// does on a stock machine: a page larger than the label arrives whole, and
// an extraction queue gets each page as the user's PDF has it.
#include "App.h"
#include "DriverPrinting.h"
#include "ExtractionSave.h"
#include "QueuePpd.h"
#include "Installer.h"
#include "Barcodes.h"
#include "LabelBytes.h"
#include "LoopbackPrinter.h"
#include "PrivateCupsd.h"
#include "TestLabel.h"
#include "TestPdfs.h"
#include "../queues/RecordingUi.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

using UtilityMod::Keys;

namespace {

bool writeLabelPdf(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(288, 432), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.fillRect(QRectF(0, 0, 288, 432), Qt::white);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRectF(10, 10, 268, 412));
    for (int i = 0; i < 30; ++i)
        p.fillRect(QRectF(20 + i * 7, 30, 1 + i % 3, 70), Qt::black);
    QFont font;
    font.setPixelSize(26);
    p.setFont(font);
    p.drawText(QPointF(24, 200), QStringLiteral("DOCK 4"));
    return p.end();
}

// A page of w x h points (72 dots per inch, no margins) that draw paints.
template <typename Draw>
bool writePagePdf(const QString &path, double w, double h, Draw draw)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    draw(p);
    return p.end();
}

// Blocks and text over the whole page, each place told from every other, so
// that a page moved or scaled on its way cuts elsewhere.
void drawBusyPage(QPainter &p, double w, double h)
{
    QFont font;
    font.setPixelSize(14);
    p.setFont(font);
    for (int row = 0; 12 + row * 48 < h - 40; ++row) {
        for (int col = 0; 12 + col * 75 < w - 60; ++col) {
            const double x = 12 + col * 75, y = 12 + row * 48;
            p.fillRect(QRectF(x, y, 8 + (row * 7 + col * 3) % 40, 10 + (col * 5 + row) % 12), Qt::black);
            p.drawText(QPointF(x, y + 38), QStringLiteral("R%1C%2").arg(row).arg(col));
        }
    }
}

// The share of a label's dots in a rectangle that print.
double inkShare(const PrintedLabel &label, const QRect &r)
{
    qint64 dark = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            dark += x >= 0 && y >= 0 && x < label.width && y < label.height && label.dot(x, y);
    return all ? double(dark) / double(all) : 0.0;
}

class FilterCups : public SettingsFixture {
protected:
    void SetUp() override
    {
        if (!PrivateCupsd::available())
            GTEST_SKIP() << "no CUPS scheduler on this machine";
        if (::geteuid() != 0)
            GTEST_SKIP() << "the scheduler runs the driver's filter only for root";
        SettingsFixture::SetUp();
        App::resetState();
        ASSERT_TRUE(runtime.isValid() && docs.isValid());
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        // Finished jobs stay listed, as on a stock scheduler: what a job
        // said is read after it has ended.
        cupsd.keepFinishedJobs();
        ASSERT_TRUE(startPrintingScheduler(cupsd)) << cupsd.lastError().toStdString();
        ASSERT_TRUE(installDriverFilter(root, QStringLiteral("rastertovarnholtP")));
        pdf = docs.filePath(QStringLiteral("label.pdf"));
        ASSERT_TRUE(writeLabelPdf(pdf));
    }
    void TearDown() override
    {
        leavePrintingScheduler();
        if (savedRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", savedRuntime);
        SettingsFixture::TearDown();
    }

    // A queue for a printer at the listener, as the wizard installs one.
    QString install(const QString &name, const char *language, const LoopbackPrinter &printer)
    {
        const UtilityMod::MakePPDResult written = writeQueuePpd(
            name, {{"Language", language}, {"Address", "127.0.0.1"}, {"defEdge", "1"}, {"defHeat", "10"}});
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        UtilityMod::printerVars->setValue(Keys::QueueName, QString::number(printer.port()));
        const UtilityMod::InstallResult result = UtilityMod::Installprinter(4, false);
        EXPECT_EQ(result.stage, UtilityMod::InstallResult::Installed)
            << result.message.toStdString() << cupsd.errorLog().toStdString();
        return result.queueName;
    }

    // An extraction queue as the window's Save and the writer make it: on
    // a Letter sample, an area of size points at corner (100 %).
    QString installExtraction(const QString &name, const LoopbackPrinter &printer, const QPoint &corner, const QSize &size)
    {
        EXPECT_TRUE(writeQueuePpd(name, {{"Language", "Z"}, {"Address", "127.0.0.1"}, {"defEdge", "1"},
                                         {"defHeat", "10"}, {"headwidth", "4"}})
                        .ok);
        Extraction::SaveSnapshot sample;
        sample.image2 = sample.image = QSize(612, 792);
        sample.pictureLoc = docs.filePath(QStringLiteral("sample.pdf"));
        sample.xPos = corner.x();
        sample.yPos = corner.y();
        sample.labelWid = size.width();
        sample.labelHei = size.height();
        sample.scaleText = QStringLiteral("100");
        sample.vAdjustText = QStringLiteral("0");
        EXPECT_EQ(Extraction::saveExtraction(sample, *UtilityMod::printerVars).outcome, Extraction::SaveOutcome::Saved);
        const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        extractionPpd = written.path;
        UtilityMod::printerVars->setValue(Keys::QueueName, QString::number(printer.port()));
        const UtilityMod::InstallResult result = UtilityMod::Installprinter(4, false);
        EXPECT_EQ(result.stage, UtilityMod::InstallResult::Installed) << result.message.toStdString();
        return result.queueName;
    }

    QString extractionPpd; // the last one installExtraction wrote
    QTemporaryDir runtime;
    QTemporaryDir docs;
    QByteArray savedRuntime;
    PrivateCupsd cupsd;
    RecordingUi ui;
    QString pdf;
};

TEST_F(FilterCups, PdfPrintedWithLpArrivesAsZplAndEplWithThePagesPicture)
{
    const QImage reference = labelbytes::popplerDots(pdf, 203);
    ASSERT_EQ(reference.size(), QSize(812, 1218));
    struct Row {
        const char *language;
        const char *name;
        QStringList commands;
    };
    // 10 is the record's darkness, defEdge 1 continuous media, 4 x 6 in at
    // 203 dpi 812 x 1218 dots (in ZPL two graphic fields: ^GF counts at most
    // 99999 bytes).
    for (const Row &row : {Row{"Z", "ZPL", {"^PW812", "^LL1218", "^MNN", "^MTD", "~SD10", "^GFA,99960,99960,102",
                                            "^FO0,980", "^GFA,24276,24276,102"}},
                           Row{"E", "EPL", {"q812", "Q1218,0", "D10", "OD", "GW0,0,102,1218"}}}) {
        LoopbackPrinter printer;
        const QString queue = install(QStringLiteral("Dock ") + QLatin1String(row.name), row.language, printer);
        ASSERT_FALSE(queue.isEmpty());
        const auto lp = cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-n"),
                                                         QStringLiteral("2"), pdf});
        ASSERT_EQ(lp.exitCode, 0) << lp.err.toStdString();
        ASSERT_TRUE(printer.waitForJobs(1)) << cupsd.errorLog().toStdString();
        const QByteArray job = printer.jobs().first();
        const QList<PrintedLabel> labels = labelbytes::printedLabels(job);
        ASSERT_FALSE(labels.isEmpty()) << job.left(80).toHex().constData();
        ASSERT_EQ(job.contains("^XA"), row.language[0] == 'Z');
        // Two copies, whether the filter or the scheduler's PDF filter made them.
        int copies = 0;
        for (const PrintedLabel &l : labels) {
            for (const QString &c : l.commands) {
                if (c.startsWith(QLatin1String("^PQ")) || (c.startsWith(QLatin1Char('P')) && c.size() > 1 && c.at(1).isDigit()))
                    copies += c.mid(c.startsWith(QLatin1String("^PQ")) ? 3 : 1).toInt();
            }
        }
        EXPECT_EQ(copies, 2) << row.name;
        for (const PrintedLabel &l : labels) {
            QString missing;
            int at = 0;
            for (const QString &want : row.commands) {
                at = l.commands.indexOf(want, at);
                ASSERT_GE(at, 0) << row.name << ": no " << want.toStdString() << " in order in "
                                 << l.commands.join(QLatin1Char(' ')).toStdString();
            }
            ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
            const labelbytes::DotMismatch off = labelbytes::compareDots(l, reference, 0);
            EXPECT_GT(off.printed, 10000);
            EXPECT_LE(off.stray + off.missing, off.printed / 200)
                << row.name << ": " << off.stray << " stray, " << off.missing << " missing of " << off.printed;
        }
    }
}

// A Letter page with a mark along each of its four edges, printed with lp
// to a 4 x 6 in queue without a recipe, arrives whole: shrunk onto the label
// as a print dialog given the label's size would lay it out, as poppler
// renders it fitted and centred, every mark on the label. (cups-filters'
// pdftopdf left at its default scaling fills the label instead, and the
// side marks are cut away.)
TEST_F(FilterCups, LargerPageArrivesWholeOnTheLabel)
{
    constexpr double kMark = 14; // points
    const QString letter = docs.filePath(QStringLiteral("edges.pdf"));
    ASSERT_TRUE(writePagePdf(letter, 612, 792, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 612, kMark), Qt::black);
        p.fillRect(QRectF(0, 792 - kMark, 612, kMark), Qt::black);
        p.fillRect(QRectF(0, 0, kMark, 792), Qt::black);
        p.fillRect(QRectF(612 - kMark, 0, kMark, 792), Qt::black);
        QFont font;
        font.setPixelSize(60);
        p.setFont(font);
        p.drawText(QPointF(120, 400), QStringLiteral("DOCK 4"));
    }));
    LoopbackPrinter printer;
    const QString queue = install(QStringLiteral("Dock Fit"), "Z", printer);
    ASSERT_FALSE(queue.isEmpty());
    EXPECT_TRUE(cupsd.lpoptions({QStringLiteral("-p"), queue}).out.contains(QLatin1String("print-scaling=fit")));
    const auto lp = cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, letter});
    ASSERT_EQ(lp.exitCode, 0) << lp.err.toStdString();
    ASSERT_TRUE(printer.waitForJobs(1)) << cupsd.errorLog().toStdString();
    const QList<PrintedLabel> labels = labelbytes::printedLabels(printer.jobs().first());
    ASSERT_EQ(labels.size(), 1);
    const PrintedLabel &label = labels.first();
    ASSERT_TRUE(label.error.isEmpty()) << label.error.toStdString();
    ASSERT_EQ(label.height, 1218); // 6 in at 203 dpi

    // 8.5 in across fill the 4 in: the page at 203 x 4 / 8.5 dpi, centred
    // down the label.
    const double dpi = 203.0 * 4.0 / 8.5;
    const QImage fitted = labelbytes::popplerDots(letter, dpi);
    ASSERT_EQ(fitted.width(), 812);
    const int top = (1218 - fitted.height()) / 2;
    QImage reference(812, 1218, QImage::Format_Grayscale8);
    reference.fill(Qt::white);
    QPainter(&reference).drawImage(QPoint(0, top), fitted);
    const labelbytes::DotMismatch off = labelbytes::compareDots(label, reference, 2);
    EXPECT_LE(off.stray + off.missing, off.printed / 100)
        << off.stray << " stray, " << off.missing << " missing of " << off.printed;

    const int mark = int(kMark / 72.0 * dpi); // 18 dots
    const int bottom = top + fitted.height() - 1;
    const struct {
        const char *edge;
        QRect dots;
    } marks[] = {
        {"top", QRect(QPoint(30, top + 3), QPoint(781, top + mark - 4))},
        {"bottom", QRect(QPoint(30, bottom - mark + 4), QPoint(781, bottom - 3))},
        {"left", QRect(QPoint(3, top + 30), QPoint(mark - 4, bottom - 30))},
        {"right", QRect(QPoint(811 - mark + 4, top + 30), QPoint(808, bottom - 30))},
    };
    for (const auto &m : marks)
        EXPECT_GT(inkShare(label, m.dots), 0.95) << "the mark along the page's " << m.edge << " edge";
}

// An extraction queue as the window's Save and the writer make it: its page
// size is the sample's (Letter), and the recipe places a 4 x 6 in label at
// a point of it. A Letter page and an A4 page printed with lp each arrive as
// the area at that point of the page itself, as poppler renders it.
TEST_F(FilterCups, ExtractionQueueCutsTheAreaFromThePageAsItIs)
{
    constexpr int kLeft = 150, kTop = 200; // points from the page's top left
    const QString letter = docs.filePath(QStringLiteral("letter.pdf"));
    const QString a4 = docs.filePath(QStringLiteral("a4.pdf"));
    ASSERT_TRUE(writePagePdf(letter, 612, 792, [](QPainter &p) { drawBusyPage(p, 612, 792); }));
    ASSERT_TRUE(writePagePdf(a4, 595, 842, [](QPainter &p) { drawBusyPage(p, 595, 842); }));

    LoopbackPrinter printer;
    ASSERT_TRUE(writeQueuePpd(QStringLiteral("Dock Cut"),
                              {{"Language", "Z"}, {"Address", "127.0.0.1"}, {"defEdge", "1"}, {"defHeat", "10"}})
                    .ok);
    Extraction::SaveSnapshot sample;
    sample.image2 = sample.image = QSize(612, 792);
    sample.pictureLoc = letter;
    sample.xPos = kLeft;
    sample.yPos = kTop;
    sample.labelWid = 288;
    sample.labelHei = 432;
    sample.scaleText = QStringLiteral("100");
    sample.vAdjustText = QStringLiteral("0");
    ASSERT_EQ(Extraction::saveExtraction(sample, *UtilityMod::printerVars).outcome, Extraction::SaveOutcome::Saved);
    const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    UtilityMod::printerVars->setValue(Keys::QueueName, QString::number(printer.port()));
    const UtilityMod::InstallResult result = UtilityMod::Installprinter(4, false);
    ASSERT_EQ(result.stage, UtilityMod::InstallResult::Installed) << result.message.toStdString();
    QFile ppd(written.path);
    ASSERT_TRUE(ppd.open(QIODevice::ReadOnly));
    ASSERT_TRUE(ppd.readAll().contains("\n*DefaultPageSize: vrnExtrac\n*PageSize vrnExtrac/Extract From Page:"));

    const double k = 203.0 / 72.0;
    int jobs = 0;
    for (const QString &pdf : {letter, a4}) {
        const auto lp = cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), result.queueName, pdf});
        ASSERT_EQ(lp.exitCode, 0) << lp.err.toStdString();
        ASSERT_TRUE(printer.waitForJobs(++jobs)) << cupsd.errorLog().toStdString();
        const QList<PrintedLabel> labels = labelbytes::printedLabels(printer.jobs().last());
        ASSERT_EQ(labels.size(), 1) << pdf.toStdString();
        ASSERT_TRUE(labels.first().error.isEmpty()) << labels.first().error.toStdString();
        ASSERT_EQ(labels.first().height, 1218);
        const QImage area = labelbytes::popplerDots(pdf, 203).copy(qRound(kLeft * k), qRound(kTop * k), 812, 1218);
        const labelbytes::DotMismatch off = labelbytes::compareDots(labels.first(), area, 2);
        EXPECT_GT(off.printed, 20000);
        EXPECT_LE(off.stray + off.missing, off.printed / 100)
            << QFileInfo(pdf).fileName().toStdString() << ": " << off.stray << " stray, " << off.missing
            << " missing of " << off.printed;
    }
}

// A shipping label whose barcode lies under a form field that does not
// print, a sticky note, a hidden annotation and optional content off when
// printed, beside an address field and optional content that print only
// (TestPdfs.h), printed with lp to an ordinary queue (cups-filters'
// pdftopdf flattens its annotations first) and to an extraction queue that
// cuts the same 4 x 6 in from a Letter sample's corner (the PDF as it is):
// both arrive as the same dots, the barcode reads back from them and the
// print-only parts are on the label.
TEST_F(FilterCups, OrdinaryAndExtractionQueuesPrintThePageAsPrinted)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        << "zbarimg is missing: sh scripts/setup-deps.sh test installs zbar-tools";
    const QString marked = docs.filePath(QStringLiteral("marked-up.pdf"));
    ASSERT_TRUE(testpdf::writeMarkedUpLabel(marked, "SHIP4521"));
    LoopbackPrinter ordinary, extraction;
    const QString queues[] = {install(QStringLiteral("Dock Plain"), "Z", ordinary),
                              installExtraction(QStringLiteral("Dock Cut Marked"), extraction, QPoint(0, 0), QSize(288, 432))};
    LoopbackPrinter *printers[] = {&ordinary, &extraction};
    QList<PrintedLabel> labels;
    for (int i = 0; i < 2; ++i) {
        ASSERT_FALSE(queues[i].isEmpty());
        const auto lp = cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), queues[i], marked});
        ASSERT_EQ(lp.exitCode, 0) << lp.err.toStdString();
        ASSERT_TRUE(printers[i]->waitForJobs(1)) << cupsd.errorLog().toStdString();
        const QList<PrintedLabel> arrived = labelbytes::printedLabels(printers[i]->jobs().first());
        ASSERT_EQ(arrived.size(), 1) << queues[i].toStdString();
        ASSERT_TRUE(arrived.first().error.isEmpty()) << arrived.first().error.toStdString();
        labels << arrived.first();
    }
    const testpdf::MarkedUpLabel m;
    for (const PrintedLabel &label : labels) {
        EXPECT_EQ(barcodesIn(label.image()), QStringList{QStringLiteral("SHIP4521")});
        const double k = 203.0 / 72.0;
        for (const QRectF &part : {m.printOnlyField, m.printLayer}) {
            const QRectF dots(part.x() * k + 2, part.y() * k + 2, part.width() * k - 4, part.height() * k - 4);
            EXPECT_GT(inkShare(label, dots.toRect()), 0.95) << part.x() << "," << part.y();
        }
    }
    const labelbytes::DotMismatch apart = labelbytes::compareDots(labels.at(0), labels.at(1).image(), 1);
    EXPECT_LE(apart.stray + apart.missing, apart.printed / 200)
        << apart.stray << " stray, " << apart.missing << " missing of " << apart.printed;
}

// A PDF that already went through pdftopdf (its head notes the copies it
// left to the printer: 1), printed again with 3 copies to an extraction
// queue, which takes the PDF as it is: the job's 3 copies are printed.
TEST_F(FilterCups, JobsCopiesWinOverANoteLeftInTheFile)
{
    const QString once = docs.filePath(QStringLiteral("once-through.pdf"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    LoopbackPrinter printer;
    const QString queue = installExtraction(QStringLiteral("Dock Copies"), printer, QPoint(0, 0), QSize(288, 432));
    ASSERT_FALSE(queue.isEmpty());
    env.insert(QStringLiteral("PPD"), extractionPpd);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(once);
    p.start(QStringLiteral("/usr/lib/cups/filter/pdftopdf"),
            {QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("1"), QString(), pdf});
    ASSERT_TRUE(p.waitForFinished(60000));
    QFile head(once);
    ASSERT_TRUE(head.open(QIODevice::ReadOnly));
    ASSERT_TRUE(head.read(4096).contains("%%PDFTOPDFNumCopies : 1")) << "pdftopdf wrote no note";

    const auto lp = cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-n"), QStringLiteral("3"), once});
    ASSERT_EQ(lp.exitCode, 0) << lp.err.toStdString();
    ASSERT_TRUE(printer.waitForJobs(1)) << cupsd.errorLog().toStdString();
    const QList<PrintedLabel> labels = labelbytes::printedLabels(printer.jobs().first());
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels.first().hasCommand(QStringLiteral("^PQ3"))) << labels.first().commands.join(QLatin1Char(' ')).toStdString();
}

// A queue of a language the filter does not write: the job fails with the
// filter's message in the scheduler's log and the printer gets no byte.
TEST_F(FilterCups, OtherLanguageSendsNothing)
{
    LoopbackPrinter printer;
    const QString queue = install(QStringLiteral("Dock TSPL"), "TSPL", printer);
    ASSERT_FALSE(queue.isEmpty());
    ASSERT_EQ(cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, pdf}).exitCode, 0);
    QElapsedTimer t;
    t.start();
    while (!cupsd.errorLog().contains(QLatin1String("is not supported by this driver yet")) && t.elapsed() < 30000)
        QThread::msleep(100);
    EXPECT_TRUE(cupsd.errorLog().contains(QLatin1String("The printer language TSPL is not supported by this driver yet")))
        << cupsd.errorLog().toStdString();
    printer.waitForJobs(1, 3000);
    for (const QByteArray &job : printer.jobs())
        EXPECT_TRUE(job.isEmpty()) << job.left(40).toHex().constData();
}

// A blank page prints a blank label and says so; the note is still the
// job's message once the job has completed and later lines came, where
// lpstat shows it.
TEST_F(FilterCups, BlankLabelNoteStaysWithTheFinishedJob)
{
    LoopbackPrinter printer;
    const QString queue = install(QStringLiteral("Dock Blank"), "Z", printer);
    ASSERT_FALSE(queue.isEmpty());
    const QString blank = docs.filePath(QStringLiteral("blank.pdf"));
    ASSERT_TRUE(writePagePdf(blank, 288, 432, [](QPainter &) {}));
    ASSERT_EQ(cupsd.run(QStringLiteral("lp"), {QStringLiteral("-d"), queue, blank}).exitCode, 0);
    ASSERT_TRUE(printer.waitForJobs(1)) << cupsd.errorLog().toStdString();
    QString finished;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        finished = cupsd.lpstat({QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-l"),
                                 QStringLiteral("-o"), queue})
                       .out;
        if (finished.contains(queue + QLatin1Char('-')))
            break;
        QThread::msleep(100);
    }
    EXPECT_TRUE(finished.contains(QLatin1String("Status: Page 1 has nothing in its label area: a blank label was printed.")))
        << finished.toStdString() << cupsd.errorLog().right(3000).toStdString();
}

// The test label that the queue's filter refuses is told with the filter's
// own message from the Maintenance tab's Test, not taken for printed; its
// stopped job, which would wait in the queue for ever, is gone.
TEST_F(FilterCups, RefusedTestLabelIsToldWithTheFiltersMessage)
{
    LoopbackPrinter printer;
    const QString queue = install(QStringLiteral("Dock Refusing"), "TSPL", printer);
    ASSERT_FALSE(queue.isEmpty());
    ui.messages.clear();
    ui.statuses.clear();
    const UtilityMod::TestLabelResult result = UtilityMod::PrintTestLabel(queue, true);
    EXPECT_FALSE(result.printed);
    EXPECT_EQ(ui.statuses, (QList<int>{2, 3}));
    ASSERT_EQ(ui.messages.size(), 1) << ui.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(ui.messages.first().startsWith(QStringLiteral("The test label was not printed on \"%1\": The printer "
                                                              "language TSPL is not supported by this driver yet")
                                                   .arg(queue)))
        << ui.messages.first().toStdString();
    EXPECT_EQ(result.refusal, ui.messages.first());
    EXPECT_TRUE(cupsd.lpstat({QStringLiteral("-o"), queue}).out.trimmed().isEmpty());
}

} // namespace
