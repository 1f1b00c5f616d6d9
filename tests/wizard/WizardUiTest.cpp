// The wizard on the real main window, offscreen, its dialogs answered
// through the dialog hook and the keyboard state injected. Discovery rows
// come from the real listings: USB from list-mode doubles of both backends
// in a temporary system root, Bonjour from lpinfo on a private cupsd whose
// discovery backend is a double, ZSB from that cupsd's lpstat -v, Relayon
// over the main window's UDP socket on loopback. Address checks probe real
// loopback ports. The name step's overwrite removes a queue of the private
// cupsd through the real privileged runner.
#include "ButtonBox.h"
#include "App.h"
#include "ArtifactsDir.h"
#include "AvailablePrinter.h"
#include "Controls.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "Desktop.h"
#include "DiscoveryUi.h"
#include "FormControls.h"
#include "InstalledPrinters.h"
#include "LabelSize.h"
#include "LoopbackPrinter.h"
#include "NameCheck.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "RefusedPort.h"
#include "Relayon.h"
#include "ResetValues.h"
#include "Resources.h"
#include "SettingsPPD.h"
#include "SizeCatalogue.h"
#include "SmallWindows.h"
#include "StandInAuthorization.h"
#include "StartReset.h"
#include "StartUpLogic.h"
#include "System.h"
#include "TempRoot.h"
#include "Window1.h"
#include "WindowWorld.h"
#include "WizardPages.h"
#include "WizardUi.h"
#include "Catalogue.h"
#include "ComboBoxPopup.h"
#include "reswin.h"
#include "choosenetworkprinter.h"
#include "QueueUi.h"
#include "Editions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>
#include <memory>
#include <unistd.h>

using UtilityMod::Keys;

using UtilityMod::printerVars;

namespace {

// Gives "<absent>" for a missing key, so a comparison with QString() passes only when the key
// exists and is empty.
QString text(UtilityMod::Key key)
{
    return printerVars->textOr(key, QStringLiteral("<absent>"));
}


// Answers the next modal dialog by clicking the button with this text.
void answerByButton(const QString &caption, QString *seenTitle = nullptr, QString *seenText = nullptr)
{
    // The script runs later, when the dialog opens, so everything is captured by value. The two
    // pointers are copied as well, which means that the strings behind them must still exist at
    // that time.
    DialogHook::pushScript([=](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            if (seenTitle)
                *seenTitle = box->windowTitle();
            // The main and the informative text are joined with "|", so a test can compare both at
            // once and a text that moved from one to the other is noticed.
            if (seenText)
                *seenText = box->text() + QLatin1Char('|') + box->informativeText();
        }
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The "&" that marks a keyboard shortcut is removed before comparing, so "&OK" is
            // found as "OK". If no caption matches, nothing is clicked here.
            if (button->text().remove(QLatin1Char('&')) == caption) {
                button->click();
                return;
            }
        }
    });
}

// Answers the shared yes/no window.
void answerYesNo(bool yes)
{
    DialogHook::pushScript([yes](QDialog *dialog) {
        auto *window = qobject_cast<answerwin *>(dialog);
        // Inside a lambda QVERIFY returns from the lambda only. The case is marked as failed but
        // runs on, so the null window is not used while the lines after the call still execute.
        QVERIFY(window);
        (yes ? window->PushButton1 : window->PushButton2)->click();
    });
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and feeds each one from the
// slot of the same name with "_data". One window and one cupsd serve the whole class, so a case
// has to set up the pages it needs and put back shared lists or names that it changes.
class WizardUiTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void cleanupTestCase();

    void getStartedResets_data();
    void getStartedResets();
    void makeListFixesTheEdition();
    void printerListPerConnection_data();
    void printerListPerConnection();
    void relayonRepliesOnlyWhileOnThePrinterPage();
    void longRelayonRowsEndInAnEllipsis();
    void heightsAndSizeLayer();
    void connectionStepWritesItsKeys_data();
    void connectionStepWritesItsKeys();
    void protocolChoice();
    void networkNextProbes_data();
    void networkNextProbes();
    void networkNextTimesOut();
    void rawPortCheckedAsAPort_data();
    void rawPortCheckedAsAPort();
    void returnOnTheModelPageGoesOn();
    void findNetworkPrinters();
    void installAnotherKeepsTheProtocolsForm_data();
    void installAnotherKeepsTheProtocolsForm();
    void listNextChoosesTheBackend();
    void modelStepNeedsAModel();
    void modelChosenAgainAfterBack();
    void nameCheck_data();
    void nameCheck();
    void overwriteRemovesTheOldQueue();
    void overwriteFailureAtEachCommand_data();
    void overwriteFailureAtEachCommand();
    void locationStep_data();
    void locationStep();
    void labelTypeRoutes_data();
    void labelTypeRoutes();
    void backButtons_data();
    void backButtons();
    void answerButtonsWriteTheirKeys_data();
    void answerButtonsWriteTheirKeys();
    void walkNetworkPrinter();
    void walkUsbPrinter();

private:
    // Discovery doubles for a number of printers of each kind.
    void usbPrinters(int count);
    void bonjourPrinters(int count);
    void zsbPrinters(int count);
    void connectRelayon(int count);
    // A PPD (the product's writer) and its queue on the private cupsd.
    QString installOldPrinter(const QString &name);
    bool queueKnown(const QString &queue) const;
    void shot(const QString &name);
    // The network page, active, with RAW chosen for 127.0.0.1 and the port;
    // false when the window did not become active.
    bool rawNetworkPage(const QString &port);
    // Measures the content area rather than the window, so frames and title bars play no part in
    // the expected numbers.
    int height() const { return m_window->content()->height(); }

    // The temporary system root with the backend doubles. It is released last in cleanupTestCase,
    // after the window and the cupsd that work with its contents.
    std::unique_ptr<TempRoot> m_root;
    // Stays null on a machine without cupsd. Cases that need a scheduler test this pointer and
    // skip.
    std::unique_ptr<PrivateCupsd> m_cupsd;
    // Comes from Window1::instance() and is deleted in cleanupTestCase, hence no smart pointer.
    Window1 *m_window = nullptr;
    // A listening port on loopback, used where a printer should answer. Listening is enough: the
    // system completes the connection even though no test accepts it.
    QTcpServer m_open;
    // Plays the computer that shares its printers: it receives the search query and answers from
    // its own port.
    QUdpSocket m_sharer;
    // How many printers the sharer reports. Zero means that it does not answer at all.
    int m_relayonCount = 0;
    // The sharer appends a number to the name and to the place, so the first printer is "Shared 1"
    // at "Desk 1".
    QByteArray m_relayonName = "Shared ";
    QByteArray m_relayonPlace = "Desk ";
    QString m_resources;
};

void WizardUiTest::initTestCase()
{
    // Without root the privileged steps cannot run for real. cleanupTestCase restores the real
    // authorization under the same condition, so the two have to change together.
    if (::geteuid() != 0)
        installStandInAuthorization();
    m_root = std::make_unique<TempRoot>();
    // With the tab bar's icon font, for the screenshots.
    m_resources = enterWindowWorld(*m_root, {"printersDB", "exclaim.png", "tick.png", "zpl.ppd"}, true);
    QVERIFY(!m_resources.isEmpty());

    // Both doubles exit at once and list nothing until a case writes printers into them. They are
    // installed before the scheduler starts.
    if (PrivateCupsd::available()) {
        m_cupsd = std::make_unique<PrivateCupsd>();
        const QString doubles = m_root->sys("/doubles/");
        QVERIFY(writeScript(doubles + "zelt", "exit 0"));
        QVERIFY(writeScript(doubles + "zcp", "exit 0"));
        QVERIFY(m_cupsd->installBackend("zelt", doubles + "zelt"));
        QVERIFY(m_cupsd->installBackend("zcp", doubles + "zcp"));
        QVERIFY2(m_cupsd->start({"socket"}), qPrintable(m_cupsd->lastError()));
        const QProcessEnvironment env = m_cupsd->environment();
        // CUPS clients started from this process read these variables, which sends them to the
        // private scheduler instead of the computer's own. Without them the cases that remove
        // queues would act on real printers.
        qputenv("CUPS_SERVER", env.value("CUPS_SERVER").toUtf8());
        qputenv("CUPS_SERVERROOT", env.value("CUPS_SERVERROOT").toUtf8());
    }

    // Port 0 lets the system pick a free port, so parallel runs do not collide. The tests ask
    // serverPort() for the number.
    QVERIFY(m_open.listen(QHostAddress::LocalHost, 0));
    // The sharing computer of the Relayon tests answers from its own port.
    QVERIFY(m_sharer.bind(QHostAddress::LocalHost, 0));
    connect(&m_sharer, &QUdpSocket::readyRead, this, [this] {
        while (m_sharer.hasPendingDatagrams()) {
            const QNetworkDatagram query = m_sharer.receiveDatagram();
            // Anything but the list query is read and ignored, so the loop goes on to the next
            // datagram.
            if (query.data() != "relprnt:list")
                continue;
            QByteArray reply = "relprnt:";
            // For a count of 2 the reply reads "relprnt:Shared 1@Desk 1|1;Shared 2@Desk 2|2;". The
            // number after the bar becomes the end of the printer's device URI.
            for (int i = 1; i <= m_relayonCount; ++i)
                reply += m_relayonName + QByteArray::number(i) + "@" + m_relayonPlace + QByteArray::number(i) + "|"
                         + QByteArray::number(i) + ";";
            if (m_relayonCount > 0)
                m_sharer.writeDatagram(reply, query.senderAddress(), query.senderPort());
        }
    });
    // The search otherwise goes out as a broadcast, which would reach real computers on the
    // network. cleanupTestCase sets the broadcast address again.
    UtilityMod::RelayonSearch::setQueryDestination(QHostAddress::LocalHost, m_sharer.localPort());

    m_window = Window1::instance();
    UDPSocket *socket = m_window->RelPrinterSocket();
    {
        // The probe finds a free port and gives it up at the end of this block. It must be gone
        // before Connect() below, or the main window's socket could find the port still taken.
        QUdpSocket probe; // a free port for the main window's socket
        probe.bind(QHostAddress::LocalHost, 0);
        socket->setPort(probe.localPort());
    }
    QVERIFY(socket->Connect());
    m_window->show();
    m_window->mainPanel()->setValue(1);
    m_window->TabPanel1()->setValue(0);
}

void WizardUiTest::cleanupTestCase()
{
    // Taken down in roughly the reverse order of setup: first the socket, then the window that
    // owns it, then the scheduler. The environment variables go after the scheduler, so later
    // clients in this process do not look for a server that has stopped.
    m_window->RelPrinterSocket()->Close();
    delete m_window;
    m_cupsd.reset();
    qunsetenv("CUPS_SERVER");
    qunsetenv("CUPS_SERVERROOT");
    UtilityMod::RelayonSearch::setQueryDestination(QHostAddress(QHostAddress::Broadcast));
    leaveWindowWorld();
    m_root.reset();
    if (::geteuid() != 0)
        restoreRealAuthorization();
}

void WizardUiTest::initTest()
{
    startWizardCase();
    // The sub-page is set before the page, so every case begins on the start page with the list
    // sub-page behind it, wherever the case before ended.
    m_window->PagePanel4()->setValue(Wizard::kListSubPage);
    m_window->PagePanel3()->setValue(Wizard::kStartPage);
}

void WizardUiTest::cleanupTest()
{
    // Together these two catch both mistakes: a dialog that no test expected, and an answer still
    // queued because the expected dialog did not open.
    QCOMPARE(DialogHook::unanswered(), 0);
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    // Cases install these overrides and leave their removal to this place, because a failed check
    // returns from the case before its last lines.
    platform::setKeyboardOverride(std::nullopt);
    NameCheck::setRemovalTools({});
    WizardUi::setMediaTypeWindow(nullptr);
}

