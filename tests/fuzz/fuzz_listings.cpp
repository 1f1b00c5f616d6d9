// The readers of the listing commands' output: `lpinfo -l`, `lpstat -v`,
// the discovery backend's device lines and the USB backends' lines. The
// texts in them come from devices and from the network. The first byte
// chooses the reader, so one corpus serves all four.
#include "FuzzSupport.h"
#include "Listings.h"

namespace {

// Every table key and URI must be one plain word: URIs become lpadmin's -v
// argument, and rows are shown one per line.
void checkTable(const UtilityMod::PrinterTable &table, const QByteArray &input)
{
    for (const UtilityMod::AvailablePrinterRef &r : table.records())
        for (const QString &text : {r->BonjourBackend, r->VarnholtBackend, r->AppleBackend, r->Name, r->Model,
                                    r->Make, r->ListName, r->Location})
            for (const QChar c : text)
                if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                    fuzz::fail("control character in a record", input);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input = fuzz::bytes(data + 1, size - 1);
    const QString text = QString::fromUtf8(input);
    UtilityMod::PrinterTable table;
    switch (data[0] % 4) {
    case 0:
        UtilityMod::readLpinfoLong(text, QStringLiteral("zelt94"), table);
        for (const UtilityMod::AvailablePrinterRef &r : table.records())
            if (!r->BonjourBackend.startsWith(QLatin1String("zelt94:"), Qt::CaseInsensitive))
                fuzz::fail("a device of another scheme", input);
        break;
    case 1:
        UtilityMod::readLpstatDevices(text, table);
        break;
    case 2:
        for (const UtilityMod::BackendDevice &d : UtilityMod::readBackendDevices(text, QStringLiteral("zelt94"))) {
            if (!d.uri.startsWith(QLatin1String("zelt94:"), Qt::CaseInsensitive))
                fuzz::fail("a device of another scheme", input);
            for (const QChar c : d.uri)
                if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f)
                    fuzz::fail("blank or control character in a device URI", input);
        }
        break;
    default: {
        // The suite's output and the system's, cut at the first zero byte.
        const qsizetype cut = input.indexOf('\0');
        UtilityMod::readUsbOutputs(QString::fromUtf8(cut < 0 ? input : input.left(cut)),
                                   cut < 0 ? QString() : QString::fromUtf8(input.mid(cut + 1)), table);
        break;
    }
    }
    checkTable(table, input);
    return 0;
}
