// Whole jobs through a private scheduler: queues for a ZPL and an EPL model
// written by the product's PPD writer and installed by its installer, the
// bundle's raster filter where the driver installation puts it, a PDF
// printed with lp, and the bytes at a loopback printer read back: the
// language's commands in order and the picture as poppler renders the page.
#include "App.h"
#include "DriverPrinting.h"
#include "QueuePpd.h"
#include "Installer.h"
#include "LabelBytes.h"
#include "LoopbackPrinter.h"
#include "PrivateCupsd.h"
#include "../queues/RecordingUi.h"

#include <QPainter>
#include <QPdfWriter>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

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
        UtilityMod::printerVars->setValue(QStringLiteral("QueueName"), QString::number(printer.port()));
        const UtilityMod::InstallResult result = UtilityMod::Installprinter(4, false);
        EXPECT_EQ(result.stage, UtilityMod::InstallResult::Installed)
            << result.message.toStdString() << cupsd.errorLog().toStdString();
        return result.queueName;
    }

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

} // namespace
