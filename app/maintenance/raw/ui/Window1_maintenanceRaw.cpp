// The main window's Maintenance handlers that talk to the printer and the
// scheduler directly: calibration and reset, the test label, the queue
// status with its window, the internal name, deletion, the uninstallation,
// the debug switch, the raw command window's opener and the file upload.
#include "CommandText.h"
#include "CommandWin.h"
#include "Controls.h"
#include "DebugMode.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "InstalledPrinters.h"
#include "KeptQueues.h"
#include "Installer.h"
#include "MainMod.h"
#include "MaintenanceUi.h"
#include "MaintenanceLog.h"
#include "Paths.h"
#include "Pictures.h"
#include "PrinterVars.h"
#include "QueueConfig.h"
#include "QueueNames.h"
#include "QueueStatus.h"
#include "QueueUi.h"
#include "RawJob.h"
#include "RawCommands.h"
#include "SettingsPPD.h"
#include "ShellQuote.h"
#include "SmallWindows.h"
#include "System.h"
#include "TestLabel.h"
#include "ToolRun.h"
#include "TabView.h"
#include "Uninstall.h"
#include "Window1.h"
#include "returneddata.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using UtilityMod::Keys;

using namespace Maintenance;

namespace {

const QString kSelectFromPopup = QStringLiteral("Please select a printer from the popup.");
const QString kNeedPrinter = QStringLiteral("You need to select a printer");
// The chosen upload file as a plain path; the field shows it in shell form.
const char kUploadPath[] = "uploadPath";

// The uninstallation ended at a cancelled password prompt before anything
// went: Cardovel and its drivers stay, so the end's OK leads back to the
// Maintenance tab instead of to the bundle to delete and the quit.
bool g_uninstallCancelled = false;

QString chosenText(Window1 *w)
{
    return w->port()->Text().trimmed();
}

// Reloads the settings record from the chosen queue's PPD; false (after the
// reload's own message, when it has one) when that did not load it.
bool reloadRecord(Window1 *w)
{
    return MaintenanceUi::reloadRecord(w->port()->Text()) == 0;
}

void sendMaintenanceCommand(Window1 *w, RawAction action)
{
    if (chosenText(w).isEmpty()) {
        DialogHook::msgBox(kSelectFromPopup);
        return;
    }
    if (!reloadRecord(w))
        return;
    const UtilityMod::PrinterVars &record = *UtilityMod::printerVars;
    const QByteArray text =
        rawCommandText(action, record.textOr(Keys::Language), UtilityMod::isZplModel78(record));
    MaintenanceUi::showBusyWindow();
    const RawJobOutcome job = rawCommandJob(w->gport, QStringLiteral("reset.txt"), text, rawActionTitle(action));
    MaintenanceUi::hideBusyWindow();
    if (!job.sent)
        DialogHook::msgBox(job.message);
}

} // namespace

void Window1::maintCalibrateBtn_Action()
{
    sendMaintenanceCommand(this, RawAction::Calibrate);
}

void Window1::maintResetPrinterBtn_Action()
{
    sendMaintenanceCommand(this, RawAction::Reset);
}

void Window1::maintTestBtn_Action()
{
    if (chosenText(this).isEmpty()) {
        DialogHook::msgBox(kSelectFromPopup);
        return;
    }
    if (!reloadRecord(this))
        return;
    // The record's own changes of the naming rule: a UPS printer's name, a
    // blank location. The label itself goes to the chosen queue: the name
    // the rule derives may be empty (a USB printer without an address), and
    // lpr without a queue would print on the system's default printer.
    UtilityMod::PrinterVars &record = *UtilityMod::printerVars;
    if (!record.textOr(Keys::Name).trimmed().isEmpty()
        && !record.textOr(Keys::Address).isEmpty()) {
        if (record.integer(Keys::UPS) == 1)
            record.setValue(Keys::Name, UtilityMod::upsQueueName());
        if (record.textOr(Keys::Location).trimmed().isEmpty())
            record.setValue(Keys::Location, QStringLiteral("Location"));
    }
    if (!UtilityMod::queueNameProblem(gport).isEmpty()) {
        DialogHook::msgBox(kSelectFromPopup);
        return;
    }
    UtilityMod::PrintTestLabel(gport, true);
    UtilityMod::queueUi().letEventsRun(1000);
    MaintenanceUi::hideBusyWindow();
    setWindowHeight(maintenanceHeight());
}

