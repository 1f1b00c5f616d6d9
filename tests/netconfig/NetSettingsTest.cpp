// The network configuration wizard over the main window: its start state,
// both roads with their captions and panels, the security-mode switch, the
// refusals that send nothing, and a send that reaches a loopback printer
// through a private scheduler.
#include "App.h"
#include "CardovelApp.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "JobPurge.h"
#include "LoopbackPrinter.h"
#include "NetSettings.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "RefusedPort.h"
#include "SmallWindows.h"
#include "TempRoot.h"
#include "Window1.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using UtilityMod::Keys;

namespace {

// Answers the shared yes/no window with one of its buttons.
void answer(bool yes)
{
    DialogHook::pushScript([yes](QDialog *dialog) {
        auto *question = qobject_cast<answerwin *>(dialog);
        QVERIFY(question);
        (yes ? question->PushButton1 : question->PushButton2)->click();
    });
}

void saveShot(QWidget *w, const QString &name)
{
    const QString folder = qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w->grab().save(folder + "/netconfig-" + name + ".png");
}

// The scheduler of a purge test: the raw queue "NetQ" at a loopback port,
// finished jobs kept, since the purge must clear them from the history.
// Empty when it is ready, else what failed.
QString startNetQueue(PrivateCupsd &cupsd, int port)
{
    cupsd.keepFinishedJobs();
    if (!cupsd.start({"socket"}))
        return cupsd.lastError();
    const auto made = cupsd.lpadmin({"-p", "NetQ", "-E", "-v", QString("socket://127.0.0.1:%1/?snmp=false").arg(port)});
    return made.exitCode == 0 ? QString() : QStringLiteral("lpadmin: ") + made.err;
}

// An ordinary raw job of the user's on "NetQ": the purge leaves it alone.
bool sendOrdinaryJob(PrivateCupsd &cupsd, const QTemporaryDir &scratch)
{
    QFile ordinary(scratch.filePath("ordinary.zpl"));
    if (!ordinary.open(QIODevice::WriteOnly))
        return false;
    ordinary.write("^XA^FDordinary job^FS^XZ\r\n");
    ordinary.close();
    return cupsd.run("lpr", {"-l", "-P", "NetQ", ordinary.fileName()}).exitCode == 0;
}

} // namespace

class NetSettingsTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void startState();
    void onlyAUsbPrinterIsSetUp();
    void wiredRoad();
    void wirelessRoad();
    void panelFollowsTheIpType();
    void securityMode();
    void refusalsSendNothing();
    void refusedWhereTyped_data();
    void refusedWhereTyped();
    void sendReachesThePrinter_data();
    void sendReachesThePrinter();
    void earlierJobIsPurgedByTheNextSend();
    void unsentJobIsTakenBackAtQuit_data();
    void unsentJobIsTakenBackAtQuit();

private:
    NetSettings *open();
    Window1 *m_window = nullptr;
};

void NetSettingsTest::initTestCase()
{
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/"));
    m_window = Window1::instance();
    m_window->setWindowHeight(560); // the wizard is taller than the start page
    m_window->show();
}

void NetSettingsTest::initTest()
{
    App::resetState();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars->setValue(Keys::Language, "Z");
    m_window->gport = "NetQ";
    DialogHook::reset();
    DialogHook::setScripted(true);
}

void NetSettingsTest::cleanupTest()
{
    m_window->HideOverlay();
    QCOMPARE(DialogHook::unanswered(), 0);
    DialogHook::setScripted(false);
}

NetSettings *NetSettingsTest::open()
{
    auto *w = new NetSettings;
    m_window->ShowOverlay(w);
    return w;
}

void NetSettingsTest::startState()
{
    NetSettings *w = open();
    QCOMPARE(w->size(), QSize(548, 506));
    QCOMPARE(w->mainPanelPnl->value(), 0);
    QVERIFY(w->NetType[0]->isChecked() && w->ServTypRad[0]->isChecked() && w->IPTypeRad[0]->isChecked());
    QCOMPARE(w->WIFISSIDFld->text(), QString("125"));
    QCOMPARE(w->WIFIBandPop->Text(), QString("802.11 b/g/n (2.4 GHz)"));
    QCOMPARE(w->WIFISecModePop->Text(), QString("None"));
    QCOMPARE(w->WIFIKeyLbl->text(), QString("Key 1:"));
    QCOMPARE(w->IPAddFld->StringValue(), QString("..."));
    QVERIFY(w->WIFIchlistFld->isHidden() && w->WIFICareaPop->isHidden());
    QCOMPARE(w->SaveBtn->text(), QString("Next"));
    QCOMPARE(w->CancelBtn->text(), QString("Cancel"));
    // A second opening starts from the form again.
    w->HostFld->setText("typed");
    w->CancelBtn->click();
    QVERIFY(!m_window->OverlayedControl);
    QCOMPARE(open()->HostFld->text(), QString());
}

