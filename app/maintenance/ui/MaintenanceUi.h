#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the Maintenance tab's handlers on the main window share, and the
// seams through which they reach windows that other folders build.
namespace MaintenanceUi {

// The extraction window's modal entry for an installed queue
// (ExtracWindow.ModifyExtraction): true when the user saved extraction
// settings into the record. The extraction windows register it; until then
// Adjust Extraction Settings has nothing to open and does nothing.
using ExtractionModifier = std::function<bool()>;
void setExtractionModifier(ExtractionModifier modifier);
const ExtractionModifier &extractionModifier();

// The import window (printerSelWindow), shown modally after a settings file
// has been applied; it installs the imported printer or is cancelled. The
// import windows register it; until then the import ends after applying.
using ImportWindow = std::function<void()>;
void setImportWindow(ImportWindow window);
const ImportWindow &importWindow();

// The file dialogs of the export and the import: the path chosen, or "" when
// the user cancelled. Tests replace them.
struct FileDialogRequest {
    QWidget *parent = nullptr;
    QString prompt;
    QString folder;        // initial folder
    QString suggestedName; // the save dialog's name, the open dialog's suggestion
    QString filter;        // Qt name filter
};
using FileDialog = std::function<QString(const FileDialogRequest &request)>;
void setSaveDialog(FileDialog dialog);
void setOpenDialog(FileDialog dialog);
// The user's Documents folder, where the tab's file dialogs start.
QString documentsFolder();
QString askSaveFile(const FileDialogRequest &request);
QString askOpenFile(const FileDialogRequest &request);

// Reloads the settings record from the PPD of the queue shown as name
// (getprinteroptions with empty text): 0 when read; otherwise the reader's
// message, when it has one, has been shown.
int reloadRecord(const QString &name);

// The main window's busy window (loader) over the main window with its
// wheel turning, and away again; nothing when the window has none.
void showBusyWindow();
void hideBusyWindow();

// The queue re-installation of the Maintenance tab, under the main window's
// busy window; shows what the PPD writer reports. True when the queue was
// made again with the new PPD.
bool reinstallWithBusyWindow();

} // namespace MaintenanceUi
