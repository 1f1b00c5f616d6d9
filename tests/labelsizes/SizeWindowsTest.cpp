// The wizard's label-size step and the size editor window, driven offscreen
// through their real controls. After every step the list rows, the sizes,
// the popup and the default index must tell the same story.
#include "App.h"
#include "ArtifactsDir.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "Paths.h"
#include "Desktop.h"
#include "PrinterVars.h"
#include "SizeCatalogue.h"
#include "SizeControls.h"
#include "SizeListEdit.h"
#include "SizeStep.h"
#include "SmallWindows.h"
#include "Window1.h"
#include "editSizesWin.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <functional>

using namespace UtilityMod;

namespace {

// One editor's controls and the state they show, wizard or window alike.
struct Editor {
    PopupMenu *pop;
    Listbox *lst;
    TextField *name, *width, *height;
    PopupMenu *meas;
    // These press the real buttons, so an action runs through the same handlers as a user's click.
    std::function<void()> add, remove, makeDefault, openCustom;
    // Fetched anew after an action, as a snapshot; changing the returned value does not change the
    // editor.
    std::function<SizeEditState()> state;
};

// The wizard keeps its sizes in the module's own lists, so its state is read from there.
Editor wizardEditor(Window1 *w)
{
    return {w->sizesPop(), w->sizesLst(), w->sizNameFld(), w->widTxt(), w->heiTxt(), w->measPop(),
            [w] { w->sizeAddBtn()->click(); },  [w] { w->remLblSizBtn()->click(); },
            [w] { w->defLblSizBtn()->click(); }, [w] { w->custsizebut()->click(); },
            [] {
                // Tags are not filled in, since in the wizard they live on the list rows; tests
                // that need them ask SizeControls::listTags.
                SizeEditState s;
                s.sizes = UtilityMod::sizes;
                s.catalogue = defaultSizes;
                s.defaultIndex = defaultSizeIndex;
                return s;
            }};
}

// The window edits a state of its own, which reaches the module on Done. The controls belong to
// the dialog, so this Editor may be used only while the dialog exists.
Editor windowEditor(editSizesWin *e)
{
    return {e->sizesPop, e->sizesLst, e->sizNameFld, e->widTxt, e->heiTxt, e->measPop,
            [e] { e->sizeAddBtn->click(); }, [e] { e->remLblSizBtn->click(); },
            [e] { e->defLblSizBtn->click(); }, [e] { e->custsizebut->click(); },
            [e] { return e->state(); }};
}

// The list shows the sizes in order with one "Default" on the default row;
// popup row r names catalogue entry r and "Add Other Label Size" is last.
QString disagreement(const Editor &ed)
{
    // Returns an empty string when all agrees, otherwise the first mismatch in words for the
    // failure message.
    const SizeEditState s = ed.state();
    if (ed.lst->ListCount() != s.sizes.size())
        return QStringLiteral("list has %1 rows, sizes %2").arg(ed.lst->ListCount()).arg(s.sizes.size());
    // Checked ahead of the rows: an index past the end would otherwise pass as "no row is marked".
    if (s.defaultIndex < -1 || s.defaultIndex >= s.sizes.size())
        return QStringLiteral("default index %1 out of the list").arg(s.defaultIndex);
    for (int i = 0; i < s.sizes.size(); ++i) {
        if (ed.lst->Cell(i, 0) != s.sizes.at(i)->Name)
            return QStringLiteral("row %1 shows %2").arg(i).arg(ed.lst->Cell(i, 0));
        // Compares both ways, so a missing marker on the default row and a stray marker on another
        // row are both reported. With index -1 no row may carry one.
        if ((ed.lst->Cell(i, 3) == SizeTexts::defaultMarker) != (i == s.defaultIndex))
            return QStringLiteral("marker on row %1 disagrees with index %2").arg(i).arg(s.defaultIndex);
    }
    // One row more than the catalogue, for "Add Other Label Size". A make with no catalogue leaves
    // the popup without rows, so this function does not suit that case.
    if (ed.pop->ListCount() != s.catalogue.size() + 1)
        return QStringLiteral("popup has %1 rows for %2 entries").arg(ed.pop->ListCount()).arg(s.catalogue.size());
    for (int r = 0; r < s.catalogue.size(); ++r) {
        // List gives "-" for a separator, although the combo box's own item text is empty there.
        if (ed.pop->List(r) != s.catalogue.at(r)->Name)
            return QStringLiteral("popup row %1 is %2").arg(r).arg(ed.pop->List(r));
    }
    if (ed.pop->List(s.catalogue.size()) != SizeTexts::addOtherRow)
        return QStringLiteral("popup does not end with Add Other Label Size");
    return QString();
}

// One edit and everything that must hold after it. The steps build on each other, so names and
// defaultIndex describe the whole list so far, not just the change.
struct Step {
    const char *what;
    std::function<void(const Editor &)> act;
    const char *message; // start of the one message expected, nullptr for none
    QStringList names;   // the list afterwards
    int defaultIndex;
};

const QString k4x6 = QStringLiteral("Label 4 x 6 inches 101.6 x 152.4 mm");
const QString k2x1 = QStringLiteral("Label 2 x 1 inches 50.8 x 25.4 mm");
const QString k3x2 = QStringLiteral("Label 3 x 2 inches 76.2 x 50.8 mm");

void pick(const Editor &ed, int row)
{
    // Selecting from code raises the popup's change like the user's pick.
    ed.pop->setListIndex(row);
    // In the wizard with App::setupLayer at 2 the selection alone already adds the size, and this
    // press would add another; the script therefore runs with the layer at 0.
    ed.add();
}

// Fills in the custom fields and presses Add, opening the fields first if they are not showing.
void typeSize(const Editor &ed, const char *unit, const char *name, const char *w, const char *h)
{
    // After a refused entry the fields are still open, and the next typed step goes on in them.
    // Opening them again is needed just when the popup is back.
    if (ed.pop->isVisible() || !ed.name->isVisible())
        ed.openCustom();
    ed.meas->setListIndex(ed.meas->findText(QString::fromLatin1(unit)));
    ed.name->setText(QString::fromUtf8(name));
    ed.width->setText(QString::fromUtf8(w));
    ed.height->setText(QString::fromUtf8(h));
    ed.add();
}

void key(const Editor &ed, int row, Qt::Key k, const QString &text)
{
    // A row of -1 clears the selection, which is how the steps without a selected size reach the
    // handler.
    ed.lst->setListIndex(row);
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    // sendEvent delivers at once, so the result can be checked as soon as this returns.
    QApplication::sendEvent(ed.lst, &press);
}

// The script both editors run, on the generic catalogue (41 entries).
QList<Step> script()
{
    // Catalogue rows shift as sizes leave: with entry 0 taken, the grid's 4 x 6 moves from 11 to
    // 10 and the first separator from 5 to 4, and row 0 becomes 2 x 1. The default goes from 0 to
    // 2 when "Box" is marked, to 1 when the row above is removed, to -1 when "Box" itself goes,
    // then to 1 by the second Make Default, and ends at 0 when the row above it is deleted.
    return {
        {"first catalogue size becomes the default", [](const Editor &ed) { pick(ed, 0); }, nullptr, {k4x6}, 0},
        {"the grid's 4 x 6 is the same page", [](const Editor &ed) { pick(ed, 10); }, "\"Label 4 x 6 inches", {k4x6}, 0},
        {"a separator is no size", [](const Editor &ed) { pick(ed, 4); }, "Please choose a label size", {k4x6}, 0},
        {"Add Other Label Size is no size",
         [](const Editor &ed) {
             // Choosing this row normally switches to the custom fields. With signals blocked the
             // popup stays in choosing mode, so Add is pressed while the last row is the current
             // one.
             ed.pop->blockSignals(true);
             ed.pop->setCurrentIndex(ed.pop->ListCount() - 1);
             ed.pop->blockSignals(false);
             ed.add();
         },
         "Please choose a label size", {k4x6}, 0},
        {"second catalogue size", [](const Editor &ed) { pick(ed, 0); }, nullptr, {k4x6, k2x1}, 0},
        {"blank width", [](const Editor &ed) { typeSize(ed, "mm", "Box", " ", ""); }, "Please enter a width", {k4x6, k2x1}, 0},
        {"width of letters", [](const Editor &ed) { typeSize(ed, "mm", "Box", "abc", "10"); }, "The width \"abc\"", {k4x6, k2x1}, 0},
        {"typed millimetres", [](const Editor &ed) { typeSize(ed, "mm", "Box", "100", "150"); }, nullptr,
         {k4x6, k2x1, "Box"}, 0},
        {"typed inches of the listed 2 x 1", [](const Editor &ed) { typeSize(ed, "in", "Twin", "2", "1"); },
         "\"Twin\" has the same page size (w144h72)", {k4x6, k2x1, "Box"}, 0},
        {"Make Default on the typed size", [](const Editor &ed) { ed.lst->setListIndex(2); ed.makeDefault(); }, nullptr,
         {k4x6, k2x1, "Box"}, 2},
        {"a letter is swallowed", [](const Editor &ed) { key(ed, 1, Qt::Key_A, "a"); }, nullptr, {k4x6, k2x1, "Box"}, 2},
        {"Backspace removes above the default", [](const Editor &ed) { key(ed, 0, Qt::Key_Backspace, "\b"); }, nullptr,
         {k2x1, "Box"}, 1},
        {"the returned size can be added again", [](const Editor &ed) { pick(ed, ed.pop->findText(k4x6)); }, nullptr,
         {k2x1, "Box", k4x6}, 1},
        {"Remove the default", [](const Editor &ed) { ed.lst->setListIndex(1); ed.remove(); }, nullptr, {k2x1, k4x6}, -1},
        {"Remove with none selected", [](const Editor &ed) { ed.lst->setListIndex(-1); ed.remove(); },
         "Please select a size in the list to remove.", {k2x1, k4x6}, -1},
        {"Make Default with none selected", [](const Editor &ed) { ed.lst->setListIndex(-1); ed.makeDefault(); },
         "Please select a size in the list to make default.", {k2x1, k4x6}, -1},
        {"Backspace with none selected", [](const Editor &ed) { key(ed, -1, Qt::Key_Backspace, "\b"); }, nullptr,
         {k2x1, k4x6}, -1},
        {"Make Default twice", [](const Editor &ed) { ed.lst->setListIndex(0); ed.makeDefault(); ed.lst->setListIndex(1); ed.makeDefault(); },
         nullptr, {k2x1, k4x6}, 1},
        {"the forward Delete key removes as Backspace does", [](const Editor &ed) { key(ed, 0, Qt::Key_Delete, "\x7f"); },
         nullptr, {k4x6}, 0},
        {"Delete with none selected", [](const Editor &ed) { key(ed, -1, Qt::Key_Delete, "\x7f"); }, nullptr, {k4x6}, 0},
        // The printer is a 4-inch one: a label up to a tenth wider prints.
        {"typed wider than the printer prints", [](const Editor &ed) { typeSize(ed, "in", "Wide 8x4", "8", "4"); },
         "The label size \"Wide 8x4\" is 8 inches (203 mm) wide: wider than this printer prints. Its head is 4 inches "
         "across, so its labels may be at most 4.4 inches (112 mm) wide.",
         {k4x6}, 0},
        {"typed a tenth wider than the head", [](const Editor &ed) { typeSize(ed, "in", "Wide 4.4", "4.4", "6"); },
         nullptr, {k4x6, "Wide 4.4"}, 0},
    };
}

// Runs the script, checking after every step.
void runScript(const Editor &ed)
{
    // Failures leave this function alone: the QtTest macros return from the function they stand
    // in, so a caller runs on with the test already marked as failed.
    for (const Step &step : script()) {
        // Clears the messages of the step before, so that the texts read below belong to this
        // step.
        DialogHook::reset();
        step.act(ed);
        const QStringList shown = DialogHook::shownTexts();
        if (step.message) {
            // Exactly one message may appear. A second one, such as a complaint about both width
            // and height, fails even if the first has the right start.
            QVERIFY2(shown.size() == 1 && shown.first().startsWith(QString::fromUtf8(step.message)),
                     qPrintable(QStringLiteral("%1: %2").arg(step.what, shown.join(" | "))));
        } else {
            QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(step.what, shown.join(" | "))));
        }
        const SizeEditState s = ed.state();
        QStringList names;
        for (const LabelSizeRef &size : s.sizes)
            names << size->Name;
        QVERIFY2(names == step.names, qPrintable(QStringLiteral("%1: %2").arg(step.what, names.join(" | "))));
        QVERIFY2(s.defaultIndex == step.defaultIndex, step.what);
        // The sizes were compared with the script above; this compares the controls with the
        // sizes, so a list or popup that was not refreshed shows up at the step that caused it.
        const QString wrong = disagreement(ed);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(step.what, wrong)));
    }
}

} // namespace