void WizardUiTest::shot(const QString &name)
{
    // Pending layout and paint events are handled first, so the picture shows the page as it is
    // now and not as it was before the last change.
    QCoreApplication::processEvents();
    QVERIFY(m_window->grab().save(artifactsDir() + "/wizard-" + name + ".png"));
}

void WizardUiTest::usbPrinters(int count)
{
    QVERIFY(writeUsbListings(count));
}

void WizardUiTest::bonjourPrinters(int count)
{
    // The scheduler runs the copy in its server-bin folder.
    QVERIFY(writeScript(m_cupsd->serverBin() + "/backend/zelt",
                        "[ $# -eq 0 ] || exit 1\n" + bonjourListingLines(count, "CMD:EPL;") + "exit 0"));
}

void WizardUiTest::zsbPrinters(int count)
{
    // Queues from an earlier row are removed first. The tests use at most two, and the result is
    // not checked because the queues may not exist.
    for (int i = 1; i <= 2; ++i)
        m_cupsd->lpadmin({"-x", QStringLiteral("ZSB_Desk%1").arg(i)});
    for (int i = 1; i <= count; ++i) {
        // Each queue gets a device URI of its own, beginning with its number, so that the records
        // can be told apart.
        const auto r = m_cupsd->lpadmin({"-p", QStringLiteral("ZSB_Desk%1").arg(i), "-v",
                                         QStringLiteral("zcp://%1BCDEF012345678").arg(i)});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }
}

void WizardUiTest::connectRelayon(int count)
{
    // The sharer reads this number when a query arrives, so a change counts from the next query on
    // and nothing has to be restarted.
    m_relayonCount = count;
}

bool WizardUiTest::queueKnown(const QString &queue) const
{
    // lpstat ends with an error for a queue that the scheduler does not know, so the exit code is
    // the whole answer.
    return m_cupsd->lpstat({"-p", queue}).exitCode == 0;
}

QString WizardUiTest::installOldPrinter(const QString &name)
{
    // Works on the shared printerVars and the size list and leaves its values there. The callers
    // reset them with SetPrintSetDefaults() before they walk on.
    UtilityMod::SetPrintSetDefaults();
    printerVars->setValue(Keys::Name, name);
    printerVars->setValue(Keys::slowdown, "");
    printerVars->setValue(Keys::bufsize, "");
    // The writer needs at least one label size.
    UtilityMod::resetSizeLists();
    UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>("4 x 6", 4.0, 6.0, 0, false);
    QDir().mkpath(platform::Paths::instance().ppdFolder());
    const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD();
    if (!ppd.ok)
        return QString();
    // The queue is named after the PPD without its suffix, so the file and the queue belong
    // together by name.
    const QString queue = QFileInfo(ppd.path).completeBaseName();
    // After -p, -E enables the queue and lets it accept jobs. The failure cases depend on this
    // starting state, since they tell from it which commands have run. An empty return tells the
    // caller that the printer could not be set up.
    const auto r = m_cupsd->lpadmin({"-p", queue, "-E", "-v", "socket://127.0.0.1:9/?snmp=false", "-P", ppd.path});
    if (r.exitCode != 0)
        return QString();
    // Reads the installed printers again. Without it the name page's lookup would not yet know the
    // new queue.
    UtilityMod::GetInstalledPrinters();
    return ppd.path;
}

// --- Get Started ---------------------------------------------------------------

void WizardUiTest::getStartedResets_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    // The modifier chooses the way in edition 1: none leads to the connection page, Command (Qt's
    // ControlModifier) to the sales platform page and Option to the model page. With both held,
    // Option wins.
    QTest::newRow("plain vivoz") << int(Qt::NoModifier) << 1 << int(Wizard::kConnectionPage) << "StartBtn";
    QTest::newRow("command vivoz") << int(Qt::ControlModifier) << 1 << int(Wizard::kSalesPlatformPage) << "StartBtn";
    QTest::newRow("option vivoz") << int(Qt::AltModifier) << 1 << int(Wizard::kModelPage) << "StartBtn";
    QTest::newRow("both vivoz") << int(Qt::AltModifier | Qt::ControlModifier) << 1 << int(Wizard::kModelPage) << "StartBtn";
    QTest::newRow("plain tsc") << int(Qt::NoModifier) << 2 << int(Wizard::kConnectionPage) << "StartBtn";
    QTest::newRow("option tsc") << int(Qt::AltModifier) << 2 << int(Wizard::kModelPage) << "StartBtn";
    // The form's two other install buttons, out of view, start the same road.
    QTest::newRow("plain vivoz, startNextBtn") << int(Qt::NoModifier) << 1 << int(Wizard::kConnectionPage) << "startNextBtn";
    QTest::newRow("option tsc, startNextBtn1") << int(Qt::AltModifier) << 2 << int(Wizard::kModelPage) << "startNextBtn1";
}

void WizardUiTest::getStartedResets()
{
    QFETCH(int, modifiers);
    QFETCH(int, edition);
    QFETCH(int, page);
    QFETCH(QString, button);
    App::therver = edition;
    UtilityMod::SetDriverType();
    // Sentinels in every key the reset writes, and in keys it must keep.
    for (const ResetValue &v : kResetValues)
        printerVars->setValue(UtilityMod::keyNamed(QString::fromLatin1(v.key)), QStringLiteral("sentinel"));
    for (const char *kept : kNotReset)
        printerVars->setValue(UtilityMod::keyNamed(QString::fromLatin1(kept)), QStringLiteral("kept"));
    // Leftovers of an earlier installation: an image, a size and three visible fields. If they
    // were empty or hidden from the start, the checks after the click would prove nothing.
    UtilityMod::extractionImage = QStringLiteral("/old/sample.pdf");
    UtilityMod::sizes.append(std::make_shared<UtilityMod::LabelSize>("Old", 1.0, 1.0, 0, false));
    m_window->EditField6()->show();
    m_window->StaticText20()->show();
    m_window->CheckBox1()->show();

    // Set before the click, so the handler sees these modifiers whatever the real keyboard holds.
    platform::setKeyboardOverride(Qt::KeyboardModifiers(modifiers));
    // Only StartBtn is in view and can take a mouse click. The other two are driven by emitting
    // their Action signal, which enters the same handler code without the mouse.
    if (button == QLatin1String("StartBtn"))
        QTest::mouseClick(m_window->StartBtn(), Qt::LeftButton);
    else if (button == QLatin1String("startNextBtn"))
        emit m_window->startNextBtn()->Action();
    else
        emit m_window->startNextBtn1()->Action();
    QCOMPARE(m_window->PagePanel3()->value(), page);

    const bool option = modifiers & Qt::AltModifier;
    const bool vivoz = edition == 1;
    // Compares the record with the table after the start, except for keys that the chosen way
    // writes afterwards: Backend and Address with Option held, and Connection in edition 1.
    for (const ResetValue &v : kResetValues) {
        const QString key = QLatin1String(v.key);
        // The paths' own values follow the reset (checked below).
        if ((key == QLatin1String("Backend") || key == QLatin1String("Address")) && option)
            continue;
        if (key == QLatin1String("Connection") && vivoz)
            continue;
        QCOMPARE(text(UtilityMod::keyNamed(QString::fromLatin1(v.key))), QString::fromLatin1(v.text));
        // Checked besides the text, because a boolean and the same word stored as text look alike
        // in their text form.
        QCOMPARE(printerVars->value(UtilityMod::keyNamed(QString::fromLatin1(v.key))).typeId() == QMetaType::Bool, v.boolean);
    }
    for (const char *kept : kNotReset)
        QCOMPARE(text(UtilityMod::keyNamed(QString::fromLatin1(kept))), QStringLiteral("kept"));
    QVERIFY(UtilityMod::extractionImage.isEmpty());
    QVERIFY(UtilityMod::sizes.isEmpty());
    QCOMPARE(m_window->sizesLst()->ListCount(), 0);
    // The size page offers the make's catalogue, the first size shown.
    const int offered = UtilityMod::defaultSizes.size();
    QVERIFY(offered > 0);
    // The extra row is the entry for another size, and it comes last. With three sizes on offer
    // they are rows 0 to 2 and the entry is row 3, which is List(offered).
    QCOMPARE(m_window->sizesPop()->ListCount(), offered + 1);
    QCOMPARE(m_window->sizesPop()->List(offered), QStringLiteral("Add Other Label Size"));
    QCOMPARE(m_window->sizesPop()->ListIndex(), 0);

    // Option skips the connection pages, so the start itself has to supply a backend and an
    // address. On the other ways both stay empty until a later page fills them.
    QCOMPARE(text(Keys::Backend), option ? QStringLiteral("port") : QString());
    QCOMPARE(text(Keys::Address), option ? QStringLiteral("socket://localhost:6631/queue") : QString());
    if (option && edition == 1) {
        // The length is checked first so that a short catalogue is reported as such and not as a
        // wrong selection.
        QVERIFY(m_window->printerModelPop()->ListCount() > 13);
        QCOMPARE(m_window->printerModelPop()->ListIndex(), 13);
    }
    QCOMPARE(text(Keys::Connection), vivoz ? QStringLiteral("TCP-IP LPR/LPD") : QString());
    // The same three fields were shown before the click: edition 1 must hide them, and the other
    // edition must leave them visible.
    QCOMPARE(m_window->EditField6()->isHidden(), vivoz);
    QCOMPARE(m_window->StaticText20()->isHidden(), vivoz);
    QCOMPARE(m_window->CheckBox1()->isHidden(), vivoz);
    if (QTest::currentDataTag() == QLatin1String("plain vivoz"))
        shot("page03-connection");
}

void WizardUiTest::makeListFixesTheEdition()
{
    PopupMenu *list = m_window->manufacturerpop();
    QCOMPARE(list->ListCount(), 22);
    QCOMPARE(list->ListIndex(), 0);
    QVERIFY(list->isHidden());
    // A known starting scheme, so that the changes below can be traced from one choice to the
    // next.
    App::zeltver = QStringLiteral("zelt");
    // The order of these choices is the test. Row 7 switches the scheme to "zelt97", row 1 must
    // leave that as it is, and row 0 at the end brings "zelt" back. The last choice also returns
    // the class to edition 1 for the cases that follow.
    list->setListIndex(7); // TSC
    QCOMPARE(App::therver, 2);
    QCOMPARE(App::zeltver, QStringLiteral("zelt97"));
    QCOMPARE(m_window->makeLbl()->text(), QStringLiteral("For TSC"));
    list->setListIndex(1); // Citizen keeps the scheme
    QCOMPARE(App::therver, 3);
    QCOMPARE(App::zeltver, QStringLiteral("zelt97"));
    QCOMPARE(UtilityMod::rasterName, UtilityMod::rasterNameFor(3));
    list->setListIndex(16); // POS Printer: no plural here
    QCOMPARE(m_window->makeLbl()->text(), QStringLiteral("For POS Printer"));
    list->setListIndex(0);
    QCOMPARE(App::therver, 1);
    QCOMPARE(App::zeltver, QStringLiteral("zelt"));
}

// --- the printer list ------------------------------------------------------------

void WizardUiTest::printerListPerConnection_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("modifiers");
    // Four connections with zero, one and two printers make twelve rows. The row after the loop
    // holds Control down, which changes only the suffix of the USB list.
    for (const char *connection : {"USB", "Bonjour", "Vivoz ZSB Series", "Relayon Printer"})
        for (int count : {0, 1, 2})
            QTest::addRow("%s %d", connection, count) << QString::fromLatin1(connection) << count << int(Qt::NoModifier);
    QTest::newRow("USB 2 control held") << QStringLiteral("USB") << 2 << int(Qt::ControlModifier);
}

