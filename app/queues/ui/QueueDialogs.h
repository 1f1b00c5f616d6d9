#pragma once

#include "QueueUi.h"

class QWidget;

// The queue interface of the running application: message boxes through
// DialogHook, the shared yes/no window, the two choosers as sheets over the
// main window, and the main window's install status display.
class QueueDialogs : public UtilityMod::QueueUi {
public:
    static QueueDialogs &instance();
    // Installs this interface for the queue operations (application start).
    static void install();

    void message(const QString &text) override;
    bool askOkCancel(const QString &text) override;
    void showAnswerWindow() override;
    QString chooseTestLabelSize() override;
    void chooseTestDocument(bool cancelVisible) override;
    bool hasMainWindow() override;
    void installStatus(int state) override;
    void letEventsRun(int milliseconds) override;
    bool optionKeyDown() override;

private:
    QWidget *mainWidget() const;
};
