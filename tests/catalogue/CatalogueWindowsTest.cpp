/*
 * Runs the model popup loader and the two chooser dialogs against real Qt widgets and checks rows,
 * selection and settings writes. A test that calls choose() first queues a script; the script
 * plays the user on the open dialog, and once choose() has returned the test compares what was
 * recorded. The loader tests take their database and edition from CatalogueBundle, while the
 * chooser tests hand the dialogs a RecordLog in place of the settings. DialogHook is shared by the
 * whole program, so it is reset around the tests, and a dialog left unanswered or an answer left
 * unused fails the test.
 */
#include "App.h"
#include "Catalogue.h"
#include "CatalogueFixture.h"
#include "ComboBoxPopup.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "langwin.h"
#include "reswin.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using Writes = QList<QPair<QString, QString>>;
// Qt Test stores column values in QVariant, which needs the type declared. The alias matters here:
// the comma inside the pair type would otherwise split the macro's argument.
Q_DECLARE_METATYPE(Writes)

namespace {
// The settings record as the choosers see it: every write, in order.
struct RecordLog {
    // Keeps repeats and order, so a test can tell one write from two equal ones; the map below
    // holds just the latest value of a key.
    Writes writes;
    // Tests may preset an entry here to stand for an older setting; that does not count as a
    // write.
    QMap<QString, QString> values;
    // The returned function holds a pointer to this record, so the record must stay in place for
    // as long as a dialog can write through it.
    UtilityMod::RecordWriter writer()
    {
        return [this](UtilityMod::Key key, const QString &value) {
            writes.append({key.toString(), value});
            values[key.toString()] = value;
        };
    }
};
} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once per row of
// that table.
class CatalogueWindowsTest : public DialogCase {
    Q_OBJECT

protected:
    void initTest() override
    {
        DialogHook::reset();
        DialogHook::setScripted(true);
    }
    void cleanupTest() override
    {
        // A failed QCOMPARE returns from the function at once and skips the lines below it, so the
        // reset in initTest is what gives the next test a fresh hook in that case.
        QCOMPARE(DialogHook::unanswered(), 0);
        QCOMPARE(DialogHook::pendingAnswers(), 0);
        DialogHook::reset();
        DialogHook::setScripted(false);
    }

private slots:
    void loadModels_data()
    {
        QTest::addColumn<QString>("database"); // "built" or a fixture script
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("withPrinter");
        QTest::addColumn<QString>("printerModel");
        QTest::addColumn<QString>("printerLanguage");
        QTest::addColumn<QString>("selected"); // empty: no row selected

        // With no printer the Vivoz edition asks for row 13, the fourteenth row, and this is the
        // text expected there.
        QTest::newRow("vivoz without printer opens on row 13") << "built" << 1 << false << "" << "" << "VX420d - ZPL";
        // This row and the next differ in language alone, which proves that the language decides
        // between two catalogue rows of the same model.
        QTest::newRow("vivoz discovered model of its language")
            << "built" << 1 << true << "VX420t-203dpi" << "zpl" << "VX420t - ZPL";
        QTest::newRow("vivoz discovered model of the other language")
            << "built" << 1 << true << "VX420t-203dpi" << "epl" << "VX420t - EPL";
        // Row 13 does not exist in this small catalogue, so the selection has to stay on row 0
        // instead of becoming empty.
        QTest::newRow("vivoz catalogue shorter than 14 rows keeps row 0")
            << "catalogue-order.sql" << 1 << false << "" << "" << "AA1 - EPL";
        QTest::newRow("other edition without printer opens on row 0") << "built" << 2 << false << "" << "" << "TDP-225";
        QTest::newRow("colorworks ignores the language") << "built" << 19 << true << "CW-C4000" << "zpl" << "CW-C4000";
        // An empty text is also what a combo box reports when it has no current row, so the same
        // comparison covers this case.
        QTest::newRow("empty catalogue selects nothing") << "catalogue-order.sql" << 12 << false << "" << "" << "";
    }

