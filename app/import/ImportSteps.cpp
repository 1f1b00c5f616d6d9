#include "ImportSteps.h"

#include <QRegularExpression>

namespace ImportSteps {

namespace {

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

constexpr char kPrintServer[] = "Vivoz Print Server";
constexpr char kLpdRow[] = "TCP-IP LPR/LPD";
constexpr char kIppRow[] = "IPP-Internet Printing Protocol";
constexpr char kRawRow[] = "HP Jet Direct - RAW";
constexpr char kSmbRow[] = "SMB";

// The print server is an LPD host: both rows set the same.
constexpr ProtocolSettings kLpd = {"TCP-IP LPR/LPD", "printer_0", true, true, true};
constexpr ProtocolSettings kIpp = {"TCP-IP IPP", "631", true, true, false};
constexpr ProtocolSettings kRaw = {"TCP-IP RAW (Jet Direct)", "9100", true, false, true};
constexpr ProtocolSettings kSmb = {"SMB", "", false, false, false};

} // namespace

QStringList connectionRows()
{
    return {QLatin1String(kUsbRow), QLatin1String(kNetworkRow), QLatin1String(kBonjourRow)};
}

QStringList protocolRows(const QString &make)
{
    if (same(make, "Vivoz"))
        return {kPrintServer, kIppRow, kSmbRow, kRawRow};
    return {kRawRow, kIppRow, kLpdRow, kSmbRow};
}

const ProtocolSettings &protocolSettings(const QString &rowText)
{
    if (same(rowText, kLpdRow) || same(rowText, kPrintServer))
        return kLpd;
    if (same(rowText, kIppRow))
        return kIpp;
    if (same(rowText, kRawRow))
        return kRaw;
    if (same(rowText, kSmbRow))
        return kSmb;
    return kLpd;
}

HostPort splitAddress(const QString &addressField)
{
    const int first = addressField.indexOf(QLatin1Char(':'));
    if (first < 0)
        return {addressField.trimmed(), QString()};
    const int second = addressField.indexOf(QLatin1Char(':'), first + 1);
    const QString port = second < 0 ? addressField.mid(first + 1) : addressField.mid(first + 1, second - first - 1);
    return {addressField.left(first).trimmed(), port.trimmed()};
}

std::optional<QString> probePort(const QString &protocolRow, const QString &addressField)
{
    if (same(protocolRow, kRawRow))
        return QStringLiteral("9100");
    if (same(protocolRow, kIppRow))
        return QStringLiteral("631");
    if (same(protocolRow, kSmbRow))
        return std::nullopt;
    const QString typed = splitAddress(addressField).port;
    if (same(protocolRow, kLpdRow) || same(protocolRow, kPrintServer))
        return typed.isEmpty() ? QStringLiteral("515") : typed;
    return typed;
}

QString withoutDisallowed(const QString &text)
{
    static const QRegularExpression disallowed(QStringLiteral("[^a-zA-Z0-9 @ -]"));
    return QString(text).remove(disallowed);
}

QString proposedName(const QString &rowText, bool ups)
{
    if (ups)
        return withoutDisallowed(rowText);
    const int cut = rowText.indexOf(QLatin1String(" - "));
    return withoutDisallowed(cut < 0 ? rowText : rowText.left(cut));
}

QString bonjourQueueName(const QString &rowText)
{
    const int at = rowText.indexOf(QLatin1Char('@'));
    QString queue = at < 0 ? rowText : rowText.left(at);
    queue.remove(QLatin1Char(' '));
    return withoutDisallowed(queue);
}

} // namespace ImportSteps
