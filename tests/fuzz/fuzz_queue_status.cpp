// What lpq and lpstat print for a queue, read by the Maintenance tab's print
// queue window: job names and user names in it come from whoever printed.
// The input is the queue's name, a zero byte, then the output.
#include "FuzzSupport.h"

#include "QueueStatus.h"

namespace {

const QStringList kStates = {QStringLiteral("The printer is not connected"), QStringLiteral("The printer is paused"),
                             QStringLiteral("The printer is ready to print"), QStringLiteral("The printer is printing")};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype cut = input.indexOf('\0');
    const QString queue = cut < 0 ? QStringLiteral("Label_Printer") : QString::fromUtf8(input.left(cut));
    const QString output = QString::fromUtf8(cut < 0 ? input : input.mid(cut + 1));

    const Maintenance::QueueListing listing = Maintenance::parseLpq(output, queue);
    if (listing.empty != output.isEmpty())
        fuzz::fail("an empty listing and an empty output differ", input);
    if (!listing.empty && listing.headings.size() != 5)
        fuzz::fail("not five headings", input);
    for (const QStringList &row : listing.rows) {
        if (row.size() != 5)
            fuzz::fail("a row without five cells", input);
        qsizetype cells = 0;
        for (const QString &cell : row)
            cells += cell.size();
        if (cells > output.size())
            fuzz::fail("a row holds more than the output", input);
    }

    const Maintenance::PrinterState state = Maintenance::stateFromLpstat(output, queue);
    if (state.known != !output.isEmpty() || (state.known && !kStates.contains(state.text)))
        fuzz::fail("a printer state the window does not know", input);
    if (state.paused != (state.text == kStates.at(0) || state.text == kStates.at(1)))
        fuzz::fail("paused and the state's text disagree", input);
    return 0;
}
