#include "CardovelApp.h"

#include "App.h"
#include "Controls.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "DriverMod.h"
#include "Editions.h"
#include "FileTypes.h"
#include "JobPurge.h"
#include "MainMod.h"
#include "MenuBar.h"
#include "MovingAppWIndow.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "QueueDialogs.h"
#include "QueueUi.h"
#include "QuitSignals.h"
#include "ScreenFit.h"
#include "StartUpLogic.h"
#include "System.h"
#include "Window1.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QLoggingCategory>

#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <typeinfo>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcStartUp)

#ifndef CARDOVEL_VERSION
#define CARDOVEL_VERSION "6.0.0"
#endif

namespace {
std::function<void(const QString &)> &extractionReceiver()
{
    static std::function<void(const QString &)> receiver;
    return receiver;
}

// The readable name of a C++ type.
QString demangled(const char *mangled)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : mangled);
}

// Longest path a forwarded document may have, and most documents at once:
// more is not a document list.
constexpr int kMaxForwardedBytes = 64 * 1024;
} // namespace

CardovelApp::CardovelApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    FileTypes::_Initialize();
    setApplicationName(QStringLiteral("Cardovel"));
    setApplicationVersion(QStringLiteral(CARDOVEL_VERSION));
    platform::useReadableHints();
    ScreenFit::install();
    MenuBar1::instance();
    QueueDialogs::install();
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            Event_Activate();
        else
            Event_Deactivate();
    });
    connect(this, &QCoreApplication::aboutToQuit, this, &CardovelApp::Event_Close);
    // The system's requests to end (a logout, `kill`, a closed terminal)
    // and the session manager's end of the session quit as the menu does,
    // so that what runs at a quit runs then too: the network settings job,
    // which holds the Wi-Fi key, is taken back and purged from the spool,
    // and the root broker ends with its work.
    platform::onQuitSignals(this, [](int) { quitUnattended(); });
    // A traced Cardovel does no root work; the user reads why, once.
    MainMod::setTracedNotice([](const QString &text) { DialogHook::msgBox(text); });
    connect(this, &QGuiApplication::commitDataRequest, this, &CardovelApp::sessionEnding, Qt::DirectConnection);
}

void CardovelApp::sessionEnding()
{
    quitUnattended();
}

void CardovelApp::quitUnattended()
{
    // No one is there to answer a message box (or asked for one): the
    // notice of a network job taken back goes to the log.
    NetConfig::setNotSentNotice({});
    App::quit(0);
}

CardovelApp::~CardovelApp()
{
    delete m_documents;
    // The menu bar left alone (no main window took it) goes with the object.
    if (MenuBar1::hasInstance() && !MenuBar1::instance()->parent())
        delete MenuBar1::instance();
}

CardovelApp *CardovelApp::instance()
{
    return qobject_cast<CardovelApp *>(QCoreApplication::instance());
}

int CardovelApp::run()
{
    const QStringList documents = documentArguments();
    if (!documents.isEmpty() && forwardToRunningCopy(documents))
        return 0;
    m_launchDocuments = documents;
    try {
        Event_Open();
    } catch (const std::exception &failure) {
        reportException(demangled(typeid(failure).name()));
    } catch (...) {
        reportException(QStringLiteral("unknown exception"));
    }
    // A quit asked for before the loop runs may have been taken by a modal
    // window's own loop; the run ends here with its code all the same.
    if (App::quiter)
        return App::quitCode;
    for (const QString &document : documents)
        Event_OpenDocument(document);
    listenForDocuments();
    return exec();
}

