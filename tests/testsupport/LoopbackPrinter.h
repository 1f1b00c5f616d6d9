#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A raw-socket printer on a loopback address (127.0.0.1 and a free port
// unless told otherwise): keeps the bytes of each connection. port() is 0
// when the address and port could not be bound.
class LoopbackPrinter {
public:
    explicit LoopbackPrinter(quint32 address = INADDR_LOOPBACK, quint16 port = 0)
        : m_address(address)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        a.sin_port = htons(port);
        socklen_t len = sizeof a;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_fd, 8) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~LoopbackPrinter()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    QString host() const
    {
        return QStringLiteral("%1.%2.%3.%4")
            .arg(m_address >> 24)
            .arg((m_address >> 16) & 0xff)
            .arg((m_address >> 8) & 0xff)
            .arg(m_address & 0xff);
    }
    QList<QByteArray> jobs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_jobs;
    }
    // Waits (bounded) until n connections have ended.
    bool waitForJobs(int n, int timeoutMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (jobs().size() < n && t.elapsed() < timeoutMs)
            QThread::msleep(50);
        return jobs().size() >= n;
    }

private:
    void run()
    {
        while (!m_stop && m_port) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            QByteArray bytes;
            char buf[8192];
            for (;;) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 20000) <= 0)
                    break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                bytes.append(buf, int(n));
            }
            ::close(c);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs << bytes;
        }
    }
    quint32 m_address;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    QList<QByteArray> m_jobs;
};

// A printer on the Jet Direct port (9100) of a loopback address of its own:
// the windows' RAW address probe knocks on that port whatever port a queue
// names, and an address of its own keeps it clear of any other listener
// there. Null when no address could be bound.
inline std::unique_ptr<LoopbackPrinter> jetDirectPrinter()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const quint32 address = (127u << 24) | (QRandomGenerator::global()->bounded(1u, 255u) << 16)
                                | (QRandomGenerator::global()->bounded(0u, 256u) << 8)
                                | QRandomGenerator::global()->bounded(1u, 255u);
        auto printer = std::make_unique<LoopbackPrinter>(address, 9100);
        if (printer->port() == 9100)
            return printer;
    }
    return nullptr;
}
