#include "passwordinfo.h"

#include "App.h"
#include "Controls.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "Pictures.h"
#include "StartUpLogic.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
passwordinfo *g_notice = nullptr;

// Transparency on the scale of the window's drawing: 0 opaque, 100 invisible.
int alphaOf(int transparency)
{
    return 255 * (100 - transparency) / 100;
}
} // namespace

passwordinfo *passwordinfo::instance()
{
    if (!g_notice)
        g_notice = new passwordinfo;
    return g_notice;
}

bool passwordinfo::hasInstance()
{
    return g_notice != nullptr;
}

QString passwordinfo::messageText()
{
    const QStringList lines{
        QStringLiteral("Thank you for running our label printer print system."),
        QString(),
        QStringLiteral("You will need to enter your computer username and computer password"),
        QStringLiteral("to install the drivers required when asked."),
        QString(),
        QStringLiteral("This is because they are put in a special location in order to work."),
        QString(),
        QStringLiteral("You may also be asked if you want to run the halvorn application, please say yes to this as "
                       "it is an integral part of the print system."),
        QString(),
        QStringLiteral("If you need help or it does not print as you expected please contact us"),
        QStringLiteral("at ") + App::supportEmail() + QStringLiteral(" for help and we will solve your issue."),
    };
    return lines.join(QLatin1Char('\r'));
}

// 720 x 500, a window of its own with a close button only. Controls in
// creation order, places given in window coordinates.
//
// The Mac shows the notice as a sheet, which has no title bar: its form's
// title ("Preview") never shows there. Here the window manager draws a title
// bar, so the window carries the notice's own heading as its title. On the
// Mac the faint printer picture lies under the message; at this system's
// font sizes the message fills its box, and text drawn over the picture is
// hard to read: the picture keeps its own size and stands left of the
// message, which takes the rest of the width and wraps within it.
passwordinfo::passwordinfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordinfo"));
    setWindowTitle(QStringLiteral("Important Setup Information"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setMinimumSize(64, 64);
    resize(720, 500);
    constexpr int kBodyTop = 59;

    m_body = new Canvas(this);
    place(m_body, "Rectangle2", {0, kBodyTop, 720, 441});

    // As large as the picture, which is drawn at its own size from the
    // canvas's corner; left of the message.
    m_picture = new Canvas(m_body);
    const QPixmap *box = _x_printerbox::printerbox();
    place(m_picture, "Canvas1", {10, 100 - kBodyTop, box ? box->width() : 200, box ? box->height() : 200});
    m_picture->setAttribute(Qt::WA_TranslucentBackground);
    connect(m_picture, &Canvas::Paint, this, [](QPainter *g) {
        const QPixmap *box = _x_printerbox::printerbox();
        if (!box)
            return;
        g->setOpacity(alphaOf(50) / 255.0);
        g->drawPixmap(0, 0, *box);
    });

    m_continue = new QPushButton(QStringLiteral("Continue"), m_body);
    place(m_continue, "cancelBtn", {285, 401 - kBodyTop, 155, 45});
    // The notice's one way on: Return and Escape both press it.
    m_continue->setAutoDefault(false);
    m_continue->setDefault(true);
    connect(m_continue, &QPushButton::clicked, this, &passwordinfo::cancelBtn_Action);

    m_message = new QLabel(displayText(messageText()), m_body);
    place(m_message, "TextArea1", {220, 75 - kBodyTop, 480, 316});
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::NoTextInteraction);
    m_message->setEnabled(false);
    QFont helvetica(QStringLiteral("Helvetica"));
    helvetica.setPixelSize(14);
    m_message->setFont(helvetica);
    QPalette black = m_message->palette();
    black.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    m_message->setPalette(black);

    m_hide = new QCheckBox(QStringLiteral("Hide On Startup"), m_body);
    place(m_hide, "hideme", {540, 460 - kBodyTop, 160, 20});

    m_header = new Canvas(this);
    place(m_header, "Rectangle1", {0, 0, 720, kBodyTop});
    // The Mac's band (black at transparency 80) lies over the dark material
    // of a sheet; over this system's light window background it would leave
    // the white title at about 2:1. The band is drawn dark enough for the
    // title to read at well over 3:1 on any light background.
    connect(m_header, &Canvas::Paint, this, [this](QPainter *g) {
        g->fillRect(m_header->rect(), QColor(0, 0, 0, alphaOf(kHeaderTransparency)));
    });

    m_title = new QLabel(QStringLiteral("Important Setup Information"), m_header);
    place(m_title, "titleTxt", {131, 10, 458, 39});
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Helvetica"));
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);
    QPalette white = m_title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);

    m_continue->raise();
    setTabOrder(m_continue, m_hide);

    Rectangle2_Open();
}

passwordinfo::~passwordinfo()
{
    if (g_notice == this)
        g_notice = nullptr;
}

void passwordinfo::Rectangle2_Open()
{
    m_hide->setChecked(StartUp::noticeBoxTicked(App::varpref));
}

void passwordinfo::cancelBtn_Action()
{
    App::varpref = StartUp::noticeChoice(App::varpref, m_hide->isChecked());
    accept();
}

// Escape is Continue, as the window's cancel button; the close button of the
// title bar closes without a choice.
void passwordinfo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_continue->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_passwordinfo.cpp"