// One wizard window serves the whole run, so what keeps the tests apart is the state that initTest
// sets and cleanupTest clears. Dialogs are answered through DialogHook, by scripts pushed before
// the action that opens them.
class SizeWindowsTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    // QtTest runs this once before the first test function and cleanupTestCase once after the
    // last.
    void initTestCase();
    void cleanupTestCase();

    void popupFilledWhenTheWindowOpens();
    void separatorRowsAreLines();
    void wizardScript();
    void choosingARowAddsOnlyOnThePage();
    void wheelAndKeysOverThePopupAddNothing();
    void makeWithoutCatalogueTypesSizes();
    // QtTest pairs a slot ending in _data with the test of the same name and runs that test once
    // for every row it adds.
    void gapsQuestionInTheColorWorksEdition_data();
    void gapsQuestionInTheColorWorksEdition();
    void nextAndBack();
    void evenRowsAreStriped();

    void editorOpensWithTheStoredSizes();
    void editorScriptThenDone();
    void editorLeavesSizesAlone_data();
    void editorLeavesSizesAlone();
    void editorDoneNeedsASize();

private:
    // Taken from Window1::instance() in initTestCase and deleted in cleanupTestCase. Tests that
    // need a newly opened window make one of their own.
    Window1 *m_window = nullptr;
};

