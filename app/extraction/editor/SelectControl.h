#pragma once

#include "Rect.h"

#include <QFrame>
#include <QScrollBar>
#include <QWidget>

class SelectCanvas;

// The editor container: the page canvas with its two scroll bars. It gives
// the canvas its starting values and scroll bars, keeps the label frame
// centred when it changes size, passes the focus to the canvas, and passes
// the canvas's events on (all but selectionChanged).
class SelectControl : public QWidget {
    Q_OBJECT
public:
    explicit SelectControl(QWidget *parent = nullptr);

    SelectCanvas *editCanvas() const { return m_canvas; }
    QScrollBar *vertScroller() const { return m_vert; }
    QScrollBar *horizScroller() const { return m_horiz; }
    QFrame *Rectangle1() const { return m_rectangle; }

    // Passed unchanged to the canvas.
    void setImageLocation(const QString &file);
    void setLabelSize(double width, double height, const QString &unit);
    void setPosition(double x, double y, bool inInches);
    void setRotation(qint64 degrees);
    // False when the canvas refused the scale (it keeps the one it shows).
    bool setScale(double percent);
    void setStartPosition(double x, double y, bool inInches);

signals:
    void RedrewCanvas();
    void MoveSelectionChanged(int index);
    // The canvas's own records, not copies: the size the user drags out
    // afterwards reaches whoever keeps them.
    void AddedMoveSection(RectRef source, PointRef destination);
    void MovedMoveSection(int index);
    void ResizedMoveSection(int index);
    void RemovedMoveSection(int index);
    void FileDropped(const QString &extension);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private slots:
    void editCanvas_AddedMoveSection(int index);
    void vertScroller_ValueChanged();
    void horizScroller_ValueChanged();

private:
    void layOut();

    SelectCanvas *m_canvas = nullptr;
    QScrollBar *m_vert = nullptr;
    QScrollBar *m_horiz = nullptr;
    QFrame *m_rectangle = nullptr;
};