void Window1::maintQueueBtn_Action()
{
    if (port()->Text().isEmpty()) {
        DialogHook::msgBox(kNeedPrinter);
        return;
    }
    returneddata *w = returneddata::instance();
    w->clearFor(gport);
    w->raise();
    if (lpqQuery(gport).program.isEmpty()) {
        DialogHook::msgBox(QStringLiteral("\"%1\" is not a printer queue name: %2.")
                               .arg(gport, UtilityMod::queueNameProblem(gport)));
        return;
    }
    if (!w->refresh(gname) && !QueueConfig::schedulerRunning())
        DialogHook::msgBox(QueueConfig::schedulerDownText());
}

void Window1::maintIntNameBtn_Action()
{
    if (port()->Text().isEmpty()) {
        DialogHook::msgBox(kNeedPrinter);
        return;
    }
    DialogHook::msgBox(QStringLiteral("The internal name for ") + gname + QStringLiteral(" is ") + gport);
}

void Window1::maintDelBtn_Action()
{
    UtilityMod::DeletePrinter(gport, false, gname);
    // "Refresh List" stays as it is here.
    refillPrinterChooser(true, true, false);
}

void Window1::uninstBtn_Action()
{
    QMessageBox ask(QMessageBox::Warning, QStringLiteral("Uninstall"), QStringLiteral("Uninstall"), QMessageBox::NoButton,
                    this);
    // The queues stay in CUPS, but fail without the driver and are no longer
    // listed here: the question and the end say so, and how to remove them.
    const QString keptNote = keptQueuesNote(UtilityMod::InstalledPrinters.values());
    const QString noteAfter = keptNote.isEmpty() ? QString() : QStringLiteral("\n\n") + keptNote;
    ask.setInformativeText(QStringLiteral("Are you sure you wish to uninstall the Varnholt Labrisk?") + noteAfter);
    QPushButton *uninstall = ask.addButton(QStringLiteral("Uninstall"), QMessageBox::AcceptRole);
    ask.addButton(QMessageBox::Cancel);
    ask.setDefaultButton(uninstall);
    DialogHook::exec(&ask);
    if (ask.clickedButton() != uninstall)
        return;

    const QString eol = UtilityMod::eol.isEmpty() ? QStringLiteral("\r") : UtilityMod::eol;
    setWindowHeight(290);
    checkingInstallLbl()->setText(displayText(QStringLiteral("Uninstalling Components") + eol + eol + QStringLiteral("Please Wait")));
    mainPanel()->setValue(0);
    loadCanv()->show();
    loadCanv()->startAnimation();

    const UninstallReport report =
        uninstallDriver([] { DialogHook::msgBox(QStringLiteral("Failed to uninstall correctly")); });
    g_uninstallCancelled = report.cancelled && report.removed.isEmpty();

    loadCanv()->stopAnimation();
    loadCanv()->hide();
    QFont font = checkingInstallLbl()->font();
    font.setPixelSize(20); // a point of the form is one pixel
    checkingInstallLbl()->setFont(font);
    // Where nothing was removed, the driver is still there and so is the list.
    checkingInstallLbl()->setText(displayText(uninstallEndText(report)) + (report.removed.isEmpty() ? QString() : noteAfter));
    // An end taller than the busy page's label (the note, a list of items
    // left) grows the label to its text; what lies below it on the page (the
    // start-up's bar, the OK button) and the window move down as much.
    LabelT *end = checkingInstallLbl();
    if (const int growth = end->heightForWidth(end->width()) - end->height(); growth > 0) {
        const auto placeOf = [this](QWidget *w) { return QRect(w->mapTo(content(), QPoint(0, 0)), w->size()); };
        for (QWidget *below : {static_cast<QWidget *>(loadBar()), static_cast<QWidget *>(unCompBtn())})
            setPlace(below, placeOf(below).translated(0, growth));
        setPlace(end, placeOf(end).adjusted(0, 0, 0, growth));
        setWindowHeight(m_height + growth);
    }
    unCompBtn()->setEnabled(true);
    unCompBtn()->show();
}

