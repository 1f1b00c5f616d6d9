/*
 * Lays out a wait sheet once in the constructor and positions it over its owner at each show; the
 * label and wheel are Qt children, deleted with it.
 */
#include "collectWindow.h"

#include "Controls.h"
#include "FormPlace.h"

#include <QLabel>

collectWindow::collectWindow(QWidget *parent)
    : QWidget(parent, Qt::Sheet | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("collectWindow"));
    setWindowTitle(QStringLiteral("Collecting"));
    resize(438, 132);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // Window modality blocks input through the parent, so without one the whole application is
    // blocked instead.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    StaticText1 = new QLabel(this);
    place(StaticText1, "StaticText1", {65, 14, 308, 64});
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    // font() gives a copy, so the changed size must be set back.
    QFont font = StaticText1->font();
    font.setPixelSize(16); // a point of the form is one pixel
    StaticText1->setFont(font);
    StaticText1->setStyleSheet(QStringLiteral("color: black"));
    StaticText1->setText(QStringLiteral("Collecting Printer Information\n\nPlease Wait"));

    loader = new ProgressWheel(this);
    place(loader, "loader", {195, 85, 48, 31});
}

void collectWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The parent may be a nested widget; its top-level window is what counts.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner)
        return;
    const QRect area = owner->geometry(); // the owner's content, in screen coordinates
    // An owner 800 wide at left 100 puts a 438 wide sheet at 100 + 181 = 281.
    move(area.left() + (area.width() - width()) / 2, area.top());
}

#include "moc_collectWindow.cpp"
