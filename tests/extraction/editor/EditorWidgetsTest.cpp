// The editor's widgets offscreen: a PDF dropped on the editor container,
// the page dragged, cropped, nudged and scrolled with real mouse, key and
// wheel events, move sections drawn and followed by the palette, and the
// label preview scrolled sideways. Screenshots go to the test artifacts.
#include "AreaTexts.h"
#include "AreasPallette.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "LetterPdf.h"
#include "PageSplit.h"
#include "Paths.h"
#include "PreviewControl.h"
#include "Resources.h"
#include "SelectCanvas.h"

#include <QPaintEvent>
#include "SelectControl.h"
#include "UserInput.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QColor kBlock(200, 30, 30);
const QColor kMark(20, 20, 200);

// A Letter page: a red block and, right of it, a small blue mark.
bool writePdf(const QString &path, int pages)
{
    return writeLetterPdf(path, pages, [](QPainter &p, int i) {
        p.fillRect(QRect(20, 20, 200, 150), kBlock);
        p.fillRect(QRect(240, 40, 30, 30), kMark);
        p.drawText(QPointF(30, 250), QStringLiteral("Page %1").arg(i + 1));
    });
}

void wheel(QWidget *w, QPoint angle)
{
    QWheelEvent event(QPointF(100, 100), w->mapToGlobal(QPointF(100, 100)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

void saveArtifact(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(w->grab().save(folder + QLatin1Char('/') + name));
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

} // namespace

// The regions of the paints a widget gets.
struct PaintRegions : QObject {
    explicit PaintRegions(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        return false;
    }
    QList<QRegion> regions;
};

class EditorWidgetsTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override
    {
        QVERIFY(m_docs.isValid() && m_base.isValid());
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
        UtilityMod::resetResourcesCache();
        UtilityMod::setPageFolderBase(m_base.path());
        DialogHook::reset();
        DialogHook::setScripted(true);
    }
    void cleanupTest() override
    {
        QCOMPARE(DialogHook::unanswered(), 0);
        DialogHook::reset();
        UtilityMod::setPageFolderBase(QString());
    }

private slots:
    void dropDragCropNudgeAndScroll()
    {
        SelectControl editor;
        QComboBox popup;
        editor.editCanvas()->pdfPagesPopup = &popup;
        QSignalSpy popupChanges(&popup, &QComboBox::currentIndexChanged);
        QSignalSpy dropped(&editor, &SelectControl::FileDropped);
        QSignalSpy redrew(&editor, &SelectControl::RedrewCanvas);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        SelectCanvas *canvas = editor.editCanvas();
        SelectCanvasModel &m = canvas->model();
        QCOMPARE(canvas->size(), QSize(879, 511));

        const QString pdf = m_docs.path() + QStringLiteral("/Courier Label.pdf");
        QVERIFY(writePdf(pdf, 3));
        // Only the first of the dropped files counts.
        QVERIFY(dropFiles(canvas, {pdf, QStringLiteral("/nonexistent/second.pdf")}));
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().first().toString(), QStringLiteral("pdf"));
        QCOMPARE(popup.count(), 3);
        QCOMPARE(popup.itemText(2), QStringLiteral("3"));
        QVERIFY(popup.isEnabled());
        QCOMPARE(popup.currentIndex(), 0);
        QCOMPARE(popupChanges.count(), 1); // one selection of the first row
        QTRY_VERIFY(redrew.count() > 0);
        QTRY_COMPARE(editor.windowTitle(), QStringLiteral("Click and Drag the image to reposition"));

        // Frame (295, 39); a 4 x 6 label is laid down by the window, here by hand.
        m.setLabelSize(4, 6, QStringLiteral("in"));
        QTRY_COMPARE(m.viewX, 295);
        const QPoint grab(int(m.viewX) + 100, int(m.viewY) + 100);
        drag(canvas, grab, {grab + QPoint(-5, -5), grab + QPoint(-20, -10)});
        QCOMPARE(m.xPos, 20);
        QCOMPARE(m.yPos, 10);

        // The arrows nudge on release; a held key's repeats do not count.
        QTest::keyClick(canvas, Qt::Key_Left);
        QTest::keyClick(canvas, Qt::Key_Up);
        QCOMPARE(m.xPos, 21);
        QCOMPARE(m.yPos, 11);
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(canvas, &repeat);
        QCOMPARE(m.xPos, 21);

        // Crop from the right handle, 60 pixels in.
        m.setCrops(true);
        const QPoint right(int(m.viewX + m.labelWid), int(m.viewY + m.labelHei / 2));
        drag(canvas, right, {right - QPoint(30, 0), right - QPoint(60, 0)});
        QCOMPARE(m.cropRect->Width, 228); // 288, 60 pixels in
        saveArtifact(&editor, QStringLiteral("extraction-editor-crop.png"));

        // A container smaller than the frame: the wheel scrolls it.
        editor.resize(500, 300);
        QTRY_VERIFY(editor.vertScroller()->isEnabled());
        QCOMPARE(editor.vertScroller()->maximum(), int(m.labelHei - canvas->height() + 40));
        const qint64 topBefore = m.viewY;
        wheel(canvas, QPoint(0, -120)); // one notch down
        QCOMPARE(editor.vertScroller()->value(), 10);
        QTRY_COMPARE(m.viewY, topBefore - 10);
        saveArtifact(&editor, QStringLiteral("extraction-editor-scrolled.png"));
    }

    void sectionsDrawnOnTheCanvasReachThePalette()
    {
        SelectControl editor;
        AreasPallette palette;
        palette.resize(211, 300);
        palette.selCanvas = editor.editCanvas();
        SelectCanvasModel &m = editor.editCanvas()->model();
        // The relays the extraction window makes between the two.
        connect(&editor, &SelectControl::AddedMoveSection, &palette, &AreasPallette::AddedArea);
        connect(&editor, &SelectControl::MoveSelectionChanged, &palette, &AreasPallette::ChangeSelection);
        connect(&editor, &SelectControl::MovedMoveSection, &palette, [&](int i) {
            palette.AreasMoved(m.MoveFromRects[i], m.MoveToPoints[i], i);
        });
        connect(&editor, &SelectControl::RemovedMoveSection, &palette, &AreasPallette::RemovedArea);
        connect(&palette, &AreasPallette::RemoveArea, &editor, [&](int i) {
            m.MoveFromRects.removeAt(i);
            m.MoveToPoints.removeAt(i);
            m.setMoveStep(0);
        });
        connect(&palette, &AreasPallette::SelectionChanged, &editor, [&](int i) { m.hoverMoveObject = i; });
        QSignalSpy added(&editor, &SelectControl::AddedMoveSection);
        QSignalSpy paletteSelection(&palette, &AreasPallette::SelectionChanged);

        editor.show();
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(palette.areasDoneBtn()->x(), 72); // centred when it opened
        const QString pdf = m_docs.path() + QStringLiteral("/label.pdf");
        QVERIFY(writePdf(pdf, 1));
        editor.setImageLocation(pdf);
        m.setLabelSize(4, 6, QStringLiteral("in"));
        palette.LoadAreas(m.MoveFromRects, m.MoveToPoints);
        QCOMPARE(palette.areasList()->rowCount(), 0);
        QVERIFY(!palette.areasRemBtn()->isEnabled());
        QTRY_COMPARE(m.viewX, 295);
        SelectCanvas *canvas = editor.editCanvas();
        const QPoint frame(int(m.viewX), int(m.viewY));

        // Draw two sections: over the red block, and over the blue mark.
        m.setMoveStep(1);
        drag(canvas, frame + QPoint(30, 30), {frame + QPoint(80, 60), frame + QPoint(130, 90)});
        m.setMoveStep(1);
        drag(canvas, frame + QPoint(242, 42), QList<QPoint>{frame + QPoint(266, 66)});
        QCOMPARE(added.count(), 2);
        // The event carries the canvas's own records; the drag's size is in them.
        const RectRef first = added.first().at(0).value<RectRef>();
        QCOMPARE(first.get(), m.MoveFromRects[0].get());
        QCOMPARE(first->Width, 100);
        QCOMPARE(palette.areasList()->rowCount(), 2);
        QCOMPARE(palette.rowTag(1).get(), m.MoveFromRects[1].get());
        QCOMPARE(palette.areasList()->item(0, 1)->text(), AreaTexts::destinationText(Point(30, 30)));
        QCOMPARE(palette.selectedRow(), 1); // the canvas selected the new section

        // Move section 0's destination 36 pixels right: "X: 12.7" more
        // millimetres. A step of the drag repaints only around the section.
        send(canvas, QEvent::MouseMove, frame + QPoint(50, 50), Qt::NoButton, Qt::NoButton);
        send(canvas, QEvent::MouseButtonPress, frame + QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents(); // the press's repaint
        PaintRegions painted(canvas);
        send(canvas, QEvent::MouseMove, frame + QPoint(86, 50), Qt::NoButton, Qt::LeftButton);
        QTRY_VERIFY(!painted.regions.isEmpty());
        const QRect moved(frame + QPoint(30, 30), QSize(100 + 36, 60));
        QVERIFY(painted.regions.first().contains(moved));
        QVERIFY(painted.regions.first().boundingRect().width() < canvas->width() / 2);
        send(canvas, QEvent::MouseButtonRelease, frame + QPoint(86, 50), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(m.MoveToPoints[0]->Left, 66);
        QCOMPARE(palette.areasList()->item(0, 1)->text(), QStringLiteral("X: 23.28\rY: 10.58"));
        saveArtifact(canvas, QStringLiteral("extraction-editor-sections.png"));

        // The thumbnail of row 1 is cut from the page: the blue mark.
        QTRY_VERIFY(palette.isVisible());
        const QRect cell = palette.areasList()->visualItemRect(palette.areasList()->item(1, 0));
        const QImage shot = palette.areasList()->viewport()->grab().toImage();
        QVERIFY(near(shot.pixelColor(cell.center()), kMark));
        saveArtifact(&palette, QStringLiteral("extraction-palette.png"));

        // A click on row 1 selects it; Backspace on the canvas removes it
        // (the palette's selection is the canvas's).
        paletteSelection.clear();
        QTest::mouseClick(palette.areasList()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(paletteSelection.count(), 1);
        QCOMPARE(paletteSelection.first().first().toInt(), 1);
        QVERIFY(palette.areasRemBtn()->isEnabled());
        QCOMPARE(m.hoverMoveObject, 1);
        QTest::keyClick(canvas, Qt::Key_Backspace);
        QCOMPARE(m.MoveFromRects.size(), 1);
        QCOMPARE(palette.areasList()->rowCount(), 1);
        QCOMPARE(palette.selectedRow(), -1);
        QVERIFY(!palette.areasRemBtn()->isEnabled());

        // "-" on the palette: RemoveArea, then the selection is none.
        palette.ChangeSelection(0);
        QCOMPARE(palette.selectedRow(), 0);
        paletteSelection.clear();
        QSignalSpy removeAsked(&palette, &AreasPallette::RemoveArea);
        QTest::mouseClick(palette.areasRemBtn(), Qt::LeftButton);
        QCOMPARE(removeAsked.count(), 1);
        QCOMPARE(removeAsked.first().first().toInt(), 0);
        QCOMPARE(paletteSelection.count(), 1);
        QCOMPARE(paletteSelection.first().first().toInt(), -1);
        QCOMPARE(palette.areasList()->rowCount(), 0);
        QVERIFY(m.MoveFromRects.isEmpty());
        QVERIFY(!palette.areasRemBtn()->isEnabled());
    }

    void paletteButtonsKeysAndSilentSelection()
    {
        AreasPallette palette;
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&palette));
        QCOMPARE(palette.areasDoneBtn()->x(), 86); // (240 - 67) / 2
        QSignalSpy add(&palette, &AreasPallette::AddArea);
        QSignalSpy done(&palette, &AreasPallette::AreasDone);
        QSignalSpy remove(&palette, &AreasPallette::RemoveArea);
        QSignalSpy selection(&palette, &AreasPallette::SelectionChanged);
        QTest::mouseClick(palette.areasAddBtn(), Qt::LeftButton);
        QTest::mouseClick(palette.areasDoneBtn(), Qt::LeftButton);
        QCOMPARE(add.count(), 1);
        QCOMPARE(done.count(), 1);

        QVector<RectRef> rects;
        QVector<PointRef> points;
        for (int i = 0; i < 3; ++i) {
            rects << makeRect(0, 0, 40, 40);
            points << makePoint(i * 10, 0); // no picture: the list stays usable
        }
        palette.LoadAreas(rects, points);
        QCOMPARE(palette.areasList()->rowCount(), 3);
        // Backspace with nothing selected: taken, nothing happens.
        QTest::keyClick(palette.areasList(), Qt::Key_Backspace);
        QCOMPARE(remove.count(), 0);
        QCOMPARE(palette.areasList()->rowCount(), 3);

        palette.ChangeSelection(2);
        QCOMPARE(palette.selectedRow(), 2);
        QVERIFY(palette.areasRemBtn()->isEnabled());
        QCOMPARE(selection.count(), 0);
        palette.ChangeSelection(-1);
        QCOMPARE(palette.selectedRow(), -1);
        QVERIFY(!palette.areasRemBtn()->isEnabled());
        QCOMPARE(selection.count(), 0);

        // Backspace with row 1 selected acts like "-".
        palette.ChangeSelection(1);
        palette.areasList()->setFocus();
        QTest::keyClick(palette.areasList(), Qt::Key_Backspace);
        QCOMPARE(remove.count(), 1);
        QCOMPARE(remove.first().first().toInt(), 1);
        QCOMPARE(palette.areasList()->rowCount(), 2);
        QCOMPARE(palette.rowTag(1).get(), rects[2].get());
        QCOMPARE(palette.selectedRow(), -1);
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().toInt(), -1);
    }

    void previewTilesAndScrollsSideways()
    {
        SelectControl editor;
        PreviewControl preview;
        preview.resize(300, 236);
        preview.previewCanvas()->setSelectionCanvas(editor.editCanvas());
        connect(&editor, &SelectControl::RedrewCanvas, preview.previewCanvas(), qOverload<>(&QWidget::update));
        QVERIFY(!preview.previewScroller()->isEnabled());
        QCOMPARE(preview.previewScroller()->value(), 0);
        editor.show();
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        const QString pdf = m_docs.path() + QStringLiteral("/sheet.pdf");
        QVERIFY(writePdf(pdf, 1));
        editor.setImageLocation(pdf);
        SelectCanvasModel &m = editor.editCanvas()->model();
        // A 2 x 2 inch label repeated 3 across and 2 down:
        // only the first two positions of the top row hold ink.
        m.setLabelSize(2, 2, QStringLiteral("in"));
        m.setAcross(3);
        m.setDown(2);
        m.setHSpace(6);
        m.setVSpace(200); // the second row lies below the page's ink
        QTRY_COMPARE(preview.previewCanvas()->lastLayout().tiles.size(), 2);
        const PreviewLayout &layout = preview.previewCanvas()->lastLayout();
        QCOMPARE(layout.TH, 144);
        QCOMPARE(layout.tiles[0].x, 10);
        QCOMPARE(layout.tiles[1].column, 1);
        QCOMPARE(layout.tiles[1].x, 10 + 144 + 10);
        // 10 + 2 x 154 = 318 on a 300-pixel preview.
        QTRY_VERIFY(preview.previewScroller()->isEnabled());
        QCOMPARE(preview.previewScroller()->maximum(), 18);
        saveArtifact(&preview, QStringLiteral("extraction-preview.png"));

        preview.previewScroller()->setValue(2);
        wheel(preview.previewCanvas(), QPoint(0, 120)); // vertical: nothing
        QCOMPARE(preview.previewScroller()->value(), 2);
        wheel(preview.previewCanvas(), QPoint(-144, 0)); // 12 pixels right
        QCOMPARE(preview.previewScroller()->value(), 14);
        QTRY_COMPARE(preview.previewCanvas()->lastLayout().tiles[0].x, 10 - 14);
    }

private:
    QTemporaryDir m_docs;
    QTemporaryDir m_base;
};

DIALOG_CASE_MAIN(EditorWidgetsTest)
#include "EditorWidgetsTest.moc"
