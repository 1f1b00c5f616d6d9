// Sample pages end to end: PDFs written by QPdfWriter are dropped on the
// page canvas, split by the bundle's pdfsplit into the private page folder,
// cross-checked with qpdf, and shown page by page. Hostile file names,
// damaged and empty documents, a missing tool and an unsafe page folder.
#include "CanvasModel.h"
#include "PageSplit.h"
#include "Paths.h"
#include "Resources.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

const QList<QColor> kPageColours = {QColor(200, 0, 0), QColor(0, 160, 0), QColor(0, 0, 220), QColor(220, 180, 0)};

// A Letter PDF, one coloured block per page at (100, 100, 200, 200) points.
bool writePdf(const QString &path, int pages, QSizeF pointSize = QSizeF(612, 792))
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(pointSize, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        p.fillRect(QRect(100, 100, 200, 200), kPageColours[i % kPageColours.size()]);
    }
    return p.end();
}

// The page count as qpdf reads it: a reader independent of ours.
int qpdfPages(const QString &path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
    if (!qpdf.waitForFinished(30000) || qpdf.exitStatus() != QProcess::NormalExit)
        return -1;
    bool ok = false;
    const int n = qpdf.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? n : -1;
}

// A PDF written object by object (object n is objects[n - 1], the first the
// catalogue) with an exact cross-reference table: hostile page trees that no
// writer of ours makes.
QByteArray pdfOf(const QList<QByteArray> &objects)
{
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray ref(qsizetype object)
{
    return QByteArray::number(object) + " 0 R";
}

// One page below `levels` page-tree nodes, each the only kid of the one above.
QByteArray deepTreePdf(int levels)
{
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int level = 1; level <= levels; ++level)
        objects << "<< /Type /Pages /Kids [" + ref(level + 2) + "] /Count 1"
                       + (level > 1 ? " /Parent " + ref(level) : QByteArray()) + " >>";
    objects << "<< /Type /Page /Parent " + ref(levels + 1) + " /MediaBox [0 0 200 200] >>";
    return pdfOf(objects);
}

// One page object listed `times` times in the one page-tree node.
QByteArray repeatedPagePdf(int times)
{
    QByteArray kids;
    for (int i = 0; i < times; ++i)
        kids += " 3 0 R";
    return pdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                  "<< /Type /Pages /Kids [" + kids + " ] /Count " + QByteArray::number(times) + " >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
}

QStringList pageFiles()
{
    QStringList names = QDir(UtilityMod::pdfTmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end());
    return names;
}

QColor blockColour(const SelectCanvasModel &m)
{
    return QColor(m.image.pixel(200, 200));
}

class PageSplitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_docs.isValid() && m_base.isValid());
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
        UtilityMod::resetResourcesCache();
        UtilityMod::setPageFolderBase(m_base.path());
        m.setCanvasSize(879, 511);
        m.startXPos = m.startYPos = SelectCanvasModel::kEditorUnsetStart;
        m.startXmm = m.startYmm = SelectCanvasModel::kEditorUnsetStart;
    }
    void TearDown() override
    {
        UtilityMod::setPageFolderBase(QString());
        platform::Paths::instance().setResourcesFolder(QString());
        UtilityMod::resetResourcesCache();
    }
    QString doc(const QString &name) const { return m_docs.path() + QLatin1Char('/') + name; }

    QTemporaryDir m_docs;
    QTemporaryDir m_base;
    SelectCanvasModel m;
};

} // namespace

