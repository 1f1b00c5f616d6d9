// The printer import window offscreen on the real main window, its dialogs
// answered through the dialog hook and the keyboard state injected. USB rows
// come from list-mode doubles of both backends in a temporary system root,
// Bonjour rows from a double of the discovery backend run through the
// root broker, probes go to real loopback ports, and the name step's
// overwrite removes a queue of a private cupsd. The import end to end reads
// a settings file that the export's writer made and installs a queue on the
// private cupsd, which prints its test label at a loopback printer.
#include "App.h"
#include "AvailablePrinter.h"
#include "ComboBoxPopup.h"
#include "Controls.h"
#include "Catalogue.h"
#include "Desktop.h"
#include "DriverPrinting.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "DiscoveryUi.h"
#include "Editions.h"
#include "FormControls.h"
#include "InstalledPrinters.h"
#include "LabelBytes.h"
#include "LabelSize.h"
#include "LoopbackPrinter.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterPrefs.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "QueueDialogs.h"
#include "RefusedPort.h"
#include "Resources.h"
#include "SettingsPPD.h"
#include "SizeCatalogue.h"
#include "SmallWindows.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TabView.h"
#include "TempRoot.h"
#include "Window1.h"
#include "WindowWorld.h"
#include "WizardPages.h"
#include "WizardUi.h"
#include "choosenetworkprinter.h"
#include "printerSelWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <unistd.h>

using UtilityMod::Keys;

using UtilityMod::printerVars;

namespace {

QString text(UtilityMod::Key key)
{
    return printerVars->textOr(key, QStringLiteral("<absent>"));
}


// Answers the next modal dialog by clicking the button with this caption.
void answerByButton(const QString &caption, QString *seen = nullptr)
{
    DialogHook::pushScript([=](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog); box && seen)
            *seen = box->windowTitle() + QLatin1Char('|') + box->informativeText();
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text().remove(QLatin1Char('&')) == caption) {
                button->click();
                return;
            }
        }
    });
}

// Lets a closed window's deferred deletion run.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class ImportUiTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();

    void sharedInstanceAndFirstState();
    void connectionRoads_data();
    void connectionRoads();
    void listNextNeedsAPrinter();
    void protocolRowsPerEdition_data();
    void protocolRowsPerEdition();
    void networkNextProbes_data();
    void networkNextProbes();
    void returnProbesAndStays();
    void rawPortCheckedAsAPort_data();
    void rawPortCheckedAsAPort();
    void naming_data();
    void naming();
    void overwriteAsksFirst();
    void importInstallsAndPrints();
    // Inside the test's network namespace only (testsupport/netns/silent_link.sh).
    void probeTimesOut();
    void findNetworkPrinters();

private:
    void usbPrinters(int count);
    void bonjourPrinters(int count);
    // A fresh window shown on its connection page.
    printerSelWindow *openWindow();
    // From the connection page to the network panel with a protocol row.
    printerSelWindow *networkPanel(const QString &protocol);

    std::unique_ptr<TempRoot> m_root;
    std::unique_ptr<PrivateCupsd> m_cupsd;
    Window1 *m_window = nullptr;
    QTcpServer m_open;
    QString m_resources;
    QTemporaryDir m_runtime; // the spool folder of this run alone
};

void ImportUiTest::initTestCase()
{
    if (::geteuid() != 0)
        installStandInAuthorization();
    m_root = std::make_unique<TempRoot>();
    // The test label goes through the user's private spool folder; in a
    // runtime folder of its own it is not /tmp's, which other runs share.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    m_resources = enterWindowWorld(*m_root, {"printersDB", "exclaim.png", "tick.png", "zpl.ppd"}, false);
    QVERIFY(!m_resources.isEmpty());

    if (PrivateCupsd::available()) {
        m_cupsd = std::make_unique<PrivateCupsd>();
        QVERIFY2(startPrintingScheduler(*m_cupsd), qPrintable(m_cupsd->lastError()));
    }
    QVERIFY(m_open.listen(QHostAddress::LocalHost, 0));
    m_window = Window1::instance();
    // What the start-up sequence does for the queue operations.
    UtilityMod::MainWindow = m_window;
    UtilityMod::mainWindowInstallStatus = [this](int state) { m_window->InstallStatus(state); };
    QueueDialogs::install();
    WizardUi::setTestLabelWaitMs(100);
    m_window->show();
    m_window->mainPanel()->setValue(1);
}

void ImportUiTest::cleanupTestCase()
{
    qunsetenv("XDG_RUNTIME_DIR");
    WizardUi::setTestLabelWaitMs(10000);
    UtilityMod::mainWindowInstallStatus = nullptr;
    UtilityMod::MainWindow = nullptr;
    delete m_window;
    m_cupsd.reset();
    leavePrintingScheduler();
    leaveWindowWorld();
    m_root.reset();
    if (::geteuid() != 0)
        restoreRealAuthorization();
}

