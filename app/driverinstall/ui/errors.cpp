/*
 * Builds the dialog that lists failure lines, with one button to close it. The button ends the
 * dialog through accept(); quitting is left to the code that ran it.
 */
#include "errors.h"

#include "FormPlace.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

errors::errors(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Driver Installation Errors"));
    resize(600, 400);
    setSizeGripEnabled(true);

    // Fixed places, locked to the left and top edges.
    m_label = new QLabel(QStringLiteral("The following errors were encountered while installing the driver."), this);
    place(m_label, "Label1", {20, 20, 553, 20});

    m_list = new QListWidget(this);
    place(m_list, "Listbox1", {20, 52, 560, 296});
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Long lines wrap downwards, so only vertical scrolling is offered.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A line names the item and the reason: wrapped whole, never cut.
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setDragEnabled(false);
    m_list->setFrameShape(QFrame::StyledPanel);

    // "&&" shows as one "&".
    m_button = new QPushButton(QStringLiteral("Close && Quit"), this);
    // The right edge, 440 + 140 = 580, lines up with the list's, 20 + 560.
    place(m_button, "PushButton1", {440, 360, 140, 20});
    m_button->setDefault(true);
    m_button->setAutoDefault(true);
    connect(m_button, &QPushButton::clicked, this, &errors::PushButton1_Action);
}

void errors::addRows(const QStringList &lines)
{
    // Rows are appended: a second call adds below the first, and an empty list adds none.
    for (const QString &line : lines)
        m_list->addItem(line);
}

void errors::PushButton1_Action()
{
    accept();
}
