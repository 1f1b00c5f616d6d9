/*
 * Builds three small windows: a modal yes or no question, a busy sheet laid over a window, and a
 * wait window with a running bar. The question talks to its caller through App::retstr, which
 * carries the text in and the answer out, so it must be set before the dialog is made. The busy
 * sheet and the wait window show themselves on creation and go away for good through their Close
 * methods, which delete them later from the event loop.
 */
#include "SmallWindows.h"

#include "App.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "FormPlace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

namespace {

// A canvas whose paint handler is a function.
class PaintCanvas : public QWidget {
public:
    PaintCanvas(QWidget *parent, std::function<void(QPainter &, QWidget *)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_paint)
            return;
        QPainter p(this);
        m_paint(p, this);
    }

private:
    std::function<void(QPainter &, QWidget *)> m_paint;
};

// The number is taken as a pixel size, so the text keeps its proportion to the fixed pixel
// rectangles of these windows.
QFont systemFont(int points)
{
    QFont f = QApplication::font();
    f.setPixelSize(points);
    return f;
}

} // namespace

// ---------------------------------------------------------------- answerwin

QPointer<answerwin> answerwin::s_open;

// The dialog deletes itself on close, which turns the QPointer null, so the next call builds a new
// one. While one is open it is returned as it stands: this call does not read App::retstr again.
answerwin *answerwin::instance()
{
    if (!s_open)
        s_open = new answerwin;
    return s_open;
}