    void loadModels()
    {
        QFETCH(QString, database);
        QFETCH(int, edition);
        QFETCH(bool, withPrinter);
        QFETCH(QString, printerModel);
        QFETCH(QString, printerLanguage);
        QFETCH(QString, selected);

        CatalogueBundle bundle;
        QVERIFY(database == "built" ? bundle.installBuiltDatabase() : bundle.installFixtureDatabase(database));
        CatalogueBundle::selectEdition(edition);

        QComboBox popup;
        // The spy is attached before loading, so it also counts signals sent while the rows are
        // being filled in.
        QSignalSpy changes(&popup, &QComboBox::currentIndexChanged);
        // Built in every case but passed only when withPrinter is set; a null pointer stands for
        // no discovered printer.
        const UtilityMod::DiscoveredModel printer{printerModel, printerLanguage};
        ::LoadModels(withPrinter ? &printer : nullptr, &popup);

        QCOMPARE(popup.count(), int(UtilityMod::printerModels.size()));
        // Row i must show and carry entry i of printerModels. The tag is compared as a shared
        // pointer, so an equal copy of the model would not pass.
        for (int i = 0; i < popup.count(); ++i) {
            QCOMPARE(popup.itemText(i), UtilityMod::printerModels.at(i)->Model);
            QCOMPARE(popup.itemData(i).value<UtilityMod::PrinterModelRef>(), UtilityMod::printerModels.at(i));
        }
        QCOMPARE(popup.currentText(), selected);
        // The change event fires once, for the selection, never for the
        // combo box's own selection of the first row it was given.
        QCOMPARE(changes.count(), selected.isEmpty() ? 0 : 1);
        QVERIFY(DialogHook::shownTexts().isEmpty());
    }

    void loadModelsTwiceDoesNotAccumulate()
    {
        CatalogueBundle bundle;
        QVERIFY(bundle.installBuiltDatabase());
        CatalogueBundle::selectEdition(1);
        QComboBox popup;
        ::LoadModels(nullptr, &popup);
        const int rows = popup.count();
        // Holding this reference keeps the first object alive, so its address cannot be reused by
        // the second load and make the inequality at the end fail by chance.
        const auto firstTag = popup.itemData(0).value<UtilityMod::PrinterModelRef>();
        const UtilityMod::DiscoveredModel printer{"LP2844", "epl"};
        ::LoadModels(&printer, &popup);
        QCOMPARE(popup.count(), rows);
        QCOMPARE(popup.currentText(), QString("LP2844"));
        QVERIFY(popup.itemData(0).value<UtilityMod::PrinterModelRef>() != firstTag);
    }

    // No database is installed in the bundle, so opening it fails. The popup starts with two rows
    // to prove that old rows are cleared on this path too, not just after a successful load.
    void missingDatabaseShowsMessageAndLeavesPopupEmpty()
    {
        CatalogueBundle bundle;
        QComboBox popup;
        popup.addItems({"left over", "rows"});
        // Queued before the call because LoadModels shows its message while it runs; without an
        // answer cleanupTest would find an unanswered dialog.
        DialogHook::pushAnswer(QMessageBox::Ok);
        ::LoadModels(nullptr, &popup);
        QCOMPARE(DialogHook::shownTexts(), QStringList{"Could Not Open Database"});
        QCOMPARE(popup.count(), 0);
        QCOMPARE(popup.currentIndex(), -1);
    }

    // Each expected list starts with FIN because opening the window already stores the code of row
    // 0. Closing adds no write: the first case makes no choice and ends with that single entry.
    void langwin_data()
    {
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QString>("language");
        QTest::addColumn<Writes>("writes");

        QTest::newRow("OK at once") << QList<int>{} << "FIN" << Writes{{"Language", "FIN"}};
        QTest::newRow("ESIM is stored as E") << QList<int>{2} << "E" << Writes{{"Language", "FIN"}, {"Language", "E"}};
        QTest::newRow("IPL") << QList<int>{1} << "IPL" << Writes{{"Language", "FIN"}, {"Language", "IPL"}};
        // Row 0 is written at opening, row 1 gives IPL, and going back to row 0 writes FIN again,
        // so three writes are expected although the first and last are equal.
        QTest::newRow("IPL then Fingerprint again")
            << QList<int>{1, 0} << "FIN" << Writes{{"Language", "FIN"}, {"Language", "IPL"}, {"Language", "FIN"}};
    }

