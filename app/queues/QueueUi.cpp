/*
 * Keeps the interface through which queue operations reach the windows, and the main-window
 * variables its implementations share. queueUi() hands out the installed object, or the quiet one
 * while none is set, so callers get a usable reference either way.
 */
#include "QueueUi.h"


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace UtilityMod {

QPointer<QObject> MainWindow;
std::function<void(int)> mainWindowInstallStatus;
QString extractionImage;

namespace {

// Used before the windows library has installed its interface: nothing is
// shown and every question takes its default answer.
class QuietQueueUi : public QueueUi {
public:
    void message(const QString &) override {}
    bool askOkCancel(const QString &) override { return true; }
    void showAnswerWindow() override {}
    QString chooseTestLabelSize() override { return QStringLiteral("0"); }
    void chooseTestDocument(bool) override {}
    bool hasMainWindow() override { return !MainWindow.isNull() && mainWindowInstallStatus != nullptr; }
    void installStatus(int state) override
    {
        if (hasMainWindow())
            mainWindowInstallStatus(state);
    }
    void letEventsRun(int milliseconds) override
    {
        // The time is tested after the body, so 0 still handles events once; on longer waits the 1
        // ms sleep keeps the loop from occupying a processor core.
        QElapsedTimer clock;
        clock.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (milliseconds > 0)
                QThread::msleep(1);
        } while (clock.elapsed() < milliseconds);
    }
    bool optionKeyDown() override { return false; }
};

QuietQueueUi g_quiet;
QueueUi *g_ui = nullptr;
} // namespace

QueueUi &queueUi()
{
    return g_ui ? *g_ui : g_quiet;
}

void setQueueUi(QueueUi *ui)
{
    // The pointer is borrowed, so the object must outlive its use here; null brings the quiet
    // interface back.
    g_ui = ui;
}

} // namespace UtilityMod
