// A "Printer Prefs" settings file chosen for import: outside input.
#include "App.h"
#include "FuzzSupport.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    if (text.isEmpty())
        return 0;
    // Each input starts from a fresh record and empty size lists, so that a
    // finding replays on its own.
    App::resetState();
    UtilityMod::resetSizeLists();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::getprinteroptions(QStringLiteral("Fuzz"), text, true);
    return 0;
}
