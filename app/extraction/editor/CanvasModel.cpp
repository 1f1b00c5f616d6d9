#include "CanvasModel.h"

#include "App.h"
#include "ChosenFile.h"
#include "HelperMod.h"
#include "PageSplit.h"

#include <poppler-qt6.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QHash>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <memory>

const char *const SelectCanvasModel::kDropHintAdjusting = "Drag and Drop PDF To Print Here";
const char *const SelectCanvasModel::kDropHintNew = "Drag and Drop The PDF You Just Saved Here";
const char *const SelectCanvasModel::kDragTitle = "Click and Drag the image to reposition";

namespace {

const QColor kWorkArea(30, 30, 30);
const QColor kSectionBlue(12, 106, 254);

// Transparency is a percentage (0 opaque, 100 invisible).
void setTransparency(QPainter &g, int percent)
{
    g.setOpacity(1.0 - percent / 100.0);
}

// Translucent black, drawn as a picture: the painter blends a picture in
// one pass, while a translucent fill is handed to worker threads span by
// span, which costs more than the fill itself for the shadow's thin rings.
void blendBlack(QPainter &g, const QRect &r)
{
    static QImage black;
    if (black.width() < r.width() || black.height() < r.height()) {
        black = QImage(std::max(black.width(), r.width()), std::max(black.height(), r.height()), QImage::Format_RGB32);
        black.fill(Qt::black);
    }
    g.drawImage(r.topLeft(), black, QRect(QPoint(0, 0), r.size()));
}

void fill(QPainter &g, qint64 x, qint64 y, qint64 w, qint64 h, const QColor &colour)
{
    if (w <= 0 || h <= 0)
        return;
    if (g.opacity() < 1.0 && colour == QColor(Qt::black) && w < 100000 && h < 100000) {
        blendBlack(g, QRect(int(x), int(y), int(w), int(h)));
        return;
    }
    g.fillRect(QRectF(double(x), double(y), double(w), double(h)), colour);
}

// An outline drawn inside the rectangle, `pen` pixels thick.
void outline(QPainter &g, qint64 x, qint64 y, qint64 w, qint64 h, const QColor &colour, int pen)
{
    if (w <= 0 || h <= 0)
        return;
    fill(g, x, y, w, std::min<qint64>(pen, h), colour);
    fill(g, x, y + h - pen, w, std::min<qint64>(pen, h), colour);
    fill(g, x, y, std::min<qint64>(pen, w), h, colour);
    fill(g, x + w - pen, y, std::min<qint64>(pen, w), h, colour);
}

QFont sizedFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

// Canvas coordinates stay far inside int range, whatever a drag did.
qint64 clampCoord(qint64 v)
{
    return std::clamp<qint64>(v, -100000000, 100000000);
}

QRect canvasRectOf(qint64 x, qint64 y, qint64 w, qint64 h)
{
    if (w <= 0 || h <= 0)
        return {};
    return QRect(int(clampCoord(x)), int(clampCoord(y)), int(clampCoord(w)), int(clampCoord(h)));
}

// A text laid out once: the paint runs at every step of a drag, and laying
// out its few fixed texts each time would cost more than the rest of it.
struct TextStamp {
    QFont font;
    QStaticText text;
    double width = 0;
    double ascent = 0;
};

const TextStamp &stamp(const QString &text, int pixelSize)
{
    static QHash<QString, TextStamp> cache;
    const QString key = QString::number(pixelSize) + QLatin1Char('|') + text;
    auto it = cache.find(key);
    if (it == cache.end()) {
        TextStamp s;
        s.font = sizedFont(pixelSize);
        const QFontMetricsF metrics(s.font);
        s.width = metrics.horizontalAdvance(text);
        s.ascent = metrics.ascent();
        s.text = QStaticText(text);
        s.text.setTextFormat(Qt::PlainText);
        s.text.prepare(QTransform(), s.font);
        it = cache.insert(key, s);
    }
    return *it;
}

// Draws the text with its baseline at y.
void drawAtBaseline(QPainter &g, const TextStamp &s, double x, double y, const QColor &colour)
{
    g.setFont(s.font);
    g.setPen(colour);
    g.drawStaticText(QPointF(x, y - s.ascent), s.text);
}

bool isPdf(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

// Whole millimetres to whole pixels as the stored recipe gives them; the
// editor's marker for "no position" (and anything at or below it) becomes
// the picture's top-left corner.
qint64 positionPx(double value, bool inInches)
{
    const double mm = inInches ? HelperMod::InchesToMM(value) : value;
    if (mm <= double(SelectCanvasModel::kEditorUnsetStart))
        return 0;
    return inInches ? HelperMod::InchesToPx(value) : HelperMod::mmToPx(value);
}

} // namespace

void PlainScrollAxis::setValue(int value)
{
    m_value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
}

void PlainScrollAxis::setMaximum(int maximum)
{
    m_maximum = std::max(maximum, m_minimum);
    setValue(m_value);
}

void drawPart(QPainter &g, const QRectF &target, const QImage &picture, const QRectF &source)
{
    if (picture.isNull() || target.width() <= 0 || target.height() <= 0 || source.width() <= 0 || source.height() <= 0)
        return;
    const QRectF inside = source.intersected(QRectF(picture.rect()));
    if (inside.width() <= 0 || inside.height() <= 0)
        return;
    const double sx = target.width() / source.width();
    const double sy = target.height() / source.height();
    const QRectF to(target.x() + (inside.x() - source.x()) * sx, target.y() + (inside.y() - source.y()) * sy,
                    inside.width() * sx, inside.height() * sy);
    g.drawImage(to, picture, inside);
}

SelectCanvasModel::SelectCanvasModel(QObject *parent)
    : QObject(parent)
    , cropRect(makeRect(0, 0, 288, 432))
{
}

// ---------------------------------------------------------------------------
// Setters of the computed properties

void SelectCanvasModel::setCrops(bool on)
{
    cropRect = makeRect(0, 0, labelWid, labelHei);
    mcrops = on;
    emit repaintRequested();
}

void SelectCanvasModel::setAcross(qint64 value)
{
    macross = value == 0 ? 1 : value;
    emit repaintRequested();
}

void SelectCanvasModel::setDown(qint64 value)
{
    mdown = value == 0 ? 1 : value;
    emit repaintRequested();
}

void SelectCanvasModel::setHSpace(qint64 value)
{
    mhSpace = value;
    emit repaintRequested();
}

void SelectCanvasModel::setVSpace(qint64 value)
{
    mvSpace = value;
    emit repaintRequested();
}

void SelectCanvasModel::setPDFPage(qint64 page)
{
    if (page == mPDFPage || page < 1 || UtilityMod::pageFolderCount() < page)
        return;
    const qint64 previous = mPDFPage;
    mPDFPage = page;
    if (!DrawPic())
        mPDFPage = previous;
}

// ---------------------------------------------------------------------------
// Operations

void SelectCanvasModel::ForceSelectionChanged()
{
    emit selectionChanged();
}

void SelectCanvasModel::resize()
{
    viewX = qint64((Width - labelWid) / 2.0);
    viewY = qint64((Height - labelHei) / 2.0);
    emit repaintRequested();
}

void SelectCanvasModel::setLabelSize(double width, double height, const QString &unit)
{
    if (unit.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0) {
        // 72 pixels to the inch, to the nearest pixel, like every other
        // length of the canvas: the frame a stored recipe's millimetres give
        // back is the frame Save measured (a truncated 2.8333 per millimetre
        // lost a pixel on every Load and Save).
        labelWid = HelperMod::mmToPx(width);
        labelHei = HelperMod::mmToPx(height);
        labelWidIn = width / 25.4;
        labelHeiIn = height / 25.4;
    } else {
        labelWid = HelperMod::InchesToPx(width);
        labelHei = HelperMod::InchesToPx(height);
        labelWidIn = width;
        labelHeiIn = height;
    }
    viewX = qint64((Width - labelWid) / 2.0);
    viewY = qint64((Height - labelHei) / 2.0);
    cropRect = makeRect(0, 0, labelWid, labelHei);
    emit repaintRequested();
}

void SelectCanvasModel::setPosition(double x, double y, bool inInches)
{
    // Every real placement is kept as given (negative ones too: the frame may
    // lie left of or above the page's corner); only the unset marker means
    // "the page's top-left corner".
    xPos = positionPx(x, inInches);
    yPos = positionPx(y, inInches);
    emit repaintRequested();
}

void SelectCanvasModel::setStartPosition(double x, double y, bool inInches)
{
    if (inInches) {
        x = HelperMod::InchesToMM(x);
        y = HelperMod::InchesToMM(y);
    }
    startXPos = qint64(x);
    startYPos = qint64(y);
    startXmm = x;
    startYmm = y;
    // A start position given while a page is shown applies at once: the
    // settings are loaded after the window has shown its sample page.
    if (!image2.isNull() && startXPos > kUnsetStart && startYPos > kUnsetStart)
        setPosition(startXmm, startYmm, false);
    emit repaintRequested();
}

void SelectCanvasModel::setRotation(qint64 degrees)
{
    rotation = degrees;
    makeImage();
}

bool SelectCanvasModel::setScale(double percent)
{
    if (!image2.isNull() && transformedSize(image2.size(), rotation, percent / 100.0).isEmpty()) {
        // Refused before it is stored: the recipe keeps the scale the page is shown at.
        fail(QStringLiteral("The page cannot be shown at %1%: it would be too large.").arg(percent));
        return false;
    }
    myScale = percent;
    if (image2.isNull())
        return true;
    scaledWid = image2.width() / 100.0 * percent;
    scaledHei = image2.height() / 100.0 * percent;
    makeImage();
    return true;
}

// ---------------------------------------------------------------------------
// Sample pages

void SelectCanvasModel::fail(const QString &message)
{
    emit loadFailed(message);
}

bool SelectCanvasModel::preparePdf(const QString &path)
{
    const QString shown = QFileInfo(path).fileName();
    // Read once, through a descriptor that only a plain file passes: a
    // named pipe or a link to a device put under the name after the drop's
    // check would otherwise hold the window in poppler's open. Poppler and
    // the splitter work on these bytes, never on the name again.
    const platform::ChosenFile pdf = platform::readChosenFile(path, UtilityMod::kMaxDocumentBytes);
    if (!pdf.ok) {
        fail(QStringLiteral("\"%1\" cannot be opened: %2.").arg(shown, pdf.reason));
        return false;
    }
    // A first page too large to show is refused before the split replaces
    // the pages of the document shown now.
    {
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf.bytes);
        const std::unique_ptr<Poppler::Page> first =
            document && !document->isLocked() && document->numPages() > 0 ? document->page(0) : nullptr;
        const QSizeF points = first ? first->pageSizeF() : QSizeF();
        if (points.width() * points.height() > double(kMaxPixels)) {
            fail(QStringLiteral("\"%1\" is too large to show (%2 x %3 points).")
                     .arg(shown)
                     .arg(qRound64(points.width()))
                     .arg(qRound64(points.height())));
            return false;
        }
    }
    const UtilityMod::SplitResult split = UtilityMod::pdfToPng(pdf.bytes, shown);
    if (!split.ok) {
        fail(split.error);
        return false;
    }
    m_pageCount = split.pages;
    emit pagesChanged(split.pages);
    return true;
}

