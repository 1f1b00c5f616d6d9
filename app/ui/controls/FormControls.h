#pragma once

// The framework controls that the windows of this application are built from
// and that Qt lacks in the form the windows expect: a page panel that raises
// its change event on every page assignment, a popup menu that may hold rows
// with none selected and carries a tag per row, a list box with per-cell
// background painting and a key hook, a canvas that hands its paint and mouse
// events to its owner, a segmented button, and the small classes that only
// give a Qt widget the name the forms use (Label, PushButton, ...).
//
// Conventions shared by all of them: events are Qt signals named as the
// forms name them (Change, Action, Paint, ...). Events whose handler answers
// "handled" carry a bool* that the handler sets; it starts false.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QUdpSocket;

// A plain label (the framework's Label; LabelT is the localising one).
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
};

// A plain push button (the framework's PushButton).
class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(QWidget *parent = nullptr);
signals:
    void Action();
};

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);
};

// A check box whose Action runs whenever its value changes, by the user or
// by code, as the forms' handlers expect.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);
signals:
    void Action();
};

// A page panel. Assigning Value shows that page and raises Change, also
// when the page is already shown (QStackedWidget only tells of a change);
// values outside 0 .. last page are ignored and raise nothing.
class PagePanel : public QStackedWidget {
    Q_OBJECT
public:
    explicit PagePanel(int pageCount, QWidget *parent = nullptr);
    int value() const { return currentIndex(); }
    void setValue(int page);
    QWidget *page(int index) const { return widget(index); }
    int pageCount() const { return count(); }
signals:
    void Change();
};

// A popup menu (drop-down list). Unlike QComboBox it may hold rows with none
// selected (ListIndex -1): adding rows never selects one by itself. Each row
// carries a tag. Change is raised whenever code assigns a valid ListIndex,
// when the user picks a different row, and when removing rows changes the
// selection.
class PopupMenu : public QComboBox {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget *parent = nullptr);
    void AddRow(const QString &text, const QVariant &tag = QVariant());
    void AddRows(const QStringList &texts);
    void DeleteAllRows();
    void RemoveRow(int row);
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int row);
    // A row's text; "-" for a separator row.
    QString List(int row) const;
    static constexpr char kSeparatorRow[] = "-";
    QVariant RowTag(int row) const { return itemData(row); }
    void setRowTag(int row, const QVariant &tag) { setItemData(row, tag); }
    // Text of the selected row, "" with none.
    QString Text() const { return currentIndex() < 0 ? QString() : currentText(); }
    // The selected row's text as the closed menu shows it: cut with "…" at
    // its end when the row is wider than the menu.
    QString shownText() const;
signals:
    void Open();
    void Change();

protected:
    // Rows are chosen only from the opened list: the wheel passes through to
    // the window, the arrow keys open the list, and typed letters pick no row.
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A row too long for the closed menu shows its start and "…" (the style
    // would cut it off mid-letter); the opened list is as wide as its rows.
    void paintEvent(QPaintEvent *event) override;

private:
    void setIndexQuietly(int row);
    int m_last = -1;
};

// A one-line text field. KeyDown sees each key first (its text, "\r" for
// Return); a handler that sets *handled keeps the key from the field.
// MouseDown/MouseUp let a read-only field act as a button.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget *parent = nullptr);
signals:
    void KeyDown(const QString &key, bool *handled);
    void TextChange();
    void MouseDown(int x, int y, bool *handled);
    void MouseUp(int x, int y);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_claimedPress = false;
};

// A canvas: a surface whose owner draws it (Paint) and sees its mouse. A
// press that MouseDown claims brings the matching MouseUp. Backdrop is drawn
// at the top left before Paint; HelpTag is the tooltip.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget *parent = nullptr);
    QPixmap backdrop() const { return m_backdrop; }
    void setBackdrop(const QPixmap &picture);
signals:
    void Paint(QPainter *g);
    void MouseDown(int x, int y, bool *handled);
    void MouseUp(int x, int y);
    void MouseMove(int x, int y);
    void MouseEnter();
    void MouseExit();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_backdrop;
    bool m_claimedPress = false;
};

// A list box: rows of text cells with a tag per row. ColumnWidths takes the
// forms' text ("85%,0,0,15%": per cent of the width, or pixels; 0 hides the
// column; "*" takes the width the others leave). CellBackgroundPaint runs before each cell is drawn, with the
// painter's origin at the cell's top left; KeyDown sees keys first.
class Listbox : public QTableWidget {
    Q_OBJECT
public:
    explicit Listbox(int columns = 1, QWidget *parent = nullptr);
    void setColumnWidths(const QString &widths);
    QString columnWidths() const { return m_widths; }
    void AddRow(const QStringList &cells);
    void DeleteAllRows();
    void RemoveRow(int row);
    int ListCount() const { return rowCount(); }
    int ListIndex() const;
    void setListIndex(int row);
    QString Cell(int row, int column) const;
    QVariant RowTag(int row) const;
    void setRowTag(int row, const QVariant &tag);
    // Runs the paint hook for one cell on the given painter (used by the
    // delegate; public so the hook can be driven without a screen).
    bool paintCellBackground(QPainter *g, int row, int column, const QRect &cell);
signals:
    void CellBackgroundPaint(QPainter *g, int row, int column, bool *handled);
    void KeyDown(const QString &key, bool *handled);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColumnWidths();
    QString m_widths;
};

// A segmented button: a row of captions of which one is selected; a click
// selects its segment and raises Action with its index.
class SegmentedButton : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedButton(QWidget *parent = nullptr);
    void addSegment(const QString &caption, int width, bool selected);
    // Spreads the segments evenly over the control's width.
    void sizeToFit();
    int segmentCount() const;
    QString segmentCaption(int index) const;
    int segmentWidth(int index) const;
    // The segment's button (Tab visits each), or null.
    QPushButton *segment(int index) const;
    // The selected segment is filled in this colour with this text colour:
    // the style's own pressed shade stands out too little to tell the choice.
    void setSelectionColours(const QColor &fill, const QColor &text);
    int selectedSegmentIndex() const;
    void setSelectedSegmentIndex(int index);
signals:
    void Action(int index);

private:
    QButtonGroup *m_group;
    QList<QPushButton *> m_segments;
};

// A timer of the forms: Mode off, single or multiple, Period in ms.
class Timer : public QObject {
    Q_OBJECT
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };
    explicit Timer(QObject *parent = nullptr);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    int period() const { return m_timer.interval(); }
    void setPeriod(int milliseconds) { m_timer.setInterval(milliseconds); }
signals:
    void Action();

private:
    QTimer m_timer;
    Mode m_mode = ModeOff;
};

// A UDP socket of the forms: created unbound with its port set; Connect
// binds it. DataAvailable is raised per arriving datagram, Error with the
// error code (105: the port is taken).
class UDPSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kAddressInUse = 105;
    explicit UDPSocket(QObject *parent = nullptr);
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    int routerHops() const { return m_hops; }
    void setRouterHops(int hops) { m_hops = hops; }
    bool sendToSelf() const { return m_sendToSelf; }
    void setSendToSelf(bool on) { m_sendToSelf = on; }
    bool isConnected() const;
    // Binds to the port on every interface; false (and Error) when it fails.
    bool Connect();
    void Close();
    QUdpSocket *socket() const { return m_socket; }
signals:
    void DataAvailable();
    void Error(int code);

private:
    QUdpSocket *m_socket;
    int m_port = 0;
    int m_hops = 32;
    bool m_sendToSelf = true;
};
