#include "returneddata.h"

#include "Controls.h"
#include "DialogHook.h"
#include "FormPlace.h"
#include "MainMod.h"
#include "MaintenanceLog.h"
#include "Paths.h"
#include "Pictures.h"
#include "QueueConfig.h"
#include "QueueStatus.h"
#include "QueueUi.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <unistd.h>

using namespace Maintenance;

QPointer<returneddata> returneddata::s_open;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kDeleteColumn = 5;

QLabel *whiteLabel(QWidget *parent, const char *name, const QRect &rect, int points)
{
    auto *label = new QLabel(QStringLiteral("Untitled"), parent);
    place(label, name, rect);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(points); // a point of the form is one pixel
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(255, 254, 254); background: transparent;"));
    return label;
}

// A command of the window: it succeeded only when root's broker ran it and
// the tool said it did what was asked (exit status 0). An empty request
// runs nothing. A cancelled password prompt ends the command, not the
// application.
platform::ToolResult runQueueCommand(const platform::RootRequest &request)
{
    if (request.isEmpty())
        return platform::ToolResult();
    platform::ToolResult run;
    {
        MainMod::RootSession session(MainMod::OnCancel::EndPiece);
        run = MainMod::runAsRoot(request);
    }
    UtilityMod::queueUi().letEventsRun(1);
    if (!run.succeeded())
        qCWarning(lcMaintenanceRaw) << "queue command failed:" << request.text()
                                    << (run.ran() ? run.output.trimmed() : run.errorText);
    return run;
}

// A query of the window: what the tool printed ("" when nothing runs). The
// window's events go on meanwhile, as during a command; `m_busy` keeps a
// refresh from starting inside another.
QString queryOutput(platform::ToolCall call)
{
    if (call.program.isEmpty())
        return QString();
    call.keepEventsRunning = true;
    return platform::runTool(call).output;
}

void drawScaled(QPainter *g, const QPixmap *picture, const QRect &place)
{
    if (picture)
        g->drawPixmap(place, *picture);
}

} // namespace

returneddata *returneddata::instance()
{
    if (!s_open) {
        s_open = new returneddata();
        s_open->show();
    }
    return s_open;
}

returneddata *returneddata::existing()
{
    return s_open;
}

returneddata::returneddata()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("returneddata"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Print Queue"));
    setFixedSize(kWidth, kHeight);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Rectangle2 = new Canvas(this);
    place(Rectangle2, "Rectangle2", {0, 69, 600, 331});

    isOkCanv = new Canvas(this);
    place(isOkCanv, "isOkCanv", {0, 36, 600, 33});
    connect(isOkCanv, &Canvas::Paint, this, &returneddata::isOkCanv_Paint);

    checkCanv = new Canvas(this);
    place(checkCanv, "checkCanv", {10, 41, 25, 25});
    connect(checkCanv, &Canvas::Paint, this, &returneddata::checkCanv_Paint);

    queuestatus = whiteLabel(this, "queuestatus", QRect(47, 43, 517, 22), 14);
    showStatusColours();

    doingWheel = new ProgressWheel(this);
    place(doingWheel, "doingWheel", {573, 45, 16, 16});
    doingWheel->hide();
    doingWheel->setEnabled(false);

    // Five data columns and, right of them, the unheaded delete cell.
    queuelist = new Listbox(6, this);
    place(queuelist, "queuelist", {0, 69, 600, 280});
    // The columns end where the list's visible part does, left of its
    // scroll bar: the cross is whole, and a click on it has nothing to
    // scroll into view (which hid "Rank" with no way back). The file name
    // takes the width the others leave.
    queuelist->setColumnWidths(QStringLiteral("60,100,70,*,110,40"));
    queuelist->verticalHeader()->setDefaultSectionSize(28);
    queuelist->horizontalHeader()->show();
    queuelist->setHorizontalHeaderLabels(QStringList(6, QString()));
    queuelist->setShowGrid(false);
    queuelist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(queuelist, &Listbox::CellBackgroundPaint, this, [this](QPainter *g, int row, int column, bool *handled) {
        *handled = queuelist_CellBackgroundPaint(g, row, column);
    });
    connect(queuelist, &QTableWidget::cellClicked, this, [this](int row, int column) { queuelist_CellClick(row, column); });

    PushButton2 = new QPushButton(QStringLiteral("Delete All Jobs"), this);
    place(PushButton2, "PushButton2", {20, 364, 206, 20});
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, &returneddata::PushButton2_Action);

    // Made after the list and "Delete All Jobs": Tab reads the jobs, then
    // the buttons below them left to right.
    PushButton1 = new QPushButton(QStringLiteral("Close"), this);
    place(PushButton1, "PushButton1", {500, 364, 80, 20});
    PushButton1->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, &returneddata::PushButton1_Action);

    queuename = whiteLabel(this, "queuename", QRect(20, 6, 559, 23), 18);
    queuename->setWordWrap(true);

    pauseCanv = new Canvas(this);
    place(pauseCanv, "pauseCanv", {566, 0, 30, 30});
    connect(pauseCanv, &Canvas::Paint, this, &returneddata::pauseCanv_Paint);
    connect(pauseCanv, &Canvas::MouseDown, this, [this](int x, int y, bool *handled) { *handled = pauseCanv_MouseDown(x, y); });
    connect(pauseCanv, &Canvas::MouseUp, this, &returneddata::pauseCanv_MouseUp);

    // A job sent, finished or held while the window is open shows without
    // reopening it. Queries and commands let events run while they wait
    // (each command through a root broker of its own): a refresh never
    // starts inside another command or refresh.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(kRefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        if (!cport.isEmpty() && !m_busy && isVisible())
            refresh(m_shownName);
    });
    m_refreshTimer->start();

    // The headline and status line are white: the window's top is dark.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(60, 60, 60));
    setPalette(p);
}

