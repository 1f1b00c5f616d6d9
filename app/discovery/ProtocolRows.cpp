#include "ProtocolRows.h"

namespace Protocols {

namespace {

bool isRow(const QString &text, const char *row)
{
    return text.compare(QLatin1String(row), Qt::CaseInsensitive) == 0;
}

// The print server is an LPD host: both rows set the same. They write
// "printer_0" in lower case; the form and the connection step write
// "Printer_0". Only the import window hides "Find Network Printers" for
// SMB. RAW's port field has a caption of its own, so that it does not stand
// unnamed below the address; its port has no default to fall back on.
constexpr ProtocolRow kPrintServer = {kPrintServerRow, "TCP-IP LPR/LPD", "printer_0", true, kQueueCaption, true, true, true};
constexpr ProtocolRow kLpd = {kLpdRow, "TCP-IP LPR/LPD", "printer_0", true, kQueueCaption, true, true, true};
constexpr ProtocolRow kIpp = {kIppRow, "TCP-IP IPP", "631", true, kQueueCaption, true, false, false};
constexpr ProtocolRow kRaw = {kRawRow, "TCP-IP RAW (Jet Direct)", "9100", true, kPortCaption, false, true, true};
constexpr ProtocolRow kSmb = {kSmbRow, "SMB", "", false, nullptr, false, true, false};
constexpr const ProtocolRow *kRows[] = {&kPrintServer, &kLpd, &kIpp, &kRaw, &kSmb};

} // namespace

QStringList protocolRows(const QString &make)
{
    if (isRow(make, "Vivoz"))
        return {kPrintServer.text, kIpp.text, kLpd.text, kSmb.text, kRaw.text};
    return {kRaw.text, kIpp.text, kLpd.text, kSmb.text};
}

const ProtocolRow &protocolRow(const QString &text)
{
    for (const ProtocolRow *row : kRows)
        if (isRow(text, row->text))
            return *row;
    return kLpd;
}

} // namespace Protocols
