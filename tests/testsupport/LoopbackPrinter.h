#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A raw-socket printer on 127.0.0.1: keeps the bytes of each connection.
class LoopbackPrinter {
public:
    LoopbackPrinter()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 8);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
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
        while (!m_stop) {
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
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    QList<QByteArray> m_jobs;
};
