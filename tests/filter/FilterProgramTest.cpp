// The raster filter program run as the scheduler runs it, on PPDs the
// product's writer made: the command lines each setting gives in ZPL and
// EPL, the picture against poppler's own rendering, raw queues, other
// languages and hostile jobs.
#include "QueuePpd.h"
#include "LabelBytes.h"
#include "LetterPdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

// A shipping label's kind of content: a frame, bars of several widths,
// a filled block and text.
void drawLabel(QPainter &p, double w, double h)
{
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(QRectF(12, 12, w - 24, h - 24));
    double x = 30;
    for (int i = 0; i < 24; ++i) {
        const double bar = 1 + (i % 4);
        p.fillRect(QRectF(x, 40, bar, 60), Qt::black);
        x += bar * 2 + 1;
    }
    p.fillRect(QRectF(w * 0.55, h * 0.5, w * 0.3, h * 0.2), Qt::black);
    QFont font;
    font.setPixelSize(22);
    p.setFont(font);
    p.drawText(QPointF(30, h * 0.4), QStringLiteral("SHIP TO: DOCK 4"));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dots that differ between the label's picture (its first width x height)
// and the reference, and the dots the reference prints.
struct Difference {
    qint64 differ = 0;
    qint64 printed = 0;
};
Difference compare(const PrintedLabel &label, const QImage &reference)
{
    Difference d;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const bool want = qGray(reference.pixel(x, y)) < 128;
            const bool got = x < label.width && y < label.height && label.dot(x, y);
            d.differ += want != got;
            d.printed += want;
        }
    }
    return d;
}

QList<PrintedLabel> labelsOf(const QByteArray &out, bool zpl)
{
    return zpl ? labelbytes::parseZpl(out) : labelbytes::parseEpl(out);
}

// True when want appears in have in this order (other commands between).
bool inOrder(const QStringList &have, const QStringList &want, QString &missing)
{
    int at = 0;
    for (const QString &w : want) {
        const int found = have.indexOf(w, at);
        if (found < 0) {
            missing = w;
            return false;
        }
        at = found + 1;
    }
    return true;
}

class FilterProgram : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ASSERT_TRUE(QFile::exists(bundleFilter())) << "build the bundle first";
        ASSERT_TRUE(docs.isValid());
        label = docs.filePath(QStringLiteral("label 4x6.pdf"));
        ASSERT_TRUE(writePdf(label, 288, 432, 1, [](QPainter &p, int) { drawLabel(p, 288, 432); }));
    }
    QString ppd(const RecordSettings &settings, const std::vector<SizeRow> &sizes = {{"4 x 6", 4, 6, 0}})
    {
        const UtilityMod::MakePPDResult written = writeQueuePpd(QStringLiteral("Filter Queue"), settings, sizes);
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        return written.path;
    }
    QTemporaryDir docs;
    QString label;
};

// --- the command lines of each setting, in both languages --------------------

struct CommandRow {
    const char *name;
    RecordSettings settings;
    std::vector<SizeRow> sizes;
    const char *copies;
    const char *options;
    QStringList zpl; // expected in this order among the label's commands
    QStringList epl;
};

class Commands : public FilterProgram, public ::testing::WithParamInterface<CommandRow> {};

TEST_P(Commands, EachSettingGivesItsCommandInEitherLanguage)
{
    const CommandRow &row = GetParam();
    for (const char *language : {"Z", "E"}) {
        RecordSettings settings = row.settings;
        settings.push_back({"Language", language});
        const bool zpl = language[0] == 'Z';
        const FilterRun run = runFilter(ppd(settings, row.sizes), label, QString::fromLatin1(row.options),
                                        QString::fromLatin1(row.copies));
        ASSERT_EQ(run.exitCode, 0) << language << ": " << run.log.toStdString();
        const QList<PrintedLabel> labels = labelsOf(run.out, zpl);
        ASSERT_EQ(labels.size(), 1) << language << ": " << run.out.left(300).toStdString();
        QString missing;
        EXPECT_TRUE(inOrder(labels.first().commands, zpl ? row.zpl : row.epl, missing))
            << language << ": no " << missing.toStdString() << " in order in "
            << labels.first().commands.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(labels.first().error.isEmpty()) << labels.first().error.toStdString();
    }
}

