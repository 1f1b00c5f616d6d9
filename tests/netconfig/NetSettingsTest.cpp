// The network configuration wizard over the main window: its start state,
// both roads with their captions and panels, the security-mode switch, the
// refusals that send nothing, and a send that reaches a loopback printer
// through a private scheduler.
#include "App.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "LoopbackPrinter.h"
#include "NetSettings.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "PrivateCupsd.h"
#include "SmallWindows.h"
#include "Window1.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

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

} // namespace

class NetSettingsTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    void startState();
    void wiredRoad();
    void wirelessRoad();
    void panelFollowsTheIpType();
    void securityMode();
    void refusalsSendNothing();
    void sendReachesThePrinter();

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
    UtilityMod::printerVars->setValue("language", "Z");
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
    // No queue is set up at all: anything that reached lpr would fail loudly.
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
    UtilityMod::printerVars->setValue("language", "E");
    w->IPTypeRad[0]->click();
    w->SaveBtn->click();
    QVERIFY(DialogHook::shownTexts().last().contains("ZPL"));

    // "No" closes the wizard and sends nothing.
    UtilityMod::printerVars->setValue("language", "Z");
    answer(false);
    w->SaveBtn->click();
    QVERIFY(!m_window->OverlayedControl);
}

void NetSettingsTest::sendReachesThePrinter()
{
    if (!PrivateCupsd::available())
        QSKIP("no CUPS scheduler on this machine");
    LoopbackPrinter printer;
    PrivateCupsd cupsd;
    QVERIFY2(cupsd.start({"socket"}), qPrintable(cupsd.lastError()));
    const auto made = cupsd.lpadmin({"-p", "NetQ", "-E", "-v", QString("socket://127.0.0.1:%1").arg(printer.port())});
    QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    qputenv("CUPS_SERVER", cupsd.socketPath().toUtf8());
    UtilityMod::printerVars->setValue("cupsModel", "78");

    NetSettings *w = open();
    w->NetType[1]->click();
    w->SaveBtn->click();
    w->SaveBtn->click();
    w->WIFISSIDFld->setText("IEEE");
    w->WIFISecModePop->setListIndex(3);
    w->WIFIKeyFld->setText("password");
    const NetConfig::NetworkBuild expected = NetConfig::MakeNetworkSettings(w->entries(), "Z");
    answer(true);
    w->SaveBtn->click();
    qunsetenv("CUPS_SERVER");
    QVERIFY(!m_window->OverlayedControl);
    QVERIFY(printer.waitForJobs(1));
    const QByteArray job = printer.jobs().first();
    QCOMPARE(job, NetConfig::networkJob(expected.commands, true));
    QVERIFY(job.contains("^WX09,f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e\r\n"));
    QVERIFY(!job.contains("password"));
}

DIALOG_CASE_MAIN(NetSettingsTest)
#include "NetSettingsTest.moc"