void ImportUiTest::initTest()
{
    startWizardCase();
}

void ImportUiTest::cleanupTest()
{
    if (printerSelWindow *w = printerSelWindow::current())
        delete w;
    QCOMPARE(DialogHook::unanswered(), 0);
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    platform::setKeyboardOverride(std::nullopt);
}

void ImportUiTest::usbPrinters(int count)
{
    QVERIFY(writeUsbListings(count));
}

void ImportUiTest::bonjourPrinters(int count)
{
    App::zeltver = QStringLiteral("zelt");
    QVERIFY(writeScript(platform::Paths::instance().cupsBackendFolder() + "zelt", bonjourListingLines(count, "") + "exit 0"));
}

printerSelWindow *ImportUiTest::openWindow()
{
    printerSelWindow *w = printerSelWindow::instance();
    w->show();
    return w;
}

printerSelWindow *ImportUiTest::networkPanel(const QString &protocol)
{
    printerSelWindow *w = openWindow();
    w->connectionPop->setListIndex(1);
    w->nextBtn->click();
    UtilityMod::setpopupitem(*w->PopupMenu1, protocol);
    return w;
}

// --- the form -------------------------------------------------------------------

void ImportUiTest::sharedInstanceAndFirstState()
{
    printerSelWindow *w = printerSelWindow::instance();
    QCOMPARE(printerSelWindow::instance(), w);
    QCOMPARE(w->size(), QSize(662, 250));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // A framed dialog over the main window, not a frameless sheet that
    // reads as part of the page under it.
    QVERIFY(!(w->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(w->windowType(), Qt::Dialog);

    // Shown modally, as the Maintenance tab's import shows it; entries
    // typed then are gone after Cancel.
    DialogHook::pushScript([](QDialog *dialog) {
        auto *shown = qobject_cast<printerSelWindow *>(dialog);
        QVERIFY(shown);
        QCOMPARE(shown->MainTabs->value(), 0);
        QCOMPARE(shown->connectionPop->ListCount(), 3);
        QCOMPARE(shown->connectionPop->Text(), QStringLiteral("USB Connected Printer"));
        shown->TextField3->setText("Typed");
        // Return on the name page presses its Next, and does not close it.
        shown->MainTabs->setValue(2);
        QTest::keyClick(shown->TextField3, Qt::Key_Return);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->MainTabs->value(), 3);
        shown->MainTabs->setValue(0);
        QTest::keyClick(shown, Qt::Key_Escape); // Cancel on the first page
    });
    w->ShowModal();
    settle();
    QVERIFY(!printerSelWindow::current());

    // The frame's close box, on any page, gives up the import as Cancel does.
    DialogHook::pushScript([](QDialog *dialog) {
        auto *shown = qobject_cast<printerSelWindow *>(dialog);
        QVERIFY(shown);
        shown->MainTabs->setValue(2);
        shown->close();
        QVERIFY(!shown->isVisible());
    });
    printerSelWindow::instance()->ShowModal();
    settle();
    QVERIFY(!printerSelWindow::current());

    printerSelWindow *again = printerSelWindow::instance();
    QCOMPARE(again->MainTabs->value(), 0);
    QCOMPARE(again->PagePanel1->value(), 0);
    QCOMPARE(again->TextField1->text(), QStringLiteral("Printer_0"));
    QVERIFY(again->CheckBox1->isChecked());
    QCOMPARE(again->TextField3->text(), QStringLiteral("My Printer"));
    QVERIFY(again->TextField2->text().isEmpty());
    QCOMPARE(again->printerPop->ListCount(), 0);
    QCOMPARE(again->PopupMenu1->ListIndex(), -1);
    QCOMPARE(again->markState(), printerSelWindow::Mark::Blank);
    QCOMPARE(again->findprinters->text(), QStringLiteral("Find Network Printers"));
    // One default button at a time: the shown page's way on (the first
    // page's Next), never one Tab happens to leave the keyboard on.
    for (QPushButton *b : again->findChildren<QPushButton *>()) {
        QCOMPARE(b->isDefault(), b == again->nextBtn);
        QVERIFY(!b->autoDefault());
    }
}

// --- connection step --------------------------------------------------------------

void ImportUiTest::connectionRoads_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("printers");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("queueName");
    QTest::addColumn<QString>("backend");
    const QString zelt1 = "zelt://Desk%201._ipp._tcp.local./";
    QTest::newRow("usb, two") << 0 << 2 << false << 1
                              << QStringList{"Vivoz LP2844 1 - Using Varnholt Backend",
                                             "Vivoz LP2844 2 - Using Varnholt Backend"}
                              << "USB" << "Vivoz LP2844 1" << "" << "vusb://Vivoz/LP2844?serial=S1";
    QTest::newRow("usb, control held") << 0 << 1 << true << 1
                                       << QStringList{"Vivoz LP2844 1 - Using Apple Backend"} << "USB"
                                       << "Vivoz LP2844 1" << "" << "usb://Vivoz/LP2844?serial=S1";
    QTest::newRow("usb, none") << 0 << 0 << false << 0 << QStringList{} << "USB" << "My Printer" << "" << "";
    QTest::newRow("bonjour, two") << 2 << 2 << false << 1
                                  << QStringList{"Desk 1 @ Shipping Mac - Using Bonjour",
                                                 "Desk 2 @ Shipping Mac - Using Bonjour"}
                                  << "Bonjour" << "Desk 1 @ Shipping Mac" << "Desk1" << zelt1;
    QTest::newRow("bonjour, none") << 2 << 0 << false << 0 << QStringList{} << "Bonjour" << "My Printer" << ""
                                   << "";
}