void SizeWindowsTest::initTestCase()
{
    // Set before the window is made, so that resources it loads while being built are looked up in
    // the source tree.
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/"));
    // A fixed accent colour keeps drawing independent of the desktop the tests run on.
    platform::setAccentColorOverride(QColor(0x2D, 0x94, 0xFA));
    App::resetState();
    m_window = Window1::instance();
    m_window->show();
}

void SizeWindowsTest::initTest()
{
    App::resetState();
    // The make has to be set before resetLabelSizeStep below, which fills the catalogue and the
    // popup for the current driver type.
    App::driverType = QStringLiteral("Vivoz");
    SetPrintSetDefaults();
    // This is the head width behind the last two script steps: 4 in allows labels up to 4.4 in, so
    // 8 is refused and 4.4 accepted.
    printerVars->setValue(Keys::headwidth, QStringLiteral("4")); // as the model step copies it
    DialogHook::reset();
    DialogHook::setScripted(true);
    SizeStep::resetLabelSizeStep(m_window);
    m_window->PagePanel3()->setValue(SizeStep::kSizePage);
    // With the layer at 2 a row chosen in the popup is added at once; with 0 the choice changes
    // nothing in the list.
    App::setupLayer = 2; // what the wizard's page change sets on this page
}

// Leaves layer, dialog hook and lists neutral, so a test that failed halfway does not pass its
// state on.
void SizeWindowsTest::cleanupTest()
{
    App::setupLayer = 0;
    DialogHook::setScripted(false);
    DialogHook::reset();
    resetSizeLists();
}

