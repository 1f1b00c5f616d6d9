#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace MainMod {
// Vertical gradient from top to bottom colour inside a rounded rectangle of
// corner c; a width or height of -1 means the surface's.
void gradient(QPainter &surface, const QSize &surfaceSize, const QColor &top, const QColor &bottom, int c, int x,
              int y, int w, int h);
} // namespace MainMod

// A push button that draws itself: rounded rectangle with a flat fill or a
// vertical gradient, border, optional tab underline, caption, popup triangle
// and picture, with normal, hovered and pressed looks. Drawn at twice its
// size and scaled down.
class ButtonBox : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBox(QWidget *parent = nullptr);

    bool appearsDisabled = false;
    QColor backColour{0x00, 0x00, 0x00};
    QColor borderColour{0x7D, 0x7D, 0x7D};
    int borderWidth = 1;
    QPixmap buttonImage;
    QString Caption;
    int cornerHeight = 5;
    int cornerWidth = 5;
    QColor downEndColour{0x78, 0x78, 0x78};
    QWidget *dropWindow = nullptr;
    QColor endColour{0xEE, 0xEE, 0xEE};
    QColor fillColour{0xFE, 0xFF, 0xFE};
    bool hasBackColour = true;
    bool hasGradient = true;
    bool hasImage = false;
    QColor highlightColour{0xE1, 0xE0, 0xE3};
    bool isDefault = false;
    bool isTab = false;
    int mIndex = -1;
    QColor mouseDownColour{0x96, 0x96, 0x9F};
    bool mouseIsDown = false;
    bool mouseOver = false;
    QColor overEndColour{0xAB, 0xAB, 0xAB};
    bool Popup = false;
    bool popupMenu = false;
    int selected = 0;
    bool showsMouseDown = true;
    bool showsMouseOver = true;
    QString text;
    int textAlign = 1;
    QColor textColour{0x00, 0x00, 0x00};
    QColor textDownColor{0xFF, 0xFF, 0xFF};
    QString textFont = QStringLiteral("Arial");
    bool textInset = true;
    int textPlacement = 1;
    QColor textRolloverColour{0x00, 0x00, 0x00};
    double textSize = 12;
    double transparency = 0;
    bool UseDefaultColors = true;
    bool UseDefaultFont = true;

    // The control's index in its control set (-1: not in a set).
    int controlIndex = -1;

    // Renders the button as its paint handler does, at twice its size.
    QImage renderPicture();

signals:
    void Open();
    void MouseDown();
    void MouseEnter();
    void MouseExit();
    void Action();
    void MouseUp();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setOver(bool over);
    bool m_opened = false;
};