TEST_F(PageSplitTest, threePagesSplitInOrderAndShowPageByPage)
{
    const QString pdf = doc(QStringLiteral("Label.PDF"));
    ASSERT_TRUE(writePdf(pdf, 3));
    ASSERT_EQ(qpdfPages(pdf), 3);
    QSignalSpy pages(&m, &SelectCanvasModel::pagesChanged);
    QSignalSpy dropped(&m, &SelectCanvasModel::FileDropped);
    QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);

    ASSERT_TRUE(m.dropFile(pdf)) << (failed.isEmpty() ? "" : failed.first().first().toString().toStdString());
    EXPECT_EQ(pageFiles(), QStringList({"1.pdf", "2.pdf", "3.pdf"}));
    for (const QString &name : pageFiles())
        EXPECT_EQ(qpdfPages(UtilityMod::pdfTmp() + name), 1) << name.toStdString();
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.first().first().toInt(), 3);
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.first().first().toString(), QStringLiteral("PDF"));
    EXPECT_EQ(m.image2.size(), QSize(612, 792)); // one pixel per point
    EXPECT_EQ(blockColour(m), kPageColours[0]);
    EXPECT_EQ(m.xPos, 0);
    EXPECT_EQ(m.yPos, 0);
    EXPECT_EQ(m.pictureLoc, QFileInfo(pdf).absoluteFilePath());

    // The page folder is the user's alone.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(UtilityMod::pdfTmp().chopped(1)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);

    m.xPos = 40;
    m.setPDFPage(2);
    EXPECT_EQ(m.PDFPage(), 2);
    EXPECT_EQ(blockColour(m), kPageColours[1]);
    EXPECT_EQ(m.xPos, 0); // back at the start position

    // Not there, below 1, or the page shown: nothing happens.
    QSignalSpy repaints(&m, &SelectCanvasModel::repaintRequested);
    for (qint64 page : {4, 0, -1, 2})
        m.setPDFPage(page);
    EXPECT_EQ(m.PDFPage(), 2);
    EXPECT_EQ(repaints.count(), 0);
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(PageSplitTest, onePageAndPicturesLeaveThePagesAlone)
{
    const QString one = doc(QStringLiteral("single.pdf"));
    ASSERT_TRUE(writePdf(one, 1));
    QSignalSpy pages(&m, &SelectCanvasModel::pagesChanged);
    ASSERT_TRUE(m.dropFile(one));
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.first().first().toInt(), 1);
    EXPECT_EQ(pageFiles(), QStringList({"1.pdf"}));

    // A picture: shown at its own size, transparency as paper, page folder kept.
    QImage scan(30, 20, QImage::Format_ARGB32);
    scan.fill(Qt::transparent);
    scan.setPixel(1, 1, qRgba(0, 0, 255, 255));
    const QString png = doc(QStringLiteral("scan.png"));
    ASSERT_TRUE(scan.save(png));
    QSignalSpy dropped(&m, &SelectCanvasModel::FileDropped);
    ASSERT_TRUE(m.dropFile(png));
    EXPECT_EQ(dropped.first().first().toString(), QStringLiteral("png"));
    EXPECT_EQ(m.image.size(), QSize(30, 20));
    EXPECT_EQ(m.image.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(pages.count(), 1);
    EXPECT_EQ(pageFiles(), QStringList({"1.pdf"}));

    // Only PDFs come through setImageLocation; tif and gif never count.
    for (const char *name : {"photo.tif", "label.gif", "scan.bmp"}) {
        const QString other = doc(QString::fromLatin1(name));
        ASSERT_TRUE(scan.save(other, "PNG")); // the name decides, not the content
        EXPECT_FALSE(m.dropFile(other)) << name;
    }
    EXPECT_FALSE(m.setImageLocation(png));
    EXPECT_FALSE(m.dropFile(doc(QStringLiteral("missing.pdf"))));
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_EQ(m.pictureLoc, QFileInfo(png).absoluteFilePath());

    // TIFF through the image plugins.
    const QString tiff = doc(QStringLiteral("Scan.Tiff"));
    ASSERT_TRUE(scan.save(tiff, "TIFF"));
    EXPECT_TRUE(m.dropFile(tiff));
    EXPECT_EQ(dropped.last().first().toString(), QStringLiteral("Tiff"));
}

// Between the drop's check and the read, someone who may write the
// document's folder puts a named pipe, a link to a device or a link to a
// named pipe under its name, again and again. No drop waits on what it
// finds: each one shows the document or says why not, at once.
struct SwapRow {
    const char *name;
    const char *file;
    enum { Pipe, LinkToDevice, LinkToPipe } kind;
    const char *reason;
};

class SwappedDropTest : public PageSplitTest, public ::testing::WithParamInterface<SwapRow> {};

