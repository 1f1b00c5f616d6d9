// Loading the help view's module at the first help page.
#include "HelpView.h"

#include "Paths.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcHelpView, "cardovel.helpview")

// Qt's own setter of the context that every later context shares with,
// exported by Qt GUI for the modules (Qt WebEngine, Qt Quick) that need it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

MakeHelpViewFunction g_make = nullptr;
QString g_error;

// What Qt WebEngine does when it is linked into a program: a context made
// before the engine's first use, that the engine's contexts share. The
// engine is loaded here, after the application exists, so the context is
// made here. Where no OpenGL is to be had (a headless display), the context
// stays invalid and the engine draws in software; a missing context, by
// contrast, crashes it.
void makeShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto *context = new QOpenGLContext(qGuiApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        qCInfo(lcHelpView) << "no OpenGL context: the help view draws in software";
    qt_gl_set_global_share_context(context);
}

bool load()
{
    if (g_make)
        return true;
    // The browser engine's sandbox cannot run as root; only then is it
    // switched off (it must be before the engine's first start).
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    makeShareContext();
    QLibrary module(platform::Paths::instance().plugInsFolder() + QLatin1String(kHelpViewModuleName));
    g_make = reinterpret_cast<MakeHelpViewFunction>(module.resolve(kMakeHelpViewSymbol));
    if (!g_make) {
        g_error = module.errorString();
        qCWarning(lcHelpView).noquote() << "the help view's module could not be loaded:" << g_error;
        return false;
    }
    // Loaded for the rest of the run: the views it makes live on.
    return true;
}

} // namespace

namespace HelpViewModule {

HelpView *make(QWidget *parent, const HelpViewCallbacks &callbacks, QString *error)
{
    if (!load()) {
        if (error)
            *error = g_error;
        return nullptr;
    }
    return g_make(parent, callbacks);
}

bool isLoaded()
{
    return g_make != nullptr;
}

} // namespace HelpViewModule
