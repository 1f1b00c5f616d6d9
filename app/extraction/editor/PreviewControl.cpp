#include "PreviewControl.h"

#include "SelectCanvas.h"

#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

labelPreviewCanvas::labelPreviewCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewCanvas"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

labelPreviewCanvas::~labelPreviewCanvas() = default;

void labelPreviewCanvas::setSelectionCanvas(SelectCanvas *canvas)
{
    m_canvas = canvas;
}

void labelPreviewCanvas::setHorizontalScrollbar(QScrollBar *bar)
{
    m_scroll = std::make_unique<ScrollBarAxis>(bar);
}

void labelPreviewCanvas::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // The paint sets the scroll bar; its change would only repaint again.
    const QSignalBlocker quiet(m_scroll ? m_scroll->bar() : nullptr);
    m_layout = paintPreview(g, width(), height(), m_canvas ? &m_canvas->model() : nullptr, m_scroll.get());
}

void labelPreviewCanvas::wheelEvent(QWheelEvent *event)
{
    const QPoint steps = wheelSteps(event);
    emit MouseWheel(steps.x(), steps.y());
    event->ignore(); // not marked as handled
}

PreviewControl::PreviewControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewControl"));
    setFocusPolicy(Qt::NoFocus);
    resize(818, 236);
    m_preview = new labelPreviewCanvas(this);
    m_scroller = new QScrollBar(Qt::Horizontal, this);
    m_scroller->setObjectName(QStringLiteral("previewScroller"));
    m_scroller->setRange(0, 100);
    m_scroller->setValue(0);
    m_scroller->setSingleStep(1);
    m_scroller->setPageStep(20);
    m_scroller->setTracking(true);
    m_scroller->setEnabled(false);
    m_preview->setHorizontalScrollbar(m_scroller);
    connect(m_scroller, &QScrollBar::valueChanged, this, &PreviewControl::previewScroller_ValueChanged);
    connect(m_preview, &labelPreviewCanvas::MouseWheel, this, &PreviewControl::previewCanvas_MouseWheel);
    setTabOrder(m_preview, m_scroller);
}

void PreviewControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_preview->setGeometry(0, 0, width(), height() - 15);
    m_scroller->setGeometry(0, height() - 15, width(), 15);
}

void PreviewControl::previewScroller_ValueChanged()
{
    m_preview->update();
}

void PreviewControl::previewCanvas_MouseWheel(int deltaX, int)
{
    if (deltaX != 0)
        m_scroller->setValue(m_scroller->value() + deltaX);
}

#include "moc_PreviewControl.cpp"
