/*
 * Paints a push button by hand and turns mouse and drag events into signals. The mouse handlers
 * keep two flags, mouseOver and mouseIsDown, and ask for a repaint. paintEvent then has
 * renderPicture choose a look from those flags and draw at double size, and scales the result down
 * onto the widget. Rendering also writes to the public fields: with the default colours or font
 * switched on, it overwrites what a caller has set there. Layers go from back to front, so their
 * order matters.
 */
#include "ButtonBox.h"

#include "App.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace MainMod {

void gradient(QPainter &surface, const QSize &surfaceSize, const QColor &top, const QColor &bottom, int c, int x,
              int y, int w, int h)
{
    if (w == -1)
        w = surfaceSize.width();
    if (h == -1)
        h = surfaceSize.height();
    if (w <= 0 || h <= 0)
        return; // the weights have no value for a zero height: draw nothing

    // Built in a picture of its own because the mask below erases pixels; done straight on the
    // surface, it would wipe out what is already drawn there.
    QImage pic(w, h, QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    {
        QPainter g(&pic);
        for (int n = h; n >= 0; --n) {
            // The two weights add up to 1. With h = 100, row 25 takes 0.75 of the top colour and
            // 0.25 of the bottom one.
            const double wt = double(h - n) / h;
            const double wb = double(n) / h;
            const QColor colour(int(top.red() * wt + bottom.red() * wb), int(top.green() * wt + bottom.green() * wb),
                                int(top.blue() * wt + bottom.blue() * wb));
            g.setPen(colour);
            g.drawLine(0, n, w, n);
        }
        // The mask: only the rounded rectangle stays visible.
        QPainterPath outside;
        outside.addRect(0, 0, w + 1, h + 1);
        QPainterPath rounded;
        // c is the corner's diameter, so half of it is the radius.
        rounded.addRoundedRect(QRectF(0, 0, w, h), c / 2.0, c / 2.0);
        g.setCompositionMode(QPainter::CompositionMode_Clear);
        g.fillPath(outside.subtracted(rounded), Qt::transparent);
    }
    surface.drawImage(x, y, pic);
}

} // namespace MainMod

ButtonBox::ButtonBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void ButtonBox::showEvent(QShowEvent *event)
{
    // The flag is set before the signal, so a handler that hides and shows the button again does
    // not get a second Open.
    if (!m_opened) {
        m_opened = true;
        emit Open();
    }
    QWidget::showEvent(event);
}

void ButtonBox::changeEvent(QEvent *event)
{
    // Both changes alter the picture: a disabled button is drawn fainter, and the hover fill
    // depends on the application being active.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void ButtonBox::setOver(bool over)
{
    // Signals go out on a change alone, so the repeated calls made while the pointer is dragged
    // inside the button stay silent.
    if (mouseOver == over)
        return;
    mouseOver = over;
    update();
    emit over ? MouseEnter() : MouseExit();
}

void ButtonBox::enterEvent(QEnterEvent *)
{
    setOver(true);
}

void ButtonBox::leaveEvent(QEvent *)
{
    setOver(false);
}

void ButtonBox::dragLeaveEvent(QDragLeaveEvent *)
{
    // The flags are cleared directly rather than through setOver, so no MouseExit is sent here.
    mouseOver = false;
    mouseIsDown = false;
    update();
}

void ButtonBox::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    mouseIsDown = true;
    update();
    emit MouseDown();
    event->accept(); // so that the release comes to us whatever the handler did
}

void ButtonBox::mouseMoveEvent(QMouseEvent *event)
{
    // While the button is held the pointer is grabbed; crossing the edge
    // still counts as leaving or entering.
    if (mouseIsDown)
        setOver(rect().contains(event->position().toPoint()));
}