// Expected values from the languages' descriptions: ZPL ^PW/^LL in dots,
// ^MN Y web (gap) / N continuous / M mark, ^MT D direct thermal / T ribbon,
// ^PR inches per second, ~SD darkness 00-30, ^PO N normal / I inverted,
// ^LH label home x,y, ^FOx,y^GFA,bytes,bytes,bytes-per-row (at most 99999
// bytes, whole rows, a field), ^PQ quantity; EPL q
// width, Q length,gap (0 continuous, B mark length), D density, S speed
// select (4 = 3.5 in/s, 5 = 5 in/s on the desktop tables), OD direct
// thermal, ZB/ZT print direction, R reference point, GW x,y,bytes,rows, P
// label sets. 4 x 6 in at 203 dpi is 812 x 1218 dots.
INSTANTIATE_TEST_SUITE_P(
    Settings, Commands,
    ::testing::ValuesIn(std::vector<CommandRow>{
        {"RecordDefaults", {}, {{"4 x 6", 4, 6, 0}}, "1", "",
         {"^PW812", "^LL1218", "^LH0,0", "^MNY", "^MTD", "^PR5", "~SD07", "^PON", "^FO0,0", "^GFA,99960,99960,102", "^FS",
          "^FO0,980", "^GFA,24276,24276,102", "^FS", "^PQ1"},
         {"q812", "Q1218,24", "D7", "S5", "OD", "ZB", "R0,0", "GW0,0,102,1218", "P1"}},
        {"ContinuousRibbonSlowDarkCopies",
         {{"defHeat", "12"}, {"defSpeed", "2"}, {"defEdge", "1"}, {"Ribbon", "True"}},
         {{"2 x 1", 2, 1, 1}}, "3", "",
         {"^PW406", "^LL203", "^MNN", "^MTT", "^PR2", "~SD12", "^GFA,10353,10353,51", "^PQ3"},
         {"q406", "Q203,0", "D12", "S2", "O", "GW0,0,51,203", "P3"}},
        {"BlackMarkAt300Dpi",
         {{"DPI", "300"}, {"DPIOpts", "300"}, {"defEdge", "3"}, {"defBlackMark", "4"}, {"maxBlackMark", "10"}},
         {{"4 x 6", 4, 6, 0}}, "1", "",
         {"^PW1200", "^LL1800", "^MNM", "^GFA,99900,99900,150", "^FO0,666", "^GFA,99900,99900,150", "^FO0,1332",
          "^GFA,70200,70200,150"},
         {"q1200", "Q1800,B47,0", "GW0,0,150,1800"}},
        {"ReflectiveGapAndOffsets",
         {{"defEdge", "2"}, {"defGap", "5"}, {"printOff", "200,300"}},
         {{"4 x 6", 4, 6, 0}}, "1", "",
         {"^LH24,16", "^MNY"},
         {"Q1218,40", "R24,16"}},
        // EPL's Q takes a gap or mark of 16 to 240 dots at 203 dpi and 18 to
        // 240 at 300: 1 mm (8 and 12 dots) is sent as the least it takes.
        {"NarrowGapWithinEplsRange", {{"defGap", "1"}}, {{"4 x 6", 4, 6, 0}}, "1", "", {"^MNY"}, {"Q1218,16"}},
        {"NarrowMarkAt300WithinEplsRange",
         {{"DPI", "300"}, {"DPIOpts", "300"}, {"defEdge", "3"}, {"defBlackMark", "1"}, {"maxBlackMark", "10"}},
         {{"4 x 6", 4, 6, 0}}, "1", "", {"^MNM"}, {"Q1800,B18,0"}},
        {"JobOptionsOverTheDefaults", {}, {{"4 x 6", 4, 6, 0}, {"2 x 1", 2, 1, 0}}, "2",
         "vpTemp=15 vpSpeed=2 vpOrient=1 PageSize=w144h72",
         {"^PW406", "^LL203", "^PR2", "~SD15", "^POI", "^PQ2"},
         {"q406", "Q203,24", "D15", "S2", "ZB", "P2"}},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// "Use Printer Settings": the printer keeps its own darkness and speed, so
// the label carries neither (ZPL's ~SD and ^PR, EPL's D and S); without it
// the queue's darkness 7 and speed 5 go with every label.
TEST_F(FilterProgram, PrinterSettingsSendNoDarknessOrSpeed)
{
    static const QRegularExpression darknessOrSpeed(QStringLiteral("^(\\^PR|~SD|[DS][0-9])"));
    for (const char *language : {"Z", "E"}) {
        const bool zpl = language[0] == 'Z';
        for (const bool own : {true, false}) {
            const FilterRun run = runFilter(
                ppd({{"Language", language}, {"usePrinterSettings", own ? "True" : "False"}}), label);
            ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
            const QList<PrintedLabel> labels = labelsOf(run.out, zpl);
            ASSERT_EQ(labels.size(), 1);
            EXPECT_TRUE(labels.first().hasCommand(zpl ? QStringLiteral("^PW812") : QStringLiteral("q812")));
            const QStringList sent = labels.first().commands.filter(darknessOrSpeed);
            const QStringList queues = zpl ? QStringList{QStringLiteral("^PR5"), QStringLiteral("~SD07")}
                                           : QStringList{QStringLiteral("D7"), QStringLiteral("S5")};
            EXPECT_EQ(sent, own ? QStringList() : queues) << language << (own ? " own" : " queue's");
        }
    }
}

// --- the picture -------------------------------------------------------------

TEST_F(FilterProgram, PictureIsPopplersRenderingInZplAndEpl)
{
    const QImage reference = labelbytes::popplerDots(label, 203);
    ASSERT_EQ(reference.size(), QSize(812, 1218));
    for (const char *language : {"Z", "E"}) {
        const FilterRun run = runFilter(ppd({{"Language", language}}), label);
        ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
        const QList<PrintedLabel> labels = labelsOf(run.out, language[0] == 'Z');
        ASSERT_EQ(labels.size(), 1);
        ASSERT_TRUE(labels.first().error.isEmpty()) << labels.first().error.toStdString();
        ASSERT_GE(labels.first().width, 812);
        ASSERT_EQ(labels.first().height, 1218);
        const Difference d = compare(labels.first(), reference);
        EXPECT_GT(d.printed, 20000); // the page is not blank
        EXPECT_LE(d.differ, d.printed / 200) << language << ": " << d.differ << " of " << d.printed;
        // Nothing beyond the label's 812 dots across.
        for (int y = 0; y < labels.first().height; ++y)
            for (int x = 812; x < labels.first().width; ++x)
                ASSERT_FALSE(labels.first().dot(x, y)) << x << "," << y;
    }
}

// ZPL's ^GF takes byte counts of 1 to 99999 (a larger one is set to the
// limit, cutting the picture): a 4 x 6 in label of 124236 bytes at 203 dpi,
// and more at 300 and 600 dpi, goes as fields of whole rows within that,
// stacked at ^FO0,y, and reads back as poppler's rendering.
TEST_F(FilterProgram, ZplPictureGoesInGraphicFieldsWithinTheirByteCounts)
{
    for (const char *dpi : {"203", "300", "600"}) {
        const FilterRun run = runFilter(ppd({{"DPI", dpi}, {"DPIOpts", dpi}}), label);
        ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
        const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
        ASSERT_EQ(labels.size(), 1) << dpi;
        const PrintedLabel &l = labels.first();
        ASSERT_TRUE(l.error.isEmpty()) << l.error.toStdString();
        const int across = 4 * QByteArray(dpi).toInt(), down = 6 * QByteArray(dpi).toInt();
        const int bytesPerRow = (across + 7) / 8;
        int nextRow = 0;
        for (int i = 0; i < l.commands.size(); ++i) {
            if (!l.commands.at(i).startsWith(QLatin1String("^GF")))
                continue;
            const QStringList f = l.commands.at(i).mid(3).split(QLatin1Char(','));
            ASSERT_EQ(f.size(), 4);
            EXPECT_EQ(f.at(0), QStringLiteral("A"));
            EXPECT_EQ(f.at(1), f.at(2));
            EXPECT_LE(f.at(1).toInt(), 99999) << dpi;
            EXPECT_EQ(f.at(3).toInt(), bytesPerRow);
            EXPECT_EQ(f.at(1).toInt() % bytesPerRow, 0);
            ASSERT_GT(i, 0);
            EXPECT_EQ(l.commands.at(i - 1), QStringLiteral("^FO0,%1").arg(nextRow)) << dpi;
            nextRow += f.at(1).toInt() / bytesPerRow;
        }
        EXPECT_EQ(nextRow, down) << dpi;
        EXPECT_EQ(l.height, down);
        const QImage reference = labelbytes::popplerDots(label, QByteArray(dpi).toInt());
        ASSERT_EQ(reference.size(), QSize(across, down));
        const Difference d = compare(l, reference);
        EXPECT_GT(d.printed, 20000);
        EXPECT_LE(d.differ, d.printed / 200) << dpi << ": " << d.differ << " of " << d.printed;
    }
}

// ZPL's label length (^LL) and field places (^FO) end at 32000 dots: a
// continuous label of 60 in prints at 300 dpi (18000 dots) and a job that
// asks for the head's 600 dpi (36000) is refused, where ^LL would be set to
// the limit and the label cut. (A queue of 600 dpi is never written with
// it: the PPD writer asks the same rule.)
TEST_F(FilterProgram, ZplLabelLongerThanItsLengthCountIsRefused)
{
    const QString longLabel = docs.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(writePdf(longLabel, 288, 60 * 72, 1, [](QPainter &p, int) {
        p.fillRect(QRectF(0, 0, 288, 60 * 72), Qt::white);
        p.fillRect(QRectF(20, 20, 100, 100), Qt::black);
        p.fillRect(QRectF(20, 60 * 72 - 120, 100, 100), Qt::black);
    }));
    const std::vector<SizeRow> size{{"4 x 60", 4, 60, 1}};
    const QString queue = ppd({{"DPI", "300"}, {"DPIOpts", "300,600"}, {"defEdge", "1"}}, size);
    const FilterRun fits = runFilter(queue, longLabel);
    ASSERT_EQ(fits.exitCode, 0) << fits.log.toStdString();
    const QList<PrintedLabel> labels = labelbytes::parseZpl(fits.out);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels.first().hasCommand(QStringLiteral("^LL18000")));
    EXPECT_TRUE(labels.first().dot(100, 18000 - 100)); // the block at its foot

    const FilterRun tooLong = runFilter(queue, longLabel, QStringLiteral("Resolution=600dpi"));
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_TRUE(tooLong.out.isEmpty()) << tooLong.out.left(100).toStdString();
    EXPECT_TRUE(tooLong.log.startsWith(QStringLiteral("ERROR: ")) && tooLong.log.contains(QLatin1String("32000 dots")))
        << tooLong.log.toStdString();
}

// Negative printer offsets (top -2 mm, left -3 mm: 16 and 24 dots at 203
// dpi) move the print up and left. ZPL says so with ^LT-16 (the format
// moved up) and ^LS24 (shifted left); EPL's reference point R takes no
// negative values, so its picture is the rendering moved by those dots.
TEST_F(FilterProgram, NegativeOffsetsMoveThePrintUpAndLeft)
{
    const QImage reference = labelbytes::popplerDots(label, 203);
    ASSERT_EQ(reference.size(), QSize(812, 1218));
    QImage moved(reference.size(), QImage::Format_Grayscale8);
    moved.fill(Qt::white);
    QPainter(&moved).drawImage(QPoint(-24, -16), reference);

    const FilterRun zpl = runFilter(ppd({{"printOff", "-200,-300"}}), label);
    ASSERT_EQ(zpl.exitCode, 0) << zpl.log.toStdString();
    const PrintedLabel z = labelbytes::parseZpl(zpl.out).value(0);
    QString missing;
    EXPECT_TRUE(inOrder(z.commands, {QStringLiteral("^LH0,0"), QStringLiteral("^LT-16"), QStringLiteral("^LS24")}, missing))
        << missing.toStdString() << " in " << z.commands.join(QLatin1Char(' ')).toStdString();
    const Difference zd = compare(z, reference);
    EXPECT_LE(zd.differ, zd.printed / 200) << zd.differ << " of " << zd.printed;

    const FilterRun epl = runFilter(ppd({{"Language", "E"}, {"printOff", "-200,-300"}}), label);
    ASSERT_EQ(epl.exitCode, 0) << epl.log.toStdString();
    const PrintedLabel e = labelbytes::parseEpl(epl.out).value(0);
    ASSERT_TRUE(e.error.isEmpty()) << e.error.toStdString();
    EXPECT_TRUE(e.hasCommand(QStringLiteral("R0,0")));
    ASSERT_EQ(e.height, 1218);
    const Difference ed = compare(e, moved);
    EXPECT_GT(ed.printed, 20000);
    EXPECT_LE(ed.differ, ed.printed / 200) << ed.differ << " of " << ed.printed;
}

TEST_F(FilterProgram, JobOnStandardInputPrintsAsFromAFile)
{
    const QString queue = ppd({});
    const FilterRun fromFile = runFilter(queue, label);
    const FilterRun fromInput = runFilter(queue, label, QString(), QStringLiteral("1"), true);
    ASSERT_EQ(fromInput.exitCode, 0) << fromInput.log.toStdString();
    EXPECT_EQ(fromInput.out, fromFile.out);
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("rastertovarnholt-*")}).isEmpty());
}

