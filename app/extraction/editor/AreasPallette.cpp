/*
 * Shows the move sections as table rows and reports what the user does with them, while the owner
 * keeps the sections themselves. Rows come in through LoadAreas and AddedArea, and the user's
 * choices go out through signals such as SelectionChanged and RemoveArea. The flag named setting
 * ties the two directions together: it is raised while code changes the list, so that the
 * selection handler does not report those changes as the user's. The delegate draws each thumbnail
 * from the canvas in selCanvas and the source area kept in the row's first cell.
 */
#include "AreasPallette.h"

#include "AreaTexts.h"
#include "CanvasModel.h"
#include "SelectCanvas.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>


namespace {

// The first cell of a row holds its RectRef under this role; the delegate reads position and size
// through it at each paint.
constexpr int kTagRole = Qt::UserRole;

// Column 0 shows a thumbnail of the section's source area, cut afresh from
// the canvas's transformed picture at every paint; column 1 shows its
// destination on two lines (the text holds a carriage return).
class AreaDelegate : public QStyledItemDelegate {
public:
    // The palette is the parent and so outlives the delegate, which keeps a plain pointer to it.
    // The canvas is looked up through the palette at each paint and may be null.
    AreaDelegate(AreasPallette *palette) : QStyledItemDelegate(palette), m_palette(palette) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != 0)
            return;
        const RectRef tag = index.data(kTagRole).value<RectRef>();
        SelectCanvas *canvas = m_palette->selCanvas;
        if (!tag || !canvas || canvas->model().image.isNull())
            return; // sections loaded without a sample page: an empty cell
        const QRect place = AreaTexts::thumbnailRect(option.rect.width(), option.rect.height(), tag->Width, tag->Height);
        if (place.isEmpty())
            return;
        const SelectCanvasModel &m = canvas->model();
        // The view uses one painter for all its cells, so the clip and the render hint set here
        // must be undone, or they would carry over to the cells drawn next.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setClipRect(option.rect);
        // The section's position counts from the label frame's corner, and adding xPos and yPos
        // turns it into a position on the picture: a frame at 20 and a Left of 30 read from pixel
        // 50.
        drawPart(*painter, QRectF(place.translated(option.rect.topLeft())), m.image,
                 QRectF(double(m.xPos + tag->Left), double(m.yPos + tag->Top), double(tag->Width), double(tag->Height)));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Changed for display only: the item keeps its carriage return, while the text layout
        // breaks the line at a line separator.
        option->text.replace(QChar(13), QChar::LineSeparator);
    }

private:
    AreasPallette *m_palette;
};

QFrame *blackLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    // A QFrame without a frame shape paints nothing of its own, so the filled background is the
    // line.
    line->setAutoFillBackground(true);
    QPalette black = line->palette();
    black.setColor(QPalette::Window, Qt::black);
    line->setPalette(black);
    return line;
}

QPushButton *button(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog an auto-default button can be pressed by Enter; these react only when used
    // directly.
    b->setAutoDefault(false);
    return b;
}

} // namespace

