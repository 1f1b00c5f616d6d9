// The three windows of the driver installation, offscreen: the error window
// with its rows and button, the About window's single instance, and the
// move window against a temporary system root, whose Applications folder
// the move makes as root when it is missing.
#include "AboutWindow.h"
#include "App.h"
#include "BusyPageProgress.h"
#include "Controls.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "MovingAppWIndow.h"
#include "Authorization.h"
#include "Paths.h"
#include "RootTool.h"
#include "System.h"
#include "StandInAuthorization.h"
#include "TempRoot.h"
#include "errors.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <unistd.h>

class DriverWindowsTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void errorWindowListsTheLinesAndCloses_data();
    void errorWindowListsTheLinesAndCloses();
    void errorWindowShowsLongLinesWhole();
    void busyPageShowsTheErrorsModally();
    void aboutWindowIsShared();
    void moveWindow_data();
    void moveWindow();

private:
    int m_quitCode = -1;
};

void DriverWindowsTest::initTest()
{
    // The bundle's pictures (the About window's logo).
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR));
    DialogHook::reset();
    DialogHook::setScripted(true);
    m_quitCode = -1;
    platform::setQuitHandler([this](int code) { m_quitCode = code; });
}

void DriverWindowsTest::cleanupTest()
{
    QCOMPARE(DialogHook::unanswered(), 0);
    DialogHook::setScripted(false);
    platform::setQuitHandler(nullptr);
    App::quiter = false;
    restoreRealAuthorization();
}

void DriverWindowsTest::errorWindowListsTheLinesAndCloses_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("one line, Return") << 1 << true;
    QTest::newRow("more than fit, close box") << 40 << false;
}