// Pictures are dithered: a mid grey prints about every other dot, while the
// threshold for text and barcodes leaves light grey white.
TEST_F(FilterProgram, DitheringFollowsThePrintContent)
{
    const QString grey = docs.filePath(QStringLiteral("grey.pdf"));
    ASSERT_TRUE(writePdf(grey, 144, 72, 1, [](QPainter &p, int) { p.fillRect(QRectF(0, 0, 144, 72), QColor(150, 150, 150)); }));
    const std::vector<SizeRow> size{{"2 x 1", 2, 1, 0}};
    for (const char *mode : {"0", "1"}) {
        const FilterRun run = runFilter(ppd({{"dithermode", mode}}, size), grey);
        ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
        const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
        ASSERT_EQ(labels.size(), 1);
        qint64 dots = 0;
        for (int y = 0; y < 203; ++y)
            for (int x = 0; x < 406; ++x)
                dots += labels.first().dot(x, y);
        const double share = double(dots) / (406.0 * 203.0);
        if (mode[0] == '0')
            EXPECT_EQ(dots, 0) << "grey 150 is above the threshold 130";
        else
            EXPECT_NEAR(share, 1.0 - 150.0 / 255.0, 0.05);
    }
}

TEST_F(FilterProgram, FiveHundredPagesPrintFiveHundredLabels)
{
    const QString many = docs.filePath(QStringLiteral("many.pdf"));
    ASSERT_TRUE(writePdf(many, 144, 72, 500, [](QPainter &p, int i) {
        p.fillRect(QRectF(0, 0, 144, 72), Qt::white);
        p.fillRect(QRectF(10 + i % 100, 10, 20, 20), Qt::black);
    }));
    const FilterRun run = runFilter(ppd({}, {{"2 x 1", 2, 1, 0}}), many);
    ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
    const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
    ASSERT_EQ(labels.size(), 500);
    // Page i's block starts at 10 + i % 100 points: 28 + (i % 100) * 203 / 72 dots.
    for (int i : {0, 1, 99, 499}) {
        const int x = int((10 + i % 100) * 203.0 / 72.0) + 3;
        EXPECT_TRUE(labels.at(i).dot(x, 40)) << i;
    }
}

