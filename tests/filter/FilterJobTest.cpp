// The raster filter program on whole jobs, as the scheduler runs it, on PPDs
// the product's writer made: pages printed as a printer prints them (the
// barcode under a sticky note and a field marked not to print read back
// from the label), the same on an ordinary and an extraction queue; a label
// for every page, blank ones said so; labels wider than the print head
// refused; the job's copies; the numbers the application writes read back
// at both ends of their range; and the bounds on hostile jobs (memory,
// processor time, log lines, cancelling in the middle of a page).
#include "QueuePpd.h"
#include "Barcodes.h"
#include "ExtractionKeys.h"
#include "ExtractionSave.h"
#include "DefaultSettings.h"
#include "LabelBytes.h"
#include "LetterPdf.h"
#include "TestPdfs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <clocale>
#include <csignal>
#include <functional>

namespace {

// A PDF of pages w x h points; drawPage paints page i on white.
template <typename Draw>
bool writeWhitePdf(const QString &path, double w, double h, int pages, Draw drawPage)
{
    return writePdf(path, w, h, pages, [&](QPainter &p, int i) {
        p.fillRect(QRectF(0, 0, w, h), Qt::white);
        drawPage(p, i);
    });
}

// The share of a label's dots in a rectangle of points (203 dpi) that print.
double inkShare(const PrintedLabel &label, const QRectF &points)
{
    const double k = 203.0 / 72.0;
    const QRect r(QPoint(int(std::ceil(points.left() * k)) + 1, int(std::ceil(points.top() * k)) + 1),
                  QPoint(int(points.right() * k) - 2, int(points.bottom() * k) - 2));
    qint64 dark = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            dark += x < label.width && y < label.height && label.dot(x, y);
    return all ? double(dark) / double(all) : 0.0;
}

int labelCount(const QByteArray &out)
{
    return int(labelbytes::parseZpl(out).size());
}

QStringList linesOf(const QString &log, const QString &start)
{
    QStringList out;
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(start))
            out << line;
    }
    return out;
}

class FilterJob : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        ASSERT_TRUE(QFile::exists(bundleFilter())) << "build the bundle first";
        ASSERT_TRUE(docs.isValid());
    }
    QString doc(const char *name) const { return docs.filePath(QString::fromLatin1(name)); }
    // A queue of a 4-inch printer (the catalogue's head width) with the sizes.
    QString queue(RecordSettings settings = {}, const std::vector<SizeRow> &sizes = {{"4 x 6", 4, 6, 0}})
    {
        settings.insert(settings.begin(), {"headwidth", "4"});
        const UtilityMod::MakePPDResult written = writeQueuePpd(QStringLiteral("Job Queue"), settings, sizes);
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        return written.path;
    }
    // An extraction queue as the window's Save and the writer make it: on a
    // Letter sample, a label of label points at corner (100 %).
    UtilityMod::MakePPDResult extractionQueue(const QPointF &corner, const QSizeF &label, RecordSettings settings = {},
                                              const QString &vAdjust = QStringLiteral("0"))
    {
        settings.insert(settings.begin(), {"headwidth", "4"});
        writeQueuePpd(QStringLiteral("Job Queue"), settings);
        Extraction::SaveSnapshot sample;
        sample.image2 = sample.image = QSize(612, 792);
        sample.pictureLoc = doc("sample.pdf");
        sample.xPos = qint64(corner.x());
        sample.yPos = qint64(corner.y());
        sample.labelWid = qint64(label.width());
        sample.labelHei = qint64(label.height());
        sample.scaleText = QStringLiteral("100");
        sample.vAdjustText = vAdjust;
        const Extraction::SaveResult saved = Extraction::saveExtraction(sample, *UtilityMod::printerVars);
        EXPECT_EQ(saved.outcome, Extraction::SaveOutcome::Saved) << saved.message.toStdString();
        return UtilityMod::MakePPD();
    }
    QString extractionPpd(const QPointF &corner, const QSizeF &label)
    {
        const UtilityMod::MakePPDResult written = extractionQueue(corner, label);
        EXPECT_TRUE(written.ok) << written.error.toStdString();
        return written.path;
    }
    QTemporaryDir docs;
};

// --- the page as it prints ---------------------------------------------------