bool SelectCanvasModel::dropFile(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return false;
    static const QStringList taken = {QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("png"), QStringLiteral("tiff")};
    if (!taken.contains(file.suffix().toLower()))
        return false;

    const QString previousLoc = pictureLoc;
    const qint64 previousPage = mPDFPage;
    if (isPdf(path) && !preparePdf(file.absoluteFilePath()))
        return false;
    mPDFPage = 1;
    pictureLoc = file.absoluteFilePath();
    if (!DrawPic()) {
        pictureLoc = previousLoc;
        mPDFPage = previousPage;
        return false;
    }
    emit FileDropped(file.suffix());
    return true;
}

bool SelectCanvasModel::setImageLocation(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !isPdf(path))
        return false;
    return dropFile(path);
}

bool SelectCanvasModel::DrawPic()
{
    // The faded copy is made again at the next paint; it need not sit beside
    // the new page while that is read.
    m_faded = QImage();
    m_fadedKey = 0;
    QString file = pictureLoc;
    QString shown;
    if (isPdf(pictureLoc)) {
        shown = QStringLiteral("%1 (page %2)").arg(QFileInfo(pictureLoc).fileName()).arg(mPDFPage);
        const QString folder = UtilityMod::pdfTmp();
        file = folder.isEmpty() ? QString() : folder + QString::number(mPDFPage) + QStringLiteral(".pdf");
        const QFileInfo page(file);
        if (file.isEmpty() || page.isSymLink() || !page.isFile()) {
            fail(QStringLiteral("Page %1 of \"%2\" is not available.").arg(mPDFPage).arg(QFileInfo(pictureLoc).fileName()));
            return false;
        }
    }
    QString error;
    QImage picture = openPicture(file, &error, shown);
    if (picture.isNull()) {
        fail(error);
        return false;
    }
    setImage(std::move(picture));
    return true;
}

