// The page canvas's arithmetic and editing, driven without widgets: the
// picture transform against Qt's own rotation, the frame geometry and the
// paint's clamps, crop-edge drags, move sections with their events, the
// label preview's tiling, and the palette's texts.
#include "App.h"
#include "AreaTexts.h"
#include "CanvasModel.h"
#include "LabelPreview.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTransform>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A picture whose every pixel has its own colour.
QImage uniqueColours(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(10 + 40 * x, 10 + 40 * y, 200 - 20 * (x + y)));
    return img;
}

// Paints the model into an image of the canvas's size, as the widget does:
// the frame placed, the paint, and Redrew after a complete one.
QImage paintOnce(SelectCanvasModel &m)
{
    QImage out(m.Width, m.Height, QImage::Format_RGB32);
    m.fitView();
    QPainter g(&out);
    if (m.paint(g, m.Width, m.Height))
        emit m.Redrew();
    return out;
}

// Records the canvas's events in the order they came.
struct EventLog {
    QStringList seen;
    explicit EventLog(SelectCanvasModel &m)
    {
        QObject::connect(&m, &SelectCanvasModel::AddedMoveSection, [this](int i) { seen << QStringLiteral("Added %1").arg(i); });
        QObject::connect(&m, &SelectCanvasModel::MoveSelectionChanged, [this](int i) { seen << QStringLiteral("Selection %1").arg(i); });
        QObject::connect(&m, &SelectCanvasModel::MovedMoveSection, [this](int i) { seen << QStringLiteral("Moved %1").arg(i); });
        QObject::connect(&m, &SelectCanvasModel::ResizedMoveSection, [this](int i) { seen << QStringLiteral("Resized %1").arg(i); });
        QObject::connect(&m, &SelectCanvasModel::RemovedMoveSection, [this](int i) { seen << QStringLiteral("Removed %1").arg(i); });
        QObject::connect(&m, &SelectCanvasModel::selectionChanged, [this] { seen << QStringLiteral("selectionChanged"); });
    }
};

// A canvas as the editor container sets it up, with a page of w x h loaded.
struct Canvas {
    SelectCanvasModel m;
    PlainScrollAxis h, v;
    Canvas(int pageW = 612, int pageH = 792)
    {
        m.setCanvasSize(879, 511);
        m.horizontalScrollbar = &h;
        m.verticalScrollbar = &v;
        m.startXPos = m.startYPos = SelectCanvasModel::kEditorUnsetStart;
        m.startXmm = m.startYmm = SelectCanvasModel::kEditorUnsetStart;
        m.setCrops(false);
        m.setLabelSize(4, 6, QStringLiteral("in"));
        if (pageW > 0) {
            QImage page(pageW, pageH, QImage::Format_RGB32);
            page.fill(Qt::lightGray);
            m.setImage(page);
        }
    }
};

} // namespace

// --- transform ----------------------------------------------------------------

struct TransformCase {
    int w, h, rotation, scale;
};

class TransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformTest, rotatesByPixelCopyAndScalesTruncated)
{
    const TransformCase c = GetParam();
    const QImage page = uniqueColours(c.w, c.h);
    const QImage out = SelectCanvasModel::transformed(page, c.rotation, c.scale / 100.0);
    const bool quarter = c.rotation % 180 != 0;
    const int rw = quarter ? c.h : c.w;
    const int rh = quarter ? c.w : c.h;
    EXPECT_EQ(out.width(), std::max(1, int(rw * (c.scale / 100.0))));
    EXPECT_EQ(out.height(), std::max(1, int(rh * (c.scale / 100.0))));
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    if (c.scale == 100) {
        // Qt's own quarter turns are the independent reference.
        const QImage reference = page.transformed(QTransform().rotate(c.rotation)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(reference.size(), out.size());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                EXPECT_EQ(out.pixel(x, y), reference.pixel(x, y)) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, TransformTest, ::testing::Values(
    TransformCase{2, 3, 0, 100}, TransformCase{2, 3, 90, 100}, TransformCase{2, 3, 180, 100}, TransformCase{2, 3, 270, 100},
    TransformCase{3, 2, 0, 100}, TransformCase{3, 2, 90, 100}, TransformCase{3, 2, 180, 100}, TransformCase{3, 2, 270, 100},
    TransformCase{2, 3, 90, 50}, TransformCase{3, 2, 270, 50}, TransformCase{2, 3, 0, 33}, TransformCase{3, 2, 180, 33},
    TransformCase{612, 792, 0, 50}, TransformCase{612, 792, 90, 50}, TransformCase{612, 792, 0, 33},
    TransformCase{612, 792, 270, 33}));

TEST(Transform, quarterTurnsPutPixelsWhereTheRecipeExpects)
{
    const QImage page = uniqueColours(2, 3);
    const QImage r90 = SelectCanvasModel::transformed(page, 90, 1.0);
    EXPECT_EQ(r90.size(), QSize(3, 2));
    EXPECT_EQ(r90.pixel(2, 0), page.pixel(0, 0));
    EXPECT_EQ(r90.pixel(0, 1), page.pixel(1, 2));
    const QImage r270 = SelectCanvasModel::transformed(page, 270, 1.0);
    EXPECT_EQ(r270.pixel(0, 1), page.pixel(0, 0));
    // 612 x 0.33 = 201.96: truncated.
    EXPECT_EQ(SelectCanvasModel::transformed(QImage(612, 792, QImage::Format_RGB32), 0, 0.33).width(), 201);
    // No quarter turn: nothing is built.
    EXPECT_TRUE(SelectCanvasModel::transformed(page, 45, 1.0).isNull());
}

TEST(Transform, transparencyBecomesWhiteAndRotationsStartFromThePage)
{
    Canvas c(0, 0);
    QImage glass(4, 2, QImage::Format_ARGB32);
    glass.fill(Qt::transparent);
    glass.setPixel(0, 0, qRgba(255, 0, 0, 255));
    c.m.setImage(glass);
    EXPECT_EQ(c.m.image2.pixel(3, 1), qRgb(255, 255, 255));
    EXPECT_EQ(c.m.image2.pixel(0, 0), qRgb(255, 0, 0));
    for (int i = 0; i < 4; ++i)
        c.m.setRotation((c.m.rotation + 90) % 360);
    c.m.setScale(50);
    c.m.setScale(100);
    // Four turns and a scale round trip lose nothing: built afresh each time.
    EXPECT_EQ(c.m.image, c.m.image2);
}

TEST(Transform, scaleBeforeAnyPageAppliesToTheNextPage)
{
    Canvas c(0, 0);
    QSignalSpy repaints(&c.m, &SelectCanvasModel::repaintRequested);
    c.m.setScale(50);
    EXPECT_EQ(c.m.myScale, 50);
    EXPECT_TRUE(c.m.image.isNull());
    EXPECT_EQ(repaints.count(), 0);
    c.m.setImage(QImage(612, 792, QImage::Format_RGB32));
    EXPECT_EQ(c.m.image.size(), QSize(306, 396));
    c.m.setRotation(90);
    EXPECT_EQ(c.m.image.size(), QSize(396, 306));
}

TEST(Transform, aScaleTooLargeIsRefusedBeforeItIsStored)
{
    // A Letter page at 1100 %: 6732 x 8712 = 58.6 million pixels, past the
    // 50 million a page may take. 1000 % (48.5 million) is taken.
    Canvas c;
    QSignalSpy failed(&c.m, &SelectCanvasModel::loadFailed);
    const QImage before = c.m.image;
    EXPECT_FALSE(c.m.setScale(1100));
    EXPECT_EQ(c.m.myScale, 100.0);
    EXPECT_EQ(c.m.image, before);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("The page cannot be shown at 1100%: it would be too large."));
    EXPECT_TRUE(c.m.setScale(1000));
    EXPECT_EQ(c.m.myScale, 1000.0);
    EXPECT_EQ(c.m.image.size(), QSize(6120, 7920));
    // A turn keeps the pixel count: 90 degrees at 1000 % is taken too.
    c.m.setRotation(90);
    EXPECT_EQ(c.m.image.size(), QSize(7920, 6120));
    EXPECT_EQ(failed.count(), 1);

    // A scale kept while no page is shown that the next page cannot take:
    // that page comes in at 100 %.
    Canvas empty(0, 0);
    EXPECT_TRUE(empty.m.setScale(5000));
    QSignalSpy refused(&empty.m, &SelectCanvasModel::loadFailed);
    empty.m.setImage(QImage(612, 792, QImage::Format_RGB32));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(empty.m.myScale, 100.0);
    EXPECT_EQ(empty.m.image.size(), QSize(612, 792));
}

// --- frame geometry and paint ---------------------------------------------------

struct FrameCase {
    double w, h;
    const char *unit;
    int canvasW, canvasH;
    qint64 labelWid, labelHei, viewX, viewY;
};

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, sizesTheFrameToTheNearestPixelAndCentresIt)
{
    const FrameCase f = GetParam();
    SelectCanvasModel m;
    m.setCanvasSize(f.canvasW, f.canvasH);
    m.setLabelSize(f.w, f.h, QString::fromLatin1(f.unit));
    EXPECT_EQ(m.labelWid, f.labelWid);
    EXPECT_EQ(m.labelHei, f.labelHei);
    EXPECT_EQ(m.viewX, f.viewX);
    EXPECT_EQ(m.viewY, f.viewY);
    EXPECT_EQ(m.cropRect->Top, 0);
    EXPECT_EQ(m.cropRect->Left, 0);
    EXPECT_EQ(m.cropRect->Width, f.labelWid);
    EXPECT_EQ(m.cropRect->Height, f.labelHei);
    const bool mm = QString::fromLatin1(f.unit).compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0;
    EXPECT_DOUBLE_EQ(m.labelWidIn, mm ? f.w / 25.4 : f.w);
}

INSTANTIATE_TEST_SUITE_P(Labels, FrameTest, ::testing::Values(
    FrameCase{4, 6, "in", 879, 511, 288, 432, 295, 39},
    FrameCase{100, 150, "mm", 879, 511, 283, 425, 298, 43},
    FrameCase{60, 40, "MM", 879, 511, 170, 113, 354, 199},
    FrameCase{4, 6, "in", 879, 300, 288, 432, 295, -66},
    FrameCase{2.25, 1.25, "inches", 879, 511, 162, 90, 358, 210}));

