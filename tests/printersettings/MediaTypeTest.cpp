// The media type window's Update end to end: a private scheduler, the real
// privileged runner (a stand-in only when not root), the system's socket
// backend and a loopback printer that keeps the bytes it received. The
// temporary queue is made on each Update and removed only after its job
// has left; the time-out, the refused rows and names, and closing mid-wait.
#include "App.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "MediaCommand.h"
#include "MediaUpdate.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "RefusedPort.h"
#include "SmallWindows.h"
#include "System.h"
#include "Controls.h"
#include "StandInAuthorization.h"
#include "TempRoot.h"
#include "Window1.h"
#include "setlabeltype.h"

#include <QDir>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using UtilityMod::Keys;

using namespace PrinterSettings;

namespace {

// A raw-socket printer on 127.0.0.1 that keeps each connection's bytes.
class LoopbackSink : public QObject {
public:
    // One connection becomes one entry in m_jobs, added when the sender disconnects, so a test
    // sees whole jobs and can count them. The sink runs on the test's own event loop and receives
    // nothing while that loop stands still.
    LoopbackSink()
    {
        // Port 0 lets the system pick a free port, which port() then reports; runs side by side do
        // not compete for a fixed number.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is waiting, so two that arrive together are both served.
            while (QTcpSocket *c = m_server.nextPendingConnection()) {
                // The two handlers below share this buffer. The disconnect handler owns it in the
                // end: it copies the bytes into m_jobs and deletes it.
                auto *buffer = new QByteArray;
                connect(c, &QTcpSocket::readyRead, c, [c, buffer] { buffer->append(c->readAll()); });
                connect(c, &QTcpSocket::disconnected, this, [this, c, buffer] {
                    // Bytes that came with the close may still be unread, so they are collected
                    // before the job is stored.
                    buffer->append(c->readAll());
                    m_jobs << *buffer;
                    delete buffer;
                    // The socket is still emitting its signal here, so it is deleted later from
                    // the event loop and not at once.
                    c->deleteLater();
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> m_jobs;

private:
    QTcpServer m_server;
};

// MediaCommandTest checks these bytes against the layout. Here they are the expected value, so a
// mismatch points at the way from the window to the printer.
QByteArray commandFor(const char *word)
{
    return UtilityMod::usbhexconverter(mediaCommandHex(QString::fromLatin1(word)));
}

} // namespace

// The tests share one scheduler and the global printer settings, and each sets its own backend. A
// script is pushed before the call that opens the window, because it drives the window while that
// call is still running; the checks after the call see what is left once the window has closed.
class MediaTypeTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();
    void temporaryQueueEndToEnd();
    void printersOwnQueue();
    void timeOutReportsAndCleansUp();
    void closingMidWaitStopsEverything();
    void wizardOpensItForColorWorksModels();
    void refusals_data();
    void refusals();
    void temporaryQueueFailureIsACommunicationError();

private:
    // lpstat exits with 0 only for a queue that the private scheduler knows, so its text, which
    // varies with the language, is not parsed.
    bool queueExists(const QString &name) { return m_cupsd->lpstat({"-p", name}).exitCode == 0; }
    std::unique_ptr<TempRoot> m_root;
    std::unique_ptr<PrivateCupsd> m_cupsd;
    QString m_ppd;
    QTemporaryDir m_runtime; // the spool folder of this run alone
};

void MediaTypeTest::initTestCase()
{
    // A skip in initTestCase skips the whole class, so a machine without a scheduler reports no
    // failures.
    if (!PrivateCupsd::available())
        QSKIP("no CUPS scheduler on this machine");
    if (::geteuid() != 0)
        installStandInAuthorization(); // root (CI) uses the real runner
    m_root = std::make_unique<TempRoot>();
    // The command file goes through the user's private spool folder; in a
    // runtime folder of its own it is not /tmp's, which other runs share.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    m_ppd = QStringLiteral(CARDOVEL_RESOURCES_DIR "/pdf.ppd");
    QVERIFY(QFile::exists(m_ppd));
    m_cupsd = std::make_unique<PrivateCupsd>();
    QVERIFY2(m_cupsd->start({"socket"}), qPrintable(m_cupsd->lastError()));
    // The CUPS library and its command-line tools read this variable. It is set once the private
    // scheduler is up, and from then on the code under test talks to that one and not to the
    // machine's own.
    qputenv("CUPS_SERVER", m_cupsd->socketPath().toUtf8());
    QVERIFY(QDir().mkpath(platform::Paths::instance().supportFolder()));
    // The main window's busy window, as its start-up makes it.
    Window1::instance()->loader = new loadingWin(Window1::instance());
    // The busy window starts hidden, so that a test which finds it visible knows an Update has
    // shown it.
    Window1::instance()->loader->hide();
}

void MediaTypeTest::cleanupTestCase()
{
    // The variables are cleared before the scheduler goes, so nothing later in this process is
    // sent to a socket that no longer exists.
    qunsetenv("CUPS_SERVER");
    qunsetenv("XDG_RUNTIME_DIR");
    restoreRealAuthorization();
    m_cupsd.reset();
}

void MediaTypeTest::initTest()
{
    DialogHook::reset();
    DialogHook::setScripted(true);
    // Puts back the long limit, since timeOutReportsAndCleansUp lowers it for the whole process.
    setlabeltype::setWaitTimeout(30000);
    UtilityMod::SetPrintSetDefaults();
}

void MediaTypeTest::cleanupTest()
{
    QCOMPARE(DialogHook::unanswered(), 0);
    // Runs after every test, passed or failed, so a left-over queue cannot turn the next Update
    // into a refusal. The exit code is ignored because the queue is usually gone already.
    m_cupsd->lpadmin({"-x", kTempQueueName});
}

void MediaTypeTest::temporaryQueueEndToEnd()
{
    LoopbackSink printer;
    // snmp=false keeps the socket backend from asking the printer for its status over SNMP, which
    // the loopback sink does not answer.
    UtilityMod::printerVars->setValue(Keys::Backend, QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(printer.port()));
    const QString spool = m_runtime.path() + QStringLiteral("/cardovel-spool/");
    // A QPointer becomes null when its object is deleted, which lets the end of the test show that
    // the media window did not destroy the busy window.
    QPointer<loadingWin> busy = Window1::instance()->loader;
    QDir().mkpath(qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS"));
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = static_cast<setlabeltype *>(d);
        QCOMPARE(w->labeltypepop->Text(), QStringLiteral("Black Marked on underside of backing Labels"));
        // The queue name is empty until the first Update, which sets it to the temporary name.
        QVERIFY(w->InternalName.isEmpty());
        for (int round = 1; round <= 2; ++round) {
            // Every Update makes the queue anew, sends, and removes it only
            // once the job has left.
            QTest::mouseClick(w->updateBtn, Qt::LeftButton);
            QCOMPARE(w->InternalName, QString::fromLatin1(kTempQueueName));
            // The job can have left by the time the click returns. The busy window is therefore
            // checked only if a wait is running, and the test does not depend on the machine's
            // speed.
            if (w->isWaiting()) {
                QVERIFY(!busy->isHidden());
                QVERIFY(busy->loader->isAnimating());
                if (round == 1)
                    w->grab().save(qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS") + "/media-type-waiting.png");
            }
            // The retry loop keeps events running, which both the window's wait and the sink need.
            // A plain sleep would stop them.
            QTRY_VERIFY_WITH_TIMEOUT(!w->isWaiting(), 60000);
            QVERIFY(busy->isHidden());
            QVERIFY(!busy->loader->isAnimating());
            // The sink stores a job when the connection closes, which may come a little after the
            // scheduler calls the job done, so it gets a wait of its own. The count equals the
            // round: one Update sends one job.
            QTRY_COMPARE_WITH_TIMEOUT(printer.m_jobs.size(), round, 20000);
            QCOMPARE(printer.m_jobs.last(), commandFor("blackmark labels"));
            QVERIFY(!queueExists(kTempQueueName));
            QVERIFY(!QFile::exists(spool + kCommandFileName));
            QVERIFY(w->updateBtn->isEnabled());
            if (round == 1)
                w->labeltypepop->setListIndex(3);
        }
        QTest::mouseClick(w->cancelBtn, Qt::LeftButton);
    });
    // An empty queue name asks for the temporary queue. Row 3 is the black mark row, because the
    // separator takes row 2.
    setlabeltype::SetWithPrinter(3, QString());
    // The window is the only dialog shown: a successful Update reports nothing.
    QCOMPARE(DialogHook::shownTexts(), QStringList{"setlabeltype"});
    QVERIFY(busy); // lent, not taken: it outlives the media window
    QCOMPARE(busy->parentWidget(), static_cast<QWidget *>(Window1::instance()));
}

void MediaTypeTest::printersOwnQueue()
{
    LoopbackSink printer;
    // The -E after the queue's name enables it and lets it accept jobs; without it the job would
    // stay in the queue and the wait would run out.
    const auto made = m_cupsd->lpadmin({"-p", "ColorWorks_C4000", "-E", "-v",
                                        QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(printer.port()), "-P", m_ppd});
    QCOMPARE(made.exitCode, 0);
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = static_cast<setlabeltype *>(d);
        QCOMPARE(w->labeltypepop->Text(), QStringLiteral("Die Cut Standard Labels On Rolls (with backing between each label)"));
        // The window opens on row 0 and is moved to row 1, so the bytes must follow the row chosen
        // at the click and not the one passed in.
        w->labeltypepop->setListIndex(1);
        QTest::mouseClick(w->updateBtn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->isWaiting(), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(printer.m_jobs.size(), 1, 20000);
        QCOMPARE(printer.m_jobs.first(), commandFor("continuous"));
        // Return presses nothing in this window.
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
    });
    setlabeltype::SetWithPrinter(0, QStringLiteral("ColorWorks_C4000"));
    QVERIFY(queueExists("ColorWorks_C4000")); // the printer's own queue stays
    // cleanupTest removes only the temporary queue, so this one is removed here.
    m_cupsd->lpadmin({"-x", "ColorWorks_C4000"});
}

void MediaTypeTest::timeOutReportsAndCleansUp()
{
    // Nothing accepts connections on this port, so the backend cannot deliver, the job stays in
    // the queue and the wait has to end by its limit.
    UtilityMod::printerVars->setValue(Keys::Backend, QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(refusedPort()));
    // Three seconds is well inside the 20 seconds the script allows below, so the window's own
    // limit ends the wait.
    setlabeltype::setWaitTimeout(3000);
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = static_cast<setlabeltype *>(d);
        QTest::mouseClick(w->updateBtn, Qt::LeftButton);
        QVERIFY(w->isWaiting());
        // The queue is there during the wait, so its absence further down shows that the time-out
        // removed it.
        QVERIFY(queueExists(kTempQueueName));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isWaiting(), 20000);
        // The message may appear just after the wait has ended, so it is waited for and not
        // checked once.
        QTRY_VERIFY(DialogHook::shownTexts().contains(
            "Could not communicate with printer.\n\nPlease check your printer connection."));
        QVERIFY(!QFile::exists(m_runtime.path() + "/cardovel-spool/" + kCommandFileName));
        QVERIFY(!queueExists(kTempQueueName));
        QVERIFY(d->isVisible()); // the window stays open
        d->close();
    });
    // The script serves the first dialog, the window, and this answer the second one, so they are
    // pushed in that order.
    DialogHook::pushAnswer(QMessageBox::Ok); // the time-out's message, shown inside the window
    setlabeltype::SetWithPrinter(0, QString());
}