void ButtonBox::mouseReleaseEvent(QMouseEvent *)
{
    if (!isEnabled())
        return;
    // Both flags are cleared before the signals, so handlers see a button at rest. As mouseOver is
    // already false, the leave event that follows sends no MouseExit.
    mouseOver = false;
    mouseIsDown = false;
    update();
    // The release position is not tested: Action fires even off the button.
    emit Action();
    // The button is still used after Action returns, so an Action handler must not delete it on
    // the spot; deleteLater is the way.
    emit MouseUp();
}

QImage ButtonBox::renderPicture()
{
    const int W2 = 2 * width();
    const int H2 = 2 * height();
    // At least one pixel each way, since a painter cannot work on an empty image.
    QImage pic(qMax(1, W2), qMax(1, H2), QImage::Format_ARGB32_Premultiplied);
    pic.fill(backColour);
    QPainter g(&pic);
    g.setRenderHint(QPainter::Antialiasing);

    // Set again at each render, so a change of isDefault shows at the next repaint, and custom
    // colours last only while UseDefaultColors is false. Hovering gives a flat fill, as both its
    // colours are the same; pressing turns the normal gradient upside down.
    if (UseDefaultColors) {
        const QColor text = isDefault ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x42, 0x3E, 0x3E);
        const QColor fill = isDefault ? QColor(0x2D, 0x94, 0xFA) : QColor(0xFE, 0xFE, 0xFE);
        const QColor end = isDefault ? QColor(0x24, 0x7C, 0xF9) : QColor(0xF2, 0xF4, 0xF2);
        textColour = textDownColor = textRolloverColour = text;
        fillColour = downEndColour = highlightColour = overEndColour = fill;
        endColour = mouseDownColour = end;
        borderColour = isDefault ? QColor(0x13, 0x75, 0xE3) : QColor(0x99, 0x99, 0x99);
        hasBackColour = true;
        hasGradient = true;
        textInset = false;
    }
    if (UseDefaultFont) {
        textFont = QStringLiteral("System");
        textSize = 12;
    }
    // Caption stands in when no real text was set; once copied, later changes to Caption have no
    // effect.
    if ((text.isEmpty() || text == QLatin1String("Untitled")) && !Caption.trimmed().isEmpty())
        text = Caption.trimmed();

    const bool enabledLook = isEnabled() && !appearsDisabled;
    // Transparency is a percentage, and a disabled look adds 50 to it: 0 gives opacity 0.5, while
    // 60 gives -0.1, which the bound lifts to 0. The background was filled before this and stays
    // at full strength.
    const double alpha = (enabledLook ? transparency : transparency + 50) / 100.0;
    g.setOpacity(qBound(0.0, 1.0 - alpha, 1.0));

    QFont font = textFont == QLatin1String("System") ? QApplication::font() : QFont(textFont);
    // Twice the size, like all measures from here on: textSize 12 becomes 24 pixels.
    font.setPixelSize(qMax(1, int(2 * textSize)));
    g.setFont(font);
    const QFontMetrics fm(font);
    const int b = 2 * borderWidth;
    const int cw = 2 * cornerWidth;
    const int ch = 2 * cornerHeight;
    const int s = fm.horizontalAdvance(text);
    const int a = fm.ascent();
    int x = 0;
    switch (textAlign) {
    case 0: x = b + 2; break;
    case 1: x = (W2 - s) / 2; break;
    case 2: x = W2 - s - 2 - b; break;
    default: break;
    }
    // y is the text's baseline, not its top. Centred with H2 = 44 and an ascent of 22, it is 11 +
    // 22 - 1 = 32.
    int y = 0;
    switch (textPlacement) {
    case 0: y = b + 2 + a - 1; break;
    case 1: y = (H2 - a) / 2 + a - 1; break;
    case 2: y = H2 - a - 2 - b + a - 1; break;
    default: break;
    }

    enum class Look { Normal, Hovered, Pressed };
    // A button held down with the pointer dragged off it matches neither case and keeps the normal
    // look.
    Look look = Look::Normal;
    if (mouseOver && !mouseIsDown)
        look = Look::Hovered;
    else if (mouseOver && mouseIsDown)
        look = Look::Pressed;

    auto fill = [&](const QColor &top, const QColor &bottom) {
        if (hasGradient) {
            // The gradient has one corner value for both directions, so ch counts for the flat
            // fill alone.
            MainMod::gradient(g, pic.size(), top, bottom, cw, 0, 0, -1, -1);
        } else {
            g.setPen(Qt::NoPen);
            g.setBrush(top);
            g.drawRoundedRect(QRectF(0, 0, W2, H2), cw / 2.0, ch / 2.0);
        }
    };
    auto fillNormal = [&] {
        if (hasBackColour)
            fill(fillColour, endColour);
    };
    switch (look) {
    case Look::Hovered:
        if (showsMouseOver && App::isActive && isEnabled())
            fill(highlightColour, overEndColour);
        else
            fillNormal();
        break;
    case Look::Pressed:
        if (showsMouseDown && isEnabled())
            fill(mouseDownColour, downEndColour);
        else
            fillNormal();
        break;
    case Look::Normal:
        fillNormal();
        break;
    }

    if (b > 0) {
        QPen pen(borderColour, b);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        // The pen straddles its path, so the path is moved in by half the border's width to keep
        // the whole stroke inside the picture.
        g.drawRoundedRect(QRectF(b / 2.0, b / 2.0, W2 - b, H2 - b), cw / 2.0, ch / 2.0);
        if (isTab) {
            QColor under;
            if (look == Look::Hovered)
                under = hasGradient ? overEndColour : highlightColour;
            else if (look == Look::Pressed)
                under = hasGradient ? downEndColour : mouseDownColour;
            else
                under = hasGradient ? endColour : fillColour;
            // Paints over the bottom border in the fill's lower colour, so the selected tab seems
            // open towards what lies below it. A flat fill uses its first colour throughout, hence
            // the choice above.
            if (controlIndex == selected) {
                pen.setColor(under);
                g.setPen(pen);
                g.drawLine(1, H2 - 1, W2 - 2, H2 - 1);
            }
        }
    }

    if (textInset) {
        // A copy one picture pixel lower, or higher when pressed, gives the text an engraved edge;
        // it must be drawn before the text itself.
        g.setPen(look == Look::Pressed ? QColor(0, 0, 0) : QColor(0xFF, 0xFF, 0xFF));
        g.drawText(QPoint(x, look == Look::Pressed ? y - 1 : y + 1), text);
    }
    g.setPen(look == Look::Hovered ? textRolloverColour : look == Look::Pressed ? textDownColor : textColour);
    g.drawText(QPoint(x, y), text);

    if (popupMenu || Popup) {
        QPolygon tri;
        // Points downwards in the lower right corner: for a 200 by 44 picture the tip is at (195,
        // 42).
        tri << QPoint(W2 - 8, H2 - 6) << QPoint(W2 - 2, H2 - 6) << QPoint(W2 - 5, H2 - 2);
        const QColor colour = look == Look::Hovered ? QColor(0, 0, 0)
            : look == Look::Pressed                 ? QColor(0xFF, 0xFF, 0xFF)
                                                    : textColour;
        g.setPen(Qt::NoPen);
        g.setBrush(colour);
        g.drawPolygon(tri);
    }

    // The pixmap is not doubled like the rest, so it shows at half its size once the picture is
    // scaled down.
    if (hasImage && !buttonImage.isNull())
        g.drawPixmap((W2 / 2) - (buttonImage.width() / 2), (H2 / 2) - (buttonImage.height() / 2), buttonImage);
    return pic;
}

void ButtonBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backColour);
    const QImage pic = renderPicture();
    // Smooth scaling blends neighbouring pixels of the double-size picture, which is what softens
    // the edges.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, width(), height()), pic);
}

#include "moc_ButtonBox.cpp"