void WizardUiTest::printerListPerConnection()
{
    QFETCH(QString, connection);
    QFETCH(int, count);
    QFETCH(int, modifiers);
    const Wizard::Listing listing = Wizard::listingFor(connection);
    // With no printers expected the USB case can run without root as well, so only the counts
    // above zero are skipped.
    if (listing == Wizard::Listing::Usb && ::geteuid() != 0 && count > 0)
        QSKIP("the suite's USB backend runs only when root owns it");
    if ((listing == Wizard::Listing::Bonjour || listing == Wizard::Listing::Zsb) && !m_cupsd)
        QSKIP("no cupsd on this machine");
    // The doubles are filled before the page is opened, because opening the page starts the
    // listing.
    switch (listing) {
    case Wizard::Listing::Usb: usbPrinters(count); break;
    case Wizard::Listing::Bonjour: bonjourPrinters(count); break;
    case Wizard::Listing::Zsb: zsbPrinters(count); break;
    case Wizard::Listing::Relayon: connectRelayon(count); break;
    }
    printerVars->setValue(Keys::Connection, connection);
    platform::setKeyboardOverride(Qt::KeyboardModifiers(modifiers));

    // The Relayon listing shows no message for an empty list, so no answer may be queued for it:
    // cleanupTest would report it as left over.
    const bool message = count == 0 && listing != Wizard::Listing::Relayon;
    if (message)
        DialogHook::pushAnswer(QMessageBox::Ok);
    // Changing the page runs the listing and opens the message inside this call, which is why the
    // answer had to be queued before it.
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);

    PopupMenu *list = m_window->printerPop();
    QVERIFY(list->isVisible() || m_window->PagePanel3()->value() != Wizard::kPrinterPage);
    QVERIFY(!list->isHidden());
    QVERIFY(m_window->collected()->isHidden());
    QVERIFY(!m_window->nextBtn4()->isHidden());
    QCOMPARE(height(), 250);
    if (message) {
        // The messages as the printer step words them ("is has" is its own).
        const QString expected =
            listing == Wizard::Listing::Usb
                ? QStringLiteral("There appear to be no printers responding on USB\n\nPlease check your printer is "
                                 "connected directly to this computer, turn off the printer, then turn it on and try again"
                                 "\n\nIf it is still not working try another USB cable or USB port")
            : listing == Wizard::Listing::Bonjour
                ? QStringLiteral("There appear to be no printers responding by Bonjour\n\nPlease check your printer "
                                 "is connected and turned on and try again")
                : QStringLiteral("There appear to be no ZSB Printers responding\n\nPlease check your printer is has "
                                 "the ZSB Printer Tools installed.\n\nThese are available from ");
        // One message and no more, compared by its beginning. Afterwards the wizard is back on the
        // connection page with an empty list, so the user can choose another way.
        QCOMPARE(DialogHook::shownTexts().size(), 1);
        QVERIFY2(DialogHook::shownTexts().first().startsWith(expected), qPrintable(DialogHook::shownTexts().first()));
        QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kConnectionPage));
        QCOMPARE(list->ListCount(), 0);
        return;
    }
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
    QVERIFY(DialogHook::shownTexts().isEmpty() || listing == Wizard::Listing::Bonjour);
    if (listing == Wizard::Listing::Relayon) {
        // Right after the page opens the list must still be empty. QTRY_COMPARE then runs the
        // event loop until the replies are in or its time is up; with a count of 0 it passes at
        // once.
        QCOMPARE(list->ListCount(), 0); // the replies come later
        QTRY_COMPARE(list->ListCount(), count);
    }
    QCOMPARE(list->ListCount(), count);
    const QList<UtilityMod::AvailablePrinterRef> records = UtilityMod::AvailablePrinters->records();
    QCOMPARE(records.size(), count);
    // Rows and records run in parallel: the tag of row n has to be the record n itself. The steps
    // behind Next take the printer from the tag, so a shifted tag would install the neighbour.
    for (int row = 0; row < count; ++row) {
        const auto tag = list->RowTag(row).value<UtilityMod::AvailablePrinterRef>();
        QCOMPARE(tag, records.at(row));
        // Each row names how the printer is reached: the record's name and a
        // suffix (Bonjour: its information text when there is one; ZSB: none).
        QString expected;
        // The expected text is put together from the record, for example "Shared 1", " @ ", "Desk
        // 1" and the suffix. The suffix matters beyond the display, because the next step picks
        // the device URI by it.
        switch (listing) {
        case Wizard::Listing::Usb:
            expected = tag->Name + (modifiers & Qt::ControlModifier ? QStringLiteral(" - Using Apple Backend")
                                                                     : QStringLiteral(" - Using Varnholt Backend"));
            break;
        case Wizard::Listing::Bonjour:
            expected = (tag->ListName.trimmed().isEmpty() ? tag->Name : tag->ListName) + QStringLiteral(" - Using Bonjour");
            break;
        case Wizard::Listing::Zsb:
            expected = tag->Name;
            break;
        case Wizard::Listing::Relayon:
            expected = tag->Name + QStringLiteral(" @ ") + tag->Location + QStringLiteral(" - Using Varnholt Relayon");
            break;
        }
        QCOMPARE(list->List(row), expected);
    }
    if (count > 0) {
        // The first row is selected without any click, and the selection also fills the name
        // field. An empty list does neither.
        QCOMPARE(list->ListIndex(), 0);
        // The first printer's name is offered on the name page.
        QCOMPARE(m_window->EditField3()->text(), records.first()->Name);
        if (listing == Wizard::Listing::Usb)
            QVERIFY(list->List(0).endsWith(modifiers ? " - Using Apple Backend" : " - Using Varnholt Backend"));
        // Written out in full, since the loop above derives its expectation from the same record
        // and would not notice a wrong name there.
        if (listing == Wizard::Listing::Zsb)
            QCOMPARE(list->List(0), QStringLiteral("A-ZSB_Desk1"));
    }
    // One picture per connection, named after its first word in lower case: "Relayon Printer"
    // gives "page04-list-relayon".
    if (count == 2 && !modifiers)
        shot(QStringLiteral("page04-list-%1").arg(connection.section(' ', 0, 0).toLower()));
}

// Replies rebuild the list only while the printer page shows the Relayon
// list; what Next took stays what later steps use.
void WizardUiTest::relayonRepliesOnlyWhileOnThePrinterPage()
{
    connectRelayon(1);
    printerVars->setValue(Keys::Connection, "Relayon Printer");
    // The page is opened directly here, so the test itself writes the value that the connection
    // step would have stored.
    printerVars->setValue(Keys::Backend, "RelPrnt");
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);
    QTRY_COMPARE(m_window->printerPop()->ListCount(), 1);
    QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    // The host is the computer that answered, and the last part is the number after the bar in its
    // reply, here 1.
    QCOMPARE(text(Keys::Backend), QStringLiteral("socket://127.0.0.1:6632/1"));
    const auto chosen = WizardUi::chosenPrinter().printer;

    // A stray reply after the page was left: read and dropped.
    m_sharer.writeDatagram("relprnt:Stray@Nowhere|9;", QHostAddress::LocalHost,
                           quint16(m_window->RelPrinterSocket()->port()));
    // A fixed wait, because the right outcome is that nothing changes and there is no event to
    // wait for. The time gives the datagram a chance to arrive and be read.
    QTest::qWait(300);
    QCOMPARE(m_window->printerPop()->ListCount(), 1);
    QCOMPARE(m_window->printerPop()->List(0), QStringLiteral("Shared 1 @ Desk 1 - Using Varnholt Relayon"));
    // The record chosen with Next must be the same one as before, since the later steps go on
    // reading from it.
    QCOMPARE(WizardUi::chosenPrinter().printer, chosen);
    QCOMPARE(m_window->EditField3()->text(), QStringLiteral("Shared 1"));
}

// A Relayon row longer than the printer menu shows its start and "…", not
// a name cut off mid-letter.
void WizardUiTest::longRelayonRowsEndInAnEllipsis()
{
    m_relayonName = "Label printer of the shipping department in the north building ";
    m_relayonPlace = "Front desk of the warehouse ";
    connectRelayon(1);
    printerVars->setValue(Keys::Connection, "Relayon Printer");
    printerVars->setValue(Keys::Backend, "RelPrnt");
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);
    QTRY_COMPARE(m_window->printerPop()->ListCount(), 1);
    // The names are put back as soon as the row has arrived, because the cases that follow expect
    // "Shared 1" and "Desk 1".
    m_relayonName = "Shared ";
    m_relayonPlace = "Desk ";
    PopupMenu *pop = m_window->printerPop();
    pop->setListIndex(0);
    const QString row = QStringLiteral("Label printer of the shipping department in the north building 1 @ Front desk "
                                       "of the warehouse 1 - Using Varnholt Relayon");
    // The stored row stays complete. Only the text drawn is shortened, so code that looks for the
    // suffix in Text() still finds it.
    QCOMPARE(pop->Text(), row);
    const QString shown = pop->shownText();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // Without its last character, the ellipsis, the shown text has to be an exact beginning of the
    // row. The next line measures it in the menu's own font to prove that it fits.
    QVERIFY(row.startsWith(shown.chopped(1)));
    QVERIFY(pop->fontMetrics().horizontalAdvance(shown) < pop->width());
    // A row that fits is shown whole.
    pop->setItemText(0, QStringLiteral("Shared 1"));
    QCOMPARE(pop->shownText(), QStringLiteral("Shared 1"));
    // Leaves the printer page, so a late reply cannot rebuild the list during another case.
    m_window->PagePanel3()->setValue(Wizard::kConnectionPage);
}

void WizardUiTest::heightsAndSizeLayer()
{
    struct Row {
        int tab;
        int subPage;
        int page;
        int expected; // -1: unchanged
        int layer;
    };
    // Page 9 is the only one here with layer 2; the others set 0. Page 15 in maintenance shows the
    // part the sub-page plays: 250 on sub-page 0, but on sub-page 1 the window keeps its height.
    const Row rows[] = {
        {0, 0, 9, 270, 2}, {0, 1, 9, 270, 2}, {0, 0, 16, 351, 0}, {0, 0, 14, 281, 0}, {0, 1, 7, 250, 0},
        {2, 0, 16, -1, 0}, {2, 1, 15, -1, 0}, {2, 0, 15, 250, 0},  {2, 0, 14, 281, 0},
    };
    // The maintenance tab is taken as the last one. In the rows a tab of 2 only means "not the
    // wizard"; the real index is worked out here.
    const int maintenance = m_window->TabPanel1()->pageCount() - 1;
    for (const Row &row : rows) {
        m_window->TabPanel1()->setValue(row.tab ? maintenance : 0);
        m_window->PagePanel4()->setValue(row.subPage);
        // 444 is none of the expected heights, so a page that leaves the height alone can be told
        // from one that sets it.
        m_window->setWindowHeight(444);
        App::setupLayer = 2;
        // The page changes last. Its rules look at the tab and the sub-page, so both must already
        // be in place.
        m_window->PagePanel3()->setValue(row.page);
        QCOMPARE(height(), row.expected < 0 ? 444 : row.expected);
        QCOMPARE(App::setupLayer, row.layer);
    }
    m_window->TabPanel1()->setValue(0);
}

// --- connection step ----------------------------------------------------------------

void WizardUiTest::connectionStepWritesItsKeys_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("subPage");
    // The first column is the index in the connection menu. Network and Bonjour store an empty
    // backend, because the address page or the chosen row supplies the way to the printer later.
    QTest::newRow("usb") << 0 << "USB" << "vusb" << 0;
    QTest::newRow("network") << 1 << "Network Connected Printer" << "" << 1;
    QTest::newRow("bonjour") << 2 << "Bonjour" << "" << 0;
    QTest::newRow("relayon") << 3 << "Relayon Printer" << "RelPrnt" << 0;
    QTest::newRow("zsb") << 4 << "Vivoz ZSB Series" << "zcp" << 0;
}