void MediaTypeTest::closingMidWaitStopsEverything()
{
    UtilityMod::printerVars->setValue(Keys::Backend, QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(refusedPort()));
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = static_cast<setlabeltype *>(d);
        QTest::mouseClick(w->updateBtn, Qt::LeftButton);
        QVERIFY(w->isWaiting());
        QVERIFY(!w->updateBtn->isEnabled()); // one wait per window
        d->close();
        // Closing ends the wait within the call itself; no event has to be processed first.
        QVERIFY(!w->isWaiting());
    });
    setlabeltype::SetWithPrinter(0, QString());
    // The job never left, yet its queue is gone: closing removes it without waiting for delivery.
    QVERIFY(!queueExists(kTempQueueName));
    QTest::qWait(500); // nothing left to fire after the window has gone
}

void MediaTypeTest::wizardOpensItForColorWorksModels()
{
    PopupMenu *wizardRows = Window1::instance()->labeltypepop();
    wizardRows->DeleteAllRows();
    wizardRows->AddRows({"Die Cut Standard Labels On Rolls (with backing between each label)",
                         "Continuous Paper (Or Continuous Labels No Gaps)", "- ",
                         "Black Marked on underside of backing Labels"});
    wizardRows->setListIndex(1);
    App::driverType = QStringLiteral("Epson Colorworks");
    // With the right driver type but model 4 the window is not offered: the call returns false and
    // no dialog appears.
    UtilityMod::printerVars->setValue(Keys::cupsModel, QStringLiteral("4"));
    QVERIFY(!setlabeltype::SetFromWizard());
    QVERIFY(DialogHook::shownTexts().isEmpty());

    UtilityMod::printerVars->setValue(Keys::cupsModel, QStringLiteral("281"));
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = static_cast<setlabeltype *>(d);
        // The wizard's row says "No Gaps" and the window's own list does not, so the choice is
        // carried over by its meaning and not by its text.
        QCOMPARE(w->labeltypepop->Text(), QStringLiteral("Continuous Paper (Or Continuous Labels)"));
        QVERIFY(w->InternalName.isEmpty());
        QVERIFY(w->usesTemporaryQueue);
        d->close();
    });
    QVERIFY(setlabeltype::SetFromWizard());
    QCOMPARE(DialogHook::shownTexts(), QStringList{"setlabeltype"});
    // The driver type is kept for the whole process and would otherwise reach the tests that
    // follow.
    App::resetState();
}