// Each connection row: the printer page's list (rows and the name proposed
// from the first), or a message and the connection page; then Next on the
// list stores the chosen row's device URI.
void ImportUiTest::connectionRoads()
{
    QFETCH(int, row);
    QFETCH(int, printers);
    QFETCH(bool, control);
    QFETCH(int, page);
    QFETCH(QStringList, rows);
    QFETCH(QString, connection);
    QFETCH(QString, proposed);
    QFETCH(QString, queueName);
    QFETCH(QString, backend);
    const bool bonjour = row == 2;
    bonjour ? bonjourPrinters(printers) : usbPrinters(printers);
    printerVars->setValue(Keys::QueueName, "");
    platform::setKeyboardOverride(control ? Qt::ControlModifier : Qt::NoModifier);

    printerSelWindow *w = openWindow();
    w->connectionPop->setListIndex(row);
    if (printers == 0)
        DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->nextBtn, Qt::LeftButton);
    QCOMPARE(w->MainTabs->value(), page);
    QCOMPARE(text(Keys::Connection), connection);
    QVERIFY(w->nextBtn->isEnabled() && w->cancelBtn->isEnabled());
    if (printers == 0) {
        QVERIFY(DialogHook::shownTexts().value(0).startsWith(bonjour ? "There appear to be no printers responding by Bonjour"
                                                                     : "There appear to be no printers responding on USB"));
        return;
    }
    QCOMPARE(w->PagePanel1->value(), 0);
    QStringList shown;
    for (int i = 0; i < w->printerPop->ListCount(); ++i)
        shown << w->printerPop->List(i);
    QCOMPARE(shown, rows);
    QCOMPARE(w->printerPop->ListIndex(), 0);
    QCOMPARE(w->TextField3->text(), proposed);
    QCOMPARE(text(Keys::QueueName), queueName);

    // Back and Next again: each printer once.
    w->backBtn1->click();
    QCOMPARE(w->MainTabs->value(), 0);
    w->nextBtn->click();
    QCOMPARE(w->printerPop->ListCount(), rows.size());

    w->nextBtn1->click();
    QCOMPARE(w->MainTabs->value(), 2);
    QCOMPARE(text(Keys::Backend), backend);
    QCOMPARE(text(Keys::Address), proposed);
    QCOMPARE(text(Keys::isShared), bonjour ? QStringLiteral("True") : QStringLiteral("False"));
}

// A list without a printer: the message, and the page stays.
void ImportUiTest::listNextNeedsAPrinter()
{
    printerSelWindow *w = openWindow();
    printerVars->setValue(Keys::Connection, "USB");
    printerVars->setValue(Keys::Backend, "earlier");
    w->MainTabs->setValue(1);
    DialogHook::pushAnswer(QMessageBox::Ok);
    w->nextBtn1->click();
    QCOMPARE(DialogHook::shownTexts(), QStringList{"You need to choose a printer to print to."});
    QCOMPARE(w->MainTabs->value(), 1);
    QCOMPARE(text(Keys::Backend), QStringLiteral("earlier"));
}

// --- network printer step -----------------------------------------------------------

void ImportUiTest::protocolRowsPerEdition_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("vivoz") << 1 << QStringList{"Vivoz Print Server", "IPP-Internet Printing Protocol", "SMB",
                                               "HP Jet Direct - RAW"};
    QTest::newRow("tsc") << 2 << QStringList{"HP Jet Direct - RAW", "IPP-Internet Printing Protocol", "TCP-IP LPR/LPD",
                                             "SMB"};
}