// A shipping label whose Code 128 barcode lies under a form field without
// the print flag, a sticky note, a hidden annotation and optional content
// whose print state is off, and beside a field that prints but is not
// shown (the address) and optional content shown only when printed. A
// viewer's rendering hides the bars; the label must scan, carry the two
// print-only parts, and come out the same from an ordinary queue (the page
// fitted) and an extraction queue (the page cut from a Letter sample at its
// corner).
TEST_F(FilterJob, PagePrintsAsPrintedNotAsViewed)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        << "zbarimg is missing: sh scripts/setup-deps.sh test installs zbar-tools";
    const QString pdf = doc("marked-up.pdf");
    const testpdf::MarkedUpLabel m;
    ASSERT_TRUE(testpdf::writeMarkedUpLabel(pdf, "SHIP4521"));
    // The fixture hides the bars where a viewer draws what lies over them.
    const QImage viewed = labelbytes::popplerDots(pdf, 203);
    ASSERT_FALSE(viewed.isNull());
    ASSERT_EQ(barcodesIn(viewed), QStringList());

    QList<PrintedLabel> printed;
    for (const QString &ppd : {queue(), extractionPpd(QPointF(0, 0), QSizeF(288, 432))}) {
        for (bool stdinJob : {false, true}) {
            const FilterRun run = runFilter(ppd, pdf, QString(), QStringLiteral("1"), stdinJob);
            ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
            const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
            ASSERT_EQ(labels.size(), 1);
            ASSERT_TRUE(labels.first().error.isEmpty()) << labels.first().error.toStdString();
            printed << labels.first();
        }
    }
    const PrintedLabel &label = printed.first();
    EXPECT_EQ(barcodesIn(label.image()), QStringList{QStringLiteral("SHIP4521")});
    EXPECT_GT(inkShare(label, m.printOnlyField), 0.95);
    EXPECT_GT(inkShare(label, m.printLayer), 0.95);
    for (const QRectF &gone : {m.screenLayer, m.hidden, m.note, m.noPrintField})
        EXPECT_LT(inkShare(label, gone), 0.7) << gone.x() << "," << gone.y();
    for (int i = 1; i < printed.size(); ++i) {
        EXPECT_EQ(printed.at(i).rows, label.rows) << "label " << i << " differs";
        EXPECT_EQ(printed.at(i).width, label.width);
    }
}

// --- a label for every page ----------------------------------------------------

// A recipe that cuts a 2 x 1 in area at (36, 36) points of Letter pages:
// page 2 has nothing there (its content lies elsewhere). Each of the three
// pages gives a label, page 2 a blank one, and the log says which (as a
// warning, which the scheduler keeps as the job's message); an ordinary
// queue's blank page does the same.
TEST_F(FilterJob, EveryPageGivesALabelAndABlankOneIsSaidSo)
{
    const QString pages = doc("three.pdf");
    ASSERT_TRUE(writeWhitePdf(pages, 612, 792, 3, [](QPainter &p, int i) {
        p.fillRect(i == 1 ? QRectF(300, 500, 100, 100) : QRectF(50, 50, 60, 30), Qt::black);
    }));
    const FilterRun cut = runFilter(extractionPpd(QPointF(36, 36), QSizeF(144, 72)), pages);
    ASSERT_EQ(cut.exitCode, 0) << cut.log.toStdString();
    const QList<PrintedLabel> labels = labelbytes::parseZpl(cut.out);
    ASSERT_EQ(labels.size(), 3) << cut.log.toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels.at(i).width, 408) << i; // 2 in at 203 dpi: 406 dots, 51 bytes a row
        EXPECT_EQ(labels.at(i).height, 203) << i;
        bool dots = false;
        for (char b : labels.at(i).rows)
            dots = dots || b;
        EXPECT_EQ(dots, i != 1) << "page " << i + 1;
    }
    EXPECT_EQ(linesOf(cut.log, QStringLiteral("WARNING: Page")),
              QStringList{QStringLiteral("WARNING: Page 2 has nothing in its label area: a blank label was printed.")});
    EXPECT_EQ(linesOf(cut.log, QStringLiteral("PAGE:")),
              (QStringList{QStringLiteral("PAGE: 1 1"), QStringLiteral("PAGE: 2 1"), QStringLiteral("PAGE: 3 1")}));

    const QString blank = doc("blank.pdf");
    ASSERT_TRUE(writeWhitePdf(blank, 288, 432, 2, [](QPainter &p, int i) {
        if (i == 0)
            p.fillRect(QRectF(10, 10, 50, 50), Qt::black);
    }));
    const FilterRun whole = runFilter(queue(), blank);
    ASSERT_EQ(whole.exitCode, 0) << whole.log.toStdString();
    EXPECT_EQ(labelCount(whole.out), 2);
    EXPECT_EQ(linesOf(whole.log, QStringLiteral("WARNING: Page")),
              QStringList{QStringLiteral("WARNING: Page 2 has nothing in its label area: a blank label was printed.")});
}