void MediaTypeTest::refusals_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("existingTemp"); // a queue of the temporary name, by its description
    QTest::addColumn<QString>("message");
    // Row 2 is the separator, which makes no command, so the Update stops with a request to
    // choose.
    QTest::newRow("no media row") << 2 << "" << "" << "Please choose the type of labels in your printer.";
    QTest::newRow("someone's own tempPrinterEpson") << 0 << "" << "Shipping desk"
                                                    << "A printer named \"tempPrinterEpson\" is already installed.";
    // The name contains no blank, yet a shell would expand ${IFS} into one and run touch, leaving
    // a file behind. The slash already makes it an invalid queue name; the next row leaves the
    // slash out, so that name passes the check and goes on to the commands.
    QTest::newRow("hostile queue name") << 0 << "Q;touch${IFS}/tmp/i22-pwned" << ""
                                        << "\"Q;touch${IFS}/tmp/i22-pwned\" is not a printer queue name";
    // A name CUPS allows reaches the root commands as one literal word.
    QTest::newRow("substitution in a queue name") << 0 << "Q$(touch${IFS}i22-pwned)" << ""
                                                  << "The printer \"Q$(touch${IFS}i22-pwned)\" could not be made";
    QTest::newRow("unknown queue") << 0 << "NoSuchQueue" << "" << "The printer \"NoSuchQueue\" could not be made";
}