// The rows an edition offers, and what each sets on the panel and under
// "Connection"; the network Next starts on row 0 with its settings applied.
void ImportUiTest::protocolRowsPerEdition()
{
    QFETCH(int, edition);
    QFETCH(QStringList, rows);
    App::therver = edition;
    UtilityMod::SetDriverType();
    printerSelWindow *w = openWindow();
    QStringList shown;
    for (int i = 0; i < w->PopupMenu1->ListCount(); ++i)
        shown << w->PopupMenu1->List(i);
    QCOMPARE(shown, rows);

    w->connectionPop->setListIndex(1);
    w->nextBtn->click();
    QCOMPARE(w->MainTabs->value(), 1);
    QCOMPARE(w->PagePanel1->value(), 1);
    QCOMPARE(w->PopupMenu1->ListIndex(), 0);
    QCOMPARE(text(Keys::Connection), edition == 1 ? QStringLiteral("TCP-IP LPR/LPD") : QStringLiteral("TCP-IP RAW (Jet Direct)"));
    QCOMPARE(w->TextField1->text(), edition == 1 ? QStringLiteral("printer_0") : QStringLiteral("9100"));

    struct Expect {
        const char *connection, *queue;
        bool queueShown;
        const char *caption; // "": hidden
        bool useDefaultShown, findShown;
    };
    const QHash<QString, Expect> expected{
        {"Vivoz Print Server", {"TCP-IP LPR/LPD", "printer_0", true, "Type a queue name.", true, true}},
        {"TCP-IP LPR/LPD", {"TCP-IP LPR/LPD", "printer_0", true, "Type a queue name.", true, true}},
        {"IPP-Internet Printing Protocol", {"TCP-IP IPP", "631", true, "Type a queue name.", true, false}},
        {"HP Jet Direct - RAW", {"TCP-IP RAW (Jet Direct)", "9100", true, "Type a port number.", false, true}},
        {"SMB", {"SMB", "", false, "", false, false}},
    };
    for (const QString &row : rows) {
        w->TextField1->setText("typed queue");
        UtilityMod::setpopupitem(*w->PopupMenu1, row);
        const Expect e = expected.value(row);
        QCOMPARE(text(Keys::Connection), QLatin1String(e.connection));
        QCOMPARE(w->TextField1->text(), QLatin1String(e.queue));
        QCOMPARE(!w->TextField1->isHidden(), e.queueShown);
        QCOMPARE(!w->Label4->isHidden(), *e.caption != '\0');
        if (*e.caption)
            QCOMPARE(w->Label4->text(), QLatin1String(e.caption));
        QCOMPARE(!w->CheckBox1->isHidden(), e.useDefaultShown);
        QCOMPARE(!w->findprinters->isHidden(), e.findShown);
    }
}

void ImportUiTest::networkNextProbes_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("mark");
    QTest::addColumn<QString>("storedAddress");
    const QString open = QString::number(m_open.serverPort());
    const QString refused = QString::number(refusedPort());
    const int blank = int(printerSelWindow::Mark::Blank), tick = int(printerSelWindow::Mark::Tick),
              warn = int(printerSelWindow::Mark::Exclaim);
    QTest::newRow("open port") << "Vivoz Print Server" << "127.0.0.1:" + open << true << "printer_0" << QStringList{}
                               << tick << "127.0.0.1:" + open;
    QTest::newRow("blanks around the address")
        << "Vivoz Print Server" << " 127.0.0.1:" + open + " " << true << "printer_0" << QStringList{} << tick
        << "127.0.0.1:" + open;
    QTest::newRow("refused port") << "Vivoz Print Server" << "127.0.0.1:" + refused << true << "printer_0"
                                  << QStringList{"Printer is not responding",
                                                 "\u2717 This address does not support this protocol."}
                                  << warn << "<absent>";
    QTest::newRow("smb is not probed") << "SMB" << "127.0.0.1/labels" << true << "" << QStringList{} << blank
                                       << "127.0.0.1/labels";
    QTest::newRow("empty address") << "Vivoz Print Server" << "   " << true << "printer_0"
                                   << QStringList{"You must enter the printer address"} << blank << "<absent>";
    QTest::newRow("empty queue, no default") << "Vivoz Print Server" << "127.0.0.1" << false << " "
                                             << QStringList{"You must enter a printer queue name"} << blank
                                             << "<absent>";
    // Only host[:port] reaches the install; nothing is probed before.
    QTest::newRow("address with a path") << "Vivoz Print Server" << "127.0.0.1/x;reboot" << true << "printer_0"
                                         << QStringList{"The printer address \"127.0.0.1/x;reboot\" is not a host "
                                                        "name or IP address (optionally followed by \":\" and a port)."}
                                         << blank << "<absent>";
    QTest::newRow("queue not Latin-1") << "Vivoz Print Server" << "127.0.0.1:" + open << false << "\u30e9\u30d9\u30eb"
                                       << QStringList{"The queue name \"\u30e9\u30d9\u30eb\" holds \"\u30e9\", which a "
                                                      "printer description (ISO Latin-1) cannot carry. Please leave it "
                                                      "out or use another character."}
                                       << blank << "<absent>";
}