void WizardUiTest::connectionStepWritesItsKeys()
{
    QFETCH(int, row);
    QFETCH(QString, connection);
    QFETCH(QString, backend);
    QFETCH(int, subPage);
    QCOMPARE(m_window->connectionPop()->ListCount(), 5);
    // The listings find nothing here: each says so and returns to page 3.
    if ((row == 2 || row == 4) && !m_cupsd)
        QSKIP("no cupsd on this machine");
    // Every discovery is emptied, so that no printer left by an earlier case suppresses the
    // message that the test answers.
    usbPrinters(0);
    if (m_cupsd) {
        bonjourPrinters(0);
        zsbPrinters(0);
    }
    connectRelayon(0);
    m_window->PagePanel3()->setValue(Wizard::kConnectionPage);
    // Old entries must disappear when a connection is chosen, so that an address meant for one
    // printer is not carried over to another.
    m_window->EditField5()->setText("typed before");
    m_window->EditField6()->setText("queue before");
    m_window->connectionPop()->setListIndex(row);
    QCOMPARE(m_window->PagePanel4()->value(), 0);
    QVERIFY(m_window->EditField5()->text().isEmpty());
    // Only the listings that report an empty result need an answer. The network row runs no
    // listing, and row 3 waits for replies in silence.
    if (subPage == 0 && row != 3)
        DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->nextBtn3(), Qt::LeftButton);
    QCOMPARE(text(Keys::Connection), connection);
    QCOMPARE(text(Keys::Backend), backend);
    QCOMPARE(m_window->PagePanel4()->value(), subPage);
    // Only the network row is checked for staying on the printer page. Its form starts with the
    // default queue name, and the queue field and the checkbox are visible.
    if (subPage == 1) {
        QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
        QCOMPARE(m_window->EditField6()->text(), QStringLiteral("Printer_0"));
        QVERIFY(!m_window->EditField6()->isHidden());
        QVERIFY(!m_window->CheckBox1()->isHidden());
        // Vivoz: the print server row is shown, as the protocol it stands for.
        QCOMPARE(m_window->PopupMenu5()->Text(), QStringLiteral("Vivoz Print Server"));
        shot("page04-network");
    }
}

void WizardUiTest::protocolChoice()
{
    PopupMenu *protocol = m_window->PopupMenu5();
    QCOMPARE(protocol->ListCount(), 5);
    // The protocol writes the connection only while the network sub-page is up. That is why this
    // line comes before the choices and why the list sub-page is tried separately further down.
    m_window->PagePanel4()->setValue(Wizard::kNetworkSubPage);
    m_window->EditField6()->setText("typed queue");
    protocol->setListIndex(1); // IPP
    QCOMPARE(text(Keys::Connection), QStringLiteral("TCP-IP IPP"));
    // Choosing a protocol overwrites the typed queue with the row's own text, here a port. Tests
    // that need another value have to type it after the choice.
    QCOMPARE(m_window->EditField6()->text(), QStringLiteral("631"));
    QVERIFY(m_window->findprinters()->isHidden());
    protocol->setListIndex(4); // RAW
    QCOMPARE(text(Keys::Connection), QStringLiteral("TCP-IP RAW (Jet Direct)"));
    QCOMPARE(m_window->EditField6()->text(), QStringLiteral("9100"));
    QVERIFY(m_window->CheckBox1()->isHidden());
    QVERIFY(!m_window->findprinters()->isHidden());
    protocol->setListIndex(3); // SMB
    QVERIFY(m_window->EditField6()->isHidden());
    QVERIFY(m_window->EditField6()->text().isEmpty());
    // On the list sub-page the choice changes nothing but the button.
    m_window->PagePanel4()->setValue(Wizard::kListSubPage);
    printerVars->setValue(Keys::Connection, "USB");
    protocol->setListIndex(2);
    QCOMPARE(text(Keys::Connection), QStringLiteral("USB"));

    // Return in the address field checks the address, and stays.
    m_window->PagePanel4()->setValue(Wizard::kNetworkSubPage);
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);
    protocol->setListIndex(2); // LPD, port from the address
    // The queue field of LPD holds a name, so a port that differs from the usual one is written
    // behind the address.
    m_window->EditField5()->setText(QStringLiteral("127.0.0.1:%1").arg(m_open.serverPort()));
    // Cleared first, so the tick found below can only come from this check.
    m_window->valIPCanv()->setToolTip(QString());
    QTest::keyClick(m_window->EditField5(), Qt::Key_Return);
    QCOMPARE(m_window->valIPCanv()->toolTip(), QStringLiteral(" \u2714 Response Received"));
    QVERIFY(!m_window->valIPCanv()->backdrop().isNull());
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
    // A new address typed: the tick of the old one goes.
    QTest::keyClick(m_window->EditField5(), Qt::Key_0);
    // A mark belongs to the address that was tested. One more digit makes it another address, so
    // both the picture and its tooltip must go.
    QVERIFY(m_window->valIPCanv()->backdrop().isNull());
    QVERIFY(m_window->valIPCanv()->toolTip().isEmpty());
}

// --- printer page Next ------------------------------------------------------------

void WizardUiTest::networkNextProbes_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<QString>("message"); // "" when Next goes on
    QTest::addColumn<QString>("storedQueue");
    // The ports are known only at run time. The listening server was opened in initTestCase, which
    // runs before the data functions.
    const QString open = QString::number(m_open.serverPort());
    const QString refused = QString::number(refusedPort());
    // With RAW the queue field carries the port, so the open port appears both as the input and as
    // the stored queue. The blanks around the address must be gone when it is stored.
    QTest::newRow("raw open") << "HP Jet Direct - RAW" << " 127.0.0.1 " << open << true << "" << open;
    QTest::newRow("raw refused") << "HP Jet Direct - RAW" << "127.0.0.1" << refused << true
                                 << "Printer is not responding|\u2717 This address does not support this protocol."
                                 << "";
    QTest::newRow("lpd port in address") << "TCP-IP LPR/LPD" << "127.0.0.1:" + open << "Printer_0" << true << ""
                                         << "Printer_0";
    QTest::newRow("blank address") << "TCP-IP LPR/LPD" << "   " << "q" << true << "You must enter the printer address"
                                   << "";
    QTest::newRow("no queue") << "TCP-IP LPR/LPD" << "127.0.0.1:" + open << " " << false
                              << "You must enter a printer queue name" << "";
    QTest::newRow("default queue empty") << "TCP-IP LPR/LPD" << "127.0.0.1:" + open << "" << true << "" << "";
    QTest::newRow("smb not probed") << "SMB" << "127.0.0.1/share" << "" << true << "" << "";
    QTest::newRow("address with slash") << "TCP-IP LPR/LPD" << "127.0.0.1/x@evil" << "q" << true
                                        << "The printer address \"127.0.0.1/x@evil\" is not a host name or IP address "
                                           "(optionally followed by \":\" and a port)."
                                        << "";
    // Refused on this page, where it is typed, in the page's words: the
    // printer's settings cannot carry it.
    QTest::newRow("lpd queue not Latin-1") << "TCP-IP LPR/LPD" << "127.0.0.1:" + open << "Etiketten \u30e9\u30d9\u30eb"
                                           << false
                                           << "The queue name \"Etiketten \u30e9\u30d9\u30eb\" holds \"\u30e9\", which a "
                                              "printer description (ISO Latin-1) cannot carry. Please leave it out or use "
                                              "another character."
                                           << "";
    QTest::newRow("lpd queue Latin-1") << "TCP-IP LPR/LPD" << "127.0.0.1:" + open << "Gr\u00f6\u00dfe" << false << ""
                                       << "Gr\u00f6\u00dfe";
    // 300 characters are over the limit of 228, and the message quotes only the first 60 so that
    // it stays readable.
    QTest::newRow("lpd queue of 300") << "TCP-IP LPR/LPD" << "127.0.0.1:" + open << QString(300, QLatin1Char('q'))
                                      << false
                                      << "The queue name is too long to be stored with the printer (\""
                                             + QString(60, QLatin1Char('q')) + "...\"): it may have at most 228 characters."
                                      << "";
}

void WizardUiTest::networkNextProbes()
{
    QFETCH(QString, protocol);
    QFETCH(QString, address);
    QFETCH(QString, queue);
    QFETCH(bool, useDefault);
    QFETCH(QString, message);
    QFETCH(QString, storedQueue);
    printerVars->setValue(Keys::Connection, "Network Connected Printer");
    m_window->PagePanel4()->setValue(Wizard::kNetworkSubPage);
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);
    // The protocol comes before the two fields, because choosing it fills the queue field with its
    // own default and would overwrite the row's value.
    UtilityMod::setpopupitem(*m_window->PopupMenu5(), protocol);
    m_window->EditField5()->setText(address);
    m_window->EditField6()->setText(queue);
    m_window->CheckBox1()->setChecked(useDefault);
    // A marker that must still be there after a refusal: Next may store an address only once all
    // checks have passed.
    printerVars->setValue(Keys::Address, "untouched");
    if (!message.isEmpty())
        DialogHook::pushAnswer(QMessageBox::Ok);

    QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    if (!message.isEmpty()) {
        QCOMPARE(DialogHook::shownTexts().join('|'), message);
        QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
        QCOMPARE(text(Keys::Address), QStringLiteral("untouched"));
        return;
    }
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    QCOMPARE(text(Keys::Address), address.trimmed());
    QCOMPARE(text(Keys::QueueName), storedQueue);
    QCOMPARE(printerVars->boolean(Keys::DefaultQueue), useDefault);
    QVERIFY(m_window->printerModelPop()->ListCount() > 0);
}

bool WizardUiTest::rawNetworkPage(const QString &port)
{
    // The cases that use this helper look at the keyboard focus, which is dependable only in an
    // active window. The caller checks the result and fails at once if the window did not become
    // active.
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window))
        return false;
    printerVars->setValue(Keys::Connection, "Network Connected Printer");
    m_window->PagePanel4()->setValue(Wizard::kNetworkSubPage);
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);
    UtilityMod::setpopupitem(*m_window->PopupMenu5(), "HP Jet Direct - RAW");
    m_window->EditField5()->setText(QStringLiteral("127.0.0.1"));
    // After the protocol, since choosing RAW writes 9100 into this field.
    m_window->EditField6()->setText(port);
    return true;
}

// RAW's port field holds a port: a text that is none is said beside that
// field, which gets the keyboard, whether Next or Return in the address
// asked; nothing is knocked on, and the address's mark says nothing.
void WizardUiTest::rawPortCheckedAsAPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("byReturn");
    for (const bool byReturn : {false, true}) {
        const char *how = byReturn ? "Return in the address" : "Next";
        // Seven texts in two ways make fourteen rows. 0 and 65536 lie just outside the range,
        // "91o0" hides a letter among digits, and the long number does not fit an integer, so a
        // conversion that overflows must be refused as well.
        for (const char *port : {"abc", "0", "", "65536", "91o0", "-1", "99999999999999999999"})
            QTest::newRow(qPrintable(QStringLiteral("%1, \"%2\"").arg(QLatin1String(how), QLatin1String(port))))
                << QString::fromLatin1(port) << byReturn;
    }
}

