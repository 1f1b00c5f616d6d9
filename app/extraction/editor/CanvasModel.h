#pragma once

#include "Rect.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QString>
#include <QVector>

#include <optional>

class QPainter;

// One scroll bar as the page canvas and the label preview see it: a value
// kept between a minimum and a maximum, and an enabled state. The widgets
// hand in their QScrollBar through an adapter; tests use PlainScrollAxis.
class ScrollAxis {
public:
    virtual ~ScrollAxis() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0; // kept within minimum..maximum
    virtual int maximum() const = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// A scroll bar without a widget, with a scroll bar's clamping (0..100 to start).
class PlainScrollAxis : public ScrollAxis {
public:
    int value() const override { return m_value; }
    void setValue(int value) override;
    int maximum() const override { return m_maximum; }
    void setMaximum(int maximum) override;
    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    bool m_enabled = false;
};

// The page canvas's whole state and behaviour, without a widget: the label
// frame, the sample page and its rotated and scaled picture, the frame's
// place on it, the crop rectangle, the repeat grid, the move sections, the
// editing of all of these by pointer and keys, and the drawing into any
// QPainter. SelectCanvas (the widget) feeds it events and paints it; tests
// drive it directly.
//
// Units: whole canvas pixels, 72 to the inch of the page. Three coordinate
// spaces: canvas (mouse positions, viewX/viewY), frame (cropRect, move
// sections; origin at the frame's top-left corner) and picture (xPos/yPos;
// origin at the transformed picture's top-left corner). A frame point
// (fx, fy) shows picture pixel (fx + xPos, fy + yPos).
class SelectCanvasModel : public QObject {
    Q_OBJECT
public:
    // Pages or pictures larger than this are refused, before anything of
    // them is read: a picture takes 4 bytes a pixel, and a page costs two of
    // them at its peak (the page picture and what the renderer draws into,
    // or a turned or scaled copy beside the page), so 50 million pixels stay
    // under 400 MB. That is a 48 megapixel photograph, or a page of 98 x 98
    // inches at one pixel per point.
    static constexpr qint64 kMaxPixels = 50000000;
    // Rotation and drop-hint texts, as the user reads them.
    static const char *const kDropHintAdjusting;
    static const char *const kDropHintNew;
    static const char *const kDragTitle;

    explicit SelectCanvasModel(QObject *parent = nullptr);

    // --- size of the canvas control (its Width and Height) ---------------
    int Width = 879;
    int Height = 511;
    void setCanvasSize(int width, int height) { Width = width; Height = height; }

    // --- label frame -----------------------------------------------------
    qint64 labelWid = 288;
    qint64 labelHei = 432;
    double labelWidIn = 0;
    double labelHeiIn = 0;
    qint64 viewX = 0;
    qint64 viewY = 0;
    ScrollAxis *horizontalScrollbar = nullptr;
    ScrollAxis *verticalScrollbar = nullptr;

    // --- sample page and transformation ----------------------------------
    QString pictureLoc;       // the sample file; empty until one is loaded
    QImage image2;            // page picture, flattened onto white
    QImage image;             // transformed picture (rotated, scaled), RGB32
    qint64 rotation = 0;
    double myScale = 100.0;
    qint64 xPos = -1;
    qint64 yPos = -1;
    qint64 startXPos = kUnsetStart; // whole millimetres
    qint64 startYPos = kUnsetStart;
    // The same start position with its fraction: a stored placement comes
    // back to the same pixel it was saved at.
    double startXmm = kUnsetStart;
    double startYmm = kUnsetStart;
    bool adjusting = false;
    double scaledWid = 0;
    double scaledHei = 0;
    static constexpr qint64 kUnsetStart = -100000000;
    // The editor's own "no stored position" marker, in millimetres.
    static constexpr qint64 kEditorUnsetStart = -1000000;

    // --- crop and repeat grid --------------------------------------------
    RectRef cropRect;
    bool crops() const { return mcrops; }
    void setCrops(bool on);
    // A count of 0 is taken as 1 (the form starts both at 0).
    qint64 across() const { return macross; }
    void setAcross(qint64 value);
    qint64 down() const { return mdown; }
    void setDown(qint64 value);
    qint64 hSpace() const { return mhSpace; }
    void setHSpace(qint64 value);
    qint64 vSpace() const { return mvSpace; }
    void setVSpace(qint64 value);

    // --- move sections (parallel arrays) ---------------------------------
    QVector<RectRef> MoveFromRects;
    QVector<PointRef> MoveToPoints;
    qint64 MoveStep() const { return mMoveStep; }
    void setMoveStep(qint64 step) { mMoveStep = step; } // no repaint, no event
    qint64 hoverMoveObject = -1;

    // --- pointer state ----------------------------------------------------
    bool hoverObj = false;
    qint64 hoverCropHandle = -1; // 0 top, 1 right, 2 bottom, 3 left
    bool mouseIsDown = false;
    qint64 xOff = 0;
    qint64 yOff = 0;
    // Carried for the stored recipe's sake; nothing reads them.
    qint64 addingMoveSelection = 0;
    bool hasSelection = false;
    qint64 resizing = -1;

    // --- PDF page ---------------------------------------------------------
    qint64 PDFPage() const { return mPDFPage; }
    void setPDFPage(qint64 page);
    int pageCount() const { return m_pageCount; }

