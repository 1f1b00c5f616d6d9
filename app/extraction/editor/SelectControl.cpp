#include "SelectControl.h"

#include "SelectCanvas.h"

#include <QResizeEvent>

namespace {
// Design size of the container and of its scroll bars.
constexpr int kDesignWidth = 894;
constexpr int kDesignHeight = 527;
constexpr int kBarThickness = 15;

QScrollBar *makeScroller(Qt::Orientation orientation, QWidget *parent, const char *name)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true); // live scrolling
    bar->setEnabled(false);
    return bar;
}
} // namespace

SelectControl::SelectControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectControl"));
    setFocusPolicy(Qt::NoFocus);
    resize(kDesignWidth, kDesignHeight);

    // The canvas, with its starting values, through its setters.
    m_canvas = new SelectCanvas(this);
    SelectCanvasModel &canvas = m_canvas->model();
    canvas.setAcross(0);
    canvas.setDown(0);
    canvas.setHSpace(0);
    canvas.setVSpace(0);
    canvas.setCrops(false);
    canvas.setMoveStep(-1);
    canvas.setPDFPage(0); // ignored: the page stays 1
    canvas.myScale = 100.0;
    canvas.rotation = 0;
    canvas.labelWid = 288;
    canvas.labelHei = 432;
    canvas.labelWidIn = 0;
    canvas.labelHeiIn = 0;
    canvas.scaledWid = 0;
    canvas.scaledHei = 0;
    canvas.startXPos = canvas.startYPos = SelectCanvasModel::kEditorUnsetStart;
    canvas.startXmm = canvas.startYmm = double(SelectCanvasModel::kEditorUnsetStart);
    canvas.xPos = canvas.yPos = -1;
    canvas.xOff = canvas.yOff = 0;
    canvas.hoverMoveObject = -1;
    canvas.hoverObj = canvas.hasSelection = canvas.adjusting = false;
    canvas.addingMoveSelection = 0;

    connect(&canvas, &SelectCanvasModel::Redrew, this, &SelectControl::RedrewCanvas);
    connect(&canvas, &SelectCanvasModel::MoveSelectionChanged, this, &SelectControl::MoveSelectionChanged);
    connect(&canvas, &SelectCanvasModel::AddedMoveSection, this, &SelectControl::editCanvas_AddedMoveSection);
    connect(&canvas, &SelectCanvasModel::MovedMoveSection, this, &SelectControl::MovedMoveSection);
    connect(&canvas, &SelectCanvasModel::ResizedMoveSection, this, &SelectControl::ResizedMoveSection);
    connect(&canvas, &SelectCanvasModel::RemovedMoveSection, this, &SelectControl::RemovedMoveSection);
    connect(&canvas, &SelectCanvasModel::FileDropped, this, &SelectControl::FileDropped);

    m_vert = makeScroller(Qt::Vertical, this, "vertScroller");
    m_canvas->setVerticalScrollbar(m_vert);
    connect(m_vert, &QScrollBar::valueChanged, this, &SelectControl::vertScroller_ValueChanged);
    m_horiz = makeScroller(Qt::Horizontal, this, "horizScroller");
    m_canvas->setHorizontalScrollbar(m_horiz);
    connect(m_horiz, &QScrollBar::valueChanged, this, &SelectControl::horizScroller_ValueChanged);

    // A one-pixel dark line over the top of the vertical scroll bar.
    m_rectangle = new QFrame(this);
    m_rectangle->setObjectName(QStringLiteral("Rectangle1"));
    m_rectangle->setAutoFillBackground(true);
    QPalette black = m_rectangle->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_rectangle->setPalette(black);

    setTabOrder(m_canvas, m_vert);
    setTabOrder(m_vert, m_horiz);
    layOut();
}

void SelectControl::layOut()
{
    const int w = width();
    const int h = height();
    const int canvasW = w - kBarThickness;
    const int canvasH = h - kBarThickness - 1; // a 15 x 16 corner stays empty
    m_canvas->setGeometry(0, 0, canvasW, canvasH);
    m_vert->setGeometry(canvasW, 0, kBarThickness, canvasH);
    m_horiz->setGeometry(0, canvasH, canvasW, kBarThickness);
    m_rectangle->setGeometry(canvasW, 0, kBarThickness, 1);
    m_rectangle->raise();
}

void SelectControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
    m_canvas->model().setCanvasSize(m_canvas->width(), m_canvas->height());
    m_canvas->model().resize();
}

void SelectControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_canvas->setFocus();
}

void SelectControl::editCanvas_AddedMoveSection(int index)
{
    const SelectCanvasModel &canvas = m_canvas->model();
    if (index < 0 || index >= canvas.MoveFromRects.size() || index >= canvas.MoveToPoints.size())
        return;
    emit AddedMoveSection(canvas.MoveFromRects[index], canvas.MoveToPoints[index]);
}

void SelectControl::vertScroller_ValueChanged()
{
    m_canvas->update();
}

void SelectControl::horizScroller_ValueChanged()
{
    m_canvas->update();
}

void SelectControl::setImageLocation(const QString &file)
{
    m_canvas->model().setImageLocation(file);
}

void SelectControl::setLabelSize(double width, double height, const QString &unit)
{
    m_canvas->model().setLabelSize(width, height, unit);
}

void SelectControl::setPosition(double x, double y, bool inInches)
{
    m_canvas->model().setPosition(x, y, inInches);
}

void SelectControl::setRotation(qint64 degrees)
{
    m_canvas->model().setRotation(degrees);
}

bool SelectControl::setScale(double percent)
{
    return m_canvas->model().setScale(percent);
}

void SelectControl::setStartPosition(double x, double y, bool inInches)
{
    m_canvas->model().setStartPosition(x, y, inInches);
}

#include "moc_SelectControl.cpp"
