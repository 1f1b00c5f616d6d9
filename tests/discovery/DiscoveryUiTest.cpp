// The discovery handlers of the main window and the chooser, offscreen and
// on loopback only: the address check's mark against an open and a refused
// port, the Relayon search over the main window's socket with a responder of
// the test's own, the second-copy error, the backend listing into a popup and
// ListBox2, and the chooser filled from a sweep of 127.0.0.1.
#include "AvailablePrinter.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "DiscoveryUi.h"
#include "FormControls.h"
#include "Listings.h"
#include "Paths.h"
#include "Pictures.h"
#include "Relayon.h"
#include "RefusedPort.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"
#include "App.h"
#include "Window1.h"
#include "choosenetworkprinter.h"
#include "Controls.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <unistd.h>

class DiscoveryUiTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();
    void checkprinterip_data();
    void checkprinterip();
    void relayonSearchFillsPrinterPopup();
    void relayonFloodIsBoundedAndYields();
    void secondCopyIsRefused();
    void getbackendsbonjour();
    void chooserWritesAddressAndProtocol_data();
    void chooserWritesAddressAndProtocol();
    void sweepWithoutAnswerShowsMessage();
    void quitDuringSweepEndsAtOnce();

private:
    Window1 *m_window = nullptr;
    QTcpServer m_open;
    QTcpServer m_open6; // on ::1, when this machine has IPv6
    int m_quitCode = -1;
};

void DiscoveryUiTest::initTestCase()
{
    if (::geteuid() != 0)
        installStandInAuthorization();
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    platform::setQuitHandler([this](int code) { m_quitCode = code; });
    DialogHook::setScripted(true);
    m_window = Window1::instance();
    QVERIFY(m_open.listen(QHostAddress::LocalHost, 0));
    m_open6.listen(QHostAddress::LocalHostIPv6, 0);
    m_window->PopupMenu5()->AddRows({"Vivoz Print Server", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD", "SMB",
                                     "HP Jet Direct - RAW"});
}

void DiscoveryUiTest::cleanupTestCase()
{
    delete m_window;
    platform::setQuitHandler(nullptr);
    DialogHook::setScripted(false);
    if (::geteuid() != 0)
        restoreRealAuthorization();
}

void DiscoveryUiTest::initTest()
{
    DialogHook::reset();
    DialogHook::setScripted(true);
    App::quiter = false;
    m_quitCode = -1;
}

void DiscoveryUiTest::checkprinterip_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("expected");
    const QString open = QString::number(m_open.serverPort());
    const QString refused = QString::number(refusedPort());
    const QString tick = QStringLiteral(" \u2714 Response Received");
    const QString notSupported = QStringLiteral("\u2717 This address does not support this protocol.");
    QTest::newRow("lpr typed port open") << "TCP-IP LPR/LPD" << "127.0.0.1:" + open << "" << tick;
    // What the chooser used to write: the address and a blank.
    QTest::newRow("blank after address") << "TCP-IP LPR/LPD" << "127.0.0.1 :" + open << "" << tick;
    QTest::newRow("raw takes queue field") << "HP Jet Direct - RAW" << "127.0.0.1:" + refused << open << tick;
    QTest::newRow("refused") << "Vivoz Print Server" << "127.0.0.1:" + refused << "" << notSupported;
    QTest::newRow("port text not a number") << "TCP-IP LPR/LPD" << "127.0.0.1:x" + open << "" << notSupported;
    QTest::newRow("smb") << "SMB" << "127.0.0.1" << "" << "Cannot check availibility of printer";
    // IPv6: in brackets with a port, as in URIs, or bare without one.
    const QString open6 = QString::number(m_open6.serverPort());
    QTest::newRow("ipv6 brackets and port") << "TCP-IP LPR/LPD" << "[::1]:" + open6 << "" << tick;
    QTest::newRow("ipv6 brackets, raw") << "HP Jet Direct - RAW" << "[::1]:" + refused << open6 << tick;
    QTest::newRow("ipv6 bare, raw") << "HP Jet Direct - RAW" << "::1 " << open6 << tick;
    QTest::newRow("ipv6 bare, full form") << "HP Jet Direct - RAW" << "0:0:0:0:0:0:0:1" << open6 << tick;
}

