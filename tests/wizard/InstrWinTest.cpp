// The instructions window and the more-information window offscreen, and
// one help page loaded into the real web view from a loopback HTTPS server.
// Like the application, the test links no part of the browser engine: the
// help view's module brings it at the first help page.
#include "App.h"
#include "ArtifactsDir.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "HelpNavigation.h"
#include "HelpServer.h"
#include "HelpView.h"
#include "Paths.h"
#include "Resources.h"
#include "instrWin.h"
#include "moreinfo.h"

#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {
// Whether a library of the browser engine is mapped into this process.
bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}
} // namespace

class InstrWinTest : public DialogCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
        UtilityMod::resetResourcesCache();
        DialogHook::setScripted(true);
        // Nothing of the engine, and no OpenGL context, before a help page.
        QVERIFY(!engineMapped());
        QCOMPARE(QOpenGLContext::globalShareContext(), nullptr);
        QVERIFY(!HelpViewModule::isLoaded());
    }
protected:
    void cleanupTest() override
    {
        instrWin::closeShared();
        App::setHelpFolder(QString());
        HelpNavigation::setMakerOrigins({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
private slots:

    // No courier chosen: the four step pictures, paged.
    void stepPictures()
    {
        QPointer<instrWin> w = instrWin::instance();
        QVERIFY(w->isVisible());
        QCOMPARE(instrWin::instance(), w.data()); // the open one again
        QCOMPARE(w->width(), 742);
        QCOMPARE(w->images.size(), 4);
        QVERIFY(!w->images.first().isNull());
        QVERIFY(!w->prevBtn->isEnabled());
        QVERIFY(w->closeBtn->isHidden());
        QVERIFY(!w->hasHTMLView()); // the browser engine is not started for pictures
        for (int step = 2; step <= 4; ++step) {
            w->nextBtn->click();
            QCOMPARE(w->stepLbl->text(), QString::number(step));
        }
        QCOMPARE(w->nextBtn->text(), QStringLiteral("Done"));
        QVERIFY(w->view0->backdrop().cacheKey() == w->images.at(3).cacheKey());
        QVERIFY(w->grab().save(artifactsDir() + QStringLiteral("/instrWin-steps.png")));
        w->prevBtn->click();
        QCOMPARE(w->nextBtn->text(), QStringLiteral("Next"));
        w->prevBtn->click();
        w->prevBtn->click();
        QVERIFY(!w->prevBtn->isEnabled());
        for (int i = 0; i < 4; ++i)
            w->nextBtn->click();
        QTRY_VERIFY(!w);
        QCOMPARE(instrWin::current(), nullptr);
        instrWin::closeShared(); // nothing open: nothing happens
    }

    // A bundle without the help view's module: the help page cannot be
    // shown, so the step pictures and a notice take its place.
    void helpViewModuleMissing()
    {
        QTemporaryDir bundle;
        QVERIFY(QDir().mkpath(bundle.filePath(QStringLiteral("Contents/Resources"))));
        platform::Paths::instance().setResourcesFolder(bundle.filePath(QStringLiteral("Contents/Resources")));
        App::setHelpFolder(QStringLiteral("https://127.0.0.1:9/h/"));
        HelpNavigation::setMakerOrigins({QUrl(QStringLiteral("https://127.0.0.1:9/"))});
        QPointer<instrWin> w = instrWin::instance();
        w->openFor(QStringLiteral("UPS"), QStringLiteral("upsi.html"));
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
        QCOMPARE(w->requestedHelp().toString(), QStringLiteral("https://127.0.0.1:9/h/upsi.html"));
        QVERIFY(!w->hasHTMLView());
        QCOMPARE(w->PagePanel1->value(), 0);
        QCOMPARE(w->width(), 742);
        QVERIFY(!w->noticeLbl->isHidden());
        QVERIFY(!HelpViewModule::isLoaded());
        QVERIFY(!engineMapped());
    }

    void courierRows_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("helpMode");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("instMode");
        QTest::newRow("other website, any case") << "  other website or application " << "" << false << "" << 0;
        QTest::newRow("no row") << "" << "" << false << "" << 0;
        QTest::newRow("page only") << "UPS" << "upsi.html" << true << "https://127.0.0.1:9/h/upsi.html" << 0;
        QTest::newRow("manual mode") << "eBay" << "ebayi.html|m" << true << "https://127.0.0.1:9/h/ebayi.html" << 1;
        QTest::newRow("preset mode") << "DPD" << "dpdi.html|a|x" << true << "https://127.0.0.1:9/h/dpdi.html" << 2;
        QTest::newRow("no tag: the folder") << "Choose Website Or Label Type Here" << "" << true
                                            << "https://127.0.0.1:9/h/" << 0;
        QTest::newRow("page leaving the folder") << "Bad" << "@evil.example/x|n" << true << "" << 3;
    }
    void courierRows()
    {
        QFETCH(QString, caption);
        QFETCH(QString, tag);
        QFETCH(bool, helpMode);
        QFETCH(QString, page);
        // Loopback, a port nobody listens on: the load fails later, never leaves the machine.
        App::setHelpFolder(QStringLiteral("https://127.0.0.1:9/h/"));
        HelpNavigation::setMakerOrigins({QUrl(QStringLiteral("https://127.0.0.1:9/"))});
        auto *w = new instrWin();
        w->openFor(caption, tag);
        QTEST(w->instMode, "instMode");
        QCOMPARE(w->requestedHelp().toString(), page);
        if (helpMode && !page.isEmpty()) {
            QCOMPARE(w->width(), 1024);
            QCOMPARE(w->closeBtn->x(), 443);
            QVERIFY(w->nextBtn->isHidden() && w->prevBtn->isHidden());
            QCOMPARE(w->PagePanel1->value(), 1);
        } else {
            QCOMPARE(w->width(), 742);
            QCOMPARE(w->PagePanel1->value(), 0);
            QCOMPARE(w->noticeLbl->isHidden(), !helpMode); // a refused page says so
        }
        w->close();
    }

    // Without a help folder the help page cannot be had: step pictures and
    // a one-line notice, not a blank view.
    void helpPageWithoutFolderFallsBack()
    {
        QPointer<instrWin> w = instrWin::instance();
        w->loadHelp(HelpNavigation::helpPage(App::helpFolder(), QStringLiteral("upsi.html")));
        QCOMPARE(w->PagePanel1->value(), 0);
        QVERIFY(!w->noticeLbl->isHidden());
        QVERIFY(!w->noticeLbl->text().isEmpty());
        QVERIFY(!w->hasHTMLView());
    }

    void moreinfoWindow()
    {
        moreinfo *info = moreinfo::instance();
        QCOMPARE(info->size(), QSize(720, 500));
        QCOMPARE(info->windowTitle(), QStringLiteral("More Information"));
        info->TextArea1->setPlainText(QStringLiteral("text"));
        info->show();
        info->resize(800, 600);
        QTRY_COMPARE(info->cancelBtn->y(), 555);
        QCOMPARE(info->TextArea1->geometry(), QRect(31, 77, 667, 352));
        QTest::keyClick(info, Qt::Key_Escape); // Escape is Close
        QTRY_COMPARE(moreinfo::current(), nullptr);
    }

    // The real web view loads a maker page from a loopback HTTPS server; an
    // address of another origin is refused and the view keeps its page.
    void helpPageInTheWebView()
    {
        TestCertificates certs;
        QVERIFY2(certs.make(), "openssl could not make the test certificates");
        HelpServer server(certs);
        server.files.insert("/help/upsi.html",
                            "<html><head><title>UPS set-up</title></head><body>Courier steps</body></html>");
        App::setHelpFolder(server.folder());
        HelpNavigation::setMakerOrigins({QUrl(server.folder())});

        QPointer<instrWin> w = instrWin::instance();
        HelpView *help = w->HTMLView();
        QVERIFY(help);
        QWidget *view = help->widget();
        QVERIFY(engineMapped());
        QVERIFY(QOpenGLContext::globalShareContext()); // made before the engine's first use
        // Only this test's authority is trusted, by this test's page alone.
        QLibrary trust(QStringLiteral(HELP_VIEW_TRUST_MODULE));
        using Trust = bool (*)(QWidget *, const QSslCertificate &, const QSslCertificate &);
        const auto trustAuthority = reinterpret_cast<Trust>(trust.resolve("trustTestAuthority"));
        QVERIFY2(trustAuthority, qPrintable(trust.errorString()));
        QVERIFY(trustAuthority(view, certs.authority, certs.server));
        QSignalSpy loaded(view, SIGNAL(loadFinished(bool)));
        w->loadHelp(HelpNavigation::helpPage(App::helpFolder(), QStringLiteral("upsi.html")));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 60000);
        QVERIFY(loaded.first().first().toBool());
        QTRY_COMPARE(help->title(), QStringLiteral("UPS set-up"));
        QCOMPARE(w->PagePanel1->value(), 1);
        QVERIFY(server.log.contains("/help/upsi.html"));

        // Another origin: refused before anything is asked of it.
        help->load(QUrl(QStringLiteral("https://127.0.0.2:%1/help/upsi.html").arg(QUrl(server.folder()).port())));
        QTest::qWait(300);
        QCOMPARE(help->url().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w->PagePanel1->value(), 1);
        QVERIFY(w->noticeLbl->isHidden());
        QVERIFY(w->grab().save(artifactsDir() + QStringLiteral("/instrWin-help.png")));
    }
};

DIALOG_CASE_CHECK(InstrWinTest);

int main(int argc, char **argv)
{
    // As in the application, no OpenGL context is asked for here: the help
    // view makes what its engine needs at its first use. The engine cannot
    // start its sandbox as root (CI), which the view switches off then.
    QApplication app(argc, argv);
    InstrWinTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstrWinTest.moc"