    void langwin()
    {
        QFETCH(QList<int>, choices);
        QFETCH(QString, language);
        QFETCH(Writes, writes);

        RecordLog record;
        // A value that none of the cases expects, so finding FIN at the end proves that the window
        // wrote it.
        record.values["Language"] = "Z";
        bool shownAtRowZero = false;
        // The script has to be queued before choose(), which returns after the dialog is closed.
        // Capturing locals by reference works because the script runs inside that call.
        DialogHook::pushScript([&](QDialog *dialog) {
            auto *window = qobject_cast<::langwin *>(dialog);
            // A failing check in here leaves only the script, not the test; the checks after
            // choose() still run.
            QVERIFY(window);
            shownAtRowZero = window->PopupMenu1()->currentIndex() == 0;
            QCOMPARE(window->PopupMenu1()->count(), 3);
            QCOMPARE(window->Label2()->text(), QString("Select Printer Language"));
            QCOMPARE(window->size(), QSize(670, 250));
            for (int row : choices)
                window->PopupMenu1()->setCurrentIndex(row);
            // Escape closes it with the choice it shows, as OK would: the
            // popup holds a choice from the start, so there is none to decline.
            QTest::keyClick(window, Qt::Key_Escape);
            QVERIFY(!window->isVisible());
            QCOMPARE(window->result(), int(QDialog::Accepted));
        });
        ::langwin::choose(nullptr, record.writer());
        // Starts out false and is set in the script, so this also fails if the script never ran.
        QVERIFY(shownAtRowZero);
        QCOMPARE(record.values["Language"], language);
        QCOMPARE(record.writes, writes);
    }

    // The chooser does not read back the stored language. The first round ends with E, yet the
    // second opens on row 0 and writes FIN, so pressing OK without a choice replaces E.
    void langwinStartsAgainAtRowZero()
    {
        RecordLog record;
        DialogHook::pushScript([](QDialog *dialog) {
            auto *window = qobject_cast<::langwin *>(dialog);
            window->PopupMenu1()->setCurrentIndex(2);
            window->PushButton1()->click();
        });
        ::langwin::choose(nullptr, record.writer());
        QCOMPARE(record.values["Language"], QString("E"));
        int rowShown = -1;
        DialogHook::pushScript([&rowShown](QDialog *dialog) {
            auto *window = qobject_cast<::langwin *>(dialog);
            rowShown = window->PopupMenu1()->currentIndex();
            window->PushButton1()->click();
        });
        ::langwin::choose(nullptr, record.writer());
        QCOMPARE(rowShown, 0);
        QCOMPARE(record.values["Language"], QString("FIN"));
    }

    // A field 203 yields the two rows 200 and 203, and both are stored as 203. The first row is
    // stored as soon as the window opens: "203,300,600" starts on row 200 and so gives 203.
    void reswin_data()
    {
        QTest::addColumn<QString>("dpiOpts");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("initial"); // DPI before the user chooses
        QTest::addColumn<int>("choice");      // -1: none
        QTest::addColumn<QString>("stored");  // DPI and DPIOpts at the end

        QTest::newRow("generic row, OK at once") << "203,300,600" << QStringList{"200", "203", "300", "600"} << "203" << -1
                                                 << "203";
        QTest::newRow("generic row, 600 chosen") << "203,300,600" << QStringList{"200", "203", "300", "600"} << "203" << 3
                                                 << "600";
        // Row 1 is the added 200, so the stored value moves from 300 to 203, the same result as
        // choosing row 2 in the next case.
        QTest::newRow("unsorted, 200 chosen") << "300,203" << QStringList{"300", "200", "203"} << "300" << 1 << "203";
        QTest::newRow("unsorted, 203 chosen") << "300,203" << QStringList{"300", "200", "203"} << "300" << 2 << "203";
        QTest::newRow("model default not preselected") << "203,300" << QStringList{"200", "203", "300"} << "203" << -1
                                                       << "203";
        // The field is not trimmed: the leading blank shows in the row and reaches the settings.
        QTest::newRow("blank kept") << " 300,203" << QStringList{" 300", "200", "203"} << " 300" << -1 << " 300";
    }

