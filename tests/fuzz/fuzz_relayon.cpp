// A Relayon reply: a UDP datagram any host on the network may send.
#include "FuzzSupport.h"
#include "Relayon.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    UtilityMod::PrinterTable table;
    const QByteArray payload = fuzz::bytes(data, size);
    // Twice into one table: a second reply meets the records of the first.
    const int added = UtilityMod::ParseRelayonPrinters(payload, QStringLiteral("192.0.2.7"), 6632, table)
        + UtilityMod::ParseRelayonPrinters(payload, QStringLiteral("[2001:db8::7]"), 6632, table);
    if (added != table.count() || table.count() > UtilityMod::kMaxRelayonRecords)
        fuzz::fail("records added and kept disagree", payload);
    for (const UtilityMod::AvailablePrinterRef &r : table.records())
        for (const QString &text : {r->Name, r->Location, r->RelayonBackend})
            for (const QChar c : text)
                if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                    fuzz::fail("control character in a record", payload);
    return 0;
}