// The scheduler cancels a job with SIGTERM and its backend still sends what
// the filter writes after it. A job read from standard input, cancelled
// while its first label goes out: the filter ends at once and cleanly, the
// label half sent is finished blank so that the printer reads the next job
// as commands (EPL's GW counts its bytes; ZPL's ^GF its rows), it is not
// printed (no P; ZPL's format scrapped by ~JA, cancel all, without ^XZ), and
// no copy of the job stays in the temporary folder.
TEST_F(FilterProgram, CancelledJobStopsCleanlyInTheMiddleOfALabel)
{
    // Long dithered labels (4 x 40 in of grey): the first one is still
    // going out when the first bytes arrive.
    const QString grey = docs.filePath(QStringLiteral("long grey.pdf"));
    ASSERT_TRUE(writePdf(grey, 288, 2880, 3, [](QPainter &p, int) {
        p.fillRect(QRectF(0, 0, 288, 2880), QColor(150, 150, 150));
        p.fillRect(QRectF(20, 20, 100, 100), Qt::black);
    }));
    for (const char *language : {"Z", "E"}) {
        const QString queue = ppd({{"Language", language}, {"dithermode", "1"}, {"defEdge", "1"}}, {{"4 x 40", 4, 40, 1}});
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PPD"), queue);
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        p.setProcessEnvironment(env);
        p.setStandardInputFile(grey);
        p.start(bundleFilter(), {QStringLiteral("17"), QStringLiteral("tester"), QStringLiteral("label"),
                                 QStringLiteral("1"), QString()});
        ASSERT_TRUE(p.waitForReadyRead(60000)) << language;
        ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
        ASSERT_TRUE(p.waitForFinished(60000)) << language;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << language;
        EXPECT_EQ(p.exitCode(), 0) << language;
        const QByteArray out = p.readAllStandardOutput();
        const QString log = QString::fromUtf8(p.readAllStandardError());
        EXPECT_FALSE(log.contains(QLatin1String("ERROR:"))) << log.toStdString();
        EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << language;

        const bool zpl = language[0] == 'Z';
        const QList<PrintedLabel> printed = labelsOf(out, zpl);
        EXPECT_LT(printed.size(), 3) << language << ": the job ran to its end";
        for (const PrintedLabel &l : printed)
            EXPECT_TRUE(l.error.isEmpty()) << language << ": " << l.error.toStdString();
        if (zpl) {
            // Either the last label ended whole, or the one cut short is
            // complete in its rows and scrapped: its last graphic field (a
            // 4 x 40 in label goes as several) holds all its rows.
            const qsizetype open = out.lastIndexOf("^XA");
            ASSERT_GE(open, 0);
            if (out.indexOf("^XZ", open) < 0) {
                ASSERT_TRUE(out.endsWith("^FS\n~JA\n")) << out.right(40).toStdString();
                const qsizetype head = out.lastIndexOf("^GFA,");
                ASSERT_GT(head, open);
                ASSERT_GE(head, 0);
                const QList<QByteArray> f = out.mid(head + 5, 40).split(',');
                const qsizetype data = out.indexOf(',', out.indexOf(',', out.indexOf(',', head + 5) + 1) + 1) + 1;
                QByteArray rows;
                EXPECT_EQ(labelbytes::decodeGf(out.mid(data, out.lastIndexOf("^FS") - data), f.at(1).toInt(),
                                               f.at(2).toInt(), rows),
                          QString());
            }
        } else {
            // The last GW holds all its bytes, and no P follows it unless
            // that label ended whole.
            const qsizetype gw = out.lastIndexOf("\nGW");
            ASSERT_GE(gw, 0);
            qsizetype data = gw + 1;
            for (int commas = 0; commas < 4; ++data)
                commas += out.at(data) == ',';
            const QList<QByteArray> f = out.mid(gw + 3, data - gw - 4).split(',');
            const qsizetype end = data + qsizetype(f.at(2).toInt()) * f.at(3).toInt();
            ASSERT_LE(end, out.size()) << language << ": the picture was cut short";
            const QByteArray tail = out.mid(end);
            EXPECT_TRUE(tail == "\n" || tail == "\nP1\n") << tail.left(20).toHex().constData();
        }
    }
}

