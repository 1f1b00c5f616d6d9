// The main window's handlers of the install page (14): "Install Printer"
// with its second attempt for two-language models, and Back; and the test
// page's install button (17), which no path of the wizard shows.
#include "Window1.h"

#include "Controls.h"

#include "App.h"
#include "Catalogue.h"
#include "DialogHook.h"
#include "InstallStep.h"
#include "Installer.h"
#include "MenuBar.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"
#include "SmallWindows.h"
#include "TabView.h"
#include "WizardPages.h"
#include "WizardUi.h"

#include <QAction>
#include <QLoggingCategory>
#include <QPointer>

using UtilityMod::Keys;

Q_DECLARE_LOGGING_CATEGORY(lcWizard)

using namespace Wizard;

namespace {

using WizardUi::record;

int g_installations = 0;

// While an installation runs (its privileged commands, its test label and
// the wait before the question all let events run), neither the tab bar nor
// the menus may select a tab: the Install tab would replace the settings
// record the installation is working from.
class InstallLock {
public:
    explicit InstallLock(Window1 *window)
    {
        ++g_installations;
        if (QWidget *tabs = window->MainTabs()) {
            m_tabs = tabs;
            m_tabsEnabled = tabs->isEnabled();
            tabs->setEnabled(false);
        }
        if (MenuBar1::hasInstance()) {
            for (const char *name : {"fileInstallAPrinter", "viewInstall", "viewMaintenance"}) {
                if (QAction *action = MenuBar1::instance()->item(QLatin1String(name)); action && action->isEnabled()) {
                    action->setEnabled(false);
                    m_actions << action;
                }
            }
        }
    }
    ~InstallLock()
    {
        --g_installations;
        if (m_tabs)
            m_tabs->setEnabled(m_tabsEnabled);
        for (const QPointer<QAction> &action : m_actions)
            if (action)
                action->setEnabled(true);
    }

private:
    QPointer<QWidget> m_tabs;
    bool m_tabsEnabled = true;
    QList<QPointer<QAction>> m_actions;
};

void showInstallingPage(Window1 *w)
{
    w->PagePanel3()->setValue(kInstallingPage);
    w->printInstallSpin()->show();
    ProgressWheelExtension::StartAnimation(w->printInstallSpin());
}

void hideBusyWindow(Window1 *w)
{
    if (w->loader)
        w->loader->HideBusy();
}

// The operations of the install step on this window, with the real PPD
// writer and installer.
InstallStepOps windowOps(Window1 *w)
{
    InstallStepOps ops;
    ops.showNotes = [](const QString &notes) { DialogHook::msgBox(notes); };
    ops.makePpd = [] {
        const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD();
        if (!ppd.ok) {
            qCWarning(lcWizard) << "the PPD was not written:" << ppd.error;
            DialogHook::msgBox(QStringLiteral("The printer's settings file could not be written.\n\n") + ppd.error);
        }
        return ppd.ok;
    };
    ops.install = [](int kind) {
        const UtilityMod::InstallResult result = UtilityMod::Installprinter(kind, true);
        return InstallAttempt{result.stage == UtilityMod::InstallResult::Installed && !App::quiter, result.testLabel};
    };
    ops.hideBusy = [w] { hideBusyWindow(w); };
    ops.ask = [](const QString &question) {
        App::retstr = question;
        DialogHook::exec(answerwin::instance());
        return App::retstr;
    };
    ops.status = [w](int state) { w->InstallStatus(state); };
    ops.secondAttemptBegins = [w] {
        w->printInstallSpin()->show();
        ProgressWheelExtension::StartAnimation(w->printInstallSpin());
        if (w->loader)
            w->loader->ShowBusyWithin(w);
    };
    ops.backToInstallPage = [w] {
        ProgressWheelExtension::StopAnimation(w->printInstallSpin());
        w->PagePanel3()->setValue(kInstallPage);
    };
    return ops;
}

} // namespace

namespace WizardUi {

bool installationRunning()
{
    return g_installations > 0;
}

} // namespace WizardUi

void Window1::addPrinterBtn_Action()
{
    // A second press while one runs (the import window's, say) waits for
    // nothing and installs nothing.
    if (WizardUi::installationRunning())
        return;
    const InstallLock lock(this);
    UtilityMod::PrinterVars &r = record();
    const UtilityMod::PrinterModelRef rowModel =
        printerModelPop()->ListIndex() >= 0
            ? printerModelPop()->RowTag(printerModelPop()->ListIndex()).value<UtilityMod::PrinterModelRef>()
            : UtilityMod::PrinterModelRef();
    const UtilityMod::PrinterModelRef chosen =
        pickInstallModel(r.textOr(Keys::Model), rowModel, UtilityMod::model, UtilityMod::printerModels);
    showInstallingPage(this);
    if (!chosen) {
        DialogHook::msgBox(QStringLiteral("You must select a printer model from the menu"));
        ProgressWheelExtension::StopAnimation(printInstallSpin());
        PagePanel3()->setValue(kInstallPage);
        return;
    }
    // The test-label state reads the current model.
    UtilityMod::model = chosen;
    runInstallStep(r, *chosen, tries, windowOps(this));
}

void Window1::AddPrinterBackBtn_Action()
{
    PagePanel3()->setValue(kWholePagePage);
}

// "Test" on the USB test page: a USB installation with a test label.
void Window1::testAppleBtn_Action()
{
    if (WizardUi::installationRunning())
        return;
    const InstallLock lock(this);
    showInstallingPage(this);
    const InstallStepOps ops = windowOps(this);
    if (!ops.makePpd() || !ops.install(1).installed)
        ops.backToInstallPage();
}
