#pragma once

#include <QByteArray>
#include <QString>

#include "QueueCommands.h"

namespace UtilityMod {
class PrinterVars;
}

// The queue work of the media type window's Update: the temporary queue of
// a printer that has none yet, opening a queue for jobs, handing it the
// media command and watching it empty. No widgets: the window shows the
// messages these return.
namespace PrinterSettings {

// The temporary queue's fixed name and description.
extern const char *const kTempQueueName;
extern const char *const kTempQueueDescription;

// A step's outcome; message is for the user when !ok (and may be set for a
// warning when ok).
struct StepResult {
    bool ok = false;
    QString message;
};

// The device URI of the temporary queue from the record's "Backend": a
// vusb URI gets "&Opt=BXVG", "port" is the local listener.
QString tempQueueUri(const QString &backend);
// The lpadmin call that makes the temporary queue, each value one argument.
UtilityMod::Command tempQueueCommand(const QString &uri, const QString &ppdPath);

// Whether the scheduler knows a queue of the name (lpstat run as the user),
// and if so its description.
struct QueueLookup {
    bool exists = false;
    QString description;
};
QueueLookup lookUpQueue(const QString &queue);

// Makes the temporary queue from the bundle's pass-through PPD and the
// record's "Backend" through the root broker. Refused when a queue of
// the name that is not a temporary queue of ours exists: it belongs to the
// user and must survive the deletion that follows the send.
StepResult createTempQueue(const UtilityMod::PrinterVars &record);
// cupsaccept and cupsenable as root; a queue that does neither prints nothing.
StepResult openQueue(const QString &queue);

// The command file and lpr's handing-over of it.
struct SendResult {
    bool sent = false;
    QString filePath; // the command file, when it was written
    QString message;
};
// Writes the bytes to the command file in the user's private spool folder
// and hands it to the queue raw (lpr -l) as the user.
SendResult sendRaw(const QString &queue, const QByteArray &bytes);
// Whether the installation wizard's label-type step opens the media type
// window: the ColorWorks edition's models with CUPS model code 28, 280, 281
// or 282, which need their media set before they print.
bool wizardAsksMediaType(const QString &driverType, const QString &cupsModel);

// The command file's name in the private spool folder.
extern const char *const kCommandFileName;

} // namespace PrinterSettings