// Without a recipe a page of another size is fitted into the label, whole and
// centred; a landscape page on a portrait label is turned a quarter counter-
// clockwise (the PPD's Plus90 landscape), so its top edge runs down the
// label's left side.
TEST_F(FilterProgram, OtherPageSizesAreFittedIntoTheLabel)
{
    const QString landscape = docs.filePath(QStringLiteral("landscape.pdf"));
    ASSERT_TRUE(writePdf(landscape, 432, 288, 1, [](QPainter &p, int) {
        p.fillRect(QRectF(0, 0, 432, 288), Qt::white);
        p.fillRect(QRectF(0, 0, 432, 20), Qt::black); // the top edge
    }));
    const QString letter = docs.filePath(QStringLiteral("letter.pdf"));
    ASSERT_TRUE(writePdf(letter, 612, 792, 1, [](QPainter &p, int) { p.fillRect(QRectF(0, 0, 612, 792), Qt::black); }));
    const QString queue = ppd({});

    const FilterRun turned = runFilter(queue, landscape);
    ASSERT_EQ(turned.exitCode, 0) << turned.log.toStdString();
    const PrintedLabel a = labelbytes::parseZpl(turned.out).value(0);
    ASSERT_EQ(a.height, 1218);
    // 20 points at 203 dpi: 56 dots from the left, the whole length.
    for (int y : {2, 600, 1215}) {
        EXPECT_TRUE(a.dot(2, y) && a.dot(50, y)) << y;
        EXPECT_FALSE(a.dot(62, y) || a.dot(700, y)) << y;
    }

    // Letter (8.5 x 11 in) into 4 x 6 in: 4 / 8.5 of its size, 812 x 1051
    // dots, with 83 white rows above and below.
    const FilterRun fitted = runFilter(queue, letter);
    ASSERT_EQ(fitted.exitCode, 0) << fitted.log.toStdString();
    const PrintedLabel b = labelbytes::parseZpl(fitted.out).value(0);
    ASSERT_EQ(b.height, 1218);
    for (int x : {1, 400, 810}) {
        EXPECT_FALSE(b.dot(x, 80) || b.dot(x, 1137)) << x;
        EXPECT_TRUE(b.dot(x, 86) && b.dot(x, 609) && b.dot(x, 1131)) << x;
    }
}