QImage SelectCanvasModel::openPicture(const QString &path, QString *error, const QString &shownName)
{
    const QString shown = shownName.isEmpty() ? QFileInfo(path).fileName() : shownName;
    if (isPdf(path)) {
        const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
        if (!document || document->isLocked() || document->numPages() < 1) {
            *error = QStringLiteral("\"%1\" cannot be opened as a page.").arg(shown);
            return {};
        }
        const std::unique_ptr<Poppler::Page> page = document->page(0);
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        if (!page || points.isEmpty()) {
            *error = QStringLiteral("\"%1\" cannot be opened as a page.").arg(shown);
            return {};
        }
        if (points.width() * points.height() > double(kMaxPixels)) {
            *error = QStringLiteral("\"%1\" is too large to show (%2 x %3 points).")
                         .arg(shown).arg(qRound64(points.width())).arg(qRound64(points.height()));
            return {};
        }
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        // 72 dots per inch: one pixel per point, one canvas pixel.
        const QImage rendered = page->renderToImage(72.0, 72.0);
        if (rendered.isNull())
            *error = QStringLiteral("\"%1\" cannot be drawn.").arg(shown);
        return rendered;
    }

    // The picture is read through one descriptor of a plain file, like a
    // document: nothing put under its name after the drop holds the window.
    const platform::ChosenFile chosen = platform::openChosenFile(path);
    if (!chosen.ok) {
        *error = QStringLiteral("\"%1\" cannot be opened: %2.").arg(shown, chosen.reason);
        return {};
    }
    QImageReader reader(chosen.file.get());
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) {
        *error = QStringLiteral("The picture \"%1\" is too large to show (%2 x %3 pixels).")
                     .arg(shown).arg(size.width()).arg(size.height());
        return {};
    }
    // Qt's own guard stops at 256 MB; ours (above) is the one that applies.
    if (QImageReader::allocationLimit() < 1024)
        QImageReader::setAllocationLimit(1024);
    QImage picture = reader.read();
    if (picture.isNull())
        *error = QStringLiteral("\"%1\" cannot be opened as a picture: %2").arg(shown, reader.errorString());
    else if (qint64(picture.width()) * picture.height() > kMaxPixels) {
        *error = QStringLiteral("The picture \"%1\" is too large to show.").arg(shown);
        return {};
    }
    return picture;
}