void DriverWindowsTest::errorWindowListsTheLinesAndCloses()
{
    QFETCH(int, lines);
    QFETCH(bool, byReturn);
    QStringList texts;
    for (int i = 0; i < lines; ++i)
        texts << QStringLiteral("Could not copy updated cups vusb %1").arg(i);
    errors window;
    window.addRows(texts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Driver Installation Errors"));
    QCOMPARE(window.PushButton1()->text(), QStringLiteral("Close && Quit")); // shown as "Close & Quit"
    QCOMPARE(window.Label1()->text(), QStringLiteral("The following errors were encountered while installing the driver."));
    QCOMPARE(window.Listbox1()->count(), lines);
    QCOMPARE(window.Listbox1()->item(lines - 1)->text(), texts.last());
    QCOMPARE(window.Listbox1()->verticalScrollBar()->maximum() > 0, lines > 20);
    if (byReturn)
        QTest::keyClick(&window, Qt::Key_Return);
    else
        window.close();
    QTRY_VERIFY(!window.isVisible());
}

// A line names what failed, the item's path and why: it wraps within the
// list, whole, however long the path.
void DriverWindowsTest::errorWindowShowsLongLinesWhole()
{
    const QString line = QStringLiteral("Could not copy updated helper (/Library/Application Support/Varnholt/Helpers/"
                                        "Halvorn.app): cardovel-rootfs: install: /Library/Application Support/Varnholt/"
                                        "Helpers/.Halvorn.app.cardovel-1234: No space left on device");
    errors window;
    window.addRows({line, QStringLiteral("Could not set owner on Icons")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListWidget *list = window.Listbox1();
    const QRect first = list->visualItemRect(list->item(0));
    const QRect second = list->visualItemRect(list->item(1));
    QVERIFY(first.right() <= list->viewport()->width());
    QVERIFY2(first.height() >= 2 * second.height(), qPrintable(QStringLiteral("%1 %2").arg(first.height()).arg(second.height())));
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    window.close();
}

void DriverWindowsTest::busyPageShowsTheErrorsModally()
{
    QProgressBar bar;
    bar.setMaximum(59);
    QLabel caption;
    BusyPageProgress busy(&bar, &caption);
    busy.tick();
    busy.tick();
    QCOMPARE(bar.value(), 2); // a fresh bar counts from its minimum, 0
    busy.setBusyText(QStringLiteral("Installing Updated Driver\r\rPlease Wait"));
    QCOMPARE(caption.text(), QStringLiteral("Installing Updated Driver\n\nPlease Wait"));
    QStringList rows;
    DialogHook::pushScript([&rows](QDialog *dialog) {
        auto *window = qobject_cast<errors *>(dialog);
        QVERIFY(window);
        for (int i = 0; i < window->Listbox1()->count(); ++i)
            rows << window->Listbox1()->item(i)->text();
        window->PushButton1()->click();
    });
    busy.showErrors({QStringLiteral("Could not create LaunchAgents Folder"), QStringLiteral("Could not copy updated vdri")});
    QCOMPARE(rows, (QStringList{QStringLiteral("Could not create LaunchAgents Folder"),
                                QStringLiteral("Could not copy updated vdri")}));
    DialogHook::pushAnswer(QMessageBox::Ok);
    busy.message(QStringLiteral("Could not set perms on Helper"));
    QVERIFY(DialogHook::shownTexts().contains(QStringLiteral("Could not set perms on Helper")));
}

void DriverWindowsTest::aboutWindowIsShared()
{
    AboutWindow *first = AboutWindow::instance();
    first->show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    QCOMPARE(AboutWindow::instance(), first); // the menu's second choice: the same window
    QCOMPARE(first->VersionLbl()->text(), QStringLiteral("Version 6.0.0"));
    QCOMPARE(first->TitleLbl()->text(), QStringLiteral("Varnholt Cardovel"));
    QCOMPARE(first->size(), QSize(444, 172));
    QCOMPARE(first->LogoCanv()->size(), QSize(117, 117));
    // The logo fills the canvas whatever its own size.
    const QImage drawn = first->LogoCanv()->grab().toImage();
    QVERIFY(!drawn.isNull());
    QVERIFY(drawn.pixelColor(58, 58).alpha() > 0);
    QCOMPARE(first->VersionLbl()->palette().color(QPalette::WindowText),
             first->palette().color(QPalette::PlaceholderText));
    QPointer<AboutWindow> guard(first);
    first->close();
    QTRY_VERIFY(guard.isNull()); // closing destroys it; the next choice makes a new one
}

void DriverWindowsTest::moveWindow_data()
{
    QTest::addColumn<QString>("bundle");        // below the root
    QTest::addColumn<QString>("applications");  // how the machine's Applications folder is: none, old, open
    QTest::addColumn<QStringList>("documents"); // the launch's documents, below the root
    QTest::addColumn<bool>("copies");
    const QStringList none;
    QTest::newRow("already in /Applications") << "/Applications/Cardovel.app" << "old" << none << false;
    QTest::newRow("fresh machine, no Applications folder")
        << "/home/u/src/cardovel/build/Cardovel.app" << "none" << QStringList{"/home/u/Label One.pdf"} << true;
    QTest::newRow("disk image, old copy") << "/Volumes/Cardovel/Cardovel.app" << "old" << none << true;
    QTest::newRow("user's own Applications") << "/home/u/Applications/Cardovel.app" << "none" << none << true;
    QTest::newRow("renamed with blanks") << "/Volumes/My Disk/Cardovel 2.app" << "none" << none << true;
    // Root does not work by path in a folder that others may write.
    QTest::newRow("Applications open to all") << "/Volumes/Cardovel/Cardovel.app" << "open" << none << false;
}

void DriverWindowsTest::moveWindow()
{
    QFETCH(QString, bundle);
    QFETCH(QString, applications);
    QFETCH(QStringList, documents);
    QFETCH(bool, copies);
    // Root's steps run as root here (CI); anyone else runs them with a
    // stand-in that has the test's own rights and asks for nothing.
    // A missing Applications folder is made root's (root:wheel, 755),
    // which only root can make.
    if (::geteuid() != 0 && applications == QLatin1String("none") && copies)
        QSKIP(kInstalledLayoutNeedsRoot);
    if (::geteuid() != 0)
        installStandInAuthorization();
    TempRoot root;
    const QString marker = root.sys(QStringLiteral("/started"));
    // The bundle's executable notes where it runs from and its arguments.
    QVERIFY(root.writeFile(bundle + QStringLiteral("/Contents/MacOS/Cardovel"),
                           "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " + QFile::encodeName(marker) + ".part && mv "
                               + QFile::encodeName(marker) + ".part " + QFile::encodeName(marker) + "\n"));
    QFile::setPermissions(root.sys(bundle + QStringLiteral("/Contents/MacOS/Cardovel")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QVERIFY(root.writeFile(bundle + QStringLiteral("/Contents/Resources/part"), "part"));
    // Its root broker, which copies its own bundle and no other.
    QVERIFY(QFile::copy(platform::RootBroker::bundleProgramPath(),
                        root.sys(bundle + QStringLiteral("/Contents/MacOS/cardovel-root-broker"))));
    platform::RootTool::setToolPath(root.sys(bundle + QStringLiteral("/Contents/MacOS/cardovel-rootfs")));
    const QDateTime partTime = QFileInfo(root.sys(bundle + QStringLiteral("/Contents/Resources/part"))).lastModified()
                                   .addSecs(-3600);
    QFile part(root.sys(bundle + QStringLiteral("/Contents/Resources/part")));
    QVERIFY(part.open(QIODevice::ReadWrite) && part.setFileTime(partTime, QFileDevice::FileModificationTime));
    part.close();
    const QString folder = root.sys(QStringLiteral("/Applications"));
    const QString name = QFileInfo(bundle).fileName();
    if (applications == QLatin1String("old")) {
        // An earlier move made the folder (root's, 755) and left a copy.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(root.writeFile(QStringLiteral("/Applications/") + name + QStringLiteral("/old"), "old"));
    } else if (applications == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        DialogHook::pushAnswer(QMessageBox::Ok);
    }
    QStringList launchDocuments;
    for (const QString &document : documents) {
        QVERIFY(root.writeFile(document, "%PDF-1.4\n"));
        launchDocuments << root.sys(document);
    }

    MovingAppWIndow *window = MovingAppWIndow::instance();
    window->setBundle(root.sys(bundle), QStringLiteral("Cardovel"));
    window->setDocuments(launchDocuments);
    QPointer<MovingAppWIndow> guard(window);
    window->show();
    QTRY_VERIFY(guard.isNull());
    const QString destination = root.sys(QStringLiteral("/Applications/") + name);
    if (!copies) {
        QVERIFY(!QFileInfo::exists(marker));
        if (applications == QLatin1String("open")) {
            QCOMPARE(DialogHook::shownTexts(), QStringList{"Cardovel could not be copied to the Applications folder."});
            QCOMPARE(m_quitCode, 0);
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        } else {
            QCOMPARE(m_quitCode, -1);
        }
        return;
    }
    QCOMPARE(m_quitCode, 0);
    QVERIFY(App::quiter);
    QVERIFY(DialogHook::shownTexts().isEmpty());
    // The folder as root makes it: root's (the runner's, here), 755.
    const QFileInfo made(folder);
    QCOMPARE(made.ownerId(), ::geteuid());
    QCOMPARE(made.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                 | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    QVERIFY(QFileInfo::exists(destination + QStringLiteral("/Contents/MacOS/Cardovel")));
    QVERIFY(!QFileInfo::exists(destination + QStringLiteral("/old")));
    QVERIFY(QDir(folder).entryList({QStringLiteral(".*cardovel*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    // The copy keeps the files' times, so its start finds its parts current.
    QCOMPARE(QFileInfo(destination + QStringLiteral("/Contents/Resources/part")).lastModified(), partTime);
    // The copy started, with the launch's documents.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 30000);
    QStringList expected{destination + QStringLiteral("/Contents/MacOS/Cardovel")};
    expected << launchDocuments;
    QCOMPARE(QString::fromUtf8(readFileBytes(marker)).trimmed().split('\n'), expected);
}

DIALOG_CASE_MAIN(DriverWindowsTest)
#include "DriverWindowsTest.moc"
