#include "RawJob.h"

#include "PrivateSpool.h"
#include "QueueConfig.h"
#include "System.h"
#include "ToolRun.h"

namespace UtilityMod {

platform::ToolCall rawPrintCall(const QString &queue, const QString &path, const QString &title)
{
    QStringList arguments{QStringLiteral("-l"), QStringLiteral("-P"), queue};
    if (!title.isEmpty())
        arguments << QStringLiteral("-T") << title;
    arguments << path;
    platform::ToolCall call = QueueConfig::cupsToolCall(platform::toolPath(platform::Tool::Lpr), arguments);
    call.errorsIntoOutput = true;
    // lpr hands the job to the scheduler and is done in a moment; a
    // scheduler that hangs must not freeze the windows for the time limit.
    call.keepEventsRunning = true;
    return call;
}

RawJobResult sendRawFile(const QString &queue, const QString &fileName, const QByteArray &bytes, const QString &title)
{
    RawJobResult out;
    // A fresh file: an older one is deleted first, so the file never holds
    // two commands, and nobody else can put a link in its place between the
    // write and lpr's read.
    const PrivateFile file = writePrivateFile(fileName, bytes);
    if (!file.ok()) {
        out.fileError = file.error;
        return out;
    }
    out.filePath = file.path;
    const platform::ToolResult run = platform::runTool(rawPrintCall(queue, file.path, title));
    out.lprExit = run.exitStatus;
    out.lprOutput = run.output.trimmed();
    out.sent = run.succeeded();
    return out;
}

} // namespace UtilityMod
