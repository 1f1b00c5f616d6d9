#include "PresetRow.h"

#include "ExtractionKeys.h"
#include "PrinterVars.h"

namespace Extraction {

bool presetRowValues(const PresetInput &input, UtilityMod::PrinterVars &record, QVariantList &values)
{
    if (input.image2.isEmpty() || !input.hasImage)
        return false;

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

    if (pw > lw || ph > lh) {
        record.setValue(QStringLiteral("extracPageWidth"), QString::number(input.image2.width()));
        record.setValue(QStringLiteral("extracPageHeight"), QString::number(input.image2.height()));
    } else {
        // A label picture on its own: taken as centred on an A4 page.
        if (pw < 210)
            L += (210 - pw) / 2;
        if (ph < 297)
            T += (297 - ph) / 2;
    }
    record.setValue(QStringLiteral("extracLeft"), floorHundredths(L));
    record.setValue(QStringLiteral("extracTop"), floorHundredths(T));
    record.setValue(QStringLiteral("extracScale"), input.scaleText);
    record.setValue(QStringLiteral("extracRot"), QString::number(input.rotation));
    const bool turned = input.rotation == 90 || input.rotation == 270;
    record.setValue(QStringLiteral("extracWidth"), floorHundredths(turned ? lh : lw));
    record.setValue(QStringLiteral("extracHeight"), floorHundredths(turned ? lw : lh));

    const auto text = [&record](const char *key) { return record.text(QLatin1String(key)); };
    values = {input.site,         QString(),           input.name,           text("extracRot"),
              text("extracScale"), text("extracWidth"), text("extracHeight"), text("extracTop"),
              text("extracLeft"),  QString(),           QString()};
    return true;
}

} // namespace Extraction
