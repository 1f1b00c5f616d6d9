// The help view's first use: from the call that makes the first help view
// to its first page loaded, from a loopback HTTPS server, in the
// instructions window as the application shows it. Run it as it is (the
// engine loaded at the first help page) and with the engine's core library
// preloaded (LD_PRELOAD), which is how a program that links the engine
// starts: its shared OpenGL context made with the application object.
//
//   helpview_bench TRUST_MODULE
//
// Prints "APP_MS OPEN_MS" on standard output: the application object's
// construction, and the first open to the page loaded (milliseconds).
#include "App.h"
#include "HelpNavigation.h"
#include "HelpServer.h"
#include "HelpView.h"
#include "Paths.h"
#include "Resources.h"
#include "instrWin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QSignalSpy>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    const qint64 appMs = clock.elapsed();
    if (argc < 2) {
        fprintf(stderr, "usage: helpview_bench TRUST_MODULE\n");
        return 2;
    }
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    UtilityMod::resetResourcesCache();
    TestCertificates certs;
    if (!certs.make()) {
        fprintf(stderr, "openssl could not make the test certificates\n");
        return 1;
    }
    HelpServer server(certs);
    server.files.insert("/help/upsi.html", "<html><head><title>UPS set-up</title></head><body>Courier steps</body></html>");
    App::setHelpFolder(server.folder());
    HelpNavigation::setMakerOrigins({QUrl(server.folder())});
    QLibrary trust(QString::fromLocal8Bit(argv[1]));
    using Trust = bool (*)(QWidget *, const QSslCertificate &, const QSslCertificate &);
    const auto trustAuthority = reinterpret_cast<Trust>(trust.resolve("trustTestAuthority"));
    if (!trustAuthority) {
        fprintf(stderr, "%s\n", qPrintable(trust.errorString()));
        return 1;
    }

    instrWin *window = instrWin::instance();
    QElapsedTimer open;
    open.start();
    HelpView *view = window->HTMLView();
    if (!view || !trustAuthority(view->widget(), certs.authority, certs.server)) {
        fprintf(stderr, "no help view\n");
        return 1;
    }
    QSignalSpy loaded(view->widget(), SIGNAL(loadFinished(bool)));
    window->loadHelp(HelpNavigation::helpPage(App::helpFolder(), QStringLiteral("upsi.html")));
    const bool ended = loaded.wait(60000);
    const qint64 openMs = open.elapsed();
    const bool ok = ended && loaded.first().first().toBool() && view->title() == QStringLiteral("UPS set-up");
    if (ok)
        printf("%lld %lld\n", appMs, openMs);
    else
        fprintf(stderr, "the page did not load (title \"%s\")\n", qPrintable(view->title()));
    fflush(stdout);
    // The engine's threads do not wait for an orderly end.
    _exit(ok ? 0 : 1);
}
