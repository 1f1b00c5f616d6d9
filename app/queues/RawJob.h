#pragma once

#include <QByteArray>
#include <QString>

#include "ToolRun.h"

namespace UtilityMod {

// A command job that reaches the printer byte for byte: the bytes go to a
// fresh file of the given name in the user's private spool folder, which
// lpr hands to the queue unfiltered ("-l"). Printing needs no administrator,
// so lpr runs as the user and root never opens a file there.
struct RawJobResult {
    QString filePath;  // the command file, when it was written
    QString fileError; // why the file could not be written
    bool sent = false; // lpr accepted the job
    int lprExit = -1;
    QString lprOutput; // what lpr said (trimmed), for the refusal message
};
// title: the job's name in the queue (what the print queue window lists);
// empty: the file's name.
RawJobResult sendRawFile(const QString &queue, const QString &fileName, const QByteArray &bytes,
                         const QString &title = QString());

// lpr's run that hands the file to the queue unfiltered, with CUPS's own
// texts and its errors in its output; queue, path and title are one word
// each. A job of the application's own is named by what it does ("Calibrate
// Media"), not by its command file's name.
platform::ToolCall rawPrintCall(const QString &queue, const QString &path, const QString &title = QString());

} // namespace UtilityMod
