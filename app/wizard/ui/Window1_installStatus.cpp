// The install status display (pages 15 and 16) that the queue installer,
// the test label and the install step drive, the answers to "Did the test
// label print?", and the completion page's buttons and tick.
#include "Window1.h"

#include "Controls.h"

#include "App.h"
#include "DialogHook.h"
#include "InstallStep.h"
#include "InstalledPrinters.h"
#include "Paths.h"
#include "Pictures.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "StartUpLogic.h"
#include "TabView.h"
#include "WizardPages.h"
#include "WizardUi.h"

#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTimer>

using UtilityMod::Keys;

using namespace Wizard;

namespace {

using WizardUi::record;

int g_testLabelWaitMs = 10000;

// The advanced strip's controls, hidden in this order when a Maintenance
// test label returns.
constexpr const char *kAdvancedStrip[] = {
    "debugLbl", "debugChk", "delayLbl", "delayTxt", "chunkLbl", "chunkTxt", "delChunkSaveBtn", "pauseTxt",
    "pauseLbl", "pauseSaveBtn", "sendTxt", "sendLbl", "sendBtn", "sendFile", "sendLbl1", "sendBtn1",
};

// The Maintenance page of the tab panel: the last, as the tab bar's.
int maintenancePage(const Window1 *w)
{
    return int(w->MainTabs()->Tabs.size()) - 1;
}

QString printingText()
{
    return Translator::Localise(QStringLiteral("Printing A Test Label\r\r\rPlease Wait"));
}

void setStatusText(Window1 *w, const QString &text)
{
    w->checkingInstallLbl1()->setText(displayText(text));
}

} // namespace

namespace WizardUi {

void setTestLabelWaitMs(int milliseconds)
{
    g_testLabelWaitMs = milliseconds;
}

int testLabelWaitMs()
{
    return g_testLabelWaitMs;
}

} // namespace WizardUi

void Window1::InstallStatus(int state)
{
    switch (state) {
    case 2:
        ProgressWheelExtension::StartAnimation(printInstallSpin());
        printInstallSpin()->show();
        TabPanel1()->setValue(0);
        PagePanel3()->setValue(kInstallingPage);
        setStatusText(this, printingText());
        didNotPrintBtn()->hide();
        didPrintBtn()->hide();
        return;

    case 0: {
        PagePanel3()->setValue(kInstallingPage);
        if (testLabelStateAsks(tries, UtilityMod::model.get())) {
            setStatusText(this, Translator::Localise(
                                    QStringLiteral("Printing A Test Label\r\r\rPlease Wait\r\rThen click to Yes when it prints.")));
            // The wheel keeps turning and events run while the label prints.
            const QPointer<Window1> self(this);
            QEventLoop wait;
            QTimer::singleShot(g_testLabelWaitMs, &wait, &QEventLoop::quit);
            wait.exec();
            if (!self)
                return;
            ProgressWheelExtension::StopAnimation(printInstallSpin());
            printInstallSpin()->hide();
            setStatusText(this, Translator::Localise(QStringLiteral("Did the test label print?")));
            didPrintBtn()->show();
            didNotPrintBtn()->show();
        } else {
            // The install step asks its own question when the installer returns.
            didNotPrintBtn()->hide();
            didPrintBtn()->hide();
            printInstallSpin()->show();
            if (TabPanel1()->value() == maintenancePage(this))
                InstallStatus(3);
        }
        return;
    }

    case 1:
        ProgressWheelExtension::StopAnimation(printInstallSpin());
        printInstallSpin()->hide();
        PagePanel3()->setValue(kCompletionPage);
        setStatusText(this, printingText());
        didNotPrintBtn()->hide();
        didPrintBtn()->hide();
        return;

    case 3:
        record().setValue(Keys::isInstalling, false);
        TabPanel1()->setValue(maintenancePage(this));
        for (const char *name : kAdvancedStrip)
            if (auto *control = qobject_cast<QWidget *>(controlObject(QLatin1String(name))))
                control->hide();
        setWindowHeight(maintenanceHeight());
        refillPrinterChooser(true, false);
        focusPrinterChooser();
        setStatusText(this, printingText());
        return;

    default:
        return; // no such state: nothing changes
    }
}

// "Yes": the label printed.
void Window1::didPrintBtn_Action()
{
    InstallStatus(1);
    tries = 0;
    // The debug folder lies in the support folder, which others may write:
    // root changes modes there by descriptor, never through a link.
    StartUp::fixDebugPermissions(platform::Paths::instance().supportDebugFolder());
}

// "No": what to check, then the completion page all the same.
void Window1::didNotPrintBtn_Action()
{
    QString text = QStringLiteral("If the last label printed is blank, check that you have the correct type of labels in "
                                  "your printer.\n\nThermal transfer labels without a ribbon in the printer will be blank\n\n");
    if (record().textOr(Keys::Connection) == QLatin1String("USB"))
        text += QStringLiteral("If no label printed or you are sure you have the correct labels, please email us at ");
    else
        text += QStringLiteral("There may be a network setting wrong, please check your settings and try installing "
                               "again, or email us at ");
    text += App::supportEmail() + QStringLiteral(" for assistance");
    DialogHook::msgBox(text);
    InstallStatus(1);
    tries = 0;
}

void Window1::instAnotherBtn_Action()
{
    UtilityMod::SetPrintSetDefaults();
    PagePanel3()->setValue(kStartPage);
}

// "Quit".
void Window1::backBtn81111_Action()
{
    App::quit(0);
}

void Window1::completeIcon_Paint(QPainter *g)
{
    if (const QPixmap *tick = _x_authTick::authTick())
        g->drawPixmap(QRect(QPoint(0, 0), completeIcon()->size()), *tick, tick->rect());
}