TEST(Paint, clampsTheFrameAndDrivesTheScrollBars)
{
    Canvas c;
    c.m.setCanvasSize(300, 511);
    c.m.labelWid = 288;
    c.m.labelHei = 432;
    c.m.resize();
    EXPECT_EQ(c.m.viewX, 6);
    paintOnce(c.m);
    // 300 < 20 + 288: scrolling, Maximum 288 - 300 + 40.
    EXPECT_TRUE(c.h.isEnabled());
    EXPECT_EQ(c.h.maximum(), 28);
    EXPECT_EQ(c.m.viewX, 20);
    c.h.setValue(28);
    paintOnce(c.m);
    EXPECT_EQ(c.m.viewX, -8);
    paintOnce(c.m); // stable: the clamp brings it back before the scroll
    EXPECT_EQ(c.m.viewX, -8);

    c.m.setCanvasSize(320, 511);
    c.m.resize();
    EXPECT_EQ(c.m.viewX, 16);
    paintOnce(c.m);
    EXPECT_EQ(c.m.viewX, 20);
    EXPECT_FALSE(c.h.isEnabled());
    EXPECT_EQ(c.h.value(), 0);
}

// A paint draws and changes nothing: a picture of the canvas (a grab, a
// thumbnail, a second paint) leaves the frame, the scroll bars and the
// counts where the editing left them.
TEST(Paint, drawsWithoutChangingTheCanvas)
{
    Canvas c;
    c.m.setCanvasSize(300, 300);
    c.m.resize();
    c.m.setAcross(3);
    c.h.setValue(5);
    const qint64 x = c.m.viewX, y = c.m.viewY;
    ASSERT_EQ(x, 6); // centred: below the 20 the frame is kept from the edge
    QImage out(300, 300, QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) {
        QPainter g(&out);
        c.m.paint(g, 300, 300);
    }
    EXPECT_EQ(c.m.viewX, x);
    EXPECT_EQ(c.m.viewY, y);
    EXPECT_EQ(c.h.value(), 5);
    EXPECT_FALSE(c.h.isEnabled());
    EXPECT_EQ(c.m.across(), 3);
    // Placing the frame is a step of its own, the same however often it runs.
    c.m.fitView();
    c.m.fitView();
    EXPECT_EQ(c.m.viewX, 20 - 5);
    EXPECT_TRUE(c.h.isEnabled());
}

TEST(Paint, emptyCanvasZeroFrameAndRepeatCounts)
{
    SelectCanvasModel m;
    PlainScrollAxis h;
    h.setEnabled(true);
    h.setValue(7);
    m.horizontalScrollbar = &h;
    m.setAcross(0);
    m.setDown(0);
    QSignalSpy redrew(&m, &SelectCanvasModel::Redrew);
    const QImage empty = paintOnce(m);
    EXPECT_EQ(redrew.count(), 1);
    EXPECT_TRUE(m.title().isEmpty());
    EXPECT_EQ(empty.pixel(2, 2), qRgb(30, 30, 30));
    EXPECT_EQ(h.value(), 7); // left alone without a picture
    EXPECT_TRUE(h.isEnabled());
    EXPECT_EQ(m.across(), 1);
    EXPECT_EQ(m.down(), 1);

    Canvas c;
    c.m.labelWid = 0;
    QSignalSpy redrew2(&c.m, &SelectCanvasModel::Redrew);
    paintOnce(c.m);
    EXPECT_EQ(redrew2.count(), 0);
    c.m.labelWid = 287;
    paintOnce(c.m);
    EXPECT_EQ(redrew2.count(), 1);
    EXPECT_EQ(c.m.title(), QStringLiteral("Click and Drag the image to reposition"));
}

TEST(Paint, frameShowsThePageAndSectionsAreCutOnlyWhenApplied)
{
    Canvas c(0, 0);
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.fill(qRgb(200, 0, 0)); // whole page red
    c.m.setImage(page);
    c.m.MoveFromRects.append(makeRect(0, 0, 100, 50));
    c.m.MoveToPoints.append(makePoint(10, 250)); // runs 63 px past the right edge
    QImage shown = paintOnce(c.m);
    const int right = int(c.m.viewX + c.m.labelWid);
    const int y = int(c.m.viewY + 30);
    EXPECT_EQ(shown.pixel(right - 5, y), qRgb(200, 0, 0));
    // Off mode: cut at the frame; outside the frame only the faded page.
    EXPECT_NE(shown.pixel(right + 20, y), qRgb(200, 0, 0));
    c.m.setMoveStep(0);
    shown = paintOnce(c.m);
    EXPECT_EQ(shown.pixel(right + 20, y), qRgb(200, 0, 0));
}

TEST(Paint, sectionsDrawnUpAndLeftAreNeverMirroredOntoTheLabel)
{
    Canvas c(0, 0);
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).fillRect(QRect(250, 170, 50, 30), Qt::green);
    c.m.setImage(page);
    // Source corner (300, 200) dragged 50 left and 30 up: the green block,
    // if a negative size were taken for a mirrored one.
    c.m.MoveFromRects.append(makeRect(200, 300, -50, -30));
    c.m.MoveToPoints.append(makePoint(100, 100));
    for (qint64 step : {-1, 0}) {
        c.m.setMoveStep(step);
        const QImage shown = paintOnce(c.m);
        for (const QPoint at : {QPoint(75, 85), QPoint(55, 75), QPoint(125, 115)})
            EXPECT_EQ(shown.pixel(int(c.m.viewX) + at.x(), int(c.m.viewY) + at.y()), qRgb(255, 255, 255))
                << "step " << step << " at " << at.x() << "," << at.y();
    }
}

