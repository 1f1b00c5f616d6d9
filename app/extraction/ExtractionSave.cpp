/*
 * Turns a snapshot of the extraction window into the recipe keys of the settings record, and
 * decides what the window does afterwards. saveExtraction picks the placement that leads the keys
 * and stops when there is no page, no usable scale or nothing to cut out. It then writes the
 * placement before the crop, repeats and move sections, because an uncropped recipe copies the
 * label size just written. A placement kept by recordShipment comes back in a later snapshot and
 * takes the first element of the placement keys, with the current frame second. saveEnding maps
 * the outcome to window and wizard actions.
 */
#include "ExtractionSave.h"

#include "ExtractionKeys.h"
#include "HelperMod.h"
#include "PrinterVars.h"

#include <QLoggingCategory>
#include <cmath>

using UtilityMod::Keys;

Q_LOGGING_CATEGORY(lcExtraction, "cardovel.extraction")

namespace Extraction {

using UtilityMod::PrinterVars;

// saveExtraction puts this text in its NoSample result. The shipment variant below differs in one
// word, "on" for "onto".
QString noSampleMessage()
{
    return QStringLiteral("You need to drop an image onto the window");
}

QString noSampleMessageShipment()
{
    return QStringLiteral("You need to drop an image on the window");
}

QString notRequiredMessage()
{
    return QStringLiteral("The label you are trying to print is smaller than or equal size to the label size.\r\r"
                          "Extraction not required.");
}

namespace {

// One placement of the label frame on the displayed page.
struct Placement {
    double s = 100; // scale, percent
    double k = 1;   // 100 / s, never below 1
    // Corner of the frame on the displayed picture, in pixels at scale s.
    qint64 x = 0, y = 0;
    qint64 W = 0, H = 0; // displayed picture
    qint64 w = 0, h = 0; // label frame
};

// The factor leads from displayed pixels back to page pixels: 50 % gives 2, 100 % gives 1, and 200
// % would give 0.5 but is held at 1. loadExtraction applies the same limit, so both must change
// together.
double factorFor(double scale)
{
    const double k = 100.0 / scale;
    return k < 1.0 ? 1.0 : k;
}

// The label frame where the editor shows it now, at the scale field's scale.
Placement currentPlacement(const SaveSnapshot &snap)
{
    Placement p;
    p.s = fieldNumber(snap.scaleText);
    p.k = factorFor(p.s);
    p.x = snap.xPos;
    p.y = snap.yPos;
    p.W = snap.image.width();
    p.H = snap.image.height();
    p.w = snap.labelWid;
    p.h = snap.labelHei;
    return p;
}

// The placement the keys' first elements describe: the recorded shipment
// area when there is one, else the frame as shown.
Placement primaryPlacement(const SaveSnapshot &snap)
{
    if (!snap.shipment.recorded())
        return currentPlacement(snap);
    const ShipmentArea &a = snap.shipment;
    Placement p;
    p.s = a.shippingscale;
    p.k = factorFor(p.s);
    p.x = a.shippingleft;
    p.y = a.shippingtop;
    p.W = a.shippingimgwid;
    p.H = a.shippingimghei;
    p.w = a.shippinglabwid;
    p.h = a.shippinglabhei;
    return p;
}

// The frame's corner on the page before rotation, in displayed pixels.
void unrotate(int rotation, const Placement &p, qint64 &L, qint64 &T)
{
    // W and H are the picture as displayed, already turned. At 90 degrees with W = 600, w = 200, x
    // = 50 and y = 30, the page corner is L = 30 and T = 600 - (200 + 50) = 350. placeFrame on the
    // loading side inverts this table.
    switch (rotation) {
    case 90:
        L = p.y;
        T = p.W - (p.w + p.x);
        break;
    case 180:
        L = p.W - (p.w + p.x);
        T = p.H - (p.h + p.y);
        break;
    case 270:
        L = p.H - (p.h + p.y);
        T = p.x;
        break;
    default:
        L = p.x;
        T = p.y;
        break;
    }
}

void writePlacement(const SaveSnapshot &snap, PrinterVars &record, const Placement &primary)
{
    qint64 L = 0, T = 0;
    unrotate(snap.rotation, primary, L, T);
    // The corner is scaled back to the full-size page: 72 px at 50 % is 25.4 mm times 2, stored as
    // 5080.
    record.setValue(Keys::extracLeft, hundredthsFromMM(HelperMod::pxToMM(L) * primary.k));
    record.setValue(Keys::extracTop, hundredthsFromMM(HelperMod::pxToMM(T) * primary.k));
    // The scale as read, not 100 × (s / 100), which is 56.99999999999999 for 57.
    record.setValue(Keys::extracScale, plainNumber(primary.s));

    if (snap.shipment.recorded()) {
        // L and T can be reused here because the first area's values are already in the record.
        const Placement second = currentPlacement(snap);
        unrotate(snap.rotation, second, L, T);
        // Appends to the text already stored, so the first element must have been written before
        // this runs. A second call for the same key would add a third element.
        const auto extend = [&record](UtilityMod::Key key, const QString &value) {
            record.setValue(key, record.text(key) + QLatin1Char('|') + value);
        };
        extend(Keys::extracLeft, hundredthsFromMM(HelperMod::pxToMM(L) * second.k));
        extend(Keys::extracTop, hundredthsFromMM(HelperMod::pxToMM(T) * second.k));
        extend(Keys::extracScale, plainNumber(second.s));
    }

    record.setValue(Keys::extracRot, QString::number(snap.rotation));

    // The frame is measured as displayed, so its sides swap at a quarter turn: 288 by 432 px at 90
    // degrees is stored as width 15240 and height 10160. No scale factor is applied, since the
    // label keeps its real size at whatever scale the page is shown.
    const qint64 across = quarterTurn(snap.rotation) ? primary.h : primary.w;
    const qint64 down = quarterTurn(snap.rotation) ? primary.w : primary.h;
    record.setValue(Keys::extracWidth, hundredthsFromPx(double(across)));
    record.setValue(Keys::extracHeight, hundredthsFromPx(double(down)));
    if (snap.shipment.recorded()) {
        // The second element repeats the first: one frame size for both areas.
        for (const UtilityMod::Key key : {Keys::extracWidth, Keys::extracHeight}) {
            const QString v = record.text(key);
            record.setValue(key, v + QLatin1Char('|') + v);
        }
    }
}

// k is the factor of the placement that leads the keys, and only the sources of the move sections
// use it.
void writeSecondHalf(const SaveSnapshot &snap, PrinterVars &record, double k)
{
    // Millimetres become hundredths without rounding to a whole number; the key's form allows a
    // fraction.
    record.setValue(Keys::VAdjust, plainNumber(fieldNumber(snap.vAdjustText) * 100.0));

    if (!snap.crop) {
        record.setValue(Keys::cropLeft, QStringLiteral("0"));
        record.setValue(Keys::cropTop, QStringLiteral("0"));
        // Reads back what writePlacement stored. Run earlier, this would copy the label size of a
        // previous recipe.
        record.setValue(Keys::cropWidth, record.value(Keys::extracWidth));
        record.setValue(Keys::cropHeight, record.value(Keys::extracHeight));
    } else {
        const Rect &r = snap.cropRect;
        record.setValue(Keys::cropLeft, hundredthsFromPx(double(r.Left)));
        record.setValue(Keys::cropTop, hundredthsFromPx(double(r.Top)));
        // Only the sides swap at a quarter turn; the corner is stored as the rectangle holds it.
        // loadExtraction swaps the sides back.
        const bool turned = quarterTurn(snap.rotation);
        record.setValue(Keys::cropWidth, hundredthsFromPx(double(turned ? r.Height : r.Width)));
        record.setValue(Keys::cropHeight, hundredthsFromPx(double(turned ? r.Width : r.Height)));
    }

    // Written even when the option is off, so that repeats from an earlier recipe do not stay in
    // the record.
    if (!snap.multipleLabels) {
        record.setValue(Keys::repeatAcross, QStringLiteral("1"));
        record.setValue(Keys::repeatDown, QStringLiteral("1"));
        record.setValue(Keys::repeatHOff, QStringLiteral("0"));
        record.setValue(Keys::repeatVOff, QStringLiteral("0"));
    } else {
        record.setValue(Keys::repeatAcross, QString::number(snap.across));
        record.setValue(Keys::repeatDown, QString::number(snap.down));
        record.setValue(Keys::repeatHOff, hundredthsFromPx(double(snap.hSpace)));
        record.setValue(Keys::repeatVOff, hundredthsFromPx(double(snap.vSpace)));
    }

    // The order must match the indexes used below: 0 to 3 take the source's top, left, width and
    // height, 4 and 5 the destination's top and left.
    static constexpr UtilityMod::Key kLists[] = {Keys::overTop,    Keys::overLeft,  Keys::overWidth,
                                                 Keys::overHeight, Keys::overToTop, Keys::overToLeft};
    // The editor keeps both lists the same length; a shorter destination list
    // would leave sections without a place, so only complete pairs count.
    const int sections = int(qMin(snap.moveFrom.size(), snap.moveTo.size()));
    // With no sections the count is 0 and the six lists are stored as empty text, which the
    // MoveList form accepts.
    record.setValue(Keys::over, sections);
    QString lists[6];
    for (int i = 0; i < sections; ++i) {
        const Rect &r = *snap.moveFrom.at(i);
        const Point &p = *snap.moveTo.at(i);
        // Sources lie on the page as shown: back to page pixels, truncated.
        const qint64 from[4] = {qint64(double(r.Top) * k), qint64(double(r.Left) * k), qint64(double(r.Width) * k),
                                qint64(double(r.Height) * k)};
        // At 80 % k is 1.25, so a source top of 101 px becomes 126.25, is cut to 126 page pixels
        // and is stored as "4445|". Destinations below take no factor.
        for (int j = 0; j < 4; ++j)
            lists[j] += hundredthsFromPx(double(from[j])) + QLatin1Char('|');
        lists[4] += hundredthsFromPx(double(p.Top)) + QLatin1Char('|');
        lists[5] += hundredthsFromPx(double(p.Left)) + QLatin1Char('|');
    }
    for (int j = 0; j < 6; ++j)
        record.setValue(kLists[j], lists[j]);
}

} // namespace

// withForce = false leaves forceExtrac as it stands. The crop, repeat and move-section keys are
// not touched either; loadExtraction returns before reading them once extrac is false.
void switchExtractionOff(PrinterVars &record, bool withForce)
{
    if (withForce)
        record.setValue(Keys::forceExtrac, false);
    record.setValue(Keys::extrac, false);
    record.setValue(Keys::extracRot, QStringLiteral("0"));
    record.setValue(Keys::extracTop, QStringLiteral("0"));
    record.setValue(Keys::extracLeft, QStringLiteral("0"));
    record.setValue(Keys::extracScale, QStringLiteral("100"));
    record.setValue(Keys::extracWidth, QStringLiteral("0"));
    record.setValue(Keys::extracHeight, QStringLiteral("0"));
}

SaveResult saveExtraction(const SaveSnapshot &snapshot, PrinterVars &record)
{
    SaveResult result;
    if (!snapshot.hasPage()) {
        result.outcome = SaveOutcome::NoSample;
        result.message = noSampleMessage();
        return result;
    }
    // Set before the checks below, so the NotRequired and Failed results carry the picture's path
    // too.
    result.extractionImage = snapshot.pictureLoc;
    try {
        const Placement primary = primaryPlacement(snapshot);
        // The negated comparison also catches NaN, which would slip through "s <= 0". It has to
        // come before the first key is written, because a zero scale makes the factor infinite.
        if (!(primary.s > 0) || !std::isfinite(primary.s)) {
            // The window keeps its scale at 50 % or more; a recorded area
            // without a scale is no placement to save.
            qCWarning(lcExtraction) << "Save found no usable scale:" << primary.s;
            result.outcome = SaveOutcome::Failed;
            return result;
        }
        // One shorter side is enough to need extraction: a 288 by 432 frame on a 288 by 792
        // picture goes on, while a 300 by 800 frame covers it. Equal sides count as covered.
        if (!(primary.w < primary.W || primary.h < primary.H)) {
            // Not "extrac" alone: a recipe saved earlier (Save, Back, another
            // page) would leave "forceExtrac" on and the page sizes of that
            // recipe, which no queue without extraction can have.
            switchExtractionOff(record);
            result.outcome = SaveOutcome::NotRequired;
            result.message = notRequiredMessage();
            return result;
        }
        record.setValue(Keys::forceExtrac, true);
        record.setValue(Keys::extrac, true);
        // image2 supplies the page size without the display scale; loadExtraction applies scale
        // and rotation to these two keys to get the displayed size again.
        record.setValue(Keys::extracPageWidth, QString::number(snapshot.image2.width()));
        record.setValue(Keys::extracPageHeight, QString::number(snapshot.image2.height()));
        writePlacement(snapshot, record, primary);
        // With two areas this is still the first area's factor, and loadExtraction undoes the move
        // sections with that same one.
        writeSecondHalf(snapshot, record, primary.k);
        result.outcome = SaveOutcome::Saved;
    } catch (const UtilityMod::KeyNotFound &missing) {
        // Keys stored before the exception keep their new values; nothing is rolled back here.
        qCWarning(lcExtraction) << "Save stopped: the settings record lacks" << missing.key;
        result.outcome = SaveOutcome::Failed;
    }
    return result;
}

// Flattens the snapshot into texts, so comparing two lists shows whether the work has changed. A
// new snapshot field that affects the saved recipe belongs here as well. The scale is taken as
// typed, so "80" and "80.0" count as different.
QStringList workKey(const SaveSnapshot &s)
{
    QStringList key{s.pictureLoc, s.scaleText, s.vAdjustText};
    const auto add = [&key](std::initializer_list<qint64> values) {
        for (const qint64 v : values)
            key << QString::number(v);
    };
    add({s.image2.width(), s.image2.height(), s.image.width(), s.image.height(), s.xPos, s.yPos, s.labelWid,
         s.labelHei, s.rotation, s.crop, s.multipleLabels, s.across, s.down, s.hSpace, s.vSpace});
    // The rectangle counts only while the crop is on; a leftover one makes no difference.
    if (s.crop)
        add({s.cropRect.Top, s.cropRect.Left, s.cropRect.Width, s.cropRect.Height});
    const ShipmentArea &a = s.shipment;
    add({a.shipping, a.shippingtop, a.shippingleft, a.shippingimgwid, a.shippingimghei, a.shippinglabhei,
         a.shippinglabwid});
    key << QString::number(a.shippingscale);
    // The counts keep the lists apart: without them four numbers could be one rectangle or two
    // points.
    add({s.moveFrom.size(), s.moveTo.size()});
    // A null entry leaves the marker -2, so it still holds its place in the list.
    for (const RectRef &r : s.moveFrom)
        r ? add({r->Top, r->Left, r->Width, r->Height}) : add({-2});
    for (const PointRef &p : s.moveTo)
        p ? add({p->Top, p->Left}) : add({-2});
    return key;
}

ShipmentArea recordShipment(const SaveSnapshot &snapshot)
{
    ShipmentArea area;
    if (!snapshot.hasPage())
        return area;
    // Besides the corner, the picture and frame sizes are kept, because unrotate and the size test
    // in saveExtraction need them as they were at this scale, even after the window shows another
    // page.
    const Placement p = currentPlacement(snapshot);
    area.shipping = 1;
    area.shippingscale = p.s;
    area.shippingtop = p.y;
    area.shippingleft = p.x;
    area.shippingimgwid = p.W;
    area.shippingimghei = p.H;
    area.shippinglabwid = p.w;
    area.shippinglabhei = p.h;
    return area;
}

// Only fills in a description of the ending; the caller has to carry it out. On the maintenance
// tab wizardPage is -1 in place of a page number.
SaveEnding saveEnding(SaveOutcome outcome, bool maintenanceTab, bool adjusting)
{
    SaveEnding end;
    const bool wizard = !maintenanceTab;
    switch (outcome) {
    case SaveOutcome::NoSample:
    case SaveOutcome::Failed:
        break; // the window stays open, nothing else changes
    case SaveOutcome::NotRequired:
        end.wizardPage = wizard ? 14 : -1;
        end.retval = 0;
        end.closeSharedInstructions = true;
        end.saveValues = 0;
        end.closeWindow = true;
        break;
    case SaveOutcome::Saved:
        end.wizardPage = wizard ? 13 : -1;
        end.closeSharedInstructions = true;
        end.retval = 0;
        end.saveValues = 1;
        // The one action that depends on adjusting, and only after a successful save.
        end.openPictureWindow = !adjusting;
        end.closeWindow = true;
        break;
    }
    return end;
}

int centredLeft(int windowWidth, int buttonWidth)
{
    // Truncation goes toward zero: 401 and 100 give 150, and a button wider than its window, 100
    // and 201, gives -50, not -51.
    return int(std::trunc((double(windowWidth) - double(buttonWidth)) / 2.0));
}

} // namespace Extraction
