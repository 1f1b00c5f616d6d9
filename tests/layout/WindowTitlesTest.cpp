// Every window's title, as the window manager shows it in the title bar
// and the desktop's window list: it says what the window is.
#include "AboutWindow.h"
#include "App.h"
#include "ChooserSheet.h"
#include "CommandWin.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "ExtracWindow.h"
#include "MovingAppWIndow.h"
#include "PrinterVars.h"
#include "SmallWindows.h"
#include "TempRoot.h"
#include "Window1.h"
#include "WindowWorld.h"
#include "advancedSettings.h"
#include "choosenetworkprinter.h"
#include "collectWindow.h"
#include "editSizesWin.h"
#include "errors.h"
#include "instrWin.h"
#include "langwin.h"
#include "moreinfo.h"
#include "passwordinfo.h"
#include "pdfSelect.h"
#include "printerSelWindow.h"
#include "reswin.h"
#include "returneddata.h"
#include "setlabeltype.h"
#include "sizeWin.h"

#include <QPointer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using Make = std::function<QWidget *()>;

} // namespace

// Qt Test keeps each table column in a QVariant, so the std::function type has to be known to the
// meta-type system before addColumn and QFETCH can use it. The macro specialises a Qt template and
// therefore stands at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Make)

class WindowTitlesTest : public DialogCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The root comes first because enterWindowWorld takes a reference to it.
        m_root = std::make_unique<TempRoot>();
        // An empty answer fails the QVERIFY, which returns from here, so neither the wizard case
        // nor the main window is started and Qt Test runs none of the rows.
        QVERIFY(!enterWindowWorld(*m_root, {"printersDB", "exclaim.png", "tick.png", "cross.png", "paused.png",
                                            "resume.png", "custStep1.jpg", "custStep2.jpg", "custStep3.jpg",
                                            "custStep4.jpg", "custStepPre.jpg", "extracPrinSet.jpg", "authTick.png",
                                            "thermal_small.png", "zpl.ppd"},
                                  false)
                     .isEmpty());
        startWizardCase();
        Window1::instance();
    }
    void cleanupTestCase()
    {
        // Teardown runs opposite to the set-up: the main window goes while the window world and
        // the temporary root still exist.
        delete Window1::instance();
        leaveWindowWorld();
        m_root.reset();
    }

    // Rows hold factories, not widgets. This function runs to its end before the first row is
    // tested, so building the windows here would have them all alive at once; a factory builds its
    // window when its own row runs.
    void everyWindowSaysWhatItIs_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("title");
        // The lambdas copy this pointer. They run after this function has returned, so a capture
        // by reference would dangle.
        Window1 *main = Window1::instance();
        QTest::newRow("main window") << Make([main] { return static_cast<QWidget *>(main); }) << "Cardovel";
        QTest::newRow("network printers") << Make([] { return choosenetworkprinter::instance(); })
                                          << "Choose Network Printer";
        QTest::newRow("driver errors") << Make([] { return new errors; }) << "Driver Installation Errors";
        QTest::newRow("more information") << Make([] { return moreinfo::instance(); }) << "More Information";
        QTest::newRow("media type") << Make([] { return new setlabeltype; }) << "Media Type";
        QTest::newRow("raw commands") << Make([] { return CommandWin::instance(); }) << "Send Raw Commands";
        QTest::newRow("raw commands: character") << Make([] { return new AddCharWin; }) << "Ascii Value";
        QTest::newRow("import") << Make([] { return printerSelWindow::instance(); })
                                << "Select Printer To Install With Imported Settings";
        QTest::newRow("extraction") << Make([] { return ExtracWindow::create(); }) << "Extraction Settings";
        QTest::newRow("extraction instructions") << Make([] { return instrWin::instance(); })
                                                 << "Extraction Set-Up Instructions";
        QTest::newRow("moving") << Make([] { return MovingAppWIndow::instance(); }) << "Moving Cardovel to Applications";
        QTest::newRow("print queue") << Make([] { return returneddata::instance(); }) << "Print Queue";
        // This row and the next expect the same title; the row names tell them apart in a failure.
        QTest::newRow("wait") << Make([] { return new waitWin; }) << "Please Wait";
        QTest::newRow("busy") << Make([] { return new loadingWin; }) << "Please Wait";
        QTest::newRow("yes or no") << Make([] { return answerwin::instance(); }) << "Please Confirm";
        QTest::newRow("label sizes") << Make([main] { return new editSizesWin(main); }) << "Label/Page Sizes";
        QTest::newRow("test label size") << Make([] { return new sizeWin; }) << "Test Label Size";
        QTest::newRow("test label file") << Make([] { return pdfSelect::instance(); }) << "Test Label File";
        // The callback does nothing because the test reads the title and picks no language.
        QTest::newRow("command language")
            << Make([] { return new langwin([](UtilityMod::Key, const QString &) {}); }) << "Select Printer Language";
        QTest::newRow("resolution")
            << Make([] { return new reswin(QStringLiteral("203\t300"), [](UtilityMod::Key, const QString &) {}); })
            << "Select Printer Resolution";
        QTest::newRow("default settings") << Make([] { return advancedSettings::instance(); }) << "Default Settings";
        QTest::newRow("about") << Make([] { return AboutWindow::instance(); }) << "About Cardovel";
        QTest::newRow("start-up notice") << Make([] { return passwordinfo::instance(); })
                                         << "Important Setup Information";
        QTest::newRow("collecting") << Make([main] { return new collectWindow(main); }) << "Collecting";
    }
    void everyWindowSaysWhatItIs()
    {
        QFETCH(Make, make);
        QFETCH(QString, title);
        // QPointer becomes null if the widget is destroyed, so the QVERIFY below catches a factory
        // that gives no living window.
        QPointer<QWidget> w = make();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), title);
        // The main window is spared: later rows captured its pointer, and cleanupTestCase deletes
        // it.
        if (w != Window1::instance()) {
            // The extraction window is ended through its own cancel action; the others are handed
            // to deleteLater.
            if (auto *extraction = qobject_cast<ExtracWindow *>(w.data()))
                extraction->cancelBtn_Action();
            else
                w->deleteLater();
        }
        // deleteLater merely posts an event. Delivering the DeferredDelete events here destroys
        // the window before the next row builds another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<TempRoot> m_root;
};

DIALOG_CASE_MAIN(WindowTitlesTest)
#include "WindowTitlesTest.moc"
