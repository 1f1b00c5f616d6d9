#include "sizeWin.h"

#include "Desktop.h"
#include "FormPlace.h"
#include "LabelSize.h"
#include "TestLabel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

sizeWin::sizeWin(QWidget *parent)
    // A framed dialog over its window: a frameless sheet read as part of
    // the window under it.
    : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("sizeWin"));
    setWindowTitle(QStringLiteral("Test Label Size"));
    setFixedSize(670, 176);
    setModal(true);

    Rectangle2 = new QWidget(this);
    place(Rectangle2, "Rectangle2", {0, 0, 670, 176});

    Rectangle1 = new QWidget(this);
    place(Rectangle1, "Rectangle1", {0, 0, 670, 37});
    Rectangle1->installEventFilter(this);
    Label2 = new QLabel(QStringLiteral("Select Current Label Size"), Rectangle1);
    place(Label2, "Label2", {12, 4, 640, 29});
    Label2->setStyleSheet(QStringLiteral("color: rgb(255, 254, 254); background: transparent;"
                                         "font-family: 'Helvetica Neue'; font-size: 18px;"));

    auto *layout = new QVBoxLayout(Rectangle2);
    layout->setContentsMargins(20, 45, 20, 12);
    mainLbl = new QLabel(QStringLiteral("Please select the type of test label you wish to print from the popup and\r"
                                        "click the print button.")
                             .replace(QLatin1Char('\r'), QLatin1Char('\n')),
                         Rectangle2);
    mainLbl->setObjectName(QStringLiteral("mainLbl"));
    mainLbl->setAlignment(Qt::AlignCenter);
    mainLbl->setStyleSheet(QStringLiteral("color: black; font-family: 'Helvetica Neue'; font-size: 16px;"));
    layout->addWidget(mainLbl);

    sizesPop = new QComboBox(Rectangle2);
    sizesPop->setObjectName(QStringLiteral("sizesPop"));
    // Wide enough for a long catalogue name with " Test Label" at 96 dpi.
    sizesPop->setFixedWidth(420);
    layout->addWidget(sizesPop, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    cancelBtn = new QPushButton(QStringLiteral("Cancel"), Rectangle2);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    doneBtn = new QPushButton(QStringLiteral("Print"), Rectangle2);
    doneBtn->setObjectName(QStringLiteral("doneBtn"));
    doneBtn->setDefault(true);
    for (QPushButton *b : {cancelBtn, doneBtn})
        b->setStyleSheet(QStringLiteral("font-family: 'Helvetica Neue'; font-size: 12px;"));
    buttons->addWidget(cancelBtn);
    buttons->addStretch();
    buttons->addWidget(doneBtn);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(doneBtn, &QPushButton::clicked, this, &sizeWin::doneBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &sizeWin::cancelBtn_Action);
}

void sizeWin::hideCancel()
{
    cancelBtn->setVisible(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void sizeWin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Event_Open();
}

void sizeWin::Event_Open()
{
    sizesPop->clear();
    // Empty places in the size list, and sizes wider than the printer
    // prints (the filter would refuse them), get no row, so a row's number
    // is not the size's index: each row carries its size's index.
    for (const int i : UtilityMod::testLabelSizeIndexes())
        sizesPop->addItem(UtilityMod::sizes.at(i)->Name + QStringLiteral(" Test Label"), i);
    if (sizesPop->count() > 0)
        sizesPop->setCurrentIndex(0);
}

void sizeWin::doneBtn_Action()
{
    // No row (no size at all): the first place, which the printing refuses
    // when it holds no size.
    const QVariant index = sizesPop->currentData();
    response = QString::number(index.isValid() ? index.toInt() : 0);
    accept();
}

void sizeWin::cancelBtn_Action()
{
    done(QDialog::Rejected);
}

void sizeWin::reject()
{
    // Escape declines as a shown Cancel does; without one (the installer's
    // test label must have its size) Print is the way out.
    if (cancelBtn->isVisibleTo(this))
        cancelBtn_Action();
}

bool sizeWin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Rectangle1 && event->type() == QEvent::Paint) {
        QPainter painter(Rectangle1);
        Rectangle1_Paint(painter);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void sizeWin::Rectangle1_Paint(QPainter &painter)
{
    // The title band, dark enough for the white title on this desktop.
    painter.fillRect(Rectangle1->rect(), platform::titleBandShade());
}

#include "moc_sizeWin.cpp"
