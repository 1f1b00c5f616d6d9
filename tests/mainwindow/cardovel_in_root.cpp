// Cardovel as a whole process, with its system root moved into a folder of
// the test's: the start-up, the location check and the event loop run as in
// the real program, but every system path lies below the root.
//
//   cardovel_in_root --root DIR [--cancel-prompt] [--screenshot FILE]
//                    [--forward-only] [DOCUMENT...]
//
// --cancel-prompt  every administrator prompt is dismissed
// --screenshot     saves the main window once started, then quits (code 0)
// --forward-only   only hands the documents to a running copy: exit 0 when
//                  one took them, 3 otherwise
// Dialogs are answered by the scripting hook (nothing blocks); the texts
// shown are written to standard error as "shown: ..." lines at the end.
#include "App.h"
#include "CardovelApp.h"
#include "DialogHook.h"
#include "Paths.h"
#include "StandInAuthorization.h"
#include "Window1.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QString root;
    QString screenshot;
    bool cancelPrompt = false;
    bool forwardOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--root") && i + 1 < argc)
            root = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--screenshot") && i + 1 < argc)
            screenshot = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--cancel-prompt"))
            cancelPrompt = true;
        else if (arg == QLatin1String("--forward-only"))
            forwardOnly = true;
    }
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        QTextStream(stderr) << "cardovel_in_root: --root must name an existing folder\n";
        return 2;
    }
    platform::Paths::instance().setRoot(root);
    CardovelApp app(argc, argv);
    // The option values are not documents.
    QStringList documents;
    for (const QString &arg : app.documentArguments())
        if (arg != root && arg != screenshot)
            documents << arg;
    if (forwardOnly)
        return CardovelApp::forwardToRunningCopy(documents) ? 0 : 3;

    const QString bundle = root + QStringLiteral("/Applications/Cardovel.app");
    if (QFileInfo(bundle).isDir()) {
        app.setBundlePath(bundle);
        platform::Paths::instance().setResourcesFolder(bundle + QStringLiteral("/Contents/Resources/"));
    } else {
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    }
    if (cancelPrompt)
        installStandInAuthorization()->executeStatus = platform::errAuthorizationCanceled;
    DialogHook::setScripted(true);
    // The start-up's waits turn the event loop too: the picture is taken
    // once the main window is shown on its main page, not before.
    QTimer poll;
    if (!screenshot.isEmpty()) {
        QObject::connect(&poll, &QTimer::timeout, &app, [&poll, screenshot] {
            // The window shows its busy page during the start-up already.
            if (!Window1::hasInstance() || !Window1::instance()->isVisible()
                || Window1::instance()->mainPanel()->value() != 1)
                return;
            poll.stop();
            Window1::instance()->grab().save(screenshot);
            App::quit(0);
        });
        poll.start(200);
    }
    const int code = app.run();
    for (const QString &text : DialogHook::shownTexts())
        QTextStream(stderr) << "shown: " << QString(text).replace('\n', QLatin1String("\\n")) << '\n';
    return code;
}