void ImportUiTest::networkNextProbes()
{
    QFETCH(QString, protocol);
    QFETCH(QString, address);
    QFETCH(bool, useDefault);
    QFETCH(QString, queue);
    QFETCH(QStringList, shown);
    QFETCH(int, mark);
    QFETCH(QString, storedAddress);
    printerVars->remove(Keys::Address);
    printerSelWindow *w = networkPanel(protocol);
    w->TextField2->setText(address);
    w->CheckBox1->setChecked(useDefault);
    w->TextField1->setText(queue);
    if (!shown.isEmpty())
        DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->nextBtn1, Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts(), shown);
    QCOMPARE(int(w->markState()), mark);
    QCOMPARE(w->MainTabs->value(), shown.isEmpty() ? 2 : 1);
    QCOMPARE(text(Keys::Address), storedAddress);
    if (shown.isEmpty())
        QCOMPARE(text(Keys::QueueName), queue.trimmed());
    QVERIFY(w->nextBtn1->isEnabled() && w->backBtn1->isEnabled());
}

// RAW's port field holds a port: a text that is none is said beside that
// field, before any probe, from Next and from Return in the address alike.
void ImportUiTest::rawPortCheckedAsAPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("byReturn");
    for (const char *port : {"abc", "0", "", "65536"}) {
        QTest::newRow(qPrintable(QStringLiteral("Next, \"%1\"").arg(QLatin1String(port)))) << QString::fromLatin1(port) << false;
        QTest::newRow(qPrintable(QStringLiteral("Return, \"%1\"").arg(QLatin1String(port)))) << QString::fromLatin1(port) << true;
    }
}

void ImportUiTest::rawPortCheckedAsAPort()
{
    QFETCH(QString, port);
    QFETCH(bool, byReturn);
    printerSelWindow *w = networkPanel("HP Jet Direct - RAW");
    QCOMPARE(w->Label4->text(), QStringLiteral("Type a port number."));
    QVERIFY(!w->Label4->isHidden());
    w->TextField2->setText(QStringLiteral("127.0.0.1"));
    w->TextField1->setText(port);
    if (byReturn)
        QTest::keyClick(w->TextField2, Qt::Key_Return);
    else
        QTest::mouseClick(w->nextBtn1, Qt::LeftButton);
    QVERIFY(DialogHook::shownTexts().isEmpty());
    QCOMPARE(w->MainTabs->value(), 1);
    QCOMPARE(w->markState(), printerSelWindow::Mark::Blank);
    QVERIFY(!w->portHintLbl->isHidden());
    QCOMPARE(w->portHintLbl->toolTip(),
             QStringLiteral("The port must be a whole number from 1 to 65535 (\"%1\" is not).").arg(port));
    QVERIFY(w->portHintLbl->geometry().left() >= w->TextField1->geometry().right());
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->TextField1));
}

// Return in the address field probes and stays; the mark is the probe's.
void ImportUiTest::returnProbesAndStays()
{
    printerSelWindow *w = networkPanel("IPP-Internet Printing Protocol");
    // IPP probes 631 whatever port is typed: an address where nothing
    // listens on 631 (this machine's own CUPS may, on 127.0.0.1).
    const QHostAddress closed = loopbackWithClosedPort(631);
    QVERIFY2(!closed.isNull(), "every loopback address tried answers on port 631");
    w->TextField2->setText(closed.toString() + ":" + QString::number(m_open.serverPort()));
    // While the probe runs (its wait window lets the event loop turn),
    // neither Next nor Back can start another step.
    bool stepsOpenDuringProbe = true;
    QTimer::singleShot(0, w, [&] { stepsOpenDuringProbe = w->nextBtn1->isEnabled() || w->backBtn1->isEnabled(); });
    QTest::keyClick(w->TextField2, Qt::Key_Return);
    QVERIFY(!stepsOpenDuringProbe);
    QCOMPARE(w->markState(), printerSelWindow::Mark::Exclaim);
    QCOMPARE(w->valIPCanv->toolTip(), QStringLiteral("\u2717 This address does not support this protocol."));
    // Blanks around host and port (the chooser used to leave one) are no
    // part of them.
    UtilityMod::setpopupitem(*w->PopupMenu1, "Vivoz Print Server");
    w->TextField2->setText(" 127.0.0.1 : " + QString::number(m_open.serverPort()) + " ");
    QTest::keyClick(w->TextField2, Qt::Key_Return);
    QCOMPARE(w->markState(), printerSelWindow::Mark::Tick);
    QCOMPARE(w->valIPCanv->toolTip(), QStringLiteral(" \u2714 Response Received"));
    // SMB cannot be checked: the mark stays.
    UtilityMod::setpopupitem(*w->PopupMenu1, "SMB");
    QCOMPARE(w->checkprinterip(), QStringLiteral("Cannot check printer ip"));
    QCOMPARE(w->markState(), printerSelWindow::Mark::Tick);
    QCOMPARE(w->MainTabs->value(), 1);
    QVERIFY(DialogHook::shownTexts().isEmpty());
    // A new address typed: the tick of the old one goes.
    QTest::keyClick(w->TextField2, Qt::Key_1);
    QCOMPARE(w->markState(), printerSelWindow::Mark::Blank);
    QVERIFY(w->valIPCanv->backdrop().isNull());
    QVERIFY(w->valIPCanv->toolTip().isEmpty());
}