TEST_P(SwappedDropTest, NoDropWaitsOnWhatWasSwappedIn)
{
    const SwapRow &row = GetParam();
    const QString path = doc(QString::fromLatin1(row.file));
    if (path.endsWith(QLatin1String(".pdf"))) {
        ASSERT_TRUE(writePdf(path, 1));
    } else {
        QImage scan(30, 20, QImage::Format_RGB32);
        scan.fill(Qt::blue);
        ASSERT_TRUE(scan.save(path));
    }
    const QString other = doc(QStringLiteral(".other"));
    const QString pipe = doc(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(row.kind == SwapRow::Pipe ? other : pipe).constData(), 0600), 0);
    if (row.kind != SwapRow::Pipe) {
        ASSERT_TRUE(QFile::link(row.kind == SwapRow::LinkToDevice ? QStringLiteral("/dev/zero") : pipe, other));
    }

    const QByteArray a = QFile::encodeName(path);
    const QByteArray b = QFile::encodeName(other);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop.load()) {
            ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE);
            std::this_thread::yield();
        }
    });
    // Should a drop wait on a named pipe after all, this lets it go (and
    // the test fails) instead of holding the test for ever.
    std::atomic<qint64> dropStarted{-1};
    std::atomic<bool> held{false};
    QElapsedTimer clock;
    clock.start();
    std::thread watchdog([&] {
        while (!stop.load()) {
            const qint64 started = dropStarted.load();
            if (started >= 0 && clock.elapsed() - started > 10000) {
                held = true;
                for (const QString &fifo : {other, path, pipe}) {
                    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Until the swap has reached the read a few times: most drops meet the
    // swapped item already at the drop's own check, which takes no file
    // that is not plain and says nothing.
    constexpr int kWanted = 5;
    constexpr qint64 kBudgetMs = 30000;
    const QString refusal = QStringLiteral("\"%1\" cannot be opened: %2.").arg(QString::fromLatin1(row.file),
                                                                              QString::fromLatin1(row.reason));
    int refused = 0;
    QStringList otherMessages;
    while (refused < kWanted && clock.elapsed() < kBudgetMs && !held.load()) {
        QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);
        dropStarted = clock.elapsed();
        const bool shown = m.dropFile(path);
        dropStarted = -1;
        for (const QList<QVariant> &said : std::as_const(failed)) {
            if (said.first().toString() == refusal)
                ++refused;
            else
                otherMessages << said.first().toString();
        }
        EXPECT_TRUE(shown || failed.count() <= 1);
    }
    stop = true;
    swapper.join();
    watchdog.join();
    EXPECT_FALSE(held.load()) << "a drop waited on what was swapped in";
    EXPECT_GT(refused, 0) << "the swap never reached the read";
    EXPECT_TRUE(otherMessages.isEmpty()) << otherMessages.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedDropTest,
    ::testing::Values(SwapRow{"PdfAndANamedPipe", "label.pdf", SwapRow::Pipe, "it is a named pipe, not a plain file"},
                      SwapRow{"PdfAndALinkToADevice", "label.pdf", SwapRow::LinkToDevice, "it is a device, not a plain file"},
                      SwapRow{"PdfAndALinkToANamedPipe", "label.pdf", SwapRow::LinkToPipe,
                              "it is a named pipe, not a plain file"},
                      SwapRow{"PictureAndANamedPipe", "scan.png", SwapRow::Pipe, "it is a named pipe, not a plain file"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageSplitTest, hostileFileNamesSplitCleanly)
{
    const QStringList names = {QStringLiteral("with blanks in it.pdf"), QStringLiteral("it's \"quoted\".pdf"),
                               QStringLiteral("$(touch PWNED).pdf"), QStringLiteral("`touch PWNED`;x.pdf"),
                               QStringLiteral("new\nline.pdf"), QStringLiteral("-leading-dash.pdf"),
                               QStringLiteral("back\\slash & pipe|.pdf")};
    int round = 0;
    for (const QString &name : names) {
        const QString pdf = doc(name);
        const int count = 2 + round % 2;
        ASSERT_TRUE(writePdf(pdf, count)) << name.toStdString();
        QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);
        EXPECT_TRUE(m.setImageLocation(pdf)) << name.toStdString();
        EXPECT_TRUE(failed.isEmpty()) << name.toStdString();
        EXPECT_EQ(UtilityMod::pageFolderCount(), count) << name.toStdString();
        ++round;
    }
    EXPECT_FALSE(QFile::exists(doc(QStringLiteral("PWNED"))));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("PWNED"))));
    EXPECT_FALSE(QFile::exists(m_base.path() + QStringLiteral("/PWNED")));
}

TEST_F(PageSplitTest, failedSplitsKeepThePreviousPage)
{
    const QString good = doc(QStringLiteral("good.pdf"));
    ASSERT_TRUE(writePdf(good, 2));
    ASSERT_TRUE(m.dropFile(good));
    m.setPDFPage(2);
    const QImage before = m.image;

    QFile broken(doc(QStringLiteral("broken.pdf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("%PDF-1.4\nthis is no document at all\n");
    broken.close();
    const QString empty = doc(QStringLiteral("empty.pdf"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), empty}), 0);
    ASSERT_EQ(qpdfPages(empty), 0);

    const struct {
        QString file;
        const char *said;
    } rows[] = {{broken.fileName(), "broken.pdf"}, {empty, "no pages"}};
    for (const auto &row : rows) {
        QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);
        QSignalSpy dropped(&m, &SelectCanvasModel::FileDropped);
        QSignalSpy pages(&m, &SelectCanvasModel::pagesChanged);
        EXPECT_FALSE(m.dropFile(row.file));
        ASSERT_EQ(failed.count(), 1);
        EXPECT_TRUE(failed.first().first().toString().contains(QLatin1String(row.said)))
            << failed.first().first().toString().toStdString();
        EXPECT_TRUE(dropped.isEmpty());
        EXPECT_TRUE(pages.isEmpty());
        EXPECT_EQ(m.pictureLoc, QFileInfo(good).absoluteFilePath());
        EXPECT_EQ(m.PDFPage(), 2);
        EXPECT_EQ(m.image, before);
        EXPECT_EQ(pageFiles(), QStringList({"1.pdf", "2.pdf"}));
    }
    m.setPDFPage(1); // the previous document's pages still work
    EXPECT_EQ(blockColour(m), kPageColours[0]);

    // Without the tool: a message, nothing else.
    QTemporaryDir noTools;
    platform::Paths::instance().setResourcesFolder(noTools.path() + QLatin1Char('/'));
    UtilityMod::resetResourcesCache();
    QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);
    EXPECT_FALSE(m.dropFile(good));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QLatin1String("missing")));
    EXPECT_EQ(m.PDFPage(), 1);
}

