#include "setlabeltype.h"

#include "App.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "Installer.h"
#include "MainMod.h"
#include "MediaCommand.h"
#include "MediaUpdate.h"
#include "PrinterVars.h"
#include "SmallWindows.h"
#include "ToolRun.h"
#include "Window1.h"

#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <optional>

using UtilityMod::Keys;

using namespace PrinterSettings;

int setlabeltype::s_timeout = 30000;
QPointer<setlabeltype> setlabeltype::s_current;

namespace {

// Between two looks at the queue: lpstat is a round trip to the scheduler.
constexpr int kPollPauseMs = 300;

const char kInstructions[] =
    "You must make sure that your Epson ColorWorks printer is set to the correct label type before printing.\r"
    "Otherwise your printer will spool out labels and waste ink.\r"
    "\r"
    "If you have already set the correct label type you do not need to do this and can click \"Close\".\r"
    "\r"
    "Make sure your printer is fully turned on and the status light is steady green.\r"
    "\r"
    "To set the label type remove the labels from the printer, close the front door.\r"
    "\r"
    "Choose the label type below and click \"Update\" to send the correct label type to the printer.\r"
    "\r"
    "You can then put the labels into the printer and restart it.";

} // namespace

void setlabeltype::SetWithPrinter(int row, const QString &queue)
{
    setlabeltype window(Window1::hasInstance() ? Window1::instance() : nullptr);
    window.InternalName = queue;
    window.usesTemporaryQueue = queue.isEmpty();
    if (row >= 0 && row < window.labeltypepop->ListCount())
        window.labeltypepop->setListIndex(row);
    s_current = &window;
    DialogHook::exec(&window);
    // However it closed, no wait outlives the window.
    window.endSetting();
}

bool setlabeltype::SetFromWizard()
{
    if (!UtilityMod::printerVars
        || !wizardAsksMediaType(App::driverType, UtilityMod::printerVars->textOr(Keys::cupsModel)))
        return false;
    // The wizard's popup lists the same kinds in the same order.
    PopupMenu *wizardRows = Window1::hasInstance() ? Window1::instance()->labeltypepop() : nullptr;
    SetWithPrinter(wizardRows ? wizardRows->ListIndex() : 0, QString());
    return true;
}

void setlabeltype::setWaitTimeout(int milliseconds)
{
    s_timeout = milliseconds;
}

setlabeltype *setlabeltype::current()
{
    return s_current;
}

