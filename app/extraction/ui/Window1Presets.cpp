/*
 * Relays preset calls to Extraction; a picture that setautovars returns also becomes the shared
 * extractionImage, while an empty one leaves it unchanged.
 */
#include "CourierPresets.h"
#include "QueueUi.h"
#include "Window1.h"

QString Window1::getautosettings(const QString &preset)
{
    return Extraction::getautosettings(preset);
}

Extraction::SetAutoResult Window1::setautovars(const QString &presetText, const QString &picture)
{
    Extraction::SetAutoResult result = Extraction::setautovars(presetText, picture);
    if (!result.image.isEmpty())
        UtilityMod::extractionImage = result.image;
    return result;
}
