// A Qt generic plugin for timing a program's start: any Qt program started
// with QT_QPA_GENERIC_PLUGINS=firstwindow (and this folder's parent on
// QT_PLUGIN_PATH) ends itself, status 0, once its first top-level window
// is shown on screen (exposed) and the program is idle: its event loop has
// handled everything queued (the window's painting among it) and is about
// to wait for more. The caller times the process from its start to that
// end, the same way for every program.
//
// With FIRSTWINDOW_CLASS set, only a window whose widget inherits that class
// counts (a program that shows a splash or a dialog first). With
// FIRSTWINDOW_PAGE set (object names separated by commas), the program is
// ready only while one of those widgets is visible in that window: a window
// that is shown on a busy page first and turns to its real page later.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QGenericPlugin>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

class FirstWindowWatch : public QObject {
public:
    explicit FirstWindowWatch(QObject *parent)
        : QObject(parent)
        , m_class(qgetenv("FIRSTWINDOW_CLASS"))
        , m_pages(QString::fromLocal8Bit(qgetenv("FIRSTWINDOW_PAGE")).split(QLatin1Char(','), Qt::SkipEmptyParts))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_widget || event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        if (!window->isExposed() || window->parent())
            return false;
        QWidget *shown = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                shown = widget;
        if (!shown || (!m_class.isEmpty() && !shown->inherits(m_class.constData())))
            return false;
        m_widget = shown;
        // The dispatcher says when the loop is about to wait: only the loop
        // that waits (the program's own, or a modal window's) says it, not
        // the programs' own passes of processEvents while they work.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &FirstWindowWatch::idle);
        return false;
    }

private:
    void idle()
    {
        if (!m_widget || !m_widget->windowHandle() || !m_widget->windowHandle()->isExposed())
            return;
        bool onPage = m_pages.isEmpty();
        for (const QString &name : m_pages) {
            auto *page = m_widget->findChild<QWidget *>(name);
            onPage = onPage || (page && page->isVisible());
        }
        if (!onPage)
            return;
        fprintf(stderr, "firstwindow: %s\n", m_widget->metaObject()->className());
        fflush(stderr);
        _exit(0);
    }

    QByteArray m_class;
    QStringList m_pages;
    QPointer<QWidget> m_widget;
};

} // namespace

class FirstWindowPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "firstwindow.json")
public:
    QObject *create(const QString &, const QString &) override
    {
        auto *watch = new FirstWindowWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
        return watch;
    }
};

#include "FirstWindowPlugin.moc"
