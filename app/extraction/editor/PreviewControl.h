#pragma once

#include "LabelPreview.h"

#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <memory>

class SelectCanvas;
class ScrollBarAxis;

// The label preview: the labels that the linked page canvas's recipe cuts
// out of the page, in one row (see paintPreview). It only reads the canvas.
class labelPreviewCanvas : public QWidget {
    Q_OBJECT
public:
    explicit labelPreviewCanvas(QWidget *parent = nullptr);
    ~labelPreviewCanvas() override;

    void setSelectionCanvas(SelectCanvas *canvas); // no repaint
    SelectCanvas *selectionCanvas() const { return m_canvas; }
    void setHorizontalScrollbar(QScrollBar *bar);
    // What the last paint laid out.
    const PreviewLayout &lastLayout() const { return m_layout; }

signals:
    void MouseWheel(int deltaX, int deltaY);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<SelectCanvas> m_canvas;
    std::unique_ptr<ScrollBarAxis> m_scroll;
    PreviewLayout m_layout;
};

// The preview container: the label preview with a horizontal scroll bar
// under it; a sideways wheel over the preview moves the scroll bar.
class PreviewControl : public QWidget {
    Q_OBJECT
public:
    explicit PreviewControl(QWidget *parent = nullptr);

    labelPreviewCanvas *previewCanvas() const { return m_preview; }
    QScrollBar *previewScroller() const { return m_scroller; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void previewScroller_ValueChanged();
    void previewCanvas_MouseWheel(int deltaX, int deltaY);

private:
    labelPreviewCanvas *m_preview = nullptr;
    QScrollBar *m_scroller = nullptr;
};
