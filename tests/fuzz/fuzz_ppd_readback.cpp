// A PPD read back into the settings record and the size list: any text in
// the PPD folder, which the import and older versions wrote.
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
    // An empty text would make the reader open the PPD folder instead.
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    if (text.isEmpty())
        return 0;
    // Each input starts from a fresh record and empty size lists, so that a
    // finding replays on its own.
    App::resetState();
    UtilityMod::resetSizeLists();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::getprinteroptions(QStringLiteral("Fuzz"), text, false);
    return 0;
}