void returneddata::clearFor(const QString &queue)
{
    cport = queue;
    m_shownName.clear();
    m_jobs = JobWaits();
    gpaused = 0;
    band = StatusBand::Ready;
    queuename->setText(QStringLiteral("Untitled"));
    queuestatus->setText(QStringLiteral("Untitled"));
    queuelist->DeleteAllRows();
    queuelist->setHorizontalHeaderLabels(QStringList(6, QString()));
    showStatusColours();
    update();
}

void returneddata::showListing(const QueueListing &listing, const QString &shownName)
{
    if (listing.empty)
        return;
    m_shownName = shownName;
    queuename->setText(QStringLiteral("Queue ") + shownName);
    queuestatus->setText(listing.statusLine);
    gpaused = listing.paused ? 1 : 0;
    band = listing.paused ? StatusBand::Stopped : StatusBand::Ready;
    const int selected = queuelist->ListIndex();
    const QString selectedJob = selected >= 0 ? queuelist->Cell(selected, 2) : QString();
    queuelist->setHorizontalHeaderLabels(listing.headings + QStringList{QString()});
    queuelist->DeleteAllRows();
    int keep = -1;
    for (QStringList row : listing.rows) {
        // lpq ranks a held job like a waiting one: its rank says held.
        if (!row.value(2).isEmpty() && m_jobs.held.contains(row.value(2)))
            row[0] = QStringLiteral("held");
        if (!selectedJob.isEmpty() && row.value(2) == selectedJob)
            keep = queuelist->ListCount();
        queuelist->AddRow(row);
    }
    queuelist->setListIndex(keep);
    showStatusColours();
    update();
}

bool returneddata::refresh(const QString &shownName)
{
    if (m_busy)
        return false;
    m_busy = true;
    const QString queue = cport;
    const QString output = queryOutput(lpqQuery(queue));
    UtilityMod::queueUi().letEventsRun(1);
    const QueueListing listing = parseLpq(output, queue);
    if (!listing.empty && queue == cport) {
        m_jobs = Maintenance::jobWaits(queryOutput(jobsQuery(queue)), queue);
        showListing(listing, shownName);
        checkPrinterState(queue);
    }
    m_busy = false;
    return !listing.empty;
}

platform::ToolResult returneddata::runCommand(const platform::RootRequest &request)
{
    const bool wasBusy = m_busy;
    m_busy = true;
    const platform::ToolResult run = runQueueCommand(request);
    m_busy = wasBusy;
    // Said here once; the caller says nothing more of it.
    if (run.cancelled)
        DialogHook::message(this, QMessageBox::Information, QStringLiteral("Nothing was changed."), run.errorText);
    return run;
}

void returneddata::checkPrinterState(const QString &queue)
{
    const QString output = queryOutput(lpstatQuery(queue));
    UtilityMod::queueUi().letEventsRun(1);
    const PrinterState state = stateFromLpstat(output, queue);
    if (!state.known)
        return;
    // Ready but with jobs that wait all the same reads "waiting", not "ready".
    queuestatus->setText(queueStatusLine(state, m_jobs));
    // Paused or not is what the printer is now, whatever ran before.
    gpaused = state.paused ? 1 : 0;
    band = statusBand(state, m_jobs);
    showStatusColours();
    checkCanv->repaint();
}

void returneddata::deletejob(const QString &queue, const QString &job, int row)
{
    if (runCommand(cancelJobRequest(queue, job)).succeeded()) {
        queuelist->RemoveRow(row);
        // The selection went with the job: it does not pass to the next
        // row, least of all to the empty one at the end.
        queuelist->setListIndex(-1);
    }
}

void returneddata::drawcellline(QPainter *g, int row, bool selected, int width, int height)
{
    if (row % 2 == 0)
        g->fillRect(0, 0, width, height, QColor(240, 240, 240));
    if (selected)
        g->fillRect(0, 0, width, height, QColor(66, 82, 255));
    g->setPen(QColor(0, 0, 0, 255 * 10 / 100));
    g->drawLine(width - 1, 0, width - 1, height);
    g->setPen(QColor(255, 255, 255, 255 * 30 / 100));
    g->drawLine(1, 0, 1, height);
}

