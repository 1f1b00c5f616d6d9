// A PPD read back into the settings record and the size list: any text in
// the PPD folder, which the import and older versions wrote.
#include "SettingsReadBack.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readSettingsText(data, size, false);
    return 0;
}
