#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringDecoder>
#include <QStringList>

#include "Authorization.h"

class QTimer;

// Starts the root broker under an authorization that it keeps for the whole
// run, writes requests to the broker's standard input and collects its
// standard output without ever blocking. DataAvailable and Completed are
// raised from Poll(), which runs on the thread that owns the object.
class AuthorizationShell : public QObject {
    Q_OBJECT
public:
    AuthorizationShell();
    ~AuthorizationShell() override;

    // Starts the broker with pipes to it, after making this process one that
    // no other process of the user may look into (platform::keepPrivate).
    // False when a broker is still live (ErrorNumber 1), when the prompt was
    // cancelled (ErrorNumber 0) or when authorising or starting failed
    // (ErrorNumber = that status).
    bool AuthorizeAndExecute();
    qint64 ErrorNumber() const { return errNum; }
    bool IsLive() const { return zIsLive; }
    void Poll();
    // Blocks until the live tool has written something or ended, or until
    // `milliseconds` have passed: a caller waiting for the tool wakes on its
    // answer. True when there is something for Poll to take.
    bool waitForOutput(int milliseconds) const;
    // What arrived since the last call, as text, or as the bytes.
    QString ReadAll();
    QByteArray takeBytes();
    void Write(const QByteArray &bytes);
    // Closes the broker's input: it ends (once its request has ended).
    void closeInput();

    // Whether the last launch failed because the user dismissed the prompt.
    bool wasCancelled() const { return m_cancelled; }
    // Exit status of the last broker once it has ended; -1 while it runs,
    // when it was killed by a signal or when it never started.
    int exitStatus() const { return m_exitStatus; }
    // Ends a broker that outlived its caller's patience: closes the pipes
    // (which ends one that runs as root) and kills its process group.
    void terminate();

signals:
    void Completed();
    void DataAvailable();

private slots:
    void pHandlePollTimerAction();
    void startPollTimer();

private:
    void finishTool();

    bool authRef = false; // an authorization exists
    QByteArray buffer;
    qint64 errNum = 0;
    platform::PrivilegedProcess file;
    bool zIsLive = false;
    QTimer *zPollTimer = nullptr;
    // Output arrives in 1024-byte reads that may split a UTF-8 sequence; the
    // decoder keeps the partial sequence for the next ReadAll.
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    bool m_cancelled = false;
    int m_exitStatus = -1;
};
