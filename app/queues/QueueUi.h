#pragma once

#include <QPointer>
#include <QObject>
#include <QString>
#include <functional>

namespace UtilityMod {

// What the queue operations need of the windows: message boxes, the shared
// yes/no window, the two test-print choosers and the main window's install
// status display. The windows library provides the real one (QueueDialogs);
// the logic never includes a widget header.
class QueueUi {
public:
    virtual ~QueueUi() = default;
    // A message box with OK only; returns when it has closed.
    virtual void message(const QString &text) = 0;
    // A message box with OK and Cancel; true for OK.
    virtual bool askOkCancel(const QString &text) = 0;
    // The shared yes/no window with its own question ("Are you sure you want
    // to delete this printer?"); its answer arrives in App::retstr.
    virtual void showAnswerWindow() = 0;
    // The test label size chooser over the main window, Cancel hidden;
    // returns its response (the chosen index as decimal text, or "").
    virtual QString chooseTestLabelSize() = 0;
    // The test document chooser over the main window; Cancel shown only when
    // cancelVisible. The choice arrives in UtilityMod::extractionImage.
    virtual void chooseTestDocument(bool cancelVisible) = 0;
    // Whether the main window reference holds the main window.
    virtual bool hasMainWindow() = 0;
    // The main window's install status display.
    virtual void installStatus(int state) = 0;
    // Lets user-interface events run for the given time (0: once).
    virtual void letEventsRun(int milliseconds) = 0;
    // Whether the Option (Alt) key is held down at this moment.
    virtual bool optionKeyDown() = 0;
};

// The interface in use. Until the windows library installs its own, a quiet
// one that answers every question with its default and shows nothing.
QueueUi &queueUi();
void setQueueUi(QueueUi *ui);

// The main window, stored by its start-up sequence; never cleared. It is
// the parent of the test-print choosers.
extern QPointer<QObject> MainWindow;
// The main window's install status operation, stored with MainWindow.
extern std::function<void(int)> mainWindowInstallStatus;

// The sample page of the extraction set-up (a PDF, JPEG or PNG path; empty
// for none). The test document chooser writes it; the test label prints it.
extern QString extractionImage;

} // namespace UtilityMod
