#pragma once

#include "CanvasModel.h"

#include <QComboBox>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <memory>

class QWheelEvent;

// A QScrollBar as the canvas model sees it.
class ScrollBarAxis : public ScrollAxis {
public:
    explicit ScrollBarAxis(QScrollBar *bar) : m_bar(bar) {}
    int value() const override { return m_bar ? m_bar->value() : 0; }
    void setValue(int value) override;
    int maximum() const override { return m_bar ? m_bar->maximum() : 0; }
    void setMaximum(int maximum) override;
    bool isEnabled() const override { return m_bar && m_bar->isEnabled(); }
    void setEnabled(bool enabled) override;
    QScrollBar *bar() const { return m_bar; }

private:
    QPointer<QScrollBar> m_bar;
};

// Wheel and trackpad movement in canvas pixels, positive to the right and
// down: one notch of a wheel is 10 pixels, a trackpad gives its own pixels.
QPoint wheelSteps(const QWheelEvent *event);

// The page canvas: the widget that shows SelectCanvasModel and feeds it the
// pointer, keys, wheel and dropped files. The window and the settings reach
// the canvas's state through model().
class SelectCanvas : public QWidget {
    Q_OBJECT
public:
    explicit SelectCanvas(QWidget *parent = nullptr);

    SelectCanvasModel &model() { return m_model; }
    const SelectCanvasModel &model() const { return m_model; }

    // The window's page popup; the canvas refills it when a PDF arrives.
    QPointer<QComboBox> pdfPagesPopup;

    // The container's scroll bars (their Open handlers hand them over).
    void setHorizontalScrollbar(QScrollBar *bar);
    void setVerticalScrollbar(QScrollBar *bar);

    // Key codes the model knows: Backspace 8, arrows 28 to 31, else the
    // first character of the key's text.
    static int keyCode(int qtKey, const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void Event_Open();
    void fillPagePopup(int count);

    SelectCanvasModel m_model;
    std::unique_ptr<ScrollBarAxis> m_horizontal;
    std::unique_ptr<ScrollBarAxis> m_vertical;
    bool m_opened = false;
};
