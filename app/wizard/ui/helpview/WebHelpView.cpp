// The help view's module: the browser engine behind the HelpView interface.
// Loaded by the application at the first help page (HelpViewModule), never
// linked into it.
#include "HelpView.h"

#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Every address the page is about to load, the first one included, goes to
// the application's navigation filter.
class FilteredPage : public QWebEnginePage {
public:
    FilteredPage(std::function<bool(const QUrl &)> accept, QObject *parent)
        : QWebEnginePage(parent)
        , m_accept(std::move(accept))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return m_accept && m_accept(url);
    }

private:
    std::function<bool(const QUrl &)> m_accept;
};

class WebHelpView : public QWebEngineView, public HelpView {
public:
    WebHelpView(QWidget *parent, const HelpViewCallbacks &callbacks)
        : QWebEngineView(parent)
    {
        setObjectName(QStringLiteral("HTMLView"));
        setPage(new FilteredPage(callbacks.acceptNavigation, this));
        if (callbacks.loadFinished)
            connect(this, &QWebEngineView::loadFinished, this, callbacks.loadFinished);
    }
    QWidget *widget() override { return this; }
    void load(const QUrl &address) override { setUrl(address); }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }
};

} // namespace

extern "C" Q_DECL_EXPORT HelpView *cardovelMakeHelpView(QWidget *parent, const HelpViewCallbacks &callbacks)
{
    // As the engine asks of a program it is linked into: its scene graph on
    // OpenGL (or Vulkan), set before its first window.
    const auto api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGLRhi && api != QSGRendererInterface::VulkanRhi)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    return new WebHelpView(parent, callbacks);
}
static_assert(std::is_same_v<decltype(&cardovelMakeHelpView), MakeHelpViewFunction>,
              "the entry point has the type the application looks it up as");
