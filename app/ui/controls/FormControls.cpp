#include "FormControls.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QUdpSocket>

Q_LOGGING_CATEGORY(lcControls, "cardovel.ui.controls")

Label::Label(QWidget *parent)
    : QLabel(parent)
{
}

PushButton::PushButton(QWidget *parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButton::Action);
}

ProgressBar::ProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
}

CheckBox::CheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this, &CheckBox::Action);
}

// --- PagePanel ---------------------------------------------------------------

PagePanel::PagePanel(int pageCount, QWidget *parent)
    : QStackedWidget(parent)
{
    for (int i = 0; i < pageCount; ++i) {
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        addWidget(page);
    }
    setCurrentIndex(0);
}

void PagePanel::setValue(int page)
{
    if (page < 0 || page >= count())
        return;
    setCurrentIndex(page);
    emit Change();
}

// --- PopupMenu ---------------------------------------------------------------

PopupMenu::PopupMenu(QWidget *parent)
    : QComboBox(parent)
{
    // Only a pick of another row is a change; re-picking the shown row is not.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        if (row == m_last)
            return;
        m_last = row;
        emit Change();
    });
}

// A combo box takes the wheel, the arrow keys and typed letters as a choice
// of each row they pass over. A popup menu's handlers act on every choice
// (the size popup adds the size at once), so a scroll over the window or a
// key meant to open the menu must not choose anything.
void PopupMenu::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void PopupMenu::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        showPopup();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && event->key() != Qt::Key_Space) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

QString PopupMenu::shownText() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    QString text = opt.currentText;
    if (currentIndex() < 0 && !placeholderText().isEmpty())
        text = placeholderText();
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (!opt.currentIcon.isNull())
        field.setLeft(field.left() + opt.iconSize.width() + 4);
    // The label is drawn a pixel in from each side of the field.
    return fontMetrics().elidedText(text, Qt::ElideRight, field.width() - 2);
}

void PopupMenu::paintEvent(QPaintEvent *)
{
    // QComboBox's own paint, with the text elided to its field.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0 && !placeholderText().isEmpty())
        opt.palette.setBrush(QPalette::ButtonText, opt.palette.placeholderText());
    opt.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void PopupMenu::setIndexQuietly(int row)
{
    const QSignalBlocker block(this);
    setCurrentIndex(row);
    m_last = currentIndex();
}

void PopupMenu::AddRow(const QString &text, const QVariant &tag)
{
    const int before = currentIndex();
    // A "-" row divides the list: drawn as the platform draws a separator
    // (the combo box's own mark, which its item painter turns into a line),
    // and never chosen. It stays a row, so rows keep their numbers; it has
    // no text, which the painter would draw beside the line as a heading.
    const bool separator = text == kSeparatorRow;
    addItem(separator ? QString() : text, tag);
    if (separator) {
        const int row = count() - 1;
        setItemData(row, QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
        if (auto *items = qobject_cast<QStandardItemModel *>(model()))
            if (QStandardItem *item = items->item(row))
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    // QComboBox selects the first row it gets; a popup menu selects nothing.
    if (before < 0)
        setIndexQuietly(-1);
}

QString PopupMenu::List(int row) const
{
    return itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
        ? QString::fromLatin1(kSeparatorRow)
        : itemText(row);
}

void PopupMenu::AddRows(const QStringList &texts)
{
    for (const QString &text : texts)
        AddRow(text);
}

void PopupMenu::DeleteAllRows()
{
    const int before = m_last;
    {
        const QSignalBlocker block(this);
        clear();
    }
    m_last = -1;
    if (before != -1)
        emit Change();
}

void PopupMenu::RemoveRow(int row)
{
    if (row < 0 || row >= count())
        return;
    const int before = m_last;
    {
        const QSignalBlocker block(this);
        removeItem(row);
    }
    // Removing the selected row leaves none selected.
    if (before == row)
        setIndexQuietly(-1);
    else
        m_last = currentIndex();
    if (m_last != before && before == row)
        emit Change();
}

void PopupMenu::setListIndex(int row)
{
    if (row < -1 || row >= count())
        return;
    setIndexQuietly(row);
    emit Change();
}

// --- TextField ---------------------------------------------------------------

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TextField::TextChange);
}

void TextField::keyPressEvent(QKeyEvent *event)
{
    QString key = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QStringLiteral("\r");
    bool handled = false;
    emit KeyDown(key, &handled);
    if (handled)
        return;
    QLineEdit::keyPressEvent(event);
}

void TextField::mousePressEvent(QMouseEvent *event)
{
    bool handled = false;
    emit MouseDown(int(event->position().x()), int(event->position().y()), &handled);
    m_claimedPress = handled;
    QLineEdit::mousePressEvent(event);
}

void TextField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_claimedPress) {
        m_claimedPress = false;
        emit MouseUp(int(event->position().x()), int(event->position().y()));
    }
}

