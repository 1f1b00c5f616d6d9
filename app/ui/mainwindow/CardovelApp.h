#pragma once

#include <QApplication>
#include <QStringList>
#include <functional>

class QLocalServer;

// What the fatal-error report is given: the kind of the failure and the call
// stack, one entry a line.
struct FailureReport {
    QString kind;
    QStringList stack;
};

// Cardovel's application object. Its program-wide state lives in App (so
// that the logic libraries reach it without widgets); this object carries
// the handlers that the framework calls: the start-up with the location
// check, documents opened with the application, the fatal-error report,
// activation and closing. Exactly one exists.
class CardovelApp : public QApplication {
    Q_OBJECT
public:
    // Registers the file types, then sets the version and makes the menu bar.
    CardovelApp(int &argc, char **argv);
    ~CardovelApp() override;

    static CardovelApp *instance();

    // The whole run: hands the documents of the command line to a copy that
    // already runs (and ends), or starts up, takes the documents and serves
    // the event loop. Returns the exit code. A quit asked for during the
    // start-up ends the run with its code without entering the loop.
    int run();

    // The start-up: system version, decimal comma, text conventions, the
    // edition (which creates the main window and runs its start-up), then
    // the location check. Skips the location check once quitting.
    void Event_Open();
    // A document handed to the application: a PDF that exists becomes the
    // extraction sample, and goes at once to the extraction window that is
    // open (the wizard's or the Maintenance tab's); anything else is ignored.
    void Event_OpenDocument(const QString &path);
    // What Event_OpenDocument does; also for a document that comes by
    // another way than the application object.
    static void openDocument(const QString &path);
    // Shows the failure's kind and stack and ends the application (exit
    // code 1). Returns false: the failure stays unhandled. Without a
    // failure, returns false at once.
    bool Event_UnhandledException(const FailureReport *failure);
    void Event_Activate();
    void Event_Deactivate();
    void Event_Close();

    // The documents named on the command line (arguments after the program
    // that are not options).
    QStringList documentArguments() const;

    // The documents of this launch, which a copy that moves itself hands to
    // the copy it starts (run() sets them from the command line).
    void setLaunchDocuments(const QStringList &documents) { m_launchDocuments = documents; }

    // The running bundle; the real one unless a test sets another.
    QString bundlePath() const;
    // exeName: the program's name in the bundle's Contents/MacOS, when the
    // bundle is not the running program's own.
    void setBundlePath(const QString &path, const QString &exeName = QString());
    // The program's name in the bundle's Contents/MacOS.
    QString bundleExecutableName() const;

    // Documents from other copies: the full path of this user's document
    // socket (one per current root, in a folder only this user can enter;
    // empty when no such folder can be had), a send to a running copy (true
    // when one of this user took the documents), and listening for them.
    static QString documentServerName();
    // The private folder for that socket: runtimeDir when it is this user's
    // own with no group or other access, else tmpBase/cardovel-<uid>, made
    // with mode 0700 and refused (empty) unless it is a real folder of this
    // user with no group or other access.
    static QString documentSocketFolder(const QString &runtimeDir, const QString &tmpBase);
    // Whether the process at the other end of a connected local socket runs
    // as this user.
    static bool peerIsThisUser(qintptr descriptor);
    static bool forwardToRunningCopy(const QStringList &documents);
    bool listenForDocuments();

    // Where an opened PDF goes while an extraction window is open: that
    // window's page canvas. The extraction window registers it.
    static void setExtractionDocumentReceiver(std::function<void(const QString &)> receiver);

    bool notify(QObject *receiver, QEvent *event) override;

    // The session manager ends the session (its commitDataRequest): Cardovel
    // quits in order, as on SIGTERM or SIGHUP (quitUnattended).
    void sessionEnding();

    // The call stack at this point, one entry a line.
    static QStringList stackHere();

protected:
    bool event(QEvent *event) override;

private:
    void reportException(const QString &kind);
    // A quit that no user asked for in a window: as the menu's, but nothing
    // waits for an answer.
    static void quitUnattended();

    QString m_bundlePath;
    QString m_exeName;
    QStringList m_launchDocuments; // the documents of this launch, for a copy that moves itself
    QLocalServer *m_documents = nullptr;
};
