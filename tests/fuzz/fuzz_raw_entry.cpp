// The raw command window: the text typed into it and the codes entered in
// hexadecimal or decimal, turned into the bytes that go to the printer. The
// first byte chooses the line end (rows past the popup's included) and the
// reader; the rest is the entry.
#include "FuzzSupport.h"

#include "CommandText.h"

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
    const QString entry = QString::fromUtf8(input);
    const int row = data[0] % 8 - 1; // -1 and 6 are past the popup's rows
    switch ((data[0] / 8) % 3) {
    case 0: {
        const QByteArray end = Maintenance::lineEndBytes(row);
        const QByteArray bytes = Maintenance::commandBytes(entry, row);
        if (end.isEmpty() || !bytes.endsWith(end))
            fuzz::fail("the command does not end with the line end", input);
        if (entry.count(QLatin1Char('\r')) == 0 && bytes.size() < entry.size() + end.size())
            fuzz::fail("characters of the entry were lost", input);
        break;
    }
    case 1: {
        // Each pair of hexadecimal digits is one character; anything else
        // (a blank aside) refuses the entry.
        const std::optional<QString> codes = Maintenance::hexEntry(entry);
        if (!codes)
            break;
        QString digits = entry;
        digits.remove(QLatin1Char(' '));
        for (const QChar c : digits)
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                fuzz::fail("a hexadecimal entry with another character was taken", input);
        if (codes->size() * 2 != digits.size())
            fuzz::fail("not one character per pair of digits", input);
        for (int i = 0; i < codes->size(); ++i)
            if (codes->at(i).unicode() != digits.mid(i * 2, 2).toUInt(nullptr, 16))
                fuzz::fail("a pair of digits gave another character", input);
        break;
    }
    default: {
        const std::optional<QString> code = Maintenance::decimalEntry(entry);
        if (code && (code->size() != 1 || code->at(0).unicode() > 255))
            fuzz::fail("a decimal entry gave no single byte", input);
        break;
    }
    }
    return 0;
}
