// A PPD read back into the settings record and the size list: any text in
// the PPD folder, which the import and older versions wrote.
#include "FuzzSupport.h"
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
    if (!text.isEmpty())
        UtilityMod::getprinteroptions(QStringLiteral("Fuzz"), text, false);
    return 0;
}