void WizardUiTest::rawPortCheckedAsAPort()
{
    QFETCH(QString, port);
    QFETCH(bool, byReturn);
    QVERIFY(rawNetworkPage(port));
    QCOMPARE(m_window->StaticText20()->text(), QStringLiteral("Type a port number."));
    QVERIFY(m_window->StaticText20()->isVisibleTo(m_window));
    // Hidden before anything is checked, so the hint found below was raised by this attempt.
    QVERIFY(m_window->portHintLbl()->isHidden());

    if (byReturn) {
        m_window->EditField5()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window->EditField5(), Qt::Key_Return);
    } else {
        QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    }
    // No dialog opens for a bad port. No answer is queued either, so a dialog that did open would
    // also show up in cleanupTest.
    QVERIFY(DialogHook::shownTexts().isEmpty());
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
    QVERIFY(m_window->portHintLbl()->isVisibleTo(m_window));
    QCOMPARE(m_window->portHintLbl()->text(), QStringLiteral("\u2717 Type a port from 1 to 65535."));
    QCOMPARE(m_window->portHintLbl()->toolTip(),
             QStringLiteral("The port must be a whole number from 1 to 65535 (\"%1\" is not).").arg(port));
    // Beside the port field, not the address.
    const QRect hint = m_window->portHintLbl()->geometry();
    const QRect field = m_window->EditField6()->geometry();
    // The hint starts to the right of the field, and the two centres are less than one field
    // height apart, which means the same line of the form. Small shifts of the layout do not break
    // this.
    QVERIFY(hint.left() >= field.right() && qAbs(hint.center().y() - field.center().y()) < field.height());
    QVERIFY(m_window->valIPCanv()->backdrop().isNull());
    QVERIFY(m_window->valIPCanv()->toolTip().isEmpty());
    // The focus moves to the port field although Return was pressed in the address, so the user
    // can correct the port straight away.
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(m_window->EditField6()));
    if (port == QLatin1String("abc"))
        shot("page04-network-raw-port-refused");
    // Typing anew takes the message away.
    QTest::keyClick(m_window->EditField6(), Qt::Key_9);
    QVERIFY(m_window->portHintLbl()->isHidden());
}

// The finding: after the network page's Next the keyboard stayed on Back,
// and Return on the model page went back. Now it is on the model popup, and
// Return presses the model page's Next.
void WizardUiTest::returnOnTheModelPageGoesOn()
{
    // The open port is used so that the probe succeeds and Next really reaches the model page.
    QVERIFY(rawNetworkPage(QString::number(m_open.serverPort())));
    // Next pressed with the keyboard: Tab to it, then Return.
    m_window->nextBtn4()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_window->nextBtn4(), Qt::Key_Return);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    // (The window's own focus: the probe's wait window may hold the
    // desktop's for a moment.)
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget *>(m_window->printerModelPop()));

    // The spies are attached only now, after the page change, so the Return that pressed the
    // network page's Next is not counted.
    QSignalSpy back(m_window->backBtn5(), &QPushButton::clicked);
    QSignalSpy next(m_window->nextBtn5(), &QPushButton::clicked);
    m_window->printerModelPop()->setListIndex(0);
    // The key goes to the widget that has the focus, as a real key press would. Sending it to the
    // button directly would pass even if the focus were in the wrong place.
    QTest::keyClick(m_window->focusWidget(), Qt::Key_Return);
    QCOMPARE(back.count(), 0);
    QCOMPARE(next.count(), 1);
    QVERIFY(m_window->PagePanel3()->value() != int(Wizard::kPrinterPage));
}

// An address that never answers: only inside a network namespace of the
// test's own (testsupport/netns/silent_link.sh), where it lies behind a link with ARP off.
void WizardUiTest::networkNextTimesOut()
{
    const QString unroutable = qEnvironmentVariable("SILENT_LINK_ADDRESS");
    // The address has to stay silent instead of refusing, which an ordinary network does not
    // guarantee. Without the variable the case is skipped.
    if (unroutable.isEmpty())
        QSKIP("runs inside the test's network namespace only");
    printerVars->setValue(Keys::Connection, "Network Connected Printer");
    m_window->PagePanel4()->setValue(Wizard::kNetworkSubPage);
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);
    UtilityMod::setpopupitem(*m_window->PopupMenu5(), "HP Jet Direct - RAW");
    m_window->EditField5()->setText(unroutable);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    // A refused connection would come back at once. At least 4.5 seconds show that the check
    // really waited for an answer before it gave up.
    QVERIFY(timer.elapsed() >= 4500);
    QCOMPARE(DialogHook::shownTexts().join('|'),
             QStringLiteral("Printer is not responding|\u2717 No Response Received. This address is not connected."));
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
    // Next must be usable again after the wait, or the user could not try another address.
    QVERIFY(m_window->nextBtn4()->isEnabled());
}

// "Find Network Printers" sweeps the subnet: only inside the namespace,
// whose link holds this computer's address (.1) and silent neighbours. A
// raw-socket server on .1 is offered and chosen; with none, the message.
void WizardUiTest::findNetworkPrinters()
{
    const QString prefix = qEnvironmentVariable("SILENT_LINK_PREFIX");
    if (prefix.isEmpty())
        QSKIP("sweeps only inside the test's network namespace");
    DriverMod::SweepOptions options;
    options.prefix = prefix;
    // The sweep is limited to hosts 1 to 4 of the private link, which keeps it short and away from
    // real computers.
    options.firstHost = 1;
    options.lastHost = 4;
    DriverMod::setSweepOptions(options);
    m_window->PagePanel4()->setValue(Wizard::kNetworkSubPage);
    m_window->PagePanel3()->setValue(Wizard::kPrinterPage);
    UtilityMod::setpopupitem(*m_window->PopupMenu5(), "IPP-Internet Printing Protocol");
    QVERIFY(m_window->findprinters()->isHidden()); // IPP hides it
    // The find button is hidden for IPP, so another protocol is chosen to bring it back. SMB also
    // makes it visible later that the printer found changes the protocol.
    UtilityMod::setpopupitem(*m_window->PopupMenu5(), "SMB");

    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(m_window->findprinters(), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts(), QStringList{"No printers are responding on the network"});

    QTcpServer jetDirect;
    // Opened only after the first sweep, which had to find nothing. Host 1 now answers on the RAW
    // port.
    QVERIFY(jetDirect.listen(QHostAddress(prefix + "1"), 9100));
    // Forgets the message of the first sweep, so the second one starts with an empty record.
    DialogHook::reset();
    QStringList offered;
    DialogHook::pushScript([&offered](QDialog *dialog) {
        auto *chooser = qobject_cast<choosenetworkprinter *>(dialog);
        QVERIFY(chooser);
        for (int i = 0; i < chooser->listprinters->ListCount(); ++i)
            offered << chooser->listprinters->Cell(i, 0);
        chooser->listprinters->setListIndex(0);
        chooser->PushButton1->click();
    });
    QTest::mouseClick(m_window->findprinters(), Qt::LeftButton);
    // Of the four hosts only the one with the server may be offered. Choosing it fills in the
    // address and switches from SMB to RAW with port 9100, as if the user had picked that row.
    QCOMPARE(offered.size(), 1);
    QCOMPARE(m_window->EditField5()->text().trimmed(), prefix + "1");
    QCOMPARE(m_window->PopupMenu5()->Text(), QStringLiteral("HP Jet Direct - RAW"));
    QCOMPARE(text(Keys::Connection), QStringLiteral("TCP-IP RAW (Jet Direct)"));
    QCOMPARE(m_window->EditField6()->text(), QStringLiteral("9100"));
    // Back to the defaults, so a later case does not sweep the private prefix.
    DriverMod::setSweepOptions({});
}

// "Install another" and "Get Started" keep the protocol row: Next on the
// connection page then shows that row's form, as when it was chosen, and
// the address check knocks on its port. RAW: the port row with 9100.
void WizardUiTest::installAnotherKeepsTheProtocolsForm_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("field");     // the queue or port field
    QTest::addColumn<bool>("fieldShown");
    QTest::addColumn<QString>("caption"); // "": hidden
    QTest::addColumn<bool>("useDefaultShown");
    QTest::newRow("raw") << "HP Jet Direct - RAW" << "TCP-IP RAW (Jet Direct)" << "9100" << true << "Type a port number."
                         << false;
    QTest::newRow("ipp") << "IPP-Internet Printing Protocol" << "TCP-IP IPP" << "631" << true << "Type a queue name."
                         << true;
    QTest::newRow("smb") << "SMB" << "SMB" << "" << false << "" << false;
    // The LPD rows' form is the queue-name row that the connection step shows.
    QTest::newRow("lpd") << "TCP-IP LPR/LPD" << "Network Connected Printer" << "Printer_0" << true
                         << "Type a queue name." << true;
}

void WizardUiTest::installAnotherKeepsTheProtocolsForm()
{
    QFETCH(QString, protocol);
    QFETCH(QString, connection);
    QFETCH(QString, field);
    QFETCH(bool, fieldShown);
    QFETCH(QString, caption);
    QFETCH(bool, useDefaultShown);
    // The last installation was on this protocol.
    QTest::mouseClick(m_window->StartBtn(), Qt::LeftButton);
    // Row 0 first, so that row 1 counts as a new choice even if an earlier case left it selected.
    m_window->connectionPop()->setListIndex(0);
    m_window->connectionPop()->setListIndex(1);
    QTest::mouseClick(m_window->nextBtn3(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel4()->value(), int(Wizard::kNetworkSubPage));
    UtilityMod::setpopupitem(*m_window->PopupMenu5(), protocol);
    // Brings up the completion page directly, so the case needs no real installation.
    m_window->InstallStatus(1);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kCompletionPage));

    QTest::mouseClick(m_window->instAnotherBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kStartPage));
    QTest::mouseClick(m_window->StartBtn(), Qt::LeftButton);
    // The start reset does not touch this menu. Nobody chooses the connection a second time here,
    // so the form must come from what was kept.
    QCOMPARE(m_window->connectionPop()->Text(), QStringLiteral("Network Connected Printer"));
    QTest::mouseClick(m_window->nextBtn3(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
    QCOMPARE(m_window->PagePanel4()->value(), int(Wizard::kNetworkSubPage));
    QCOMPARE(m_window->PopupMenu5()->Text(), protocol);
    QCOMPARE(text(Keys::Connection), connection);
    QCOMPARE(m_window->EditField6()->text(), field);
    QCOMPARE(!m_window->EditField6()->isHidden(), fieldShown);
    // An empty caption in the row stands for a hidden label, and its text is then not compared.
    QCOMPARE(!m_window->StaticText20()->isHidden(), !caption.isEmpty());
    if (!caption.isEmpty())
        QCOMPARE(m_window->StaticText20()->text(), caption);
    QCOMPARE(!m_window->CheckBox1()->isHidden(), useDefaultShown);
    if (!protocol.contains(QLatin1String("RAW")))
        return;
    shot("page04-network-raw-again");

    // The check knocks on 9100 of a printer there, and Next goes on.
    const std::unique_ptr<LoopbackPrinter> printer = jetDirectPrinter();
    QVERIFY(printer);
    QTest::keyClicks(m_window->EditField5(), printer->host());
    QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    QCOMPARE(m_window->valIPCanv()->toolTip(), QStringLiteral(" \u2714 Response Received"));
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    // The address check arrives at the printer as one job without a single byte: it opens the
    // connection, sends nothing and closes it, so nothing is printed.
    QVERIFY(printer->waitForJobs(1));
    QCOMPARE(printer->jobs().at(0), QByteArray());
    QCOMPARE(text(Keys::Address), printer->host());
    QCOMPARE(text(Keys::QueueName), QStringLiteral("9100"));
    // An empty text means that the installer has nothing to object to in these values.
    QCOMPARE(WizardUi::installerRefusal(*printerVars), QString());
}

// The list path: the row's suffix chooses the device URI; a printer with no
// URI that way cannot go on.
void WizardUiTest::listNextChoosesTheBackend()
{
    // Puts a single row into the list by hand. The printer is taken by value and copied into a new
    // record, so changing p afterwards does not alter a row that is already there. Selecting the
    // row fills the name field and the queue name, just as a user's choice does.
    const auto row = [this](const QString &rowText, UtilityMod::AvailablePrinter p) {
        auto record = std::make_shared<UtilityMod::AvailablePrinter>(p);
        m_window->printerPop()->DeleteAllRows();
        m_window->printerPop()->AddRow(rowText, QVariant::fromValue(record));
        m_window->printerPop()->setListIndex(0);
    };
    m_window->PagePanel4()->setValue(Wizard::kListSubPage);
    // With the printer page open a listing could replace the rows made by hand. The button is
    // therefore pressed through click(), which does not need it to be visible.
    m_window->PagePanel3()->setValue(Wizard::kNamePage); // no listing runs
    UtilityMod::AvailablePrinter p;
    p.Name = "Label Printer 2";
    p.Location = "Back Office";
    p.BonjourBackend = "zelt://Label%20Printer%202._ipp._tcp.local./";
    p.ListName = "Label Printer 2 @ Mac";
    printerVars->setValue(Keys::Connection, "Bonjour");
    row("Label Printer 2 - Using Bonjour", p);
    QCOMPARE(m_window->EditField3()->text(), QStringLiteral("Label Printer 2"));
    // The queue name drops the blanks of the printer's name, while the name field above keeps
    // them.
    QCOMPARE(text(Keys::QueueName), QStringLiteral("LabelPrinter2"));
    m_window->nextBtn4()->click();
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    QCOMPARE(text(Keys::Backend), p.BonjourBackend);
    // A printer from the list has no network address, so its name is stored in that place.
    QCOMPARE(text(Keys::Address), QStringLiteral("Label Printer 2"));
    QCOMPARE(text(Keys::isShared), QStringLiteral("True"));
    QCOMPARE(m_window->EditField4()->text(), QStringLiteral("Back Office"));

    // Control held, but the system's backend did not list it: the suite's URI.
    printerVars->setValue(Keys::Connection, "USB");
    p.VarnholtBackend = "vusb://Vivoz/LP2844?serial=S1";
    // The suffix asks for the system's URI, but the record has none, so the suite's URI is
    // expected.
    row("Label Printer 2 - Using Apple Backend", p);
    m_window->nextBtn4()->click();
    QCOMPARE(text(Keys::Backend), p.VarnholtBackend);

    // No URI at all: refused, nothing stored.
    p.VarnholtBackend.clear();
    row("Label Printer 2 - Using Varnholt Backend", p);
    // The marker shows that a refused Next leaves the stored backend alone. Going back to the name
    // page makes it visible that the page does not change either.
    printerVars->setValue(Keys::Backend, "before");
    DialogHook::pushAnswer(QMessageBox::Ok);
    m_window->PagePanel3()->setValue(Wizard::kNamePage);
    m_window->nextBtn4()->click();
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kNamePage));
    QCOMPARE(text(Keys::Backend), QStringLiteral("before"));

    // An empty list.
    m_window->printerPop()->DeleteAllRows();
    DialogHook::reset();
    DialogHook::pushAnswer(QMessageBox::Ok);
    m_window->nextBtn4()->click();
    QCOMPARE(DialogHook::shownTexts(), QStringList{"You need to choose a printer to print to."});
}

