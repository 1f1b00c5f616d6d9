#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class Canvas;
class PopupMenu;
class QLabel;
class QPainter;
class QPushButton;
class QTextEdit;
class QTimer;
class QWidget;
class loadingWin;
namespace platform {
class ToolRun;
}

// The media type window of the ColorWorks edition: tells the printer which
// media it holds. Update sends the media command (through a temporary queue
// when the printer has none yet) and waits, without blocking the window,
// until the job has left the queue or the time-out has passed.
class setlabeltype : public QDialog {
    Q_OBJECT
public:
    // Opens a new window for the queue with the popup row chosen and returns
    // when it has closed. An empty queue: the printer has no queue yet
    // (installation wizard), and Update sends through a temporary one.
    //   Maintenance tab:    setlabeltype::SetWithPrinter(0, queueOfChosenPrinter);
    //   wizard (edition 19): setlabeltype::SetWithPrinter(Window1::instance()->labeltypepop()->ListIndex(), QString());
    static void SetWithPrinter(int row, const QString &queue);
    // The installation wizard's label-type step in the ColorWorks edition:
    // for a model that needs its media set (see wizardAsksMediaType) opens
    // the window with the wizard's label-type row and no queue, and returns
    // true once it has closed; false, with nothing shown, for other models.
    static bool SetFromWizard();
    // The time-out of a wait (30 s); tests shorten it.
    static void setWaitTimeout(int milliseconds);
    // The window SetWithPrinter has open, or null.
    static setlabeltype *current();

    explicit setlabeltype(QWidget *parent = nullptr);
    ~setlabeltype() override;

    QString InternalName;
    // The queue is the temporary one this window makes on every Update and
    // removes after each wait; never set for a queue the opener named.
    bool usesTemporaryQueue = false;

    Canvas *Rectangle1;
    QLabel *titleTxt;
    QWidget *Rectangle2;
    QTextEdit *TextArea1;
    PopupMenu *labeltypepop;
    QPushButton *updateBtn;
    QPushButton *cancelBtn;
    QTimer *Timer1;

    // A wait is running (the worker polls, the timer is armed).
    bool isWaiting() const;

public slots:
    void updateBtn_Action();
    void cancelBtn_Action();
    void Rectangle1_Paint(QPainter *g);
    void Thread1_UserInterfaceUpdate(const QVariantMap &update);
    void Timer1_Action();
    // Sends the command for the media word to the queue and starts the wait.
    void setlabeltypeepson(const QString &queue, const QString &word);
    void endSetting();

signals:
    // The worker's one report to the window.
    void Thread1_Posted(const QVariantMap &update);

protected:
    void done(int result) override;
    // Update and Close keep their distance to the bottom edge; the body
    // that holds Update grows with the window so it stays inside it.
    void resizeEvent(QResizeEvent *event) override;

private:
    void Thread1_Run();
    void pollQueue();
    loadingWin *busyWindow();
    void removeTemporaryQueue();

    platform::ToolRun *m_lpstat = nullptr;
    QTimer *m_pollPause = nullptr;
    bool m_polling = false;
    QString m_commandFile;
    QPointer<loadingWin> m_ownBusy;
    bool m_tempQueueMade = false;
    static int s_timeout;
    static QPointer<setlabeltype> s_current;
};
