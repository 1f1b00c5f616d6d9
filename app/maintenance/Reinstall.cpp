#include "Reinstall.h"

#include "HelperMod.h"
#include "InstalledPrinters.h"
#include "PrinterVars.h"
#include "QueueCommands.h"
#include "QueueNames.h"
#include "SettingsPPD.h"
#include "SharedFolderFile.h"
#include "ShellQuote.h"

#include <QFileInfo>
#include <QLoggingCategory>

using UtilityMod::Keys;

Q_LOGGING_CATEGORY(lcMaintenance, "cardovel.maintenance")

namespace Maintenance {

int reinstallKind(const QString &connection)
{
    return UtilityMod::kindForConnection(connection, true);
}

ReinstallResult reinstallQueue()
{
    ReinstallResult result;
    if (!UtilityMod::printerVars) {
        result.error = QStringLiteral("There are no printer settings to install.");
        return result;
    }
    UtilityMod::PrinterVars &record = *UtilityMod::printerVars;
    const QVariant oldLocation = record.hasKey(Keys::PPDLoc) ? record.value(Keys::PPDLoc) : QVariant();

    const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD(true);
    result.warnings = ppd.warnings;
    if (!ppd.ok) {
        result.error = ppd.error;
        return result;
    }
    result.ppdWritten = true;

    const int kind = reinstallKind(record.textOr(Keys::Connection));
    result.install = UtilityMod::Installprinter(kind, false);
    const bool queueTookIt = result.install.stage == UtilityMod::InstallResult::Installed
                             || result.install.stage == UtilityMod::InstallResult::EnableFailed;
    // The PPD folder may be written by the printer administrators: the new
    // PPD is removed or put in place from the opened folder, and a link
    // someone put under its name is never moved into the old one's place.
    const QFileInfo pending(ppd.path);
    const QString folder = pending.absolutePath();
    if (!queueTookIt) {
        // The queue still runs on the old PPD, which stays as it is.
        platform::removeSharedFile(folder, pending.fileName());
        if (oldLocation.isValid())
            record.setValue(Keys::PPDLoc, oldLocation);
        UtilityMod::GetInstalledPrinters();
        qCWarning(lcMaintenance) << "re-installation of" << record.textOr(Keys::Name)
                                 << "failed; the old PPD stays";
        return result;
    }
    // The rename replaces the old file in one step.
    const platform::SharedFileResult placed =
        platform::renameSharedFile(folder, pending.fileName(), QFileInfo(ppd.finalPath).fileName());
    if (!placed.ok) {
        result.error = QStringLiteral("The printer was installed again, but its settings file %1 could not be "
                                      "replaced: %2")
                           .arg(ppd.finalPath, placed.error);
        // Whatever now lies under the pending name goes (a link as a link).
        platform::removeSharedFile(folder, pending.fileName());
        if (oldLocation.isValid())
            record.setValue(Keys::PPDLoc, oldLocation);
        qCWarning(lcMaintenance) << result.error;
        return result;
    }
    result.ppdPlaced = true;
    record.setValue(Keys::PPDLoc, ShellQuote::shellPath(ppd.finalPath));
    // The installer read the table while the new PPD was still aside.
    UtilityMod::GetInstalledPrinters();
    return result;
}

namespace {
// The pause between labels goes into the PPD as it is typed, and no filter
// of this suite reads it (the printer keeps its own). It has the delay's
// bound, far above the few hundred the strip is used with.
constexpr double kLongestPause = 10000;
} // namespace

QString stripFieldProblem(StripField field, const QString &text)
{
    // The same check as every other typed number; the strip shows no unit,
    // and its values are stored as typed.
    switch (field) {
    case StripField::Delay:
        return UtilityMod::transferDelayProblem(text);
    case StripField::ChunkSize:
        return UtilityMod::chunkSizeProblem(text);
    case StripField::Pause:
        break;
    }
    if (text.isEmpty())
        return QString();
    return HelperMod::readTypedNumber(QStringLiteral("pause between labels"), text, {0, kLongestPause}).message;
}

} // namespace Maintenance
