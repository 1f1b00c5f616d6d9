#include "Reinstall.h"

#include "InstalledPrinters.h"
#include "PrinterVars.h"
#include "QueueNames.h"
#include "SettingsPPD.h"
#include "ShellQuote.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    const QVariant oldLocation = record.hasKey(QStringLiteral("PPDLoc")) ? record.value(QStringLiteral("PPDLoc")) : QVariant();

    const UtilityMod::MakePPDResult ppd = UtilityMod::MakePPD(true);
    result.warnings = ppd.warnings;
    if (!ppd.ok) {
        result.error = ppd.error;
        return result;
    }
    result.ppdWritten = true;

    const int kind = reinstallKind(record.textOr(QStringLiteral("Connection")));
    result.install = UtilityMod::Installprinter(kind, false);
    const bool queueTookIt = result.install.stage == UtilityMod::InstallResult::Installed
                             || result.install.stage == UtilityMod::InstallResult::EnableFailed;
    if (!queueTookIt) {
        // The queue still runs on the old PPD, which stays as it is.
        QFile::remove(ppd.path);
        if (oldLocation.isValid())
            record.setValue(QStringLiteral("PPDLoc"), oldLocation);
        UtilityMod::GetInstalledPrinters();
        qCWarning(lcMaintenance) << "re-installation of" << record.textOr(QStringLiteral("Name"))
                                 << "failed; the old PPD stays";
        return result;
    }
    // rename(2) replaces the old file in one step.
    if (std::rename(QFile::encodeName(ppd.path).constData(), QFile::encodeName(ppd.finalPath).constData()) != 0) {
        result.error = QStringLiteral("The printer was installed again, but its settings file %1 could not be "
                                      "replaced: %2")
                           .arg(ppd.finalPath, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(ppd.path);
        if (oldLocation.isValid())
            record.setValue(QStringLiteral("PPDLoc"), oldLocation);
        qCWarning(lcMaintenance) << result.error;
        return result;
    }
    result.ppdPlaced = true;
    record.setValue(QStringLiteral("PPDLoc"), ShellQuote::shellPath(ppd.finalPath));
    // The installer read the table while the new PPD was still aside.
    UtilityMod::GetInstalledPrinters();
    return result;
}

QString stripFieldProblem(const QString &label, const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    if (text.isEmpty() || number.match(text).hasMatch())
        return QString();
    return QStringLiteral("The %1 must be a number, such as 0 or 512 (\"%2\" is not).").arg(label, text);
}

} // namespace Maintenance