void SizeWindowsTest::cleanupTestCase()
{
    delete m_window;
    App::resetState();
}

void SizeWindowsTest::popupFilledWhenTheWindowOpens()
{
    // A second window runs the open handlers again on a clean start.
    resetSizeLists();
    // Built directly and not through instance(), so the shared window stays as it is. Both windows
    // work on the same module lists, which is why those are cleared first.
    Window1 fresh;
    QCOMPARE(fresh.sizesPop()->List(0), QStringLiteral("Choose a label size"));
    // The 41 catalogue entries, the "Choose a label size" row above them and "Add Other Label
    // Size" below: 43 rows, the last one being row 42.
    QCOMPARE(fresh.sizesPop()->ListCount(), 43);
    QCOMPARE(fresh.sizesPop()->List(42), SizeTexts::addOtherRow);
    QCOMPARE(fresh.sizesPop()->ListIndex(), 0);
    QVERIFY(UtilityMod::sizes.isEmpty()); // opening adds nothing
    // initTest had set 2, so this also shows that opening a window puts the layer back to 0.
    QCOMPARE(App::setupLayer, 0);
    QCOMPARE(fresh.measPop()->Text(), QStringLiteral("in"));
    QCOMPARE(fresh.widTxt()->placeholderText(), QStringLiteral("Width (in)"));
    QCOMPARE(fresh.heiTxt()->placeholderText(), QStringLiteral("Height (in)"));
}

// The catalogue's "-" entries are the opened list's separator lines, as the
// platform draws them: lower than a row of text, never chosen, and passed
// over by the arrow keys.
void SizeWindowsTest::separatorRowsAreLines()
{
    PopupMenu *pop = m_window->sizesPop();
    // The line after the catalogue's top list of sizes.
    int row = 0;
    // Searches by List, which still returns "-" for a separator; itemText would find nothing, as
    // the check below shows.
    while (row < pop->ListCount() && pop->List(row) != QLatin1String("-"))
        ++row;
    // Above 0 because the row before it is used as the text row to compare with, and below the
    // count because the search may have run off the end.
    QVERIFY(row > 0 && row < pop->ListCount());
    // Only the line is drawn, no "-" beside it.
    QVERIFY(pop->itemText(row).isEmpty());
    pop->showPopup();
    // The list may take a few turns of the event loop to appear; QTRY_VERIFY keeps processing
    // events until it does or time runs out.
    QTRY_VERIFY(pop->view()->isVisible());
    QAbstractItemView *view = pop->view();
    // A picture for looking at by eye; nothing here depends on whether it was saved.
    view->window()->grab().save(artifactsDir() + QStringLiteral("/sizes-popup-separators.png"));
    const QModelIndex line = pop->model()->index(row, 0);
    QVERIFY2(view->visualRect(line).height() < view->visualRect(pop->model()->index(row - 1, 0)).height(),
             qPrintable(QStringLiteral("%1 high").arg(view->visualRect(line).height())));
    // Without these two flags neither mouse nor keyboard can choose the row.
    QVERIFY(!(pop->model()->flags(line) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled)));
    view->setCurrentIndex(pop->model()->index(row - 1, 0));
    QTest::keyClick(view, Qt::Key_Down);
    // One press of Down from the row above lands two rows further on, past the line. This needs a
    // real size right after the first separator, as the generic catalogue has.
    QCOMPARE(view->currentIndex().row(), row + 1);
    pop->hidePopup();
    QVERIFY(UtilityMod::sizes.isEmpty());
}