AreasPallette::AreasPallette(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AreasPallette"));
    setFocusPolicy(Qt::NoFocus);
    resize(240, 244);

    m_label = new QLabel(QStringLiteral("Move Areas:"), this);
    m_label->setObjectName(QStringLiteral("areasLbl"));
    m_remove = button(this, QStringLiteral("-"), "areasRemBtn");
    m_remove->setEnabled(false);
    m_add = button(this, QStringLiteral("+"), "areasAddBtn");

    m_list = new QTableWidget(0, 2, this);
    m_list->setObjectName(QStringLiteral("areasList"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Area"), QStringLiteral("To")});
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(50);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setDragEnabled(false);
    m_list->setSortingEnabled(false);
    m_list->setWordWrap(false);
    // The view does not take ownership of a delegate; the palette does, as its parent.
    m_list->setItemDelegate(new AreaDelegate(this));
    // Keys go to the focused list and not to the palette, so Backspace has to be caught at the
    // list.
    m_list->installEventFilter(this);

    m_done = button(this, QStringLiteral("Done"), "areasDoneBtn");
    m_topLine = blackLine(this, "Rectangle1");
    m_leftLine = blackLine(this, "Rectangle2");

    // This signal also fires when code changes the selection, which is why the methods below raise
    // setting around such changes.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &AreasPallette::areasList_Change);
    connect(m_add, &QPushButton::clicked, this, &AreasPallette::AddArea);
    connect(m_done, &QPushButton::clicked, this, &AreasPallette::AreasDone);
    connect(m_remove, &QPushButton::clicked, this, &AreasPallette::areasRemBtn_Action);

    setTabOrder(m_add, m_remove);
    setTabOrder(m_remove, m_list);
    setTabOrder(m_list, m_done);
    // A hidden widget gets its resize event only when it is shown, so the children are placed once
    // by hand.
    layOut();
}

// The numbers belong to a 240 x 244 palette, and the differences to that size keep the parts at
// their edges. At a width of 300 the "+" button moves from 201 to 261, still 7 pixels from the
// right, and the list takes up all extra height.
void AreasPallette::layOut()
{
    const int w = width();
    const int h = height();
    m_label->setGeometry(8, 8, 146, 20);
    m_remove->setGeometry(w - 240 + 166, 8, 32, 20);
    m_add->setGeometry(w - 240 + 201, 8, 32, 20);
    m_list->setGeometry(0, 35, w - 240 + 241, h - 244 + 169);
    const int doneLeft = m_doneRight < 0 ? 87 + (w - 240) : w - 67 - m_doneRight;
    m_done->setGeometry(doneLeft, h - 244 + 213, 67, 20);
    m_topLine->setGeometry(0, 0, w, 1);
    m_leftLine->setGeometry(0, 1, 1, h);
    m_topLine->raise();
    m_leftLine->raise();
}

void AreasPallette::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A negative m_doneRight marks a palette not yet shown. At a width of 240 the button goes to
    // 86 and m_doneRight becomes 87; widened to 300, it stands at 300 - 67 - 87 = 146. Showing the
    // palette again does not centre it anew.
    if (m_doneRight < 0) {
        // Opened: "Done" is centred, then keeps its distance from the right.
        const int left = (width() - 67) / 2;
        m_doneRight = width() - 67 - left;
        layOut();
    }
}

void AreasPallette::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

RectRef AreasPallette::rowTag(int row) const
{
    const QTableWidgetItem *item = m_list->item(row, 0);
    return item ? item->data(kTagRole).value<RectRef>() : RectRef();
}

// Whole rows and single selection leave at most one range, so its top row is the selected one; -1
// means none.
int AreasPallette::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_list->selectedRanges();
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void AreasPallette::appendRow(const RectRef &source, const PointRef &destination)
{
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    auto *area = new QTableWidgetItem(QString());
    area->setData(kTagRole, QVariant::fromValue(source));
    m_list->setItem(row, 0, area);
    m_list->setItem(row, 1, new QTableWidgetItem(destination ? AreaTexts::destinationText(*destination) : QString()));
}

// The two lists are matched by index. A source without a destination still gets its row, with an
// empty second cell, and surplus destinations are ignored.
void AreasPallette::LoadAreas(const QVector<RectRef> &sources, const QVector<PointRef> &destinations)
{
    m_list->setRowCount(0);
    for (int i = 0; i < sources.size(); ++i)
        appendRow(sources[i], i < destinations.size() ? destinations[i] : PointRef());
}

void AreasPallette::AddedArea(const RectRef &source, const PointRef &destination)
{
    appendRow(source, destination);
}

// Only the text needs changing, since the thumbnail is drawn from the source held in the first
// cell. A row that does not exist has no item and is ignored.
void AreasPallette::AreasMoved(const RectRef &, const PointRef &destination, int row)
{
    QTableWidgetItem *to = m_list->item(row, 1);
    if (to && destination)
        to->setText(AreaTexts::destinationText(*destination));
}

// The owner's way to select a row without hearing SelectionChanged in return. A row outside the
// list, such as -1, clears the selection; the current cell is separate from it in Qt and is
// dropped as well.
void AreasPallette::ChangeSelection(int row)
{
    setting = true;
    if (row < 0 || row >= m_list->rowCount()) {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    } else {
        m_list->selectRow(row);
    }
    setting = false;
    m_remove->setEnabled(selectedRow() >= 0);
}

void AreasPallette::RemovedArea(int row)
{
    if (row < 0 || row >= m_list->rowCount())
        return;
    // The list would move its selection on to the next row, and the owner
    // would hear of a choice nobody made: the selection is cleared instead.
    setting = true;
    m_list->removeRow(row);
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    setting = false;
    m_remove->setEnabled(false);
}

void AreasPallette::areasList_Change()
{
    const int row = selectedRow();
    m_remove->setEnabled(row >= 0);
    if (!setting)
        emit SelectionChanged(row);
}

// RemoveArea goes out while the row is still in the list, so its index matches the owner's
// sections. The row is then taken out here; a receiver that also called RemovedArea for it would
// remove the next row too.
void AreasPallette::areasRemBtn_Action()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    emit RemoveArea(row);
    setting = true;
    m_list->removeRow(row);
    setting = false;
    // No row stays selected; the change handler reports -1.
    if (selectedRow() >= 0) {
        // With setting lowered again, clearing a selection that moved to a neighbour runs the
        // handler, which reports -1. If nothing is selected, clearing would cause no signal, so
        // the handler is called directly.
        m_list->clearSelection();
    } else {
        areasList_Change();
    }
    m_list->setCurrentItem(nullptr);
}

bool AreasPallette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        areasRemBtn_Action();
        return true; // handled, with or without a selected row
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_AreasPallette.cpp"
