#include "RawCommands.h"

#include "Installer.h"
#include "MaintenanceLog.h"
#include "PrinterVars.h"
#include "QueueConfig.h"
#include "QueueNames.h"
#include "QueueUi.h"
#include "RawJob.h"

#include <QFile>

Q_LOGGING_CATEGORY(lcMaintenanceRaw, "cardovel.maintenance.raw")

namespace Maintenance {

namespace {

// One row of a command table: the language code and the command text
// (inner line ends included; the job adds the final CR LF).
struct CommandRow {
    const char *language;
    const char *text;
};

// The printers' own calibration commands: EPL "xa", ZPL "~JC", DPL STX "K}Q",
// TSPL "AUTODETECT", Fingerprint "TESTFEED". ZPL and Fingerprint carry a
// line end of their own, so their files end in two.
constexpr CommandRow kCalibrate[] = {
    {"E", "xa"},
    {"Z", "~JC\r\n"},
    {"D", "\x02K}Q"},
    {"TSPL", "AUTODETECT"},
    {"FIN", "TESTFEED\r\n"},
};

// The factory-reset command of each language.
constexpr CommandRow kReset[] = {
    {"E", "^default"},
    {"Z", "~JR"},
    {"D", "\x01#"},
    {"EZ", "~Z"},
    {"CAB", "r"},
    {"DPC", "RESET"},
    {"TPCL", "\x1bWR"},
    {"TSPL", "INITIALPRINTER"},
    {"IPL", "D"},
    {"FIN", "REBOOT"},
};

template <size_t N>
const CommandRow *find(const CommandRow (&table)[N], const QString &language)
{
    for (const CommandRow &row : table) {
        if (language == QLatin1String(row.language))
            return &row;
    }
    return nullptr;
}

const CommandRow *rowFor(RawAction action, const QString &language)
{
    return action == RawAction::Calibrate ? find(kCalibrate, language) : find(kReset, language);
}

} // namespace

QByteArray rawCommandText(RawAction action, const QString &language, bool model78)
{
    const CommandRow *row = rowFor(action, language);
    if (!row)
        return QByteArray();
    QByteArray text(row->text);
    if (action == RawAction::Calibrate && model78 && language == QLatin1String("Z"))
        text.prepend(UtilityMod::zplControlPrefixHeader());
    return text;
}

RawJobOutcome rawCommandJob(const QString &queue, const QString &fileName, const QByteArray &text, const QString &title,
                            int waitMs)
{
    return rawBytesJob(queue, fileName, text + QByteArray("\r\n"), title, waitMs);
}

QString rawActionTitle(RawAction action)
{
    // The buttons' own captions.
    return action == RawAction::Calibrate ? QStringLiteral("Calibrate Media") : QStringLiteral("Reset Printer To Defaults");
}

RawJobOutcome rawBytesJob(const QString &queue, const QString &fileName, const QByteArray &bytes, const QString &title,
                          int waitMs)
{
    RawJobOutcome out;
    const QString problem = UtilityMod::queueNameProblem(queue);
    if (!problem.isEmpty()) {
        out.message = QStringLiteral("\"%1\" is not a printer queue name: %2.").arg(queue, problem);
        qCWarning(lcMaintenanceRaw) << "raw command not sent:" << out.message;
        return out;
    }
    const UtilityMod::RawJobResult job = UtilityMod::sendRawFile(queue, fileName, bytes, title);
    out.filePath = job.filePath;
    out.sent = job.sent;
    if (!job.fileError.isEmpty()) {
        out.message = QStringLiteral("The command could not be written: %1").arg(job.fileError);
    } else if (!job.sent) {
        out.message = QStringLiteral("The command could not be sent to the printer \"%1\".\n\n%2")
                          .arg(queue, QueueConfig::explainToolFailure(job.lprOutput));
    }
    if (!out.message.isEmpty())
        qCWarning(lcMaintenanceRaw) << "raw command to" << queue << ":" << out.message;
    // lpr has handed the bytes to the scheduler when it returns; the wait is
    // the printer's time to act before the next command.
    UtilityMod::queueUi().letEventsRun(waitMs);
    if (!out.filePath.isEmpty())
        QFile::remove(out.filePath);
    return out;
}

} // namespace Maintenance
