#pragma once

#include <QPointF>
#include <QStringList>
#include <QWidget>

class Canvas;
class QPainter;

// The icon tab bar: a row of icon-only tabs drawn with the Material Symbols
// font, one of which is selected. Each tab has a name (its tooltip, and what
// SelectTabWithName looks for) and an icon name (a Material Symbols name).
// Every selection is reported once through SelectedTabChanged, also when the
// tab was already selected. The bar knows nothing of what its tabs stand for.
class TabView : public QWidget {
    Q_OBJECT
public:
    // How the selected tab is marked: 0 fills it in the accent colour; any
    // other value marks nothing.
    enum SelectionTypes : qint64 { Filled = 0 };

    explicit TabView(QWidget *parent = nullptr);

    // --- design-time values (set before the control opens) ---
    // One line per tab, lines split at CR, each "name TAB icon name".
    QString InitialNames;
    int CornerRadius = 20;
    int FontSize = 22;
    qint64 SelectionType = Filled;
    bool ShowTitles = false; // kept for the forms; the bar draws icons only
    // What the bar is seen against (its owner may draw a band under it);
    // invalid: the palette's window colour. The selected tab's fill stands
    // out from it at 3:1.
    QColor CueBackground;

    // --- tab list ---
    QStringList Tabs;
    QStringList Icons;

    // --- pointer state (read and written by painting and the mouse) ---
    int Hovering = -1;
    bool Down = false;
    QPointF MousePos{-1, -1};

    // The form's canvas, on which the bar draws itself.
    Canvas *tabsDraw() const { return m_tabsDraw; }

    // Reads InitialNames into the tab list, repaints and raises Open. Runs
    // once; showing the control runs it too.
    void open();

    QString TabIconAt(int index) const;
    void setTabIconAt(int index, const QString &iconName);
    QString TabNameAt(int index) const;
    void setTabNameAt(int index, const QString &name);
    void AddTab(const QString &name, const QString &iconName);

    qint64 SelectedTab() const { return mSelectedTab; }
    void setSelectedTab(qint64 index);
    virtual void SelectTabAtIndex(qint64 index);
    virtual void SelectTabWithName(const QString &name);

    // The font's character for an icon name, "" for a name it lacks.
    static QString GetIconString(const QString &iconName);
    // Family of the icon font, loaded from the bundle's fonts folder on first
    // use; "" when the font file cannot be loaded (the tabs then show no
    // glyphs, as for an unknown icon name).
    static QString iconFontFamily();

    // The tab whose slot holds the point (strictly inside its left and right
    // edges; the height is not looked at), or -1.
    int tabAt(const QPointF &pos) const;

    // Repaint requests made so far (every operation that repaints adds one).
    int repaintRequests() const { return m_repaints; }

    void tabsDraw_Paint(QPainter *g);

signals:
    void Open();
    void SelectedTabChanged(qint64 index);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void repaintTabs();

    Canvas *m_tabsDraw;
    qint64 mSelectedTab = 0;
    int m_pressedTab = -1;
    bool m_opened = false;
    int m_repaints = 0;
};