namespace {
// A page with a different colour at every pixel, so that any pixel copied
// from the wrong place shows.
QImage gradientPage()
{
    QImage page(612, 792, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, qRgb(x % 251, y % 241, (x + y) % 239));
    return page;
}

// A canvas of the editor's size with the state `set` gives it, painted
// afresh by a model that has painted nothing before.
QImage freshPaint(const std::function<void(SelectCanvasModel &)> &set)
{
    Canvas c(0, 0);
    c.m.setImage(gradientPage());
    set(c.m);
    return paintOnce(c.m);
}

struct BackdropCase {
    const char *name;
    std::function<void(SelectCanvasModel &)> set;
};

// Sections over the hint bar, under and over each other, cut or not, the
// crop outline, a bar without text, the Dymo band, a frame without area.
const BackdropCase kBackdrops[] = {
    {"sectionsEditedOverTheBar", [](SelectCanvasModel &m) {
         m.setCrops(true);
         for (int i = 0; i < 4; ++i) {
             m.MoveFromRects.append(makeRect(40, 20 + 50 * i, 80, 60));
             m.MoveToPoints.append(makePoint(300 + 40 * i, 30 * i - 10)); // the last ones reach the bar
         }
         m.setMoveStep(0);
         m.hoverMoveObject = 1;
     }},
    {"sectionBeingDrawn", [](SelectCanvasModel &m) {
         m.MoveFromRects.append(makeRect(10, 10, 200, 500)); // down into the bar
         m.MoveToPoints.append(makePoint(20, 50));
         m.setMoveStep(1);
         m.hoverMoveObject = 0;
     }},
    {"sectionsAppliedAndCropped", [](SelectCanvasModel &m) {
         m.setCrops(true);
         m.cropRect->Left = 30;
         m.cropRect->Width = 200;
         m.MoveFromRects.append(makeRect(0, 0, 100, 50));
         m.MoveToPoints.append(makePoint(400, 240)); // cut at the frame's right and bottom edges
     }},
    {"barWithoutText", [](SelectCanvasModel &m) { m.setMoveStep(2); }},
    {"emptyPalette", [](SelectCanvasModel &m) { m.setMoveStep(0); }},
    {"dymoBand", [](SelectCanvasModel &m) {
         App::driverType = QStringLiteral("Dymo");
         m.setCrops(true);
     }},
    {"frameWithoutArea", [](SelectCanvasModel &m) { m.setLabelSize(0, 6, QStringLiteral("in")); }},
};

class BackdropTest : public ::testing::TestWithParam<BackdropCase> {
protected:
    void TearDown() override { App::driverType = QStringLiteral("Vivoz"); }
};
} // namespace

// The backdrop kept from earlier paints gives the pixels a paint afresh
// gives: after a repeat of the same state, and after the state changed.
TEST_P(BackdropTest, keptBackdropPaintsWhatAFreshPaintDoes)
{
    const BackdropCase &k = GetParam();
    const QImage expected = freshPaint(k.set);
    Canvas c(0, 0);
    c.m.setImage(gradientPage());
    k.set(c.m);
    for (int paint = 1; paint <= 3; ++paint)
        EXPECT_EQ(paintOnce(c.m), expected) << "paint " << paint;

    // A section moves (or appears), then the page: each paint matches.
    if (c.m.MoveFromRects.isEmpty()) {
        c.m.MoveFromRects.append(makeRect(5, 5, 40, 40));
        c.m.MoveToPoints.append(makePoint(100, 100));
    }
    c.m.MoveToPoints.last()->Top += 37;
    const auto moved = [&k](SelectCanvasModel &m) {
        k.set(m);
        if (m.MoveFromRects.isEmpty()) {
            m.MoveFromRects.append(makeRect(5, 5, 40, 40));
            m.MoveToPoints.append(makePoint(100, 100));
        }
        m.MoveToPoints.last()->Top += 37;
    };
    EXPECT_EQ(paintOnce(c.m), freshPaint(moved));
    EXPECT_EQ(paintOnce(c.m), freshPaint(moved));
    c.m.xPos += 13;
    const QImage pageMoved = freshPaint([&moved](SelectCanvasModel &m) {
        moved(m);
        m.xPos += 13;
    });
    EXPECT_EQ(paintOnce(c.m), pageMoved);
    EXPECT_EQ(paintOnce(c.m), pageMoved);
}

INSTANTIATE_TEST_SUITE_P(Paint, BackdropTest, ::testing::ValuesIn(kBackdrops),
                         [](const ::testing::TestParamInfo<BackdropCase> &info) { return std::string(info.param.name); });