void SizeWindowsTest::wizardScript()
{
    // The window must agree with itself before the script starts, or a fault from opening would be
    // blamed on the first step.
    QCOMPARE(disagreement(wizardEditor(m_window)), QString());
    // The wizard adds a chosen row at once; the script presses Add after a
    // quiet pick so that both editors run the same steps.
    App::setupLayer = 0;
    runScript(wizardEditor(m_window));
    // The unit stayed as chosen last, the hints follow it.
    QCOMPARE(m_window->widTxt()->placeholderText(), QStringLiteral("Width (in)"));
}

void SizeWindowsTest::wheelAndKeysOverThePopupAddNothing()
{
    Window1 *w = m_window;
    PopupMenu *pop = w->sizesPop();
    pop->setFocus();
    const QPointF at(pop->width() / 2.0, pop->height() / 2.0);
    // The deltas are wheel notches of 120. If the wheel moved the choice, two notches down and one
    // up would leave row 1, so a wrong reaction cannot cancel itself out.
    for (const int delta : {-120, -120, 120}) {
        QWheelEvent wheel(at, pop->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pop, &wheel);
    }
    QCOMPARE(pop->ListIndex(), 0);
    // Down and Up would cancel each other, so End and PageDown follow. L is there for the popup's
    // search by typed letter, since the catalogue's names begin with "Label".
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_PageDown, Qt::Key_L}) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_L ? QStringLiteral("L") : QString());
        QApplication::sendEvent(pop, &press);
        pop->hidePopup(); // an arrow key opens the list; closing it chooses nothing
    }
    QCOMPARE(pop->ListIndex(), 0);
    // The layer is 2 here, so a change of row by wheel or key would have added a size at once.
    QVERIFY(UtilityMod::sizes.isEmpty());

    // A row chosen in the opened list is a deliberate choice: it is added.
    pop->showPopup();
    QTRY_VERIFY(pop->view()->isVisible());
    // Moves to row 2 in the opened list without choosing it; the Return key that follows makes the
    // choice.
    pop->view()->setCurrentIndex(pop->model()->index(2, 0));
    QTest::keyClick(pop->view(), Qt::Key_Return);
    // Waits, because the chosen row may be handled after the key press has returned.
    QTRY_COMPARE(UtilityMod::sizes.size(), 1);
    QCOMPARE(UtilityMod::sizes.first()->Name, k3x2);
}

// Follows the page through its states: a pick that adds, the custom fields opened and cancelled,
// and a pick made while the layer says the page is not showing.
void SizeWindowsTest::choosingARowAddsOnlyOnThePage()
{
    Window1 *w = m_window;
    // The page says what its menu does: choosing a row adds the size, with
    // no Add button to press.
    const QString choosing = QStringLiteral(
        "Select a label size from the popup menu below to add it to the list of label sizes for this printer, or "
        "choose Add Other Label Size in the menu to add an other size.");
    QCOMPARE(w->sizeDesclbl()->text(), choosing);
    // Setting the index from code raises the same change as a user's pick, so with the layer at 2
    // this line alone adds the size.
    w->sizesPop()->setListIndex(2); // "Label 3 x 2 ..."
    QCOMPARE(UtilityMod::sizes.size(), 1);
    QCOMPARE(UtilityMod::sizes.first()->Name, k3x2);
    QCOMPARE(w->sizesPop()->ListIndex(), 0); // back on the first remaining row
    QCOMPARE(w->sizesLst()->RowTag(0).toInt(), 2);
    QCOMPARE(disagreement(wizardEditor(w)), QString());

    // "Add Other Label Size" opens the fields with Cancel; Cancel adds nothing.
    w->sizesPop()->setListIndex(w->sizesPop()->ListCount() - 1);
    // isHidden asks for the control's own state, whereas isVisible would also depend on the
    // windows and panels around it.
    QVERIFY(w->sizesPop()->isHidden() && !w->sizNameFld()->isHidden() && !w->sizeCancelBtn()->isHidden());
    QVERIFY(w->custsizebut()->isHidden());
    QCOMPARE(w->sizeDesclbl()->text(), SizeTexts::custom);
    w->sizNameFld()->setText(QStringLiteral("half typed"));
    w->sizeCancelBtn()->click();
    // Cancel also empties the name field, so half-typed text does not come back the next time the
    // fields open.
    QVERIFY(!w->sizesPop()->isHidden() && w->sizNameFld()->isHidden() && w->sizNameFld()->text().isEmpty());
    QCOMPARE(w->sizesPop()->ListIndex(), 0);
    QCOMPARE(UtilityMod::sizes.size(), 1);
    QCOMPARE(w->sizeDesclbl()->text(), choosing);

    // Off the page (App::setupLayer 0) a pick only shows the choosing state.
    App::setupLayer = 0;
    // Row 1 is a real size, so the unchanged count below is owed to the layer and not to the row.
    w->sizesPop()->setListIndex(1);
    QCOMPARE(UtilityMod::sizes.size(), 1);
    QCOMPARE(DialogHook::shownTexts(), QStringList());
}

