/*
 * Builds the About box as one shared window and fills in the rest when it is first shown. The
 * constructor places the logo canvas and three labels at fixed positions; the first show event
 * then completes the version line and recolours the two lower labels. Closing destroys the window,
 * so a later instance() builds a new one, which goes through its own first show.
 */
#include "AboutWindow.h"

#include "FormPlace.h"
#include "Pictures.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#ifndef CARDOVEL_VERSION
#define CARDOVEL_VERSION "6.0.0"
#endif

LogoCanvas::LogoCanvas(QWidget *parent)
    : QWidget(parent)
{
    // Where the picture is transparent, the window behind the canvas shows through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void LogoCanvas::paintEvent(QPaintEvent *)
{
    // The whole picture into the whole canvas, scaled in both directions.
    const QPixmap *logo = _x_thermal_small::thermal_small();
    if (!logo)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, width(), height()), *logo, logo->rect());
}

AboutWindow *AboutWindow::instance()
{
    // The guarded pointer turns null when the window is destroyed, which is how a later call knows
    // to create another.
    static QPointer<AboutWindow> shared;
    if (!shared)
        shared = new AboutWindow;
    return shared;
}

AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Cardovel"));
    setFixedSize(444, 172);

    m_logo = new LogoCanvas(this);
    place(m_logo, "LogoCanv", {20, 20, 117, 117});

    m_title = new QLabel(QStringLiteral("Varnholt Cardovel"), this);
    place(m_title, "TitleLbl", {149, 20, 275, 37});
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20); // a point of the form is one pixel
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: black;"));

    m_version = new QLabel(QStringLiteral("Version "), this);
    place(m_version, "VersionLbl", {149, 69, 275, 20});

    m_copy = new QLabel(QStringLiteral("Varnholt Group\nCopyright 2009-2024. All rights reserved."), this);
    place(m_copy, "CopyLbl", {149, 101, 275, 36});
    m_copy->setWordWrap(true);

    for (QLabel *label : {m_title, m_version, m_copy})
        label->setTextInteractionFlags(Qt::NoTextInteraction);
}

void AboutWindow::VersionLbl_Open()
{
    m_version->setText(QStringLiteral("Version ") + QStringLiteral(CARDOVEL_VERSION));
}

void AboutWindow::Event_Open()
{
    // Every system this build runs on has a secondary label colour, which
    // follows the light or dark appearance: the palette's placeholder text.
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    // The title is left out: its style sheet keeps it black.
    for (QLabel *label : {m_version, m_copy}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, secondary);
        label->setPalette(p);
    }
}

void AboutWindow::showEvent(QShowEvent *event)
{
    // Show events come again after a hide; the flag limits the filling to one time per window.
    if (!m_opened) {
        m_opened = true;
        VersionLbl_Open();
        Event_Open();
    }
    QWidget::showEvent(event);
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