void WizardUiTest::modelStepNeedsAModel()
{
    m_window->printerModelPop()->clear();
    // Both the menu and the shared model are emptied. A model left over from another case could
    // otherwise be accepted without a choice.
    UtilityMod::model.reset();
    DialogHook::pushAnswer(QMessageBox::Ok);
    m_window->PagePanel3()->setValue(Wizard::kModelPage);
    m_window->nextBtn5()->click();
    QCOMPARE(DialogHook::shownTexts(), QStringList{"You must select a printer model from the menu"});
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    QVERIFY(!UtilityMod::model);
}

// The real catalogue through the page: a two-resolution model asks, Back
// from the ribbon page and another model leaves nothing of the first.
void WizardUiTest::modelChosenAgainAfterBack()
{
    printerVars->setValue(Keys::Connection, "TCP-IP RAW (Jet Direct)");
    printerVars->setValue(Keys::Backend, "");
    // The snapshot is stored by hand because the printer page, which comes before this step, is
    // not walked here. The model step needs it to undo one model before it applies the next.
    WizardUi::handedOverKeys() = Wizard::ConditionalKeys::save(*printerVars);
    m_window->PagePanel3()->setValue(Wizard::kModelPage);
    ::LoadModels(nullptr, m_window->printerModelPop());
    m_window->printerModelPop()->setListIndex(m_window->printerModelPop()->findText("VD420t"));
    QStringList rows;
    DialogHook::pushScript([&rows](QDialog *dialog) {
        auto *chooser = qobject_cast<reswin *>(dialog);
        QVERIFY(chooser);
        for (int i = 0; i < chooser->PopupMenu1()->count(); ++i)
            rows << chooser->PopupMenu1()->itemText(i);
        // Takes the last row, 300, which must then be stored both as the resolution and as the
        // only option.
        chooser->PopupMenu1()->setCurrentIndex(rows.size() - 1);
        chooser->PushButton1()->click();
    });
    QTest::mouseClick(m_window->nextBtn5(), Qt::LeftButton);
    QCOMPARE(rows, (QStringList{"200", "203", "300"}));
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kRibbonPage));
    QCOMPARE(text(Keys::DPI), QStringLiteral("300"));
    QCOMPARE(text(Keys::DPIOpts), QStringLiteral("300"));
    QCOMPARE(text(Keys::Language), QStringLiteral("Z"));
    QCOMPARE(UtilityMod::model->Model, QStringLiteral("VD420t"));

    QTest::mouseClick(m_window->backBtn6(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    m_window->printerModelPop()->setListIndex(m_window->printerModelPop()->findText("LP2844"));
    // No answer is queued for this model. It has one resolution, and if the chooser opened after
    // all, cleanupTest would report it.
    QTest::mouseClick(m_window->nextBtn5(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kLabelTypePage));
    // The first model's 300 and "Z" are gone and replaced by this model's own values. The page
    // also differs: the ribbon question is left out for direct thermal.
    QCOMPARE(text(Keys::DPIOpts), QStringLiteral("203"));
    QCOMPARE(text(Keys::Language), QStringLiteral("E"));
    QCOMPARE(text(Keys::Ribbon), QStringLiteral("False"));
    QCOMPARE(text(Keys::Backend), QString());
    QCOMPARE(UtilityMod::model->Model, QStringLiteral("LP2844"));
}

// --- name and location ---------------------------------------------------------------

// The name as typed: the message (none when taken), what the field shows
// afterwards (always what was typed), the page it ends on and what is
// stored under "Name".
void WizardUiTest::nameCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("dialog"); // "message", "invalid", "overwrite" or ""
    QTest::addColumn<QString>("shownText"); // the message, or the invalid dialog's text
    QTest::addColumn<int>("page");
    QTest::newRow("blanks") << "   " << "message" << "You must enter a name for the printer" << int(Wizard::kNamePage);
    QTest::newRow("number sign") << "Desk#12" << "invalid" << "The printer name cannot hold \"#\"." << int(Wizard::kNamePage);
    QTest::newRow("umlaut") << "Z\u00fcrich" << "invalid" << "The printer name cannot hold \"\u00fc\"." << int(Wizard::kNamePage);
    QTest::newRow("tab") << "A\tB" << "invalid" << "The printer name cannot hold U+0009." << int(Wizard::kNamePage);
    QTest::newRow("only outside") << "_.'" << "invalid" << "The printer name cannot hold \"_\", \".\", \"'\"."
                                  << int(Wizard::kNamePage);
    QTest::newRow("not cut to Gre")
        << "Gr\u00f6\u00dfe \u30e9\u30d9\u30eb" << "invalid"
        << "The printer name cannot hold \"\u00f6\", \"\u00df\", \"\u30e9\", \"\u30d9\", \"\u30eb\"." << int(Wizard::kNamePage);
    QTest::newRow("300 characters")
        << QString(300, QLatin1Char('a')) << "message"
        << "The printer name is too long: it may have at most 127 characters (this one has 300)." << int(Wizard::kNamePage);
    // The longest name that is accepted. Together with the row of 300 it pins the limit from both
    // sides.
    QTest::newRow("127 characters") << QString(127, QLatin1Char('a')) << "" << "" << int(Wizard::kLocationPage);
    // "@" passes the check on characters, but the queue name made from it does not. This is why
    // the name is tested twice, each time with a message of its own.
    QTest::newRow("at sign makes no queue")
        << "Desk@Home" << "message"
        << "The printer name \"Desk@Home\" cannot be used for a printer queue: the queue name \"Desk@Home\" made from it "
           "is refused by CUPS because it holds the character \"@\". Please choose another name."
        << int(Wizard::kNamePage);
    // Traced: the blanks at the ends are trimmed and "-" is left; the queue name drops the hyphen
    // too and ends up empty.
    QTest::newRow("only blanks and hyphens") << " - " << "message"
        << "The printer name \"-\" cannot be used for a printer queue: the queue name \"\" made from it is refused by "
           "CUPS because it is empty (the name holds none of the letters or digits a queue name needs). Please choose "
           "another name."
        << int(Wizard::kNamePage);
    QTest::newRow("blank around, not installed") << " Other " << "" << "" << int(Wizard::kLocationPage);
    // The question names the installed printer and its queue, not the name
    // typed, which may be another spelling of it.
    const QString names = QStringLiteral("The printer \"My Printer\" and its CUPS queue \"MyPrinter\" will be "
                                         "removed now, before the new printer is installed.");
    QTest::newRow("case of installed") << "MY PRINTER" << "overwrite" << names << int(Wizard::kNamePage);
    QTest::newRow("blank before installed") << " My Printer" << "overwrite" << names << int(Wizard::kNamePage);
    QTest::newRow("hyphen for blank") << "My-Printer" << "overwrite" << names << int(Wizard::kNamePage);
}

void WizardUiTest::nameCheck()
{
    QFETCH(QString, typed);
    QFETCH(QString, dialog);
    QFETCH(QString, shownText);
    QFETCH(int, page);
    UtilityMod::InstalledPrinter installed;
    installed.ExternalName = "My Printer";
    installed.InternalName = "MyPrinter";
    // Entered in the table only, without a queue on the scheduler. That is enough, because the
    // question is declined in this case and nothing is removed.
    UtilityMod::InstalledPrinters.insert(installed.ExternalName, installed);
    printerVars->setValue(Keys::Name, "before");
    m_window->PagePanel3()->setValue(Wizard::kNamePage);
    m_window->EditField3()->setText(typed);
    QString title, shown;
    if (dialog == "message")
        DialogHook::pushAnswer(QMessageBox::Ok);
    else if (dialog == "invalid")
        answerByButton("OK", &title, &shown);
    QString defaultCaption;
    if (dialog == "overwrite") {
        // Escape declines: nothing runs.
        DialogHook::pushScript([&](QDialog *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            QVERIFY(box);
            title = box->windowTitle();
            shown = box->text() + QLatin1Char('|') + box->informativeText();
            defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
            // Closing the question with Escape must count as No, even though the default button is
            // the one that overwrites.
            QTest::keyClick(box, Qt::Key_Escape);
        });
    }

    m_window->nextBtn7()->click();
    QCOMPARE(m_window->PagePanel3()->value(), page);
    QCOMPARE(m_window->EditField3()->text(), typed); // nothing typed is cut away
    // The name is stored exactly as typed, blanks included, and only when the wizard moves on.
    // Otherwise the earlier value stays.
    QCOMPARE(text(Keys::Name), page == Wizard::kLocationPage ? typed : QStringLiteral("before"));
    if (dialog == "message")
        QCOMPARE(DialogHook::shownTexts(), QStringList{shownText});
    if (dialog == "invalid") {
        QCOMPARE(title, QStringLiteral("Invalid characters"));
        QCOMPARE(shown, shownText + QStringLiteral("|You may only use characters A-Z, 0-9, @, - and spaces in the printer name"));
    }
    if (dialog == "overwrite") {
        QCOMPARE(title, QStringLiteral("Overwrite"));
        QCOMPARE(shown, QStringLiteral("A printer with this name is already installed|Would you like to continue and "
                                       "overwrite the old printer?\nThis will remove the old printer immediately.\n\n")
                            + shownText);
        QCOMPARE(defaultCaption, QStringLiteral("Overwrite"));
    }
}

