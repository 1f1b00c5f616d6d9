/*
 * Broadcasts a UDP query for shared printers and turns the replies into records of the shared
 * printer table. start() installs a fresh table in AvailablePrinters and remembers it weakly.
 * readPending() then takes datagrams off the socket and passes them to ParseRelayonPrinters() only
 * while that same table is still the current one. The query destination is shared by the whole
 * process and read when start() sends, so a change to it must come first.
 */
#include "Relayon.h"

#include "DiscoveryLog.h"
#include "TextFields.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QUrl>

using namespace DiscoveryText;

namespace UtilityMod {

namespace {
// A reply names the printers one computer shares; more than this in one
// datagram is not a sharing service's answer and is cut off.
constexpr int kMaxEntriesPerReply = 128;

QHostAddress g_destination = QHostAddress(QHostAddress::Broadcast);
quint16 g_destinationPort = kRelayonServicePort;
} // namespace

QString relayonHostText(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    // A scope such as the %en0 of fe80::1%en0 names an interface of this computer only, and "%"
    // starts an escape in a URI.
    QHostAddress plain = address;
    plain.setScopeId(QString());
    return QLatin1Char('[') + plain.toString() + QLatin1Char(']');
}

int ParseRelayonPrinters(const QByteArray &payload, const QString &senderAddress, int /*senderPort*/,
                         PrinterTable &table)
{
    if (payload.isEmpty())
        return 0;
    // The payload carries no declared encoding; UTF-8 reads the sharing
    // service's names, and any other bytes become replacement characters.
    const QString text = QString::fromUtf8(payload);
    const QStringList entries = field(text, QStringLiteral("relprnt:"), 2).split(QLatin1Char(';'));
    int added = 0;
    int taken = 0;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        if (table.count() >= kMaxRelayonRecords)
            break;
        // Duplicates count as well as added records, so the 129th non-empty entry ends the loop.
        if (++taken > kMaxEntriesPerReply) {
            qCWarning(lcDiscovery) << "Relayon reply from" << senderAddress << "cut after" << kMaxEntriesPerReply << "entries";
            break;
        }
        const QString head = field(entry, QStringLiteral("|"), 1);
        const QString identifier = field(entry, QStringLiteral("|"), 2);
        auto record = std::make_shared<AvailablePrinter>();
        record->Name = withoutControls(removeAll(removeAll(field(head, QStringLiteral("@"), 1), {"ZPL"}),
                                                 {"EPL", "203dpi", "300dpi", "(", ")"}))
                           .trimmed();
        record->Location = withoutControls(field(head, QStringLiteral("@"), 2)).trimmed();
        // The identifier becomes the path of the queue's device URI: encoded,
        // so it can neither leave the path nor carry blanks into lpadmin.
        record->RelayonBackend = QStringLiteral("socket://") + senderAddress + QStringLiteral(":6632/")
            + QString::fromLatin1(QUrl::toPercentEncoding(identifier));
        // The key holds the sender's address, so equal identifiers on two computers stay apart,
        // while a repeated reply adds nothing.
        if (table.insertIfAbsent(record->RelayonBackend, record))
            ++added;
    }
    return added;
}

void RelayonSearch::setQueryDestination(const QHostAddress &address, quint16 port)
{
    g_destination = address;
    g_destinationPort = port;
}

RelayonSearch &RelayonSearch::instance()
{
    static RelayonSearch search;
    return search;
}

bool RelayonSearch::start(QUdpSocket *socket)
{
    // Both pointers must name the same new table, since isOpen() compares them; this happens
    // before anything can fail, so a false return still leaves an empty, open search.
    m_table = AvailablePrinters = std::make_shared<PrinterTable>();
    m_open = true;
    m_fullReported = false;
    if (!socket)
        return false;
    const qint64 sent = socket->writeDatagram(QByteArray(kRelayonQuery), g_destination, g_destinationPort);
    // sizeof counts the terminating null, which is not sent: 13 - 1 = 12 bytes.
    if (sent != qint64(sizeof kRelayonQuery - 1)) {
        qCWarning(lcDiscovery) << "Relayon query to" << g_destination.toString() << "not sent:" << socket->errorString();
        return false;
    }
    return true;
}

void RelayonSearch::close()
{
    // AvailablePrinters is left alone, so the printers already found stay listed.
    m_open = false;
    m_table.reset();
}

bool RelayonSearch::isOpen() const
{
    // Compares identity, not contents; lock() gives null once the table is gone.
    const auto table = m_table.lock();
    return m_open && table && table == AvailablePrinters;
}

int RelayonSearch::readPending(QUdpSocket *socket)
{
    int parsed = 0;
    for (int read = 0; read < kRelayonDatagramsPerCall && socket && socket->hasPendingDatagrams(); ++read) {
        // Taken off the socket before the check, so that a late reply cannot wait there and land
        // in the next search.
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!isOpen()) {
            qCDebug(lcDiscovery) << "Relayon datagram from" << datagram.senderAddress().toString()
                                 << "dropped: no search is showing";
            continue;
        }
        ParseRelayonPrinters(datagram.data(), relayonHostText(datagram.senderAddress()), datagram.senderPort(),
                             *AvailablePrinters);
        ++parsed;
        if (AvailablePrinters->count() >= kMaxRelayonRecords && !m_fullReported) {
            m_fullReported = true;
            qCWarning(lcDiscovery) << "Relayon search holds" << kMaxRelayonRecords
                                   << "printers; further entries are dropped";
        }
    }
    return parsed;
}

} // namespace UtilityMod