// --- labels the printer can take ---------------------------------------------

struct WidthRow {
    const char *name;
    RecordSettings settings; // the record's head width ("" for none) and model
    std::vector<SizeRow> sizes;
    const char *options;
    const char *writerRefusal; // in the writer's message; nullptr: the PPD is written
    const char *filterRefusal; // in the ERROR line; nullptr: the label prints
};

class LabelWidth : public FilterJob, public ::testing::WithParamInterface<WidthRow> {};

TEST_P(LabelWidth, SizeThePrinterCannotPrintIsRefusedNamingWhy)
{
    const WidthRow &row = GetParam();
    const BundleCatalogue catalogue;
    const QString pdf = doc("label.pdf");
    ASSERT_TRUE(writeWhitePdf(pdf, 288, 432, 1, [](QPainter &p, int) { p.fillRect(QRectF(20, 20, 100, 100), Qt::black); }));
    const UtilityMod::MakePPDResult written = writeQueuePpd(QStringLiteral("Width Queue"), row.settings, row.sizes);
    if (row.writerRefusal) {
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(written.error.contains(QLatin1String(row.writerRefusal))) << written.error.toStdString();
        return;
    }
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    const FilterRun run = runFilter(written.path, pdf, QString::fromLatin1(row.options));
    if (!row.filterRefusal) {
        EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
        EXPECT_EQ(labelCount(run.out), 1);
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.left(80).toStdString();
    const QStringList errors = linesOf(run.log, QStringLiteral("ERROR:"));
    ASSERT_EQ(errors.size(), 1) << run.log.toStdString();
    EXPECT_TRUE(errors.first().contains(QLatin1String(row.filterRefusal))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QLatin1String("wider than this printer prints"))) << errors.first().toStdString();
}