void WizardUiTest::overwriteRemovesTheOldQueue()
{
    if (!m_cupsd)
        QSKIP("no cupsd on this machine");
    const QString ppd = installOldPrinter("My Printer");
    QVERIFY(!ppd.isEmpty());
    QVERIFY(UtilityMod::InstalledPrinters.contains("My Printer"));
    const QString queue = UtilityMod::InstalledPrinters.value("My Printer")->InternalName;
    QVERIFY(queueKnown(queue));

    // Setting up the old printer has left its values in the shared record. They are cleared so
    // that the name found at the end comes from this walk.
    UtilityMod::SetPrintSetDefaults();
    m_window->PagePanel3()->setValue(Wizard::kNamePage);
    // In another letter case than the installed one, so the removal has to work with the printer
    // that was found and not with the text typed.
    m_window->EditField3()->setText("my printer");
    answerByButton("Overwrite");
    m_window->nextBtn7()->click();
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kLocationPage));
    QCOMPARE(text(Keys::Name), QStringLiteral("my printer"));
    // Three traces have to disappear: the queue on the scheduler, its PPD file and the entry in
    // the table. A leftover entry would make the wizard ask again about a printer that is gone.
    QVERIFY(!queueKnown(queue));
    QVERIFY(!QFile::exists(ppd));
    QVERIFY(!UtilityMod::InstalledPrinters.contains("My Printer"));
}

// The old queue is removed by four commands in this order: lpoptions -x
// (its saved options), cupsreject (no new jobs), cupsdisable (stopped),
// lpadmin -x. When one fails, the ones before it have run and the ones
// after it have not, which the queue's state shows.
void WizardUiTest::overwriteFailureAtEachCommand_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<bool>("enabled");
    // How far the removal came can be read from the queue. If the third command fails, cupsreject
    // has already run, so the queue refuses jobs but is still enabled. The first two rows look the
    // same, because deleting saved options does not change the queue's state.
    QTest::newRow("lpoptions -x fails") << 0 << true << true;
    QTest::newRow("cupsreject fails") << 1 << true << true;
    QTest::newRow("cupsdisable fails") << 2 << false << true;
    QTest::newRow("lpadmin -x fails") << 3 << false << false;
}

void WizardUiTest::overwriteFailureAtEachCommand()
{
    QFETCH(int, failing);
    QFETCH(bool, accepting);
    QFETCH(bool, enabled);
    if (!m_cupsd)
        QSKIP("no cupsd on this machine");
    const QString ppd = installOldPrinter("Dock Printer");
    QVERIFY(!ppd.isEmpty());
    const QString queue = UtilityMod::InstalledPrinters.value("Dock Printer")->InternalName;
    // A request the root broker does not run stands for the failing one.
    QList<platform::RootRequest> tools = NameCheck::defaultRemovalTools();
    // Only the one command is replaced; the others stay real and act on the private scheduler.
    tools[failing] = platform::RootRequest{QStringLiteral("false"), {}};
    NameCheck::setRemovalTools(tools);

    UtilityMod::SetPrintSetDefaults();
    m_window->PagePanel3()->setValue(Wizard::kNamePage);
    m_window->EditField3()->setText("Dock Printer");
    answerByButton("Overwrite");
    DialogHook::pushAnswer(QMessageBox::Ok);
    m_window->nextBtn7()->click();
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kNamePage));
    QCOMPARE(DialogHook::shownTexts().size(), 2); // the question, then the failure
    QVERIFY(DialogHook::shownTexts().last().startsWith("Error: Could not uninstall old printer"));
    // The message names the command that failed, so the user can see how far the removal got.
    QVERIFY(DialogHook::shownTexts().last().contains("false did not succeed"));
    QCOMPARE(text(Keys::Name), QString());
    // The queue and its PPD must both survive a removal that did not finish, and the new name must
    // not be stored.
    QVERIFY(queueKnown(queue));
    QVERIFY(QFile::exists(ppd));
    const QString acceptance = m_cupsd->lpstat({"-a", queue}).out;
    const QString state = m_cupsd->lpstat({"-p", queue}).out;
    // Read as a pair: the text "not accepting" has to be present exactly when accepting is false.
    // The next line does the same for "disabled".
    QVERIFY2(acceptance.contains(QStringLiteral("not accepting")) != accepting, qPrintable(acceptance));
    QVERIFY2(state.contains(QStringLiteral("disabled")) != enabled, qPrintable(state));
    // The failed removal leaves the queue behind, so it is removed here. The next row installs a
    // printer of the same name and needs a fresh queue.
    m_cupsd->lpadmin({"-x", queue});
    QFile::remove(ppd);
}

// The location as typed: refused where it is typed with a message that
// says what the printer's settings take, and kept in the field.
void WizardUiTest::locationStep_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // "" when Next goes on
    QTest::newRow("quotes and a line break") << "Dock \"4\"\nNorth"
                                             << "The location may not hold line breaks, tabs or quotation marks. Please "
                                                "remove them and click Next again.";
    QTest::newRow("Latin-1") << "Gr\u00f6\u00dfe Halle" << "";
    QTest::newRow("not Latin-1") << "Lager \u30e9\u30d9\u30eb"
                                 << "The location \"Lager \u30e9\u30d9\u30eb\" holds \"\u30e9\", which a printer "
                                    "description (ISO Latin-1) cannot carry. Please leave it out or use another character.";
    QTest::newRow("300 characters") << QString(300, QLatin1Char('x'))
                                    << "The location is too long: it may have at most 127 characters (this one has 300).";
    QTest::newRow("empty") << "" << "";
}

void WizardUiTest::locationStep()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // This marker must remain when the location is refused, while an accepted one replaces it,
    // even if it is empty.
    printerVars->setValue(Keys::Location, "before");
    m_window->PagePanel3()->setValue(Wizard::kLocationPage);
    m_window->EditField4()->setText(typed);
    if (!message.isEmpty())
        DialogHook::pushAnswer(QMessageBox::Ok);
    m_window->nextBtn8()->click();
    // Holds for accepted and refused texts alike: the field keeps what was typed, so the user
    // corrects the text instead of typing it again.
    QCOMPARE(m_window->EditField4()->text(), typed);
    if (!message.isEmpty()) {
        QCOMPARE(DialogHook::shownTexts(), QStringList{message});
        QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kLocationPage));
        QCOMPARE(text(Keys::Location), QStringLiteral("before"));
        return;
    }
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kSizePage));
    QCOMPARE(text(Keys::Location), typed);
}

// --- media steps -------------------------------------------------------------------------

void WizardUiTest::labelTypeRoutes_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cupsModel");
    QTest::addColumn<int>("cutAnswer"); // 1 yes, 0 no, -1 not asked
    QTest::addColumn<QString>("cutter");
    QTest::addColumn<QString>("defCutter");
    QTest::addColumn<QString>("peeler");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mediaRow"); // the media-type window's row, -1: not opened
    // An "m" in the three key columns means that the step must not write that key. In edition 17
    // the paper row decides: cut and drawer stores 1, 999 and 1, while the divider writes nothing.
    // Edition 19 asks about cutting and goes on to page 7 instead of 20.
    QTest::newRow("vivoz keeps the model's cutter") << 1 << 2 << "4" << -1 << "m" << "m" << "m" << 20 << -1;
    QTest::newRow("pos cut and drawer") << 17 << 4 << "4" << -1 << "1" << "999" << "1" << 20 << -1;
    QTest::newRow("pos no cut open drawer") << 17 << 3 << "4" << -1 << "0" << "0" << "1" << 20 << -1;
    QTest::newRow("pos divider") << 17 << 1 << "4" << -1 << "m" << "m" << "m" << 20 << -1;
    QTest::newRow("colorworks yes media window") << 19 << 2 << "281" << 1 << "1" << "1" << "m" << 7 << 2;
    QTest::newRow("colorworks no") << 19 << 1 << "28" << 0 << "0" << "0" << "m" << 7 << 1;
    // "2800" begins like a code that opens the media window but is a different one, so no window
    // may open.
    QTest::newRow("colorworks other model") << 19 << 0 << "2800" << 1 << "1" << "1" << "m" << 7 << -1;
}

void WizardUiTest::labelTypeRoutes()
{
    QFETCH(int, edition);
    QFETCH(int, row);
    QFETCH(QString, cupsModel);
    QFETCH(int, cutAnswer);
    QFETCH(QString, cutter);
    QFETCH(QString, defCutter);
    QFETCH(QString, peeler);
    QFETCH(int, page);
    QFETCH(int, mediaRow);
    App::therver = edition;
    UtilityMod::SetDriverType();
    PopupMenu *types = m_window->labeltypepop();
    const QStringList rows = StartUp::labelTypeRows(edition);
    types->DeleteAllRows();
    // Not every edition has its own list. If labelTypeRows gives none, the four standard rows are
    // used, so that the row index in the data still points at something.
    types->AddRows(rows.isEmpty() ? QStringList{"Die Cut Standard Labels On Rolls (with backing between each label)",
                                                "Continuous Paper (Not Labels)",
                                                "See Through Reflective Sensed Labels (very rare)",
                                                "Black Marked on underside of backing or Slotted Labels"}
                                  : rows);
    types->setListIndex(row);
    // The marker differs from every value the step can store here, which tells a key left alone
    // from one written with an unchanged value.
    for (const UtilityMod::Key key : {Keys::cutter, Keys::defCutter, Keys::peeler})
        printerVars->setValue(key, "m");
    printerVars->setValue(Keys::cupsModel, cupsModel);
    printerVars->setValue(Keys::dithermode, "0");
    UtilityMod::sizes.append(std::make_shared<UtilityMod::LabelSize>("Old", 1.0, 1.0, 0, false));
    int mediaOpened = -1;
    // Takes the place of the real window and only notes the row it was called with. The variable
    // starts at -1, so "not opened" can be compared in the same way.
    WizardUi::setMediaTypeWindow([&mediaOpened](int r, const QString &queue) {
        QVERIFY(queue.isEmpty());
        mediaOpened = r;
    });
    if (cutAnswer >= 0)
        answerYesNo(cutAnswer == 1);
    m_window->PagePanel3()->setValue(Wizard::kLabelTypePage);
    // Despite its name this button leads on: it stores the label type and opens the next page.
    m_window->backBtn82111()->click();

    QCOMPARE(m_window->PagePanel3()->value(), page);
    QCOMPARE(text(Keys::defEdge), QString::number(row));
    QCOMPARE(text(Keys::cutter), cutter);
    QCOMPARE(text(Keys::defCutter), defCutter);
    QCOMPARE(text(Keys::peeler), peeler);
    QCOMPARE(mediaOpened, mediaRow);
    QCOMPARE(text(Keys::dithermode), edition == 19 ? QStringLiteral("1") : QStringLiteral("0"));
    if (edition == 19) {
        // The sizes collected so far are gone and the offer follows the label
        // type just stored: the other type (continuous or die-cut) offers
        // another catalogue.
        QVERIFY(UtilityMod::sizes.isEmpty());
        QCOMPARE(m_window->sizesLst()->ListCount(), 0);
        const QStringList offered = [] {
            QStringList names;
            for (const auto &size : std::as_const(UtilityMod::defaultSizes))
                names << size->Name;
            return names;
        }();
        QVERIFY(!offered.isEmpty());
        QCOMPARE(m_window->sizesPop()->ListCount(), offered.size() + 1);
        QCOMPARE(m_window->sizesPop()->List(0), offered.first());
        // Switches to the other kind of label, continuous or die-cut, and builds the sizes again.
        // A different number of sizes shows that the earlier offer really followed the stored
        // type.
        printerVars->setValue(Keys::defEdge, row == 1 ? "0" : "1");
        UtilityMod::SetDefaultLabelSizes();
        QVERIFY(UtilityMod::defaultSizes.size() != offered.size());
    }
    // The window is shared, so the four standard rows are put back. The walks at the end choose
    // label types by index and rely on them.
    types->DeleteAllRows();
    types->AddRows(StartUp::labelTypeRows(6).isEmpty() ? QStringList{"Die Cut Standard Labels On Rolls (with backing between each label)",
                                                                      "Continuous Paper (Not Labels)",
                                                                      "See Through Reflective Sensed Labels (very rare)",
                                                                      "Black Marked on underside of backing or Slotted Labels"}
                                                       : StartUp::labelTypeRows(6));
    types->setListIndex(0);
}

