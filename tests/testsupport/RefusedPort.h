#pragma once

#include <QHostAddress>
#include <QTcpServer>

// A loopback port that refuses connections: bound once, then released.
inline quint16 refusedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
