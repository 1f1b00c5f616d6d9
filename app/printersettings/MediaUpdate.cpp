/*
 * Prepares a print queue and hands it raw bytes: one step looks a queue up, one builds the
 * temporary queue through lpadmin as root, one opens a queue for jobs and one sends a command
 * file. The caller chooses the order; of these steps, only the building of the temporary queue
 * runs another, the look-up. Results start out as failures and turn to ok or sent in a step's last
 * lines, so an early return always reads as not done. Messages are ready for the user, while tool
 * details go to the log.
 */
#include "MediaUpdate.h"

#include "App.h"
#include "Installer.h"
#include "LpadminOutcome.h"
#include "MainMod.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "QueueConfig.h"
#include "QueueNames.h"
#include "RawJob.h"
#include "System.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

using UtilityMod::Keys;

Q_LOGGING_CATEGORY(lcPrinterSettings, "cardovel.printersettings")

namespace PrinterSettings {

const char *const kTempQueueName = "tempPrinterEpson";
const char *const kTempQueueDescription = "Dunmere Epson Install Printer";
const char *const kCommandFileName = "reset.txt";

namespace {
// What a cancelled password prompt leaves the label type update with.
QString cancelledUpdateText()
{
    return QStringLiteral("The label type was not set.\n\n") + MainMod::cancelledText();
}
} // namespace

// Both tests must hold. The model is compared as a whole once blanks around it are trimmed, so "
// 280 " matches and "2800" does not.
bool wizardAsksMediaType(const QString &driverType, const QString &cupsModel)
{
    static const QStringList models{QStringLiteral("28"), QStringLiteral("280"), QStringLiteral("281"),
                                    QStringLiteral("282")};
    return driverType == QLatin1String("Epson Colorworks") && models.contains(cupsModel.trimmed());
}

// "port" must be the whole text, while "vusb:" may stand anywhere in it. The option is joined with
// "&", so a vusb URI is expected to carry a query already. Other text, an empty one included, goes
// back unchanged.
QString tempQueueUri(const QString &backend)
{
    if (backend == QLatin1String("port"))
        return QStringLiteral("socket://localhost:6631");
    if (backend.contains(QLatin1String("vusb:")))
        return backend + QStringLiteral("&Opt=BXVG");
    return backend;
}

// The description given with -D is the mark by which createTempQueue later knows the queue as its
// own, so the two must use the same constant.
UtilityMod::Command tempQueueCommand(const QString &uri, const QString &ppdPath)
{
    return {platform::toolPath(platform::Tool::Lpadmin),
            {QStringLiteral("-p"), QString::fromLatin1(kTempQueueName), QStringLiteral("-v"), uri,
             QStringLiteral("-P"), ppdPath, QStringLiteral("-D"), QString::fromLatin1(kTempQueueDescription),
             QStringLiteral("-o"), QStringLiteral("printer-is-shared=false")}};
}

// A local scheduler lists one queue at once; 20 seconds covers a busy one.
constexpr int kLookUpLimitMs = 20000;

// An lpstat that fails or runs out of time gives the same answer as an absent queue: exists false
// and an empty description.
QueueLookup lookUpQueue(const QString &queue)
{
    QueueLookup found;
    platform::ToolCall call = QueueConfig::cupsToolCall(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-p"), queue});
    call.timeLimitMs = kLookUpLimitMs;
    const platform::ToolResult lpstat = platform::runTool(call);
    if (!lpstat.succeeded())
        return found;
    const QString out = lpstat.output;
    // The blank after the name keeps a longer name from matching: a look-up of "label" must not
    // accept "printer label2 ...".
    found.exists = out.startsWith(QStringLiteral("printer ") + queue + QLatin1Char(' '));
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        // 12 is the length of "Description:"; the trim then drops the blank that follows it.
        if (t.startsWith(QLatin1String("Description:")))
            found.description = t.mid(12).trimmed();
    }
    return found;
}

StepResult createTempQueue(const UtilityMod::PrinterVars &record)
{
    StepResult result;
    const QString name = QString::fromLatin1(kTempQueueName);
    const QueueLookup existing = lookUpQueue(name);
    // lpadmin -p on an existing name changes that queue, so the description has to match before
    // the name is reused. A temporary queue left from an earlier run passes and is set up again.
    if (existing.exists && existing.description != QLatin1String(kTempQueueDescription)) {
        result.message = QStringLiteral("A printer named \"%1\" is already installed. It is not a temporary printer "
                                        "of this application and is left as it is; please rename it and try again.")
                             .arg(name);
        return result;
    }
    // The bundle's own copy: root's lpadmin reads no file that another
    // user could replace.
    const QString ppd = QDir(platform::Paths::instance().resourcesFolder()).filePath(QStringLiteral("pdf.ppd"));
    if (!QFileInfo(ppd).isFile()) {
        result.message = QStringLiteral("The printer description \"%1\" is missing; please reinstall the application.")
                             .arg(ppd);
        return result;
    }
    const UtilityMod::Command lpadmin =
        tempQueueCommand(tempQueueUri(record.textOr(Keys::Backend)), ppd);
    const platform::ToolResult run = MainMod::runAsRoot(UtilityMod::lpadminRequest(lpadmin));
    // While the application is quitting the step ends as not ok with an empty message, which
    // leaves the caller nothing to show.
    if (App::quiter)
        return result;
    // Asked before the output is judged, so that a cancelled password prompt is not reported as an
    // lpadmin error.
    if (MainMod::pieceCancelled()) {
        result.message = cancelledUpdateText();
        return result;
    }
    const UtilityMod::LpadminOutcome outcome =
        UtilityMod::judgeLpadminAnswer(run.output, run.exitStatus, UtilityMod::LpadminTask::Communicating);
    if (outcome.kind != UtilityMod::LpadminOutcome::Success) {
        qCWarning(lcPrinterSettings) << "lpadmin failed for" << name << ":" << outcome.normalised;
        result.message = QueueConfig::explainToolFailure(outcome.message);
        return result;
    }
    result.ok = true;
    return result;
}

// The name is checked before it reaches a command run as root. An empty failure list from
// acceptAndEnable is success; several failures are joined, one to a line, into a single message.
StepResult openQueue(const QString &queue)
{
    StepResult result;
    const QString problem = UtilityMod::queueNameProblem(queue);
    if (!problem.isEmpty()) {
        result.message = QStringLiteral("\"%1\" is not a printer queue name: %2.").arg(queue, problem);
        return result;
    }
    const QStringList failures = UtilityMod::acceptAndEnable(queue);
    if (App::quiter)
        return result;
    if (MainMod::pieceCancelled()) {
        result.message = cancelledUpdateText();
        return result;
    }
    if (!failures.isEmpty()) {
        result.message = QStringLiteral("The printer \"%1\" could not be made to accept and print jobs:\n\n%2")
                             .arg(queue, QueueConfig::explainToolFailure(failures.join(QLatin1Char('\n'))));
        qCWarning(lcPrinterSettings) << result.message;
        return result;
    }
    result.ok = true;
    return result;
}

// An empty filePath beside a message means that nothing was handed over: the name was refused or
// the file not written. A filePath with sent false means that lpr failed.
SendResult sendRaw(const QString &queue, const QByteArray &bytes)
{
    SendResult result;
    const QString problem = UtilityMod::queueNameProblem(queue);
    if (!problem.isEmpty()) {
        result.message = QStringLiteral("\"%1\" is not a printer queue name: %2.").arg(queue, problem);
        return result;
    }
    const UtilityMod::RawJobResult job =
        UtilityMod::sendRawFile(queue, QString::fromLatin1(kCommandFileName), bytes, QStringLiteral("Set Media Type"));
    if (!job.fileError.isEmpty()) {
        result.message = QStringLiteral("The media command could not be written: %1").arg(job.fileError);
        return result;
    }
    // Set before lpr's outcome is looked at, so the caller learns the path of the file even when
    // the sending failed.
    result.filePath = job.filePath;
    if (!job.sent) {
        qCWarning(lcPrinterSettings) << "lpr to" << queue << "ended with" << job.lprExit << job.lprOutput;
        result.message = QStringLiteral("The media type could not be sent to the printer \"%1\".\n\n%2")
                             .arg(queue, QueueConfig::explainToolFailure(job.lprOutput));
        return result;
    }
    result.sent = true;
    return result;
}

} // namespace PrinterSettings