// A head prints a little wider than its class (a 4 in head 104 to 108 mm):
// a label up to a tenth wider prints, 4.4 in on a 4 in head exactly (the
// PPD holds it as 317 points); 4.5 in, a 6 in or 8 in label on a 4 in head
// are never written into a PPD, the message naming both widths. Every
// ordinary queue's PPD lists the extraction placeholder "Choose Label Size
// Here", a sheet of A4 (8.27 x 11.69 in) or, in a US locale, Letter (8.5 x
// 11 in): chosen as a job's page size on a 4-inch printer the filter
// refuses it, also where the record names no head width and the catalogue
// gives its model's. Only a model the catalogue does not know prints any
// width.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LabelWidth,
    ::testing::ValuesIn(std::vector<WidthRow>{
        {"PlaceholderOnAFourInchHead", {{"headwidth", "4"}}, {{"4 x 6", 4, 6, 0}}, "PageSize=vrncExtrac", nullptr,
         " x 11"},
        {"OlderRecordGetsTheCataloguesHead", {}, {{"4 x 6", 4, 6, 0}}, "PageSize=vrncExtrac", nullptr,
         "(4 inches across)"},
        {"SixInchesAcrossOnFour", {{"headwidth", "4"}}, {{"6 x 4", 6, 4, 0}}, "", "is 6 inches (152 mm) wide", nullptr},
        {"FourInchesOnTwo", {{"headwidth", "2"}}, {{"4 x 6", 4, 6, 0}}, "",
         "is 4 inches (102 mm) wide: wider than this printer prints. Its head is 2 inches across", nullptr},
        {"EightInchesOnACataloguedFour", {}, {{"Wide 8x4", 8, 4, 0}}, "", "at most 4.4 inches (112 mm) wide", nullptr},
        {"JustPastTheTenth", {{"headwidth", "4"}}, {{"4.5 x 6", 4.5, 6, 0}}, "", "\"4.5 x 6\" is 4.5 inches", nullptr},
        {"TenthOverFourPrints", {{"headwidth", "4"}}, {{"4.4 x 6", 4.4, 6, 0}}, "", nullptr, nullptr},
        {"QuarterInchOverFourPrints", {{"headwidth", "4"}}, {{"4.25 x 6", 4.25, 6, 0}}, "", nullptr, nullptr},
        {"HundredAndTwoMillimetresPrints", {{"headwidth", "4"}}, {{"102 x 152 mm", 102 / 25.4, 152 / 25.4, 0}}, "",
         nullptr, nullptr},
        {"ModelTheCatalogueDoesNotKnow", {{"Model", "Custom ZPL"}}, {{"6 x 4", 6, 4, 0}}, "", nullptr, nullptr},
        // ZPL's label length ends at 32000 dots: 53.3 in at 600 dpi.
        {"SixtyInchesOfZplAt600", {{"headwidth", "4"}, {"DPI", "600"}, {"DPIOpts", "600"}, {"defEdge", "1"}},
         {{"4 x 60", 4, 60, 1}}, "", "is 60 inches long: longer than ZPL prints at 600 dpi (32000 dots, 53.3 inches at most)",
         nullptr},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// An extraction queue prints its recipe's label whatever the job's page
// size: the sample's Letter page is its default size, 8.5 in across.
TEST_F(FilterJob, ExtractionQueueLabelIsTheRecipesNotThePageSize)
{
    const QString letter = doc("letter.pdf");
    ASSERT_TRUE(writeWhitePdf(letter, 612, 792, 1, [](QPainter &p, int) { p.fillRect(QRectF(60, 60, 100, 100), Qt::black); }));
    const FilterRun run = runFilter(extractionPpd(QPointF(36, 36), QSizeF(288, 432)), letter);
    ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
    const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels.first().hasCommand(QStringLiteral("^PW812")));
}

// --- copies --------------------------------------------------------------------

// pdftopdf notes in its output how many copies it left to the printer. A
// PDF that went through it once, printed again with 3 copies, takes the
// job's 3 (given as a file: the filter is the job's first, on an extraction
// queue); on standard input, after this job's own pdftopdf, the note is the
// job's and holds.
TEST_F(FilterJob, JobsCopiesWinOverANoteLeftInTheFile)
{
    const QString pdftopdf = QStringLiteral("/usr/lib/cups/filter/pdftopdf");
    ASSERT_TRUE(QFile::exists(pdftopdf)) << "cups-filters' pdftopdf is missing";
    const QString label = doc("label.pdf");
    ASSERT_TRUE(writeWhitePdf(label, 288, 432, 1, [](QPainter &p, int) { p.fillRect(QRectF(20, 20, 100, 100), Qt::black); }));
    const QString ppd = queue();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PPD"), ppd);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(doc("once-through.pdf"));
    p.start(pdftopdf, {QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("1"), QString(), label});
    ASSERT_TRUE(p.waitForFinished(60000));
    QFile once(doc("once-through.pdf"));
    ASSERT_TRUE(once.open(QIODevice::ReadOnly));
    ASSERT_TRUE(once.read(4096).contains("%%PDFTOPDFNumCopies : 1")) << "pdftopdf wrote no note";

    const struct {
        const char *copies;
        bool stdinJob;
        const char *quantity;
    } rows[] = {{"3", false, "^PQ3"}, {"1", false, "^PQ1"}, {"3", true, "^PQ1"}};
    for (const auto &row : rows) {
        const FilterRun run = runFilter(ppd, doc("once-through.pdf"), QString(), QString::fromLatin1(row.copies), row.stdinJob);
        ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
        const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_TRUE(labels.first().hasCommand(QString::fromLatin1(row.quantity)))
            << row.copies << (row.stdinJob ? " on standard input: " : " as a file: ")
            << labels.first().commands.join(QLatin1Char(' ')).toStdString();
    }
}

// --- the numbers the application writes --------------------------------------

struct NumberRow {
    const char *name;
    UtilityMod::Key key;
    QString value;        // as the application's number writers put it, or an older record holds it
    const char *refusal;  // in the writer's message; nullptr: the PPD is written and the job prints
    const char *ppdLine;  // a line of the PPD, the value as written (nullptr: none to look for)
    const char *command;  // a command of the label (nullptr: none to look for)
};

class WrittenNumbers : public FilterJob, public ::testing::WithParamInterface<NumberRow> {};

// Every number the filter reads from a queue's PPD, written by the PPD
// writer into an extraction queue (ZPL, a 4-inch printer) and printed
// through the filter on a two-page job: each at the ends of what its key
// allows (the darkness of ZPL 0 to 30, the speed 1 to 14 in/s, gap and
// black mark 0 to 50 mm, the threshold 0 to 255, the print offset 100 mm
// either way, the page-2 adjustment and the recipe's lengths 1000 in, the
// scale 1 to 1000 %, the head width up to 100 in), the smallest the
// extraction window can produce (a page-2 adjustment of a ten-millionth of
// a millimetre), and the forms an older record holds ("7,5", "1e1",
// "1e-05", a darkness past the language's range), which are written as the
// nearest value the filter takes. A value that is no number, or a length
// beyond its range, is refused when the PPD is written, not by every job.
// The same in the C locale and in German, whose decimal comma the C
// library's number reading and writing would use.
TEST_P(WrittenNumbers, WriterValueIsReadByTheFilterAndPrints)
{
    const NumberRow &row = GetParam();
    // The application's own number writers never write an exponent; only
    // an older record's forms do, and their rows name what is written.
    if (!row.ppdLine && !row.refusal) {
        ASSERT_FALSE(row.value.contains(QLatin1Char('e'))) << row.value.toStdString();
    }
    const QString pages = doc("two.pdf");
    ASSERT_TRUE(writeWhitePdf(pages, 612, 792, 2, [](QPainter &p, int) { p.fillRect(QRectF(60, 60, 100, 100), Qt::black); }));
    const std::string cLocale = std::setlocale(LC_ALL, nullptr);
    for (const char *locale : {"C", "de_DE.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr)
            << "the locale " << locale << " is missing: add it to /etc/locale.gen and run locale-gen";
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(QLatin1Char('.'), 0, 0)));
        extractionQueue(QPointF(36, 36), QSizeF(288, 432));
        UtilityMod::printerVars->setValue(row.key, row.value);
        const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
        std::setlocale(LC_ALL, cLocale.c_str());
        QLocale::setDefault(QLocale::c());
        if (row.refusal) {
            EXPECT_FALSE(written.ok) << locale;
            EXPECT_TRUE(written.error.contains(QLatin1String(row.refusal))) << locale << ": " << written.error.toStdString();
            continue;
        }
        ASSERT_TRUE(written.ok) << locale << ": " << written.error.toStdString();
        if (row.ppdLine) {
            EXPECT_TRUE(QString::fromLatin1(written.bytes).split(QLatin1Char('\n')).contains(QLatin1String(row.ppdLine)))
                << locale << ": no " << row.ppdLine;
        }
        const FilterRun run = runFilter(written.path, pages);
        EXPECT_EQ(run.exitCode, 0) << locale << ": " << run.log.toStdString();
        const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
        ASSERT_EQ(labels.size(), 2) << locale;
        if (row.command) {
            EXPECT_TRUE(labels.first().hasCommand(QLatin1String(row.command)))
                << locale << ": no " << row.command << " in " << labels.first().commands.join(QLatin1Char(' ')).toStdString();
        }
    }
}

