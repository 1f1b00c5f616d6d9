#pragma once

#include "Rect.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace UtilityMod {
class PrinterVars;
}

// Turning what the extraction window shows into the extraction keys of the
// settings record, and the way each end of Save leaves the windows. The
// window takes a snapshot of itself and its editor, hands it here and applies
// what comes back; nothing here touches a widget.
namespace Extraction {

// The shipment instructions area: the editor's placement at the moment the
// user pressed "Add Shipment Extraction", in canvas pixels at the recorded
// scale. It lives only as long as the window that recorded it.
struct ShipmentArea {
    qint64 shipping = 0;       // 1 when an area is recorded
    qint64 shippingtop = 0;    // the editor's yPos then
    qint64 shippingleft = 0;   // the editor's xPos then
    double shippingscale = 0;  // the scale field's number then, percent
    qint64 shippingimgwid = 0; // the displayed (rotated, scaled) picture then
    qint64 shippingimghei = 0;
    qint64 shippinglabhei = 0; // the label frame then
    qint64 shippinglabwid = 0;

    bool recorded() const { return shipping == 1; }
};

// What Save and "Add Shipment Extraction" read of the window and its editor.
struct SaveSnapshot {
    // The editor's pictures: the page as loaded (one pixel a point) and as
    // displayed (rotated, then scaled). Empty sizes mean no page is loaded.
    QSize image2;
    QSize image;
    QString pictureLoc;
    qint64 xPos = 0; // the label frame's corner on the displayed picture
    qint64 yPos = 0;
    qint64 labelWid = 0; // the label frame in canvas pixels
    qint64 labelHei = 0;

    int rotation = 0;       // 0, 90, 180 or 270
    QString scaleText;      // scaleFld
    ShipmentArea shipment;  // the window's recorded area, if any
    QString vAdjustText;    // PDFVAdjustFld, millimetres
    bool crop = false;      // cropCheck
    Rect cropRect;
    bool multipleLabels = false;
    qint64 across = 1;
    qint64 down = 1;
    qint64 hSpace = 0; // canvas pixels
    qint64 vSpace = 0;
    QList<RectRef> moveFrom;
    QList<PointRef> moveTo;

    bool hasPage() const { return !image2.isEmpty() && !image.isEmpty(); }
};

enum class SaveOutcome {
    NoSample,    // no page in the editor: nothing written, the window stays open
    NotRequired, // the page fits inside the label: only "extrac" set to false
    Saved,       // every extraction key written
    Failed,      // a run-time failure part-way: keys written so far stay
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Failed;
    QString message;      // the text the window shows, empty for none
    QString extractionImage; // the sample page to remember; set on NotRequired and Saved
};

// The messages the window shows (through the localisation hook): Save or
// "Add Shipment Extraction" without a page.
QString noSampleMessage();
QString noSampleMessageShipment();
// The two-line message of the not-required ending.
QString notRequiredMessage();

// Extraction switched off, as the wizard's answers without extraction and
// the not-required ending leave it: "forceExtrac" (unless withForce is
// false) and "extrac" false, "extracRot", "extracTop", "extracLeft",
// "extracWidth" and "extracHeight" "0" and "extracScale" "100", in this
// order. The queue then prints whole pages on its own label sizes.
void switchExtractionOff(UtilityMod::PrinterVars &record, bool withForce = true);

// Save: writes the keys into the record in their order (switches, page size,
// placement, rotation, label size, page-2 adjustment, crop, repeats, move
// sections). A failure part-way (a key the record lacks) ends it with the
// keys written so far left in place, as the window expects. When the page
// fits inside the label, extraction is switched off (switchExtractionOff):
// a recipe saved before no longer holds.
SaveResult saveExtraction(const SaveSnapshot &snapshot, UtilityMod::PrinterVars &record);

// What a snapshot holds of the user's work, as plain values: the page, the
// frame, scale and rotation, crop, repeats, move sections (read out of their
// shared records), the shipment area and the page-2 adjustment. Two equal
// keys mean nothing was changed that Save would keep.
QStringList workKey(const SaveSnapshot &snapshot);

// "Add Shipment Extraction": the area to record from the snapshot, or
// nothing (shipping 0) when no page is loaded.
ShipmentArea recordShipment(const SaveSnapshot &snapshot);

// How an end of Save leaves the main window and the instructions windows.
struct SaveEnding {
    int wizardPage = -1;            // the wizard page to show, -1 to leave it
    int retval = -1;                // Window1.retval to set, -1 to leave it
    bool closeSharedInstructions = false;
    int saveValues = -1;            // 1 or 0 to set, -1 to leave it
    bool openPictureWindow = false; // the extracPrinSet picture window
    bool closeWindow = false;       // close the extraction window
};

// maintenanceTab: the main window shows its Maintenance tab; adjusting: the
// window was filled from an installed queue.
SaveEnding saveEnding(SaveOutcome outcome, bool maintenanceTab, bool adjusting);

// The left of a button centred in a window of the given width: computed in
// floating point and truncated toward zero, so a button wider than the window
// lands at -7 for -7.5.
int centredLeft(int windowWidth, int buttonWidth);

} // namespace Extraction
