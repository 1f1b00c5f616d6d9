// A printer's DNS-SD TXT record, as any host on the network may send it.
#include "discovery.h"
#include "txtrecord.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const zelt::TxtInfo info = zelt::parseTxtRecord(data, size);
    // The texts go into fixed-size fields of the device line.
    if (info.makeModel.size() > zelt::kMakeModelMax
        || (info.deviceId && (info.deviceId->empty() || info.deviceId->size() > zelt::kDeviceIdMax))) {
        std::fprintf(stderr, "make and model %zu bytes, device ID %zu bytes\n", info.makeModel.size(),
                     info.deviceId ? info.deviceId->size() : 0);
        std::abort();
    }
    // The same record applied to a service of each kind.
    for (const char *regtype : {"_printer._tcp.", "_ipp._tcp.", "_pdl-datastream._tcp."}) {
        zelt::Device device;
        device.typeRank = zelt::typeRank(regtype);
        zelt::applyTxt(device, data, size);
    }
    return 0;
}