// The first page says the printer must be connected by USB: for a printer
// recorded on another connection the wizard says so and goes no further,
// instead of sending the settings over the network it would change.
void NetSettingsTest::onlyAUsbPrinterIsSetUp()
{
    UtilityMod::printerVars->setValue(Keys::Connection, "TCP-IP RAW (Jet Direct)");
    m_window->gname = "Desk Printer";
    NetSettings *w = open();
    DialogHook::pushAnswer(QMessageBox::Ok);
    w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 0);
    const QStringList shown = DialogHook::shownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().startsWith(QLatin1String("The printer must be connected by USB to do this!")));
    QVERIFY(shown.first().contains(QLatin1String("\"Desk Printer\" is connected by TCP-IP RAW (Jet Direct)")));

    // Its USB twin goes on.
    UtilityMod::printerVars->setValue(Keys::Connection, "USB");
    w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 1);
    m_window->gname.clear();
}

void NetSettingsTest::wiredRoad()
{
    NetSettings *w = open();
    w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 1);
    QCOMPARE(w->CancelBtn->text(), QString("Back"));
    w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 2);
    QCOMPARE(w->SaveBtn->text(), QString("Setup"));
    QCOMPARE(w->IPPanel->value(), 0);
    saveShot(m_window, "wired-ip");
    w->CancelBtn->click();
    w->CancelBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 0);
    QCOMPARE(w->CancelBtn->text(), QString("Cancel"));
    w->CancelBtn->click(); // Cancel on the first page closes the wizard, nothing sent
    QVERIFY(!m_window->OverlayedControl);
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void NetSettingsTest::wirelessRoad()
{
    NetSettings *w = open();
    w->NetType[1]->click();
    w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 2); // page 1 is skipped
    QCOMPARE(w->SaveBtn->text(), QString("Next"));
    QCOMPARE(w->IPPanel->value(), 2); // the client identifier settings
    w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 3);
    QCOMPARE(w->SaveBtn->text(), QString("Setup"));
    saveShot(m_window, "wireless");
    w->CancelBtn->click();
    w->CancelBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 0);
}

void NetSettingsTest::panelFollowsTheIpType()
{
    NetSettings *w = open();
    w->SaveBtn->click();
    w->SaveBtn->click();
    w->IPTypeRad[1]->click();
    QCOMPARE(w->IPPanel->value(), 1);
    // Back to page 1 and forward again: DHCP again, the addresses hidden.
    w->CancelBtn->click();
    w->SaveBtn->click();
    QVERIFY(w->IPTypeRad[0]->isChecked());
    QCOMPARE(w->IPPanel->value(), 0);
    // Static, back twice, Wireless, forward: the panel shows what will be
    // sent, the static addresses.
    w->IPTypeRad[1]->click();
    w->CancelBtn->click();
    w->CancelBtn->click();
    w->NetType[1]->click();
    w->SaveBtn->click();
    QVERIFY(w->IPTypeRad[1]->isChecked());
    QCOMPARE(w->IPPanel->value(), 1);
    w->IPTypeRad[0]->click();
    QCOMPARE(w->IPPanel->value(), 2);
}

void NetSettingsTest::securityMode()
{
    NetSettings *w = open();
    w->NetType[1]->click();
    w->SaveBtn->click();
    w->SaveBtn->click();
    w->WIFIKeyFld2->setText("kept");
    w->WIFISecModePop->setListIndex(3);
    QCOMPARE(w->WIFIKeyLbl->text(), QString("Password:"));
    QVERIFY(w->WIFIKeyFld2->isHidden() && w->WIFIKeyStorageRad[0]->isHidden() && w->WIFIKeyLbl4->isHidden());
    QVERIFY(w->WIFIKeyFld->isVisible() && w->WIFIAuthTypPop->isVisible());
    QCOMPARE(w->WIFIKeyFld->echoMode(), QLineEdit::PasswordEchoOnEdit);
    w->WIFISecModePop->setListIndex(1);
    QCOMPARE(w->WIFIKeyLbl->text(), QString("Key1:"));
    QVERIFY(w->WIFIKeyFld2->isVisible());
    QCOMPARE(w->WIFIKeyFld2->text(), QString("kept"));
}