// --- what is not printed -----------------------------------------------------

TEST_F(FilterProgram, RawQueuePassesTheJobOnUnchanged)
{
    const QString zpl = docs.filePath(QStringLiteral("own.zpl"));
    QFile f(zpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("^XA^FO50,50^A0N,40,40^FDFrom my program^FS^XZ\r\n");
    f.close();
    for (const char *language : {"Z", "TSPL"}) {
        const QString queue = ppd({{"Language", language}, {"RawOut", "True"}});
        const FilterRun run = runFilter(queue, zpl);
        EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
        EXPECT_EQ(run.out, readAll(zpl));
        const FilterRun input = runFilter(queue, zpl, QString(), QStringLiteral("1"), true);
        EXPECT_EQ(input.out, readAll(zpl));
    }
}

TEST_F(FilterProgram, OtherLanguagesFailAndSendNothing)
{
    struct Row {
        const char *language;
        const char *named;
    };
    for (const Row &row : {Row{"TSPL", "TSPL"}, Row{"FIN", "Fingerprint"}, Row{"D", "DPL"}, Row{"FPL|3", "Fingerprint"},
                           Row{"Q", "Q"}}) {
        const FilterRun run = runFilter(ppd({{"Language", row.language}}), label);
        EXPECT_NE(run.exitCode, 0) << row.language;
        EXPECT_TRUE(run.out.isEmpty()) << row.language;
        EXPECT_TRUE(run.log.startsWith(QStringLiteral("ERROR: The printer language ") + QLatin1String(row.named)))
            << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(QLatin1String("is not supported by this driver yet"))) << run.log.toStdString();
    }
}