void CardovelApp::Event_Open()
{
    // Run as root from a bundle that another user could change, the start
    // stops here, before any window, folder or file is made.
    const QString rootProblem = DriverMod::rootStartProblem();
    if (!rootProblem.isEmpty()) {
        const QString text = DriverMod::rootStartMessage(bundlePath(), rootProblem);
        qCWarning(lcStartUp).noquote() << text;
        DialogHook::message(nullptr, QMessageBox::Critical, text, DriverMod::rootStartAdvice());
        App::quit(1);
        return;
    }
    App::osver = platform::osVersion();
    if (StartUp::writesDecimalComma(QLocale()))
        App::isComma = 1;
    UtilityMod::setTextConventions();

    // A start outside the Applications folder installs and then moves
    // itself there: one piece of work for root, through one root broker (one
    // password prompt), which ends when the move has been made.
    std::optional<MainMod::RootSession> installAndMove;
    if (!StartUp::isInApplications(bundlePath(), platform::Paths::instance().applicationsFolder()))
        installAndMove.emplace();

    // Writing the make label creates the main window, whose creation runs
    // the start-up sequence: all of it happens inside the edition selection.
    UtilityMod::setMakeLabelWriter([](const QString &text) { Window1::instance()->makeLbl()->setText(text); });
    Window1::setStartUpOnOpen(true);
    UtilityMod::selectBuildEdition();
    Window1::setStartUpOnOpen(false);

    // A cancelled administrator prompt or a failed installation has ended
    // the application: the move to the Applications folder, which needs the
    // rights again, does not run.
    if (App::quiter) {
        if (Window1::hasInstance())
            Window1::instance()->hide();
        return;
    }
    if (StartUp::isInApplications(bundlePath(), platform::Paths::instance().applicationsFolder())) {
        Window1::instance()->show();
        return;
    }
    // The move window takes the main window's place: this copy quits. The
    // copy it starts binds the Relayon port itself, and may get there
    // before this one has ended: the port is given up first.
    Window1::instance()->hide();
    Window1::instance()->RelPrinterSocket()->Close();
    MovingAppWIndow *move = MovingAppWIndow::instance();
    move->setBundle(bundlePath(), bundleExecutableName());
    // This copy quits: the documents it was started with go to the new one.
    move->setDocuments(m_launchDocuments);
    if (StartUp::noticeShownThisLaunch())
        move->setEnvironment({QLatin1String(StartUp::kNoticeShownVariable) + QStringLiteral("=1")});
    DialogHook::exec(move);
}

void CardovelApp::Event_OpenDocument(const QString &path)
{
    openDocument(path);
}

void CardovelApp::openDocument(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.isFile() || file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return;
    UtilityMod::extractionImage = file.absoluteFilePath();
    // An extraction window that is open (the wizard's or the Maintenance
    // tab's; extracWinOpen says the same) registered itself as the receiver;
    // with none, the sample waits for the next one. Asking the main window
    // here would build one where there is none yet.
    if (extractionReceiver())
        extractionReceiver()(UtilityMod::extractionImage);
}

bool CardovelApp::Event_UnhandledException(const FailureReport *failure)
{
    if (!failure)
        return false;
    DialogHook::msgBox(StartUp::fatalErrorText(failure->kind, failure->stack));
    App::quit(1);
    return false;
}

void CardovelApp::reportException(const QString &kind)
{
    const FailureReport report{kind, stackHere()};
    Event_UnhandledException(&report);
}

// Qt must not see an exception pass through its event loop: every failure
// that a handler did not catch ends here and is reported.
bool CardovelApp::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &failure) {
        reportException(demangled(typeid(failure).name()));
    } catch (...) {
        reportException(QStringLiteral("unknown exception"));
    }
    return false;
}

QStringList CardovelApp::stackHere()
{
    void *frames[64];
    const int count = ::backtrace(frames, 64);
    QStringList stack;
    std::unique_ptr<char *, void (*)(void *)> symbols(::backtrace_symbols(frames, count), std::free);
    if (!symbols)
        return stack;
    // The first entry is this function.
    for (int i = 1; i < count; ++i)
        stack << QString::fromUtf8(symbols.get()[i]);
    return stack;
}

void CardovelApp::Event_Activate()
{
    App::isActive = true;
    const QWidgetList windows = topLevelWidgets();
    if (QWidget *front = activeWindow() ? activeWindow() : (windows.isEmpty() ? nullptr : windows.first()))
        front->update();
}

void CardovelApp::Event_Deactivate()
{
    App::isActive = false;
    const QWidgetList windows = topLevelWidgets();
    if (QWidget *front = activeWindow() ? activeWindow() : (windows.isEmpty() ? nullptr : windows.first()))
        front->update();
}

void CardovelApp::Event_Close()
{
    App::quiter = true;
}

QStringList CardovelApp::documentArguments() const
{
    QStringList documents;
    const QStringList args = arguments();
    for (int i = 1; i < args.size(); ++i)
        if (!args.at(i).startsWith(QLatin1Char('-')))
            documents << args.at(i);
    return documents;
}

QString CardovelApp::bundlePath() const
{
    return m_bundlePath.isEmpty() ? DriverMod::runningBundlePath() : m_bundlePath;
}

void CardovelApp::setBundlePath(const QString &path, const QString &exeName)
{
    m_bundlePath = path;
    m_exeName = exeName;
}