TEST_F(PageSplitTest, oversizedPagesAreRefused)
{
    // 200 x 200 inches: 207 million pixels at one pixel per point.
    const QString shown = doc(QStringLiteral("shown.pdf"));
    ASSERT_TRUE(writePdf(shown, 2));
    ASSERT_TRUE(m.dropFile(shown));
    const QString huge = doc(QStringLiteral("huge.pdf"));
    ASSERT_TRUE(writePdf(huge, 1, QSizeF(14400, 14400)));
    QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);
    EXPECT_FALSE(m.dropFile(huge));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QLatin1String("too large")));
    // The document shown before stays, with its pages.
    EXPECT_EQ(m.pictureLoc, QFileInfo(shown).absoluteFilePath());
    EXPECT_EQ(pageFiles(), QStringList({"1.pdf", "2.pdf"}));
    EXPECT_EQ(m.image2.size(), QSize(612, 792));
}

namespace {

// This process's peak resident size since the last reset, in bytes (Linux
// keeps it as VmHWM); resetPeak() brings it down to the present size.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

// A page just under the size limit loads within a bounded amount of memory:
// a picture takes 4 bytes a pixel, and the load may hold at most two of them
// at once (the page picture and what the renderer draws into; the shown
// picture shares the page's pixels at 100 % and no turn). A page of 7000 x
// 7000 points (49 million pixels, 196 MB a picture) thus stays under 392 MB
// above what the process held before; a page of 200 million pixels, which
// used to be taken, cost 2.3 GB. Larger pages are refused before they are
// read.
TEST_F(PageSplitTest, largestPageLoadsWithinTwoPictures)
{
    const QString pdf = doc(QStringLiteral("poster.pdf"));
    ASSERT_TRUE(writePdf(pdf, 1, QSizeF(7000, 7000)));
    const qint64 picture = qint64(7000) * 7000 * 4;
    ASSERT_LT(qint64(7000) * 7000, SelectCanvasModel::kMaxPixels);
    ASSERT_TRUE(resetPeak()) << "this kernel cannot reset the peak resident size";
    const qint64 before = peakResident();
    ASSERT_GT(before, 0);
    QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);
    ASSERT_TRUE(m.dropFile(pdf)) << (failed.isEmpty() ? "" : failed.first().first().toString().toStdString());
    EXPECT_EQ(m.image2.size(), QSize(7000, 7000));
    const qint64 grown = peakResident() - before;
    EXPECT_LE(grown, 2 * picture) << grown / 1048576 << " MB for a " << picture / 1048576 << " MB picture";
    // Turned, the page and its turned copy: two pictures at rest.
    ASSERT_TRUE(resetPeak());
    const qint64 loaded = peakResident();
    m.setRotation(90);
    EXPECT_EQ(m.image.size(), QSize(7000, 7000));
    EXPECT_LE(peakResident() - loaded, picture + picture / 8);