// --- Canvas ------------------------------------------------------------------

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void Canvas::setBackdrop(const QPixmap &picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (!m_backdrop.isNull())
        g.drawPixmap(0, 0, m_backdrop);
    emit Paint(&g);
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    bool handled = false;
    emit MouseDown(int(event->position().x()), int(event->position().y()), &handled);
    m_claimedPress = handled;
    if (!handled)
        QWidget::mousePressEvent(event);
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_claimedPress) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_claimedPress = false;
    emit MouseUp(int(event->position().x()), int(event->position().y()));
}

void Canvas::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(int(event->position().x()), int(event->position().y()));
    QWidget::mouseMoveEvent(event);
}

void Canvas::enterEvent(QEnterEvent *event)
{
    emit MouseEnter();
    QWidget::enterEvent(event);
}

void Canvas::leaveEvent(QEvent *event)
{
    emit MouseExit();
    QWidget::leaveEvent(event);
}

// --- Listbox -----------------------------------------------------------------

namespace {
// Gives the list box's owner the first word on each cell's background.
class CellPaintDelegate : public QStyledItemDelegate {
public:
    explicit CellPaintDelegate(Listbox *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_list->paintCellBackground(painter, index.row(), index.column(), option.rect);
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    Listbox *m_list;
};
} // namespace

Listbox::Listbox(int columns, QWidget *parent)
    : QTableWidget(0, columns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(25);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new CellPaintDelegate(this));
}

bool Listbox::paintCellBackground(QPainter *g, int row, int column, const QRect &cell)
{
    bool handled = false;
    g->save();
    g->setClipRect(cell);
    g->translate(cell.topLeft());
    emit CellBackgroundPaint(g, row, column, &handled);
    g->restore();
    return handled;
}

void Listbox::setColumnWidths(const QString &widths)
{
    m_widths = widths;
    applyColumnWidths();
}

// Per-cent entries share the viewport's width; plain numbers are pixels; a
// "*" entry takes what the others leave of the viewport (shared when there
// are several), so that the columns end where the viewport does.
void Listbox::applyColumnWidths()
{
    const QStringList parts = m_widths.split(',', Qt::SkipEmptyParts);
    const int total = viewport()->width();
    QList<int> widths;
    int taken = 0, stretched = 0;
    for (int c = 0; c < columnCount(); ++c) {
        const QString part = c < parts.size() ? parts.at(c).trimmed() : QString();
        int width = -1; // -1: no entry, the column keeps its width
        if (part == QLatin1String("*"))
            width = -2, ++stretched;
        else if (!part.isEmpty())
            width = part.endsWith('%') ? int(total * part.chopped(1).toDouble() / 100.0) : part.toInt();
        if (width > 0)
            taken += width;
        widths << width;
    }
    for (int c = 0; c < columnCount(); ++c) {
        int width = widths.at(c);
        if (width == -1) {
            setColumnHidden(c, false);
            continue;
        }
        if (width == -2)
            width = qMax(1, (total - taken) / stretched);
        setColumnHidden(c, width <= 0);
        if (width > 0)
            setColumnWidth(c, width);
    }
}

void Listbox::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    applyColumnWidths();
}

void Listbox::AddRow(const QStringList &cells)
{
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c)
        setItem(row, c, new QTableWidgetItem(c < cells.size() ? cells.at(c) : QString()));
    // A text wider than its column wraps: the row grows to show all of it
    // rather than cut it short.
    const int fit = sizeHintForRow(row);
    if (fit > rowHeight(row))
        setRowHeight(row, fit);
}

void Listbox::DeleteAllRows()
{
    setRowCount(0);
}

void Listbox::RemoveRow(int row)
{
    if (row >= 0 && row < rowCount())
        removeRow(row);
}

int Listbox::ListIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void Listbox::setListIndex(int row)
{
    if (row < 0 || row >= rowCount())
        clearSelection();
    else
        selectRow(row);
}

