#pragma once

#include "AvailablePrinter.h"

#include <QByteArray>
#include <QHostAddress>

class QUdpSocket;

// The Relayon protocol: a UDP query that computers sharing printers with the
// maker's sharing service answer with the list of their printers.
namespace UtilityMod {

// The query's payload, exactly these 12 bytes, no terminator.
inline constexpr char kRelayonQuery[] = "relprnt:list";
// Ports: the sharing service listens on 6632 (queries and print jobs); the
// application receives replies on 6633.
inline constexpr quint16 kRelayonServicePort = 6632;
inline constexpr quint16 kRelayonReplyPort = 6633;

// A search keeps at most this many printers: replies are unasked-for input
// from the whole network, and the list is shown in a popup.
inline constexpr int kMaxRelayonRecords = 256;
// Datagrams read per call before the event loop gets its turn again.
inline constexpr int kRelayonDatagramsPerCall = 32;

// Adds the printers of one reply to the table: entries "name@location|id",
// separated by ";", after the first "relprnt:". The first record under a
// device URI wins. The payload is untrusted: any length and any bytes are
// read without failing; control characters are dropped from names and
// locations, and the identifier is percent-encoded into the URI. Nothing is
// added once the table holds kMaxRelayonRecords. Returns how many records it
// added. The sender's port is not used.
int ParseRelayonPrinters(const QByteArray &payload, const QString &senderAddress, int senderPort,
                         PrinterTable &table);
// The address as it appears in a socket URI (IPv4-mapped addresses as IPv4,
// other IPv6 addresses in brackets).
QString relayonHostText(const QHostAddress &address);

// One search over the main window's Relayon socket. Replies are parsed only
// while a search is open: from start() until close(), or until another
// listing has replaced the table of discovered printers. Datagrams that
// arrive at any other time are read and dropped, so that no one can fill the
// table from outside while the user is not looking at the Relayon list.
class RelayonSearch {
public:
    // The limited broadcast by default; tests and benches point it at their
    // own network.
    static void setQueryDestination(const QHostAddress &address, quint16 port = kRelayonServicePort);

    // The search of the running application.
    static RelayonSearch &instance();

    // Renews the table, opens the search and sends the query from the socket.
    // False when the query could not be sent (the search stays open: a
    // reply may still come to an earlier query).
    bool start(QUdpSocket *socket);
    // Ends the search; later replies are dropped.
    void close();
    // Whether replies are taken now.
    bool isOpen() const;
    // Reads up to kRelayonDatagramsPerCall pending datagrams of the socket;
    // parses those that come while the search is open. Returns how many
    // datagrams were parsed (the caller rebuilds its list after each call
    // that parsed any, even when nothing was added). Datagrams still pending
    // wait for the next call, so a flood cannot hold the event loop.
    int readPending(QUdpSocket *socket);

private:
    bool m_open = false;
    // The full table is reported once a search, not once a datagram.
    bool m_fullReported = false;
    // The table the search fills: a listing of another kind replaces the
    // shared table, which ends the search.
    std::weak_ptr<PrinterTable> m_table;
};

} // namespace UtilityMod
