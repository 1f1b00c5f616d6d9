// Draws the pictures of Cardovel's windows into the bundle's Resources
// folder. Simple flat drawings; their users scale or centre them.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

const QColor kBlue(0x2D, 0x94, 0xFA);
const QColor kGreen(0x34, 0xA8, 0x53);
const QColor kRed(0xE0, 0x3E, 0x3E);
const QColor kAmber(0xF2, 0xA9, 0x00);
const QColor kInk(0x42, 0x3E, 0x3E);

QImage canvas(int w, int h, bool opaque)
{
    QImage img(w, h, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(opaque ? Qt::white : Qt::transparent);
    return img;
}

QImage badge(const QColor &colour, int size, const std::function<void(QPainter &, int)> &mark)
{
    QImage img = canvas(size, size, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QPen pen(Qt::white, size / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    mark(p, size);
    return img;
}

QImage tick(int size)
{
    return badge(kGreen, size, [](QPainter &p, int s) {
        p.drawPolyline(QPolygonF({QPointF(s * 0.28, s * 0.52), QPointF(s * 0.44, s * 0.68), QPointF(s * 0.72, s * 0.36)}));
    });
}

QImage exclaim(int size)
{
    QImage img = canvas(size, size, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    tri.moveTo(size / 2.0, 2);
    tri.lineTo(size - 2, size - 3);
    tri.lineTo(2, size - 3);
    tri.closeSubpath();
    p.fillPath(tri, kAmber);
    p.setPen(QPen(Qt::white, size / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size / 2.0, size * 0.35), QPointF(size / 2.0, size * 0.62));
    p.drawPoint(QPointF(size / 2.0, size * 0.78));
    return img;
}

QImage picture(int w, int h, const QString &title, const QString &caption)
{
    QImage img = canvas(w, h, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, w, 36, kBlue);
    QFont f = p.font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The instructions window lays its step number box over the band from
    // x 68: a step picture's title is the word alone, and ends before it.
    p.drawText(QRect(12, 0, w - 24, 36), Qt::AlignVCenter | Qt::AlignLeft, title);
    // A sheet with a label frame on it.
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 2));
    p.setBrush(QColor(0xF2, 0xF4, 0xF2));
    p.drawRoundedRect(QRectF(w * 0.1, 56, w * 0.35, h - 76), 6, 6);
    p.setPen(QPen(kRed, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(w * 0.14, 70, w * 0.2, (h - 76) * 0.45));
    f.setBold(false);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(w * 0.5, 56, w * 0.45, h - 76), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
    return img;
}

QImage printer(int size)
{
    QImage img = canvas(size, size, false);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.45), s * 0.06, s * 0.06);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.25, s * 0.62, s * 0.5, s * 0.3));
    p.setBrush(kBlue);
    p.drawRect(QRectF(s * 0.3, s * 0.68, s * 0.4, s * 0.05));
    p.drawEllipse(QRectF(s * 0.75, s * 0.38, s * 0.07, s * 0.07));
    return img;
}

bool save(const QImage &img, const QString &folder, const QString &name, const char *format)
{
    if (!img.save(folder + '/' + name, format)) {
        QTextStream(stderr) << "makepictures: could not write " << folder << '/' << name << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: makepictures RESOURCES-FOLDER\n";
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    ok &= save(exclaim(32), out, "exclaim.png", "PNG");
    ok &= save(tick(32), out, "tick.png", "PNG");
    // A clock: jobs that wait (the print queue window's amber band).
    ok &= save(badge(kInk, 32, [](QPainter &p, int s) {
                   p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.5, s * 0.26));
                   p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.68, s * 0.6));
               }), out, "waiting.png", "PNG");
    ok &= save(badge(kRed, 16, [](QPainter &p, int s) {
                   p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
                   p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
               }), out, "cross.png", "PNG");
    ok &= save(badge(kInk, 24, [](QPainter &p, int s) {
                   p.drawLine(QPointF(s * 0.4, s * 0.3), QPointF(s * 0.4, s * 0.7));
                   p.drawLine(QPointF(s * 0.6, s * 0.3), QPointF(s * 0.6, s * 0.7));
               }), out, "paused.png", "PNG");
    ok &= save(badge(kGreen, 24, [](QPainter &p, int s) {
                   p.setBrush(Qt::white);
                   p.drawPolygon(QPolygonF({QPointF(s * 0.4, s * 0.3), QPointF(s * 0.7, s * 0.5), QPointF(s * 0.4, s * 0.7)}));
               }), out, "resume.png", "PNG");
    const char *steps[] = {"Open the label in your browser and choose Print.",
                           "Choose the printer that Cardovel set up for this courier.",
                           "Set the scale to 100% and the paper size to the label size.",
                           "Print. The label is cut out of the page and printed."};
    for (int i = 0; i < 4; ++i)
        ok &= save(picture(480, 300, QStringLiteral("Step"), QString::fromUtf8(steps[i])), out,
                   QStringLiteral("custStep%1.jpg").arg(i + 1), "JPEG");
    ok &= save(picture(480, 300, QStringLiteral("Step"), QStringLiteral("Open the label in Preview and choose File, Print.")),
               out, "custStepPre.jpg", "JPEG");
    ok &= save(picture(560, 340, QStringLiteral("Printer settings"),
                       QStringLiteral("Print with this printer at 100% scale; the saved area is cut out of each page.")),
               out, "extracPrinSet.jpg", "JPEG");
    ok &= save(tick(128), out, "authTick.png", "PNG");
    ok &= save(printer(64), out, "thermal_small.png", "PNG");
    ok &= save(printer(200), out, "printerbox", "PNG");
    return ok ? 0 : 1;
}
