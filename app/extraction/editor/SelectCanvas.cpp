#include "SelectCanvas.h"

#include "Controls.h"
#include "DialogHook.h"
#include "Pictures.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QWheelEvent>

void ScrollBarAxis::setValue(int value)
{
    if (m_bar)
        m_bar->setValue(value);
}

void ScrollBarAxis::setMaximum(int maximum)
{
    if (m_bar)
        m_bar->setMaximum(maximum);
}

void ScrollBarAxis::setEnabled(bool enabled)
{
    if (m_bar)
        m_bar->setEnabled(enabled);
}

QPoint wheelSteps(const QWheelEvent *event)
{
    if (!event->pixelDelta().isNull())
        return -event->pixelDelta();
    return -event->angleDelta() * 10 / 120;
}

SelectCanvas::SelectCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editCanvas"));
    setMouseTracking(true); // hover tracking needs moves without a button
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Every paint covers the area it repaints: the whole canvas, or the part
    // a drag of a section or of the crop outline changed.
    setAttribute(Qt::WA_OpaquePaintEvent);

    connect(&m_model, &SelectCanvasModel::repaintRequested, this, qOverload<>(&QWidget::update));
    connect(&m_model, &SelectCanvasModel::repaintAreaRequested, this, qOverload<const QRegion &>(&QWidget::update));
    connect(&m_model, &SelectCanvasModel::pagesChanged, this, &SelectCanvas::fillPagePopup);
    // The one message of a failed load or a refused scale; the window adds none.
    connect(&m_model, &SelectCanvasModel::loadFailed, this,
            [](const QString &message) { DialogHook::msgBox(Translator::Localise(message)); });
}

void SelectCanvas::setHorizontalScrollbar(QScrollBar *bar)
{
    m_horizontal = std::make_unique<ScrollBarAxis>(bar);
    m_model.horizontalScrollbar = m_horizontal.get();
}

void SelectCanvas::setVerticalScrollbar(QScrollBar *bar)
{
    m_vertical = std::make_unique<ScrollBarAxis>(bar);
    m_model.verticalScrollbar = m_vertical.get();
}

int SelectCanvas::keyCode(int qtKey, const QString &text)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return SelectCanvasModel::kBackspace;
    case Qt::Key_Left:
        return SelectCanvasModel::kLeft;
    case Qt::Key_Right:
        return SelectCanvasModel::kRight;
    case Qt::Key_Up:
        return SelectCanvasModel::kUp;
    case Qt::Key_Down:
        return SelectCanvasModel::kDown;
    default:
        return text.isEmpty() ? 0 : text.at(0).unicode();
    }
}

void SelectCanvas::fillPagePopup(int count)
{
    if (!pdfPagesPopup)
        return;
    {
        // A combo box selects its first row on the first addItem; the
        // window's handler hears one selection, below.
        const QSignalBlocker quiet(pdfPagesPopup);
        pdfPagesPopup->clear();
        for (int page = 1; page <= std::max(count, 1); ++page)
            pdfPagesPopup->addItem(QString::number(page));
        pdfPagesPopup->setCurrentIndex(-1);
    }
    pdfPagesPopup->setEnabled(count > 1);
    pdfPagesPopup->setCurrentIndex(0);
}

void SelectCanvas::Event_Open()
{
    setAcceptDrops(true);
    m_model.setCanvasSize(width(), height());
    m_model.resize();
}

void SelectCanvas::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        Event_Open();
    }
}

void SelectCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model.setCanvasSize(width(), height());
}

void SelectCanvas::paintEvent(QPaintEvent *)
{
    m_model.accentColor = MainMod::AccentColor();
    m_model.setCanvasSize(width(), height());
    {
        // The frame's place sets the scroll bars; their change signals would
        // only ask for this same paint again.
        const QSignalBlocker quietH(m_horizontal ? m_horizontal->bar() : nullptr);
        const QSignalBlocker quietV(m_vertical ? m_vertical->bar() : nullptr);
        m_model.fitView();
    }
    QPainter g(this);
    const bool complete = m_model.paint(g, width(), height());
    g.end();
    if (parentWidget())
        parentWidget()->setWindowTitle(m_model.title());
    if (complete)
        emit m_model.Redrew();
}

void SelectCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (m_model.mouseDown(at.x(), at.y()))
        event->accept();
}

void SelectCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->buttons() != Qt::NoButton)
        m_model.mouseDrag(at.x(), at.y());
    else
        m_model.mouseMove(at.x(), at.y());
}

void SelectCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    m_model.mouseUp(at.x(), at.y());
}

void SelectCanvas::wheelEvent(QWheelEvent *event)
{
    const QPoint steps = wheelSteps(event);
    if (!m_model.mouseWheel(steps.x(), steps.y()))
        event->ignore();
}

void SelectCanvas::keyPressEvent(QKeyEvent *event)
{
    // Escape, which the page does not use, goes on to the window (which
    // closes or declines with it). Every other key is taken; the edit
    // happens when it is released.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    m_model.keyDown(keyCode(event->key(), event->text()));
    event->accept();
}

void SelectCanvas::keyReleaseEvent(QKeyEvent *event)
{
    // One step per press: a held key's repeated releases do not count.
    if (event->isAutoRepeat())
        return;
    m_model.keyUp(keyCode(event->key(), event->text()));
}

void SelectCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void SelectCanvas::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return;
    // Only the first file of a drop counts.
    const QUrl first = data->urls().first();
    if (!first.isLocalFile())
        return;
    event->acceptProposedAction();
    m_model.dropFile(first.toLocalFile());
}
