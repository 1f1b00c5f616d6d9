#include "ExtractionLoad.h"

#include "ExtractionKeys.h"
#include "HelperMod.h"
#include "PrinterVars.h"

#include <QSize>
#include <cmath>

namespace Extraction {

using UtilityMod::PrinterVars;

qint64 labelFramePixels(double size, bool millimetres)
{
    return millimetres ? HelperMod::mmToPx(size) : HelperMod::InchesToPx(size);
}

QSize displayedPageSize(const QSize &page, double scalePercent, int rotation)
{
    const double s = scalePercent / 100.0;
    const int w = int(double(page.width()) * s);
    const int h = int(double(page.height()) * s);
    return rotation == 90 || rotation == 270 ? QSize(h, w) : QSize(w, h);
}

namespace {

double element(const QString &text, int oneBased)
{
    const QString piece = text.section(QLatin1Char('|'), oneBased - 1, oneBased - 1);
    return fieldNumber(piece);
}

bool quarterTurn(int rotation)
{
    return rotation == 90 || rotation == 270;
}

// The slider holds 50 to 100; a stored scale outside lands on its nearer end.
int sliderFor(double scale)
{
    return int(qBound(50.0, std::trunc(scale), 100.0));
}

// Save's rotation table, inverted: from the area's corner on the page (page
// pixels at the placement's scale) to the frame's corner on the displayed
// picture. pageW and pageH are the page scaled, before rotation.
void placeFrame(int rotation, qint64 pageW, qint64 pageH, qint64 w, qint64 h, qint64 left, qint64 top, qint64 &x,
                qint64 &y)
{
    qint64 W = pageW, H = pageH;
    x = left;
    y = top;
    if (quarterTurn(rotation)) {
        std::swap(W, H);
        std::swap(x, y);
    }
    switch (rotation) {
    case 90:
        x = W - w - x;
        break;
    case 180:
        x = W - w - x;
        y = H - h - y;
        break;
    case 270:
        y = H - h - y;
        break;
    default:
        break;
    }
}

// A length stored in hundredths back to whole pixels at scale s. The
// millimetres first return to the exact page pixel Save measured (they were
// stored to a hundredth, far closer than half a pixel), then take the scale.
qint64 scaledPixels(double hundredths, double s)
{
    return HelperMod::mmToPx((hundredths / 100.0) * s);
}

// A move section's source went into the keys truncated to page pixels (Save
// multiplies by k = 1/s and drops the fraction). The smallest canvas pixel
// that Save turns into the same page pixel is the one it measured.
qint64 moveSourcePixels(double hundredths, double s)
{
    const qint64 page = HelperMod::mmToPx(hundredths / 100.0);
    const double shown = double(page) * s;
    const double up = std::ceil(shown - 1e-9);
    return page >= 0 ? qint64(up) : -qint64(std::ceil(-shown - 1e-9));
}

} // namespace

LoadedExtraction loadExtraction(const PrinterVars &record)
{
    LoadedExtraction out;
    out.extrac = record.boolean(QStringLiteral("extrac"));
    if (!out.extrac)
        return out;

    out.rotation = int(record.integer(QStringLiteral("extracRot")));
    const QString scaleText = record.text(QStringLiteral("extracScale"));
    const QString leftText = record.text(QStringLiteral("extracLeft"));
    const QString topText = record.text(QStringLiteral("extracTop"));
    // Two elements: the shipment instructions area first, then the label.
    const bool twoAreas = leftText.contains(QLatin1Char('|'));
    const int current = twoAreas ? 2 : 1;

    const double stored = element(scaleText, current);
    out.sliderValue = sliderFor(stored);
    out.scale = std::isfinite(stored) && stored >= 1.0 ? stored : double(out.sliderValue);
    // Save measured the placement at the scale it stored, with its factor
    // k = 100 / s never below 1: above 100 % nothing is scaled back.
    const double s = qMin(1.0, out.scale / 100.0);

    const double widthMM = record.number(QStringLiteral("extracWidth")) / 100.0;
    const double heightMM = record.number(QStringLiteral("extracHeight")) / 100.0;
    const bool turned = quarterTurn(out.rotation);
    out.frameWidthMM = turned ? heightMM : widthMM;
    out.frameHeightMM = turned ? widthMM : heightMM;
    out.labelWid = labelFramePixels(out.frameWidthMM, true);
    out.labelHei = labelFramePixels(out.frameHeightMM, true);

    const qint64 pageW = record.integer(QStringLiteral("extracPageWidth"));
    const qint64 pageH = record.integer(QStringLiteral("extracPageHeight"));
    const QSize page{int(pageW), int(pageH)};
    const auto place = [&](double scalePercent, int which, qint64 &x, qint64 &y) {
        const double sc = qMin(1.0, scalePercent / 100.0);
        const QSize shown = displayedPageSize(page, scalePercent, 0);
        placeFrame(out.rotation, shown.width(), shown.height(), out.labelWid, out.labelHei,
                   scaledPixels(element(leftText, which), sc), scaledPixels(element(topText, which), sc), x, y);
    };
    place(out.scale, current, out.startX, out.startY);

    double moveScale = s;
    if (twoAreas) {
        ShipmentArea &a = out.shipment;
        a.shipping = 1;
        a.shippingscale = element(scaleText, 1);
        const QSize shown = displayedPageSize(page, a.shippingscale, out.rotation);
        a.shippingimgwid = shown.width();
        a.shippingimghei = shown.height();
        a.shippinglabwid = out.labelWid;
        a.shippinglabhei = out.labelHei;
        place(a.shippingscale, 1, a.shippingleft, a.shippingtop);
        // Save scaled the move sections with the recorded area's factor.
        moveScale = qMin(1.0, a.shippingscale / 100.0);
    }

    const qint64 across = record.integer(QStringLiteral("repeatAcross"));
    const qint64 down = record.integer(QStringLiteral("repeatDown"));
    if (across > 1 || down > 1) {
        out.repeats = true;
        out.accrText = record.text(QStringLiteral("repeatAcross"));
        out.downText = record.text(QStringLiteral("repeatDown"));
        out.across = across;
        out.down = down;
        const double hOff = record.number(QStringLiteral("repeatHOff")) / 100.0;
        const double vOff = record.number(QStringLiteral("repeatVOff")) / 100.0;
        out.hGapText = plainNumber(hOff);
        out.vGapText = plainNumber(vOff);
        out.hSpace = HelperMod::mmToPx(hOff);
        out.vSpace = HelperMod::mmToPx(vOff);
    }

    const qint64 cropLeft = record.integer(QStringLiteral("cropLeft"));
    const qint64 cropTop = record.integer(QStringLiteral("cropTop"));
    const bool rightAngle = out.rotation == 0 || out.rotation == 90 || out.rotation == 180 || out.rotation == 270;
    const bool sized = record.integer(QStringLiteral("cropWidth")) != record.integer(QStringLiteral("extracWidth"))
        || record.integer(QStringLiteral("cropHeight")) != record.integer(QStringLiteral("extracHeight"));
    if (cropLeft > 0 || cropTop > 0 || (rightAngle && sized)) {
        out.crop = true;
        const qint64 cw = HelperMod::mmToPx(record.number(QStringLiteral("cropWidth")) / 100.0);
        const qint64 ch = HelperMod::mmToPx(record.number(QStringLiteral("cropHeight")) / 100.0);
        out.cropRect = Rect(HelperMod::mmToPx(record.number(QStringLiteral("cropTop")) / 100.0),
                            HelperMod::mmToPx(record.number(QStringLiteral("cropLeft")) / 100.0), turned ? ch : cw,
                            turned ? cw : ch);
    }

    for (int i = 1; i <= record.integer(QStringLiteral("over")); ++i) {
        const auto field = [&record, i](const char *key) {
            return fieldNumber(moveListElement(record.text(QLatin1String(key)), i));
        };
        out.moveFrom.append(makeRect(moveSourcePixels(field("overTop"), moveScale),
                                     moveSourcePixels(field("overLeft"), moveScale),
                                     moveSourcePixels(field("overWidth"), moveScale),
                                     moveSourcePixels(field("overHeight"), moveScale)));
        out.moveTo.append(makePoint(HelperMod::mmToPx(field("overToTop") / 100.0),
                                    HelperMod::mmToPx(field("overToLeft") / 100.0)));
        if (i >= 10000)
            break; // no page holds more sections; a corrupt count must not hang the window
    }

    out.vAdjustText = plainNumber(record.number(QStringLiteral("2+VAdjust")) / 100.0);
    return out;
}

} // namespace Extraction