// --- naming -------------------------------------------------------------------------

void ImportUiTest::naming_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<int>("page");
    QTest::newRow("blanks only") << "   " << "You must enter a name for the printer" << "   " << 2;
    // The refused characters are named, and the field keeps what was typed.
    QTest::newRow("underscore") << "Shipping_Desk" << "QMessageBox" << "Shipping_Desk" << 2;
    QTest::newRow("only invalid") << "__.." << "QMessageBox" << "__.." << 2;
    QTest::newRow("blanks kept") << " Desk 2 " << "" << " Desk 2 " << 3;
    QTest::newRow("rule characters") << "desk-2 DOCK 7" << "" << "desk-2 DOCK 7" << 3;
    // "@" passes the name rule, but CUPS refuses it in the queue the name makes.
    QTest::newRow("queue refused") << "Desk@Home"
                                   << "The printer name \"Desk@Home\" cannot be used for a printer queue: the queue "
                                      "name \"Desk@Home\" made from it is refused by CUPS because "
                                   << "Desk@Home" << 2;
    // The wizard's name page checks the same.
    QTest::newRow("300 characters") << QString(300, QLatin1Char('d'))
                                    << "The printer name is too long: it may have at most 127 characters (this one has 300)."
                                    << QString(300, QLatin1Char('d')) << 2;
}

void ImportUiTest::naming()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, fieldAfter);
    QFETCH(int, page);
    printerSelWindow *w = openWindow();
    w->MainTabs->setValue(2);
    w->TextField3->setText(typed);
    QString seen;
    if (shown == QLatin1String("QMessageBox"))
        answerByButton("OK", &seen);
    else if (!shown.isEmpty())
        DialogHook::pushAnswer(QMessageBox::Ok);
    w->nextBtn2->click();
    QCOMPARE(w->MainTabs->value(), page);
    QCOMPARE(w->TextField3->text(), fieldAfter);
    if (shown == QLatin1String("QMessageBox"))
        QCOMPARE(seen, QStringLiteral("Invalid characters|You may only use characters A-Z, 0-9, @, - and spaces in "
                                      "the printer name"));
    else if (!shown.isEmpty())
        QVERIFY2(DialogHook::shownTexts().value(0).startsWith(shown), qPrintable(DialogHook::shownTexts().join('|')));
    QCOMPARE(text(Keys::Name), page == 3 ? typed : QString());
    if (page == 3) {
        w->backBtn3->click();
        QCOMPARE(w->MainTabs->value(), 2);
        QCOMPARE(w->TextField3->text(), typed);
    }
}

// A name already installed: the wizard's question, naming the printer and
// queue it removes; Cancel keeps the queue and the page, Overwrite removes
// the old queue and goes on.
void ImportUiTest::overwriteAsksFirst()
{
    if (!m_cupsd)
        QSKIP("no cupsd on this machine");
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    UtilityMod::resetSizeLists();
    UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>("4 x 6", 4.0, 6.0, 0, false);
    printerVars->setValue(Keys::Name, "Front Desk");
    QDir().mkpath(platform::Paths::instance().ppdFolder());
    const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD();
    QVERIFY2(ppd.ok, qPrintable(ppd.error));
    const QString queue = QFileInfo(ppd.path).completeBaseName();
    QCOMPARE(m_cupsd->lpadmin({"-p", queue, "-E", "-v", "socket://127.0.0.1:9/?snmp=false", "-P", ppd.path}).exitCode, 0);
    UtilityMod::GetInstalledPrinters();
    UtilityMod::SetPrintSetDefaults();

    printerSelWindow *w = openWindow();
    w->MainTabs->setValue(2);
    w->TextField3->setText("front desk");
    QString seen;
    answerByButton("Cancel", &seen);
    w->nextBtn2->click();
    QCOMPARE(seen, QStringLiteral("Overwrite|Would you like to continue and overwrite the old printer?\n"
                                  "This will remove the old printer immediately.\n\nThe printer \"Front Desk\" and its "
                                  "CUPS queue \"FrontDesk\" will be removed now, before the new printer is installed."));
    QCOMPARE(w->MainTabs->value(), 2);
    QCOMPARE(m_cupsd->lpstat({"-p", queue}).exitCode, 0);
    QCOMPARE(text(Keys::Name), QString());

    answerByButton("Overwrite");
    w->nextBtn2->click();
    QCOMPARE(w->MainTabs->value(), 3);
    QCOMPARE(text(Keys::Name), QStringLiteral("front desk"));
    QVERIFY(m_cupsd->lpstat({"-p", queue}).exitCode != 0);
}

// --- hand-over ------------------------------------------------------------------------

