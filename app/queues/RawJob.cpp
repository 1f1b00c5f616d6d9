#include "RawJob.h"

#include "PrivateSpool.h"
#include "QueueConfig.h"
#include "ShellQuote.h"
#include "System.h"

namespace UtilityMod {

RawJobResult sendRawFile(const QString &queue, const QString &fileName, const QByteArray &bytes)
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
    const platform::PlainShellResult run =
        platform::plainShell(QueueConfig::cupsLocalePrefix() + QStringLiteral("/usr/bin/lpr -l -P ")
                             + ShellQuote::word(queue) + QLatin1Char(' ') + ShellQuote::shellPath(file.path)
                             + QStringLiteral(" 2>&1"));
    out.lprExit = run.exitCode;
    out.lprOutput = run.output.trimmed();
    out.sent = run.exitCode == 0;
    return out;
}

} // namespace UtilityMod
