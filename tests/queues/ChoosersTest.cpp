// The two test-print choosers, driven offscreen.
#include "DialogCase.h"
#include "DialogHook.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "QueueUi.h"
#include "pdfSelect.h"
#include "sizeWin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class ChoosersTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override
    {
        DialogHook::reset();
        DialogHook::setScripted(true);
        UtilityMod::resetSizeLists();
        UtilityMod::extractionImage.clear();
    }

private slots:
    void sizeWinResponse_data()
    {
        QTest::addColumn<int>("emptyPlace"); // index left without a size, -1 for none
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("response");
        QTest::newRow("untouched") << -1 << -1 << "0";
        QTest::newRow("second") << -1 << 1 << "1";
        // The row after an empty place answers with its size's own index.
        QTest::newRow("secondAfterEmptyPlace") << 1 << 1 << "2";
        QTest::newRow("firstBehindEmptyPlace") << 0 << -1 << "1";
    }
    void sizeWinResponse()
    {
        QFETCH(int, emptyPlace);
        QFETCH(int, choose);
        QFETCH(QString, response);
        for (const char *n : {"A", "B", "C"})
            UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>(n, 4.0, 6.0, 0, false);
        if (emptyPlace >= 0)
            UtilityMod::sizes.insert(emptyPlace, nullptr);
        sizeWin w;
        // As the installer shows it, without Cancel: the size is needed, so
        // Escape has nothing to decline and the window stays; nor has its
        // title bar a close button that would do nothing.
        w.hideCancel();
        QVERIFY(w.windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
        w.show();
        QCOMPARE(w.sizesPop->count(), 3);
        QCOMPARE(w.sizesPop->itemText(0), QString("A Test Label"));
        QCOMPARE(w.sizesPop->itemText(2), QString("C Test Label"));
        QCOMPARE(w.sizesPop->currentIndex(), 0);
        if (choose >= 0)
            w.sizesPop->setCurrentIndex(choose);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        w.doneBtn->click();
        QCOMPARE(w.response, response);
        QVERIFY(!w.isVisible());
    }

    // A size wider than the printer prints is no test label (the filter
    // would refuse it): it gets no row, and the rows after it answer with
    // their sizes' own places.
    void sizeWinOffersOnlySizesThePrinterPrints()
    {
        UtilityMod::SetPrintSetDefaults();
        UtilityMod::printerVars->setValue(UtilityMod::Keys::headwidth, QStringLiteral("4"));
        UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>("4 x 6", 4.0, 6.0, 0, false)
                          << std::make_shared<UtilityMod::LabelSize>("Wide 8x4", 8.0, 4.0, 0, false)
                          << std::make_shared<UtilityMod::LabelSize>("Wide 4.4", 4.4, 6.0, 0, false);
        sizeWin w;
        w.hideCancel();
        w.show();
        QStringList rows;
        for (int i = 0; i < w.sizesPop->count(); ++i)
            rows << w.sizesPop->itemText(i);
        QCOMPARE(rows, (QStringList{"4 x 6 Test Label", "Wide 4.4 Test Label"}));
        w.sizesPop->setCurrentIndex(1);
        w.doneBtn->click();
        QCOMPARE(w.response, QString("2"));
        UtilityMod::SetPrintSetDefaults();
    }

    // With its Cancel shown, Escape declines as Cancel does.
    void sizeWinEscapeDeclines()
    {
        UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>("A", 4.0, 6.0, 0, false);
        sizeWin w;
        w.show();
        QVERIFY(w.cancelBtn->isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    void pdfSelectNeedsAFile()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("label.png");
        QImage(10, 10, QImage::Format_RGB32).save(png);
        pdfSelect *w = pdfSelect::instance();
        w->show();
        QVERIFY(!w->cancelBtn->isVisible());
        QTest::keyClick(w, Qt::Key_Escape); // no Cancel: Escape does nothing
        QVERIFY(w->isVisible());
        DialogHook::pushAnswer(QMessageBox::Ok);
        w->printBtn->click();
        QCOMPARE(DialogHook::shownTexts().value(0), QString("You must choose a PDF to print"));
        QVERIFY(w->isVisible());

        pdfSelect::setOpenDialogHook([](QWidget *, const QString &) { return QString(); }); // cancelled
        w->browseBtn->click();
        QVERIFY(UtilityMod::extractionImage.isEmpty());
        pdfSelect::setOpenDialogHook([png](QWidget *, const QString &filter) {
            return filter.contains("*.png") && filter.contains("*.pdf") ? png : QString();
        });
        w->browseBtn->click();
        QCOMPARE(UtilityMod::extractionImage, png);
        QCOMPARE(w->locFld->text(), png);
        w->printBtn->click();
        QTRY_VERIFY(w->isHidden() || pdfSelect::instance() != w);
        pdfSelect::setOpenDialogHook(nullptr);
    }
};

DIALOG_CASE_MAIN(ChoosersTest)
#include "ChoosersTest.moc"
