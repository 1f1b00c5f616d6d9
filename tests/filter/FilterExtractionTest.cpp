// Extraction at print time: a recipe that the real extraction window saved
// by clicks (the page turned a quarter either way or a half, scaled below
// and above 100 %, moved and cropped, two
// labels across with a gap, a move section, a page-2 adjustment), written
// into the queue's PPD by the product's writer, applied by the bundle's
// filter to a two-page Letter PDF. Each label that arrives is the area the
// window showed, cut from poppler's rendering of the page turned and scaled
// as the window turned and scaled it.
#include "App.h"
#include "CanvasModel.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "Desktop.h"
#include "ExtracWindow.h"
#include "FilterRun.h"
#include "FormControls.h"
#include "LabelBytes.h"
#include "LabelSize.h"
#include "PageSplit.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "Resources.h"
#include "SelectCanvas.h"
#include "SelectControl.h"
#include "AreasPallette.h"
#include "SettingsPPD.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"
#include "UserInput.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

using UtilityMod::Keys;

using UtilityMod::printerVars;

namespace {

constexpr int kDpi = 203;
// Page 2 carries the same content this much higher, as some couriers' later
// pages do; the recipe's page-2 adjustment takes it back.
constexpr double kPageTwoHigherMM = 5.0;

// Letter pages covered with blocks and text, so that every part of the page
// is told from every other.
bool writeCourierPages(const QString &path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&writer);
    for (int page = 0; page < 2; ++page) {
        if (page > 0)
            writer.newPage();
        p.save();
        p.fillRect(QRectF(0, 0, 612, 792), Qt::white);
        if (page == 1)
            p.translate(0, -kPageTwoHigherMM / 25.4 * 72.0);
        QFont font;
        font.setPixelSize(14);
        p.setFont(font);
        for (int row = 0; row < 16; ++row) {
            for (int col = 0; col < 8; ++col) {
                const double x = 12 + col * 75, y = 12 + row * 48;
                p.fillRect(QRectF(x, y, 8 + (row * 7 + col * 3) % 40, 10 + (col * 5 + row) % 12), Qt::black);
                p.drawText(QPointF(x, y + 38), QStringLiteral("R%1C%2").arg(row).arg(col));
            }
        }
        p.restore();
    }
    return p.end();
}

void typeOver(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// What the window showed when Save was pressed, in canvas pixels.
struct Shown {
    int rotation = 0;
    double scale = 100;
    qint64 xPos = 0, yPos = 0, labelWid = 0, labelHei = 0;
    Rect crop;
    qint64 across = 1, hSpace = 0;
    Rect moveFrom;
    Point moveTo;
};

// The labels Shown cuts from a page rendered (unturned) at kDpi x scale:
// the page turned, the crop area of each grid position at the label's
// corner, the move section over it.
QList<QImage> expectedLabels(const Shown &s, const QImage &unturned)
{
    const QImage shown = unturned.transformed(QTransform().rotate(s.rotation), Qt::FastTransformation);
    const double k = kDpi / 72.0;
    const auto d = [k](qint64 px) { return int(std::lround(px * k)); };
    QList<QImage> out;
    for (qint64 c = 0; c < s.across; ++c) {
        QImage label(d(s.labelWid), d(s.labelHei), QImage::Format_Grayscale8);
        label.fill(Qt::white);
        QPainter p(&label);
        const qint64 gx = c * (s.crop.Width + s.hSpace);
        p.drawImage(QPoint(0, 0), shown.copy(d(s.xPos + s.crop.Left + gx), d(s.yPos + s.crop.Top), d(s.crop.Width),
                                             d(s.crop.Height)));
        p.drawImage(QPoint(d(s.moveTo.Left - s.crop.Left), d(s.moveTo.Top - s.crop.Top)),
                    shown.copy(d(s.xPos + s.moveFrom.Left + gx), d(s.yPos + s.moveFrom.Top), d(s.moveFrom.Width),
                               d(s.moveFrom.Height)));
        p.end();
        out << label;
    }
    return out;
}

// Within one canvas pixel (1/72 in, 2.8 dots at 203 dpi): the window places
// the frame in whole canvas pixels on a picture whose scaled size it
// truncates, so a quarter turn's corner (the picture's width or height less
// the frame's far edge) stands for the page only to that pixel.
QString mismatch(const PrintedLabel &label, const QImage &want)
{
    const labelbytes::DotMismatch m = labelbytes::compareDots(label, want, 3);
    if (m.printed < 2000 || m.stray + m.missing > m.printed / 50)
        return QStringLiteral("%1 stray and %2 missing dots of %3 (label %4 x %5, expected %6 x %7)")
            .arg(m.stray).arg(m.missing).arg(m.printed).arg(label.width).arg(label.height)
            .arg(want.width()).arg(want.height());
    return QString();
}

} // namespace