void MediaTypeTest::refusals()
{
    QFETCH(int, row);
    QFETCH(QString, queue);
    QFETCH(QString, existingTemp);
    QFETCH(QString, message);
    LoopbackSink printer;
    UtilityMod::printerVars->setValue(Keys::Backend, QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(printer.port()));
    // Sets up a queue with the temporary name but a different description, which an Update must
    // neither reuse nor remove.
    if (!existingTemp.isEmpty())
        QCOMPARE(m_cupsd->lpadmin({"-p", kTempQueueName, "-E", "-D", existingTemp, "-v",
                                   QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(printer.port()), "-P", m_ppd})
                     .exitCode,
                 0);
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = static_cast<setlabeltype *>(d);
        QTest::mouseClick(w->updateBtn, Qt::LeftButton);
        // A refusal happens inside the click, so no wait has begun by the time it returns.
        QVERIFY(!w->isWaiting());
        d->close();
    });
    DialogHook::pushAnswer(QMessageBox::Ok);
    setlabeltype::SetWithPrinter(row, queue);
    const QStringList shown = DialogHook::shownTexts();
    // Exactly two dialogs are expected, the window and then one message. Only the start of the
    // message is compared, since more text may follow.
    QVERIFY2(shown.size() == 2 && shown.at(1).startsWith(message), qPrintable(shown.join(" | ")));
    // Gives a job sent by mistake time to arrive; without the pause the check for an empty list
    // could pass too early.
    QTest::qWait(300);
    QVERIFY(printer.m_jobs.isEmpty());
    QVERIFY(!QFile::exists("/tmp/i22-pwned"));
    // The second name's file has a relative path, so it is looked for where a command might have
    // been running: the current folder, the root folder and the home folder.
    QVERIFY(!QFile::exists("i22-pwned") && !QFile::exists("/i22-pwned") && !QFile::exists(QDir::homePath() + "/i22-pwned"));
    QCOMPARE(queueExists(kTempQueueName), !existingTemp.isEmpty()); // never someone else's queue
}