setlabeltype::setlabeltype(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("setlabeltype"));
    setWindowTitle(QStringLiteral("Media Type"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    resize(720, 500);
    setMinimumSize(64, 64);

    Rectangle1 = new Canvas(this);
    place(Rectangle1, "Rectangle1", {0, 0, 720, 59});
    titleTxt = new QLabel(QStringLiteral("Important Setup Information"), Rectangle1);
    place(titleTxt, "titleTxt", {32, 10, 458, 39});
    QFont title(QStringLiteral("Helvetica"));
    title.setPixelSize(18);
    titleTxt->setFont(title);
    titleTxt->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    Rectangle2 = new QWidget(this);
    place(Rectangle2, "Rectangle2", {0, 59, 720, 441});
    TextArea1 = new QTextEdit(Rectangle2);
    // Places are given from the window's corner, also inside the body.
    place(TextArea1, "TextArea1", {20, 79 - 59, 667, 219});
    TextArea1->setReadOnly(true);
    TextArea1->setFrameShape(QFrame::NoFrame);
    TextArea1->setStyleSheet(QStringLiteral("color: black; background: white;"));
    QFont body(QStringLiteral("Helvetica"));
    body.setPixelSize(14);
    TextArea1->setFont(body);
    TextArea1->setPlainText(QString::fromLatin1(kInstructions).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    TextArea1->selectAll();
    TextArea1->setAlignment(Qt::AlignCenter);
    TextArea1->moveCursor(QTextCursor::Start);

    labeltypepop = new PopupMenu(Rectangle2);
    // Wide enough for its longest row at 96 dpi, about the same centre.
    place(labeltypepop, "labeltypepop", {145, 310 - 59, 444, 23});
    labeltypepop->AddRows({QStringLiteral("Die Cut Standard Labels On Rolls (with backing between each label)"),
                           QStringLiteral("Continuous Paper (Or Continuous Labels)"), QStringLiteral("- "),
                           QStringLiteral("Black Marked on underside of backing Labels")});
    labeltypepop->setListIndex(0);

    updateBtn = new QPushButton(QStringLiteral("Update"), Rectangle2);
    place(updateBtn, "updateBtn", {320, 368 - 59, 80, 20});
    cancelBtn = new QPushButton(QStringLiteral("Close"), this);
    place(cancelBtn, "cancelBtn", {324, 455, 80, 20});
    // Return presses neither button; Escape closes.
    updateBtn->setAutoDefault(false);
    cancelBtn->setAutoDefault(false);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    m_pollPause = new QTimer(this);
    m_pollPause->setSingleShot(true);

    connect(Rectangle1, &Canvas::Paint, this, &setlabeltype::Rectangle1_Paint);
    connect(updateBtn, &QPushButton::clicked, this, &setlabeltype::updateBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &setlabeltype::cancelBtn_Action);
    connect(Timer1, &QTimer::timeout, this, &setlabeltype::Timer1_Action);
    connect(m_pollPause, &QTimer::timeout, this, &setlabeltype::pollQueue);
    connect(this, &setlabeltype::Thread1_Posted, this, &setlabeltype::Thread1_UserInterfaceUpdate, Qt::QueuedConnection);
}

setlabeltype::~setlabeltype()
{
    endSetting();
    if (s_current == this)
        s_current = nullptr;
}

bool setlabeltype::isWaiting() const
{
    return m_polling || Timer1->isActive();
}

void setlabeltype::Rectangle1_Paint(QPainter *g)
{
    g->fillRect(QRect(0, 0, Rectangle1->width(), Rectangle1->height()), platform::titleBandShade());
}

void setlabeltype::cancelBtn_Action()
{
    done(QDialog::Rejected);
}

void setlabeltype::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The form's distances from the 500-high window's bottom edge.
    constexpr int kFormHeight = 500;
    Rectangle2->resize(width(), qMax(0, height() - Rectangle2->y()));
    updateBtn->move(updateBtn->x(), height() - (kFormHeight - 368) - Rectangle2->y());
    cancelBtn->move(cancelBtn->x(), height() - (kFormHeight - 455));
}

void setlabeltype::done(int result)
{
    // Closing ends a running wait: nothing keeps watching, spinning or
    // holding the temporary queue after the window has gone.
    endSetting();
    QDialog::done(result);
}

void setlabeltype::updateBtn_Action()
{
    if (isWaiting())
        return; // one wait per window
    // A row that names no media would send a command one byte short of
    // what its own lengths announce.
    const QString word = mediaWordOfRow(labeltypepop->Text());
    if (word.isEmpty()) {
        DialogHook::message(this, QMessageBox::Warning, QStringLiteral("Please choose the type of labels in your printer."));
        return;
    }
    updateBtn->setEnabled(false);
    // Making and opening the queue are one piece of work for root: a
    // cancelled password prompt ends it, said once, and the window stays.
    std::optional<MainMod::RootSession> rootSession(std::in_place, MainMod::OnCancel::EndPiece);
    if (usesTemporaryQueue) {
        // Made anew on every Update: the last wait removed it.
        InternalName = QString::fromLatin1(kTempQueueName);
        const StepResult made = UtilityMod::printerVars ? createTempQueue(*UtilityMod::printerVars)
                                                        : StepResult{false, QStringLiteral("There is no printer to set up.")};
        if (App::quiter)
            return;
        if (!made.ok) {
            rootSession.reset(); // root is not held while the message shows
            DialogHook::message(this, QMessageBox::Warning, made.message);
            updateBtn->setEnabled(true);
            return;
        }
        m_tempQueueMade = true;
    }
    const StepResult opened = openQueue(InternalName);
    if (App::quiter)
        return;
    // Root is not asked again for the queue's removal once it was refused.
    const bool cancelled = MainMod::pieceCancelled();
    rootSession.reset();
    if (!opened.ok) {
        DialogHook::message(this, QMessageBox::Warning, opened.message);
        if (!cancelled)
            removeTemporaryQueue();
        updateBtn->setEnabled(true);
        return;
    }
    setlabeltypeepson(InternalName, word);
    if (!isWaiting()) {
        removeTemporaryQueue();
        updateBtn->setEnabled(true);
    }
}

loadingWin *setlabeltype::busyWindow()
{
    if (Window1::hasInstance() && Window1::instance()->loader)
        return Window1::instance()->loader;
    if (!m_ownBusy)
        m_ownBusy = new loadingWin(this);
    return m_ownBusy;
}

void setlabeltype::setlabeltypeepson(const QString &queue, const QString &word)
{
    if (queue.isEmpty()) {
        DialogHook::message(this, QMessageBox::Warning, QStringLiteral("Please select a printer from the popup."));
        return;
    }
    const QByteArray command = UtilityMod::usbhexconverter(mediaCommandHex(word));
    if (command.size() != kMediaCommandSize) {
        DialogHook::message(this, QMessageBox::Warning, QStringLiteral("Please choose the type of labels in your printer."));
        return;
    }
    loadingWin *busy = busyWindow();
    // Over this modal window, not behind it.
    busy->ShowWithin(this);
    busy->raise();
    busy->loader->startAnimation();

    const SendResult sent = sendRaw(queue, command);
    m_commandFile = sent.filePath;
    if (!sent.sent) {
        endSetting();
        DialogHook::message(this, QMessageBox::Warning, sent.message);
        return;
    }
    Thread1_Run();
    Timer1->start(s_timeout);
}

// The worker: looks at the queue until lpstat lists no job, one look after
// another with a short pause, then posts "Complete". It runs on the event
// loop (an asynchronous lpstat), so stopping it is a flag and a kill.
void setlabeltype::Thread1_Run()
{
    m_polling = true;
    pollQueue();
}

void setlabeltype::pollQueue()
{
    if (!m_polling)
        return;
    if (!m_lpstat) {
        m_lpstat = new platform::ToolRun(this);
        connect(m_lpstat, &platform::ToolRun::finished, this, [this](const platform::ToolResult &run) {
            if (!m_polling)
                return;
            // Done only when lpstat answered for the queue and listed
            // nothing; an error (no such queue, no scheduler) is no answer,
            // and neither is an lpstat that could not be started.
            if (run.succeeded() && run.output.trimmed().isEmpty()) {
                m_polling = false;
                emit Thread1_Posted({{QStringLiteral("Complete"), true}});
                return;
            }
            m_pollPause->start(kPollPauseMs);
        });
    }
    platform::ToolCall call;
    call.program = QStringLiteral("lpstat");
    call.arguments = {QStringLiteral("-o"), InternalName};
    m_lpstat->start(call);
}

void setlabeltype::Thread1_UserInterfaceUpdate(const QVariantMap &update)
{
    if (update.value(QStringLiteral("Complete")).toBool())
        endSetting();
}

void setlabeltype::Timer1_Action()
{
    m_polling = false;
    endSetting();
    DialogHook::message(this, QMessageBox::Warning,
                        QStringLiteral("Could not communicate with printer.\n\nPlease check your printer connection."));
}

void setlabeltype::endSetting()
{
    if (!m_commandFile.isEmpty()) {
        QFile::remove(m_commandFile);
        m_commandFile.clear();
    }
    if (loadingWin *busy = (Window1::hasInstance() && Window1::instance()->loader) ? Window1::instance()->loader
                                                                                    : m_ownBusy.data()) {
        busy->loader->stopAnimation();
        busy->Hide();
        // The main window's busy window was lent to this one to show above
        // it; it goes back, hidden, before this window (and its children)
        // can be destroyed.
        if (busy != m_ownBusy && busy->parentWidget() == this)
            busy->setParent(Window1::instance(), Qt::Widget);
    }
    m_polling = false;
    if (m_pollPause)
        m_pollPause->stop();
    if (m_lpstat)
        m_lpstat->stop();
    if (Timer1)
        Timer1->stop();
    // The job has left the temporary queue (or will never): only now may
    // the queue go, as its removal cancels what it still holds.
    removeTemporaryQueue();
    if (updateBtn)
        updateBtn->setEnabled(true);
}

void setlabeltype::removeTemporaryQueue()
{
    if (!m_tempQueueMade)
        return;
    m_tempQueueMade = false;
    UtilityMod::DeletePrinter(QString::fromLatin1(kTempQueueName), true);
}

#include "moc_setlabeltype.cpp"