void DiscoveryUiTest::checkprinterip()
{
    QFETCH(QString, protocol);
    QFETCH(QString, address);
    QFETCH(QString, queue);
    QFETCH(QString, expected);
    if (address.contains(QLatin1String("::1")) || address.startsWith(QLatin1String("0:")))
        if (!m_open6.isListening())
            QSKIP("no IPv6 loopback on this machine");
    UtilityMod::setpopupitem(*m_window->PopupMenu5(), protocol);
    QCOMPARE(m_window->PopupMenu5()->Text(), protocol);
    m_window->EditField5()->setText(address);
    m_window->EditField6()->setText(queue);
    // Mark left by an earlier check of this address: SMB must not change it.
    m_window->valIPCanv()->setToolTip(QStringLiteral("earlier"));

    QCOMPARE(m_window->checkprinterip(), expected);
    QVERIFY(m_window->nextBtn4()->isEnabled());
    if (protocol == QLatin1String("SMB")) {
        QCOMPARE(m_window->valIPCanv()->toolTip(), QStringLiteral("earlier"));
        return;
    }
    QCOMPARE(m_window->valIPCanv()->toolTip(), expected);
    const QPixmap *picture = expected.contains(QStringLiteral("Response Received")) ? _x_tick::tick() : _x_exclaim::exclaim();
    QVERIFY(picture);
    // Callers test the warning by the picture's identity.
    QCOMPARE(m_window->valIPCanv()->backdrop().cacheKey(), picture->cacheKey());
}

void DiscoveryUiTest::relayonSearchFillsPrinterPopup()
{
    // The sharing computer: answers the query from its own port.
    QUdpSocket sharer;
    QVERIFY(sharer.bind(QHostAddress::LocalHost, 0));
    connect(&sharer, &QUdpSocket::readyRead, &sharer, [&sharer] {
        while (sharer.hasPendingDatagrams()) {
            const QNetworkDatagram query = sharer.receiveDatagram();
            if (query.data() == "relprnt:list")
                sharer.writeDatagram("relprnt:Vivoz GK420d (EPL) 203dpi@Front Office|3;Second@Back|3;",
                                     query.senderAddress(), query.senderPort());
        }
    });
    UtilityMod::RelayonSearch::setQueryDestination(QHostAddress::LocalHost, sharer.localPort());
    UDPSocket *socket = m_window->RelPrinterSocket();
    {
        QUdpSocket probe; // a free port for the main window's socket
        probe.bind(QHostAddress::LocalHost, 0);
        socket->setPort(probe.localPort());
    }
    QVERIFY(socket->Connect());

    UtilityMod::GetAvailableRelayonPrinters();
    QCOMPARE(m_window->printerPop()->ListCount(), 0);
    QTRY_COMPARE(m_window->printerPop()->ListCount(), 1);
    QCOMPARE(m_window->printerPop()->List(0), QStringLiteral("Vivoz GK420d @ Front Office - Using Varnholt Relayon"));
    QCOMPARE(m_window->printerPop()->ListIndex(), 0);
    const auto record = m_window->printerPop()->RowTag(0).value<UtilityMod::AvailablePrinterRef>();
    QVERIFY(record);
    QCOMPARE(record->RelayonBackend, QStringLiteral("socket://127.0.0.1:6632/3"));

    // Another listing ends the search: a late reply changes nothing.
    UtilityMod::renewAvailablePrinters();
    sharer.writeDatagram("relprnt:Late@Stray|9", QHostAddress::LocalHost, quint16(socket->port()));
    QTest::qWait(300);
    QCOMPARE(m_window->printerPop()->ListCount(), 1);
    QVERIFY(UtilityMod::AvailablePrinters->isEmpty());
    socket->Close();
    UtilityMod::RelayonSearch::setQueryDestination(QHostAddress(QHostAddress::Broadcast));
}

// A flood of replies: each call of the socket's handler reads one bounded
// batch and returns to the event loop; the table stops at its cap.
void DiscoveryUiTest::relayonFloodIsBoundedAndYields()
{
    QUdpSocket sink; // takes the query
    QVERIFY(sink.bind(QHostAddress::LocalHost, 0));
    UtilityMod::RelayonSearch::setQueryDestination(QHostAddress::LocalHost, sink.localPort());
    UDPSocket *socket = m_window->RelPrinterSocket();
    {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        socket->setPort(probe.localPort());
    }
    QVERIFY(socket->Connect());
    UtilityMod::GetAvailableRelayonPrinters();

    QUdpSocket flooder;
    QVERIFY(flooder.bind(QHostAddress::LocalHost, 0));
    constexpr int kDatagrams = 600;
    constexpr int kEntries = 16;
    for (int d = 0; d < kDatagrams; ++d) {
        QByteArray payload("relprnt:");
        for (int e = 0; e < kEntries; ++e)
            payload += "P@L|" + QByteArray::number(d * kEntries + e) + ';';
        flooder.writeDatagram(payload, QHostAddress::LocalHost, quint16(socket->port()));
    }
    m_window->RelPrinterSocket_DataAvailable();
    QVERIFY2(socket->socket()->hasPendingDatagrams(), "one call read the whole flood");
    QVERIFY(UtilityMod::AvailablePrinters->count() <= UtilityMod::kRelayonDatagramsPerCall * kEntries);
    // Between batches the handler returns to the event loop: what the loop
    // was given now runs while the flood is still being read.
    bool ranMidFlood = false;
    QTimer::singleShot(0, this, [&] { ranMidFlood = socket->socket()->hasPendingDatagrams(); });
    QTRY_VERIFY_WITH_TIMEOUT(!socket->socket()->hasPendingDatagrams(), 30000);
    QVERIFY(ranMidFlood);
    QTRY_COMPARE(UtilityMod::AvailablePrinters->count(), UtilityMod::kMaxRelayonRecords);
    QCOMPARE(m_window->printerPop()->ListCount(), UtilityMod::kMaxRelayonRecords);
    socket->Close();
    UtilityMod::RelayonSearch::setQueryDestination(QHostAddress(QHostAddress::Broadcast));
}

