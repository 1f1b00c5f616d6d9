/*
 * Holds four process-wide callbacks and the dialog, record and busy-window helpers that the
 * Maintenance tab's handlers call. The extraction and import callbacks are only stored and handed
 * back, so a caller tests for an empty one before calling it. The two file callbacks are used
 * here: when one is empty, the request goes to a Qt dialog built for that call.
 */
#include "MaintenanceUi.h"

#include "DialogHook.h"
#include "Reinstall.h"
#include "SettingsPPD.h"
#include "SmallWindows.h"
#include "Window1.h"
#include "Controls.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace MaintenanceUi {

namespace {
ExtractionModifier g_extraction;
ImportWindow g_import;
FileDialog g_save;
FileDialog g_open;

// Non-native dialogs: the same on every desktop, and drivable offscreen.
QString runDialog(const FileDialogRequest &r, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(r.parent, QString(), r.folder, r.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, r.prompt);
    dialog.setWindowTitle(r.prompt);
    // Qt adds the suffix only to a name typed without one: "Office" comes back as "Office.PPrf",
    // while "Office.txt" stays as it is.
    if (mode == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(QStringLiteral("PPrf"));
    if (!r.suggestedName.isEmpty())
        dialog.selectFile(r.suggestedName);
    if (DialogHook::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
} // namespace

void setExtractionModifier(ExtractionModifier modifier) { g_extraction = std::move(modifier); }
const ExtractionModifier &extractionModifier() { return g_extraction; }
void setImportWindow(ImportWindow window) { g_import = std::move(window); }
const ImportWindow &importWindow() { return g_import; }
void setSaveDialog(FileDialog dialog) { g_save = std::move(dialog); }
void setOpenDialog(FileDialog dialog) { g_open = std::move(dialog); }

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString askSaveFile(const FileDialogRequest &request)
{
    // A registered callback replaces the dialog entirely, so the suffix and file mode set in
    // runDialog do not apply to its answer.
    return g_save ? g_save(request) : runDialog(request, QFileDialog::AcceptSave);
}

QString askOpenFile(const FileDialogRequest &request)
{
    return g_open ? g_open(request) : runDialog(request, QFileDialog::AcceptOpen);
}

int reloadRecord(const QString &name)
{
    const UtilityMod::ReadBackResult read = UtilityMod::getprinteroptions(name, QString(), false);
    // A failure without a message shows nothing here; the caller learns of it only from the
    // nonzero result.
    if (read.result != 0 && !read.message.isEmpty())
        DialogHook::msgBox(read.message);
    return read.result;
}

void showBusyWindow()
{
    Window1 *w = Window1::instance();
    if (w->loader)
        w->loader->ShowBusyWithin(w);
}

void hideBusyWindow()
{
    if (loadingWin *busy = Window1::instance()->loader)
        busy->HideBusy();
}

bool reinstallWithBusyWindow()
{
    showBusyWindow();
    const Maintenance::ReinstallResult result = Maintenance::reinstallQueue();
    // Hidden before any message box, which would otherwise wait for an answer with the busy window
    // still up.
    hideBusyWindow();
    for (const QString &warning : result.warnings)
        DialogHook::msgBox(warning);
    if (!result.error.isEmpty())
        DialogHook::msgBox(result.error);
    return result.ppdPlaced;
}

} // namespace MaintenanceUi
