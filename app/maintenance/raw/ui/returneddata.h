#pragma once

#include <QPointer>
#include <QWidget>

#include "Authorization.h"
#include "FormControls.h"
#include "ToolRun.h"
#include "QueueStatus.h"

class ProgressWheel;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

// The print queue window: the jobs waiting in one queue and the state of its
// printer, with a cross on each job's row to cancel it, "Delete All Jobs",
// and a button that pauses or resumes the printer. One shared instance,
// created and shown on first use; closing it ends it. Every command names
// the queue in cport. The listing, read anew every kRefreshMs, is read as
// the user; each command runs as root through a root broker of its own, so
// an open window holds no way to root.
class returneddata : public QWidget {
    Q_OBJECT
public:
    // The shared instance; made (and shown) when there is none.
    static returneddata *instance();
    // The shared instance when one is open, else null.
    static returneddata *existing();

    QString cport;
    int gpaused = 0;
    // What the band under the headline and its icon show: what the status
    // line's words say, not only whether the printer is paused.
    Maintenance::StatusBand band = Maintenance::StatusBand::Ready;

    Canvas *Rectangle2;
    Canvas *isOkCanv;
    Canvas *checkCanv;
    QLabel *queuestatus;
    ProgressWheel *doingWheel;
    QPushButton *PushButton1; // "Close"
    Listbox *queuelist;
    QPushButton *PushButton2; // "Delete All Jobs"
    QLabel *queuename;
    Canvas *pauseCanv;

    // Empties the window for a queue before anything of it is shown: the
    // rows and headings of another queue must not stand under this one.
    void clearFor(const QString &queue);
    // Puts lpq's listing in: headline, status line, paused state, headings, rows.
    void showListing(const Maintenance::QueueListing &listing, const QString &shownName);
    // The printer state check: lpstat for the queue, then the status line
    // and the paused state from what it says (with the held jobs counted).
    void checkPrinterState(const QString &queue);
    // Reads the queue anew (lpq, its held jobs, lpstat) and shows it under
    // the shown name; the selected job stays selected while it is there.
    // The window does this itself while it is open, every kRefreshMs, so a
    // job sent or finished meanwhile shows without reopening it. Returns
    // whether lpq printed anything.
    bool refresh(const QString &shownName);
    static constexpr int kRefreshMs = 2000;

    void deletejob(const QString &queue, const QString &job, int row);
    void drawcellline(QPainter *g, int row, bool selected, int width, int height);

    void isOkCanv_Paint(QPainter *g);
    void checkCanv_Paint(QPainter *g);
    void pauseCanv_Paint(QPainter *g);
    bool pauseCanv_MouseDown(int x, int y);
    void pauseCanv_MouseUp(int x, int y);
    bool queuelist_CellBackgroundPaint(QPainter *g, int row, int column);
    bool queuelist_CellClick(int row, int column);
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    returneddata();
    // The status line's colour for the bar under it.
    void showStatusColours();
    // Runs a queue command with the refresh held off.
    platform::ToolResult runCommand(const platform::RootRequest &request);
    static QPointer<returneddata> s_open;
    QTimer *m_refreshTimer = nullptr;
    QString m_shownName;
    Maintenance::JobWaits m_jobs;
    bool m_busy = false;
};