QString Listbox::Cell(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

QVariant Listbox::RowTag(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    return cell ? cell->data(Qt::UserRole) : QVariant();
}

void Listbox::setRowTag(int row, const QVariant &tag)
{
    if (QTableWidgetItem *cell = item(row, 0))
        cell->setData(Qt::UserRole, tag);
}

void Listbox::keyPressEvent(QKeyEvent *event)
{
    QString key = event->text();
    if (event->key() == Qt::Key_Backspace)
        key = QString(QChar(8));
    else if (event->key() == Qt::Key_Delete)
        key = QString(QChar(127)); // the forward delete key, as the Mac names it
    bool handled = false;
    emit KeyDown(key, &handled);
    if (!handled)
        QTableWidget::keyPressEvent(event);
}

// --- SegmentedButton -----------------------------------------------------------

SegmentedButton::SegmentedButton(QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedButton::Action);
}

void SegmentedButton::addSegment(const QString &caption, int width, bool selected)
{
    auto *segment = new QPushButton(caption, this);
    segment->setCheckable(true);
    // The control itself takes no focus; its segments do, so that the
    // keyboard can choose (Space) as the mouse does.
    segment->setFocusPolicy(Qt::StrongFocus);
    segment->setAutoDefault(false);
    segment->setFixedWidth(width);
    m_group->addButton(segment, int(m_segments.size()));
    m_segments.append(segment);
    layout()->addWidget(segment);
    if (selected)
        segment->setChecked(true);
}

void SegmentedButton::sizeToFit()
{
    if (m_segments.isEmpty())
        return;
    const int each = width() / int(m_segments.size());
    for (QPushButton *segment : m_segments)
        segment->setFixedWidth(each);
}

int SegmentedButton::segmentCount() const
{
    return int(m_segments.size());
}

QString SegmentedButton::segmentCaption(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index)->text() : QString();
}

int SegmentedButton::segmentWidth(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index)->width() : 0;
}

QPushButton *SegmentedButton::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index) : nullptr;
}

void SegmentedButton::setSelectionColours(const QColor &fill, const QColor &text)
{
    // Both states drawn alike, so that the selected one differs by its fill
    // alone and not by its size.
    const QString sheet = QStringLiteral("QPushButton { background: palette(button); color: palette(button-text); "
                                         "border: 1px solid palette(mid); border-radius: 3px; padding: 2px 6px; }"
                                         "QPushButton:checked { background: %1; color: %2; border-color: %3; }"
                                         "QPushButton:focus { border: 2px solid palette(window-text); }")
                              .arg(fill.name(), text.name(), fill.darker(130).name());
    for (QPushButton *segment : std::as_const(m_segments))
        segment->setStyleSheet(sheet);
}

int SegmentedButton::selectedSegmentIndex() const
{
    return m_group->checkedId();
}

void SegmentedButton::setSelectedSegmentIndex(int index)
{
    if (index >= 0 && index < m_segments.size())
        m_segments.at(index)->setChecked(true);
}

// --- Timer -------------------------------------------------------------------

Timer::Timer(QObject *parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_mode == ModeSingle)
            m_mode = ModeOff;
        emit Action();
    });
}

void Timer::setMode(Mode mode)
{
    m_mode = mode;
    m_timer.stop();
    if (mode == ModeOff)
        return;
    m_timer.setSingleShot(mode == ModeSingle);
    m_timer.start();
}

// --- UDPSocket ---------------------------------------------------------------

UDPSocket::UDPSocket(QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &UDPSocket::DataAvailable);
    connect(m_socket, &QUdpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        emit Error(error == QAbstractSocket::AddressInUseError ? kAddressInUse : int(error));
    });
}

bool UDPSocket::isConnected() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

bool UDPSocket::Connect()
{
    // Another copy of the application holding the port must be told apart
    // from a free port, so the socket is not shared.
    if (!m_socket->bind(QHostAddress::AnyIPv4, quint16(m_port), QUdpSocket::DontShareAddress)) {
        qCWarning(lcControls) << "UDP port" << m_port << "could not be bound:" << m_socket->errorString();
        return false;
    }
    m_socket->setSocketOption(QAbstractSocket::MulticastTtlOption, m_hops);
    m_socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, m_sendToSelf ? 1 : 0);
    return true;
}

void UDPSocket::Close()
{
    m_socket->close();
}

#include "moc_FormControls.cpp"
