// The three windows of the driver installation, offscreen: the error window
// with its rows and button, the About window's single instance, and the
// move window against a temporary /Applications.
#include "AboutWindow.h"
#include "App.h"
#include "BusyPageProgress.h"
#include "Controls.h"
#include "DialogHook.h"
#include "MovingAppWIndow.h"
#include "Paths.h"
#include "System.h"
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

class DriverWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void errorWindowListsTheLinesAndCloses_data();
    void errorWindowListsTheLinesAndCloses();
    void busyPageShowsTheErrorsModally();
    void aboutWindowIsShared();
    void moveWindow_data();
    void moveWindow();

private:
    int m_quitCode = -1;
};

void DriverWindowsTest::init()
{
    // The bundle's pictures (the About window's logo).
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR));
    DialogHook::reset();
    DialogHook::setScripted(true);
    m_quitCode = -1;
    platform::setQuitHandler([this](int code) { m_quitCode = code; });
}

void DriverWindowsTest::cleanup()
{
    QCOMPARE(DialogHook::unanswered(), 0);
    DialogHook::setScripted(false);
    platform::setQuitHandler(nullptr);
    App::quiter = false;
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
    QCOMPARE(window.windowTitle(), QStringLiteral("Untitled"));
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
    QTest::addColumn<QString>("bundle");       // below the root
    QTest::addColumn<bool>("oldCopy");         // an older copy in /Applications
    QTest::addColumn<bool>("copies");
    QTest::newRow("already in /Applications") << "/Applications/Cardovel.app" << false << false;
    QTest::newRow("disk image, old copy") << "/Volumes/Cardovel/Cardovel.app" << true << true;
    QTest::newRow("user's own Applications") << "/home/u/Applications/Cardovel.app" << false << true;
    QTest::newRow("renamed with blanks") << "/Volumes/My Disk/Cardovel 2.app" << false << true;
}

void DriverWindowsTest::moveWindow()
{
    QFETCH(QString, bundle);
    QFETCH(bool, oldCopy);
    QFETCH(bool, copies);
    TempRoot root;
    const QString marker = root.sys(QStringLiteral("/started"));
    // The bundle's executable notes that the copy in /Applications started.
    QVERIFY(root.writeFile(bundle + QStringLiteral("/Contents/MacOS/Cardovel"),
                           "#!/bin/sh\necho \"$0\" > " + QFile::encodeName(marker) + "\n"));
    QFile::setPermissions(root.sys(bundle + QStringLiteral("/Contents/MacOS/Cardovel")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(root.sys(QStringLiteral("/Applications")));
    const QString name = QFileInfo(bundle).fileName();
    if (oldCopy)
        QVERIFY(root.writeFile(QStringLiteral("/Applications/") + name + QStringLiteral("/old"), "old"));

    MovingAppWIndow *window = MovingAppWIndow::instance();
    window->setBundle(root.sys(bundle), QStringLiteral("Cardovel"));
    QPointer<MovingAppWIndow> guard(window);
    window->show();
    QTRY_VERIFY(guard.isNull());
    const QString destination = root.sys(QStringLiteral("/Applications/") + name);
    if (!copies) {
        QCOMPARE(m_quitCode, -1);
        QVERIFY(!QFileInfo::exists(marker));
        return;
    }
    QCOMPARE(m_quitCode, 0);
    QVERIFY(App::quiter);
    QVERIFY(QFileInfo::exists(destination + QStringLiteral("/Contents/MacOS/Cardovel")));
    QVERIFY(!QFileInfo::exists(destination + QStringLiteral("/old")));
    QTRY_COMPARE(QString::fromUtf8(readFileBytes(marker)).trimmed(), destination + QStringLiteral("/Contents/MacOS/Cardovel"));
}

QTEST_MAIN(DriverWindowsTest)
#include "DriverWindowsTest.moc"
