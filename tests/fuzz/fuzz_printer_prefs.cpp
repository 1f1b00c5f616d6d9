// A "Printer Prefs" settings file chosen for import: outside input.
#include "FuzzSupport.h"
#include "SettingsPPD.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    if (!text.isEmpty())
        UtilityMod::getprinteroptions(QStringLiteral("Fuzz"), text, true);
    return 0;
}