    void reswin()
    {
        QFETCH(QString, dpiOpts);
        QFETCH(QStringList, rows);
        QFETCH(QString, initial);
        QFETCH(int, choice);
        QFETCH(QString, stored);

        RecordLog record;
        // No case expects 999, so an initial DPI read in the script must come from the window's
        // own first write.
        record.values["DPI"] = "999";
        QString dpiAtOpen;
        QStringList rowsShown;
        DialogHook::pushScript([&](QDialog *dialog) {
            auto *window = qobject_cast<::reswin *>(dialog);
            QVERIFY(window);
            for (int i = 0; i < window->PopupMenu1()->count(); ++i)
                rowsShown << window->PopupMenu1()->itemText(i);
            // Read before any row is chosen; later the selection would have overwritten the value
            // from opening.
            dpiAtOpen = record.values["DPI"];
            if (choice >= 0)
                window->PopupMenu1()->setCurrentIndex(choice);
            // Escape closes it with the resolution it shows, as OK would.
            QTest::keyClick(window, Qt::Key_Escape);
            QVERIFY(!window->isVisible());
        });
        ::reswin::choose(nullptr, dpiOpts, record.writer());
        QCOMPARE(rowsShown, rows);
        QCOMPARE(dpiAtOpen, initial);
        QCOMPARE(record.values["DPI"], stored);
        // The list of options is itself replaced by the one chosen value, so "203,300,600" with
        // row 3 chosen leaves 600 under both keys.
        QCOMPARE(record.values["DPIOpts"], stored);
        // One pair of writes at the open selection, one per change after it.
        QCOMPARE(record.writes.size(), choice > 0 ? 4 : 2);
    }

    // The list "203,,300" gives the rows 200, 203, an empty one and 300. The empty row can be
    // selected and is stored, but OK does not close the window on it.
    void reswinRefusesAnEmptyResolution()
    {
        RecordLog record;
        DialogHook::pushScript([&](QDialog *dialog) {
            auto *window = qobject_cast<::reswin *>(dialog);
            window->PopupMenu1()->setCurrentIndex(2); // the empty field of "203,,300"
            // Opening stored 203 here, so an empty string now shows that selecting the empty row
            // wrote it.
            QCOMPARE(record.values["DPIOpts"], QString());
            // The message is shown and answered within this click, so the next line already sees
            // the state after the refusal.
            window->PushButton1()->click();
            QVERIFY(window->isVisible());
            window->PopupMenu1()->setCurrentIndex(3);
            // Return presses the default button, OK.
            QTest::keyClick(window->PopupMenu1(), Qt::Key_Return);
            QVERIFY(!window->isVisible());
            QCOMPARE(window->result(), int(QDialog::Accepted));
        });
        DialogHook::pushAnswer(QMessageBox::Ok); // for the message inside the sheet
        ::reswin::choose(nullptr, "203,,300", record.writer());
        // The chooser comes first because it was opened first; the message appeared while it was
        // still on screen.
        QCOMPARE(DialogHook::shownTexts(), (QStringList{"reswin", "You must choose a resolution."}));
        QCOMPARE(record.values["DPI"], QString("300"));
        QCOMPARE(record.values["DPIOpts"], QString("300"));
    }

    void chooserKeepsItsControlsAnchored()
    {
        // The window is built directly and shown without choose(), so no script is needed, and the
        // test can resize it freely.
        RecordLog record;
        ::reswin window("203", record.writer());
        window.show();
        window.resize(870, 300);
        // A window system may apply a resize later, so this waits for the new size before any
        // geometry is read.
        QTRY_COMPARE(window.size(), QSize(870, 300));
        // At 870 by 300 the button ends at x 821 and y 280, which leaves 49 pixels to the right
        // edge and 20 to the bottom.
        QCOMPARE(window.PushButton1()->geometry(), QRect(752, 260, 69, 20));
        QCOMPARE(window.StaticText1()->geometry(), QRect(17, 45, 830, 113));
        QCOMPARE(window.PopupMenu1()->geometry(), QRect(203, 180, 262, 20));
        // The bar must be as wide as the window, 870, after the resize.
        QCOMPARE(window.Rectangle1()->geometry(), QRect(0, 0, 870, 37));
        QCOMPARE(window.minimumSize(), QSize(64, 64));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in a source
// file, not in a header.
DIALOG_CASE_MAIN(CatalogueWindowsTest)
#include "CatalogueWindowsTest.moc"