struct HostileRow {
    const char *name;
    QByteArray job;        // the job's bytes; empty with page set: a PDF of that size
    QSizeF page;
    const char *options;
    const char *copies;
    const char *says;      // in the ERROR line
};

class Hostile : public FilterProgram, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(Hostile, RefusedWithOneErrorLineAndNothingSent)
{
    const HostileRow &row = GetParam();
    QString job = label;
    if (!row.page.isEmpty()) {
        job = docs.filePath(QStringLiteral("odd.pdf"));
        ASSERT_TRUE(writePdf(job, row.page.width(), row.page.height(), 1,
                             [](QPainter &p, int) { p.fillRect(QRectF(0, 0, 100, 100), Qt::black); }));
    } else if (row.job != "label") {
        job = docs.filePath(QStringLiteral("job"));
        QFile f(job);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(row.job);
    }
    const QString queue = ppd({});
    for (bool stdinJob : {false, true}) {
        const FilterRun run = runFilter(queue, job, QString::fromUtf8(row.options), QString::fromLatin1(row.copies), stdinJob);
        EXPECT_EQ(run.exitCode, 1) << run.log.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.left(200).toStdString();
        const QStringList lines = run.log.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("ERROR:"));
        ASSERT_EQ(lines.size(), 1) << run.log.toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("ERROR: "))) << run.log.toStdString();
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(row.says))) << lines.first().toStdString();
        // An option's text never starts a log line of its own.
        EXPECT_FALSE(run.log.contains(QStringLiteral("\n^XA"))) << run.log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, Hostile,
    ::testing::ValuesIn(std::vector<HostileRow>{
        {"BrokenPdf", "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 9 0 R >>\nendobj\ntrailer << /Root 1 0 R >>\n%%EOF\n",
         {}, "", "1", "PDF document"},
        {"NotAPdfAtAll", "^XA^FDhello^FS^XZ\n", {}, "", "1", "not a PDF document"},
        {"EmptyJob", "", {}, "", "1", "The job is empty"},
        {"PageTwoHundredInchesLong", "", QSizeF(288, 200 * 72), "", "1", "larger than any label"},
        {"PageOfNoSize",
         "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> "
         "endobj\n3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 0.5 0.5] >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n",
         {}, "", "1", "Page 1 is 0.0 x 0.0 inches: smaller than a point"},
        {"OptionWithNewlineAndZpl", "label", {}, "vpTemp=\"7\n^XA^FDinjected^FS^XZ\"", "1",
         "The option vpTemp has the value \"7?^XA^FDinjected^FS^XZ\""},
        {"OptionWithQuotes", "label", {}, "vpSpeed='4\" ^PR14'", "1", "The option vpSpeed"},
        {"DarknessOutOfRange", "label", {}, "vpTemp=99", "1", "not a number from 0 to 15"},
        {"PageSizeOfNoLabel", "label", {}, "PageSize=w1h1", "1", "is not one of the queue's label sizes"},
        {"ResolutionTheHeadHasNot", "label", {}, "Resolution=600dpi", "1",
         "The resolution \"600dpi\" is not one of the queue's resolutions (203dpi)"},
        {"CopiesNotANumber", "label", {}, "", "2; rm -rf", "copies"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
