// The main window's handlers of the wizard's printer page (page 4): the
// discovered-printer list, the network entry with its protocol, address
// check and subnet sweep, and Next, which hands the printer to the model
// step.
#include "Window1.h"

#include "Controls.h"

#include "AddressCheck.h"
#include "App.h"
#include "AvailablePrinter.h"
#include "ComboBoxPopup.h"
#include "DialogHook.h"
#include "DiscoveryUi.h"
#include "Pictures.h"
#include "PrinterVars.h"
#include "QueueCommands.h"
#include "QueueNames.h"
#include "WizardPages.h"
#include "WizardUi.h"

using UtilityMod::Keys;

using namespace Wizard;

namespace WizardUi {

QString installerRefusal(const UtilityMod::PrinterVars &record)
{
    UtilityMod::PrinterVars trial = record;
    // The name and the PPD come later; they do not decide the connection.
    trial.setValue(Keys::Name, QStringLiteral("Printer"));
    if (!trial.hasKey(Keys::PPDLoc))
        trial.setValue(Keys::PPDLoc, QString());
    try {
        const int kind = UtilityMod::kindForConnection(trial.textOr(Keys::Connection), false);
        const UtilityMod::InstallPlan plan = UtilityMod::planInstall(trial, kind, App::osver);
        return plan.ok ? QString() : plan.error;
    } catch (const UtilityMod::KeyNotFound &) {
        return QString(); // a record without the installer's keys: the installer says so itself
    }
}

bool acceptTypedAddress(UtilityMod::PrinterVars &record, const QString &address, const QString &queue,
                        bool defaultQueue)
{
    if (address.isEmpty()) {
        DialogHook::msgBox(QStringLiteral("You must enter the printer address"));
        return false;
    }
    record.setValue(Keys::DefaultQueue, defaultQueue);
    if (!defaultQueue && queue.isEmpty()) {
        DialogHook::msgBox(QStringLiteral("You must enter a printer queue name"));
        return false;
    }
    // Typed values reach lpadmin: the installer's own checks, now, where
    // the user can still correct them.
    UtilityMod::PrinterVars candidate = record;
    candidate.setValue(Keys::Address, address);
    candidate.setValue(Keys::QueueName, queue);
    const QString refusal = installerRefusal(candidate);
    if (!refusal.isEmpty()) {
        DialogHook::msgBox(refusal);
        return false;
    }
    return true;
}

QString acceptChosenPrinter(const QString &connection, const QString &rowText,
                            const UtilityMod::AvailablePrinterRef &printer, const UtilityMod::PrinterVars &record)
{
    if (!printer || rowText.trimmed().isEmpty()) {
        DialogHook::msgBox(QStringLiteral("You need to choose a printer to print to."));
        return QString();
    }
    const QString backend = Wizard::backendForRow(connection, rowText, *printer);
    if (backend.trimmed().isEmpty()) {
        DialogHook::msgBox(QStringLiteral("The printer \"%1\" cannot be installed this way: no device address was "
                                          "found for it.\n\nPlease choose another printer or connection.")
                               .arg(printer->Name));
        return QString();
    }
    UtilityMod::PrinterVars candidate = record;
    candidate.setValue(Keys::Backend, backend);
    candidate.setValue(Keys::Address, printer->Name.trimmed());
    const QString refusal = installerRefusal(candidate);
    if (!refusal.isEmpty()) {
        DialogHook::msgBox(refusal);
        return QString();
    }
    return backend;
}

} // namespace WizardUi

namespace {

using WizardUi::record;

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

UtilityMod::AvailablePrinterRef selectedPrinter(PopupMenu *list)
{
    const int row = list->ListIndex();
    if (row < 0)
        return nullptr;
    return list->RowTag(row).value<UtilityMod::AvailablePrinterRef>();
}

} // namespace

void Window1::printerPop_Change()
{
    const UtilityMod::AvailablePrinterRef printer = selectedPrinter(printerPop());
    if (!printer)
        return;
    EditField3()->setText(printer->Name);
    if (sameText(record().textOr(Keys::Connection), "Bonjour"))
        record().setValue(Keys::QueueName, bonjourQueueName(printer->Name));
}

void Window1::PopupMenu5_Open()
{
    PopupMenu5()->AddRows(protocolRows(App::driverType));
}