QString CardovelApp::bundleExecutableName() const
{
    return m_exeName.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : m_exeName;
}

namespace {

bool privateFolderOfOurs(const QString &folder)
{
    struct stat st;
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString CardovelApp::documentSocketFolder(const QString &runtimeDir, const QString &tmpBase)
{
    if (!runtimeDir.isEmpty() && privateFolderOfOurs(runtimeDir))
        return runtimeDir;
    // A shared temporary folder: another user may have made the name first
    // (or put a link there), so it is only taken when it is really ours.
    const QString folder = tmpBase + QStringLiteral("/cardovel-%1").arg(::getuid());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcStartUp) << "no folder for the document socket:" << folder << ::strerror(errno);
        return {};
    }
    if (!privateFolderOfOurs(folder)) {
        qCWarning(lcStartUp) << "document socket folder refused (not a private folder of this user):" << folder;
        return {};
    }
    return folder;
}

QString CardovelApp::documentServerName()
{
    // One per user and system root, so that a test's copy never talks to
    // the user's own; in a private folder, so that no other user can take
    // the name first and be sent the documents.
    const QString folder = documentSocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"));
    if (folder.isEmpty())
        return {};
    const QByteArray root = platform::Paths::instance().root().toUtf8();
    return folder + QStringLiteral("/cardovel-%1")
        .arg(QString::fromLatin1(QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(12)));
}

bool CardovelApp::peerIsThisUser(qintptr descriptor)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || size != sizeof peer)
        return false;
    return peer.uid == ::getuid();
}

bool CardovelApp::forwardToRunningCopy(const QStringList &documents)
{
    const QString name = documentServerName();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        qCWarning(lcStartUp) << "the document socket belongs to another user; documents not sent";
        socket.abort();
        return false;
    }
    QStringList absolute;
    for (const QString &document : documents)
        absolute << QFileInfo(document).absoluteFilePath();
    socket.write(absolute.join(QLatin1Char('\n')).toUtf8());
    socket.flush();
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

// Other copies started with documents hand them over here. The socket lets
// in this user only; what arrives is only ever a list of file names, each
// taken or ignored like a document opened at launch.
bool CardovelApp::listenForDocuments()
{
    if (m_documents)
        return true;
    const QString name = documentServerName();
    if (name.isEmpty()) {
        qCWarning(lcStartUp) << "documents from other copies cannot be received: no private socket folder";
        return false;
    }
    m_documents = new QLocalServer;
    m_documents->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_documents->listen(name)) {
        // A copy that ended without removing its socket leaves it behind
        // (in our private folder, so it is ours to remove).
        QLocalServer::removeServer(name);
        if (!m_documents->listen(name)) {
            qCWarning(lcStartUp) << "documents from other copies cannot be received:" << m_documents->errorString();
            return false;
        }
    }
    connect(m_documents, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_documents->nextPendingConnection()) {
            if (!peerIsThisUser(client->socketDescriptor())) {
                qCWarning(lcStartUp) << "document connection from another user dropped";
                client->abort();
                client->deleteLater();
                continue;
            }
            auto *received = new QByteArray;
            connect(client, &QLocalSocket::readyRead, client, [client, received] {
                received->append(client->readAll());
                if (received->size() > kMaxForwardedBytes)
                    client->abort();
            });
            connect(client, &QLocalSocket::disconnected, this, [this, client, received] {
                received->append(client->readAll());
                if (received->size() <= kMaxForwardedBytes)
                    for (const QString &document : QString::fromUtf8(*received).split(QLatin1Char('\n')))
                        Event_OpenDocument(document);
                delete received;
                client->deleteLater();
            });
            // A short list may have come and gone before the signals were
            // connected.
            if (client->state() == QLocalSocket::UnconnectedState)
                emit client->disconnected();
        }
    });
    return true;
}

void CardovelApp::setExtractionDocumentReceiver(std::function<void(const QString &)> receiver)
{
    extractionReceiver() = std::move(receiver);
}

// Documents the desktop hands over while running (where it does so by event).
bool CardovelApp::event(QEvent *event)
{
    // The desktop's new colours keep their hints readable too (a palette
    // already readable is left alone, so this ends).
    if (event->type() == QEvent::ApplicationPaletteChange)
        platform::useReadableHints();
    if (event->type() == QEvent::FileOpen) {
        Event_OpenDocument(static_cast<QFileOpenEvent *>(event)->file());
        return true;
    }
    return QApplication::event(event);
}

#include "moc_CardovelApp.cpp"
