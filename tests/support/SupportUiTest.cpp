// The shared controls and small windows, driven offscreen.
#include "App.h"
#include "Beside.h"
#include "ButtonBox.h"
#include "Controls.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "Paths.h"
#include "Pictures.h"
#include "Resources.h"
#include "ScreenFit.h"
#include "SmallWindows.h"
#include "TempRoot.h"
#include "System.h"
#include "Desktop.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Colour distance small enough for antialiasing and 8-bit rounding.
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    // The channels are compared separately and alpha is ignored. 2D94FA and 247CF9 differ by 9, 24
    // and 1, so a tolerance of 20 still tells them apart by their green.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Gives the measured colour as #rrggbb for QVERIFY2 to print on failure, since a bare QVERIFY
// would only show the expression. Alpha is left out.
QString describe(const QColor &c)
{
    return c.name();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data fills
// the table whose rows are then fed one by one to its namesake. The tests share one process, so
// whatever they change in App, DialogHook, Paths or platform can reach the tests after them.
class SupportUiTest : public DialogCase {
    Q_OBJECT
protected:
    // Qt Test does not call a slot of this name by itself, so the reset depends on DialogCase
    // calling it. It matters because App::retstr carries both a question and its answer, and a
    // leftover would become the text of the next window. The resources folder is put back by the
    // tests that set it.
    void initTest() override
    {
        App::resetState();
        DialogHook::reset();
    }

private slots:
    // The scheme is applied inside renderPicture(), which writes to the button's public colour
    // fields. The test therefore looks at both the fields and the pixels.
    void defaultButtonUsesTheBlueSchemeWhateverItsColoursSaid()
    {
        ButtonBox button;
        button.resize(100, 30);
        button.isDefault = true;
        // Three colours far from the blue scheme, so one that survived the paint could not pass
        // for a scheme colour.
        button.fillColour = QColor(Qt::red);
        button.endColour = QColor(Qt::green);
        button.borderColour = QColor(Qt::yellow);
        const QImage pic = button.renderPicture();
        // The picture has twice the button's width and height, so pixel positions in these tests
        // are doubled: x 100 is the middle of a button 100 wide, and y 30 is half way down one 30
        // high.
        QCOMPARE(pic.size(), QSize(200, 60));
        // Overwritten at the first paint, and kept.
        QCOMPARE(button.fillColour, QColor(0x2D, 0x94, 0xFA));
        QCOMPARE(button.borderColour, QColor(0x13, 0x75, 0xE3));
        QCOMPARE(button.textColour, QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(!button.textInset);
        // Gradient: top row near 2D94FA, bottom rows near 247CF9 (inside the border).
        const QColor top = pic.pixelColor(100, 4);
        // Row 54 of 60 is three button units above the foot, which keeps the sample clear of the
        // border. This pixel also shows that the green endColour was replaced, as that field is
        // not compared directly.
        const QColor bottom = pic.pixelColor(100, 54);
        // The samples lie a little inside the gradient's ends, hence the allowance of 20. A button
        // filled flat with the top colour would still fail the second check, because the green
        // values 0x94 and 0x7C are 24 apart.
        QVERIFY2(near(top, QColor(0x2D, 0x94, 0xFA), 20), qPrintable(describe(top)));
        QVERIFY2(near(bottom, QColor(0x24, 0x7C, 0xF9), 20), qPrintable(describe(bottom)));
        // Border colour on the left edge, half way down.
        const QColor edge = pic.pixelColor(0, 30);
        QVERIFY2(near(edge, QColor(0x13, 0x75, 0xE3), 30), qPrintable(describe(edge)));
    }

    void noBorderMeansNoTabUnderline()
    {
        ButtonBox button;
        button.resize(80, 24);
        // Keeps the colours set below from being replaced by a default scheme, so that black can
        // come only from the border or the underline.
        button.UseDefaultColors = false;
        button.hasGradient = false;
        button.fillColour = QColor(Qt::white);
        button.endColour = QColor(Qt::white);
        button.backColour = QColor(Qt::white);
        button.borderColour = QColor(Qt::black);
        button.isTab = true;
        button.controlIndex = 0;
        button.selected = 0;
        button.borderWidth = 0;
        QImage pic = button.renderPicture();
        // An 80 by 24 button renders as 160 by 48. Pixel (0, 24) is the left edge half way down,
        // and (80, 47) is the middle of the last row, where an underline would lie.
        QVERIFY(near(pic.pixelColor(0, 24), Qt::white));
        QVERIFY(near(pic.pixelColor(80, 47), Qt::white));
        // The counterpart with a border of 1: without it the white pixels above would also pass if
        // this button never drew a border at all. Rendering the same object again shows too that a
        // changed field takes effect at the next picture.
        button.borderWidth = 1;
        pic = button.renderPicture();
        // A thin line may be blended with the white around it, so the black is allowed to be up to
        // 60 off.
        QVERIFY(near(pic.pixelColor(0, 24), Qt::black, 60));
    }

    void disabledLookIsFiftyPointsMoreTransparent()
    {
        ButtonBox button;
        button.resize(60, 20);
        button.UseDefaultColors = false;
        button.hasGradient = false;
        // The background shows through once the fill becomes transparent, so it must be white for
        // the grey expected below.
        button.backColour = QColor(Qt::white);
        button.fillColour = QColor(Qt::black);
        button.borderWidth = 0;
        const QColor enabled = button.renderPicture().pixelColor(60, 20);
        button.setEnabled(false);
        const QColor disabled = button.renderPicture().pixelColor(60, 20);
        QVERIFY2(near(enabled, Qt::black), qPrintable(describe(enabled)));
        // Black at half opacity over white leaves 255 / 2, about 127 or 128 in each channel, which
        // is 0x80. The narrow tolerance of 4 would reject 40 points (about 0x66) or 60 points
        // (about 0x99).
        QVERIFY2(near(disabled, QColor(0x80, 0x80, 0x80), 4), qPrintable(describe(disabled)));
    }

    // The caption is carried over while rendering, so text must be read after renderPicture(), not
    // straight after Caption is set.
    void captionFillsAnEmptyOrUntitledText()
    {
        ButtonBox button;
        button.resize(60, 20);
        button.Caption = QStringLiteral("  Next  ");
        button.renderPicture();
        // The blanks around the caption are trimmed on the way into text.
        QCOMPARE(button.text, QStringLiteral("Next"));

        ButtonBox untitled;
        untitled.resize(60, 20);
        untitled.text = QStringLiteral("Untitled");
        // A caption of blanks trims to nothing and counts as no caption, so the text already there
        // stays.
        untitled.Caption = QStringLiteral("   ");
        untitled.renderPicture();
        QCOMPARE(untitled.text, QStringLiteral("Untitled"));
    }

    // Handlers may rely on this order: Action runs while the click is still being finished, before
    // MouseUp is raised.
    void clickRaisesActionBeforeMouseUp()
    {
        ButtonBox button;
        button.resize(100, 30);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QStringList order;
        connect(&button, &ButtonBox::MouseDown, [&] { order << "down"; });
        connect(&button, &ButtonBox::Action, [&] { order << "action"; });
        connect(&button, &ButtonBox::MouseUp, [&] { order << "up"; });
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 15));
        // Comparing the whole list checks the number of signals as well as their order, so an
        // Action raised twice fails.
        QCOMPARE(order, (QStringList{"down", "action", "up"}));
        // Both flags are down again after the click, although the pointer was released inside the
        // button.
        QVERIFY(!button.mouseIsDown);
        QVERIFY(!button.mouseOver);

        // Released off the button: Action still fires.
        order.clear();
        // Position (300, 200) is well outside the 100 by 30 button. The button keeps receiving the
        // mouse until the release, so it still sees all three steps, and leaving it does not
        // cancel the click.
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 15));
        QTest::mouseMove(&button, QPoint(300, 200));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 200));
        QCOMPARE(order, (QStringList{"down", "action", "up"}));

        // Disabled: nothing.
        order.clear();
        // Qt does not pass mouse presses on to a disabled widget's handlers, so not even MouseDown
        // is expected.
        button.setEnabled(false);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 15));
        QVERIFY(order.isEmpty());
    }

    // App::retstr works in both directions: instance() takes the question out of it, and a button
    // later puts the answer in. Empty on the way in selects the built-in question.
    void answerwinShowsTheBuiltInQuestionWhenEmpty()
    {
        App::retstr.clear();
        answerwin *w = answerwin::instance();
        QCOMPARE(w->StaticText1->text(), QStringLiteral("Are you sure you want to delete this printer?"));
        QCOMPARE(App::retstr, QString());
        QCOMPARE(w->size(), QSize(402, 118));
        // Calls the button's handler directly, so this case needs neither a shown window nor a
        // click. The answer then stands in retstr, where the caller of the question looks for it.
        w->PushButton2_Action();
        QCOMPARE(App::retstr, QStringLiteral("no"));
    }

    // The first column holds object names, which the script uses to find the button to press.
    void answerwinAnswersThroughTheHook_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "PushButton1" << "yes";
        QTest::newRow("no") << "PushButton2" << "no";
    }

    void answerwinAnswersThroughTheHook()
    {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        DialogHook::setScripted(true);
        QString shownQuestion;
        // The script has to be queued before exec(), which blocks until the dialog ends. The
        // lambda then stands in for the user from inside it; its references to this function's
        // locals hold because exec() returns before they go away.
        DialogHook::pushScript([&](QDialog *d) {
            shownQuestion = d->findChild<QLabel *>("StaticText1")->text();
            QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
        });
        App::retstr = QStringLiteral("Update Printer Network Settings?");
        // The window deletes itself after the answer. A QPointer turns null when that happens,
        // where a plain pointer would dangle.
        QPointer<answerwin> w = answerwin::instance();
        QCOMPARE(App::retstr, QString()); // taken out when the window opens
        DialogHook::exec(w);
        // Switched off ahead of the checks, because a failing QCOMPARE returns from the function
        // at once and would skip it.
        DialogHook::setScripted(false);
        QCOMPARE(shownQuestion, QStringLiteral("Update Printer Network Settings?"));
        QCOMPARE(App::retstr, answer);
        // The deletion comes through the event loop, so the check is repeated while events run.
        QTRY_VERIFY(w.isNull()); // discarded: the next question gets a fresh window
        QCOMPARE(DialogHook::unanswered(), 0);
    }

    // Escape and the frame's close box decline the question ("no"); Return
    // takes the default, "Yes". Every way ends the window.
    void answerwinKeysAndCloseBox_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Escape") << "escape" << "no";
        QTest::newRow("close box") << "close" << "no";
        QTest::newRow("Return") << "return" << "yes";
    }

    void answerwinKeysAndCloseBox()
    {
        QFETCH(QString, action);
        QFETCH(QString, answer);
        App::retstr = QStringLiteral("Do your labels have gaps between them?");
        QPointer<answerwin> w = answerwin::instance();
        // Shown without exec(), so the test sends the keys itself and no script is involved. The
        // answer must therefore be stored by the window's own closing, not by code that follows
        // exec().
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(App::retstr, QString());
        // Without a frame there would be no close box to decline with.
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        // Keys go to the window and not to a button, so the dialog itself has to turn them into an
        // answer. close() sends the same close event as the frame's close box.
        if (action == QLatin1String("escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (action == QLatin1String("close"))
            w->close();
        else
            QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(App::retstr, answer);
        QTRY_VERIFY(w.isNull());
    }

    // Message boxes as they show at 96 dpi: wide enough for the window
    // manager to show their whole title beside its buttons (about 100
    // pixels at 96 dpi), never wider than about 600 pixels, and a value too
    // long for that cut in its middle with "…" where it is named, each time.
    void messageBoxesFitTitleAndValues_data()
    {
        QTest::addColumn<QString>("title"); // "" as message() makes them
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        QTest::addColumn<bool>("cut");
        const QString name = QString(300, QLatin1Char('N'));
        QTest::newRow("short message, the application's title") << "" << "Done" << "" << false;
        QTest::newRow("invalid characters, explanation only")
            << "Invalid characters" << ""
            << "You may only use characters A-Z, 0-9, @, - and spaces in the printer name" << false;
        // Both %1 are replaced by the same name of 300 letters, so shortening only the first
        // mention would leave the second at full length.
        QTest::newRow("a name of 300 named twice")
            << "" << QStringLiteral("The printer name \"%1\" cannot be used for a printer queue: the queue name \"%1\" "
                                    "made from it is refused by CUPS because it is longer than 127 bytes.").arg(name)
            << "" << true;
        // The 150 letters each become a letter and a blank, which gives exactly 300 characters.
        // Such a name could wrap at its blanks, yet it must be cut like an unbroken one.
        QTest::newRow("a name of 300 with blanks")
            << "" << QStringLiteral("The printer \"%1\" has been installed.").arg(QString(150, QLatin1Char('n')).replace(QLatin1Char('n'), QStringLiteral("n ")).left(300))
            << "" << true;
        // The long value sits in the informative text here, so the fitting has to cover both texts
        // of the box. The 200 letters in a row offer no blank to wrap at.
        QTest::newRow("a path in the explanation")
            << "" << "Could not copy updated helper"
            << QStringLiteral("/Library/Application Support/") + QString(200, QLatin1Char('p')) + QStringLiteral("/Halvorn.app")
            << true;
        // Forty blanks each become "words wrap ", 440 characters in all. That is longer than the
        // names above, but it is a sentence and no named value, so it must wrap and stay uncut.
        QTest::newRow("a long sentence wraps") << "" << QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("words wrap "))
                                               << "" << false;
    }
    void messageBoxesFitTitleAndValues()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        QFETCH(bool, cut);
        // Owns the box made by messageBox(), and must outlive the plain pointer box that is used
        // from here on for either kind.
        std::unique_ptr<QMessageBox> built;
        QMessageBox own;
        QMessageBox *box = &own;
        if (title.isEmpty()) {
            built = DialogHook::messageBox(nullptr, QMessageBox::Warning, text, informative);
            box = built.get();
        } else {
            // A box its caller builds, as the name pages' "Invalid characters".
            own.setWindowTitle(title);
            own.setText(text);
            own.setInformativeText(informative);
            // Fitting comes after the title and both texts are set, since it works from them, and
            // before the box is shown. Boxes from messageBox() are not fitted again here.
            DialogHook::fitMessageBox(&own);
        }
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QFont titleFont = box->font();
        // The title is measured in bold, the wider assumption about how a window manager may draw
        // it.
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title.isEmpty() ? QStringLiteral("Cardovel") : title);
        QVERIFY2(box->width() >= titleWidth + 100, qPrintable(QString::number(box->width())));
        // Allows 20 pixels above the intended limit of about 600, for differences in fonts and
        // style.
        QVERIFY2(box->width() <= 620, qPrintable(QString::number(box->width())));
        const QString shown = box->text() + box->informativeText();
        // Works both ways: a cut value must show the ellipsis, and an uncut text must not contain
        // one.
        QCOMPARE(shown.contains(QChar(0x2026)), cut);
        if (cut) {
            // Looks for 60 equal letters in a row anywhere in the text, so a name mentioned twice
            // must be short in both places. The name with blanks never has such a run and is
            // checked by its ellipsis alone.
            QVERIFY(!shown.contains(QString(60, QLatin1Char('N'))));
            QVERIFY(!shown.contains(QString(60, QLatin1Char('p'))));
        }
        box->hide();
    }

    void busySheetTextAndWheel()
    {
        QWidget main;
        main.resize(700, 500);
        main.show();
        loadingWin sheet(&main);
        sheet.Hide();
        QVERIFY(!sheet.isVisible());
        QCOMPARE(sheet.Label1->text(), QStringLiteral("Updating Printer Settings\nPlease Wait"));
        sheet.ShowWithin(&main);
        QVERIFY(sheet.isVisible());
        // The sheet is 348 wide and centred across its parent: (700 - 348) / 2 = 176.
        QCOMPARE(sheet.x(), (700 - 348) / 2);
        ProgressWheelExtension::StartAnimation(sheet.loader);
        const int before = sheet.loader->step();
        // The wheel turns only while events are handled, so the step is polled with the event loop
        // running.
        QTRY_VERIFY(sheet.loader->step() != before);
        ProgressWheelExtension::StopAnimation(sheet.loader);
        QVERIFY(!sheet.loader->isAnimating());
        ProgressWheelExtension::StopAnimation(sheet.loader); // stopping twice changes nothing
        sheet.Hide();
        QVERIFY(!sheet.isVisible());

        // The wheel shows on screen while it spins.
        sheet.ShowWithin(&main);
        ProgressWheelExtension::StartAnimation(sheet.loader);
        QImage shot = sheet.grab().toImage();
        // The rectangle starts at 156 and is 36 wide, so its middle is 174, half of the sheet's
        // 348. It covers the wheel alone, which keeps the dark text of the label out of the
        // search.
        const QImage wheel = shot.copy(156, 60, 36, 34);
        // One pixel darker than mid-grey is enough, and both loops stop at it. Which spoke is
        // darkest depends on the moment of the grab, so no fixed position is tested.
        bool inked = false;
        for (int y = 0; y < wheel.height() && !inked; ++y)
            for (int x = 0; x < wheel.width() && !inked; ++x)
                inked = wheel.pixelColor(x, y).lightness() < 128;
        QVERIFY(inked);
        // The picture is kept only when the variable names a folder. A folder that cannot be made
        // skips the saving and does not fail the test.
        const QString artifacts = qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS");
        if (!artifacts.isEmpty() && QDir().mkpath(artifacts))
            shot.save(artifacts + "/loadingWin.png");
    }

    void waitWindowCannotBeClosedByTheUser()
    {
        QPointer<waitWin> w = new waitWin;
        // The constructor shows the window; nothing here calls show().
        QVERIFY(w->isVisible());
        QCOMPARE(w->mainLbl->text(), QStringLiteral("Untitled"));
        // A maximum of 0 together with Qt's default minimum of 0 makes a progress bar show a busy
        // indicator in place of a percentage.
        QCOMPARE(w->ProgressBar1->maximum(), 0);
        // displayText() turns each carriage return into a line feed, so "\r\r" becomes one empty
        // line between the two sentences.
        w->mainLbl->setText(displayText(QStringLiteral("Checking connection to printer\r\rPlease Wait")));
        QCOMPARE(w->mainLbl->text(), QStringLiteral("Checking connection to printer\n\nPlease Wait"));
        // Two calls that differ only in their capital: close() is Qt's, the same request as a
        // click on the close box, and is refused. Close() is the window's own and is the way for
        // the program to end it.
        w->close();
        QVERIFY(w->isVisible());
        w->Close();
        QTRY_VERIFY(w.isNull());
    }

    void localisedControlsRaiseOpenAfterTheHook()
    {
        LabelT label(QStringLiteral("Printer Name:"));
        PushButtonT button(QStringLiteral("Next"));
        QString seenLabel;
        QString seenButton;
        // Open is raised when the control is first shown, not when it is built, so connecting
        // after the constructor is early enough. The lambda records the text as it stands at that
        // moment.
        connect(&label, &LabelT::Open, [&] { seenLabel = label.text(); });
        connect(&button, &PushButtonT::Open, [&] { seenButton = button.text(); });
        label.show();
        button.show();
        // Checked without waiting for events, so Open must have been raised before show()
        // returned.
        QCOMPARE(seenLabel, QStringLiteral("Printer Name:"));
        QCOMPARE(seenButton, QStringLiteral("Next"));
        LabelT empty;
        empty.show();
        QCOMPARE(empty.text(), QString());
    }

    void sliderSnapsToTickMarks()
    {
        QSlider slider(Qt::Horizontal);
        slider.setRange(0, 30);
        // Four marks over 0 to 30 leave three gaps, 30 / 3 = 10 apart; the marks include both
        // ends.
        SliderExtension::NumberOfTickMarks(&slider, 4); // 0, 10, 20, 30
        SliderExtension::AllowsTickMarkValuesOnly(&slider, true);
        // 14 is 4 from 10 and 6 from 20, so it goes down; 16 goes up. The values lie on either
        // side of 15, so rounding in one direction only would fail.
        slider.setValue(14);
        QCOMPARE(slider.value(), 10);
        slider.setValue(16);
        QCOMPARE(slider.value(), 20);
        SliderExtension::AllowsTickMarkValuesOnly(&slider, false);
        // The slider stands at 20 from the step before, so this is a real change, and 16 stays
        // where it is put.
        slider.setValue(16);
        QCOMPARE(slider.value(), 16);
    }

    void picturesAreLoadedOnceAndRetriedWhenMissing()
    {
        TempRoot root;
        const QString folder = root.sys("/Res/");
        QDir().mkpath(folder);
        platform::Paths::instance().setResourcesFolder(folder);
        // Pictures found earlier are remembered apart from the folder, so changing the folder
        // alone could still hand out an old one.
        UtilityMod::resetResourcesCache();
        // The miss must not be remembered: the file is copied in next and the same accessor has to
        // find it with no reset in between.
        QVERIFY(_x_cross::cross() == nullptr); // absent
        QVERIFY(QFile::copy(QStringLiteral(CARDOVEL_RESOURCES_DIR "/cross.png"), folder + "cross.png"));
        const QPixmap *first = _x_cross::cross();
        QVERIFY(first != nullptr);
        // Compares addresses, so a second load of an equal picture would fail.
        QVERIFY(_x_cross::cross() == first); // the identical object
        platform::Paths::instance().setResourcesFolder(QString());
        UtilityMod::resetResourcesCache();
    }

    void everyBundlePictureLoads()
    {
        UtilityMod::resetResourcesCache();
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR));
        // The accessors share one signature, which lets them stand in a single list. The first
        // call loads the picture and the second looks at the same object, so a file that is found
        // but cannot be decoded also fails.
        for (auto accessor : {_x_exclaim::exclaim, _x_tick::tick, _x_paused::paused, _x_resume::resume,
                              _x_custStep1::custStep1, _x_custStep4::custStep4, _x_custStepPre::custStepPre,
                              _x_extracPrinSet::extracPrinSet, _x_authTick::authTick,
                              _x_thermal_small::thermal_small, _x_printerbox::printerbox})
            QVERIFY(accessor() && !accessor()->isNull());
        platform::Paths::instance().setResourcesFolder(QString());
        UtilityMod::resetResourcesCache();
    }

    void smoothResizeAlsoSizesFixedWindows()
    {
        QWidget free;
        HelperMod::SmoothResize(&free, 500, 300);
        QCOMPARE(free.size(), QSize(500, 300));
        QWidget fixed;
        // setFixedSize() sets minimum and maximum alike, so a plain resize to 540 would be held at
        // 250. SmoothResize() has to move both limits along with the size.
        fixed.setFixedSize(736, 250);
        HelperMod::SmoothResize(&fixed, 736, 540);
        QCOMPARE(fixed.size(), QSize(736, 540));
        QCOMPARE(fixed.maximumSize(), QSize(736, 540)); // still not resizable by the user
    }

    // A helper window goes beside the window it explains: where it stands
    // if there is room; else both move as little as they must to stand side
    // by side or one above the other; else the helper shrinks (its page
    // scrolls) to the room beside; else it lies over the window where none
    // of its controls is; only a window that is controls everywhere makes
    // them overlap, each at one edge.
    void besidePlaces_data()
    {
        QTest::addColumn<QRect>("explained");
        QTest::addColumn<QSize>("helper");
        QTest::addColumn<QSize>("helperMinimum");
        QTest::addColumn<QList<QRect>>("controls"); // on the screen, where the window stands
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("explainedAt");
        QTest::addColumn<QPoint>("helperAt");
        QTest::addColumn<QSize>("helperSize");
        QTest::addColumn<bool>("overlap");
        const QRect wide(0, 0, 1920, 1080), small(0, 0, 1280, 1024), laptop(0, 0, 1280, 800);
        // A default QSize is -1 by -1 and so counts as empty, which is how a helper without a
        // minimum is told apart.
        const QSize fixed; // a helper that cannot shrink
        // The main window (frame 738 x 271) centred, the notice (600 x 622).
        QTest::newRow("room on the right") << QRect(100, 300, 738, 271) << QSize(600, 622) << fixed << QList<QRect>()
                                          << wide << QPoint(100, 300) << QPoint(846, 300) << QSize(600, 622) << false;
        // On the right the two would end at 1100 + 738 + 8 + 600 = 2446, beyond 1920. On the left
        // the helper starts at 1100 - 8 - 600 = 492. The gap between the windows is 8.
        QTest::newRow("room on the left only") << QRect(1100, 300, 738, 271) << QSize(600, 622) << fixed
                                               << QList<QRect>() << wide << QPoint(1100, 300) << QPoint(492, 300)
                                               << QSize(600, 622) << false;
        // Side by side needs 738 + 8 + 600 = 1346, more than 1280. Below, the helper starts at 100
        // + 271 + 8 = 379 and ends at 1001 of 1024. It is centred under the window: 271 + (738 -
        // 600) / 2 = 340.
        QTest::newRow("room below only") << QRect(271, 100, 738, 271) << QSize(600, 622) << fixed << QList<QRect>()
                                         << small << QPoint(271, 100) << QPoint(340, 379) << QSize(600, 622) << false;
        // Stacked they need 271 + 8 + 622 = 901, which fits 1024, but not from 376 down. The
        // window rises just enough, to 1024 - 901 = 123, and the helper follows at 123 + 279 =
        // 402. Being 6 wider, it starts 3 further left, at 268.
        QTest::newRow("both move: one above the other")
            << QRect(271, 376, 738, 271) << QSize(744, 622) << fixed << QList<QRect>() << small << QPoint(271, 123)
            << QPoint(268, 402) << QSize(744, 622) << false;
        // Together they are 896 + 8 + 744 = 1648 wide, so the window moves left to 1920 - 1648 =
        // 272 and the helper ends exactly at the screen's edge. Stacking would need 1311 of 1080.
        QTest::newRow("both move: side by side")
            << QRect(500, 200, 896, 681) << QSize(744, 622) << fixed << QList<QRect>() << wide << QPoint(272, 200)
            << QPoint(1176, 200) << QSize(744, 622) << false;
        // The extraction window (896 x 675) and its instructions (744 x 617)
        // on 1280 x 800 are 1648 wide together: the instructions shrink to
        // the 376 the screen leaves beside the window, moved to its left edge.
        QTest::newRow("helper shrinks beside")
            << QRect(192, 62, 896, 675) << QSize(744, 617) << QSize(322, 231) << QList<QRect>() << laptop
            << QPoint(0, 62) << QPoint(904, 62) << QSize(376, 617) << false;
        // Stacked leaves it more than side by side: it shrinks in height.
        QTest::newRow("helper shrinks below")
            << QRect(271, 100, 738, 271) << QSize(744, 617) << QSize(322, 231) << QList<QRect>() << laptop
            << QPoint(271, 0) << QPoint(268, 279) << QSize(744, 521) << false;
        // At 150 % the extraction window fills the screen (853 x 533): the
        // instructions lie where no control of it is (its bars at the foot,
        // its Save and Back on the right), filling that corner.
        const QList<QRect> bars{QRect(0, 390, 853, 143), QRect(730, 0, 123, 533)};
        // The bars leave free what is left of 730 and above 390, so the helper of 744 by 617 is
        // reduced to 730 by 390, still above its minimum of 322 by 231.
        QTest::newRow("no room: over no control")
            << QRect(0, 0, 853, 533) << QSize(744, 617) << QSize(322, 231) << bars << QRect(0, 0, 853, 533)
            << QPoint(0, 0) << QPoint(0, 0) << QSize(730, 390) << true;
        // A question over the middle of its page: the instructions go to a
        // side of it, never over it.
        QTest::newRow("no room: beside a question")
            << QRect(0, 0, 853, 533) << QSize(744, 617) << QSize(322, 231)
            << QList<QRect>{QRect(0, 390, 853, 143), QRect(330, 169, 192, 179)} << QRect(0, 0, 853, 533)
            << QPoint(0, 0) << QPoint(0, 0) << QSize(330, 390) << true;
        // Controls everywhere: the two edges, the explained window in front.
        QTest::newRow("no room: the two edges")
            << QRect(192, 150, 896, 681) << QSize(744, 622) << fixed << QList<QRect>{QRect(192, 150, 896, 681)}
            << small << QPoint(0, 150) << QPoint(536, 150) << QSize(744, 622) << true;
        // The window is first moved to the nearest place wholly on the screen, here the corner.
        // The helper is then placed from there and not from the old position: 0 + 738 + 8 = 746.
        QTest::newRow("off screen: brought on") << QRect(-300, -50, 738, 271) << QSize(600, 622) << fixed
                                                << QList<QRect>() << wide << QPoint(0, 0) << QPoint(746, 0)
                                                << QSize(600, 622) << false;
    }

    void besidePlaces()
    {
        QFETCH(QRect, explained);
        QFETCH(QSize, helper);
        QFETCH(QSize, helperMinimum);
        QFETCH(QList<QRect>, controls);
        QFETCH(QRect, screen);
        QFETCH(QPoint, explainedAt);
        QFETCH(QPoint, helperAt);
        QFETCH(QSize, helperSize);
        QFETCH(bool, overlap);
        BesideRequest request;
        request.explained = explained;
        request.helper = helper;
        request.helperMinimum = helperMinimum;
        request.controls = controls;
        request.screen = screen;
        // The leading :: is needed, because inside the class the plain name finds this test slot,
        // which takes no arguments.
        const BesidePlaces places = ::besidePlaces(request);
        QCOMPARE(places.explained, explainedAt);
        QCOMPARE(places.helper, helperAt);
        QCOMPARE(places.helperSize, helperSize);
        QCOMPARE(places.overlap, overlap);
        // The explained window may be moved but is never resized, so its new rectangle takes the
        // size from the request, while the helper's takes the size from the answer.
        const QRect e(places.explained, explained.size()), h(places.helper, places.helperSize);
        QVERIFY(screen.contains(e) && screen.contains(h));
        // The reported flag must agree with the geometry, in rows with and without overlap.
        QCOMPARE(e.intersects(h), overlap);
        if (!helperMinimum.isEmpty())
            QVERIFY(h.width() >= helperMinimum.width() && h.height() >= helperMinimum.height());
        // Over the window, it leaves every control free but where nothing
        // else could be had.
        if (overlap && places.helper != QPoint(screen.right() + 1 - helper.width(), h.top()))
            for (const QRect &c : controls)
                QVERIFY(!h.intersects(c.translated(places.explained - explained.topLeft())));
    }

    // A page scrolls to what the keyboard reaches: a control whole, with
    // the page's top where both show at once; a picture larger than the
    // viewport from its start (its heading), not from its middle.
    void scrollingPageShowsWhatTheKeyboardReaches()
    {
        QWidget window;
        auto *page = new QWidget(&window);
        page->resize(800, 600);
        auto *picture = new QWidget(page);
        picture->setObjectName(QStringLiteral("picture"));
        picture->setGeometry(50, 20, 700, 400);
        // A plain QWidget takes no focus by default, so without this setFocus() would do nothing.
        picture->setFocusPolicy(Qt::StrongFocus);
        auto *button = new QPushButton(QStringLiteral("Done"), page);
        button->setGeometry(700, 540, 80, 24);
        auto *field = new QLineEdit(page);
        field->setGeometry(10, 150, 100, 24);
        QScrollArea *area = ScreenFit::scrollingPage(page);
        area->setGeometry(0, 0, 300, 200);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        // Focus only takes effect in an active window, and the scrolling follows the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QScrollBar *across = area->horizontalScrollBar(), *down = area->verticalScrollBar();
        button->setFocus(Qt::TabFocusReason);
        // The scroll bars' values are the page coordinates of the viewport's corner, so this is
        // the visible part of the page. The button at (700, 540) lies outside the first view both
        // ways, so both bars must move.
        const QRect shown(QPoint(across->value(), down->value()), area->viewport()->size());
        QVERIFY(shown.contains(button->geometry()));
        // Starts from the far corner, so the page has to scroll back and cannot pass by standing
        // still.
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        picture->setFocus(Qt::TabFocusReason);
        // 700 by 400 cannot fit the viewport, so the view starts at the picture's corner (50, 20)
        // less a margin of 8, which is (42, 12).
        QCOMPARE(QPoint(across->value(), down->value()), QPoint(50 - 8, 20 - 8));
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        field->setFocus(Qt::TabFocusReason);
        // The field ends at (110, 174), so it fits in the view together with the page's top left
        // corner. Going back to (0, 0) is therefore preferred to the smallest scroll that would
        // show it.
        QCOMPARE(QPoint(across->value(), down->value()), QPoint(0, 0));
    }

    void accentColourFallsBackOnOldSystems()
    {
        // With this version set the answer is the fixed blue, whatever accent the system running
        // the test has.
        platform::setOsVersion(1009);
        QCOMPARE(MainMod::AccentColor(), QColor(0x2D, 0x94, 0xFA));
        platform::setOsVersion(1015);
        // The override stands in for the user's accent colour, which makes the result the same on
        // any machine. It is removed at the end so that it does not outlast the test.
        platform::setAccentColorOverride(QColor(0x11, 0x22, 0x33));
        QCOMPARE(MainMod::AccentColor(), QColor(0x11, 0x22, 0x33));
        platform::setAccentColorOverride(std::nullopt);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the full definition it needs to see.
DIALOG_CASE_MAIN(SupportUiTest)
#include "SupportUiTest.moc"
