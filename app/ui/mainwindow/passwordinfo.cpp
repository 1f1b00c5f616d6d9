#include "passwordinfo.h"

#include "App.h"
#include "Controls.h"
#include "FormControls.h"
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

// 720 x 500, a sheet of its own with a close button only. Controls in
// creation order, places in window coordinates.
passwordinfo::passwordinfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordinfo"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setMinimumSize(64, 64);
    resize(720, 500);

    m_body = new Canvas(this);
    m_body->setObjectName(QStringLiteral("Rectangle2"));
    m_body->setGeometry(0, 59, 720, 441);

    m_picture = new Canvas(m_body);
    m_picture->setObjectName(QStringLiteral("Canvas1"));
    m_picture->setGeometry(-7, 93 - 59, 477, 414);
    m_picture->setAttribute(Qt::WA_TranslucentBackground);
    connect(m_picture, &Canvas::Paint, this, [](QPainter *g) {
        const QPixmap *box = _x_printerbox::printerbox();
        if (!box)
            return;
        g->setOpacity(alphaOf(50) / 255.0);
        g->drawPixmap(0, 0, *box);
    });

    m_continue = new QPushButton(QStringLiteral("Continue"), m_picture);
    m_continue->setObjectName(QStringLiteral("cancelBtn"));
    m_continue->setGeometry(285 - (-7), 401 - 93, 155, 45);
    m_continue->setAutoDefault(false);
    m_continue->setDefault(false);
    connect(m_continue, &QPushButton::clicked, this, &passwordinfo::cancelBtn_Action);

    m_message = new QLabel(displayText(messageText()), m_body);
    m_message->setObjectName(QStringLiteral("TextArea1"));
    m_message->setGeometry(42, 145 - 59, 658, 242);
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
    m_hide->setObjectName(QStringLiteral("hideme"));
    m_hide->setGeometry(540, 460 - 59, 160, 20);

    m_header = new Canvas(this);
    m_header->setObjectName(QStringLiteral("Rectangle1"));
    m_header->setGeometry(0, 0, 720, 59);
    connect(m_header, &Canvas::Paint, this, [this](QPainter *g) {
        g->fillRect(m_header->rect(), QColor(0, 0, 0, alphaOf(80)));
    });

    m_title = new QLabel(QStringLiteral("Important Setup Information"), m_header);
    m_title->setObjectName(QStringLiteral("titleTxt"));
    m_title->setGeometry(131, 10, 458, 39);
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Helvetica"));
    titleFont.setPixelSize(18);
    m_title->setFont(titleFont);
    QPalette white = m_title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);

    // The picture lies under the message; the message under nothing it must
    // not cover: the button stays on top of both.
    m_message->raise();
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
