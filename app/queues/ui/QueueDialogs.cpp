/*
 * Carries out the queue operations' requests with real windows. After install() has registered the
 * single instance, queueUi() returns it, and its modal windows run through DialogHook. The size
 * chooser's answer is the return value, while the document chooser leaves its answer in
 * UtilityMod::extractionImage.
 */
#include "QueueDialogs.h"

#include "Desktop.h"
#include "DialogHook.h"
#include "SmallWindows.h"
#include "pdfSelect.h"
#include "sizeWin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

QueueDialogs &QueueDialogs::instance()
{
    static QueueDialogs dialogs;
    return dialogs;
}

void QueueDialogs::install()
{
    UtilityMod::setQueueUi(&instance());
}

QWidget *QueueDialogs::mainWidget() const
{
    // Null once the main window is destroyed, since QPointer clears itself, or when the stored
    // object is no widget.
    return qobject_cast<QWidget *>(UtilityMod::MainWindow.data());
}

void QueueDialogs::message(const QString &text)
{
    DialogHook::msgBox(text);
}

bool QueueDialogs::askOkCancel(const QString &text)
{
    return DialogHook::message(mainWidget(), QMessageBox::NoIcon, text, QString(),
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

void QueueDialogs::showAnswerWindow()
{
    DialogHook::exec(answerwin::instance());
}

QString QueueDialogs::chooseTestLabelSize()
{
    sizeWin window(mainWidget());
    window.hideCancel();
    DialogHook::exec(&window);
    // The response is copied out before the window on the stack is destroyed.
    return window.response;
}

void QueueDialogs::chooseTestDocument(bool cancelVisible)
{
    pdfSelect *window = pdfSelect::instance(mainWidget());
    // Set before each run: pdfSelect reads this button's visibility to decide whether Escape may
    // close it.
    window->cancelBtn->setVisible(cancelVisible);
    DialogHook::exec(window);
}

bool QueueDialogs::hasMainWindow()
{
    return mainWidget() && UtilityMod::mainWindowInstallStatus != nullptr;
}

void QueueDialogs::installStatus(int state)
{
    if (hasMainWindow())
        UtilityMod::mainWindowInstallStatus(state);
}

void QueueDialogs::letEventsRun(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (milliseconds > 0)
            QThread::msleep(1);
    } while (clock.elapsed() < milliseconds);
}

bool QueueDialogs::optionKeyDown()
{
    return platform::optionKeyDown();
}