void DiscoveryUiTest::secondCopyIsRefused()
{
    QUdpSocket firstCopy;
    QVERIFY(firstCopy.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    UDPSocket *socket = m_window->RelPrinterSocket();
    socket->setPort(firstCopy.localPort());
    DialogHook::pushAnswer(QMessageBox::Ok);
    QVERIFY(!socket->Connect());
    QCOMPARE(DialogHook::shownTexts(),
             QStringList{"You have another copy of the Utility running please quit it and try running this Utility again"});
    QCOMPARE(m_quitCode, 0);
    QVERIFY(App::quiter);

    DialogHook::reset();
    DialogHook::setScripted(true);
    DialogHook::pushAnswer(QMessageBox::Ok);
    m_window->RelPrinterSocket_Error(7);
    QCOMPARE(DialogHook::shownTexts(), QStringList{"Error: 7"});
}

void DiscoveryUiTest::getbackendsbonjour()
{
    TempRoot root;
    App::zeltver = QStringLiteral("zelt94");
    const QString backend = platform::Paths::instance().cupsBackendFolder() + QStringLiteral("zelt94");
    QVERIFY(root.writeFile(backend.mid(root.path().size()),
                           "#!/bin/sh\ncat '" CARDOVEL_DISCOVERY_DATA "/backend-lines.txt'\n"));
    QFile::setPermissions(backend, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);

    m_window->ListBox2()->DeleteAllRows();
    m_window->ListBox2()->AddRow({"earlier", "", "", ""});
    PopupMenu popup;
    popup.AddRow(QStringLiteral("stale"));
    QVERIFY(Window1Discovery::getbackendsbonjour(*m_window, &popup));
    QCOMPARE(popup.ListCount(), 3);
    QCOMPARE(popup.ListIndex(), 0);
    QCOMPARE(popup.List(1), QStringLiteral("Lab @ Mac - Using Bonjour"));
    // Appended, never cleared; the n-th row's URI in the n-th new row.
    QCOMPARE(m_window->ListBox2()->ListCount(), 4);
    QCOMPARE(m_window->ListBox2()->Cell(2, 0), QStringLiteral("zelt94://Lab._ipp._tcp.local./cups?uuid=1"));
    // The row itself carries its device: a step that takes the chosen row
    // needs no count of ListBox2's rows.
    const auto lab = popup.RowTag(1).value<UtilityMod::AvailablePrinterRef>();
    QVERIFY(lab);
    QCOMPARE(lab->BonjourBackend, QStringLiteral("zelt94://Lab._ipp._tcp.local./cups?uuid=1"));
    QCOMPARE(lab->Name, QStringLiteral("Lab @ Mac"));

    DialogHook::pushAnswer(QMessageBox::Ok);
    QVERIFY(!Window1Discovery::getbackendsbonjour(*m_window, nullptr));
    QCOMPARE(DialogHook::shownTexts(), QStringList{"An error has occured"});
    App::zeltver = QStringLiteral("zelt");
}

void DiscoveryUiTest::chooserWritesAddressAndProtocol_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("chosenProtocol");
    // Loopback listeners stand in for ports 515 and 9100; no web page.
    QTest::newRow("lpr line") << "TCP-IP LPR/LPD" << 0
                              << QStringList{"127.0.0.1 | Unknown LPR Print Server | LPR",
                                             "127.0.0.1 | Unknown Socket Direct Print Server | JET DIRECT"}
                              << "TCP-IP LPR/LPD";
    QTest::newRow("jet direct line") << "IPP-Internet Printing Protocol" << 1
                                     << QStringList{"127.0.0.1 | Unknown LPR Print Server | LPR",
                                                    "127.0.0.1 | Unknown Socket Direct Print Server | JET DIRECT"}
                                     << "HP Jet Direct - RAW";
    // The print server protocol sweeps port 515 only.
    QTest::newRow("print server") << "Vivoz Print Server" << 0
                                  << QStringList{"127.0.0.1 | Unknown LPR Print Server | LPR"} << "TCP-IP LPR/LPD";
}