void NetSettingsTest::refusalsSendNothing()
{
    // No queue is set up at all: anything that reached the scheduler would fail loudly.
    NetSettings *w = open();
    w->NetType[1]->click();
    w->SaveBtn->click();
    w->SaveBtn->click();
    w->WIFISecModePop->setListIndex(3);
    w->WIFIKeyFld->setText("short");
    for (int i = 0; i < 3; ++i)
        DialogHook::pushAnswer(QMessageBox::Ok); // the three refusals below
    w->SaveBtn->click();
    QCOMPARE(DialogHook::shownTexts().size(), 1);
    QVERIFY(DialogHook::shownTexts().first().contains("8 to 63"));
    QCOMPARE(m_window->OverlayedControl.data(), w); // stays open with its entries
    QCOMPARE(w->WIFIKeyFld->text(), QString("short"));

    // A static address left empty.
    w->CancelBtn->click();
    w->IPTypeRad[1]->click();
    w->CancelBtn->click();
    w->NetType[0]->click();
    w->SaveBtn->click();
    w->SaveBtn->click();
    w->IPTypeRad[1]->click();
    w->SaveBtn->click();
    QCOMPARE(DialogHook::shownTexts().last(), QString("You have empty fields"));

    // Not a ZPL printer.
    UtilityMod::printerVars->setValue(Keys::Language, "E");
    w->IPTypeRad[0]->click();
    w->SaveBtn->click();
    QVERIFY(DialogHook::shownTexts().last().contains("ZPL"));

    // "No" closes the wizard and sends nothing.
    UtilityMod::printerVars->setValue(Keys::Language, "Z");
    answer(false);
    w->SaveBtn->click();
    QVERIFY(!m_window->OverlayedControl);
}

// A host name or ESSID the printer cannot keep is refused on its own page,
// as Next or Setup is pressed there, with what the field takes; the page
// stays with the text as typed, and nothing is sent.
void NetSettingsTest::refusedWhereTyped_data()
{
    QTest::addColumn<bool>("wireless");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("message");
    const QString longHost = QString(300, QChar(0x00e4));
    const QString hostRule = QStringLiteral("The host name may have at most 17 characters: letters A-Z, digits 0-9 "
                                            "and \"-\" (not first or last). \"%1\" cannot be used.");
    QTest::newRow("wired host of 300") << false << "HostFld" << longHost << 2 << hostRule.arg(longHost);
    QTest::newRow("wireless host of 300, before the wireless page")
        << true << "HostFld" << longHost << 2 << hostRule.arg(longHost);
    QTest::newRow("ESSID of 300") << true << "WIFISSIDFld" << QString(300, QLatin1Char('n')) << 3
                                  << "The ESSID may have at most 32 bytes (letters A-Z and digits take one byte "
                                     "each, other letters two to four); this one has 300.";
}

void NetSettingsTest::refusedWhereTyped()
{
    QFETCH(bool, wireless);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, page);
    QFETCH(QString, message);
    NetSettings *w = open();
    if (wireless)
        w->NetType[1]->click();
    w->SaveBtn->click();
    if (!wireless)
        w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), 2);
    if (page == 3)
        w->SaveBtn->click();
    QCOMPARE(w->mainPanelPnl->value(), page);
    auto *fieldControl = w->findChild<QLineEdit *>(field);
    QVERIFY(fieldControl);
    fieldControl->setText(typed);
    DialogHook::pushAnswer(QMessageBox::Ok);
    w->SaveBtn->click();
    QCOMPARE(DialogHook::shownTexts(), QStringList{message});
    QCOMPARE(w->mainPanelPnl->value(), page);
    QCOMPARE(fieldControl->text(), typed);
    QCOMPARE(m_window->OverlayedControl.data(), w);
}

void NetSettingsTest::sendReachesThePrinter_data()
{
    QTest::addColumn<int>("mode");       // row of the security mode popup
    QTest::addColumn<QString>("typed");  // what the user types as key 1
    QTest::addColumn<QByteArray>("line"); // the line that carries the key
    // The pre-shared key of pass phrase "password" on ESSID "IEEE", from the
    // published 802.11i test vectors.
    QTest::newRow("wpa") << 3 << "password"
                         << QByteArray("^WX09,f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e\r\n");
    QTest::newRow("wep") << 1 << "A1B2C3D4E5" << QByteArray("^WX02,1,O,H,A1B2C3D4E5,,,\r\n");
}