// With no catalogue there is nothing to choose from: the typed fields are the whole page, Cancel
// is hidden because there is no popup to go back to, and the fields stay open after an Add.
void SizeWindowsTest::makeWithoutCatalogueTypesSizes()
{
    Window1 *w = m_window;
    App::driverType = QStringLiteral("Brady");
    // Run again because initTest prepared the page for Vivoz; the new make takes effect with this
    // rebuild.
    SizeStep::resetLabelSizeStep(w);
    QVERIFY(defaultSizes.isEmpty());
    QVERIFY(w->sizesPop()->isHidden() && w->custsizebut()->isHidden());
    QVERIFY(!w->sizNameFld()->isHidden() && w->sizeCancelBtn()->isHidden());
    w->custsizebut_Action(); // what Next of the location page does with no catalogue
    QCOMPARE(w->sizNameFld()->width(), 239);
    QVERIFY(w->sizeCancelBtn()->isHidden());
    for (const char *name : {"One", "Two"}) {
        // Row 1 of the unit popup is inches: in the gaps test 2 x 1 entered with this row gives
        // w144h72, which is 2 x 72 by 1 x 72.
        w->measPop()->setListIndex(1);
        w->sizNameFld()->setText(QString::fromLatin1(name));
        w->widTxt()->setText(QStringLiteral("2"));
        // The heights must differ. Two sizes of 2 x 1 would share the keyword w144h72, and the
        // second would be refused as the same page.
        w->heiTxt()->setText(QString::fromLatin1(name) == "One" ? QStringLiteral("1") : QStringLiteral("3"));
        w->sizeAddBtn()->click();
        QVERIFY(!w->sizNameFld()->isHidden()); // the fields stay open, emptied
        QVERIFY(w->sizNameFld()->text().isEmpty());
    }
    QCOMPARE(UtilityMod::sizes.size(), 2);
    QCOMPARE(defaultSizeIndex, -1); // a typed size is never made the default
    QCOMPARE(w->sizesLst()->Cell(0, 3), QString());
    // Removing a typed size gives the popup nothing.
    w->sizesLst()->setListIndex(0);
    w->remLblSizBtn()->click();
    QCOMPARE(UtilityMod::sizes.size(), 1);
    // The popup stays without rows, not even "Add Other Label Size": a typed size is dropped on
    // removal and does not start a catalogue.
    QCOMPARE(w->sizesPop()->ListCount(), 0);
}

void SizeWindowsTest::gapsQuestionInTheColorWorksEdition_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("button"); // empty: no question expected
    // The keyword shows which answer was stored: the suffix "vrnCont" marks a continuous size.
    QTest::addColumn<QString>("keyword");
    QTest::newRow("otherEdition") << 1 << QString() << "w144h72";
    // The first button means labels with gaps and gives a plain size; the second, in the row
    // below, gives a continuous one. Both rows type the same 2 x 1 in.
    QTest::newRow("gaps") << 19 << "PushButton1" << "w144h72";
    QTest::newRow("noGaps") << 19 << "PushButton2" << "w144h72vrnCont";
}

void SizeWindowsTest::gapsQuestionInTheColorWorksEdition()
{
    QFETCH(int, edition);
    QFETCH(QString, button);
    QFETCH(QString, keyword);
    App::therver = edition;
    QString asked;
    if (!button.isEmpty()) {
        // Pushed before Add is clicked, because the question opens during that click. The script
        // writes to locals through references, so the dialog has to come and go within this test.
        DialogHook::pushScript([&](QDialog *d) {
            asked = d->findChild<QLabel *>("StaticText1")->text();
            QTest::mouseClick(d->findChild<QPushButton *>(button), Qt::LeftButton);
        });
    }
    Window1 *w = m_window;
    w->custsizebut()->click();
    w->measPop()->setListIndex(1);
    w->sizNameFld()->setText(QStringLiteral("Tag"));
    w->widTxt()->setText(QStringLiteral("2"));
    w->heiTxt()->setText(QStringLiteral("1"));
    w->sizeAddBtn()->click();
    QCOMPARE(UtilityMod::sizes.size(), 1);
    QCOMPARE(UtilityMod::sizes.first()->InternalName(), keyword);
    // For another edition no script ran, so asked is still empty and the expected text is empty
    // too.
    QCOMPARE(asked, button.isEmpty() ? QString() : SizeTexts::gapsQuestion);
    // No script may be left unused, and on the next line no dialog may have come up without one;
    // together they show that the question was asked exactly when expected.
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QCOMPARE(DialogHook::unanswered(), 0);
    QVERIFY(!w->sizesPop()->isHidden()); // back to choosing
}