void DiscoveryUiTest::chooserWritesAddressAndProtocol()
{
    QFETCH(QString, protocol);
    QFETCH(int, row);
    QFETCH(QStringList, lines);
    QFETCH(QString, chosenProtocol);
    QTcpServer lpd, raw;
    QVERIFY(lpd.listen(QHostAddress::LocalHost, 0));
    QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
    DriverMod::SweepOptions options;
    options.prefix = QStringLiteral("127.0.0.");
    options.firstHost = options.lastHost = 1;
    options.lpdPort = lpd.serverPort();
    options.rawPort = raw.serverPort();
    options.httpPort = refusedPort();
    DriverMod::setSweepOptions(options);

    UtilityMod::setpopupitem(*m_window->PopupMenu5(), protocol);
    m_window->EditField5()->clear();
    int changes = 0;
    const auto counter = connect(m_window->PopupMenu5(), &PopupMenu::Change, this, [&changes] { ++changes; });
    QStringList shown;
    DialogHook::pushScript([&](QDialog *dialog) {
        auto *chooser = qobject_cast<choosenetworkprinter *>(dialog);
        QVERIFY(chooser);
        QCOMPARE(chooser->wind, 0);
        for (int i = 0; i < chooser->listprinters->ListCount(); ++i)
            shown << chooser->listprinters->Cell(i, 0);
        chooser->listprinters->setListIndex(row);
        chooser->PushButton1->click();
    });
    DriverMod::loadnetworkprinters(m_window->PopupMenu5(), 0);
    disconnect(counter);

    QCOMPARE(shown, lines);
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QCOMPARE(m_window->EditField5()->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(m_window->PopupMenu5()->Text(), chosenProtocol);
    QVERIFY(changes >= 1);
    QTRY_VERIFY(!choosenetworkprinter::hasInstance()); // closing destroyed it
    DriverMod::setSweepOptions({});
}

void DiscoveryUiTest::sweepWithoutAnswerShowsMessage()
{
    DriverMod::SweepOptions options;
    options.prefix = QStringLiteral("127.0.0.");
    options.firstHost = options.lastHost = 1;
    options.lpdPort = refusedPort();
    options.rawPort = options.lpdPort;
    DriverMod::setSweepOptions(options);
    m_window->EditField5()->setText(QStringLiteral("kept"));
    DialogHook::pushAnswer(QMessageBox::Ok);
    DriverMod::loadnetworkprinters(m_window->PopupMenu5(), 0);
    QCOMPARE(DialogHook::shownTexts(), QStringList{"No printers are responding on the network"});
    QVERIFY(!choosenetworkprinter::hasInstance());
    QCOMPARE(m_window->EditField5()->text(), QStringLiteral("kept"));
    DriverMod::setSweepOptions({});
}

// A quit while a page is awaited (its timeout is 30 s) ends the sweep within
// a moment and shows nothing after it.
void DiscoveryUiTest::quitDuringSweepEndsAtOnce()
{
    QTcpServer silentWeb; // takes the page request and never answers
    QVERIFY(silentWeb.listen(QHostAddress::LocalHost, 0));
    DriverMod::SweepOptions options;
    options.prefix = QStringLiteral("127.0.0.");
    options.firstHost = options.lastHost = 1;
    options.lpdPort = m_open.serverPort();
    options.rawPort = options.lpdPort;
    options.httpPort = silentWeb.serverPort();
    DriverMod::setSweepOptions(options);
    QTimer::singleShot(300, [] { App::quit(0); });
    QElapsedTimer clock;
    clock.start();
    DriverMod::loadnetworkprinters(m_window->PopupMenu5(), 0);
    // Ended by the quit, not by the page's 30 s timeout.
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_quitCode, 0);
    // No chooser and no message: either would have been recorded here (and,
    // with no answer scripted, fail the test).
    QVERIFY(DialogHook::shownTexts().isEmpty());
    QVERIFY(!DriverMod::sweepRunning());
    DriverMod::setSweepOptions({});
}

DIALOG_CASE_MAIN(DiscoveryUiTest)
#include "DiscoveryUiTest.moc"