// A drag of a section or of the crop outline asks to repaint only an area;
// painting only that area over the canvas as it was gives the canvas a
// whole paint of the new state gives. A drag of the page asks for all of it.
TEST(Paint, dragsRepaintOnlyWhatTheyChange)
{
    Canvas c(0, 0);
    c.m.setImage(gradientPage());
    c.m.setCrops(true);
    c.m.MoveFromRects.append(makeRect(20, 20, 90, 60));
    c.m.MoveToPoints.append(makePoint(300, 40));
    c.m.MoveFromRects.append(makeRect(40, 120, 60, 60));
    c.m.MoveToPoints.append(makePoint(330, 100));
    QSignalSpy whole(&c.m, &SelectCanvasModel::repaintRequested);
    QSignalSpy areas(&c.m, &SelectCanvasModel::repaintAreaRequested);
    const auto dragAndCompare = [&](QPoint from, const QVector<QPoint> &to) {
        QImage shown = paintOnce(c.m);
        c.m.mouseMove(from.x(), from.y());
        c.m.mouseDown(from.x(), from.y());
        if (c.m.MoveStep() == 0)
            ASSERT_EQ(c.m.hoverMoveObject, 1); // the section under the pointer
        else
            ASSERT_EQ(c.m.hoverCropHandle, 1); // the crop outline's right edge
        for (const QPoint &p : to) {
            whole.clear();
            areas.clear();
            c.m.mouseDrag(p.x(), p.y());
            ASSERT_TRUE(whole.isEmpty());
            ASSERT_EQ(areas.size(), 1);
            const QRegion area = areas.first().first().value<QRegion>();
            EXPECT_LT(area.boundingRect().width() * area.boundingRect().height(), 879 * 511 / 2);
            c.m.fitView();
            QPainter g(&shown);
            g.setClipRegion(area);
            c.m.paint(g, 879, 511);
            g.end();
            // The same as a whole paint of the same state.
            QImage whole(879, 511, QImage::Format_RGB32);
            QPainter w(&whole);
            c.m.paint(w, 879, 511);
            w.end();
            EXPECT_EQ(shown, whole) << "drag to " << p.x() << "," << p.y();
        }
        c.m.mouseUp(to.last().x(), to.last().y());
    };
    const int vx = int(c.m.viewX), vy = int(c.m.viewY);

    // Section 1, moved over section 0 and down into the hint bar.
    c.m.setMoveStep(0);
    paintOnce(c.m);
    dragAndCompare(QPoint(vx + 130, vy + 360), {{vx + 120, vy + 340}, {vx + 60, vy + 420}, {vx + 90, vy + 470}});
    // The crop outline's right edge, in and out again.
    c.m.setMoveStep(-1);
    paintOnce(c.m);
    const int right = vx + int(c.m.cropRect->Width);
    const int middle = vy + int(c.m.cropRect->Height / 2);
    dragAndCompare(QPoint(right, middle), {{right - 60, middle}, {right - 20, middle}});
    // The page: everything moves.
    paintOnce(c.m);
    c.m.mouseMove(vx + 140, vy + 90); // the move before was on a handle
    c.m.mouseMove(vx + 150, vy + 100);
    ASSERT_TRUE(c.m.hoverObj);
    c.m.mouseDown(vx + 150, vy + 100);
    whole.clear();
    areas.clear();
    c.m.mouseDrag(vx + 160, vy + 110);
    EXPECT_EQ(whole.size(), 1);
    EXPECT_TRUE(areas.isEmpty());
}

// --- positions --------------------------------------------------------------------

struct PositionCase {
    double x, y;
    bool inches;
    qint64 xPos, yPos;
};

class PositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, keepsEveryPlacementButTheUnsetMarker)
{
    const PositionCase p = GetParam();
    SelectCanvasModel m;
    m.setPosition(p.x, p.y, p.inches);
    EXPECT_EQ(m.xPos, p.xPos);
    EXPECT_EQ(m.yPos, p.yPos);
}

INSTANTIATE_TEST_SUITE_P(Positions, PositionTest, ::testing::Values(
    PositionCase{10, 20, false, 28, 57}, PositionCase{3528, 3527, false, 10001, 9998},
    PositionCase{-1000000, -1000000, false, 0, 0}, PositionCase{-5, 0, false, -14, 0},
    PositionCase{1, 2, true, 72, 144}, PositionCase{0, 0, false, 0, 0}));

TEST(Position, startPositionAppliesAtOnceAndAtEveryPageLoad)
{
    Canvas c; // a page is shown
    c.m.setStartPosition(10, 20.5, false);
    EXPECT_EQ(c.m.xPos, 28);
    EXPECT_EQ(c.m.yPos, 58); // the fraction of a millimetre is kept
    c.m.xPos = 3;
    c.m.setImage(QImage(100, 100, QImage::Format_RGB32));
    EXPECT_EQ(c.m.xPos, 28);

    Canvas fresh(0, 0); // no page yet: stored for the first one
    fresh.m.setStartPosition(1, 0.5, true);
    EXPECT_EQ(fresh.m.xPos, -1);
    fresh.m.setImage(QImage(100, 100, QImage::Format_RGB32));
    EXPECT_EQ(fresh.m.xPos, 72);
    EXPECT_EQ(fresh.m.yPos, 36);

    Canvas direct(0, 0); // whole millimetres written straight into the record
    direct.m.startXPos = 10;
    direct.m.startYPos = 20;
    direct.m.setImage(QImage(100, 100, QImage::Format_RGB32));
    EXPECT_EQ(direct.m.xPos, 28);
    EXPECT_EQ(direct.m.yPos, 57);

    Canvas unset(0, 0);
    unset.m.setImage(QImage(100, 100, QImage::Format_RGB32));
    EXPECT_EQ(unset.m.xPos, 0);
    EXPECT_EQ(unset.m.yPos, 0);
}

// --- pointer: picture and crop --------------------------------------------------

