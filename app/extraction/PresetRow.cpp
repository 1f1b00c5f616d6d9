/*
 * Converts the recipe on screen to millimetres, stores it in the record and then reads the stored
 * texts back to fill the preset row, so that row and record agree.
 */
#include "PresetRow.h"

#include "ExtractionKeys.h"
#include "PrinterVars.h"

using UtilityMod::Keys;

namespace Extraction {

bool presetRowValues(const PresetInput &input, UtilityMod::PrinterVars &record, QVariantList &values)
{
    if (input.image2.isEmpty() || !input.hasImage)
        return false;

    // The page has one pixel a point, so 288 pixels are 288 / 72 * 25.4 = 101.6 mm.
    const double pw = double(input.image2.width()) / 72.0 * 25.4;
    const double ph = double(input.image2.height()) / 72.0 * 25.4;
    double L = fieldNumber(input.leftText);
    double T = fieldNumber(input.topText);
    if (!input.millimetres) {
        L *= 25.4;
        T *= 25.4;
    }
    const double lw = input.labelWidIn * 25.4;
    const double lh = input.labelHeiIn * 25.4;

    // A page larger than the label in either direction is a real page and its size is recorded in
    // points. Otherwise the page size keys keep what they held, and the margins move instead: a
    // 101.6 x 152.4 mm picture gets (210 - 101.6) / 2 = 54.2 mm on the left and 72.3 mm at the
    // top.
    if (pw > lw || ph > lh) {
        record.setValue(Keys::extracPageWidth, QString::number(input.image2.width()));
        record.setValue(Keys::extracPageHeight, QString::number(input.image2.height()));
    } else {
        // A label picture on its own: taken as centred on an A4 page.
        if (pw < 210)
            L += (210 - pw) / 2;
        if (ph < 297)
            T += (297 - ph) / 2;
    }
    record.setValue(Keys::extracLeft, floorHundredths(L));
    record.setValue(Keys::extracTop, floorHundredths(T));
    record.setValue(Keys::extracScale, input.scaleText);
    record.setValue(Keys::extracRot, QString::number(input.rotation));
    // A quarter turn swaps the label's sides: a 4 x 6 inch label at 90 degrees has a width of
    // 152.4 mm and a height of 101.6 mm.
    const bool turned = input.rotation == 90 || input.rotation == 270;
    record.setValue(Keys::extracWidth, floorHundredths(turned ? lh : lw));
    record.setValue(Keys::extracHeight, floorHundredths(turned ? lw : lh));

    const auto text = [&record](UtilityMod::Key key) { return record.text(key); };
    // The order is that of the table's columns; the second and the last two stay empty.
    values = {input.site,         QString(),           input.name,           text(Keys::extracRot),
              text(Keys::extracScale), text(Keys::extracWidth), text(Keys::extracHeight), text(Keys::extracTop),
              text(Keys::extracLeft),  QString(),           QString()};
    return true;
}

} // namespace Extraction
