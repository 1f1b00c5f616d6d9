/*
 * Paints a dark strip holding one scaled tile for each repeat-grid position whose cut-out shows
 * something, row by row but side by side in a single line. The canvas state is only read; the
 * scroll axis supplies the offset and gets its range back from the width the tiles took. The
 * returned layout records the scale and where each tile landed.
 */
#include "LabelPreview.h"

#include "CanvasModel.h"

#include <QPainter>

PreviewLayout paintPreview(QPainter &g, int width, int height, const SelectCanvasModel *canvas, ScrollAxis *scroll)
{
    PreviewLayout layout;
    g.setOpacity(1.0);
    g.fillRect(QRect(0, 0, width, height), QColor(30, 30, 30));
    if (!canvas || canvas->labelHei < 1)
        return layout;

    // Only height limits the scale, with 10 pixels kept above and below: a 432 high label in a
    // height of 236 gives S = 216 / 432 = 0.5.
    layout.S = 1;
    if (height < canvas->labelHei + 20)
        layout.S = double(height - 20) / double(canvas->labelHei);
    const double S = layout.S;
    layout.TW = int(canvas->labelWid * S);
    layout.TH = int(canvas->labelHei * S);
    const Rect &C = *canvas->cropRect;
    const int CW = int(C.Width * S);
    const int CH = int(C.Height * S);
    layout.Y = 10;
    if (layout.TH + 20 < height)
        layout.Y = (height - layout.TH) / 2;
    // A height of 20 or less ends here, before a tile without pixels is made; the scroll axis
    // stays untouched.
    if (layout.TW < 1 || layout.TH < 1)
        return layout;

    const int value = scroll ? scroll->value() : 0;
    int X = 10 - value;
    QImage tile(layout.TW, layout.TH, QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    for (qint64 r = 0; r < canvas->down(); ++r) {
        for (qint64 c = 0; c < canvas->across(); ++c) {
            tile.fill(white);
            {
                QPainter t(&tile);
                t.setRenderHint(QPainter::SmoothPixmapTransform);
                // Crop coordinates are relative to the frame, so xPos and yPos turn them into
                // picture pixels. Source areas beyond the picture leave the tile white.
                drawPart(t, QRectF(0, 0, CW, CH), canvas->image,
                         QRectF(double(canvas->xPos + C.Left + c * (C.Width + canvas->hSpace())),
                                double(canvas->yPos + C.Top + r * (C.Height + canvas->vSpace())), double(C.Width),
                                double(C.Height)));
            }
            // A position that cut out nothing but paper is left out of the
            // row. Row 0 and column 0 are not looked at: an edge of the
            // neighbouring label may show there.
            bool used = false;
            for (int x = 1; x < layout.TW && !used; ++x)
                for (int y = 1; y < layout.TH; ++y)
                    if ((tile.pixel(x, y) & 0xFFFFFF) != (white & 0xFFFFFF)) {
                        used = true;
                        // Leaves only the inner loop; the outer one stops on used.
                        break;
                    }
            if (!used)
                continue;
            g.setOpacity(0.05);
            // The overlapping rectangles darken towards the tile, which then covers their middle.
            for (int k = 0; k < 4; ++k)
                g.fillRect(QRect(X - k, layout.Y - k, layout.TW + 2 * k, layout.TH + 2 * k), Qt::black);
            g.setOpacity(1.0);
            g.drawImage(QPoint(X, layout.Y), tile);
            layout.tiles.append({int(r), int(c), X});
            X += layout.TW + 10;
        }
    }
    if (scroll) {
        // Adding the value back gives the unscrolled row width: three 144 wide tiles make 10 + 3 *
        // 154 = 472, so a width of 400 sets the maximum to 72.
        if (width >= X + scroll->value()) {
            scroll->setEnabled(false);
            scroll->setValue(0);
        } else {
            scroll->setEnabled(true);
            scroll->setMaximum(X + scroll->value() - width);
        }
    }
    return layout;
}
