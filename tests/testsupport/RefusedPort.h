#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// A loopback port that refuses connections: bound once, then released.
inline quint16 refusedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A loopback address on which a connection to `port` is refused, tried and
// seen refused now; a null address when every one tried answers. All of
// 127.0.0.0/8 is loopback on Linux, and a service that listens on
// 127.0.0.1 alone (CUPS's "Listen localhost:631") leaves the others closed.
inline QHostAddress loopbackWithClosedPort(quint16 port)
{
    for (int host = 2; host < 64; ++host) {
        const QHostAddress address(QStringLiteral("127.0.0.%1").arg(host));
        QTcpSocket probe;
        probe.connectToHost(address, port);
        if (!probe.waitForConnected(3000) && probe.error() == QAbstractSocket::ConnectionRefusedError)
            return address;
    }
    return QHostAddress();
}