// lpadmin refuses the temporary queue with one of its known errors (the
// scheduler cannot be reached): the job reports a failure to communicate
// with the printer, not to install it.
void MediaTypeTest::temporaryQueueFailureIsACommunicationError()
{
    LoopbackSink printer;
    UtilityMod::printerVars->setValue(Keys::Backend, QStringLiteral("socket://127.0.0.1:%1/?snmp=false").arg(printer.port()));
    QTemporaryDir nowhere;
    QVERIFY(nowhere.isValid());
    // The path lies in a fresh empty folder, so no socket can exist there and lpadmin fails to
    // connect at once.
    qputenv("CUPS_SERVER", QFile::encodeName(nowhere.filePath(QStringLiteral("no-such-socket"))));
    DialogHook::pushScript([&](QDialog *d) {
        auto *w = static_cast<setlabeltype *>(d);
        QTest::mouseClick(w->updateBtn, Qt::LeftButton);
        QVERIFY(!w->isWaiting());
        d->close();
    });
    DialogHook::pushAnswer(QMessageBox::Ok);
    setlabeltype::SetWithPrinter(0, QString());
    // Restored before the checks, because a failed check leaves the function and the next test
    // would inherit the dead address.
    qputenv("CUPS_SERVER", m_cupsd->socketPath().toUtf8());
    const QStringList shown = DialogHook::shownTexts();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.at(1).startsWith(QStringLiteral("An error occured while communicating with your printer.")),
             qPrintable(shown.at(1)));
    // No scheduler answers: the message says how to start it on this
    // machine, and shows no "error code: 0", which reads as no error.
    QVERIFY2(shown.at(1).contains(platform::schedulerStartCommand()), qPrintable(shown.at(1)));
    QVERIFY(!shown.at(1).contains(QStringLiteral("error code")));
    // The backend points at a working sink, so an empty list shows that the Update stopped at the
    // queue and sent nothing by another way.
    QVERIFY(printer.m_jobs.isEmpty());
}

DIALOG_CASE_MAIN(MediaTypeTest)
#include "MediaTypeTest.moc"