void WizardUiTest::backButtons_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("to");
    QTest::newRow("connection") << 3 << "backBtn3" << "TT" << 0;
    QTest::newRow("printer") << 4 << "backBtn4" << "TT" << 3;
    QTest::newRow("model") << 5 << "backBtn5" << "TT" << 3;
    QTest::newRow("ribbon") << 6 << "backBtn6" << "TT" << 5;
    QTest::newRow("name") << 7 << "backBtn7" << "TT" << 19;
    QTest::newRow("location") << 8 << "backBtn8" << "TT" << 7;
    QTest::newRow("sizes") << 9 << "backBtn81" << "TT" << 8;
    QTest::newRow("second name") << 13 << "backBtn8112" << "TT" << 10;
    // The way back depends on the printer type. Thermal transfer came through the ribbon page and
    // returns to 6; direct thermal skipped it and returns to the model page, 5.
    QTest::newRow("label type tt") << 19 << "backBtn8113111" << "TT" << 6;
    QTest::newRow("label type dt") << 19 << "backBtn8113111" << "DT" << 5;
    QTest::newRow("print content") << 20 << "backBtn20" << "DT" << 19;
    QTest::newRow("sales platform") << 2 << "printFromSalesForceBackBtn" << "DT" << 0;
}

void WizardUiTest::backButtons()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(QString, type);
    QFETCH(int, to);
    printerVars->setValue(Keys::Type, type);
    // Used as a marker: if a Back button stored an answer, the value would no longer be true.
    printerVars->setValue(Keys::SalesForce, true);
    m_window->PagePanel4()->setValue(Wizard::kNetworkSubPage); // no listing on page 4
    m_window->PagePanel3()->setValue(from);
    // The button is looked up by the name in the data row. A misspelt name or a control that is no
    // button gives null and is caught on the next line.
    auto *back = qobject_cast<QPushButton *>(m_window->controlObject(button));
    QVERIFY(back);
    // A mouse click needs a visible button, so this tells a button on the wrong page apart from a
    // handler that does nothing.
    QVERIFY(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), to);
    QCOMPARE(text(Keys::SalesForce), QStringLiteral("True")); // Back writes nothing
}

// The answer buttons of the sales-platform and ribbon questions: each
// stores its answer as a boolean and opens the page its table names.
void WizardUiTest::answerButtonsWriteTheirKeys_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("to");
    QTest::newRow("sales platform yes") << 2 << "printFromSalesForceYesBtn" << "SalesForce" << true << 3;
    QTest::newRow("sales platform no") << 2 << "printFromSalesForceNoBtn" << "SalesForce" << false << 3;
    QTest::newRow("ribbon yes") << 6 << "ribbonYesBtn" << "Ribbon" << true << 19;
    QTest::newRow("ribbon no") << 6 << "ribbonNoBtn" << "Ribbon" << false << 19;
}

void WizardUiTest::answerButtonsWriteTheirKeys()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(QString, key);
    QFETCH(bool, answer);
    QFETCH(int, to);
    const UtilityMod::Key recordKey = UtilityMod::keyNamed(key);
    printerVars->setValue(Keys::Type, "TT");
    // Starts from the opposite answer, so the test cannot pass if the button writes nothing.
    printerVars->setValue(recordKey, !answer);
    m_window->PagePanel3()->setValue(from);
    auto *pressed = qobject_cast<QPushButton *>(m_window->controlObject(button));
    QVERIFY(pressed);
    QVERIFY(pressed->isVisible());
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), to);
    // The type counts as well as the value. An answer stored as the text "True" would look right
    // in its text form but is not what is expected here.
    QCOMPARE(printerVars->value(recordKey).typeId(), QMetaType::Bool);
    QCOMPARE(printerVars->boolean(recordKey), answer);
}

// --- whole walks, by clicks -------------------------------------------------------------

void WizardUiTest::walkNetworkPrinter()
{
    // Filled before the start and not typed again. The name must survive the reset and reach the
    // name page, where Next takes it as it stands.
    m_window->EditField3()->setText("My Printer");
    m_window->connectionPop()->setListIndex(0);
    QTest::mouseClick(m_window->StartBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kConnectionPage));
    m_window->connectionPop()->setListIndex(1);
    QTest::mouseClick(m_window->nextBtn3(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
    QCOMPARE(m_window->PagePanel4()->value(), int(Wizard::kNetworkSubPage));
    m_window->PopupMenu5()->setListIndex(4); // RAW
    QTest::keyClicks(m_window->EditField5(), "127.0.0.1");
    // Choosing RAW has put 9100 into the field. It is cleared first, or the typed digits would be
    // added behind it.
    m_window->EditField6()->clear();
    QTest::keyClicks(m_window->EditField6(), QString::number(m_open.serverPort()));
    shot("page04-network-raw");
    QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    QCOMPARE(m_window->valIPCanv()->toolTip(), QStringLiteral(" \u2714 Response Received"));
    const int lp2844 = m_window->printerModelPop()->findText("LP2844");
    // findText gives -1 for a missing entry, and selecting that would only cause a less clear
    // failure later.
    QVERIFY(lp2844 >= 0);
    m_window->printerModelPop()->setListIndex(lp2844);
    shot("page05-model");
    QTest::mouseClick(m_window->nextBtn5(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kLabelTypePage)); // direct thermal
    shot("page19-label-type");
    m_window->labeltypepop()->setListIndex(1);
    // This button plays the part of Next on the label type page.
    QTest::mouseClick(m_window->backBtn82111(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrintContentPage));
    shot("page20-print-content");
    QTest::mouseClick(m_window->nextBtn20(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kNamePage));
    shot("page07-name");
    QTest::mouseClick(m_window->nextBtn7(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kLocationPage));
    QTest::keyClicks(m_window->EditField4(), "Dock 4");
    shot("page08-location");
    QTest::mouseClick(m_window->nextBtn8(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kSizePage));
    QCOMPARE(height(), 270); // its Back and Next end at 252, after any connection
    QCOMPARE(App::setupLayer, 2);
    // Adds the size that the menu offers first; the list of chosen sizes grows to one row.
    QTest::mouseClick(m_window->sizeAddBtn(), Qt::LeftButton);
    QCOMPARE(m_window->sizesLst()->ListCount(), 1);
    shot("page09-sizes");
    QTest::mouseClick(m_window->nextBtn9(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kWholePagePage));
    shot("page18-whole-page");

    // Checked only at the end of the walk, so values stored by early pages have to survive all the
    // later ones.
    QCOMPARE(text(Keys::Connection), QStringLiteral("TCP-IP RAW (Jet Direct)"));
    QCOMPARE(text(Keys::Address), QStringLiteral("127.0.0.1"));
    QCOMPARE(text(Keys::QueueName), QString::number(m_open.serverPort()));
    // Empty on purpose: a network printer is reached through its address and queue, so there is no
    // device URI from a list.
    QCOMPARE(text(Keys::Backend), QString());
    QCOMPARE(text(Keys::Make), QStringLiteral("Vivoz"));
    QCOMPARE(text(Keys::Model), QStringLiteral("LP2844"));
    QCOMPARE(text(Keys::Language), QStringLiteral("E"));
    QCOMPARE(text(Keys::Type), QStringLiteral("DT"));
    QCOMPARE(text(Keys::Ribbon), QStringLiteral("False"));
    QCOMPARE(text(Keys::defEdge), QStringLiteral("1"));
    QCOMPARE(text(Keys::dithermode), QStringLiteral("0"));
    QCOMPARE(text(Keys::Name), QStringLiteral("My Printer"));
    QCOMPARE(text(Keys::Location), QStringLiteral("Dock 4"));
    QCOMPARE(UtilityMod::sizes.size(), 1);
    QCOMPARE(UtilityMod::model->Model, QStringLiteral("LP2844"));
    // The installer takes these connection values.
    QCOMPARE(WizardUi::installerRefusal(*printerVars), QString());
}

void WizardUiTest::walkUsbPrinter()
{
    if (::geteuid() != 0)
        QSKIP("the suite's USB backend runs only when root owns it");
    // The listing is filled before the printer page opens, because opening it starts the
    // discovery.
    usbPrinters(1);
    m_window->connectionPop()->setListIndex(0);
    QTest::mouseClick(m_window->StartBtn(), Qt::LeftButton);
    QTest::mouseClick(m_window->nextBtn3(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kPrinterPage));
    QCOMPARE(m_window->printerPop()->ListCount(), 1);
    // Keeps the discovered record, so the values at the end are compared with what was really
    // found and not with fixed texts.
    const auto printer = m_window->printerPop()->RowTag(0).value<UtilityMod::AvailablePrinterRef>();
    shot("page04-list-usb-walk");
    QTest::mouseClick(m_window->nextBtn4(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kModelPage));
    // The discovered model is preselected.
    QCOMPARE(m_window->printerModelPop()->Text(), QStringLiteral("LP2844"));
    // Another model than the one preselected, and a thermal transfer one, so that the walk passes
    // the ribbon page, which the network walk leaves out.
    const int tt = m_window->printerModelPop()->findText("TLP2844");
    m_window->printerModelPop()->setListIndex(tt);
    QTest::mouseClick(m_window->nextBtn5(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kRibbonPage));
    shot("page06-ribbon");
    QTest::mouseClick(m_window->ribbonYesBtn(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kLabelTypePage));
    m_window->labeltypepop()->setListIndex(0);
    QTest::mouseClick(m_window->backBtn82111(), Qt::LeftButton);
    m_window->ditherpop()->setListIndex(1);
    QTest::mouseClick(m_window->nextBtn20(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kNamePage));
    // Nobody has typed a name: it comes from the selected printer and has to survive the steps in
    // between.
    QCOMPARE(m_window->EditField3()->text(), printer->Name);
    QTest::mouseClick(m_window->nextBtn7(), Qt::LeftButton);
    QTest::mouseClick(m_window->nextBtn8(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kSizePage));
    QCOMPARE(height(), 270);
    QTest::mouseClick(m_window->sizeAddBtn(), Qt::LeftButton);
    QTest::mouseClick(m_window->nextBtn9(), Qt::LeftButton);
    QCOMPARE(m_window->PagePanel3()->value(), int(Wizard::kWholePagePage));

    QCOMPARE(text(Keys::Connection), QStringLiteral("USB"));
    // The URI of the suite's backend, since no modifier is held and the row carries that suffix.
    // The model step must not swap it for the system's.
    QCOMPARE(text(Keys::Backend), printer->VarnholtBackend);
    QVERIFY(text(Keys::Backend).startsWith("vusb://"));
    // For a printer from the list the address holds its trimmed name, while the printer's name
    // itself is stored as it was found.
    QCOMPARE(text(Keys::Address), printer->Name.trimmed());
    QCOMPARE(text(Keys::Model), QStringLiteral("TLP2844"));
    QCOMPARE(text(Keys::Type), QStringLiteral("TT"));
    // The answer Yes on the ribbon page. The model step alone stores "False", as the network walk
    // shows.
    QCOMPARE(text(Keys::Ribbon), QStringLiteral("True"));
    QCOMPARE(text(Keys::dithermode), QStringLiteral("1"));
    QCOMPARE(text(Keys::defEdge), QStringLiteral("0"));
    QCOMPARE(text(Keys::Name), printer->Name);
    QCOMPARE(WizardUi::installerRefusal(*printerVars), QString());
}

// Supplies the program's main function for this class. The moc output is included after it because
// a class with Q_OBJECT that is declared in a .cpp needs its generated code in the same
// translation unit.
DIALOG_CASE_MAIN(WizardUiTest)
#include "WizardUiTest.moc"
