// The extraction window driven offscreen: keyboard state and message boxes
// answered through the platform's seams, PDFs written by the test.
#include "App.h"
#include "AreasPallette.h"
#include "ArtifactsDir.h"
#include "CanvasModel.h"
#include "CardovelApp.h"
#include "Desktop.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "ExtracWindow.h"
#include "ExtractionKeys.h"
#include "ExtractionSave.h"
#include "FormControls.h"
#include "HelperMod.h"
#include "LabelSize.h"
#include "LetterPdf.h"
#include "PageSplit.h"
#include "Paths.h"
#include "PreviewControl.h"
#include "PrinterVars.h"
#include "QueueUi.h"
#include "RecipeKeys.h"
#include "Resources.h"
#include "SelectCanvas.h"
#include "SelectControl.h"
#include "UserInput.h"
#include "instrWin.h"
#include "moreinfo.h"

#include <QApplication>
#include <QComboBox>
#include <QMimeData>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using UtilityMod::Keys;

using UtilityMod::printerVars;

namespace {

// A Letter page holding a 4 x 6 in label (a framed block) and some text
// around it, as a courier's page would.
bool writeCourierPage(const QString &path)
{
    return writeLetterPdf(path, 1, [](QPainter &p, int) {
        p.fillRect(QRect(0, 0, 612, 792), Qt::white);
        p.setPen(QPen(Qt::black, 3));
        p.drawRect(QRect(40, 60, 288, 432));
        p.fillRect(QRect(60, 80, 120, 60), QColor(30, 30, 200));
        p.drawText(QPointF(360, 100), QStringLiteral("Shipping instructions"));
    });
}

void focusOut(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

void typeOver(QLineEdit *field, const QString &text)
{
    field->selectAll();
    // Qt Test types ASCII only; other letters come as a typed text would.
    if (text.toLatin1() == text.toUtf8())
        QTest::keyClicks(field, text);
    else
        field->insert(text);
}

void shoot(QWidget *w, const QString &name)
{
    QVERIFY(w->grab().save(artifactsDir() + QLatin1Char('/') + name));
}

// A window of its own, shown, closed and deleted by the test.
struct OpenWindow {
    QPointer<ExtracWindow> w = ExtracWindow::create();
    OpenWindow() { w->show(); }
    ~OpenWindow()
    {
        if (w)
            w->cancelBtn_Action();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ExtracWindow *operator->() const { return w; }
};

} // namespace

class ExtracWindowTest : public DialogCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_docs.isValid() && m_base.isValid());
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
        UtilityMod::resetResourcesCache();
        m_pdf = m_docs.path() + QStringLiteral("/Courier Label.pdf");
        QVERIFY(writeCourierPage(m_pdf));
    }
protected:
    void initTest() override
    {
        UtilityMod::setPageFolderBase(m_base.path());
        UtilityMod::setTextConventions();
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::resetSizeLists();
        UtilityMod::sizes.append(std::make_shared<UtilityMod::LabelSize>(QStringLiteral("4 x 6"), 4.0, 6.0, 0, false));
        UtilityMod::sizes.append(std::make_shared<UtilityMod::LabelSize>(QStringLiteral("2 x 1"), 2.0, 1.0, 0, false));
        UtilityMod::extractionImage.clear();
        App::isComma = 0;
        platform::setKeyboardOverride(Qt::NoModifier);
        DialogHook::reset();
        DialogHook::setScripted(true);
    }
    void cleanupTest() override
    {
        QCOMPARE(DialogHook::unanswered(), 0);
        DialogHook::reset();
        platform::setKeyboardOverride(std::nullopt);
        instrWin::closeShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UtilityMod::setPageFolderBase(QString());
    }