void SizeWindowsTest::nextAndBack()
{
    Window1 *w = m_window;
    // Next with an empty list must be refused with a message and leave the page where it is.
    w->nextBtn9()->click();
    QCOMPARE(DialogHook::shownTexts(), QStringList{SizeTexts::needOneSize});
    QCOMPARE(w->PagePanel3()->value(), SizeStep::kSizePage);
    // The popup stands on its first row after the reset, so Add takes the 4 x 6 label; that one
    // size is enough for Next to pass.
    w->sizeAddBtn()->click(); // Add without touching the popup: its first row
    QCOMPARE(UtilityMod::sizes.first()->Name, k4x6);
    w->nextBtn9()->click();
    QCOMPARE(w->PagePanel3()->value(), SizeStep::kWholePagePage);
    // Returns to the size page from code, so that the Back button can be tried from there.
    w->PagePanel3()->setValue(SizeStep::kSizePage);
    w->backBtn81()->click();
    QCOMPARE(w->PagePanel3()->value(), SizeStep::kLocationPage);
    QCOMPARE(UtilityMod::sizes.size(), 1); // pages come and go, the list stays
}

void SizeWindowsTest::evenRowsAreStriped()
{
    Window1 *w = m_window;
    // A small white image stands in for the list's surface, so that a painted stripe can be told
    // by its colour.
    QImage image(40, 20, QImage::Format_ARGB32);
    for (int row : {0, 1, 2}) {
        image.fill(Qt::white);
        QPainter g(&image);
        const bool handled = w->sizesLst()->paintCellBackground(&g, row, 3, QRect(0, 0, 40, 20));
        // The painter must finish before the image is read or filled again for the next row.
        g.end();
        // The handler returns false on striped rows too: having painted something does not mean
        // that it reports the background as handled.
        QVERIFY(!handled);
        // Rows 0 and 2 must differ from white, and row 1 must stay white.
        QCOMPARE(image.pixelColor(10, 10) != QColor(Qt::white), row % 2 == 0);
    }
}

void SizeWindowsTest::editorOpensWithTheStoredSizes()
{
    // Four ways for a stored size to meet the catalogue: a name differing in case, a name it does
    // not hold, an exact name, and a name with doubled blanks.
    UtilityMod::sizes = {std::make_shared<LabelSize>(QStringLiteral("label 2 X 1 inches 50.8 x 25.4 mm"), 2.0, 1.0, 0, false),
                         std::make_shared<LabelSize>(QStringLiteral("Stored"), 50.0, 30.0, 0, true),
                         std::make_shared<LabelSize>(k3x2, 3.0, 2.0, 0, false),
                         // As a printer set up before the catalogue's names lost their doubled blanks stores it.
                         std::make_shared<LabelSize>(QStringLiteral("Label  2 x  1/2 inches 50.8 x 12.7 mm"), 2.0, 0.5, 0, false)};
    defaultSizeIndex = 1;
    // A failed check inside the script returns from the lambda alone, so this flag, set near its
    // end, proves that the script ran through.
    bool checked = false;
    DialogHook::pushScript([&](QDialog *d) {
        auto *e = qobject_cast<editSizesWin *>(d);
        QVERIFY(e);
        QCOMPARE(e->sizesLst->ListCount(), 4);
        QCOMPARE(e->sizesLst->Cell(1, 3), SizeTexts::defaultMarker);
        QCOMPARE(e->sizesLst->Cell(0, 3), QString());
        // Named like catalogue entries (case and runs of blanks aside):
        // tagged 1 and not offered. The top list's 2 x 1 and 3 x 2 stand in
        // the grids too, under the same names: both go, five entries in all.
        QCOMPARE(SizeControls::listTags(e->sizesLst), (QList<int>{1, 0, 1, 1}));
        // Five entries are missing: 2 x 1 twice, 3 x 2 twice and 2 x 1/2 once. With the row for
        // other sizes that leaves 41 - 5 + 1 = 37.
        QCOMPARE(e->sizesPop->ListCount(), 41 - 5 + 1);
        QCOMPARE(e->sizesPop->findText(k2x1), -1);
        QCOMPARE(e->sizesPop->findText(k3x2), -1);
        QCOMPARE(e->sizesPop->findText(QStringLiteral("Label 2 x 1/2 inches 50.8 x 12.7 mm")), -1);
        QCOMPARE(e->sizesPop->ListIndex(), 0);
        QCOMPARE(e->measPop->Text(), QStringLiteral("in"));
        QCOMPARE(e->widTxt->placeholderText(), QStringLiteral("Width (in)"));
        QVERIFY(e->widTxt->isHidden() && !e->sizesPop->isHidden());
        QCOMPARE(disagreement(windowEditor(e)), QString());
        // A stored size the catalogue does not know goes into the popup when removed.
        e->sizesLst->setListIndex(1);
        e->remLblSizBtn->click();
        // The last row is "Add Other Label Size", so the returned entry, placed at the catalogue's
        // end, stands second from last. "Stored" carries tag 0, and unlike a size typed in the
        // editor it is handed to the popup.
        QCOMPARE(e->sizesPop->List(e->sizesPop->ListCount() - 2), QStringLiteral("Stored"));
        // The removed size was the default, and no other size takes over the mark.
        QCOMPARE(e->state().defaultIndex, -1);
        QCOMPARE(disagreement(windowEditor(e)), QString());
        checked = true;
        e->cancelBtn->click();
    });
    // The call returns after the script has closed the dialog, so the locals it refers to are
    // still there. Cancel makes it return false.
    QVERIFY(!editSizesWin::editSizes(m_window));
    QVERIFY(checked);
}

