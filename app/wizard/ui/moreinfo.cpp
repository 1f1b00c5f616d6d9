#include "moreinfo.h"

#include "Desktop.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "FormPlace.h"

#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

QPointer<moreinfo> moreinfo::s_instance;

moreinfo *moreinfo::instance()
{
    if (!s_instance)
        s_instance = new moreinfo();
    return s_instance;
}

moreinfo *moreinfo::current()
{
    return s_instance;
}

int moreinfo::ShowModal()
{
    return DialogHook::exec(this);
}

moreinfo::moreinfo()
{
    setObjectName(QStringLiteral("moreinfo"));
    setWindowTitle(QStringLiteral("More Information"));
    // A close box, no minimise or zoom.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(720, 500);

    Rectangle2 = new QWidget(this);
    place(Rectangle2, "Rectangle2", {0, 59, 720, 441});

    Rectangle1 = new Canvas(this);
    place(Rectangle1, "Rectangle1", {0, 0, 720, 59});
    connect(Rectangle1, &Canvas::Paint, this, [this](QPainter *g) {
        // The title band, dark enough for the white title on this desktop.
        g->fillRect(QRect(QPoint(0, 0), Rectangle1->size()), platform::titleBandShade());
    });

    titleTxt = new QLabel(QStringLiteral("More Information About Printers"), Rectangle1);
    place(titleTxt, "titleTxt", {32, 10, 458, 39});
    QFont title(QStringLiteral("Helvetica"));
    title.setPixelSize(18);
    titleTxt->setFont(title);
    titleTxt->setStyleSheet(QStringLiteral("color: white;"));

    TextArea1 = new QTextEdit(this);
    place(TextArea1, "TextArea1", {31, 77, 667, 352});
    TextArea1->setReadOnly(true);
    TextArea1->setFrameShape(QFrame::NoFrame);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TextArea1->setLineWrapMode(QTextEdit::WidgetWidth);
    TextArea1->setStyleSheet(QStringLiteral("background: white; color: black;"));
    QFont body(QStringLiteral("Helvetica"));
    body.setPixelSize(14);
    TextArea1->setFont(body);

    cancelBtn = new QPushButton(QStringLiteral("Close"), this);
    place(cancelBtn, "cancelBtn", {324, 455, 80, 20});
    // The window's one button: Return closes it, as Escape does.
    cancelBtn->setAutoDefault(false);
    cancelBtn->setDefault(true);
    connect(cancelBtn, &QPushButton::clicked, this, &moreinfo::cancelBtn_Action);
}

void moreinfo::cancelBtn_Action()
{
    done(QDialog::Rejected);
}

void moreinfo::reject()
{
    // Escape presses Close.
    cancelBtn_Action();
}

void moreinfo::done(int result)
{
    QDialog::done(result);
    // Closing destroys the window; the next reference builds a fresh one.
    if (s_instance == this)
        s_instance = nullptr;
    deleteLater();
}

void moreinfo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only Close follows the bottom edge (500 - 455 from it as laid out).
    cancelBtn->move(cancelBtn->x(), height() - 45);
}

#include "moc_moreinfo.cpp"