void Window1::PopupMenu5_Change()
{
    findprinters()->show();
    if (PagePanel4()->value() != kNetworkSubPage)
        return;
    const ProtocolRow &row = protocolRow(PopupMenu5()->Text());
    record().setValue(Keys::Connection, QLatin1String(row.connection));
    EditField6()->setText(QLatin1String(row.queueText));
    EditField6()->setVisible(row.queueShown);
    if (row.caption)
        StaticText20()->setText(QLatin1String(row.caption));
    StaticText20()->setVisible(row.caption != nullptr);
    CheckBox1()->setVisible(row.useDefaultShown);
    findprinters()->setVisible(row.findShown);
    portHintLbl()->hide();
}

bool Window1::rawPortTaken()
{
    if (QLatin1String(protocolRow(PopupMenu5()->Text()).text) != QLatin1String(Protocols::kRawRow))
        return true;
    const QString problem = AddressCheck::rawPortProblem(EditField6()->text());
    portHintLbl()->setText(QString::fromUtf8(AddressCheck::kRawPortHint));
    portHintLbl()->setToolTip(problem);
    portHintLbl()->setVisible(!problem.isEmpty());
    if (problem.isEmpty())
        return true;
    EditField6()->setFocus(Qt::OtherFocusReason);
    EditField6()->selectAll();
    return false;
}

// Return checks the typed address and stays on the page: it is not the
// page's Next.
bool Window1::EditField5_KeyDown(const QString &key)
{
    if (key != QLatin1String("\r"))
        return false;
    checkprinterip();
    return true;
}

void Window1::findprinters_Action()
{
    DriverMod::loadnetworkprinters(PopupMenu5(), 0);
}

void Window1::nextBtn4_Action()
{
    UtilityMod::PrinterVars &r = record();
    const QString connection = r.textOr(Keys::Connection);

    if (!takesListPath(connection)) {
        // A port that is no port is said beside its field, before the
        // address is judged or knocked on at a port of nothing.
        if (!rawPortTaken())
            return;
        const QString address = EditField5()->text().trimmed();
        if (!WizardUi::acceptTypedAddress(r, address, EditField6()->text().trimmed(), CheckBox1()->isChecked()))
            return;
        if (!sameText(connection, "SMB")) {
            // Only this check's mark decides, never an earlier one.
            valIPCanv()->setBackdrop(QPixmap());
            valIPCanv()->setToolTip(QString());
            const QString outcome = checkprinterip();
            const QPixmap *warning = _x_exclaim::exclaim();
            if (warning && !valIPCanv()->backdrop().isNull()
                && valIPCanv()->backdrop().cacheKey() == warning->cacheKey()) {
                DialogHook::message(this, QMessageBox::Warning, QStringLiteral("Printer is not responding"), outcome,
                                    QMessageBox::Ok, QMessageBox::Ok);
                return;
            }
        }
        r.setValue(Keys::Address, address);
        r.setValue(Keys::QueueName, EditField6()->text().trimmed());
        WizardUi::chosenPrinter() = {};
        WizardUi::handedOverKeys() = Wizard::ConditionalKeys::save(r);
        ::LoadModels(nullptr, printerModelPop());
        PagePanel3()->setValue(kModelPage);
        return;
    }

    const UtilityMod::AvailablePrinterRef printer = selectedPrinter(printerPop());
    const QString rowText = printerPop()->Text();
    const QString backend = WizardUi::acceptChosenPrinter(connection, rowText, printer, r);
    if (backend.isEmpty())
        return;

    r.setValue(Keys::Backend, backend);
    r.setValue(Keys::Address, printer->Name.trimmed());
    if (sameText(connection, "Bonjour"))
        r.setValue(Keys::isShared, printer->isShared());
    EditField4()->setText(printer->Location);
    // Later steps work on this printer, whatever the list shows afterwards.
    WizardUi::chosenPrinter() = {printer, rowText};
    WizardUi::handedOverKeys() = Wizard::ConditionalKeys::save(r);
    const UtilityMod::DiscoveredModel discovered{printer->Model, printer->language};
    ::LoadModels(&discovered, printerModelPop());
    PagePanel3()->setValue(kModelPage);
}

// Typing in the address field changes nothing until Return or Next: a probe
// per keystroke would flood the network with half-typed addresses.
// The mark told of the address as it was checked: a changed address has not
// been checked, and a tick left beside it would vouch for it.
void Window1::EditField5_TextChange()
{
    valIPCanv()->setBackdrop(QPixmap());
    valIPCanv()->setToolTip(QString());
}

// The address check on a timer: the same probe as Return in the field, which
// marks the check canvas. The form leaves the timer off.
void Window1::IPCheckTimer_Action()
{
    IPCheckTimer()->setMode(Timer::ModeOff);
    checkprinterip();
}