void SelectCanvasModel::setImage(QImage picture)
{
    // Flattened onto white: transparent parts of a picture print as paper.
    // Where the picture has no alpha it is taken as it is, and otherwise the
    // white goes under it in its own pixels: a page of the largest size
    // allowed is not held twice.
    QImage flat = std::move(picture);
    if (flat.hasAlphaChannel()) {
        flat.convertTo(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&flat);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        p.fillRect(flat.rect(), Qt::white);
    }
    if (flat.format() != QImage::Format_RGB32)
        flat.convertTo(QImage::Format_RGB32);
    image2 = flat;
    flat = QImage();
    if (!setScale(myScale)) {
        // The scale kept from the previous page is too large for this one.
        myScale = 100.0;
        setScale(myScale);
    }
    if (startXPos > kUnsetStart && startYPos > kUnsetStart) {
        // The fraction is kept only while it belongs to the whole number
        // (a holder may have written startXPos itself).
        const double x = qint64(startXmm) == startXPos ? startXmm : double(startXPos);
        const double y = qint64(startYmm) == startYPos ? startYmm : double(startYPos);
        setPosition(x, y, false);
    }
}

QSize SelectCanvasModel::transformedSize(QSize page, qint64 rotation, double scale)
{
    if (page.isEmpty() || (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        || !std::isfinite(scale) || scale <= 0)
        return {};
    const bool quarter = rotation == 90 || rotation == 270;
    const double w = quarter ? page.height() : page.width();
    const double h = quarter ? page.width() : page.height();
    // A scale too small for one pixel still leaves one.
    const double tw = std::max(1.0, std::trunc(w * scale));
    const double th = std::max(1.0, std::trunc(h * scale));
    if (tw * th > double(kMaxPixels) || tw > INT_MAX || th > INT_MAX)
        return {};
    return QSize(int(tw), int(th));
}

QImage SelectCanvasModel::transformed(const QImage &page, qint64 rotation, double scale)
{
    const QSize target = transformedSize(page.size(), rotation, scale);
    if (page.isNull() || target.isEmpty())
        return {};
    const QImage source = page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32
        ? page
        : page.convertToFormat(QImage::Format_RGB32);
    const int W = source.width();
    const int H = source.height();
    if (rotation == 0) {
        // No turn: the page itself, scaled when the scale asks for it.
        if (target == source.size())
            return source;
        return source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    }
    const bool quarter = rotation == 90 || rotation == 270;
    QImage rotated(quarter ? H : W, quarter ? W : H, QImage::Format_RGB32);
    if (rotated.isNull())
        return {};
    // An exact pixel copy: no interpolation, every pixel of the result set.
    for (int y = 0; y < H; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        switch (rotation) {
        case 90:
            for (int x = 0; x < W; ++x)
                reinterpret_cast<QRgb *>(rotated.scanLine(x))[H - 1 - y] = line[x];
            break;
        case 180: {
            QRgb *out = reinterpret_cast<QRgb *>(rotated.scanLine(H - 1 - y));
            for (int x = 0; x < W; ++x)
                out[W - 1 - x] = line[x];
            break;
        }
        case 270:
            for (int x = 0; x < W; ++x)
                reinterpret_cast<QRgb *>(rotated.scanLine(W - 1 - x))[y] = line[x];
            break;
        }
    }
    if (target == rotated.size())
        return rotated;
    return rotated.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

const QImage &SelectCanvasModel::fadedPicture() const
{
    // Pages above this size are faded while drawing instead of keeping a
    // third copy of the picture.
    constexpr qint64 kCachePixels = 50000000;
    if (image.isNull() || qint64(image.width()) * image.height() > kCachePixels) {
        m_faded = QImage();
        m_fadedKey = 0;
        return m_faded;
    }
    if (m_fadedKey != image.cacheKey() || m_faded.isNull()) {
        // The page at transparency 70 over the work area, as the paint shows it.
        m_faded = QImage(image.size(), QImage::Format_RGB32);
        m_faded.fill(kWorkArea);
        QPainter p(&m_faded);
        setTransparency(p, 70);
        p.drawImage(0, 0, image);
        p.end();
        m_fadedKey = image.cacheKey();
    }
    return m_faded;
}

const QImage &SelectCanvasModel::shadowPicture() const
{
    const QSize size(int(labelWid) + 6, int(labelHei) + 6);
    if (labelWid > 4000 || labelHei > 4000) {
        m_shadow = QImage(); // drawn ring by ring instead
        return m_shadow;
    }
    if (m_shadow.size() != size) {
        // Four black fills at transparency 95, each a pixel larger on every
        // side: a pixel d outside the frame lies under 4 - d of them.
        m_shadow = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_shadow.fill(Qt::transparent);
        QPainter p(&m_shadow);
        p.setOpacity(0.05);
        for (int j = 0; j < 4; ++j)
            p.fillRect(QRect(3 - j, 3 - j, int(labelWid) + 2 * j, int(labelHei) + 2 * j), Qt::black);
    }
    return m_shadow;
}

void SelectCanvasModel::makeImage()
{
    if (image2.isNull())
        return;
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        return; // callers pass quarter turns only
    if (transformedSize(image2.size(), rotation, myScale / 100.0).isEmpty()) {
        fail(QStringLiteral("The page cannot be shown at %1%: it would be too large.").arg(myScale));
        return;
    }
    // The old picture goes before the new one is made: the two are never
    // held at once.
    image = QImage();
    m_faded = QImage();
    m_fadedKey = 0;
    image = transformed(image2, rotation, myScale / 100.0);
    if (image.isNull())
        fail(QStringLiteral("There is not enough memory to show the page at %1%.").arg(myScale));
    emit repaintRequested();
}

// ---------------------------------------------------------------------------
// Pointer and keys

void SelectCanvasModel::mouseMove(int x, int y)
{
    if (image.isNull())
        return;
    const qint64 px = viewX - xPos;
    const qint64 py = viewY - yPos;
    hoverObj = px < x && x < px + image.width() && py < y && y < py + image.height() && hoverCropHandle == -1;

    if (!(mcrops && mMoveStep == -1)) {
        hoverCropHandle = -1;
        return;
    }
    const Rect &c = *cropRect;
    const double L = double(c.Left + viewX);
    const double T = double(c.Top + viewY);
    const double R = L + double(c.Width);
    const double B = T + double(c.Height);
    const double cx = L + c.Width / 2.0;
    const double cy = T + c.Height / 2.0;
    auto within = [](double v, double lo, double hi) { return lo < v && v < hi; };
    if (within(x, L - 2, L + 2) && within(y, cy - 5, cy + 5))
        hoverCropHandle = 3;
    else if (within(x, R - 2, R + 2) && within(y, cy - 5, cy + 5))
        hoverCropHandle = 1;
    else if (within(x, cx - 5, cx + 5) && within(y, T - 2, T + 2))
        hoverCropHandle = 0;
    else if (within(x, cx - 5, cx + 5) && within(y, B - 2, B + 2))
        hoverCropHandle = 2;
    else
        hoverCropHandle = -1;
}

bool SelectCanvasModel::mouseDown(int x, int y)
{
    if (image.isNull())
        return true;
    mouseIsDown = true;
    if (hoverObj && hoverCropHandle == -1 && mMoveStep == -1) {
        xOff = x - (viewX - xPos);
        yOff = y - (viewY - yPos);
    } else if (hoverCropHandle >= 0 && mMoveStep == -1) {
        // the drag moves the edge; nothing to remember
    } else if (mMoveStep == 1) {
        MoveFromRects.append(makeRect(0, 0, 0, 0));
        MoveToPoints.append(makePoint(0, 0));
        hoverMoveObject = MoveFromRects.size() - 1;
        Rect &r = *MoveFromRects.last();
        Point &p = *MoveToPoints.last();
        r.Top = y - viewY;
        r.Left = x - viewX;
        p.Top = r.Top;
        p.Left = r.Left;
        emit AddedMoveSection(int(hoverMoveObject));
        emit MoveSelectionChanged(int(hoverMoveObject));
    } else if (mMoveStep == 0) {
        qint64 hit = -1;
        for (qint64 i = MoveFromRects.size() - 1; i >= 0; --i) {
            const Rect &s = *MoveFromRects[i];
            const Point &p = *MoveToPoints[i];
            if (p.Left + viewX < x && x < p.Left + viewX + s.Width && p.Top + viewY < y && y < p.Top + viewY + s.Height) {
                hit = i;
                xOff = x - (p.Left + viewX);
                yOff = y - (p.Top + viewY);
                break;
            }
        }
        if (hit != hoverMoveObject) {
            hoverMoveObject = hit;
            emit MoveSelectionChanged(int(hit));
        }
    }
    emit repaintRequested();
    return true;
}

void SelectCanvasModel::mouseDrag(int x, int y)
{
    if (image2.isNull())
        return;
    const qint64 fx = x - viewX;
    const qint64 fy = y - viewY;
    // A drag of a section or of the crop outline changes the canvas only
    // where they were and where they are now: that area is repainted. A drag
    // of the page changes all of it.
    const auto cropArea = [this] {
        const Rect &c = *cropRect;
        const QRect r = canvasRectOf(viewX + c.Left, viewY + c.Top, c.Width, c.Height);
        return r.isEmpty() ? QRegion() : QRegion(r.adjusted(-2, -2, 2, 2)); // the handles reach a pixel out
    };
    const bool movesPage = hoverObj && hoverCropHandle == -1 && mMoveStep == -1;
    const QRegion before = movesPage ? QRegion() : sectionsArea() + cropArea();
    if (hoverObj && hoverCropHandle == -1 && mMoveStep == -1) {
        xPos = viewX - (x - xOff);
        yPos = viewY - (y - yOff);
        emit selectionChanged();
    } else if (hoverCropHandle >= 0 && mMoveStep == -1) {
        Rect &c = *cropRect;
        switch (hoverCropHandle) {
        case 0:
            if (fy < 1) {
                c.Top = 0;
            } else {
                c.Height = c.Top + c.Height - fy;
                c.Top = fy;
            }
            break;
        case 1:
            c.Width = fx - c.Left;
            break;
        case 2:
            c.Height = fy - c.Top;
            break;
        case 3:
            if (fx < 1) {
                c.Left = 0;
            } else {
                c.Width = c.Left + c.Width - fx;
                c.Left = fx;
            }
            break;
        }
        if (c.Height < 10)
            c.Height = 10;
        else if (c.Top + c.Height > labelHei)
            c.Height = labelHei - c.Top;
        if (c.Width < 10)
            c.Width = 10;
        else if (c.Left + c.Width > labelWid)
            c.Width = labelWid - c.Left;
    } else if (mMoveStep == 1) {
        if (hoverMoveObject >= 0 && hoverMoveObject < MoveFromRects.size()) {
            Rect &s = *MoveFromRects[hoverMoveObject];
            s.Width = fx - s.Left;
            s.Height = fy - s.Top;
            emit ResizedMoveSection(int(hoverMoveObject));
        }
    } else if (mMoveStep == 0 && hoverMoveObject >= 0 && hoverMoveObject < MoveToPoints.size()) {
        Point &p = *MoveToPoints[hoverMoveObject];
        p.Left = x - (viewX + xOff);
        p.Top = y - (viewY + yOff);
        emit MovedMoveSection(int(hoverMoveObject));
    }
    if (movesPage)
        emit repaintRequested();
    else
        emit repaintAreaRequested(before + sectionsArea() + cropArea());
}

void SelectCanvasModel::mouseUp(int, int)
{
    mouseIsDown = false;
    hoverMoveObject = -1;
    if (mMoveStep == 1)
        mMoveStep = 0;
    if (!image.isNull())
        emit repaintRequested();
}

bool SelectCanvasModel::mouseWheel(int deltaX, int deltaY)
{
    if (deltaX != 0 && horizontalScrollbar)
        horizontalScrollbar->setValue(horizontalScrollbar->value() + deltaX);
    if (deltaY != 0 && verticalScrollbar)
        verticalScrollbar->setValue(verticalScrollbar->value() + deltaY);
    return false;
}

bool SelectCanvasModel::keyDown(int)
{
    return true;
}

void SelectCanvasModel::keyUp(int code)
{
    if (image.isNull())
        return;
    switch (code) {
    case kLeft:
        ++xPos;
        break;
    case kRight:
        --xPos;
        break;
    case kUp:
        ++yPos;
        break;
    case kDown:
        --yPos;
        break;
    case kBackspace:
        if (mMoveStep >= 0 && hoverMoveObject >= 0 && hoverMoveObject < MoveFromRects.size()) {
            const qint64 removed = hoverMoveObject;
            MoveFromRects.removeAt(removed);
            MoveToPoints.removeAt(removed);
            emit RemovedMoveSection(int(removed));
            hoverMoveObject = -1;
        }
        break;
    default:
        break;
    }
    emit selectionChanged();
    emit repaintRequested();
}

// ---------------------------------------------------------------------------
// Drawing

QString SelectCanvasModel::title() const
{
    return image.isNull() ? QString() : QString::fromLatin1(kDragTitle);
}

void SelectCanvasModel::fitView()
{
    if (image.isNull())
        return;
    viewX = std::max<qint64>(viewX, 20);
    viewY = std::max<qint64>(viewY, 20);
    if (horizontalScrollbar) {
        if (Width < viewX + labelWid) {
            horizontalScrollbar->setMaximum(int(labelWid - Width + 40));
            horizontalScrollbar->setEnabled(true);
        } else {
            horizontalScrollbar->setValue(0);
            horizontalScrollbar->setEnabled(false);
        }
    }
    if (verticalScrollbar) {
        if (Height < viewY + labelHei) {
            verticalScrollbar->setMaximum(int(labelHei - Height + 40));
            verticalScrollbar->setEnabled(true);
        } else {
            verticalScrollbar->setValue(0);
            verticalScrollbar->setEnabled(false);
        }
    }
    if (horizontalScrollbar)
        viewX -= horizontalScrollbar->value();
    if (verticalScrollbar)
        viewY -= verticalScrollbar->value();
}

// Steps 6 to 11 of a paint: the work area, the faded page, the shadow, and
// when the frame has an area, the white frame and the label content. False
// when the frame has none (nothing more is drawn then).
bool SelectCanvasModel::paintBackdrop(QPainter &g, int gW, int gH) const
{
    // Back to front: work area, faded page, shadow, frame, label content.
    // A paint runs at every step of a drag, so each pixel is painted about
    // once: what a later step covers opaquely is left out of the earlier
    // ones, with the same result on screen.
    const bool hasFrame = labelWid >= 1 && labelHei >= 1;
    const QRect canvasRect(0, 0, gW, gH);
    const QPoint corner(int(clampCoord(viewX - xPos)), int(clampCoord(viewY - yPos)));
    const QRect pictureRect(corner, image.size());
    const QRect pageRect = pictureRect.intersected(canvasRect);
    const QRect frameRect = hasFrame ? canvasRectOf(viewX, viewY, labelWid, labelHei) : QRect();

    setTransparency(g, 0);
    const QImage &faded = fadedPicture();
    const QRegion pageOutsideFrame = QRegion(pageRect).subtracted(QRegion(frameRect));
    if (faded.isNull()) {
        // No ready-faded copy (very large pages): fade while drawing.
        fill(g, 0, 0, gW, gH, kWorkArea);
        setTransparency(g, 70);
        for (const QRect &r : pageOutsideFrame)
            g.drawImage(r.topLeft(), image, r.translated(-corner));
        setTransparency(g, 0);
    } else {
        for (const QRect &r : QRegion(canvasRect).subtracted(QRegion(pageRect)))
            g.fillRect(r, kWorkArea);
        for (const QRect &r : pageOutsideFrame)
            g.drawImage(r.topLeft(), faded, r.translated(-corner));
    }

    static const QImage noShadow;
    const QImage &shadow = hasFrame ? shadowPicture() : noShadow;
    if (!shadow.isNull()) {
        // The four rings at once; inside the frame the white frame covers them.
        const int W = frameRect.width(), H = frameRect.height();
        const QPoint at = frameRect.topLeft() - QPoint(3, 3);
        for (const QRect &strip : {QRect(0, 0, W + 6, 3), QRect(0, H + 3, W + 6, 3), QRect(0, 3, 3, H),
                                   QRect(W + 3, 3, 3, H)})
            g.drawImage(at + strip.topLeft(), shadow, strip);
    } else {
        setTransparency(g, 95);
        for (int j = 0; j < 4; ++j) {
            if (!hasFrame) {
                fill(g, viewX - j, viewY - j, labelWid + 2 * j, labelHei + 2 * j, Qt::black);
                continue;
            }
            for (const QRect &r : QRegion(frameRect.adjusted(-j, -j, j, j)).subtracted(QRegion(frameRect)))
                blendBlack(g, r);
        }
    }

    setTransparency(g, 0);
    if (!hasFrame)
        return false;
    const Rect &c = *cropRect;
    // White where the label content (opaque) does not land.
    QRect content;
    if (c.Width > 0 && c.Height > 0)
        content = canvasRectOf(viewX + c.Left, viewY + c.Top, c.Width, c.Height).intersected(pictureRect);
    for (const QRect &r : QRegion(frameRect).subtracted(QRegion(content)))
        g.fillRect(r, Qt::white);

    drawPart(g, QRectF(double(viewX + c.Left), double(viewY + c.Top), double(c.Width), double(c.Height)), image,
             QRectF(double(xPos + c.Left), double(yPos + c.Top), double(c.Width), double(c.Height)));
    return true;
}

// Step 12: the move sections, at their destinations.
void SelectCanvasModel::paintSections(QPainter &g) const
{
    for (qint64 i = 0; i < MoveFromRects.size() && i < MoveToPoints.size(); ++i) {
        const Rect &r = *MoveFromRects[i];
        const Point &p = *MoveToPoints[i];
        setTransparency(g, 0);
        if (mMoveStep < 0) {
            qint64 w = r.Width;
            qint64 h = r.Height;
            if (p.Left + r.Width > labelWid)
                w = labelWid - p.Left;
            if (p.Top + r.Height > labelHei)
                h = labelHei - p.Top;
            drawPart(g, QRectF(double(viewX + p.Left), double(viewY + p.Top), double(w), double(h)), image,
                     QRectF(double(xPos + r.Left), double(yPos + r.Top), double(w), double(h)));
        } else {
            drawPart(g, QRectF(double(viewX + p.Left), double(viewY + p.Top), double(r.Width), double(r.Height)),
                     image, QRectF(double(xPos + r.Left), double(yPos + r.Top), double(r.Width), double(r.Height)));
            if (i == hoverMoveObject) {
                setTransparency(g, 0);
                outline(g, viewX + p.Left, viewY + p.Top, r.Width, r.Height, kSectionBlue, 2);
            } else {
                setTransparency(g, 50);
                outline(g, viewX + p.Left, viewY + p.Top, r.Width, r.Height, Qt::black, 2);
            }
        }
    }
    setTransparency(g, 0);
}

// Step 14: the hint bar along the bottom while move sections are edited.
void SelectCanvasModel::paintHintBar(QPainter &g, int gW, int gH) const
{
    setTransparency(g, 50);
    fill(g, 0, gH - 35, gW, 35, Qt::black);
    setTransparency(g, 0);
    QString text;
    if (mMoveStep == 1)
        text = QStringLiteral("Click and drag over the area you wish to move");
    else if (mMoveStep == 0 && !MoveFromRects.isEmpty())
        text = QStringLiteral("Click and drag areas to move them");
    else if (mMoveStep == 0)
        text = QStringLiteral("Use the pallette to the right to add an area");
    if (!text.isEmpty()) {
        const TextStamp &hint = stamp(text, 18);
        drawAtBaseline(g, hint, (gW - hint.width) / 2.0, gH - (35 - hint.ascent) / 2.0, Qt::white);
    }
}

// Where the move sections draw, outlines included: what a section drag
// changes on the canvas.
QRegion SelectCanvasModel::sectionsArea() const
{
    QRegion area;
    for (qint64 i = 0; i < MoveFromRects.size() && i < MoveToPoints.size(); ++i) {
        const Rect &r = *MoveFromRects[i];
        const Point &p = *MoveToPoints[i];
        // Sections and their outlines draw inside their destination; one
        // pixel more on every side costs nothing and leaves no doubt.
        const QRect drawn = canvasRectOf(viewX + p.Left, viewY + p.Top, r.Width, r.Height);
        if (!drawn.isEmpty())
            area += drawn.adjusted(-1, -1, 1, 1);
    }
    return area;
}

bool SelectCanvasModel::BackdropKey::operator==(const BackdropKey &o) const
{
    return size == o.size && view == o.view && pos == o.pos && label == o.label && crop == o.crop
        && picture == o.picture && faded == o.faded && moveStep == o.moveStep && noSections == o.noSections;
}

bool SelectCanvasModel::paint(QPainter &g, int gW, int gH) const
{
    if (image.isNull()) {
        setTransparency(g, 0);
        fill(g, 0, 0, gW, gH, kWorkArea);
        const QString text = QString::fromLatin1(adjusting ? kDropHintAdjusting : kDropHintNew);
        const TextStamp &hint = stamp(text, 20);
        drawAtBaseline(g, hint, (gW - hint.width) / 2.0, (gH - hint.ascent) / 2.0, Qt::white);
        return true;
    }

    const bool dymo = App::driverType == QLatin1String("Dymo");
    const bool hasFrame = labelWid >= 1 && labelHei >= 1;
    const bool bar = mMoveStep >= 0;

    // What stays the same while move sections or the crop outline are
    // dragged (the work area, the faded page, the shadow, the frame, its
    // content and the hint bar) is kept as a picture of the canvas once the
    // same backdrop is painted twice in a row, and copied in one piece: a
    // drag of a section then costs that copy and the sections. A drag of the
    // page changes the backdrop at every step and paints it afresh. The
    // Dymo band, which depends on what was drawn before it, and painters
    // that scale are always painted afresh.
    const bool cacheable = hasFrame && !dymo && g.transform().isIdentity() && g.device()
        && g.device()->devicePixelRatio() == 1;
    BackdropKey key;
    if (cacheable) {
        const Rect &c = *cropRect;
        key.size = QSize(gW, gH);
        key.view = QPoint(int(clampCoord(viewX)), int(clampCoord(viewY)));
        key.pos = QPoint(int(clampCoord(xPos)), int(clampCoord(yPos)));
        key.label = QSize(int(clampCoord(labelWid)), int(clampCoord(labelHei)));
        key.crop = QRect(int(clampCoord(c.Left)), int(clampCoord(c.Top)), int(clampCoord(c.Width)),
                         int(clampCoord(c.Height)));
        key.picture = image.cacheKey();
        key.faded = fadedPicture().cacheKey();
        key.moveStep = mMoveStep;
        key.noSections = MoveFromRects.isEmpty();
    }
    const bool seenBefore = cacheable && m_backdropKey && *m_backdropKey == key;
    if (cacheable && !seenBefore) {
        m_backdropKey = key;
        m_backdrop = QImage();
        m_backdropWithBar = QImage();
    } else if (!cacheable) {
        m_backdropKey.reset();
        m_backdrop = QImage();
        m_backdropWithBar = QImage();
    }
    if (seenBefore && m_backdrop.isNull()) {
        m_backdrop = QImage(gW, gH, QImage::Format_RGB32);
        QPainter p(&m_backdrop);
        paintBackdrop(p, gW, gH);
        p.end();
        m_backdropWithBar = m_backdrop;
        if (bar) {
            QPainter b(&m_backdropWithBar);
            paintHintBar(b, gW, gH);
        }
    }

    if (seenBefore) {
        setTransparency(g, 0);
        g.drawImage(0, 0, m_backdropWithBar);
    } else if (!paintBackdrop(g, gW, gH)) {
        return false;
    }

    // The colour and pen that the steps below leave set, for the Dymo band.
    QColor colour = Qt::white;
    int penWidth = 1;
    if (!MoveFromRects.isEmpty()) {
        colour = kSectionBlue;
        penWidth = 2;
        paintSections(g);
    }

    const Rect &c = *cropRect;
    if (mcrops && mMoveStep == -1) {
        colour = accentColor;
        penWidth = 2;
        setTransparency(g, 0);
        const double X0 = double(viewX + c.Left);
        const double Y0 = double(viewY + c.Top);
        const double W = double(c.Width);
        const double H = double(c.Height);
        outline(g, viewX + c.Left, viewY + c.Top, c.Width, c.Height, colour, 2);
        g.fillRect(QRectF(X0 + (W - 10) / 2, Y0 - 1, 10, 4), colour);
        g.fillRect(QRectF(X0 + (W - 10) / 2, Y0 + H - 3, 10, 4), colour);
        g.fillRect(QRectF(X0 - 1, Y0 + (H - 10) / 2, 4, 10), colour);
        g.fillRect(QRectF(X0 + W - 3, Y0 + (H - 10) / 2, 4, 10), colour);
    }

    if (bar) {
        colour = Qt::white;
        if (!seenBefore) {
            paintHintBar(g, gW, gH);
        } else {
            // The copied backdrop holds the bar already. Where a section
            // reaches into it, the bar belongs over the section: that part is
            // painted again in order (backdrop, sections, bar).
            const QRect barRect(0, gH - 35, gW, 35);
            const QRegion over = MoveFromRects.isEmpty() ? QRegion() : sectionsArea().intersected(barRect);
            if (!over.isEmpty()) {
                g.save();
                g.setClipRegion(over, Qt::IntersectClip);
                setTransparency(g, 0);
                g.drawImage(0, 0, m_backdrop);
                paintSections(g);
                paintHintBar(g, gW, gH);
                g.restore();
            }
        }
    }

    if (dymo) {
        // Centred on the canvas: the band marks where the printer's head
        // cannot reach, wherever the frame has been scrolled to.
        setTransparency(g, 0);
        const double BX = (gW - labelWid) / 2.0;
        const double BY = (gH - labelHei) / 2.0;
        g.fillRect(QRectF(BX, BY, double(labelWid), 22), colour);
        g.setPen(QPen(Qt::black, penWidth));
        g.drawLine(QPointF(BX, BY + 22), QPointF(BX + labelWid, BY + 22));
        const QString text = QStringLiteral("Dymo printers cannot print in this area");
        const TextStamp &band = stamp(text, 12);
        drawAtBaseline(g, band, (gW - std::floor(band.width)) / 2.0, BY + 14, Qt::black);
    }

    return true;
}

#include "moc_CanvasModel.cpp"