class FilterExtractionTest : public DialogCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(bundleFilter()));
        QVERIFY(m_docs.isValid() && m_base.isValid());
        installStandInAuthorization();
        platform::setQuitHandler([](int) {});
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
        UtilityMod::resetResourcesCache();
        _x_zpl::resetCache();
        QVERIFY(QDir().mkpath(m_root.sys(QStringLiteral("/Library/Printers/Varnholt/PPDS"))));
        m_pdf = m_docs.filePath(QStringLiteral("Courier Pages.pdf"));
        QVERIFY(writeCourierPages(m_pdf));
    }
    void cleanupTestCase()
    {
        platform::setQuitHandler(nullptr);
        restoreRealAuthorization();
    }

    void windowsRecipeCutsTheLabelsItShowed_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("scale");
        QTest::newRow("quarter turn clockwise, 80 %") << 90 << 80;
        QTest::newRow("quarter turn counter-clockwise, 90 %") << 270 << 90;
        QTest::newRow("half turn, 100 %") << 180 << 100;
    }
    void windowsRecipeCutsTheLabelsItShowed()
    {
        QFETCH(int, rotation);
        QFETCH(int, scale);
        UtilityMod::setPageFolderBase(m_base.path());
        UtilityMod::setTextConventions();
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::resetSizeLists();
        UtilityMod::sizes.append(std::make_shared<UtilityMod::LabelSize>(QStringLiteral("4 x 6"), 4.0, 6.0, 0, false));
        App::isComma = 0;
        Shown shown;
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            SelectCanvas *canvas = w->SelectControl1->editCanvas();
            dropFile(canvas, m_pdf);
            if (w->repeatsBack->isVisible())
                w->repeatsNBtn->click();
            SelectCanvasModel &m = w->canvas();
            for (int turned = 0; turned < rotation; turned += 90)
                w->rotBtn->click();
            QCOMPARE(m.rotation, rotation);
            typeOver(w->scaleFld, QString::number(scale));
            QCOMPARE(m.myScale, double(scale));
            const QPoint grab(int(m.viewX) + 150, int(m.viewY) + 200);
            drag(canvas, grab, grab + QPoint(-40, -25));
            QVERIFY(m.xPos > 0 && m.yPos > 0);
            w->cropCheck->click();
            const QPoint right(int(m.viewX + m.labelWid), int(m.viewY + m.labelHei / 2));
            drag(canvas, right, right - QPoint(60, 0));
            QVERIFY(m.cropRect->Width < m.labelWid);
            w->repeatBtn->click();
            if (w->repeatsPopPage->value() == 0)
                w->repeatsYBtn->click();
            typeOver(w->accrFld, QStringLiteral("2"));
            w->repeatsPopDoneBtn->click();
            typeOver(w->HorizGapFld, QStringLiteral("3"));
            QCOMPARE(m.across(), 2);
            // A move section: drawn over a part of the frame, then dragged
            // lower on the label.
            w->moveBtn->click();
            w->AreasPallette1->areasAddBtn()->click();
            const QPoint from(int(m.viewX) + 30, int(m.viewY) + 40);
            drag(canvas, from, from + QPoint(70, 40));
            QCOMPARE(m.MoveFromRects.size(), 1);
            const QPoint inside(int(m.viewX + m.MoveToPoints.first()->Left) + 10,
                                int(m.viewY + m.MoveToPoints.first()->Top) + 10);
            drag(canvas, inside, inside + QPoint(20, 250));
            QVERIFY(m.MoveToPoints.first()->Top > 200);
            w->AreasPallette1->areasDoneBtn()->click();
            typeOver(w->PDFVAdjustFld, QString::number(kPageTwoHigherMM));

            shown.rotation = int(m.rotation);
            shown.scale = m.myScale;
            shown.xPos = m.xPos;
            shown.yPos = m.yPos;
            shown.labelWid = m.labelWid;
            shown.labelHei = m.labelHei;
            shown.crop = *m.cropRect;
            shown.across = m.across();
            shown.hSpace = m.hSpace();
            shown.moveFrom = *m.MoveFromRects.first();
            shown.moveTo = *m.MoveToPoints.first();
            w->saveBtn->click();
        });
        QVERIFY(ExtracWindow::ModifyExtraction());
        QCOMPARE(DialogHook::unanswered(), 0);
        QCOMPARE(printerVars->text(Keys::extracRot), QString::number(rotation));
        QCOMPARE(printerVars->text(Keys::over), QStringLiteral("1"));
        QCOMPARE(printerVars->text(Keys::repeatAcross), QStringLiteral("2"));

        // The queue, as the Maintenance tab re-installs it after the window.
        UtilityMod::PrinterVars &r = *printerVars;
        r.setValue(Keys::extrac, true);
        r.setValue(Keys::Name, QStringLiteral("Courier Cut"));
        r.setValue(Keys::Make, QStringLiteral("Vivoz"));
        r.setValue(Keys::Model, QStringLiteral("VX420d - ZPL"));
        r.setValue(Keys::Language, QStringLiteral("Z"));
        r.setValue(Keys::DPI, QString::number(kDpi));
        const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD();
        QVERIFY2(ppd.ok, qPrintable(ppd.error));

        const FilterRun run = runFilter(ppd.path, m_pdf);
        QVERIFY2(run.exitCode == 0, qPrintable(run.log));
        const QList<PrintedLabel> labels = labelbytes::parseZpl(run.out);
        QCOMPARE(labels.size(), 4); // two across, on each of two pages

        const QImage page = labelbytes::popplerDots(m_pdf, kDpi * shown.scale / 100.0);
        QVERIFY(!page.isNull());
        const QList<QImage> want = expectedLabels(shown, page);
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(labels.at(i).error.isEmpty(), qPrintable(labels.at(i).error));
            QCOMPARE(labels.at(i).height, want.at(i % 2).height());
            const QString off = mismatch(labels.at(i), want.at(i % 2));
            if (!off.isEmpty()) {
                labels.at(i).image().save(QDir::temp().filePath(QStringLiteral("filter-label-%1.png").arg(i)));
                want.at(i % 2).save(QDir::temp().filePath(QStringLiteral("filter-want-%1.png").arg(i % 2)));
            }
            QVERIFY2(off.isEmpty(), qPrintable(QStringLiteral("label %1: ").arg(i) + off));
        }
        UtilityMod::setPageFolderBase(QString());
    }

private:
    TempRoot m_root;
    QTemporaryDir m_docs;
    QTemporaryDir m_base;
    QString m_pdf;
};

DIALOG_CASE_MAIN(FilterExtractionTest)
#include "FilterExtractionTest.moc"