TEST(Editing, grabbedPointStaysUnderThePointer)
{
    Canvas c;
    paintOnce(c.m);
    EventLog log(c.m);
    const int x = int(c.m.viewX + 50), y = int(c.m.viewY + 60);
    c.m.mouseMove(x, y);
    ASSERT_TRUE(c.m.hoverObj);
    EXPECT_TRUE(c.m.mouseDown(x, y));
    c.m.mouseDrag(x - 30, y - 12);
    c.m.mouseDrag(x - 40, y - 20);
    // Picture pixel under the pointer: (pointer - picture corner).
    EXPECT_EQ(c.m.xPos, 40);
    EXPECT_EQ(c.m.yPos, 20);
    EXPECT_EQ(x - 40 - (c.m.viewX - c.m.xPos), 50);
    c.m.mouseUp(x - 40, y - 20);
    EXPECT_EQ(log.seen, QStringList({"selectionChanged", "selectionChanged"}));

    // Arrows nudge by one pixel on release, in every mode; any key reports.
    log.seen.clear();
    c.m.setMoveStep(0);
    for (int code : {SelectCanvasModel::kLeft, SelectCanvasModel::kUp, SelectCanvasModel::kRight,
                     SelectCanvasModel::kRight, SelectCanvasModel::kDown, int('a')}) {
        EXPECT_TRUE(c.m.keyDown(code));
        c.m.keyUp(code);
    }
    EXPECT_EQ(c.m.xPos, 39);
    EXPECT_EQ(c.m.yPos, 20);
    EXPECT_EQ(log.seen.count(QStringLiteral("selectionChanged")), 6);
}

struct CropCase {
    const char *name;
    int handle;                 // 0 top, 1 right, 2 bottom, 3 left
    QVector<QPoint> dragTo;     // frame coordinates
    qint64 top, left, width, height;
};

class CropTest : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropTest, dragsTheEdgeWithinItsBounds)
{
    const CropCase k = GetParam();
    Canvas c; // 288 x 432 frame
    c.m.setCrops(true);
    paintOnce(c.m);
    const Rect &r = *c.m.cropRect;
    const double L = c.m.viewX, T = c.m.viewY;
    const QPointF handle[] = {{L + r.Width / 2.0, T}, {L + r.Width, T + r.Height / 2.0},
                              {L + r.Width / 2.0, T + r.Height}, {L, T + r.Height / 2.0}};
    const QPoint at = handle[k.handle].toPoint();
    c.m.mouseMove(at.x(), at.y());
    ASSERT_EQ(c.m.hoverCropHandle, k.handle);
    c.m.mouseDown(at.x(), at.y());
    const qint64 xPos = c.m.xPos;
    for (const QPoint &p : k.dragTo)
        c.m.mouseDrag(int(c.m.viewX + p.x()), int(c.m.viewY + p.y()));
    c.m.mouseUp(0, 0);
    EXPECT_EQ(r.Top, k.top);
    EXPECT_EQ(r.Left, k.left);
    EXPECT_EQ(r.Width, k.width);
    EXPECT_EQ(r.Height, k.height);
    EXPECT_EQ(c.m.xPos, xPos); // the page did not move
}

INSTANTIATE_TEST_SUITE_P(Edges, CropTest, ::testing::Values(
    CropCase{"topDown", 0, {{100, 100}}, 100, 0, 288, 332},
    CropCase{"topAboveFrameKeepsHeight", 0, {{100, 100}, {100, -5}}, 0, 0, 288, 332},
    CropCase{"topPastBottom", 0, {{100, 500}}, 500, 0, 288, 10},
    CropCase{"rightBeyondFrame", 1, {{400, 50}}, 0, 0, 288, 432},
    CropCase{"rightIn", 1, {{200, 50}}, 0, 0, 200, 432},
    CropCase{"rightPastLeft", 1, {{-30, 50}}, 0, 0, 10, 432},
    CropCase{"bottomBeyondFrame", 2, {{50, 600}}, 0, 0, 288, 432},
    CropCase{"bottomPastTop", 2, {{50, -40}}, 0, 0, 288, 10},
    CropCase{"leftIn", 3, {{40, 50}}, 0, 40, 248, 432},
    CropCase{"leftOutKeepsWidth", 3, {{40, 50}, {-10, 50}}, 0, 0, 248, 432},
    CropCase{"leftPastRight", 3, {{320, 50}}, 0, 320, 10, 432}),
    [](const ::testing::TestParamInfo<CropCase> &info) { return std::string(info.param.name); });

TEST(Editing, cropHandlesOnlyWhileCroppingAndNotEditingSections)
{
    Canvas c;
    c.m.setCrops(true);
    paintOnce(c.m);
    const int x = int(c.m.viewX), y = int(c.m.viewY + 431 / 2);
    c.m.mouseMove(x, y);
    EXPECT_EQ(c.m.hoverCropHandle, 3);
    // The handle's zone is strict: 2 pixels off the edge is outside.
    c.m.mouseMove(x + 2, y);
    EXPECT_EQ(c.m.hoverCropHandle, -1);
    c.m.mouseMove(x, y);
    c.m.mouseMove(x + 20, y); // over the page, but the previous move was on a handle
    EXPECT_FALSE(c.m.hoverObj);
    c.m.setMoveStep(0);
    c.m.mouseMove(x, y);
    EXPECT_EQ(c.m.hoverCropHandle, -1);
}

// --- move sections ------------------------------------------------------------------