// An ordinary framed dialog over the window in front (centred on it, with
// the window manager's frame and shadow): a frameless sheet lay in the
// middle of the screen and read as part of the window under it.
answerwin::answerwin()
    : QDialog(DialogHook::frontWindow(), Qt::Dialog)
{
    setObjectName(QStringLiteral("answerwin"));
    setWindowTitle(QStringLiteral("Please Confirm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedSize(402, 118);

    Rectangle2 = new QWidget(this);
    place(Rectangle2, "Rectangle2", {0, 0, 402, 119});

    StaticText1 = new QLabel(QStringLiteral("Are you sure you want to delete this printer?"), Rectangle2);
    place(StaticText1, "StaticText1", {20, 50, 362, 36});
    StaticText1->setFont(systemFont(12));
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    StaticText1->setWordWrap(true);
    StaticText1->setStyleSheet(QStringLiteral("color: black;"));

    // "No" first: Tab reads the buttons as they stand, left to right.
    PushButton2 = new QPushButton(QStringLiteral("No"), Rectangle2);
    place(PushButton2, "PushButton2", {243, 90, 69, 20});
    // Without auto-default this button does not take over the default role when it gets the focus;
    // "Yes" keeps it.
    PushButton2->setAutoDefault(false);

    PushButton1 = new QPushButton(QStringLiteral("Yes"), Rectangle2);
    place(PushButton1, "PushButton1", {323, 90, 69, 20});
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);

    // Made after Rectangle2, which covers the whole dialog, so the band is stacked above it.
    Rectangle1 = new PaintCanvas(this, [](QPainter &p, QWidget *w) {
        // The title band, dark enough for the white title on this desktop.
        p.fillRect(0, 0, w->width(), w->height(), platform::titleBandShade());
    });
    place(Rectangle1, "Rectangle1", {0, 0, 402, 37});

    Label2 = new QLabel(QStringLiteral("Varnholt Cardovel"), Rectangle1);
    place(Label2, "Label2", {15, 8, 373, 23});
    QFont title(QStringLiteral("Helvetica"));
    title.setPixelSize(18);
    Label2->setFont(title);
    Label2->setStyleSheet(QStringLiteral("color: #FAFAFA; background: transparent;"));

    connect(PushButton1, &QPushButton::clicked, this, &answerwin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &answerwin::PushButton2_Action);
    Rectangle2_Open();
}

// Takes the question out of App::retstr and empties it, so that the same string can carry the
// answer back. With "Remove it?" in it, the label shows that text, the string is empty while the
// dialog waits, and "Yes" leaves "yes" there. It needs StaticText1, so the constructor calls it
// last.
void answerwin::Rectangle2_Open()
{
    if (!App::retstr.isEmpty()) {
        StaticText1->setText(displayText(App::retstr));
        App::retstr.clear();
    } else {
        StaticText1->setText(QStringLiteral("Are you sure you want to delete this printer?"));
    }
}

void answerwin::PushButton1_Action()
{
    App::retstr = QStringLiteral("yes");
    // Set before done() and close(), so that a close event they raise finds the question answered
    // and does not replace "yes" with "no".
    m_answered = true;
    done(QDialog::Accepted);
    close();
}

void answerwin::PushButton2_Action()
{
    App::retstr = QStringLiteral("no");
    m_answered = true;
    done(QDialog::Rejected);
    close();
}

// Escape and the frame's close box decline: the answer is "no", as the
// platform's questions take Escape.
void answerwin::reject()
{
    if (!m_answered)
        PushButton2_Action();
}

void answerwin::closeEvent(QCloseEvent *event)
{
    // Covers a close that came through neither button. done() hides the dialog, so the base
    // handler below finds it hidden and accepts the close instead of calling reject().
    if (!m_answered) {
        App::retstr = QStringLiteral("no");
        m_answered = true;
        QDialog::done(QDialog::Rejected);
    }
    QDialog::closeEvent(event);
}

// --------------------------------------------------------------- loadingWin

loadingWin::loadingWin(QWidget *parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("loadingWin"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setFixedSize(348, 110);
    // As a child widget the sheet would otherwise let the window's controls show through.
    setAutoFillBackground(true);

    loader = new ProgressWheel(this);
    place(loader, "loader", {156, 60, 36, 34});

    Label1 = new QLabel(displayText(QStringLiteral("Updating Printer Settings\rPlease Wait")), this);
    place(Label1, "Label1", {20, 9, 308, 47});
    Label1->setFont(systemFont(16));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setStyleSheet(QStringLiteral("color: black;"));

    // A new busy sheet is visible from its creation.
    show();
}

void loadingWin::ShowWithin(QWidget *window)
{
    if (window) {
        if (parentWidget() != window) {
            // setParent hides the widget, so the show() at the end is needed even for a sheet that
            // was visible before.
            setParent(window, Qt::Widget);
        }
        // Centred at the top edge: in a window 800 wide, x is (800 - 348) / 2 = 226. This is
        // worked out once per call, so a later resize of the window does not move the sheet.
        move((window->width() - width()) / 2, 0);
        raise();
    }
    show();
}

void loadingWin::ShowBusyWithin(QWidget *window)
{
    ShowWithin(window);
    loader->startAnimation();
}

void loadingWin::HideBusy()
{
    loader->stopAnimation();
    Hide();
}

void loadingWin::Show()
{
    show();
    raise();
}

void loadingWin::Hide()
{
    hide();
}

void loadingWin::Close()
{
    close();
    deleteLater();
}

// ------------------------------------------------------------------ waitWin

waitWin::waitWin()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("waitWin"));
    setWindowTitle(QStringLiteral("Please Wait"));
    setFixedSize(454, 120);

    Rectangle1 = new QWidget(this);
    place(Rectangle1, "Rectangle1", {0, 2, 454, 118});

    ProgressBar1 = new QProgressBar(Rectangle1);
    place(ProgressBar1, "ProgressBar1", {20, 84, 414, 20});
    // An equal minimum and maximum of 0 make the bar run without showing a share done.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    mainLbl = new QLabel(QStringLiteral("Untitled"), Rectangle1);
    place(mainLbl, "mainLbl", {20, 20, 414, 54});
    mainLbl->setFont(systemFont(14));
    mainLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mainLbl->setWordWrap(true);
    mainLbl->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    // Centred over the window in front.
    if (QWidget *front = QApplication::activeWindow())
        move(front->geometry().center() - rect().center());
    else if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

// Returns once the label has been asked to paint, or after kShowWaitMs at the latest, so a caller
// that then blocks the event loop leaves a readable window. User input is held back meanwhile, but
// timers and queued calls still run and may re-enter the caller's objects.
void waitWin::showDrawn()
{
    m_drawn = false;
    mainLbl->installEventFilter(this);
    show();
    raise();
    QElapsedTimer waited;
    waited.start();
    while (!m_drawn && waited.elapsed() < kShowWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        // repaint() paints at once instead of queueing, and the paint event passes through
        // eventFilter, which ends the loop.
        if (!m_drawn && windowHandle() && windowHandle()->isExposed())
            mainLbl->repaint();
    }
}

bool waitWin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mainLbl && event->type() == QEvent::Paint)
        m_drawn = true;
    // The event is only watched, not consumed; returning true here would keep the label from
    // painting.
    return QWidget::eventFilter(watched, event);
}

void waitWin::Close()
{
    // Must come before close(), since closeEvent refuses every close while this flag is down,
    // including a plain close() from code.
    m_closing = true;
    close();
    deleteLater();
}

void waitWin::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        event->ignore(); // the user cannot close it
        return;
    }
    QWidget::closeEvent(event);
}

#include "moc_SmallWindows.cpp"