    // One point more each way is past the limit: refused, unread.
    const QString larger = doc(QStringLiteral("larger.pdf"));
    ASSERT_TRUE(writePdf(larger, 1, QSizeF(7072, 7072)));
    EXPECT_FALSE(m.dropFile(larger));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QLatin1String("too large"))) << failed.first().first().toString().toStdString();
    EXPECT_EQ(m.pictureLoc, QFileInfo(pdf).absoluteFilePath());
}

TEST_F(PageSplitTest, pageFolderMustBePrivate)
{
    const QString pdf = doc(QStringLiteral("label.pdf"));
    ASSERT_TRUE(writePdf(pdf, 1));

    // A folder others may enter, and a link in the folder's place.
    QTemporaryDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0755), 0);
    const QString link = m_docs.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(m_base.path(), link));
    for (const QString &base : {open.path(), link}) {
        UtilityMod::setPageFolderBase(base);
        EXPECT_TRUE(UtilityMod::pdfTmp().isEmpty()) << base.toStdString();
        QSignalSpy failed(&m, &SelectCanvasModel::loadFailed);
        EXPECT_FALSE(m.dropFile(pdf));
        EXPECT_EQ(failed.count(), 1);
    }
    EXPECT_TRUE(QDir(open.path()).isEmpty());

    // A link planted inside the page folder is removed as a link at the next
    // split; its target survives.
    UtilityMod::setPageFolderBase(m_base.path());
    ASSERT_TRUE(m.dropFile(pdf));
    const QString victim = doc(QStringLiteral("victim.txt"));
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep");
    v.close();
    ASSERT_TRUE(QFile::link(m_docs.path(), UtilityMod::pdfTmp() + QStringLiteral("victims")));
    ASSERT_TRUE(m.dropFile(pdf));
    EXPECT_EQ(pageFiles(), QStringList({"1.pdf"}));
    EXPECT_TRUE(QFile::exists(victim));
}

// Documents the splitter must refuse before it writes a single page, and the
// bounds themselves, run through the tool on its own.
TEST_F(PageSplitTest, toolBoundsThePageTreeBeforeWritingPages)
{
    const QString tool = QStringLiteral(CARDOVEL_RESOURCES_DIR "/pdfsplit");
    const QString fifo = doc(QStringLiteral("fifo.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = doc(QStringLiteral("zero.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const struct {
        const char *name;
        QByteArray content; // empty: the file is made above
        int status;
        int pages;
        const char *said;
    } rows[] = {
        // libqpdf's own walk of a tree this deep runs out of stack.
        {"deep.pdf", deepTreePdf(20000), 1, 0, "its page tree is more than 64 levels deep"},
        {"deepest-taken.pdf", deepTreePdf(64), 0, 1, ""},
        {"one-level-too-deep.pdf", deepTreePdf(65), 1, 0, "more than 64 levels deep"},
        // 300 KB that would be 50,000 page files.
        {"repeated.pdf", repeatedPagePdf(50000), 1, 0, "it has more than 1000 pages"},
        {"one-too-many.pdf", repeatedPagePdf(1001), 1, 0, "it has more than 1000 pages"},
        {"three.pdf", repeatedPagePdf(3), 0, 3, ""},
        {"fifo.pdf", QByteArray(), 1, 0, "it is not a plain file"},
        {"zero.pdf", QByteArray(), 1, 0, "it is not a plain file"},
    };
    for (const auto &row : rows) {
        const QString pdf = doc(QString::fromLatin1(row.name));
        if (!row.content.isEmpty()) {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(row.content) == row.content.size());
        }
        QTemporaryDir out(m_base.path() + QStringLiteral("/out-XXXXXX"));
        QProcess split;
        split.start(tool, {pdf, out.path() + QLatin1Char('/')});
        ASSERT_TRUE(split.waitForFinished(20000)) << row.name; // a FIFO or a device would hold it
        EXPECT_EQ(split.exitStatus(), QProcess::NormalExit) << row.name;
        EXPECT_EQ(split.exitCode(), row.status) << row.name;
        const QString said = QString::fromLocal8Bit(split.readAllStandardError()).trimmed().section('\n', -1);
        if (row.status != 0) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("pdfsplit: ") + pdf + QStringLiteral(": "))
                        && said.contains(QLatin1String(row.said)))
                << row.name << ": " << said.toStdString();
        }
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), row.pages) << row.name;
    }
}

