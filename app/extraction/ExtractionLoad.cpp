#include "ExtractionLoad.h"

#include "ExtractionKeys.h"
#include "HelperMod.h"
#include "PrinterVars.h"

#include <QSize>
#include <cmath>

using UtilityMod::Keys;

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
    out.extrac = record.boolean(Keys::extrac);
    if (!out.extrac)
        return out;

    out.rotation = int(record.integer(Keys::extracRot));
    const QString scaleText = record.text(Keys::extracScale);
    const QString leftText = record.text(Keys::extracLeft);
    const QString topText = record.text(Keys::extracTop);
    // Two elements: the shipment instructions area first, then the label.
    const bool twoAreas = leftText.contains(QLatin1Char('|'));
    const int current = twoAreas ? 2 : 1;

    const double stored = element(scaleText, current);
    out.sliderValue = sliderFor(stored);
    out.scale = std::isfinite(stored) && stored >= 1.0 ? stored : double(out.sliderValue);
    // Save measured the placement at the scale it stored, with its factor
    // k = 100 / s never below 1: above 100 % nothing is scaled back.
    const double s = qMin(1.0, out.scale / 100.0);

    const double widthMM = record.number(Keys::extracWidth) / 100.0;
    const double heightMM = record.number(Keys::extracHeight) / 100.0;
    const bool turned = quarterTurn(out.rotation);
    out.frameWidthMM = turned ? heightMM : widthMM;
    out.frameHeightMM = turned ? widthMM : heightMM;
    out.labelWid = labelFramePixels(out.frameWidthMM, true);
    out.labelHei = labelFramePixels(out.frameHeightMM, true);

    const qint64 pageW = record.integer(Keys::extracPageWidth);
    const qint64 pageH = record.integer(Keys::extracPageHeight);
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

    const qint64 across = record.integer(Keys::repeatAcross);
    const qint64 down = record.integer(Keys::repeatDown);
    if (across > 1 || down > 1) {
        out.repeats = true;
        out.accrText = record.text(Keys::repeatAcross);
        out.downText = record.text(Keys::repeatDown);
        out.across = across;
        out.down = down;
        const double hOff = record.number(Keys::repeatHOff) / 100.0;
        const double vOff = record.number(Keys::repeatVOff) / 100.0;
        out.hGapText = plainNumber(hOff);
        out.vGapText = plainNumber(vOff);
        out.hSpace = HelperMod::mmToPx(hOff);
        out.vSpace = HelperMod::mmToPx(vOff);
    }

    const qint64 cropLeft = record.integer(Keys::cropLeft);
    const qint64 cropTop = record.integer(Keys::cropTop);
    const bool rightAngle = out.rotation == 0 || out.rotation == 90 || out.rotation == 180 || out.rotation == 270;
    const bool sized = record.integer(Keys::cropWidth) != record.integer(Keys::extracWidth)
        || record.integer(Keys::cropHeight) != record.integer(Keys::extracHeight);
    if (cropLeft > 0 || cropTop > 0 || (rightAngle && sized)) {
        out.crop = true;
        const qint64 cw = HelperMod::mmToPx(record.number(Keys::cropWidth) / 100.0);
        const qint64 ch = HelperMod::mmToPx(record.number(Keys::cropHeight) / 100.0);
        out.cropRect = Rect(HelperMod::mmToPx(record.number(Keys::cropTop) / 100.0),
                            HelperMod::mmToPx(record.number(Keys::cropLeft) / 100.0), turned ? ch : cw,
                            turned ? cw : ch);
    }

    for (int i = 1; i <= record.integer(Keys::over); ++i) {
        const auto field = [&record, i](UtilityMod::Key key) {
            return fieldNumber(moveListElement(record.text(key), i));
        };
        out.moveFrom.append(makeRect(moveSourcePixels(field(Keys::overTop), moveScale),
                                     moveSourcePixels(field(Keys::overLeft), moveScale),
                                     moveSourcePixels(field(Keys::overWidth), moveScale),
                                     moveSourcePixels(field(Keys::overHeight), moveScale)));
        out.moveTo.append(makePoint(HelperMod::mmToPx(field(Keys::overToTop) / 100.0),
                                    HelperMod::mmToPx(field(Keys::overToLeft) / 100.0)));
        if (i >= 10000)
            break; // no page holds more sections; a corrupt count must not hang the window
    }

    out.vAdjustText = plainNumber(record.number(Keys::VAdjust) / 100.0);
    return out;
}

} // namespace Extraction
