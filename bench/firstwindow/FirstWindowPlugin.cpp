// A Qt generic plugin for timing a program's start: any Qt program started
// with QT_QPA_GENERIC_PLUGINS=firstwindow (and this folder's parent on
// QT_PLUGIN_PATH) ends itself, status 0, as soon as its first top-level
// window is shown on screen (exposed). The caller times the process from
// its start to that end, the same way for every program. With
// FIRSTWINDOW_CLASS set, only a window whose widget inherits that class
// counts (a program that shows a splash or a dialog first).
#include <QApplication>
#include <QGenericPlugin>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

class FirstWindowWatch : public QObject {
public:
    explicit FirstWindowWatch(QObject *parent) : QObject(parent), m_class(qgetenv("FIRSTWINDOW_CLASS")) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        if (!window->isExposed() || window->parent())
            return false;
        QWidget *shown = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowHandle() == window)
                shown = widget;
        if (!m_class.isEmpty() && !(shown && shown->inherits(m_class.constData())))
            return false;
        const QString className = shown ? QString::fromLatin1(shown->metaObject()->className()) : QString();
        fprintf(stderr, "firstwindow: %s\n", className.isEmpty() ? "(window)" : qPrintable(className));
        fflush(stderr);
        _exit(0);
    }

private:
    QByteArray m_class;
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
