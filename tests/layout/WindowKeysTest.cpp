// The keyboard in every window that answers Return: the key presses the
// window's default button from the field a user types into, and the menus
// open with their Alt letters. Each window is shown offscreen and gets the
// real key; its buttons' own actions are cut off, so only the press counts.
#include "App.h"
#include "ArtifactsDir.h"
#include "CommandWin.h"
#include "DialogCase.h"
#include "MenuBar.h"
#include "FormControls.h"
#include "TempRoot.h"
#include "Window1.h"
#include "WindowWorld.h"
#include "choosenetworkprinter.h"
#include "editSizesWin.h"
#include "instrWin.h"
#include "moreinfo.h"
#include "passwordinfo.h"
#include "printerSelWindow.h"
#include "returneddata.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The window shown, the control the keyboard is on when Return is pressed,
// and the button Return must press (nullptr: none may be pressed).
struct KeysCase {
    QWidget *window = nullptr;
    QWidget *focus = nullptr;
    QAbstractButton *pressed = nullptr;
};
using Make = std::function<KeysCase()>;

// The import window on one of its pages.
KeysCase importPage(int page, QWidget *(*focus)(printerSelWindow *), QAbstractButton *(*pressed)(printerSelWindow *))
{
    printerSelWindow *w = printerSelWindow::instance();
    w->MainTabs->setValue(page);
    return {w, focus(w), pressed(w)};
}

} // namespace

Q_DECLARE_METATYPE(Make)

class WindowKeysTest : public DialogCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_root = std::make_unique<TempRoot>();
        QVERIFY(!enterWindowWorld(*m_root, {"printersDB", "exclaim.png", "tick.png", "custStep1.jpg", "custStep2.jpg",
                                            "custStep3.jpg", "custStep4.jpg", "zpl.ppd"},
                                  false)
                     .isEmpty());
        startWizardCase();
        // The bar first: the window takes it as the application's start does.
        MenuBar1::instance();
        Window1::instance();
    }
    void cleanupTestCase()
    {
        delete Window1::instance();
        leaveWindowWorld();
        m_root.reset();
    }

    void returnPressesTheDefault_data()
    {
        QTest::addColumn<Make>("make");
        Window1 *main = Window1::instance();
        QTest::newRow("Ascii Value: Ok from the value") << Make([] {
            auto *w = new AddCharWin;
            return KeysCase{w, w->valueTxt, w->doneBtn};
        });
        QTest::newRow("start-up notice: Continue") << Make([] {
            passwordinfo *w = passwordinfo::instance();
            return KeysCase{w, w->hideme(), w->cancelBtn()};
        });
        QTest::newRow("import, connection: Next") << Make([] {
            return importPage(0, [](printerSelWindow *w) -> QWidget * { return w->connectionPop; },
                              [](printerSelWindow *w) -> QAbstractButton * { return w->nextBtn; });
        });
        QTest::newRow("import, printer list: Next") << Make([] {
            return importPage(1, [](printerSelWindow *w) -> QWidget * { return w->printerPop; },
                              [](printerSelWindow *w) -> QAbstractButton * { return w->nextBtn1; });
        });
        QTest::newRow("import, name: Next from the name") << Make([] {
            return importPage(2, [](printerSelWindow *w) -> QWidget * { return w->TextField3; },
                              [](printerSelWindow *w) -> QAbstractButton * { return w->nextBtn2; });
        });
        QTest::newRow("import, install: Install Printer") << Make([] {
            return importPage(3, [](printerSelWindow *w) -> QWidget * { return w->addPrinterBtn; },
                              [](printerSelWindow *w) -> QAbstractButton * { return w->addPrinterBtn; });
        });
        QTest::newRow("label sizes: Done from the list's popup") << Make([main] {
            auto *w = new editSizesWin(main);
            return KeysCase{w, w->sizesPop, w->doneBtn};
        });
        QTest::newRow("label sizes: Add from a custom size's field") << Make([main] {
            auto *w = new editSizesWin(main);
            w->custsizebut->click();
            return KeysCase{w, w->heiTxt, w->sizeAddBtn};
        });
        QTest::newRow("network printers: OK") << Make([] {
            choosenetworkprinter *w = choosenetworkprinter::instance();
            return KeysCase{w, w->listprinters, w->PushButton1};
        });
        QTest::newRow("more information: Close") << Make([] {
            moreinfo *w = moreinfo::instance();
            return KeysCase{w, w->TextArea1, w->cancelBtn};
        });
        QTest::newRow("extraction steps: Next") << Make([] {
            instrWin *w = instrWin::instance();
            return KeysCase{w, nullptr, w->nextBtn};
        });
        // No default: Return must not reach "Delete All Jobs" or "Close".
        QTest::newRow("print queue: nothing") << Make([] {
            returneddata *w = returneddata::instance();
            return KeysCase{w, w->queuelist, nullptr};
        });
    }
    void returnPressesTheDefault()
    {
        QFETCH(Make, make);
        const KeysCase c = make();
        QPointer<QWidget> window = c.window;
        QVERIFY(window);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        if (c.focus) {
            c.focus->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), c.focus);
        }
        // For a person to look at: the window as Return finds it.
        window->grab().save(artifactsDir() + QStringLiteral("/keys-%1.png").arg(QLatin1String(QTest::currentDataTag()))
                                                                           .replace(QRegularExpression("[^A-Za-z0-9./-]+"), "-"));
        // Only the press is watched: what each button does is its own test's.
        QStringList pressed;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            connect(button, &QAbstractButton::clicked, this, [&pressed, button] { pressed << button->objectName(); });
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_Return);
        QCOMPARE(pressed, c.pressed ? QStringList{c.pressed->objectName()} : QStringList());
        if (window) {
            window->hide();
            window->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every menu of the bar opens with Alt and its letter, shown underlined.
    void menusOpenWithAlt_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("key");
        QTest::newRow("File") << "FileMenu" << int(Qt::Key_F);
        QTest::newRow("Edit") << "EditMenu" << int(Qt::Key_E);
        QTest::newRow("View") << "ViewMenu" << int(Qt::Key_V);
        QTest::newRow("Help") << "HelpMenu" << int(Qt::Key_H);
    }
    void menusOpenWithAlt()
    {
        QFETCH(QString, menu);
        QFETCH(int, key);
        Window1 *w = Window1::instance();
        QVERIFY(w->menuBar());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        QApplication::activePopupWidget()->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

private:
    std::unique_ptr<TempRoot> m_root;
};

DIALOG_CASE_MAIN(WindowKeysTest)
#include "WindowKeysTest.moc"
