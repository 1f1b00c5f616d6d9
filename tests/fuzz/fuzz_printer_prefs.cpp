// A "Printer Prefs" settings file chosen for import: outside input.
#include "SettingsReadBack.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readSettingsText(data, size, true);
    return 0;
}