void SizeWindowsTest::editorScriptThenDone()
{
    UtilityMod::sizes.clear();
    defaultSizeIndex = -1;
    // Planted in the wizard's list with no size behind it: after Done the list must be rebuilt
    // from the editor, and this row must be gone.
    m_window->sizesLst()->AddRow({QStringLiteral("old row")});
    SizeEditState seen;
    QStringList cells;
    DialogHook::pushScript([&](QDialog *d) {
        auto *e = qobject_cast<editSizesWin *>(d);
        runScript(windowEditor(e));
        seen = e->state();
        // Cells are copied while the dialog is open, because its controls cannot be relied on once
        // Done has closed it.
        for (int i = 0; i < e->sizesLst->ListCount(); ++i)
            for (int c = 0; c < 4; ++c)
                cells << e->sizesLst->Cell(i, c);
        e->doneBtn->click();
    });
    QVERIFY(editSizesWin::editSizes(m_window));
    // retval is 0 after Done and 1 after Cancel or closing, in step with the value editSizes
    // returns.
    QCOMPARE(m_window->retval, 0);
    // The lists hold shared pointers, so equality here means the same objects, not just equal
    // sizes.
    QCOMPARE(UtilityMod::sizes, seen.sizes); // the same objects, committed
    QCOMPARE(defaultSizeIndex, seen.defaultIndex);
    QCOMPARE(defaultSizes, seen.catalogue);
    Listbox *main = m_window->sizesLst();
    QStringList mainCells;
    for (int i = 0; i < main->ListCount(); ++i)
        for (int c = 0; c < 4; ++c)
            mainCells << main->Cell(i, c);
    QCOMPARE(mainCells, cells);
    // The tags must come along with the rows: they decide whether a later removal in the wizard
    // hands the size back to the popup or drops it.
    QCOMPARE(SizeControls::listTags(main), seen.tags);
}

void SizeWindowsTest::editorLeavesSizesAlone_data()
{
    QTest::addColumn<bool>("closeInstead");
    QTest::newRow("cancel") << false;
    QTest::newRow("closeCommand") << true;
}

// Adds a size, moves the default and removes a size in the editor, then leaves it by Cancel or by
// closing. None of the three changes may reach the module.
void SizeWindowsTest::editorLeavesSizesAlone()
{
    QFETCH(bool, closeInstead);
    const LabelSizeRef stored = std::make_shared<LabelSize>(k4x6, 4.0, 6.0, 0, false);
    const LabelSizeRef typed = std::make_shared<LabelSize>(QStringLiteral("Mine"), 1.0, 1.0, 0, false);
    UtilityMod::sizes = {stored, typed};
    defaultSizeIndex = 1;
    DialogHook::pushScript([&](QDialog *d) {
        auto *e = qobject_cast<editSizesWin *>(d);
        pick(windowEditor(e), 0);
        e->sizesLst->setListIndex(0);
        e->defLblSizBtn->click();
        e->sizesLst->setListIndex(1);
        e->remLblSizBtn->click();
        // Two stored sizes, one added and "Mine" removed. This shows that the edits did take
        // effect in the editor, without which the checks after it would prove nothing.
        QCOMPARE(e->state().sizes.size(), 2);
        if (closeInstead)
            e->close();
        else
            e->cancelBtn->click();
    });
    QVERIFY(!editSizesWin::editSizes(m_window));
    QCOMPARE(m_window->retval, 1);
    // Compares pointers, so the original objects must still be there in their original order.
    QCOMPARE(UtilityMod::sizes, (QList<LabelSizeRef>{stored, typed}));
    QCOMPARE(defaultSizeIndex, 1);
}

// Done on an empty list must show the same message as the wizard's Next button and keep the window
// open.
void SizeWindowsTest::editorDoneNeedsASize()
{
    UtilityMod::sizes.clear();
    bool stillOpen = false;
    DialogHook::pushScript([&](QDialog *d) {
        auto *e = qobject_cast<editSizesWin *>(d);
        e->doneBtn->click();
        // Read between Done and Cancel, the one moment at which a refused Done and an accepted one
        // look different.
        stillOpen = e->isVisible();
        e->cancelBtn->click();
    });
    QVERIFY(!editSizesWin::editSizes(m_window));
    QVERIFY(stillOpen);
    QCOMPARE(DialogHook::shownTexts().contains(SizeTexts::needOneSize), true);
}

// The class is declared in this source and uses Q_OBJECT, so the moc output has to be included
// below it for its slots to be found.
DIALOG_CASE_MAIN(SizeWindowsTest)
#include "SizeWindowsTest.moc"