TEST(Sections, addMoveSelectAndRemoveWithTheirEvents)
{
    Canvas c;
    paintOnce(c.m);
    EventLog log(c.m);
    const int vx = int(c.m.viewX), vy = int(c.m.viewY);

    // Draw section 0 from (10, 20) to (110, 70) in frame coordinates.
    c.m.setMoveStep(1);
    c.m.mouseMove(vx + 10, vy + 20);
    c.m.mouseDown(vx + 10, vy + 20);
    ASSERT_EQ(c.m.MoveFromRects.size(), 1);
    EXPECT_EQ(c.m.MoveToPoints[0]->Left, 10);
    EXPECT_EQ(c.m.MoveToPoints[0]->Top, 20);
    c.m.mouseDrag(vx + 60, vy + 40);
    c.m.mouseDrag(vx + 110, vy + 70);
    c.m.mouseUp(vx + 110, vy + 70);
    EXPECT_EQ(c.m.MoveStep(), 0);
    EXPECT_EQ(c.m.hoverMoveObject, -1);
    const Rect &s0 = *c.m.MoveFromRects[0];
    EXPECT_EQ(QRect(int(s0.Left), int(s0.Top), int(s0.Width), int(s0.Height)), QRect(10, 20, 100, 50));
    EXPECT_EQ(log.seen, QStringList({"Added 0", "Selection 0", "Resized 0", "Resized 0"}));

    // Section 1 drawn up and to the left: negative size, never hit.
    c.m.setMoveStep(1);
    c.m.mouseDown(vx + 200, vy + 200);
    c.m.mouseDrag(vx + 150, vy + 170);
    c.m.mouseUp(0, 0);
    EXPECT_EQ(c.m.MoveFromRects[1]->Width, -50);
    EXPECT_EQ(c.m.MoveFromRects[1]->Height, -30);

    // Section 2 overlapping section 0's destination.
    c.m.setMoveStep(1);
    c.m.mouseDown(vx + 50, vy + 40);
    c.m.mouseDrag(vx + 150, vy + 90);
    c.m.mouseUp(0, 0);

    log.seen.clear();
    c.m.mouseDown(vx + 60, vy + 50); // in both: the higher index wins
    EXPECT_EQ(c.m.hoverMoveObject, 2);
    c.m.mouseDown(vx + 60, vy + 50); // already selected: no event
    c.m.mouseDrag(vx + 70, vy + 55);  // destination moves by (10, 5)
    EXPECT_EQ(c.m.MoveToPoints[2]->Left, 60);
    EXPECT_EQ(c.m.MoveToPoints[2]->Top, 45);
    EXPECT_EQ(c.m.MoveFromRects[2]->Left, 50); // the source stays
    c.m.mouseDown(vx + 180, vy + 180); // inside section 1's box, but it has no area
    EXPECT_EQ(c.m.hoverMoveObject, -1);
    EXPECT_EQ(log.seen, QStringList({"Selection 2", "Moved 2", "Selection -1"}));

    // Backspace: with a selection while the button is held; not after a release.
    log.seen.clear();
    c.m.mouseDown(vx + 20, vy + 30); // section 0 only
    c.m.keyUp(SelectCanvasModel::kBackspace);
    EXPECT_EQ(c.m.MoveFromRects.size(), 2);
    EXPECT_EQ(c.m.MoveToPoints.size(), 2);
    EXPECT_EQ(c.m.MoveFromRects[0]->Width, -50); // old section 1 moved down
    c.m.mouseUp(0, 0);
    c.m.keyUp(SelectCanvasModel::kBackspace);
    EXPECT_EQ(c.m.MoveFromRects.size(), 2);
    c.m.setMoveStep(-1);
    c.m.hoverMoveObject = 1;
    c.m.keyUp(SelectCanvasModel::kBackspace); // off mode removes nothing
    EXPECT_EQ(c.m.MoveFromRects.size(), 2);
    EXPECT_EQ(log.seen, QStringList({"Selection 0", "Removed 0", "selectionChanged", "selectionChanged",
                                     "selectionChanged"}));
}

TEST(Sections, pressAndReleaseWithoutMovingLeavesAnEmptySection)
{
    Canvas c;
    paintOnce(c.m);
    c.m.setMoveStep(1);
    c.m.mouseDown(int(c.m.viewX + 30), int(c.m.viewY + 40));
    c.m.mouseUp(0, 0);
    ASSERT_EQ(c.m.MoveFromRects.size(), 1);
    EXPECT_EQ(c.m.MoveFromRects[0]->Width, 0);
    EXPECT_EQ(c.m.MoveFromRects[0]->Height, 0);
    EXPECT_EQ(c.m.MoveToPoints[0]->Left, 30);
    EXPECT_EQ(c.m.MoveStep(), 0);
    paintOnce(c.m); // an empty section draws nothing and breaks nothing
}

TEST(Sections, nothingHappensWithoutAPicture)
{
    Canvas c(0, 0);
    EventLog log(c.m);
    c.m.setMoveStep(1);
    EXPECT_TRUE(c.m.mouseDown(100, 100));
    c.m.mouseDrag(150, 150);
    c.m.keyUp(SelectCanvasModel::kLeft);
    EXPECT_TRUE(c.m.MoveFromRects.isEmpty());
    EXPECT_TRUE(log.seen.isEmpty());
    EXPECT_FALSE(c.m.mouseWheel(0, 5));
}

// --- label preview --------------------------------------------------------------------

