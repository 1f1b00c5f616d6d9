// Export of the chosen queue's settings to a "Printer Prefs" file, and the
// import of such a file for a new installation through the import window.
#include "Window1.h"

#include "ComboBoxPopup.h"
#include "DialogHook.h"
#include "FileTypes.h"
#include "FormControls.h"
#include "MaintenanceUi.h"
#include "Paths.h"
#include "Pictures.h"
#include "PrinterPrefs.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

using UtilityMod::Keys;

namespace {
const QString kNotCompatible = QStringLiteral("This printer is not compatible with this installer");
// No settings file comes near this; a larger one is not one.
constexpr qint64 kLargestPrefsFile = 4 * 1024 * 1024;

// The file type the start-up registered.
QString prefsFilter()
{
    return FileTypes::PrinterPrefs().filter();
}
} // namespace

void Window1::maintExportBtn_Action()
{
    const QString name = port()->Text();
    if (name.isEmpty()) {
        DialogHook::msgBox(QStringLiteral("You need to select a printer"));
        return;
    }
    const QString folder = platform::Paths::instance().ppdFolder();
    if (!QFileInfo(folder).isDir())
        return;
    const UtilityMod::PPDFileName ppd = UtilityMod::ppdFileName(name);
    if (!ppd.error.isEmpty() || !QFileInfo(folder + ppd.fileName).isFile()) {
        DialogHook::msgBox(kNotCompatible);
        return;
    }
    if (UtilityMod::getprinteroptions(name, QString(), false).result != 0) {
        DialogHook::msgBox(QStringLiteral("Error retrieving settings"));
        return;
    }
    const QString text = Maintenance::prefsFileText();
    const QString suggested = UtilityMod::printerVars->textOr(Keys::Name) + QStringLiteral(".PPrf");
    const QString path = MaintenanceUi::askSaveFile(
        {this, QStringLiteral("Choose a location to save the printer settings"), MaintenanceUi::documentsFolder(), suggested, prefsFilter()});
    if (path.isEmpty())
        return;

    // Written whole or not at all: an existing file is replaced only by a
    // complete one.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        DialogHook::msgBox(QStringLiteral("The printer settings could not be saved to %1: %2").arg(path, file.errorString()));
        return;
    }
    HelperMod::RevealInFinder(path);
    DialogHook::msgBox(QStringLiteral("Export Successful"));
}

void Window1::maintImportBtn_Action()
{
    // The model list in which the reader looks up the imported model.
    LoadModels(nullptr, printerModelPop());
    const QString path = MaintenanceUi::askOpenFile(
        {this, QStringLiteral("Select your printer settings file"), MaintenanceUi::documentsFolder(), QStringLiteral("Printer.PPrf"),
         prefsFilter()});
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!Maintenance::hasPrefsExtension(path))
        return;

    QFile file(path);
    if (QFileInfo(path).size() > kLargestPrefsFile) {
        DialogHook::msgBox(QStringLiteral("The file %1 is not a printer settings file: it is far too large.").arg(path));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        DialogHook::msgBox(QStringLiteral("The printer settings file %1 could not be read: %2").arg(path, file.errorString()));
        return;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        DialogHook::msgBox(QStringLiteral("The file %1 is not a printer settings file: it is not UTF-8 text.").arg(path));
        return;
    }
    if (text.trimmed().isEmpty())
        return;

    const Maintenance::ImportResult imported = Maintenance::applyPrefsFile(text);
    if (!imported.applied) {
        DialogHook::message(this, QMessageBox::Warning, imported.message, imported.reasons.join(QLatin1Char('\n')));
        return;
    }
    if (const MaintenanceUi::ImportWindow &window = MaintenanceUi::importWindow())
        window();
}