// The import end to end: a settings file made by the export's writer is
// read into the record as the import reads it, and the window is walked by
// clicks to a network printer on loopback and Install. That hands over to
// the main window's install step (its page, tab, spinner, model and the
// imported record as "Install Printer" is pressed), which installs the queue
// on the private cupsd with the imported settings; the queue prints its test
// label at the printer, and "Yes" ends on the completion page.
void ImportUiTest::importInstallsAndPrints()
{
    if (!m_cupsd)
        QSKIP("no cupsd on this machine");
    if (::geteuid() != 0)
        QSKIP(kInstalledLayoutNeedsRoot);
    QVERIFY(installDriverFilter(*m_root, UtilityMod::rasterName));
    const std::unique_ptr<LoopbackPrinter> printer = jetDirectPrinter();
    QVERIFY(printer);
    ::LoadModels(nullptr, m_window->printerModelPop());
    PopupMenu *models = m_window->printerModelPop();
    const QString model = QStringLiteral("VX420d - EPL");
    QVERIFY(models->findText(model) >= 0);
    models->setListIndex(0);

    // The exported printer, as the export writes it.
    UtilityMod::SetPrintSetDefaults();
    printerVars->setValue(Keys::Model, model.toUpper());
    printerVars->setValue(Keys::Name, "Exported Desk");
    printerVars->setValue(Keys::defHeat, "12");
    UtilityMod::resetSizeLists();
    UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>("4 x 6", 4.0, 6.0, 0, false);
    const QString file = Maintenance::prefsFileText();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::resetSizeLists();
    const Maintenance::ImportResult read = Maintenance::applyPrefsFile(file);
    QVERIFY2(read.applied, qPrintable(read.message + read.reasons.join('|')));
    QCOMPARE(text(Keys::Model), model.toUpper());
    QCOMPARE(UtilityMod::sizes.size(), 1);

    m_window->dontReload = false;
    m_window->PagePanel3()->setValue(0);
    m_window->MainTabs()->setSelectedTab(m_window->MainTabs()->Tabs.size() - 1);
    // The state as the install step starts: "pressed" comes before the
    // click the install step runs on.
    QSignalSpy pressed(m_window->addPrinterBtn(), &QPushButton::pressed);
    struct AtPress {
        int page = -1, tab = -1, tabPanel = -1;
        bool spinning = false;
        QString model, name, darkness, connection;
    } atPress;
    connect(m_window->addPrinterBtn(), &QPushButton::pressed, this, [&] {
        atPress = {m_window->PagePanel3()->value(), int(m_window->MainTabs()->SelectedTab()),
                   m_window->TabPanel1()->value(),
                   m_window->printInstallSpin()->isVisible() && m_window->printInstallSpin()->isAnimating(),
                   m_window->printerModelPop()->Text(), text(Keys::Name), text(Keys::defHeat), text(Keys::Connection)};
    });

    printerSelWindow *w = openWindow();
    w->connectionPop->setListIndex(1);
    QTest::mouseClick(w->nextBtn, Qt::LeftButton);
    QCOMPARE(w->PagePanel1->value(), 1);
    UtilityMod::setpopupitem(*w->PopupMenu1, "HP Jet Direct - RAW");
    QTest::keyClicks(w->TextField2, printer->host());
    QCOMPARE(w->TextField1->text(), QStringLiteral("9100"));
    QTest::mouseClick(w->nextBtn1, Qt::LeftButton);
    QCOMPARE(w->MainTabs->value(), 2);
    w->TextField3->clear();
    QTest::keyClicks(w->TextField3, "Imported Desk");
    QTest::mouseClick(w->nextBtn2, Qt::LeftButton);
    QCOMPARE(w->MainTabs->value(), 3);
    // The imported labels have gaps: the calibration offer, skipped.
    DialogHook::pushAnswer(QMessageBox::Cancel);
    QTest::keyClick(w->addPrinterBtn, Qt::Key_Return);

    QCOMPARE(pressed.count(), 1);
    QCOMPARE(atPress.page, int(Wizard::kInstallingPage));
    QCOMPARE(atPress.tab, 0);
    QCOMPARE(atPress.tabPanel, 0);
    QVERIFY(atPress.spinning);
    QCOMPARE(atPress.model, model);
    QCOMPARE(atPress.name, QStringLiteral("Imported Desk"));
    QCOMPARE(atPress.darkness, QStringLiteral("12"));
    QCOMPARE(atPress.connection, QStringLiteral("TCP-IP RAW (Jet Direct)"));
    settle();
    QVERIFY(!printerSelWindow::current());

    // Installed and printed; the question waits for the answer.
    QVERIFY2(DialogHook::shownTexts().size() == 1 && DialogHook::shownTexts().at(0).startsWith("Calibrating"),
             qPrintable(DialogHook::shownTexts().join(" | ") + m_cupsd->errorLog()));
    QVERIFY(!m_window->dontReload);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kInstallingPage));
    QCOMPARE(m_window->checkingInstallLbl1()->text(), QStringLiteral("Did the test label print?"));
    const QString queue = QStringLiteral("ImportedDesk");
    QVERIFY(m_cupsd->lpstat({"-v", queue}).out.contains("socket://" + printer->host() + ":9100"));
    const QString options = m_cupsd->lpoptions({"-p", queue, "-l"}).out;
    // The imported darkness and the imported size (4 x 6 inches in points)
    // are the queue's defaults.
    QVERIFY2(options.contains(QRegularExpression("^vpTemp/Darkness: .*\\*12\\b", QRegularExpression::MultilineOption))
                 && options.contains(QRegularExpression("^PageSize/Media Size: \\*w288h432\\b",
                                                        QRegularExpression::MultilineOption)),
             qPrintable(options));
    // The probe connected once and sent nothing; then the test label.
    QVERIFY2(printer->waitForJobs(2), qPrintable(m_cupsd->errorLog()));
    QCOMPARE(printer->jobs().at(0), QByteArray());
    const QString problem = labelbytes::labelJobProblem(printer->jobs().at(1), QStringLiteral("EPL"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QTest::mouseClick(m_window->didPrintBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kCompletionPage));
    m_cupsd->lpadmin({"-x", queue});
}

