// The settings reader fed one fuzz input: a PPD in the PPD folder or a
// "Printer Prefs" file chosen for import share the reader and its set-up.
#pragma once

#include "App.h"
#include "FuzzSupport.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"

namespace fuzz {

inline void readSettingsText(const uint8_t *data, size_t size, bool importedPrefs)
{
    // An empty text would make the reader open the PPD folder instead.
    const QString text = QString::fromUtf8(bytes(data, size));
    if (text.isEmpty())
        return;
    // Each input starts from a fresh record and empty size lists, so that a
    // finding replays on its own.
    App::resetState();
    UtilityMod::resetSizeLists();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::getprinteroptions(QStringLiteral("Fuzz"), text, importedPrefs);
}

} // namespace fuzz