void Window1::unCompBtn_Action()
{
    if (g_uninstallCancelled) {
        g_uninstallCancelled = false;
        unCompBtn()->setEnabled(false);
        unCompBtn()->hide();
        mainPanel()->setValue(1);
        MainTabs_SelectedTabChanged(MainTabs()->Tabs.size() - 1);
        return;
    }
    // The bundle: the folder that holds Contents, above Resources.
    QDir bundle(platform::Paths::instance().resourcesFolder());
    bundle.cdUp();
    bundle.cdUp();
    HelperMod::RevealInFinder(bundle.absolutePath());
    platform::requestQuit(0);
}

void Window1::debugChk_Action()
{
    const DebugModeResult result = setDebugMode(debugChk()->isChecked());
    for (const QString &warning : result.warnings)
        DialogHook::msgBox(warning);
}

void Window1::sendBtn_Action()
{
    if (chosenText(this).isEmpty()) {
        DialogHook::msgBox(kSelectFromPopup);
        return;
    }
    if (!reloadRecord(this))
        return;
    // The strip's own field sends what it holds, one line closed by CR LF
    // as the calibration's commands are; left empty, the raw command window
    // opens for longer commands.
    const QString typed = sendTxt()->text();
    if (typed.isEmpty()) {
        DialogHook::exec(CommandWin::instance());
        return;
    }
    if (blankCommand(typed)) {
        DialogHook::msgBox(blankCommandMessage());
        sendTxt()->setFocus();
        return;
    }
    const QByteArray bytes = commandBytes(typed, lineEndNames().indexOf(QStringLiteral("CR LF")));
    MaintenanceUi::showBusyWindow();
    const RawJobOutcome job = rawBytesJob(gport, QStringLiteral("reset.txt"), bytes, QStringLiteral("Raw Command"), 100);
    MaintenanceUi::hideBusyWindow();
    if (!job.sent)
        DialogHook::msgBox(job.message);
}

bool Window1::sendFile_MouseDown(int, int)
{
    return true;
}

void Window1::sendFile_MouseUp(int, int)
{
    MaintenanceUi::FileDialogRequest request;
    request.parent = this;
    request.prompt = QStringLiteral("Select a file to upload to the printer");
    request.folder = MaintenanceUi::documentsFolder();
    request.filter = QStringLiteral("text/plain (*.txt *.zpl *.epl *.dpl *.tspl)");
    const QString chosen = MaintenanceUi::askOpenFile(request);
    const QString path = chosen.isEmpty() ? QString() : QFileInfo(chosen).absoluteFilePath();
    sendFile()->setProperty(kUploadPath, path);
    sendFile()->setText(path.isEmpty() ? QString() : ShellQuote::shellPath(path));
    sendBtn1()->setEnabled(!path.isEmpty());
}

void Window1::sendBtn1_Action()
{
    if (chosenText(this).isEmpty()) {
        DialogHook::msgBox(kSelectFromPopup);
        return;
    }
    if (!reloadRecord(this))
        return;
    if (sendFile()->text().trimmed().isEmpty())
        return;
    // A link is followed to the file it names: lpr reads it with the
    // user's own rights.
    const QString path = QFileInfo(sendFile()->property(kUploadPath).toString()).canonicalFilePath();
    UtilityMod::queueUi().letEventsRun(10);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!UtilityMod::queueNameProblem(gport).isEmpty()) {
        DialogHook::msgBox(kSelectFromPopup);
        return;
    }
    // The queue and the path are each one argument: no shell reads them.
    // lpr may wait for the scheduler up to its limit: the window goes on
    // meanwhile, and its button waits until this file has gone.
    const platform::ToolCall call = UtilityMod::rawPrintCall(gport, path);
    auto *lpr = new platform::ToolRun(this);
    const QString queue = gport;
    connect(lpr, &platform::ToolRun::finished, this, [this, lpr, queue, path](const platform::ToolResult &run) {
        lpr->deleteLater();
        sendBtn1()->setEnabled(!sendFile()->text().trimmed().isEmpty());
        if (!run.succeeded()) {
            const QString said = (run.failedToStart ? run.errorText : run.output).trimmed();
            qCWarning(lcMaintenanceRaw) << "upload of" << path << "to" << queue << "failed:" << said;
            DialogHook::msgBox(QStringLiteral("The file could not be sent to the printer \"%1\".\n\n%2").arg(queue, said));
        }
    });
    sendBtn1()->setEnabled(false);
    lpr->start(call);
}