    // Accent colour of the crop outline; the widget refreshes it from the
    // desktop before every paint.
    QColor accentColor = QColor(0x2D, 0x94, 0xFA);
    // The title of the canvas's window: the drag hint while a page is shown.
    QString title() const;

    // --- operations ---------------------------------------------------------
    void ForceSelectionChanged();
    void resize();
    void setLabelSize(double width, double height, const QString &unit);
    void setPosition(double x, double y, bool inInches);
    void setStartPosition(double x, double y, bool inInches);
    void setRotation(qint64 degrees);
    // Sets the scale and rebuilds the transformed picture. A scale whose
    // picture would pass kMaxPixels is refused with loadFailed() before
    // anything changes: false, and the page stays at the scale it had.
    bool setScale(double percent);

    // Sample pages. Each returns true when a new page is shown; on failure
    // loadFailed() has carried the reason and the previous page stays.
    bool dropFile(const QString &path);         // a file dropped on the canvas
    bool setImageLocation(const QString &path); // PDFs only
    bool DrawPic();
    // Takes the picture as the page (a picture handed over by move is not copied).
    void setImage(QImage picture);
    void makeImage();

    // The rotation and scaling of makeImage as a pure function (tests, bench).
    // At no turn and 100 % the result shares the page's pixels.
    static QImage transformed(const QImage &page, qint64 rotation, double scale);
    // The size transformed() gives, without making it; empty when it would
    // pass kMaxPixels.
    static QSize transformedSize(QSize page, qint64 rotation, double scale);
    // Opens a sample file as a picture: one page PDFs at 72 pixels per inch,
    // pictures at their own size. Null, with *error set, on failure.
    // Messages name the file as shownName when given (a page file of a
    // split PDF is named after its document).
    static QImage openPicture(const QString &path, QString *error, const QString &shownName = QString());

    // --- pointer and keys (canvas coordinates) -----------------------------
    void mouseMove(int x, int y);
    bool mouseDown(int x, int y);
    void mouseDrag(int x, int y);
    void mouseUp(int x, int y);
    bool mouseWheel(int deltaX, int deltaY);
    bool keyDown(int code);
    void keyUp(int code);
    static constexpr int kBackspace = 8, kLeft = 28, kRight = 29, kUp = 30, kDown = 31;

    // --- drawing ------------------------------------------------------------
    // Places the label frame on the canvas (Width x Height) before a paint:
    // keeps viewX/viewY at least 20 from the edges, sets the scroll bars from
    // the frame and shifts the frame by their values. The same sizes and
    // scroll values give the same place however often it runs. No page:
    // nothing changes.
    void fitView();
    // Draws the whole canvas into g (gW x gH), as fitView() left it; changes
    // nothing. True for a complete paint (the widget then raises Redrew).
    bool paint(QPainter &g, int gW, int gH) const;
    // Where the move sections draw on the canvas, outlines included.
    QRegion sectionsArea() const;

signals:
    void AddedMoveSection(int index);
    void FileDropped(const QString &extension);
    void MovedMoveSection(int index);
    void MoveSelectionChanged(int index);
    void Redrew();
    void RemovedMoveSection(int index);
    void ResizedMoveSection(int index);
    void selectionChanged();

    // To the widget: repaint, the page popup's new row count, a message.
    void repaintRequested();
    // Repaint only this area of the canvas (a drag of a section or of the
    // crop outline); the paint draws the same there as a whole one.
    void repaintAreaRequested(const QRegion &area);
    void pagesChanged(int count);
    void loadFailed(const QString &message);

private:
    bool preparePdf(const QString &path);
    const QImage &fadedPicture() const;
    const QImage &shadowPicture() const;
    bool paintBackdrop(QPainter &g, int gW, int gH) const;
    void paintSections(QPainter &g) const;
    void paintHintBar(QPainter &g, int gW, int gH) const;
    void fail(const QString &message);

    // What the backdrop (work area, faded page, shadow, frame, label content
    // and hint bar) is painted from: a paint with the same key draws the
    // same pixels there.
    struct BackdropKey {
        QSize size;
        QPoint view, pos;
        QSize label;
        QRect crop;
        qint64 picture = 0;
        qint64 faded = 0;
        qint64 moveStep = -1;
        bool noSections = true;
        bool operator==(const BackdropKey &other) const;
    };

    bool mcrops = false;
    qint64 macross = 1;
    qint64 mdown = 1;
    qint64 mhSpace = 0;
    qint64 mvSpace = 0;
    qint64 mMoveStep = -1;
    qint64 mPDFPage = 1;
    int m_pageCount = 0;
    // Drawing caches, made by the paint from the state above.
    mutable QImage m_faded;      // the transformed picture faded over the work area
    mutable qint64 m_fadedKey = 0; // cacheKey of the picture it was made from
    mutable QImage m_shadow;       // the frame's shadow, transparent inside
    // The backdrop of the last paint, kept once a paint finds it the same as
    // the one before: without and with the hint bar.
    mutable std::optional<BackdropKey> m_backdropKey;
    mutable QImage m_backdrop;
    mutable QImage m_backdropWithBar;
};

// Draws the source rectangle of the picture into the target rectangle,
// scaling when their sizes differ. Parts of the source outside the picture
// draw nothing, and an empty or negative-sized rectangle draws nothing (the
// painter would mirror it).
void drawPart(QPainter &g, const QRectF &target, const QImage &picture, const QRectF &source);