// The job reaches the printer; once it has, the scheduler keeps no file
// with the key, where a stock scheduler keeps a finished job's files a day
// (the ordinary job sent first shows that it does here too).
void NetSettingsTest::sendReachesThePrinter()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QByteArray, line);
    if (!PrivateCupsd::available())
        QSKIP("no CUPS scheduler on this machine");
    LoopbackPrinter printer;
    PrivateCupsd cupsd;
    const QString ready = startNetQueue(cupsd, printer.port());
    QVERIFY2(ready.isEmpty(), qPrintable(ready));

    QTemporaryDir scratch;
    QVERIFY(sendOrdinaryJob(cupsd, scratch));
    QVERIFY(printer.waitForJobs(1));

    qputenv("CUPS_SERVER", cupsd.socketPath().toUtf8());
    UtilityMod::printerVars->setValue(Keys::cupsModel, "78");
    NetSettings *w = open();
    w->NetType[1]->click();
    w->SaveBtn->click();
    w->SaveBtn->click();
    w->WIFISSIDFld->setText("IEEE");
    w->WIFISecModePop->setListIndex(mode);
    w->WIFIKeyFld->setText(typed);
    const NetConfig::NetworkBuild expected = NetConfig::MakeNetworkSettings(w->entries(), "Z");
    answer(true);
    w->SaveBtn->click();
    qunsetenv("CUPS_SERVER");
    QVERIFY(!m_window->OverlayedControl);
    QVERIFY(printer.waitForJobs(2));
    const QByteArray job = printer.jobs().at(1);
    QCOMPARE(job, NetConfig::networkJob(expected.commands, true));
    QVERIFY(job.contains(line));
    QVERIFY(!job.contains("password"));

    const QByteArray secret = line.mid(line.indexOf(',') + 1).trimmed();
    const auto spoolFiles = [&cupsd] {
        QMap<QString, QByteArray> files;
        QDirIterator it(cupsd.spoolFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                files.insert(QFileInfo(f).fileName(), f.readAll());
        }
        return files;
    };
    const auto holders = [&] {
        QStringList names;
        const auto files = spoolFiles();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.value().contains(secret))
                names << it.key();
        }
        return names;
    };
    QTRY_VERIFY_WITH_TIMEOUT(holders().isEmpty(), 30000);
    // The network job's files and history are gone; the ordinary job's stay.
    const auto left = spoolFiles();
    QVERIFY(!left.contains("d00002-001") && !left.contains("c00002"));
    QCOMPARE(left.value("d00001-001"), QByteArray("^XA^FDordinary job^FS^XZ\r\n"));
    const QString completed = cupsd.lpstat({"-W", "completed", "-o", "NetQ"}).out;
    QVERIFY2(completed.contains("NetQ-1 ") && !completed.contains("NetQ-2 "), qPrintable(completed));
}

// A run that ended before its job had printed could not purge it: the
// next send purges every finished network settings job of the user's, and
// leaves the user's other jobs alone.
void NetSettingsTest::earlierJobIsPurgedByTheNextSend()
{
    if (!PrivateCupsd::available())
        QSKIP("no CUPS scheduler on this machine");
    LoopbackPrinter printer;
    PrivateCupsd cupsd;
    const QString ready = startNetQueue(cupsd, printer.port());
    QVERIFY2(ready.isEmpty(), qPrintable(ready));
    qputenv("CUPS_SERVER", cupsd.socketPath().toUtf8());

    QString error;
    const QByteArray earlier = "^XA\r\n^WX02,1,O,H,0A0B0C0D0E,,,\r\n^XZ\r\n";
    QCOMPARE(NetConfig::submitRawJob(NetConfig::currentScheduler(), "NetQ", earlier, &error), 1);
    QTemporaryDir scratch;
    QVERIFY(sendOrdinaryJob(cupsd, scratch));
    QVERIFY(printer.waitForJobs(2));
    QTRY_VERIFY_WITH_TIMEOUT(cupsd.lpstat({"-W", "completed", "-o", "NetQ"}).out.contains("NetQ-2"), 20000);
    const QString spool = cupsd.spoolFolder();
    QVERIFY(QFileInfo::exists(spool + "/d00001-001"));

    const bool sent = NetConfig::sendRaw("NetQ", "^XA\r\n^WX09,later^XZ\r\n", &error);
    qunsetenv("CUPS_SERVER");
    QVERIFY2(sent, qPrintable(error));
    // Purged while sending, before the new job has even printed: its files
    // and its history.
    QVERIFY(!QFileInfo::exists(spool + "/d00001-001"));
    QVERIFY(!QFileInfo::exists(spool + "/c00001"));
    QVERIFY(!cupsd.lpstat({"-W", "completed", "-o", "NetQ"}).out.contains("NetQ-1 "));
    QVERIFY(printer.waitForJobs(3));
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(spool + "/d00003-001"), 30000);
    QVERIFY(!QFileInfo::exists(spool + "/c00003"));
    // The ordinary job stays, as the scheduler keeps it.
    QVERIFY(QFileInfo::exists(spool + "/d00002-001"));
    const QString completed = cupsd.lpstat({"-W", "completed", "-o", "NetQ"}).out;
    QVERIFY2(completed.contains("NetQ-2 ") && !completed.contains("NetQ-3 "), qPrintable(completed));
}

