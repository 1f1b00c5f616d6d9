#pragma once

#include "Rect.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class SelectCanvas;

// The move-areas palette: one row per move section of the page canvas, a
// thumbnail of the section's source area and its destination in millimetres,
// and the buttons "+", "-" and "Done". It owns no section data: user actions
// become events, and the owner reports the canvas's changes back through the
// operations below.
class AreasPallette : public QWidget {
    Q_OBJECT
public:
    explicit AreasPallette(QWidget *parent = nullptr);

    // The canvas the thumbnails are cut from.
    QPointer<SelectCanvas> selCanvas;
    // True while ChangeSelection moves the selection.
    bool setting = false;

    void LoadAreas(const QVector<RectRef> &sources, const QVector<PointRef> &destinations);
    void AddedArea(const RectRef &source, const PointRef &destination);
    void AreasMoved(const RectRef &source, const PointRef &destination, int row);
    void ChangeSelection(int row);
    void RemovedArea(int row);

    QTableWidget *areasList() const { return m_list; }
    QPushButton *areasAddBtn() const { return m_add; }
    QPushButton *areasRemBtn() const { return m_remove; }
    QPushButton *areasDoneBtn() const { return m_done; }
    // The record a row stands for (the canvas's own), or none.
    RectRef rowTag(int row) const;
    int selectedRow() const;

signals:
    void AddArea();
    void AreasDone();
    void RemoveArea(int row);
    void SelectionChanged(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void areasList_Change();
    void areasRemBtn_Action();

private:
    void appendRow(const RectRef &source, const PointRef &destination);
    void layOut();

    QLabel *m_label = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_add = nullptr;
    QTableWidget *m_list = nullptr;
    QPushButton *m_done = nullptr;
    QFrame *m_topLine = nullptr;
    QFrame *m_leftLine = nullptr;
    int m_doneRight = -1; // "Done"'s distance from the right edge, once opened
};
