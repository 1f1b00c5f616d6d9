/*
 * Turns row texts and typed fields into plain values, keeping no state between calls, so the
 * functions can run in any order. Row texts double as keys: the lists fill the popups, and the
 * chosen text comes back to select settings or a port. Both name functions cut the row first and
 * then pass it through one character filter.
 */
#include "ImportSteps.h"

#include "ProtocolRows.h"

#include <QRegularExpression>

namespace ImportSteps {

namespace {

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList connectionRows()
{
    return {QLatin1String(kUsbRow), QLatin1String(kNetworkRow), QLatin1String(kBonjourRow)};
}

QStringList protocolRows(const QString &make)
{
    QStringList rows = Protocols::protocolRows(make);
    // The print server stands in for LPD in the Vivoz edition here.
    if (same(make, "Vivoz"))
        rows.removeAll(QLatin1String(Protocols::kLpdRow));
    return rows;
}

// Only pointers to the table's texts are copied, so those texts must outlive the result.
ProtocolSettings protocolSettings(const QString &rowText)
{
    const Protocols::ProtocolRow &row = Protocols::protocolRow(rowText);
    return {row.connection, row.queueText, row.queueShown, row.caption, row.useDefaultShown, row.importFindShown};
}

HostPort splitAddress(const QString &addressField)
{
    const int first = addressField.indexOf(QLatin1Char(':'));
    if (first < 0)
        return {addressField.trimmed(), QString()};
    // A second colon ends the port: "host:9101:x" gives "9101", and the rest is dropped.
    const int second = addressField.indexOf(QLatin1Char(':'), first + 1);
    const QString port = second < 0 ? addressField.mid(first + 1) : addressField.mid(first + 1, second - first - 1);
    return {addressField.left(first).trimmed(), port.trimmed()};
}

std::optional<QString> probePort(const QString &protocolRow, const QString &addressField)
{
    if (same(protocolRow, Protocols::kRawRow))
        return QStringLiteral("9100");
    if (same(protocolRow, Protocols::kIppRow))
        return QStringLiteral("631");
    if (same(protocolRow, Protocols::kSmbRow))
        return std::nullopt;
    const QString typed = splitAddress(addressField).port;
    if (same(protocolRow, Protocols::kLpdRow) || same(protocolRow, Protocols::kPrintServerRow))
        return typed.isEmpty() ? QStringLiteral("515") : typed;
    // May be empty yet still counts as a value, unlike SMB's nullopt, so the caller goes on to
    // probe.
    return typed;
}

QString withoutDisallowed(const QString &text)
{
    // The last hyphen is literal, not a range; underscores and dots are removed.
    static const QRegularExpression disallowed(QStringLiteral("[^a-zA-Z0-9 @ -]"));
    return QString(text).remove(disallowed);
}

QString proposedName(const QString &rowText, bool ups)
{
    if (ups)
        return withoutDisallowed(rowText);
    // The blanks matter: "Laser-2 - Office" gives "Laser-2", its own hyphen kept.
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