TEST(Preview, tilesTheGridRowByRowAndSkipsBlankPositions)
{
    // A 3 x 2 grid of 100 x 80 crop areas with gaps of 10 and 6; content
    // at (0,0), (0,2), (1,1); position (1,0) has ink in its first row and
    // first column only, which the blank test does not look at.
    Canvas c(0, 0);
    QImage page(400, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    const auto cell = [](int r, int col) { return QPoint(col * 110, r * 86); };
    p.fillRect(QRect(cell(0, 0) + QPoint(20, 20), QSize(30, 30)), Qt::red);
    p.fillRect(QRect(cell(0, 2) + QPoint(50, 40), QSize(20, 20)), Qt::green);
    p.fillRect(QRect(cell(1, 1) + QPoint(5, 5), QSize(10, 10)), Qt::blue);
    p.fillRect(QRect(cell(1, 0), QSize(100, 1)), Qt::black);
    p.fillRect(QRect(cell(1, 0), QSize(1, 80)), Qt::black);
    p.end();
    c.m.setImage(page);
    c.m.labelWid = 100;
    c.m.labelHei = 80;
    c.m.setCrops(false);
    c.m.setAcross(3);
    c.m.setDown(2);
    c.m.setHSpace(10);
    c.m.setVSpace(6);
    c.m.setMoveStep(-1);
    c.m.MoveFromRects.append(makeRect(0, 0, 100, 80)); // sections never reach the preview
    c.m.MoveToPoints.append(makePoint(300, 300));

    PlainScrollAxis scroll;
    QImage out(250, 221, QImage::Format_RGB32);
    QPainter g(&out);
    const PreviewLayout layout = paintPreview(g, out.width(), out.height(), &c.m, &scroll);
    EXPECT_DOUBLE_EQ(layout.S, 1.0);
    EXPECT_EQ(layout.Y, (221 - 80) / 2);
    ASSERT_EQ(layout.tiles.size(), 3);
    EXPECT_EQ((QPoint(layout.tiles[0].row, layout.tiles[0].column)), QPoint(0, 0));
    EXPECT_EQ((QPoint(layout.tiles[1].row, layout.tiles[1].column)), QPoint(0, 2));
    EXPECT_EQ((QPoint(layout.tiles[2].row, layout.tiles[2].column)), QPoint(1, 1));
    EXPECT_EQ(layout.tiles[0].x, 10);
    EXPECT_EQ(layout.tiles[1].x, 120);
    EXPECT_EQ(layout.tiles[2].x, 230);
    // The row is 10 + 3 x 110 = 340 long on a 250-pixel preview.
    EXPECT_TRUE(scroll.isEnabled());
    EXPECT_EQ(scroll.maximum(), 90);
    EXPECT_EQ(out.pixel(10 + 25, layout.Y + 25), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(230 + 7, layout.Y + 7), qRgb(0, 0, 255));

    // Scrolled to the end, the row's right end meets the preview's edge.
    scroll.setValue(90);
    const PreviewLayout scrolled = paintPreview(g, out.width(), out.height(), &c.m, &scroll);
    EXPECT_EQ(scrolled.tiles.last().x + 100 + 10, 250);

    // A short preview scales the tiles: S = (60 - 20) / 80.
    const PreviewLayout small = paintPreview(g, 400, 60, &c.m, &scroll);
    EXPECT_DOUBLE_EQ(small.S, 0.5);
    EXPECT_EQ(small.TW, 50);
    EXPECT_EQ(small.TH, 40);
    EXPECT_EQ(small.Y, 10);
    EXPECT_FALSE(scroll.isEnabled());
    EXPECT_EQ(scroll.value(), 0);
}

TEST(Preview, nothingToShowWithoutCanvasOrPicture)
{
    QImage out(200, 100, QImage::Format_RGB32);
    QPainter g(&out);
    PlainScrollAxis scroll;
    scroll.setEnabled(true);
    EXPECT_TRUE(paintPreview(g, 200, 100, nullptr, &scroll).tiles.isEmpty());
    EXPECT_TRUE(scroll.isEnabled()); // untouched
    EXPECT_EQ(out.pixel(5, 5), qRgb(30, 30, 30));
    Canvas c(0, 0);
    EXPECT_TRUE(paintPreview(g, 200, 100, &c.m, &scroll).tiles.isEmpty());
    EXPECT_FALSE(scroll.isEnabled());
}

// --- palette texts -------------------------------------------------------------------

TEST(PaletteTexts, destinationsInMillimetres)
{
    const struct {
        qint64 top, left;
        const char *text;
    } rows[] = {{0, 0, "X: 0\rY: 0"}, {100, 36, "X: 12.7\rY: 35.28"}, {0, -10, "X: -3.53\rY: 0"},
                {72, 720, "X: 254\rY: 25.4"}};
    for (const auto &row : rows)
        EXPECT_EQ(AreaTexts::destinationText(Point(row.top, row.left)), QString::fromLatin1(row.text));
}

TEST(PaletteTexts, thumbnailsFitTheCellAndAreNeverEnlarged)
{
    const struct {
        int cw, ch;
        qint64 w, h;
        QRect place;
    } rows[] = {{120, 50, 400, 80, QRect(5, 14, 110, 22)}, {120, 50, 30, 20, QRect(45, 15, 30, 20)},
                {120, 50, 0, 20, QRect()}, {120, 50, 30, -20, QRect()}, {120, 50, 20, 400, QRect(59, 5, 2, 40)}};
    for (const auto &row : rows)
        EXPECT_EQ(AreaTexts::thumbnailRect(row.cw, row.ch, row.w, row.h), row.place);
}