// How Cardovel is asked to quit: from its menu, by the system's signals
// (a logout, `kill`, a closed terminal), or by the session manager.
void NetSettingsTest::unsentJobIsTakenBackAtQuit_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("menu") << "menu";
    QTest::newRow("SIGTERM") << "SIGTERM";
    QTest::newRow("SIGHUP") << "SIGHUP";
    QTest::newRow("session end") << "session";
}

// Cardovel quits while the printer is unreachable and the job still waits
// in the spool with the key: the job is cancelled and purged, files and
// history, and the user who quit from the menu reads that the settings were
// not sent (a quit that no one asked for in a window waits for no answer).
// The user's other job on the queue stays.
void NetSettingsTest::unsentJobIsTakenBackAtQuit()
{
    QFETCH(QString, how);
    if (!PrivateCupsd::available())
        QSKIP("no CUPS scheduler on this machine");
    PrivateCupsd cupsd;
    const QString ready = startNetQueue(cupsd, refusedPort());
    QVERIFY2(ready.isEmpty(), qPrintable(ready));
    QTemporaryDir scratch;
    QVERIFY(sendOrdinaryJob(cupsd, scratch));

    qputenv("CUPS_SERVER", cupsd.socketPath().toUtf8());
    NetSettings *w = open();
    w->NetType[1]->click();
    w->SaveBtn->click();
    w->SaveBtn->click();
    w->WIFISSIDFld->setText("IEEE");
    w->WIFISecModePop->setListIndex(1);
    w->WIFIKeyFld->setText("A1B2C3D4E5");
    answer(true);
    w->SaveBtn->click();
    qunsetenv("CUPS_SERVER");
    QVERIFY(!m_window->OverlayedControl);
    const QString spool = cupsd.spoolFolder();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(spool + "/d00002-001"), 30000);
    QVERIFY(readFileBytes(spool + "/d00002-001").contains("A1B2C3D4E5"));

    CardovelApp *app = CardovelApp::instance();
    if (how == "menu") {
        DialogHook::pushAnswer(QMessageBox::Ok);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    } else if (how == "session") {
        // What the session manager's request reaches.
        QVERIFY(QObject::disconnect(app, &QGuiApplication::commitDataRequest, app, &CardovelApp::sessionEnding));
        QObject::connect(app, &QGuiApplication::commitDataRequest, app, &CardovelApp::sessionEnding, Qt::DirectConnection);
        QTimer::singleShot(0, app, &CardovelApp::sessionEnding);
    } else {
        const int signal = how == "SIGTERM" ? SIGTERM : SIGHUP;
        QTimer::singleShot(0, qApp, [signal] { ::kill(::getpid(), signal); });
    }
    QCOMPARE(qApp->exec(), 0);
    // A quit through the application also queues an exit, for a quit asked
    // before the loop runs: taken here, it does not end the next row's loop.
    QCoreApplication::processEvents();
    if (how == "menu") {
        QCOMPARE(DialogHook::shownTexts().last(), NetConfig::notSentText("NetQ"));
        QVERIFY(DialogHook::shownTexts().last().startsWith("The network settings were not sent to NetQ"));
    } else {
        QVERIFY(!DialogHook::shownTexts().contains(NetConfig::notSentText("NetQ")));
    }
    // No file of the spool holds the key.
    for (QDirIterator it(spool, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QVERIFY2(!readFileBytes(file).contains("A1B2C3D4E5"), qPrintable(file));
    }
    QVERIFY(!QFileInfo::exists(spool + "/d00002-001"));
    QVERIFY(!QFileInfo::exists(spool + "/c00002"));
    const QString jobs = cupsd.lpstat({"-W", "all", "-o", "NetQ"}).out;
    QVERIFY2(jobs.contains("NetQ-1 ") && !jobs.contains("NetQ-2 "), qPrintable(jobs));
    QVERIFY(QFileInfo::exists(spool + "/d00001-001"));
}

DIALOG_CASE_CHECK(NetSettingsTest);

// The application object is Cardovel's own: its ways to quit are under test.
int main(int argc, char **argv)
{
    CardovelApp app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    NetSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "NetSettingsTest.moc"
