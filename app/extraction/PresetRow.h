#pragma once

#include <QSize>
#include <QString>
#include <QVariantList>

namespace UtilityMod {
class PrinterVars;
}

// The developer's entry of the extraction window: the recipe on screen as a
// preset row of the model database, beside a reduced set of extraction keys.
namespace Extraction {

// The row as its table declares it; nothing fills one, it documents the row.
struct extracSetting {
    QString description;
    QString forSite;
    QString image;
    qint64 labelHeight = 0;
    qint64 labelWidth = 0;
    qint64 left = 0;
    QString name;
    qint64 rotation = 0;
    qint64 scale = 100;
    qint64 special = 0;
    qint64 top = 0;
};

// What the entry reads of the window and its editor.
struct PresetInput {
    QSize image2;         // the page as loaded, one pixel a point
    bool hasImage = false; // the displayed picture exists too
    QString leftText;     // lMargFld
    QString topText;      // tMargFld
    bool millimetres = false; // inmm(0) "mm" chosen; otherwise inches
    QString scaleText;    // scaleFld, stored as typed
    int rotation = 0;
    double labelWidIn = 0; // the label frame in inches
    double labelHeiIn = 0;
    QString site;          // TextField2
    QString name;          // TextField1
};

// Writes the reduced keys (page size or centring on A4, margins, scale,
// rotation, label size; lengths rounded down) and returns the row's eleven
// values in the table's column order. False with nothing written when no
// page is loaded.
bool presetRowValues(const PresetInput &input, UtilityMod::PrinterVars &record, QVariantList &values);

} // namespace Extraction
