/*
 * Runs one broker at a time over a pair of pipes and gathers its output in a shared buffer. A
 * launch gets the authorization if none is held, starts the broker and arms a 10 ms timer; its
 * ticks call Poll, which drains the pipe and reaps the broker at end of file. ReadAll and
 * takeBytes both empty the buffer, so a given byte reaches just one of them. zIsLive gates
 * launching, reading, writing and killing.
 */
#include "AuthorizationShell.h"

#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kReadBlock = 1024;
constexpr int kPollPeriodMs = 10;
} // namespace

AuthorizationShell::AuthorizationShell() = default;

AuthorizationShell::~AuthorizationShell()
{
    if (zPollTimer) {
        zPollTimer->stop();
        disconnect(zPollTimer, nullptr, this, nullptr);
        delete zPollTimer;
        zPollTimer = nullptr;
    }
    if (zIsLive)
        terminate();
    if (authRef) {
        platform::authorization().release();
        authRef = false;
    }
}

bool AuthorizationShell::AuthorizeAndExecute()
{
    if (zIsLive) {
        errNum = 1;
        return false;
    }
    m_cancelled = false;
    m_exitStatus = -1;

    int status = 0;
    // An authorization gained here is kept even when the broker then fails to start, so a retry
    // goes straight to startBroker.
    if (!authRef) {
        status = platform::authorization().create();
        if (status == 0)
            authRef = true;
    }
    if (status == 0) {
        platform::keepPrivate();
        file = platform::PrivilegedProcess();
        status = platform::authorization().startBroker(&file);
    }
    if (status != 0) {
        m_cancelled = status == platform::errAuthorizationCanceled;
        errNum = m_cancelled ? 0 : status;
        return false;
    }

    // Poll reads until nothing is left; on a blocking pipe, output of exactly 1024 bytes would
    // make its second read hang.
    const int flags = ::fcntl(file.readFd, F_GETFL);
    ::fcntl(file.readFd, F_SETFL, flags | O_NONBLOCK);
    // Drops half a character left over from the previous broker, which would otherwise garble the
    // start of this one's text.
    m_decoder.resetState();
    zIsLive = true;
    errNum = 0;

    // The timer belongs to the object's own thread; a launch from the worker
    // asks that thread to start it.
    if (QThread::currentThread() == thread())
        startPollTimer();
    else
        QMetaObject::invokeMethod(this, &AuthorizationShell::startPollTimer, Qt::QueuedConnection);
    return true;
}

void AuthorizationShell::startPollTimer()
{
    if (!zPollTimer) {
        zPollTimer = new QTimer(this);
        zPollTimer->setInterval(kPollPeriodMs);
        connect(zPollTimer, &QTimer::timeout, this, &AuthorizationShell::pHandlePollTimerAction);
    }
    zPollTimer->start();
}

void AuthorizationShell::Poll()
{
    QByteArray chunk;
    if (zIsLive) {
        char block[kReadBlock];
        bool atEnd = false;
        for (;;) {
            const ssize_t n = ::read(file.readFd, block, kReadBlock);
            if (n > 0) {
                chunk.append(block, n);
                // A full block may have more behind it: 2500 waiting bytes come as 1024, 1024 and
                // 452, and the short read ends the loop.
                if (n == kReadBlock)
                    continue;
                break; // less was waiting
            }
            if (n == 0) {
                atEnd = true;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                atEnd = true; // a broken pipe will never bring more
            break;
        }
        // Runs before the signals, so a DataAvailable slot handling the last bytes already sees
        // the final exit status.
        if (atEnd)
            finishTool();
    }
    buffer.append(chunk);
    if (!chunk.isEmpty())
        emit DataAvailable();
    if (!zIsLive)
        emit Completed();
}

bool AuthorizationShell::waitForOutput(int milliseconds) const
{
    if (!zIsLive || file.readFd < 0)
        return false;
    pollfd pfd{file.readFd, POLLIN, 0};
    int n;
    do {
        n = ::poll(&pfd, 1, milliseconds);
    } while (n < 0 && errno == EINTR);
    // POLLHUP (the tool ended) and POLLERR are for Poll to find as well.
    return n > 0;
}

void AuthorizationShell::finishTool()
{
    m_exitStatus = platform::authorization().reap(&file);
    zIsLive = false;
}

void AuthorizationShell::terminate()
{
    if (!zIsLive)
        return;
    platform::authorization().kill(&file);
    zIsLive = false;
    m_exitStatus = -1;
}

void AuthorizationShell::pHandlePollTimerAction()
{
    // Poll emits Completed whenever no broker is live, so this test keeps a tick after terminate()
    // from announcing a completion.
    if (zIsLive)
        Poll();
    if (!zIsLive && zPollTimer)
        zPollTimer->stop();
}

QString AuthorizationShell::ReadAll()
{
    QString text = m_decoder.decode(buffer);
    buffer.clear();
    return text;
}

// Bypasses the decoder, so switching from ReadAll to this in mid-character splits that character
// between the two.
QByteArray AuthorizationShell::takeBytes()
{
    QByteArray bytes;
    bytes.swap(buffer);
    return bytes;
}

void AuthorizationShell::Write(const QByteArray &bytes)
{
    if (!zIsLive || file.writeFd < 0)
        return;
    platform::writeAll(file.writeFd, bytes);
}

void AuthorizationShell::closeInput()
{
    if (file.writeFd >= 0) {
        ::close(file.writeFd);
        // Makes later Write and closeInput calls do nothing instead of using a descriptor number
        // that may since belong to another file.
        file.writeFd = -1;
    }
}