QString offset(double top, double left)
{
    return PrinterSettings::numberText(top) + QLatin1Char(',') + PrinterSettings::numberText(left);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WrittenNumbers,
    ::testing::ValuesIn(std::vector<NumberRow>{
        {"DarknessLeast", Keys::defHeat, QStringLiteral("0"), nullptr, "*DefaultvpTemp: 0", "~SD00"},
        {"DarknessMostOfZpl", Keys::defHeat, QStringLiteral("30"), nullptr, "*DefaultvpTemp: 30", "~SD30"},
        {"DarknessHalf", Keys::defHeat, QStringLiteral("7.5"), nullptr, "*DefaultvpTemp: 7.5", "~SD08"},
        {"DarknessDecimalComma", Keys::defHeat, QStringLiteral("7,5"), nullptr, "*DefaultvpTemp: 7.5", "~SD08"},
        {"DarknessExponent", Keys::defHeat, QStringLiteral("1e1"), nullptr, "*DefaultvpTemp: 10", "~SD10"},
        {"DarknessPastZpl", Keys::defHeat, QStringLiteral("45"), nullptr, "*DefaultvpTemp: 30", "~SD30"},
        {"DarknessNoNumber", Keys::defHeat, QStringLiteral("dark"), "The darkness \"dark\" is not a number from 0 to 30", nullptr, nullptr},
        {"HighestDarknessExponent", Keys::maxHeat, QStringLiteral("3e1"), nullptr, "*vpTemp 30/30: \"\"", "~SD07"},
        {"LowestDarknessBelowNone", Keys::minHeat, QStringLiteral("-2"), nullptr, "*vpTemp 0/0: \"\"", "~SD07"},
        {"SpeedDecimalComma", Keys::defSpeed, QStringLiteral("3,5"), nullptr, "*DefaultvpSpeed: 3.5", "^PR4"},
        {"SpeedMost", Keys::maxSpeed, QStringLiteral("14"), nullptr, "*vpSpeed 14/14 Inch Sec: \"\"", "^PR5"},
        {"SpeedPastZpl", Keys::maxSpeed, QStringLiteral("1e2"), nullptr, "*vpSpeed 14/14 Inch Sec: \"\"", "^PR5"},
        {"SpeedNone", Keys::defSpeed, QString(), "The print speed \"\" is not a number from 1 to 14", nullptr, nullptr},
        {"GapTiny", Keys::defGap, QStringLiteral("1e-05"), nullptr, "*DefaultvpGap: 0.00001", "^MNY"},
        {"GapDecimalComma", Keys::maxGap, QStringLiteral("7,5"), nullptr, "*vpGap 7.5/7.5: \"\"", "^MNY"},
        {"GapMost", Keys::maxGap, QStringLiteral("50"), nullptr, "*vpGap 50/50: \"\"", "^MNY"},
        {"BlackMarkDecimalComma", Keys::defBlackMark, QStringLiteral("2,5"), nullptr, "*DefaultvpBlackMark: 2.5", "^MNY"},
        {"ThresholdExponent", Keys::darkThreshold, QStringLiteral("1.3e2"), nullptr, "*DefaultvpThresh: 130", nullptr},
        {"ThresholdNone", Keys::darkThreshold, QString(), "The darkness threshold \"\" is not a number from 0 to 255", nullptr, nullptr},
        {"OffsetMost", Keys::printOff, offset(10000, 10000), nullptr, "*vrnPrintOffset: \"10000,10000\"", "^LH799,799"},
        {"OffsetLeast", Keys::printOff, offset(-10000, -10000), nullptr, "*vrnPrintOffset: \"-10000,-10000\"", "^LS799"},
        {"OffsetBeyond", Keys::printOff, offset(10000.5, 0), "driver would refuse", nullptr, nullptr},
        {"PageTwoTiniest", Keys::VAdjust, Extraction::plainNumber(Extraction::fieldNumber(QStringLiteral("0.0000001")) * 100), nullptr, nullptr, nullptr},
        {"PageTwoMost", Keys::VAdjust, Extraction::plainNumber(2540000), nullptr, nullptr, nullptr},
        {"PageTwoLeast", Keys::VAdjust, Extraction::plainNumber(-2540000), nullptr, nullptr, nullptr},
        {"PageTwoBeyond", Keys::VAdjust, Extraction::plainNumber(2540000.5), "driver would refuse", nullptr, nullptr},
        {"ScaleLeast", Keys::extracScale, Extraction::plainNumber(1), nullptr, nullptr, nullptr},
        {"ScaleThird", Keys::extracScale, Extraction::plainNumber(100.0 / 3.0), nullptr, nullptr, nullptr},
        {"ScaleMost", Keys::extracScale, Extraction::plainNumber(1000), nullptr, nullptr, nullptr},
        {"ScaleBeyond", Keys::extracScale, Extraction::plainNumber(1000.5), "driver would refuse", nullptr, nullptr},
        {"LeftMost", Keys::extracLeft, Extraction::plainNumber(2540000), nullptr, nullptr, nullptr},
        {"LeftBeyond", Keys::extracLeft, Extraction::plainNumber(-2540001), "driver would refuse", nullptr, nullptr},
        {"HeadWidthMost", Keys::headwidth, Extraction::plainNumber(100), nullptr, "*vrnHeadWidth: \"100\"", nullptr},
        {"HeadWidthOfTheLabel", Keys::headwidth, Extraction::plainNumber(4), nullptr, "*vrnHeadWidth: \"4\"", nullptr},
        {"HeadWidthBeyond", Keys::headwidth, Extraction::plainNumber(100.5), "driver would refuse", nullptr, nullptr},
        // The queue's 4 x 6 in label and recipe on a 3 in head.
        {"HeadNarrowerThanTheLabel", Keys::headwidth, Extraction::plainNumber(3), "wider than this printer prints", nullptr, nullptr},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// --- bounds on hostile jobs ----------------------------------------------------

struct BoundRow {
    const char *name;
    std::function<bool(const QString &)> write;
    const char *says; // in the one ERROR line
};

class Bounds : public FilterJob, public ::testing::WithParamInterface<BoundRow> {};

// A few kilobytes that ask poppler for gigabytes (1500 graphics states
// nested, each with a soft mask: a bitmap of the page each) or for ever (a
// form that draws the next twice, 60 deep: 2^59 squares) end with one
// error naming the page and the bound, within the page's time limit, and
// nothing printed.
TEST_P(Bounds, HostileJobEndsWithItsBoundNamed)
{
    const BoundRow &row = GetParam();
    const QString pdf = doc("hostile.pdf");
    ASSERT_TRUE(row.write(pdf));
    ASSERT_LT(QFileInfo(pdf).size(), 20000);
    const FilterRun run = runFilter(queue(), pdf);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.left(80).toStdString();
    const QStringList errors = linesOf(run.log, QStringLiteral("ERROR:"));
    ASSERT_EQ(errors.size(), 1) << run.log.toStdString();
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("ERROR: Page 1 "))) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains(QLatin1String(row.says))) << errors.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, Bounds,
    ::testing::ValuesIn(std::vector<BoundRow>{
        {"SoftMasksNestedDeep", [](const QString &p) { return testpdf::writeNestedSoftMasks(p, 1500); },
         "needs more memory than the filter allows it"},
        {"FormsInForms", [](const QString &p) { return testpdf::writeFormsInForms(p, 60); },
         "took more than 30 seconds to render"},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// Three pages of 200000 operators poppler does not know: it reports each,
// the log gets a few lines a page and a note that the rest were left out,
// and every page prints.
TEST_F(FilterJob, RendererMessagesAreAFewLinesAPage)
{
    const QString pdf = doc("damaged.pdf");
    ASSERT_TRUE(testpdf::writeDamagedOperators(pdf, 3, 200000));
    const FilterRun run = runFilter(queue(), pdf);
    ASSERT_EQ(run.exitCode, 0) << run.log.left(2000).toStdString();
    EXPECT_EQ(labelCount(run.out), 3);
    const QStringList debug = linesOf(run.log, QStringLiteral("DEBUG:"));
    EXPECT_GE(debug.size(), 3);
    EXPECT_LE(debug.size(), 3 * 6) << run.log.left(3000).toStdString();
    EXPECT_EQ(linesOf(run.log, QStringLiteral("DEBUG: Further messages")).size(), 3);
    EXPECT_LT(run.log.size(), 4000);
}

// The scheduler cancels with SIGTERM while a page that would render for
// ever is rendering: the filter and its renderer end at once, cleanly,
// nothing sent, nothing left in the temporary folder.
TEST_F(FilterJob, CancelEndsTheJobInTheMiddleOfAPage)
{
    const QString pdf = doc("forever.pdf");
    ASSERT_TRUE(testpdf::writeFormsInForms(pdf, 60));
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PPD"), queue());
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    p.setProcessEnvironment(env);
    p.setStandardInputFile(pdf);
    p.start(bundleFilter(), {QStringLiteral("17"), QStringLiteral("tester"), QStringLiteral("label"), QStringLiteral("1"), QString()});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray log;
    QElapsedTimer t;
    t.start();
    while (!log.contains("INFO: Printing page 1") && t.elapsed() < 20000) {
        p.waitForReadyRead(200);
        log += p.readAllStandardError();
    }
    ASSERT_TRUE(log.contains("INFO: Printing page 1")) << log.toStdString();
    QThread::msleep(500); // well inside the page
    // The renderer: the filter's one child.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId()));
    ASSERT_TRUE(children.open(QIODevice::ReadOnly));
    const QList<QByteArray> renderer = children.readAll().trimmed().split(' ');
    ASSERT_EQ(renderer.size(), 1);
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    // Far less than the page would take (or its 30 s limit).
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    log += p.readAllStandardError();
    EXPECT_TRUE(log.contains("INFO: The job was cancelled.")) << log.toStdString();
    EXPECT_FALSE(log.contains("ERROR:")) << log.toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(renderer.first())))
        << "the renderer outlived the job";
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
