#include "Installer.h"

#include "App.h"
#include "DriverMod.h"
#include "InstalledPrinters.h"
#include "MainMod.h"
#include "Paths.h"
#include "PpdHandover.h"
#include "PrinterVars.h"
#include "QueueCommands.h"
#include "QueueConfig.h"
#include "QueueNames.h"
#include "QueueUi.h"
#include "RawJob.h"
#include "ShellQuote.h"
#include "System.h"
#include "TestLabel.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

using UtilityMod::Keys;

namespace UtilityMod {

namespace {

const QString kCalibrateHead = QStringLiteral(
    "Calibrating - Click OK to start calibration\n\n"
    "We will now calibrate your printer. It may make a strange noise and it will output some blank labels\n\n");
const QString kSkippable = kCalibrateHead + QStringLiteral("Click Cancel to skip this if you have already done it");
const QString kMandatory = kCalibrateHead + QStringLiteral("This is important or your labels will not print correctly");

// Removes the PPD files of a queue from the PPD folder; returns those that
// stayed.
QStringList removePpdsOfQueue(const QString &queue, QStringList &removed)
{
    QStringList kept;
    const QString folder = platform::Paths::instance().ppdFolder();
    if (!QFileInfo(folder).isDir())
        return kept;
    for (const QString &failure : DriverMod::enableWriting(QFileInfo(folder)).failures)
        queueUi().message(failure);
    for (const QString &ppd : ppdFilesOfQueue(queue)) {
        QFile file(ppd);
        if (file.remove()) {
            removed << ppd;
        } else {
            qCWarning(lcQueues) << "cannot remove" << ppd << ":" << file.errorString();
            kept << ppd;
        }
    }
    return kept;
}

} // namespace

platform::RootRequest lpadminRequest(const Command &lpadmin)
{
    // lpadmin's complaints reach the output: the broker takes its standard
    // error there, as for every CUPS tool that changes something.
    return {QFileInfo(lpadmin.program).fileName(), lpadmin.arguments};
}

platform::RootRequest withQueue(const platform::RootRequest &tool, const QString &queue)
{
    return {tool.verb, tool.arguments + QStringList{queue}};
}

QList<platform::RootRequest> queueRemovalTools()
{
    return {platform::toolRequest(platform::Tool::Lpoptions, {QStringLiteral("-x")}),
            platform::toolRequest(platform::Tool::CupsReject, {}), platform::toolRequest(platform::Tool::CupsDisable, {}),
            platform::toolRequest(platform::Tool::Lpadmin, {QStringLiteral("-x")})};
}

QStringList acceptAndEnable(const QString &queue)
{
    QStringList failures;
    for (const platform::Tool tool : {platform::Tool::CupsAccept, platform::Tool::CupsEnable}) {
        const platform::RootRequest request = platform::toolRequest(tool, {queue});
        const platform::ToolResult answer = MainMod::runAsRoot(request);
        if (App::quiter || MainMod::pieceCancelled())
            break;
        if (answer.exitStatus != 0)
            failures << request.verb + QStringLiteral(": ")
                    + (answer.ran() ? answer.output.trimmed() : answer.errorText);
    }
    return failures;
}

bool shouldCalibrate(const PrinterVars &record, bool testPrint, bool optionKeyDown, int kind)
{
    if (record.hasKey(Keys::cupsModel) && record.text(Keys::cupsModel) == QLatin1String("764"))
        return false;
    if (record.text(Keys::defEdge) != QLatin1String("0"))
        return false;
    if (!testPrint)
        return false;
    if (record.boolean(Keys::isShared))
        return false;
    if (optionKeyDown)
        return false;
    return kind != KindBonjour;
}

QByteArray zplControlPrefixHeader()
{
    return QByteArray("\x10" "CT~~CD,~CC^~CT~\r\n");
}

bool isZplModel78(const PrinterVars &record)
{
    return record.hasKey(Keys::cupsModel) && record.integer(Keys::cupsModel) == 78;
}

QByteArray calibrationBytes(const QString &language, const PrinterVars &record)
{
    if (language.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
        return QByteArray("xa\r\n");
    if (language.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        return (isZplModel78(record) ? zplControlPrefixHeader() : QByteArray()) + QByteArray("~JC\r\n");
    }
    if (language.compare(QLatin1String("FIN"), Qt::CaseInsensitive) == 0)
        return QByteArray("TESTFEED\r\n");
    return QByteArray();
}

CalibrationResult incalibrate(const QString &queue, const QString &language)
{
    CalibrationResult result;
    QueueUi &ui = queueUi();
    ui.letEventsRun(0);

    QByteArray bytes;
    if (language.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        ui.message(kMandatory);
        bytes = calibrationBytes(language, *printerVars);
    } else if (language.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0
               || language.compare(QLatin1String("FIN"), Qt::CaseInsensitive) == 0) {
        if (ui.askOkCancel(kSkippable))
            bytes = calibrationBytes(language, *printerVars);
    }
    // A language without a calibration command, or a declined question:
    // nothing to send. An empty job is refused by lpr, and telling the user
    // that "the calibration could not be sent" would be wrong.
    if (bytes.isEmpty())
        return result;

    const RawJobResult job = sendRawFile(queue, QStringLiteral("spool.txt"), bytes, QStringLiteral("Calibrate Media"));
    if (!job.fileError.isEmpty()) {
        qCWarning(lcQueues) << "calibration of" << queue << ":" << job.fileError;
        ui.message(QStringLiteral("The calibration could not be sent to the printer \"%1\".\n\n%2").arg(queue, job.fileError));
        return result;
    }
    result.filePath = job.filePath;
    result.bytes = bytes;
    result.sent = job.sent;
    if (!result.sent) {
        qCWarning(lcQueues) << "calibration of" << queue << ": lpr ended with" << job.lprExit << job.lprOutput;
        ui.message(QStringLiteral("The calibration could not be sent to the printer \"%1\".\n\n%2")
                       .arg(queue, QueueConfig::explainToolFailure(job.lprOutput)));
    }
    ui.letEventsRun(1000);
    return result;
}

InstallResult Installprinter(int kind, bool testPrint)
{
    InstallResult result;
    QueueUi &ui = queueUi();
    try {
        if (!printerVars)
            return result;
        PrinterVars &record = *printerVars;
        const InstallPlan plan = planInstall(record, kind, platform::osVersion());
        if (!plan.ok) {
            result.stage = InstallResult::Refused;
            result.message = plan.error;
            qCWarning(lcQueues) << "installation refused:" << plan.error;
            ui.message(plan.error);
            return result;
        }
        result.queueName = plan.queueName;

        // lpadmin, cupsaccept and cupsenable: three requests, each waiting
        // for its answer, through one root broker. A cancelled password
        // prompt ends the installation; the wizard stays for another try.
        std::optional<MainMod::RootSession> rootSession(std::in_place, MainMod::OnCancel::EndPiece);
        const auto endCancelled = [&] {
            rootSession.reset();
            result.message = QStringLiteral("The printer queue \"%1\" was not installed.\n\n%2")
                                 .arg(plan.queueName, MainMod::cancelledText());
            ui.message(result.message);
            return result;
        };
        // Root's lpadmin reads a private copy of the PPD, never the PPD
        // folder's file by its path; the copy goes once lpadmin is done.
        platform::ToolResult lpadmin;
        {
            const PpdHandover ppd(plan.lpadmin, plan.ppdPath);
            if (!ppd.ok()) {
                result.stage = InstallResult::Refused;
                result.message = ppd.error();
                qCWarning(lcQueues) << "installation refused:" << ppd.error();
                ui.message(ppd.error());
                return result;
            }
            lpadmin = MainMod::runAsRoot(lpadminRequest(ppd.lpadmin()));
        }
        if (App::quiter)
            return result;
        if (MainMod::pieceCancelled())
            return endCancelled();
        result.lpadmin = judgeLpadminAnswer(lpadmin.output, lpadmin.exitStatus);
        if (result.lpadmin.kind != LpadminOutcome::Success) {
            rootSession.reset(); // root is not held while the message shows
            result.stage = InstallResult::LpadminFailed;
            result.message = QueueConfig::explainToolFailure(result.lpadmin.message);
            qCWarning(lcQueues) << "lpadmin failed for queue" << plan.queueName << ":" << result.lpadmin.normalised;
            ui.message(result.message);
            // The queue may exist in part; the table shows what is there.
            if (result.lpadmin.kind == LpadminOutcome::Unrecognised)
                GetInstalledPrinters();
            return result;
        }

        // Accept and enable: a queue that does neither prints nothing, so a
        // failure here is the end of the installation, reported as such.
        const QStringList failures = acceptAndEnable(plan.queueName);
        if (App::quiter)
            return result;
        if (MainMod::pieceCancelled())
            return endCancelled();
        rootSession.reset();
        GetInstalledPrinters();
        if (!failures.isEmpty()) {
            result.stage = InstallResult::EnableFailed;
            result.message = QStringLiteral("The printer queue \"%1\" was created, but CUPS could not make it "
                                            "accept and print jobs:\n\n%2")
                                 .arg(plan.queueName, QueueConfig::explainToolFailure(failures.join(QLatin1Char('\n'))));
            qCWarning(lcQueues) << result.message;
            ui.message(result.message);
            return result;
        }
        result.stage = InstallResult::Installed;

        if (shouldCalibrate(record, testPrint, ui.optionKeyDown(), kind)) {
            result.calibrated = incalibrate(plan.queueName, record.text(Keys::Language)).sent;
        }
        ui.letEventsRun(100);
        if (kind == KindBonjour) {
            // The other roads say it with their test label; this one says it
            // here, before the completion page.
            result.message = QStringLiteral("The printer \"%1\" has been installed.\n\nWe cannot print a test label "
                                            "please try printing from where you want to print")
                                 .arg(plan.displayName.isEmpty() ? plan.queueName : plan.displayName);
            ui.message(result.message);
            testPrint = false;
        }
        if (testPrint && !ui.optionKeyDown()) {
            if (ui.hasMainWindow())
                ui.installStatus(2);
            result.testLabel = true;
            PrintTestLabel(plan.queueName, false);
        } else if (ui.hasMainWindow()) {
            ui.installStatus(1);
        }
    } catch (const KeyNotFound &missing) {
        // A record without a value the installation needs: said, not
        // swallowed, so the install page does not wait for ever.
        result.message = (result.stage == InstallResult::Installed
                              ? QStringLiteral("The printer queue was installed, but the steps after it stopped: "
                                               "its settings hold no value for \"%1\".")
                              : QStringLiteral("The printer could not be installed: its settings hold no value for \"%1\"."))
                             .arg(missing.key);
        qCWarning(lcQueues) << "installation ended:" << result.message;
        ui.message(result.message);
    } catch (const std::exception &error) {
        result.message = QStringLiteral("The installation of the printer stopped: %1").arg(QString::fromLocal8Bit(error.what()));
        qCWarning(lcQueues) << "installation ended:" << error.what();
        ui.message(result.message);
    }
    return result;
}

namespace {
// The question window holds two lines: a name longer than this is cut.
constexpr int kLongestShownName = 40;

QString shortened(const QString &name)
{
    return name.size() <= kLongestShownName ? name : name.left(kLongestShownName - 1) + QChar(0x2026);
}
} // namespace

QString deleteQuestion(const QString &queue, const QString &shownName)
{
    const QString shown = shownName.trimmed().isEmpty() ? queue : shownName.trimmed();
    const QString named = shown == queue ? QStringLiteral("\"%1\"").arg(shortened(shown))
                                         : QStringLiteral("\"%1\" (queue %2)").arg(shortened(shown), shortened(queue));
    return QStringLiteral("Are you sure you want to delete the printer %1? This cannot be undone.").arg(named);
}

DeleteResult DeletePrinter(const QString &queue, bool quiet, const QString &shownName)
{
    DeleteResult result;
    QueueUi &ui = queueUi();
    if (queue.isEmpty()) {
        result.message = QStringLiteral("You need to select a printer");
        ui.message(result.message);
        return result;
    }
    // A name CUPS cannot hold names no queue; "@" would even send the
    // commands to another server.
    const QString problem = queueNameProblem(queue);
    if (!problem.isEmpty()) {
        result.message = QStringLiteral("\"%1\" is not a printer queue name: %2.").arg(queue, problem);
        ui.message(result.message);
        return result;
    }
    if (!quiet) {
        // What cannot be undone names what it acts on.
        App::retstr = deleteQuestion(queue, shownName);
        ui.showAnswerWindow();
        if (App::retstr == QLatin1String("no"))
            return result;
    }

    // The four requests are one maintenance step: one root broker. A
    // cancelled password prompt ends the step, said once.
    std::optional<MainMod::RootSession> rootSession(std::in_place, MainMod::OnCancel::EndPiece);
    const QList<platform::RootRequest> tools = queueRemovalTools();
    platform::ToolResult lpadmin;
    for (int i = 0; i < 4; ++i) {
        lpadmin = MainMod::runAsRoot(withQueue(tools.at(i), queue));
        ui.letEventsRun(1);
        if (MainMod::pieceCancelled()) {
            rootSession.reset();
            result.message = QStringLiteral("The printer \"%1\" was not deleted.\n\n%2").arg(queue, MainMod::cancelledText());
            ui.message(result.message);
            return result;
        }
        if (!lpadmin.ran()) {
            if (i == 3) {
                result.message = QStringLiteral("Unable to delete printer");
                ui.message(result.message);
            }
            return result;
        }
    }
    rootSession.reset();
    // Deleted means CUPS no longer knows the queue. A failed lpadmin -x is
    // no deletion, even when the queue is not there: the name may simply be
    // the wrong one, and the real queue would stay behind a "Printer deleted".
    // The last request of the loop is lpadmin -x.
    const int lpadminStatus = lpadmin.exitStatus;
    const QString lpadminAnswer = lpadmin.output.trimmed();
    const QueueConfig::QueueKnown known = QueueConfig::cupsKnowsQueue(queue);
    if (lpadminStatus != 0 && known == QueueConfig::QueueKnown::No) {
        result.message = QStringLiteral("There is no printer queue \"%1\" in CUPS, so no printer was deleted.").arg(queue);
        qCWarning(lcQueues) << "lpadmin -x" << queue << "failed; CUPS does not know the queue:" << lpadminAnswer;
        if (!quiet) {
            // The PPDs that name this queue stand for nothing any more: they
            // go, so the printer list no longer offers a queue that is not there.
            QStringList removed;
            const QStringList kept = removePpdsOfQueue(queue, removed);
            result.removedPpds = removed;
            if (!removed.isEmpty())
                result.message += QStringLiteral(" Its leftover settings file was removed from the list of printers.");
            if (!kept.isEmpty())
                result.message += QStringLiteral(" Its leftover settings file could not be removed:\n\n%1")
                                      .arg(kept.join(QLatin1Char('\n')));
        }
        ui.message(result.message);
        return result;
    }
    if (lpadminStatus != 0 || known != QueueConfig::QueueKnown::No) {
        result.message = QStringLiteral("Unable to delete printer");
        const QString explained = QueueConfig::explainToolFailure(lpadminAnswer);
        if (!explained.isEmpty())
            result.message += QStringLiteral("\n\n") + explained;
        qCWarning(lcQueues) << "lpadmin -x" << queue << "ended with" << lpadminStatus << lpadminAnswer
                            << "; the queue may still be there";
        ui.message(result.message);
        return result;
    }
    result.deleted = true;
    if (quiet)
        return result;

    // The queue is gone; its PPD goes too, and one that stays is told, not
    // hidden behind "Printer deleted": the installed-printer table would
    // list the queue again from it.
    const QStringList kept = removePpdsOfQueue(queue, result.removedPpds);
    result.message = kept.isEmpty()
        ? QStringLiteral("Printer deleted")
        : QStringLiteral("The printer was deleted, but its settings file could not be removed:\n\n%1")
              .arg(kept.join(QLatin1Char('\n')));
    ui.message(result.message);
    ui.letEventsRun(10);
    return result;
}

} // namespace UtilityMod
