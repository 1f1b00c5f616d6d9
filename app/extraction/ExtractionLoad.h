#pragma once

#include "ExtractionSave.h"
#include "Rect.h"

#include <QList>
#include <QString>

namespace UtilityMod {
class PrinterVars;
}

namespace Extraction {

// The label frame, in canvas pixels, of a label size given in millimetres or
// inches: 72 pixels to the inch, to the nearest pixel. A frame made from the
// millimetres that Save stored is the frame Save measured, so an unchanged
// recipe comes back unchanged.
qint64 labelFramePixels(double size, bool millimetres);

// The displayed size of a page, in canvas pixels, at a scale in percent: each
// side scaled and truncated to a whole pixel, then turned by the rotation.
QSize displayedPageSize(const QSize &page, double scalePercent, int rotation);

// What the extraction window shows of a stored recipe: the reading side of
// Save. The window applies it to its controls and its editor.
struct LoadedExtraction {
    bool extrac = false; // false: the window keeps its layout and open state

    int rotation = 0;
    int sliderValue = 100; // the scale slider, within its 50 to 100
    // The scale as stored, at 1 % or more: the window shows this one even
    // where the slider cannot (below 50 or above 100), and the placement is
    // computed at it, so a Save with no edits writes the same keys again.
    double scale = 100;
    // The editor's label frame: the size in millimetres as the editor is
    // given it (turned at 90 and 270), and the pixels it makes of it.
    double frameWidthMM = 0;
    double frameHeightMM = 0;
    qint64 labelWid = 0;
    qint64 labelHei = 0;
    // The frame's corner on the displayed page, in canvas pixels; the editor
    // places the next sample page so.
    qint64 startX = 0;
    qint64 startY = 0;

    // Multiple Labels: repeats is true when across or down is above 1.
    bool repeats = false;
    QString accrText;
    QString downText;
    qint64 across = 1;
    qint64 down = 1;
    QString hGapText; // millimetres, as the gap fields show them
    QString vGapText;
    qint64 hSpace = 0;
    qint64 vSpace = 0;

    bool crop = false;
    Rect cropRect; // valid when crop is true

    QList<RectRef> moveFrom;
    QList<PointRef> moveTo;

    QString vAdjustText; // PDFVAdjustFld, millimetres

    // A two-area recipe: the shipment instructions area that the first
    // elements of the placement keys describe. The frame is placed at the
    // second elements.
    ShipmentArea shipment;
};

// Reads the recipe from the record. A key the record lacks passes on as
// UtilityMod::KeyNotFound; the caller then does not show the window.
LoadedExtraction loadExtraction(const UtilityMod::PrinterVars &record);

} // namespace Extraction