// --- inside the network namespace ----------------------------------------------------

void ImportUiTest::probeTimesOut()
{
    const QString unroutable = qEnvironmentVariable("SILENT_LINK_ADDRESS");
    if (unroutable.isEmpty())
        QSKIP("runs inside the test's network namespace only");
    printerSelWindow *w = networkPanel("HP Jet Direct - RAW");
    w->TextField2->setText(unroutable);
    DialogHook::pushAnswer(QMessageBox::Ok);
    // The wait window's text is drawn before the five seconds of the
    // attempt, not left an empty frame until it goes.
    struct DrawnWhenHidden : QObject {
        bool seen = false, drawn = false;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (auto *wait = qobject_cast<waitWin *>(o); wait && e->type() == QEvent::Hide && !seen) {
                seen = true;
                drawn = wait->wasDrawn();
            }
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    QElapsedTimer timer;
    timer.start();
    w->nextBtn1->click();
    qApp->removeEventFilter(&watch);
    QVERIFY(watch.seen && watch.drawn);
    QVERIFY(timer.elapsed() >= 4500);
    QCOMPARE(DialogHook::shownTexts().join('|'),
             QStringLiteral("Printer is not responding|\u2717 No Response Received. This address is not connected."));
    QCOMPARE(w->MainTabs->value(), 1);
}

// The sweep finds an LPD host only; in the Vivoz edition, which has no LPD
// row, the chooser's choice lands on the print server row (still LPD).
void ImportUiTest::findNetworkPrinters()
{
    const QString prefix = qEnvironmentVariable("SILENT_LINK_PREFIX");
    if (prefix.isEmpty())
        QSKIP("sweeps only inside the test's network namespace");
    DriverMod::SweepOptions options;
    options.prefix = prefix;
    options.firstHost = 1;
    options.lastHost = 4;
    DriverMod::setSweepOptions(options);
    QTcpServer lpd;
    QVERIFY(lpd.listen(QHostAddress(prefix + "1"), 515));
    printerSelWindow *w = networkPanel("Vivoz Print Server");
    QStringList offered;
    DialogHook::pushScript([&offered](QDialog *dialog) {
        auto *chooser = qobject_cast<choosenetworkprinter *>(dialog);
        QVERIFY(chooser);
        for (int i = 0; i < chooser->listprinters->ListCount(); ++i)
            offered << chooser->listprinters->Cell(i, 0);
        chooser->listprinters->setListIndex(0);
        chooser->PushButton1->click();
    });
    // The sweep turns the event loop: the step's buttons wait for it.
    bool stepsOpenDuringSweep = true;
    QTimer::singleShot(0, w, [&] {
        stepsOpenDuringSweep = w->nextBtn1->isEnabled() || w->backBtn1->isEnabled() || w->findprinters->isEnabled();
    });
    QTest::mouseClick(w->findprinters, Qt::LeftButton);
    QVERIFY(!stepsOpenDuringSweep);
    QCOMPARE(offered.size(), 1);
    QVERIFY(offered.value(0).endsWith("LPR"));
    QCOMPARE(w->TextField2->text(), prefix + "1");
    QCOMPARE(w->PopupMenu1->Text(), QStringLiteral("Vivoz Print Server"));
    QCOMPARE(text(Keys::Connection), QStringLiteral("TCP-IP LPR/LPD"));
    QVERIFY(w->nextBtn1->isEnabled() && w->backBtn1->isEnabled());
    DriverMod::setSweepOptions({});
}

DIALOG_CASE_MAIN(ImportUiTest)
#include "ImportUiTest.moc"