// The caller: a refusal, a crash and a long split are reported with their
// reason, and the window's events go on while the tool runs.
TEST_F(PageSplitTest, splitReportsWhyAndKeepsTheEventLoopRunning)
{
    const QString good = doc(QStringLiteral("good.pdf"));
    ASSERT_TRUE(writePdf(good, 2));
    const QString deep = doc(QStringLiteral("deep.pdf"));
    QFile f(deep);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(deepTreePdf(20000)) > 0);
    f.close();
    const QString zero = doc(QStringLiteral("zero.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));

    UtilityMod::SplitResult r = UtilityMod::pdfToPng(deep);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("\"deep.pdf\" could not be split into pages: its page tree is more than 64 levels deep"));
    QElapsedTimer clock;
    clock.start();
    r = UtilityMod::pdfToPng(zero);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(r.error, QStringLiteral("\"zero.pdf\" could not be split into pages: it is a device, not a plain file."));

    // Stand-ins for the bundle's tool: one that dies by a signal, one that
    // takes its time before it splits.
    QTemporaryDir tools;
    const auto standIn = [&](const QByteArray &script) {
        QFile tool(tools.path() + QStringLiteral("/pdfsplit"));
        if (!tool.open(QIODevice::WriteOnly | QIODevice::Truncate) || tool.write("#!/bin/sh\n" + script + "\n") < 0)
            return false;
        tool.close();
        return tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    platform::Paths::instance().setResourcesFolder(tools.path() + QLatin1Char('/'));
    UtilityMod::resetResourcesCache();
    ASSERT_TRUE(standIn("kill -SEGV $$"));
    r = UtilityMod::pdfToPng(good);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("\"good.pdf\" could not be split into pages: the page splitter stopped on "
                                      "signal %1 (%2).").arg(SIGSEGV).arg(QString::fromLocal8Bit(::strsignal(SIGSEGV))));
    EXPECT_TRUE(pageFiles().isEmpty());

    ASSERT_TRUE(standIn("sleep 1; exec '" CARDOVEL_RESOURCES_DIR "/pdfsplit' \"$@\""));
    bool ticked = false;
    QString secondSplit;
    QTimer::singleShot(100, [&] {
        ticked = true;
        // A second drop while the first split runs is refused, not mixed in.
        secondSplit = UtilityMod::pdfToPng(good).error;
    });
    r = UtilityMod::pdfToPng(good);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.pages, 2);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(secondSplit.contains(QLatin1String("another document is still being split"))) << secondSplit.toStdString();
    EXPECT_EQ(pageFiles(), QStringList({"1.pdf", "2.pdf"}));
}

TEST_F(PageSplitTest, toolRefusesBadArguments)
{
    const QString tool = QStringLiteral(CARDOVEL_RESOURCES_DIR "/pdfsplit");
    EXPECT_EQ(QProcess::execute(tool, {}), 2);
    EXPECT_EQ(QProcess::execute(tool, {doc(QStringLiteral("nothing.pdf")), m_base.path() + QLatin1Char('/')}), 1);
}
