// A test module loaded after the help view's own: it makes one help view
// trust the test's certificate authority, as the engine's page asks, without
// the test program itself linking the engine.
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT bool trustTestAuthority(QWidget *view, const QSslCertificate &authority,
                                                 const QSslCertificate &server)
{
    auto *web = qobject_cast<QWebEngineView *>(view);
    if (!web)
        return false;
    QObject::connect(web->page(), &QWebEnginePage::certificateError, web,
                     [authority, server](QWebEngineCertificateError error) {
                         const QList<QSslCertificate> chain = error.certificateChain();
                         if (chain.contains(authority) || (!chain.isEmpty() && chain.first() == server))
                             error.acceptCertificate();
                         else
                             error.rejectCertificate();
                     });
    return true;
}