private slots:

    // Sizes set the frame and the unit, the sample page loads (and, in the
    // wizard, brings up the Multiple Labels question), the palette is linked.
    void openSequence()
    {
        UtilityMod::extractionImage = m_pdf;
        OpenWindow w;
        QCOMPARE(w->sizesPop->ListCount(), 2);
        QCOMPARE(w->sizesPop->ListIndex(), 0);
        QCOMPARE(w->canvas().labelWid, 288);
        QCOMPARE(w->canvas().labelHei, 432);
        QVERIFY(w->inmm(1)->isChecked());
        QVERIFY(!w->inmm(0)->isChecked());
        QCOMPARE(w->canvas().pictureLoc, QFileInfo(m_pdf).absoluteFilePath());
        QCOMPARE(w->AreasPallette1->selCanvas.data(), w->SelectControl1->editCanvas());
        // The offscreen screen is taller than 650: the window opened 50 higher.
        QCOMPARE(w->height(), 650);
        QVERIFY(w->repeatsBack->isVisible());
        QCOMPARE(w->repeatsPopup->pos(), QPoint(351, 235));
        QCOMPARE(ExtracWindow::openWindow(), w.w.data());
        QCOMPARE(ExtracWindow::current(), nullptr); // a window of its own is not the shared one
        // The instructions window it showed, "Skip" hidden for a new recipe.
        QVERIFY(w->shownInstructions() && w->shownInstructions()->isVisible());
        QVERIFY(w->shownInstructions()->doneBtn->isHidden());
        QVERIFY(w->TextField1->isHidden());

        // The second size gives a 2 x 1 in frame.
        w->sizesPop->setListIndex(1);
        QCOMPARE(w->canvas().labelWid, 144);
        QCOMPARE(w->canvas().labelHei, 72);

        // Cancel closes the instructions window it showed.
        QPointer<instrWin> shown = w->shownInstructions();
        w->cancelBtn_Action();
        QVERIFY(!w->saveValues);
        QTRY_VERIFY(!shown);
        QCOMPARE(ExtracWindow::openWindow(), nullptr);
    }

    void openWithoutSizesAndWithControl()
    {
        UtilityMod::resetSizeLists();
        platform::setKeyboardOverride(Qt::ControlModifier);
        OpenWindow w;
        QCOMPARE(w->sizesPop->ListCount(), 0);
        QCOMPARE(w->canvas().labelWid, 288); // 4 x 6 in, never a size past the list's end
        QCOMPARE(w->canvas().labelHei, 432);
        QVERIFY(!w->TextField1->isHidden());
        QVERIFY(!w->saveBtn1->isHidden());
        QVERIFY(w->TextField1->geometry().right() < 0); // still parked
        QVERIFY(!w->repeatsBack->isVisible());          // no sample page

        // Option held across three ticks: shown, hidden, shown.
        platform::setKeyboardOverride(Qt::AltModifier);
        w->Timer1_Action();
        QVERIFY(!w->tMargFld->isHidden());
        w->Timer1_Action();
        QVERIFY(w->tMargFld->isHidden());
        w->Timer1_Action();
        QVERIFY(!w->remMargLbl->isHidden());
    }

    // The scale as typed, as the field, the slider and the page show it,
    // and what Save stores: the page's scale.
    void scaleField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("commit"); // "", "return" or "tab"
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("canvasScale");
        QTest::addColumn<QString>("message"); // "" when none
        const QString belowFifty = QStringLiteral("To maintain the labels readability you cannot scale it below 50%");
        const auto range = [](const char *typed) {
            return QStringLiteral("The scale must be a number from 50 to 100% (\"%1\" is not).").arg(QLatin1String(typed));
        };
        QTest::newRow("75 typed") << "75" << false << "" << false << 75 << "75" << 75.0 << "";
        QTest::newRow("75.5 typed") << "75.5" << false << "" << false << 75 << "75.5" << 75.5 << "";
        QTest::newRow("75.5 pasted") << "75.5" << true << "" << false << 75 << "75" << 75.0 << "";
        QTest::newRow("30 return") << "30" << false << "return" << false << 50 << "50" << 50.0 << belowFifty;
        QTest::newRow("30 tab") << "30" << false << "tab" << false << 50 << "50" << 50.0 << belowFifty;
        QTest::newRow("30 return option") << "30" << false << "return" << true << 50 << "30" << 30.0 << "";
        QTest::newRow("0 return option") << "0" << false << "return" << true << 50 << "1" << 1.0 << "";
        QTest::newRow("100, the slider's end") << "100" << false << "return" << false << 100 << "100" << 100.0 << "";
        QTest::newRow("49.99") << "49.99" << false << "return" << false << 50 << "50" << 50.0 << belowFifty;
        QTest::newRow("50") << "50" << false << "return" << false << 50 << "50" << 50.0 << "";
        // Refused: the message quotes what was typed, the field shows the
        // scale the page keeps.
        QTest::newRow("text tab") << "abc" << false << "tab" << false << 100 << "100" << 100.0 << range("abc");
        QTest::newRow("1e9 is no 1") << "1e9" << false << "return" << false << 100 << "100" << 100.0 << range("1e9");
        QTest::newRow("120, past the slider") << "120" << false << "return" << false << 100 << "100" << 100.0
                                              << range("120");
        // "99" was taken on the way, as it was typed.
        QTest::newRow("999") << "999" << false << "return" << false << 99 << "99" << 99.0 << range("999");
        QTest::newRow("-5") << "-5" << false << "tab" << false << 100 << "100" << 100.0 << range("-5");
        QTest::newRow("1e9 with option") << "1e9" << false << "return" << true << 100 << "100" << 100.0
                                         << QStringLiteral("The scale must be a number from 1 to 100% (\"1e9\" is not).");
    }
    void scaleField()
    {
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, commit);
        QFETCH(bool, option);
        QFETCH(QString, message);
        OpenWindow w;
        if (option)
            platform::setKeyboardOverride(Qt::AltModifier);
        if (paste)
            w->scaleFld->setText(text);
        else
            typeOver(w->scaleFld, text);
        if (commit == QLatin1String("return"))
            QTest::keyClick(w->scaleFld, Qt::Key_Return);
        else if (commit == QLatin1String("tab"))
            focusOut(w->scaleFld);
        QTEST(w->scaleSlider->value(), "slider");
        QTEST(w->scaleFld->text(), "field");
        QTEST(w->canvas().myScale, "canvasScale");
        QCOMPARE(DialogHook::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Save's scale is the canvas's, whatever the field shows.
        QCOMPARE(w->snapshot().scaleText, Extraction::plainNumber(w->canvas().myScale));
        DialogHook::reset(); // the messages were expected
    }

    // A label size longer than the Label Size menu shows its start and "…".
    void longLabelSizeEndsInAnEllipsis()
    {
        const QString name = QStringLiteral("International courier label 4 x 6 in (102 x 152 mm), perforated");
        UtilityMod::resetSizeLists();
        UtilityMod::sizes.append(std::make_shared<UtilityMod::LabelSize>(name, 4.0, 6.0, 0, false));
        OpenWindow w;
        QCOMPARE(w->sizesPop->Text(), name);
        const QString shown = w->sizesPop->shownText();
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(name.startsWith(shown.chopped(1)));
        QVERIFY(w->sizesPop->fontMetrics().horizontalAdvance(shown) < w->sizesPop->width());
    }

    void rotationAndUnits()
    {
        OpenWindow w;
        for (int expected : {90, 180, 270, 0}) {
            w->rotBtn->click();
            QCOMPARE(w->rotation, expected);
            QCOMPARE(w->canvas().rotation, expected);
        }
        // The hidden unit pair rewrites the four fields; the frame follows.
        w->inmm(0)->click();
        QCOMPARE(w->labelWidFld->text(), QStringLiteral("101.60"));
        QCOMPARE(w->labelHeiFld->text(), QStringLiteral("152.40"));
        QCOMPARE(w->tMargFld->text(), QStringLiteral(".00"));
        QCOMPARE(w->canvas().labelWidIn, 4.0);
        QCOMPARE(w->canvas().labelHei, 432);
        QCOMPARE(w->canvas().xPos, -1); // the margin fields' rewrite moved nothing
        w->inmm(1)->click();
        QCOMPARE(w->labelWidFld->text(), QStringLiteral("4.00"));
        QCOMPARE(w->labelHeiFld->text(), QStringLiteral("6.00"));
        // With a decimal comma the fields write and read a comma.
        App::isComma = 1;
        w->inmm(0)->click();
        QCOMPARE(w->labelWidFld->text(), QStringLiteral("101,60"));
        QCOMPARE(w->canvas().labelWid, 288);
        // A margin typed in millimetres places the page.
        w->tMargFld->setText(QStringLiteral("2,5"));
        QCOMPARE(w->canvas().yPos, HelperMod::mmToPx(2.5));
    }

    void multipleLabels()
    {
        OpenWindow w;
        w->repeatBtn->click();
        QVERIFY(w->repeatsBack->isVisible());
        QCOMPARE(w->repeatsBack->geometry(), QRect(0, 0, 894, 650));
        QCOMPARE(w->repeatsPopup->pos(), QPoint(351, 235));
        QCOMPARE(w->repeatsPopPage->value(), 0);
        w->repeatsYBtn->click();
        QVERIFY(w->multipleLabels());
        QCOMPARE(w->repeatsPopPage->value(), 1);
        QCOMPARE(w->SelectControl1->height(), 451);
        QCOMPARE(w->PreviewControl1->geometry(), QRect(98, 451, 796, 126));
        QCOMPARE(w->gapCanv->y(), 451);
        QVERIFY(w->PreviewControl1->isVisible() && w->gapCanv->isVisible());

        // A refused count shows again what the field showed before, not
        // the single label the page holds until Done.
        typeOver(w->accrFld, QStringLiteral("-5"));
        w->repeatsPopDoneBtn->click();
        QCOMPARE(w->accrFld->text(), QStringLiteral("2"));
        QVERIFY(w->repeatsPopup->isVisible());
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{"The number of labels across must be a whole number from 1 to 100 (\"-5\" is not)."});
        DialogHook::reset();

        // Done without edits takes "2" across and "1" down; the feature stays on.
        w->repeatsPopDoneBtn->click();
        QCOMPARE(w->canvas().across(), 2);
        QCOMPARE(w->canvas().down(), 1);
        QVERIFY(!w->repeatsPopup->isVisible());
        QVERIFY(w->multipleLabels());

        // Gaps in millimetres become points.
        typeOver(w->HorizGapFld, QStringLiteral("2"));
        QTest::keyClick(w->HorizGapFld, Qt::Key_Return);
        QCOMPARE(w->canvas().hSpace(), 6);

        // A count outside 1 to 100 is refused with a message that quotes
        // it: the counts in use stay, the field shows them again, and the
        // question stays open.
        w->repeatBtn->click();
        QCOMPARE(w->repeatsPopPage->value(), 1); // straight to the counts
        typeOver(w->accrFld, QStringLiteral("1000000000"));
        QCOMPARE(w->accrFld->text(), QStringLiteral("1000000000")); // typed as it is
        w->repeatsPopDoneBtn->click();
        QCOMPARE(w->canvas().across(), 2);
        QCOMPARE(w->accrFld->text(), QStringLiteral("2"));
        QVERIFY(w->repeatsPopup->isVisible());
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{"The number of labels across must be a whole number from 1 to 100 (\"1000000000\" is not)."});
        DialogHook::reset();
        w->repeatsPopDoneBtn->click();
        QVERIFY(!w->repeatsPopup->isVisible());

        // 1 x 1: the feature goes off, the editor gets its height back.
        w->repeatBtn->click();
        typeOver(w->accrFld, QStringLiteral("1"));
        w->repeatsPopDoneBtn->click();
        QVERIFY(!w->multipleLabels());
        QCOMPARE(w->SelectControl1->height(), 577);
        QCOMPARE(w->PreviewControl1->y(), 650);
        QVERIFY(!w->PreviewControl1->isVisible());
        QCOMPARE(w->canvas().hSpace(), 6); // turning off resets nothing
    }

    // The counts and gaps of Multiple Labels as typed: what the page takes,
    // what the field shows afterwards, and the message (none when taken).
    void countsAndGaps_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("commit"); // "return", "tab" or "done"
        QTest::addColumn<qint64>("value");   // across, down (labels) or the gap (points)
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const auto count = [](const char *which, const char *typed) {
            return QStringLiteral("The number of labels %1 must be a whole number from 1 to 100 (\"%2\" is not).")
                .arg(QLatin1String(which), QString::fromUtf8(typed));
        };
        const auto gap = [](const char *which, const char *typed) {
            return QStringLiteral("The %1 gap must be a number from 0 to 1000 mm (\"%2\" is not).")
                .arg(QLatin1String(which), QString::fromUtf8(typed));
        };
        QTest::newRow("across 3") << "accrFld" << "3" << "done" << qint64(3) << "3" << "";
        QTest::newRow("across -5 is no 5") << "accrFld" << "-5" << "return" << qint64(2) << "2" << count("across", "-5");
        QTest::newRow("across 1e9 is no 19") << "accrFld" << "1e9" << "tab" << qint64(2) << "2" << count("across", "1e9");
        QTest::newRow("across 101") << "accrFld" << "101" << "done" << qint64(2) << "2" << count("across", "101");
        QTest::newRow("down 100") << "downFld" << "100" << "return" << qint64(100) << "100" << "";
        QTest::newRow("down 0") << "downFld" << "0" << "tab" << qint64(1) << "1" << count("down", "0");
        QTest::newRow("down 2.5") << "downFld" << "2.5" << "done" << qint64(1) << "1" << count("down", "2.5");
        QTest::newRow("horizontal 2 mm") << "HorizGapFld" << "2" << "return" << qint64(6) << "2" << "";
        QTest::newRow("horizontal -1") << "HorizGapFld" << "-1" << "tab" << qint64(0) << "" << gap("horizontal", "-1");
        QTest::newRow("vertical 1000 mm") << "VertGapFld" << "1000" << "return" << qint64(2835) << "1000" << "";
        QTest::newRow("vertical 1e3") << "VertGapFld" << "1e3" << "return" << qint64(0) << "" << gap("vertical", "1e3");
        QTest::newRow("vertical Größe") << "VertGapFld" << "Größe" << "tab" << qint64(0) << "" << gap("vertical", "Größe");
    }
    void countsAndGaps()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, commit);
        QFETCH(QString, message);
        OpenWindow w;
        w->repeatBtn->click();
        w->repeatsYBtn->click();
        w->repeatsPopDoneBtn->click(); // 2 across, 1 down
        w->repeatBtn->click();
        auto *typed = w->findChild<TextField *>(field);
        QVERIFY(typed);
        typeOver(typed, text);
        QCOMPARE(typed->text(), text); // nothing cut while typing
        if (commit == QLatin1String("return"))
            QTest::keyClick(typed, Qt::Key_Return);
        else if (commit == QLatin1String("tab"))
            focusOut(typed);
        else
            w->repeatsPopDoneBtn->click();
        const qint64 value = field == QLatin1String("accrFld") ? w->canvas().across()
            : field == QLatin1String("downFld")                ? w->canvas().down()
            : field == QLatin1String("HorizGapFld")            ? w->canvas().hSpace()
                                                               : w->canvas().vSpace();
        QTEST(value, "value");
        QTEST(typed->text(), "shown");
        QCOMPARE(DialogHook::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        DialogHook::reset();
    }

    // The page 2+ adjustment is checked at Save: a refused value saves
    // nothing and keeps the window open; a taken one is stored in
    // hundredths of a millimetre.
    void pageTwoAdjustmentAtSave_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("comma");
        QTest::addColumn<QString>("stored"); // "" when refused
        QTest::newRow("20 mm") << "20" << 0 << "2000";
        QTest::newRow("-2.5 mm") << "-2.5" << 0 << "-250";
        QTest::newRow("2,5 mm with a decimal comma") << "2,5" << 1 << "250";
        QTest::newRow("-1000 mm") << "-1000" << 0 << "-100000";
        QTest::newRow("Größe") << "Größe" << 0 << "";
        QTest::newRow("1e9") << "1e9" << 0 << "";
        QTest::newRow("1001") << "1001" << 0 << "";
        QTest::newRow("2,5 with a decimal point") << "2,5" << 0 << "";
    }
    void pageTwoAdjustmentAtSave()
    {
        QFETCH(QString, text);
        QFETCH(int, comma);
        QFETCH(QString, stored);
        App::isComma = comma;
        printerVars->setValue(Keys::VAdjust, QStringLiteral("700"));
        bool stayedOpen = false;
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            dropFile(w->SelectControl1->editCanvas(), m_pdf);
            w->PDFVAdjustFld->setText(text);
            w->saveBtn->click();
            stayedOpen = w->isVisible();
            if (stayedOpen)
                w->cancelBtn->click();
        });
        if (stored.isEmpty())
            DialogHook::pushAnswer(QMessageBox::Ok);
        const bool saved = ExtracWindow::ModifyExtraction();
        QCOMPARE(saved, !stored.isEmpty());
        QCOMPARE(stayedOpen, stored.isEmpty());
        QCOMPARE(printerVars->text(Keys::VAdjust), stored.isEmpty() ? QStringLiteral("700") : stored);
        if (stored.isEmpty())
            QCOMPARE(DialogHook::shownTexts().filter(QStringLiteral("page 2+")),
                     QStringList{QStringLiteral("The page 2+ vertical adjustment must be a number from -1000 to 1000 mm "
                                                "(\"%1\" is not).").arg(text)});
        if (auto *notice = qobject_cast<instrWin *>(App::instructionsWindow.data()))
            notice->close();
        DialogHook::reset();
    }

    void splitter_data()
    {
        QTest::addColumn<int>("press");
        QTest::addColumn<QList<int>>("drags");
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("previewTop");
        QTest::addColumn<int>("previewHeight");
        QTest::newRow("press 452, drag 400") << 452 << QList<int>{400} << 400 << 400 << 176;
        QTest::newRow("press 453, drag 400") << 453 << QList<int>{400} << 400 << 400 << 176;
        QTest::newRow("press 451 is no splitter") << 451 << QList<int>{400} << 451 << 451 << 126;
        QTest::newRow("press 454 is no splitter") << 454 << QList<int>{400} << 451 << 451 << 126;
        QTest::newRow("drag 460 too low") << 452 << QList<int>{460} << 451 << 451 << 126;
        QTest::newRow("editor minimum") << 452 << QList<int>{400, 250} << 300 << 301 << 275;
        QTest::newRow("editor minimum again") << 452 << QList<int>{400, 250, 200} << 300 << 301 << 275;
    }
    void splitter()
    {
        QFETCH(int, press);
        QFETCH(QList<int>, drags);
        OpenWindow w;
        w->resize(894, 650);
        QTRY_COMPARE(w->bgRect->mapTo(w.w, QPoint(0, 0)).y(), 576);
        w->setMultipleLabels(true);
        QCOMPARE(w->PreviewControl1->y(), 451);
        // The real press goes through the disabled preview to the window.
        send(w.w, QEvent::MouseButtonPress, QPoint(300, press), Qt::LeftButton, Qt::LeftButton);
        for (int y : drags)
            send(w.w, QEvent::MouseMove, QPoint(300, y), Qt::NoButton, Qt::LeftButton);
        send(w.w, QEvent::MouseButtonRelease, QPoint(300, drags.last()), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!w->resizingPreview);
        QTEST(w->SelectControl1->height(), "editor");
        QTEST(w->PreviewControl1->y(), "previewTop");
        QTEST(w->PreviewControl1->height(), "previewHeight");
    }

    // Inside the window the row of labels scrolls: a sideways wheel turn over
    // the preview and a click on its scroll bar both move it.
    void previewScrollsInsideTheWindow()
    {
        // A sheet printed all over: every label of a 4 x 10 grid of 2 x 1 in
        // labels holds something, so all 40 are in the row.
        const QString sheet = m_docs.filePath(QStringLiteral("Sheet.pdf"));
        QVERIFY(writeLetterPdf(sheet, 1, [](QPainter &p, int) { p.fillRect(QRect(0, 0, 612, 792), QColor(90, 90, 90)); }));
        UtilityMod::extractionImage = sheet;
        UtilityMod::sizes.removeFirst();
        OpenWindow w;
        QVERIFY(w->repeatsPopup->isVisible()); // the question of a new PDF
        w->repeatsYBtn->click();
        typeOver(w->accrFld, QStringLiteral("4"));
        typeOver(w->downFld, QStringLiteral("10"));
        w->repeatsPopDoneBtn->click();
        QCOMPARE(w->canvas().across(), 4);
        QCOMPARE(w->canvas().down(), 10);
        QScrollBar *bar = w->PreviewControl1->previewScroller();
        QWidget *preview = w->PreviewControl1->previewCanvas();
        QTRY_VERIFY(bar->isEnabled());
        QVERIFY(bar->maximum() > 30 * 72); // far more than the preview shows
        QCOMPARE(bar->value(), 0);

        // One notch to the right: 10 pixels.
        QWheelEvent wheel(QPointF(100, 50), preview->mapToGlobal(QPointF(100, 50)), QPoint(), QPoint(-120, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview, &wheel);
        QCOMPARE(bar->value(), 10);
        // A click in the bar's track right of its thumb: one page further.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 40, bar->height() / 2));
        QTRY_COMPARE(bar->value(), 10 + bar->pageStep());
        shoot(w.w, QStringLiteral("extraction-window-preview-scrolled.png"));

        // The splitter above the preview still answers the press on the band.
        const int top = w->PreviewControl1->y();
        send(w.w, QEvent::MouseButtonPress, QPoint(300, top + 1), Qt::LeftButton, Qt::LeftButton);
        send(w.w, QEvent::MouseMove, QPoint(300, top - 50), Qt::NoButton, Qt::LeftButton);
        send(w.w, QEvent::MouseButtonRelease, QPoint(300, top - 50), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(w->PreviewControl1->y(), top - 50);
    }

    // A scale past the slider's end is refused with one message; the canvas,
    // the field and Save agree on the scale shown.
    void refusedScaleKeepsCanvasAndRecipeInStep()
    {
        UtilityMod::extractionImage = m_pdf;
        OpenWindow w;
        w->repeatsNBtn->click();
        DialogHook::pushAnswer(QMessageBox::Ok);
        typeOver(w->scaleFld, QStringLiteral("5000"));
        QTest::keyClick(w->scaleFld, Qt::Key_Return);
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{QStringLiteral("The scale must be a number from 50 to 100% (\"5000\" is not).")});
        // "50" was taken on the way, as it was typed; "500" was not.
        QCOMPARE(w->canvas().myScale, 50.0);
        QCOMPARE(w->canvas().image.size(), QSize(306, 396));
        QCOMPARE(w->scaleFld->text(), QStringLiteral("50"));
        QCOMPARE(w->snapshot().scaleText, QStringLiteral("50"));
    }

    // A page that cannot be loaded: one message, the page shown before stays,
    // and the PDF page popup stays on the page the canvas shows.
    void failedLoadsShowOneMessage()
    {
        const QString twoPages = m_docs.filePath(QStringLiteral("Two Pages.pdf"));
        QVERIFY(writeLetterPdf(twoPages, 2, [](QPainter &p, int page) {
            p.fillRect(QRect(100, 100, 200, 200), page == 0 ? Qt::red : Qt::blue);
        }));
        UtilityMod::extractionImage = twoPages;
        OpenWindow w;
        w->repeatsNBtn->click();
        QCOMPARE(w->pdfPagePopup->count(), 2);
        QVERIFY(w->pdfPagePopup->isEnabled());

        // Page 2's file in the page folder is damaged.
        QFile page(UtilityMod::pdfTmp() + QStringLiteral("2.pdf"));
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write("%PDF-1.4 cut short");
        page.close();
        DialogHook::pushAnswer(QMessageBox::Ok);
        w->pdfPagePopup->setCurrentIndex(1);
        QCOMPARE(DialogHook::shownTexts(),
                 QStringList{QStringLiteral("\"Two Pages.pdf (page 2)\" cannot be opened as a page.")});
        QCOMPARE(w->canvas().PDFPage(), 1);
        QCOMPARE(w->pdfPagePopup->currentIndex(), 0);
        QCOMPARE(w->pdfPagePopup->currentText(), QStringLiteral("1"));

        // A damaged picture dropped on the canvas.
        const QString damaged = m_docs.filePath(QStringLiteral("Damaged.png"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n not a picture");
        file.close();
        DialogHook::reset();
        DialogHook::pushAnswer(QMessageBox::Ok);
        dropFile(w->SelectControl1->editCanvas(), damaged);
        QCOMPARE(DialogHook::shownTexts().size(), 1);
        QVERIFY(DialogHook::shownTexts().first().startsWith(QStringLiteral("\"Damaged.png\" cannot be opened as a picture")));
        QCOMPARE(w->canvas().pictureLoc, QFileInfo(twoPages).absoluteFilePath());
    }

    void anchorsOnResize()
    {
        OpenWindow w;
        w->resize(994, 650);
        QTRY_COMPARE(w->SelectControl1->size(), QSize(994, 577));
        QCOMPARE(QRect(w->bgRect->mapTo(w.w, QPoint(0, 0)), w->bgRect->size()), QRect(-1, 576, 877, 38));
        QCOMPARE(QRect(w->repeatBox->mapTo(w.w, QPoint(0, 0)), w->repeatBox->size()), QRect(-1, 613, 876, 38));
        QCOMPARE(w->saveCanBox->pos(), QPoint(874, 576));
        QCOMPARE(w->cancelBtn->mapTo(w.w, QPoint(0, 0)), QPoint(894, 588));
        QCOMPARE(w->lblSizeLbl->mapTo(w.w, QPoint(0, 0)), QPoint(9, 584));
        QCOMPARE(w->AreasPallette1->geometry(), QRect(1007, 0, 211, 577));
        QCOMPARE(w->topLbl1->y(), 190);
        QCOMPARE(w->moveBox->pos(), QPoint(204, -189));
        QVERIFY(!w->PreviewControl1->isVisible());
    }

    void moveSectionsThroughThePalette()
    {
        UtilityMod::extractionImage = m_pdf;
        OpenWindow w;
        w->repeatsNBtn->click();
        w->moveBtn->click();
        QCOMPARE(w->SelectControl1->width(), 683);
        QCOMPARE(w->AreasPallette1->pos(), QPoint(683, 0));
        QVERIFY(w->AreasPallette1->isVisible());
        QCOMPARE(w->canvas().MoveStep(), 0);
        w->moveBtn->click(); // a second press changes nothing
        QCOMPARE(w->SelectControl1->width(), 683);

        w->AreasPallette1->areasAddBtn()->click();
        QCOMPARE(w->canvas().MoveStep(), 1);
        SelectCanvas *canvas = w->SelectControl1->editCanvas();
        const QPoint at(int(w->canvas().viewX) + 30, int(w->canvas().viewY) + 40);
        drag(canvas, at, at + QPoint(60, 30));
        QCOMPARE(w->canvas().MoveStep(), 0);
        QCOMPARE(w->canvas().MoveFromRects.size(), 1);
        QCOMPARE(w->AreasPallette1->areasList()->rowCount(), 1);
        QCOMPARE(w->AreasPallette1->rowTag(0), w->canvas().MoveFromRects.first());
        shoot(w.w, QStringLiteral("extraction-window-palette.png"));

        w->AreasPallette1->areasList()->clearSelection();
        QCOMPARE(w->canvas().hoverMoveObject, -1);
        w->AreasPallette1->areasList()->selectRow(0);
        QCOMPARE(w->canvas().hoverMoveObject, 0);
        w->AreasPallette1->areasRemBtn()->click();
        QCOMPARE(w->canvas().MoveFromRects.size(), 0);
        QCOMPARE(w->canvas().MoveToPoints.size(), 0);
        QCOMPARE(w->AreasPallette1->areasList()->rowCount(), 0);

        w->AreasPallette1->areasDoneBtn()->click();
        QCOMPARE(w->canvas().MoveStep(), -1);
        QCOMPARE(w->SelectControl1->width(), 894);
        QCOMPARE(w->AreasPallette1->x(), 894);
        QVERIFY(!w->AreasPallette1->isVisible());
    }

    void pageTwoHelp()
    {
        OpenWindow w;
        QString shown;
        DialogHook::pushScript([&](QDialog *d) {
            auto *info = qobject_cast<moreinfo *>(d);
            QVERIFY(info);
            shown = info->TextArea1->toPlainText();
            info->cancelBtn->click();
        });
        send(w->Oval1, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        send(w->Oval1, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QVERIFY(shown.startsWith(QStringLiteral("Some shipping companies move the label up")));
        QCOMPARE(shown.count(QStringLiteral("\n\n")), 2);
        QTRY_COMPARE(moreinfo::current(), nullptr); // Close destroyed it
    }

    // The whole road of the Maintenance entry, by clicks: a PDF dropped,
    // scaled, moved, cropped, two labels across, Save; then the recipe
    // opened again from its keys and saved with no edits.
    // A PDF handed to the application (the command line, a second copy, the
    // desktop) comes to the extraction window that is open: the wizard's,
    // and the Maintenance tab's "Adjust Extraction Settings" one.
    void documentHandedOverReachesTheOpenWindow_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::newRow("wizard") << false;
        QTest::newRow("Maintenance") << true;
    }

    void documentHandedOverReachesTheOpenWindow()
    {
        QFETCH(bool, maintenance);
        const QString handed = m_docs.path() + QStringLiteral("/Handed Over.pdf");
        QVERIFY(writeCourierPage(handed));
        const QString expected = QFileInfo(handed).absoluteFilePath();
        if (!maintenance) {
            UtilityMod::extractionImage = m_pdf;
            OpenWindow w;
            CardovelApp::openDocument(handed);
            QCOMPARE(w->canvas().pictureLoc, expected);
            w->cancelBtn_Action();
            return;
        }
        // A queue's stored recipe first, as the Maintenance tab finds it.
        DialogHook::pushScript([this](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            dropFile(w->SelectControl1->editCanvas(), m_pdf);
            w->saveBtn->click();
        });
        QVERIFY(ExtracWindow::ModifyExtraction());
        QString shown;
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            QVERIFY(w->canvas().adjusting);
            CardovelApp::openDocument(handed);
            shown = w->canvas().pictureLoc;
            w->cancelBtn->click();
        });
        QVERIFY(!ExtracWindow::ModifyExtraction());
        QCOMPARE(shown, expected);
    }

    void wholeRoadThroughModifyExtraction()
    {
        Extraction::SaveSnapshot first;
        QMap<QString, QString> computed;
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            QCOMPARE(w->cancelBtn->text(), QStringLiteral("Cancel"));
            QVERIFY(w->canvas().adjusting);
            dropFile(w->SelectControl1->editCanvas(), m_pdf);
            QVERIFY(!w->repeatsBack->isVisible()); // a loaded recipe asks nothing
            typeOver(w->scaleFld, QStringLiteral("80"));
            QTest::keyClick(w->scaleFld, Qt::Key_Return);
            QCOMPARE(w->scaleSlider->value(), 80);
            SelectCanvasModel &m = w->canvas();
            const QPoint grab(int(m.viewX) + 150, int(m.viewY) + 200);
            drag(w->SelectControl1->editCanvas(), grab, grab + QPoint(-20, -30));
            QVERIFY(m.xPos > 0 && m.yPos > 0);
            w->cropCheck->click();
            const QPoint right(int(m.viewX + m.labelWid), int(m.viewY + m.labelHei / 2));
            drag(w->SelectControl1->editCanvas(), right, right - QPoint(40, 0));
            QCOMPARE(m.cropRect->Width, 248);
            w->repeatBtn->click();
            w->repeatsYBtn->click();
            typeOver(w->accrFld, QStringLiteral("2"));
            w->repeatsPopDoneBtn->click();
            QCOMPARE(m.across(), 2);
            shoot(w, QStringLiteral("extraction-window-page.png"));
            first = w->snapshot();
            QCOMPARE(Extraction::saveExtraction(first, *printerVars).outcome, Extraction::SaveOutcome::Saved);
            computed = extractionKeys();
            w->saveBtn->click();
        });
        QVERIFY(ExtracWindow::ModifyExtraction());
        QCOMPARE(extractionKeys(), computed);
        QCOMPARE(printerVars->text(Keys::extracScale), QStringLiteral("80"));
        QCOMPARE(printerVars->text(Keys::extracWidth), QStringLiteral("10160"));
        QCOMPARE(printerVars->text(Keys::extracHeight), QStringLiteral("15240"));
        QCOMPARE(printerVars->text(Keys::cropWidth), Extraction::hundredthsFromPx(248));
        QCOMPARE(printerVars->text(Keys::repeatAcross), QStringLiteral("2"));
        QCOMPARE(printerVars->text(Keys::repeatDown), QStringLiteral("1"));
        QCOMPARE(UtilityMod::extractionImage, QFileInfo(m_pdf).absoluteFilePath());

        // Reopened from the keys: the same placement, and Save writes the same keys.
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            SelectCanvasModel &m = w->canvas();
            QCOMPARE(m.pictureLoc, first.pictureLoc);
            QCOMPARE(m.xPos, first.xPos);
            QCOMPARE(m.yPos, first.yPos);
            QCOMPARE(m.image.size(), first.image);
            QVERIFY(w->cropCheck->isChecked());
            QCOMPARE(m.cropRect->Width, first.cropRect.Width);
            QVERIFY(w->multipleLabels());
            QCOMPARE(w->scaleFld->text(), QStringLiteral("80"));
            w->repeatsNBtn->click(); // the sample page loaded as it opened asked
            shoot(w, QStringLiteral("extraction-window-preview.png"));
            w->saveBtn->click();
        });
        const QMap<QString, QString> saved = extractionKeys();
        QVERIFY(ExtracWindow::ModifyExtraction());
        QCOMPARE(extractionKeys(), saved);
    }

    // The wizard's shared window: a shipment area recorded with its notice,
    // then Save, which stores two areas, leaves the after-save notice in its
    // place and closes the window; the next use builds a fresh one.
    void wizardSaveWithAShipmentArea()
    {
        UtilityMod::extractionImage = m_pdf;
        QPointer<ExtracWindow> w = ExtracWindow::instance();
        QCOMPARE(ExtracWindow::instance(), w.data());
        w->show();
        w->repeatsNBtn->click();
        w->addShipp->click();
        QCOMPARE(w->shipment.shipping, 1);
        QCOMPARE(w->shipment.shippingimgwid, 612);
        QPointer<instrWin> shipNotice = qobject_cast<instrWin *>(App::instructionsWindow.data());
        QVERIFY(shipNotice && shipNotice != w->shownInstructions());
        QVERIFY(!shipNotice->closeBtn->isHidden() && shipNotice->nextBtn->isHidden());

        const QPoint grab(int(w->canvas().viewX) + 100, int(w->canvas().viewY) + 100);
        drag(w->SelectControl1->editCanvas(), grab, grab + QPoint(-40, -50));
        w->saveBtn->click();
        QVERIFY(w->saveValues);
        QVERIFY(printerVars->text(Keys::extracLeft).contains(QLatin1Char('|')));
        auto *saved = qobject_cast<instrWin *>(App::instructionsWindow.data());
        QVERIFY(saved && saved != shipNotice.data());
        QTRY_VERIFY(!shipNotice);
        QVERIFY(saved->closeBtn->isDefault());
        QCOMPARE(saved->closeBtn->x(), Extraction::centredLeft(saved->width(), saved->closeBtn->width()));
        QCOMPARE(ExtracWindow::current(), nullptr);
        QCOMPARE(instrWin::current(), nullptr);
        QTRY_VERIFY(!w);
        QVERIFY(ExtracWindow::instance() != nullptr);
        QCOMPARE(ExtracWindow::instance()->shipment.shipping, 0);
        ExtracWindow::instance()->cancelBtn_Action();
        saved->close();
    }

    // A recorded shipment area comes back with the printer's recipe, and the
    // user removes it by pressing "Add Shipment Extraction" again and
    // answering No; Cancel keeps it. Save then writes single values.
    void shipmentAreaCanBeRemovedFromAnInstalledQueue()
    {
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            dropFile(w->SelectControl1->editCanvas(), m_pdf);
            w->addShipp->click(); // none recorded yet: no question
            QVERIFY(w->shipment.recorded());
            const QPoint grab(int(w->canvas().viewX) + 100, int(w->canvas().viewY) + 100);
            drag(w->SelectControl1->editCanvas(), grab, grab + QPoint(-40, -50));
            w->saveBtn->click();
        });
        QVERIFY(ExtracWindow::ModifyExtraction());
        QVERIFY(printerVars->text(Keys::extracLeft).contains(QLatin1Char('|')));

        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QVERIFY(w);
            QVERIFY(w->shipment.recorded()); // loaded with the recipe
            w->addShipp->click();            // Cancel: kept
            QVERIFY(w->shipment.recorded());
            w->addShipp->click();            // No: removed, no page needed
            QVERIFY(!w->shipment.recorded());
            dropFile(w->SelectControl1->editCanvas(), m_pdf);
            w->saveBtn->click();
        });
        DialogHook::pushAnswer(QMessageBox::Cancel);
        DialogHook::pushAnswer(QMessageBox::No);
        QVERIFY(ExtracWindow::ModifyExtraction());
        const QStringList shown = DialogHook::shownTexts();
        QCOMPARE(shown.count(ExtracWindow::shipmentQuestion()), 2);
        QVERIFY(shown.contains(ExtracWindow::shipmentChoices()));
        for (const UtilityMod::Key key : {Keys::extracLeft, Keys::extracTop, Keys::extracScale, Keys::extracWidth, Keys::extracHeight})
            QVERIFY2(!printerVars->text(key).contains(QLatin1Char('|')), key.latin1());
        if (auto *notice = qobject_cast<instrWin *>(App::instructionsWindow.data()))
            notice->close();
    }

    // Escape closes the window at once when nothing was changed since it
    // opened (a remembered sample page loses nothing); with a page loaded,
    // the frame moved or repeats set, it asks first. The question's default
    // and its own Escape keep the window, its work and its instructions;
    // Yes closes both windows.
    void escapeAsksBeforeWorkIsLost_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<bool>("asks");
        QTest::newRow("no page") << "no page" << false;
        QTest::newRow("remembered page, untouched") << "remembered page" << false;
        QTest::newRow("page dropped") << "page dropped" << true;
        QTest::newRow("frame moved") << "frame moved" << true;
        QTest::newRow("repeats") << "repeats" << true;
    }
    void escapeAsksBeforeWorkIsLost()
    {
        QFETCH(QString, work);
        QFETCH(bool, asks);
        if (work != "no page" && work != "page dropped")
            UtilityMod::extractionImage = m_pdf;
        OpenWindow w;
        QPointer<instrWin> instructions = w->shownInstructions();
        QVERIFY(instructions && instructions->isVisible());
        // The Multiple Labels question a loaded page brings up: Escape is No.
        if (w->repeatsPopup->isVisible())
            QTest::keyClick(w.w.data(), Qt::Key_Escape);
        if (work == "page dropped") {
            dropFile(w->SelectControl1->editCanvas(), m_pdf);
            QVERIFY(w->canvas().image2.width() > 0);
            if (w->repeatsPopup->isVisible())
                QTest::keyClick(w.w.data(), Qt::Key_Escape);
        } else if (work == "frame moved") {
            const QPoint grab(int(w->canvas().viewX) + 100, int(w->canvas().viewY) + 100);
            drag(w->SelectControl1->editCanvas(), grab, grab + QPoint(-40, -50));
        } else if (work == "repeats") {
            w->repeatBtn->click();
            w->repeatsYBtn->click();
            w->repeatsPopDoneBtn->click();
            QVERIFY(w->multipleLabels());
        }
        QVERIFY(!w->repeatsPopup->isVisible() && w->isVisible());

        if (asks) {
            QString asked;
            QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
            DialogHook::pushScript([&](QDialog *d) {
                auto *box = qobject_cast<QMessageBox *>(d);
                QVERIFY(box);
                asked = box->text() + QLatin1Char('|') + box->informativeText();
                byDefault = box->standardButton(box->defaultButton());
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QTest::keyClick(w.w.data(), Qt::Key_Escape);
            QCOMPARE(asked, QStringLiteral("Close without saving?|The page, the label frame and the repeats set up in "
                                           "this window will be lost. Choose No to go on, and Save to keep them."));
            QCOMPARE(byDefault, QMessageBox::No);
            QVERIFY(w->isVisible());
            QCOMPARE(ExtracWindow::openWindow(), w.w.data());
            QVERIFY(instructions && instructions->isVisible());
            QVERIFY(w->holdsWork());
            DialogHook::pushScript([](QDialog *d) { static_cast<QMessageBox *>(d)->button(QMessageBox::Yes)->click(); });
        }
        QTest::keyClick(w.w.data(), Qt::Key_Escape);
        QCOMPARE(DialogHook::shownTexts().size(), asks ? 2 : 0); // the question, twice
        QVERIFY(!w->saveValues);
        QCOMPARE(ExtracWindow::openWindow(), nullptr);
        QTRY_VERIFY(!instructions);
    }

    // A record without a key Load reads: the failure reaches the caller and
    // no window is left open or shown.
    void modifyWithAMissingKey()
    {
        printerVars->setValue(Keys::extrac, true);
        printerVars->remove(Keys::repeatAcross);
        QVERIFY_THROWS_EXCEPTION(UtilityMod::KeyNotFound, ExtracWindow::ModifyExtraction());
        QCOMPARE(ExtracWindow::openWindow(), nullptr);
        QTRY_COMPARE(instrWin::current(), nullptr);
        QCOMPARE(DialogHook::shownTexts(), QStringList()); // nothing was shown modally
    }

    // A stored scale outside the slider's range comes back as stored.
    void storedScaleOutsideTheSlider_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("30") << 30.0;
        QTest::newRow("120") << 120.0;
        QTest::newRow("75.5") << 75.5;
    }
    void storedScaleOutsideTheSlider()
    {
        QFETCH(double, scale);
        UtilityMod::extractionImage = m_pdf;
        UtilityMod::sizes.removeFirst(); // 2 x 1 in: the page at 30 % is still larger
        QMap<QString, QString> saved;
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            w->scaleFld->setText(Extraction::plainNumber(scale));
            w->SelectControl1->setScale(scale);
            const QPoint grab(int(w->canvas().viewX) + 100, int(w->canvas().viewY) + 100);
            drag(w->SelectControl1->editCanvas(), grab, grab + QPoint(-15, -25));
            w->saveBtn->click();
        });
        QVERIFY(ExtracWindow::ModifyExtraction());
        saved = extractionKeys();
        QCOMPARE(printerVars->text(Keys::extracScale), Extraction::plainNumber(scale));
        DialogHook::pushScript([&](QDialog *d) {
            auto *w = qobject_cast<ExtracWindow *>(d);
            QCOMPARE(w->canvas().myScale, scale);
            QCOMPARE(w->scaleFld->text(), Extraction::plainNumber(scale));
            w->saveBtn->click();
        });
        QVERIFY(ExtracWindow::ModifyExtraction());
        QCOMPARE(extractionKeys(), saved);
    }

private:
    QTemporaryDir m_docs;
    QTemporaryDir m_base;
    QString m_pdf;
};

DIALOG_CASE_MAIN(ExtracWindowTest)
#include "ExtracWindowTest.moc"
