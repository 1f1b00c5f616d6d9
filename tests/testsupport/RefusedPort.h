#pragma once

#include <QHostAddress>
#include <QTcpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A loopback port that refuses connections for the rest of the test's run.
// It stays bound without listening: a connection to it is refused, and no
// other program (another test run side by side, binding port 0 for a
// listener of its own) can be given it, which would turn a device that
// refuses into one that takes the jobs.
inline quint16 refusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    // The descriptor is left open on purpose: the port is the test's until
    // its process ends.
    return ntohs(address.sin_port);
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
