/*
 * Moves the application to the Applications folder behind a small modal window and ends the
 * running copy. Showing the window queues Event_Open, which makes the move in one call and acts on
 * its result. Bundle, documents and environment have to be set before the event loop runs again
 * after the show, because the move reads them then.
 */
#include "MovingAppWIndow.h"

#include "App.h"
#include "Controls.h"
#include "DialogHook.h"
#include "DriverMod.h"
#include "FormPlace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>

MovingAppWIndow *MovingAppWIndow::instance()
{
    static QPointer<MovingAppWIndow> shared;
    if (!shared)
        shared = new MovingAppWIndow;
    return shared;
}

MovingAppWIndow::MovingAppWIndow(QWidget *parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Moving Cardovel to Applications"));
    setModal(true);
    resize(600, 152);

    m_label = new QLabel(displayText(QStringLiteral("Cardovel is not running from the Applications folder\r\r"
                                                    "I will now quit and restart from the Applications folder")),
                         this);
    place(m_label, "Label1", {20, 20, 560, 60});
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);

    m_wheel = new ProgressWheel(this);
    // Centred below the text: 279 plus half of 42 is 300, half the window's width of 600.
    place(m_wheel, "ProgressWheel1", {279, 92, 42, 36});
}

void MovingAppWIndow::setBundle(const QString &bundlePath, const QString &exeName)
{
    m_bundle = bundlePath;
    m_exeName = exeName;
}

void MovingAppWIndow::Event_Open()
{
    ProgressWheelExtension::StartAnimation(m_wheel);
    // Each value falls back on its own: a bundle set without an executable name is paired with the
    // running executable's name.
    const QString bundle = m_bundle.isEmpty() ? DriverMod::runningBundlePath() : m_bundle;
    const QString exeName = m_exeName.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                : m_exeName;
    const DriverMod::MoveResult result = DriverMod::moveToApplications(bundle, exeName, m_documents, m_environment);
    // With nothing to move, only the window closes; App::quit is not called.
    if (result.alreadyThere) {
        close();
        return;
    }
    // A copy that failed is said, not hidden; the running copy quits in
    // either case, as it is not where the application belongs.
    if (!result.moved)
        DialogHook::message(this, QMessageBox::Warning, result.message);
    App::quit(0);
    close();
}

void MovingAppWIndow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A repeated show event must not start a second move.
    if (!m_opened) {
        m_opened = true;
        // After the window is on screen, so the message and wheel show.
        QTimer::singleShot(0, this, &MovingAppWIndow::Event_Open);
    }
}