namespace {
// The band's colour for each state: red for stopped, amber for jobs that
// wait, green for ready.
QColor bandColour(StatusBand band)
{
    switch (band) {
    case StatusBand::Stopped:
        return QColor(193, 73, 75);
    case StatusBand::Waiting:
        return QColor(232, 170, 40);
    case StatusBand::Ready:
        break;
    }
    return QColor(148, 190, 94);
}
} // namespace

void returneddata::showStatusColours()
{
    // White reads on the red bar; on the amber and green ones the status is black.
    queuestatus->setStyleSheet(band == StatusBand::Stopped
                                   ? QStringLiteral("color: rgb(255, 254, 254); background: transparent;")
                                   : QStringLiteral("color: black; background: transparent;"));
    isOkCanv->update();
    checkCanv->update();
}

void returneddata::isOkCanv_Paint(QPainter *g)
{
    const int w = isOkCanv->width();
    const int h = isOkCanv->height();
    g->fillRect(0, 1, w, h, bandColour(band));
    g->setPen(QColor(255, 255, 255, 255 * 30 / 100));
    g->drawLine(0, 0, w, 0);
    g->setPen(QColor(0, 0, 0, 255 * 30 / 100));
    g->drawLine(0, 1, w, 1);
}

void returneddata::checkCanv_Paint(QPainter *g)
{
    const QPixmap *icon = band == StatusBand::Stopped ? _x_exclaim::exclaim()
                          : band == StatusBand::Waiting ? _x_waiting::waiting()
                                                        : _x_tick::tick();
    drawScaled(g, icon, QRect(0, 0, 25, 25));
}

void returneddata::pauseCanv_Paint(QPainter *g)
{
    drawScaled(g, gpaused == 1 ? _x_resume::resume() : _x_paused::paused(),
               QRect((pauseCanv->width() - 30) / 2, (pauseCanv->height() - 30) / 2, 30, 30));
}

bool returneddata::pauseCanv_MouseDown(int, int)
{
    return true;
}

void returneddata::pauseCanv_MouseUp(int, int)
{
    doingWheel->show();
    doingWheel->setEnabled(true);
    doingWheel->startAnimation();
    if (gpaused == 1) {
        const platform::ToolResult run = runCommand(resumeRequest(cport));
        if (run.succeeded())
            gpaused = 0;
        else if (!run.cancelled)
            DialogHook::message(this, QMessageBox::Warning, QStringLiteral("Unable to resume printer"),
                                QueueConfig::explainToolFailure(run.output));
    } else {
        const platform::ToolResult run = runCommand(pauseRequest(cport));
        if (run.succeeded())
            gpaused = 1;
        else if (!run.cancelled)
            DialogHook::message(this, QMessageBox::Warning, QStringLiteral("Unable to pause printer"),
                                QueueConfig::explainToolFailure(run.output));
    }
    // The queue read anew, not only the printer: whether its jobs now print
    // or still wait is part of what the status line says.
    band = gpaused == 1 ? StatusBand::Stopped : StatusBand::Ready;
    refresh(m_shownName);
    showStatusColours();
    update();
    isOkCanv->update();
    checkCanv->update();
    pauseCanv->update();
    doingWheel->stopAnimation();
    doingWheel->hide();
    doingWheel->setEnabled(false);
}

bool returneddata::queuelist_CellBackgroundPaint(QPainter *g, int row, int column)
{
    const int rows = queuelist->rowCount();
    if (rows == 0)
        return false;
    const int w = queuelist->columnWidth(column);
    const int h = queuelist->rowHeight(row);
    drawcellline(g, row, queuelist->ListIndex() == row, w, h);
    if (column == kDeleteColumn && row < rows - 1)
        drawScaled(g, _x_cross::cross(), QRect((w - 26) / 2, (h - 26) / 2, 26, 26));
    return false;
}

bool returneddata::queuelist_CellClick(int row, int column)
{
    if (column != kDeleteColumn || row >= queuelist->rowCount() - 1)
        return false;
    deletejob(cport, queuelist->Cell(row, 2), row);
    return false;
}

void returneddata::PushButton1_Action()
{
    close();
}

// Both buttons are the window's cancel buttons; Escape takes "Close", the
// one that loses nothing, and never deletes the jobs.
void returneddata::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        PushButton1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void returneddata::PushButton2_Action()
{
    if (runCommand(cancelAllRequest(cport)).succeeded())
        queuelist->DeleteAllRows();
    // The discovery backend's job copies wait in the support folder's jobs
    // folder; with no jobs left it goes too. Only an empty folder, and never
    // through a link someone put in its place.
    const QString jobs = platform::Paths::instance().supportFolder() + QStringLiteral("jobs");
    ::rmdir(QFile::encodeName(jobs).constData());
    close();
}

#include "moc_returneddata.cpp"
