// The Default Settings window driven offscreen: filling from a record as a
// table over record, edition and language; Save as a table of user actions;
// an untouched Save changing no key (in a decimal-comma locale too); Cancel,
// Escape, Return and the title-bar close; the quality handlers.
#include "App.h"
#include "DialogCase.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "TempRoot.h"
#include "Window1.h"
#include "advancedSettings.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using UtilityMod::Keys;

using UtilityMod::printerVars;

// QTest::addColumn() and QFETCH carry a column's value through the meta-type system, so a whole
// record in one cell needs its type known there.
Q_DECLARE_METATYPE(QVariantMap)

namespace {

// A fresh record from the defaults with the row's keys over it.
void makeRecord(const QVariantMap &keys)
{
    // The defaults go in first so that the row's keys win. A row then names just what differs from
    // a default printer.
    UtilityMod::SetPrintSetDefaults();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // A key with an empty text and a key that is missing are different cases, as the rows with
        // orient "" and origRot "<absent>" show. The marker asks for removal, since no ordinary
        // value could.
        if (it.value().toString() == QLatin1String("<absent>"))
            printerVars->remove(UtilityMod::keyNamed(it.key()));
        else
            printerVars->setValue(UtilityMod::keyNamed(it.key()), it.value());
    }
}

// The record as text by key, for comparing before and after. A value that changes its type but
// keeps its text counts as unchanged here; save() checks types where they matter.
QMap<QString, QString> snapshot()
{
    QMap<QString, QString> s;
    for (int i = 0; i < printerVars->count(); ++i)
        s.insert(printerVars->key(i), UtilityMod::PrinterVars::textForm(printerVars->valueAt(i)));
    return s;
}

// A control's state as text, for the expectation tables.
QString probe(advancedSettings *w, const QString &what)
{
    // The name ends at the first dot and the rest is the part: "win.origRot" gives "win" and
    // "origRot", while "darknessLbl" gives an empty part and so asks for the control's main value.
    const QString name = what.section(QLatin1Char('.'), 0, 0);
    const QString part = what.section(QLatin1Char('.'), 1);
    if (name == QLatin1String("win")) {
        if (part == QLatin1String("origRot"))
            return w->origRot;
        if (part == QLatin1String("peelRewSel"))
            return QString::number(w->peelRewSel);
        if (part == QLatin1String("isCustCut"))
            return w->isCustCut ? QStringLiteral("true") : QStringLiteral("false");
    }
    // Reads the stored record instead of a control, which lets a fill() row check keys that
    // opening the window has written. A missing key comes back as the same marker that
    // makeRecord() takes.
    if (name == QLatin1String("record"))
        return printerVars->textOr(UtilityMod::keyNamed(part), QStringLiteral("<absent>"));
    // A missing control becomes a text that matches no expectation, so the row fails with the name
    // in its message instead of crashing on a null pointer.
    QWidget *c = w->findChild<QWidget *>(name);
    if (!c)
        return QStringLiteral("<no control %1>").arg(name);
    // isHidden() tells a control that was hidden from one that is merely not on screen. fill()
    // probes before any show(), when isVisible() would be false for every control.
    if (part == QLatin1String("hidden"))
        return c->isHidden() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto *s = qobject_cast<QSlider *>(c)) {
        if (part == QLatin1String("range"))
            return QStringLiteral("%1-%2").arg(s->minimum()).arg(s->maximum());
        return QString::number(s->value());
    }
    // PopupMenu is asked for before QComboBox, here and in act(), so that a popup which is also a
    // combo box is handled as a popup.
    if (auto *p = qobject_cast<PopupMenu *>(c)) {
        if (part == QLatin1String("count"))
            return QString::number(p->ListCount());
        return p->Text();
    }
    // An editable box answers with the text standing in it, whether that was picked from a row or
    // typed.
    if (auto *b = qobject_cast<QComboBox *>(c))
        return b->currentText();
    if (auto *l = qobject_cast<QLabel *>(c))
        return l->text();
    if (auto *f = qobject_cast<QLineEdit *>(c))
        return f->text();
    if (auto *k = qobject_cast<QAbstractButton *>(c))
        return k->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("<unknown>");
}

// A user's action: "control=value" picks a popup row by its text, moves a
// slider, types into a field or box, ticks a box; "cutterUp"/"cutterDown"
// click the arrows.
void act(advancedSettings *w, const QString &action)
{
    // The arrows carry no value. Without these two branches the word would be taken for a control
    // name with an empty value and could end in setChecked(false), which clicks nothing.
    if (action == QLatin1String("cutterUp")) {
        QTest::mouseClick(w->cutterUp, Qt::LeftButton);
        return;
    }
    if (action == QLatin1String("cutterDown")) {
        QTest::mouseClick(w->cutterDown, Qt::LeftButton);
        return;
    }
    // "box~text" types the text instead of picking a row.
    const bool typed = action.contains(QLatin1Char('~'));
    // A "~" anywhere makes the action a typed one, so the text of a popup row to be picked with
    // "=" must not contain it. The value is everything after the first separator: "cutterCombo~-5"
    // types "-5".
    const QChar sep = typed ? QLatin1Char('~') : QLatin1Char('=');
    const QString name = action.section(sep, 0, 0);
    const QString value = action.section(sep, 1);
    QWidget *c = w->findChild<QWidget *>(name);
    // A failed check leaves act() alone. The row is marked as failed, but the calling test goes on
    // with its next statement.
    QVERIFY2(c, qPrintable(name));
    if (auto *p = qobject_cast<PopupMenu *>(c)) {
        // A row whose wording has changed gives -1 and stops at the next check with the action in
        // the message, instead of silently clearing the selection.
        const int row = p->findText(value);
        QVERIFY2(row >= 0, qPrintable(action));
        // In a Qt combo box setCurrentIndex() does not send activated(), which is kept for the
        // user's choice. Handlers on that signal run only because it is emitted by hand after the
        // index is set.
        p->setCurrentIndex(row);
        emit p->activated(row); // as the user's pick
    } else if (auto *s = qobject_cast<QSlider *>(c)) {
        // A slider clips the value to its range, so an action must stay inside the range the
        // record gives; 12 fits the default darkness range of 0 to 15.
        s->setValue(value.toInt());
    } else if (auto *b = qobject_cast<QComboBox *>(c)) {
        // Text that matches no row is typed even after "=", and "~" types even when a row matches,
        // so "cutterCombo~Off" tests the word and not the pick. The typing branch needs an
        // editable box, because lineEdit() is null in others.
        const int row = b->findText(value);
        if (row >= 0 && !typed) {
            b->setCurrentIndex(row);
        } else {
            // Key clicks insert at the cursor, so the old text has to go first or "25" would be
            // added to what was there.
            b->lineEdit()->clear();
            QTest::keyClicks(b->lineEdit(), value);
        }
    } else if (auto *f = qobject_cast<QLineEdit *>(c)) {
        // Clearing sends textChanged() but not textEdited(); the keys that follow send both, as a
        // user's typing does.
        f->clear();
        // Qt Test types ASCII only; other letters come as a typed text would.
        if (value.toLatin1() == value.toUtf8())
            QTest::keyClicks(f, value);
        else
            f->insert(value);
    } else if (auto *k = qobject_cast<QAbstractButton *>(c)) {
        // setChecked() sends toggled() and not clicked(). Any value other than "true" unticks the
        // box.
        k->setChecked(value == QLatin1String("true"));
    }
}

} // namespace

// The tests share one path: makeRecord() sets the global record, advancedSettings::instance()
// opens a window filled from it, act() works the controls, and probe(), snapshot() or the record
// itself shows the outcome. Record, locale, driver type and edition must be in place before
// instance(), because the controls are filled at that moment.
class AdvancedSettingsTest : public DialogCase {
    Q_OBJECT
protected:
    void initTest() override;
    void cleanupTest() override;
private slots:
    void initTestCase();
    // Qt Test finds a table by its name alone: fill_data() runs once and fill() once for each of
    // its rows. Renaming one without the other cuts the link.
    void fill_data();
    void fill();
    void untouchedSaveChangesNothing_data();
    void untouchedSaveChangesNothing();
    void save_data();
    void save();
    void typedValues_data();
    void typedValues();
    void offsetFields_data();
    void offsetFields();
    void cancelAndClose_data();
    void cancelAndClose();
    void returnSavesAndEachOpeningIsFresh();
    void edgeSwitchAndThreshold();
    void helpButtons();
    void resizeMovesOnlyTheButtons();

private:
    // Made in initTestCase() and held until the test object goes, so all tests run under the same
    // root.
    std::unique_ptr<TempRoot> m_root;
};

// The root, the resources folder and the scripted dialogs are set up before the main window is
// asked for, so that it comes up with all three in place.
void AdvancedSettingsTest::initTestCase()
{
    m_root = std::make_unique<TempRoot>();
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_RESOURCES_DIR "/"));
    DialogHook::setScripted(true);
    Window1::instance();
}

// Driver type, edition and default locale belong to the whole process, and rows change them. They
// are put back before a test so that, for example, edition 19 of the ColorWorks row does not reach
// the next one.
void AdvancedSettingsTest::initTest()
{
    DialogHook::reset();
    DialogHook::setScripted(true);
    App::driverType = QStringLiteral("Vivoz");
    App::therver = 1;
    // Expected texts such as "2.5 mm" are written with a decimal point. A row for another locale
    // sets it itself, before it opens the window.
    QLocale::setDefault(QLocale::c());
}

void AdvancedSettingsTest::cleanupTest()
{
    // fill() leaves its window open, and instance() hands out an open window again, so the next
    // row would see this row's values. Deleting it goes past the close handling, which could
    // otherwise touch the main window.
    if (advancedSettings *w = advancedSettings::current())
        delete w;
    QLocale::setDefault(QLocale::c());
    // A message that appeared with no answer queued fails the test here. The check comes last
    // because a failed QCOMPARE returns, and the window and locale must be cleared away first.
    QCOMPARE(DialogHook::unanswered(), 0);
}

void AdvancedSettingsTest::fill_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("driverType");
    QTest::addColumn<int>("edition");
    // Each entry is split at its first "=": probe() gets the left side, and the right side is the
    // text it must return.
    QTest::addColumn<QStringList>("expected"); // "probe=value"

    QTest::newRow("defaults") << QVariantMap{} << "Vivoz" << 1
                              << QStringList{"ThermalTransfer.hidden=false", "ThermalTransfer=Direct Thermal",
                                             "darknessSlider.range=0-15", "darknessSlider=7", "darknessLbl=7",
                                             "speedSlider.range=1-5", "speedLbl=5\"/s", "edgePop=Die Cut Labels On Roll",
                                             "gapDescLbl=Label Gap:", "gapSlider.range=0-10", "gapLbl=0 mm",
                                             "barOffSlider.range=0-0", "barOffLbl=Off", "presentpop=Label Tear Off",
                                             "cutterCombo.hidden=true", "revPop.count=2",
                                             "revPop=Reverse at end of label", "oriPop.hidden=false",
                                             "oriPop=0 degrees", "win.origRot=0", "record.origRot=0",
                                             "ditherPop=No Dither - Barcodes and Text", "darkThreshLbl=130",
                                             "oOPCheck=false", "printerSetCheck.hidden=true", "offTopFld.hidden=false",
                                             "offTopFld=", "offLeftFld=", "PDFVAdjustFld=0", "leftpop=0", "toppop=0"};
    // Fractions show how slider and read-out part: defGap 2.5 stands the slider at 2 while the
    // label says "2.5 mm", and defHeat 7.5 gives 7 and "7.5". defReverse 15 is shown as the 10
    // percent row. With cutter and peeler both set, the cutter is chosen.
    QTest::newRow("zpl cutter count, black mark")
        << QVariantMap{{"Language", "Z"}, {"defReverse", "15"}, {"cutter", "1"}, {"peeler", "1"},
                       {"defCutter", "25"}, {"defEdge", "3"}, {"defHeat", "7.5"}, {"maxHeat", "30"},
                       {"defGap", "2.5"}}
        << "Vivoz" << 1
        << QStringList{"revPop.count=15", "revPop=10 percent after print", "presentpop=Labels Cut Every",
                       "win.peelRewSel=3", "cutterCombo.hidden=false", "cutterCombo=25", "win.isCustCut=true",
                       "edgePop=Black Mark Or Slotted Labels", "gapDescLbl=Black Mark Length:", "gapSlider=2",
                       "gapLbl=2.5 mm", "darknessSlider=7", "darknessLbl=7.5", "darknessSlider.range=0-30"};
    // Two numbers are markers and not amounts: defReverse 1000 means Ignore Reverse, and defCutter
    // 999 means End Of Job. So isCustCut is false here, while a count of 25 makes it true.
    QTest::newRow("zpl ignore reverse, end of job")
        << QVariantMap{{"Language", "Z"}, {"defReverse", "1000"}, {"cutter", "1"}, {"defCutter", "999"}}
        << "Vivoz" << 1 << QStringList{"revPop=Ignore Reverse", "cutterCombo=End Of Job", "win.isCustCut=false"};
    // The popup can show one choice only, so a record with both flags set needs a fixed winner.
    QTest::newRow("rewinder beats peeler") << QVariantMap{{"peeler", "1"}, {"rewinder", "1"}} << "Vivoz" << 1
                                           << QStringList{"presentpop=Labels Use Rewinder", "win.peelRewSel=2"};
    // A record without origRot gets it from extracRot when the window opens, and it is stored at
    // once, before any Save. The popup shows the turn between the two: 90 - 90 gives 0 degrees.
    QTest::newRow("origRot completed from extracRot")
        << QVariantMap{{"origRot", "<absent>"}, {"extracRot", "90"}} << "Vivoz" << 1
        << QStringList{"record.origRot=90", "win.origRot=90", "oriPop=0 degrees"};
    // The same difference with origRot given: 180 - 0 gives 180 degrees, and origRot itself stays
    // as it was.
    QTest::newRow("turned half") << QVariantMap{{"origRot", "0"}, {"extracRot", "180"}} << "Vivoz" << 1
                                 << QStringList{"oriPop=180 degrees", "win.origRot=0"};
    // An empty orient hides the orientation popup. The completion from extracRot is then left out:
    // the window works with 0 although extracRot is 90, and the key stays absent.
    QTest::newRow("no orientation choice") << QVariantMap{{"orient", ""}, {"extracRot", "90"}} << "Vivoz" << 1
                                           << QStringList{"oriPop.hidden=true", "win.origRot=0", "record.origRot=<absent>"};
    // printOff holds top and left in hundredths of a millimetre, so "150,-200" shows as 1.5 and
    // -2. The page 2 value is cut and not rounded: 155.7 becomes 1.55, not 1.56. A missing
    // dithermode is stored as 0 on opening.
    QTest::newRow("offsets and page 2")
        << QVariantMap{{"printOff", "150,-200"}, {"2+VAdjust", "155.7"}, {"dithermode", "<absent>"}} << "Vivoz" << 1
        << QStringList{"offTopFld=1.5", "offLeftFld=-2", "PDFVAdjustFld=1.55", "record.dithermode=0",
                       "ditherPop=No Dither - Barcodes and Text"};
    QTest::newRow("direct thermal model, FIN")
        << QVariantMap{{"Type", "DT"}, {"Language", "FIN"}, {"Make", "Other"}, {"usePrinterSettings", true}}
        << "Vivoz" << 1
        << QStringList{"ThermalTransfer.hidden=true", "printerSetCheck.hidden=false", "printerSetCheck=true",
                       "offTopFld.hidden=true", "revPop.count=2"};
    QTest::newRow("Datamax edition") << QVariantMap{{"Language", "D"}, {"Ribbon", true}} << "Datamax" << 1
                                     << QStringList{"printerSetCheck.hidden=false", "offTopFld.hidden=false",
                                                    "ThermalTransfer=Thermal Transfer"};
    // Here the offset fields show for a language and make other than those of the rows above,
    // together with the edition's driver type and number.
    QTest::newRow("ColorWorks edition shows offsets")
        << QVariantMap{{"Language", "X"}, {"Make", "Epson"}} << "Epson Colorworks" << 19
        << QStringList{"offTopFld.hidden=false", "printerSetCheck.hidden=true"};
    // The reverse rows depend on the language: 15 for "Z", 2 for "FIN", and none when the record
    // has no language.
    QTest::newRow("no language") << QVariantMap{{"Language", "<absent>"}} << "Vivoz" << 1
                                 << QStringList{"revPop.count=0", "offTopFld.hidden=true"};
    // The catalogue's "-1": a model without a bar offset. The read-out says
    // so instead of "-1 mm" beside a slider that stands at 0.
    QTest::newRow("model without a bar offset")
        << QVariantMap{{"defBarOff", "-1"}} << "Vivoz" << 1
        << QStringList{"barOffSlider.range=0-0", "barOffSlider=0", "barOffLbl=Off"};
    // The range text joins minimum and maximum with a hyphen, so "-120-120" reads as -120 to 120.
    QTest::newRow("model with a bar offset")
        << QVariantMap{{"minBarOff", "-120"}, {"maxBarOff", "120"}, {"defBarOff", "-12"}} << "Vivoz" << 1
        << QStringList{"barOffSlider.range=-120-120", "barOffSlider=-12", "barOffLbl=-12 mm"};
}

// Opens the window for one row's record and edition and compares what its controls show. It
// changes nothing in the window and leaves it open for cleanupTest().
void AdvancedSettingsTest::fill()
{
    QFETCH(QVariantMap, record);
    QFETCH(QString, driverType);
    QFETCH(int, edition);
    QFETCH(QStringList, expected);
    makeRecord(record);
    App::driverType = driverType;
    App::therver = edition;
    advancedSettings *w = advancedSettings::instance();
    for (const QString &e : expected) {
        const QString what = e.section(QLatin1Char('='), 0, 0);
        // Both sides carry the probe's name, so a failure says which control was wrong and not
        // just that "7" is not "8". The first mismatch ends the row.
        QCOMPARE(probe(w, what) + QStringLiteral(" <- ") + what, e.section(QLatin1Char('='), 1) + QStringLiteral(" <- ") + what);
    }
    // One row, with many controls in use, also leaves a picture. It is taken after the checks, so
    // showing the window cannot influence them, and the results of making the folder and saving
    // are not tested.
    if (QTest::currentDataTag() == QLatin1String("zpl cutter count, black mark")) {
        w->show();
        QDir().mkpath(qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS"));
        w->grab().save(qEnvironmentVariable("CARDOVEL_TEST_ARTIFACTS") + QStringLiteral("/default-settings.png"));
    }
}

// Each row gives origRot, so the completion from extracRot that fill() covers plays no part here.
void AdvancedSettingsTest::untouchedSaveChangesNothing_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QString>("locale");
    QTest::newRow("defaults") << QVariantMap{{"origRot", "0"}} << "C";
    QTest::newRow("zpl percent reverse, cutter")
        << QVariantMap{{"Language", "Z"}, {"defReverse", "50"}, {"cutter", "1"}, {"defCutter", "25"}, {"origRot", "0"}}
        << "C";
    // Zero percent is stored as 2, because 0 is what "No Reverse" stores. A Save that wrote the
    // percentage itself would turn 2 into 0.
    QTest::newRow("zero percent after print") << QVariantMap{{"Language", "Z"}, {"defReverse", "2"}, {"origRot", "0"}} << "C";
    // The fields must be written and read in the same locale: 150 hundredths have to come back as
    // 150 where the decimal mark is a comma.
    QTest::newRow("offsets, comma locale")
        << QVariantMap{{"printOff", "150,-200"}, {"2+VAdjust", "-150"}, {"origRot", "0"}} << "de_DE";
    // A value with "|" has two parts. With the margin popups untouched, both parts must survive
    // and not just the first.
    QTest::newRow("shipment area kept")
        << QVariantMap{{"extracTop", "1200|5400"}, {"extracLeft", "300|700"}, {"extracRot", "90"}, {"origRot", "90"}}
        << "C";
    // 270 - 90 shows as a half turn, and Save has to add it up again: 90 + 180 = 270.
    QTest::newRow("turned record") << QVariantMap{{"extracRot", "270"}, {"origRot", "90"}, {"orient", "0"}} << "de_DE";
    // The sliders can stand only at 7 and 2 here, so a Save that took their positions would lose
    // the fractions.
    QTest::newRow("fraction read-outs") << QVariantMap{{"defHeat", "7.5"}, {"defGap", "2.5"}, {"origRot", "0"}} << "C";
    // The slider stands at 0 for a stored -1, so Save must not write the slider's position over
    // it.
    QTest::newRow("no bar offset stays off") << QVariantMap{{"defBarOff", "-1"}, {"origRot", "0"}} << "C";
}

// Opens the window, presses Save with nothing changed and compares the record key by key.
void AdvancedSettingsTest::untouchedSaveChangesNothing()
{
    QFETCH(QVariantMap, record);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    makeRecord(record);
    advancedSettings *w = advancedSettings::instance();
    // Taken after opening, because opening may itself complete missing keys such as origRot and
    // dithermode. What is measured is the effect of Save alone.
    const QMap<QString, QString> before = snapshot();
    QTest::mouseClick(w->saveBtn, Qt::LeftButton);
    QMap<QString, QString> after = snapshot();
    // The documented forms: orient "-1" becomes "0" when the PPD offers a
    // choice; the rest must come back as it went in.
    if (before.value(Keys::orient.toString()) == QLatin1String("-1"))
        after["orient"] = QStringLiteral("-1");
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(it.key() + QStringLiteral("=") + after.value(it.key()), it.key() + QStringLiteral("=") + it.value());
    // The loop walks the keys that were there before and cannot see one that Save added; the count
    // can.
    QCOMPARE(after.size(), before.size());
}

// A row's expectation lists the keys it is about, and other keys are not compared. A number
// without quotes also demands that the stored value is an integer.
void AdvancedSettingsTest::save_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QVariantMap>("expected");

    QTest::newRow("cutter end of job")
        << QVariantMap{} << QStringList{"presentpop=Labels Cut Every", "cutterCombo=End Of Job"}
        << QVariantMap{{"cutter", "1"}, {"defCutter", "999"}, {"peeler", "0"}, {"defPeelRew", "0"}};
    QTest::newRow("cutter off") << QVariantMap{} << QStringList{"presentpop=Labels Cut Every", "cutterCombo=Off"}
                                << QVariantMap{{"cutter", "0"}, {"defCutter", "0"}};
    QTest::newRow("cutter typed") << QVariantMap{} << QStringList{"presentpop=Labels Cut Every", "cutterCombo~25"}
                                  << QVariantMap{{"cutter", "1"}, {"defCutter", "25"}};
    // Typing the word must act like picking the row, though the box held a count before.
    QTest::newRow("typed Off after a count")
        << QVariantMap{{"cutter", "1"}, {"defCutter", "25"}} << QStringList{"cutterCombo~Off"}
        << QVariantMap{{"cutter", "0"}, {"defCutter", "0"}};
    // The row is an instruction and not a value: picking it empties the box, and saving it empty
    // keeps the cutter on with a count of 0.
    QTest::newRow("value typed row empties the box")
        << QVariantMap{} << QStringList{"presentpop=Labels Cut Every", "cutterCombo=Value Typed Into Combo Box Above"}
        << QVariantMap{{"cutter", "1"}, {"defCutter", "0"}};
    // The arrows step from Off to 1 and then to 2, so the first click also turns the cutter on.
    QTest::newRow("arrows up from off") << QVariantMap{} << QStringList{"presentpop=Labels Cut Every", "cutterUp", "cutterUp"}
                                        << QVariantMap{{"cutter", "1"}, {"defCutter", "2"}};
    QTest::newRow("arrow down to off")
        << QVariantMap{{"cutter", "1"}, {"defCutter", "1"}} << QStringList{"cutterDown"}
        << QVariantMap{{"cutter", "0"}, {"defCutter", "0"}};
    // The arrow is not bound to 100: one click up gives 101.
    QTest::newRow("arrow up past 100") << QVariantMap{{"cutter", "1"}, {"defCutter", "100"}} << QStringList{"cutterUp"}
                                       << QVariantMap{{"cutter", "1"}, {"defCutter", "101"}};
    // End Of Job is stored as 999, but the arrow does not count down from it to 998; it goes to
    // Off.
    QTest::newRow("arrow down from end of job")
        << QVariantMap{{"cutter", "1"}, {"defCutter", "999"}} << QStringList{"cutterDown"}
        << QVariantMap{{"cutter", "0"}, {"defCutter", "0"}};
    // The record asks for a ribbon, but a direct thermal model hides the choice, and Save then
    // stores "False" whatever the record held.
    QTest::newRow("hidden print method saves direct thermal")
        << QVariantMap{{"Type", "DT"}, {"Ribbon", true}} << QStringList{} << QVariantMap{{"Ribbon", "False"}};
    QTest::newRow("peeler") << QVariantMap{} << QStringList{"presentpop=Labels Use Peeler"}
                            << QVariantMap{{"peeler", "1"}, {"defPeelRew", 1}, {"cutter", "0"}};
    // The typed 5 is still in the box when the rewinder is picked, but the cutter is no longer the
    // choice, so the count is saved as 0.
    QTest::newRow("rewinder keeps a hidden count")
        << QVariantMap{} << QStringList{"presentpop=Labels Cut Every", "cutterCombo~5", "presentpop=Labels Use Rewinder"}
        << QVariantMap{{"rewinder", "1"}, {"defPeelRew", 2}, {"cutter", "0"}, {"defCutter", "0"}};
    QTest::newRow("zpl reverse rows")
        << QVariantMap{{"Language", "Z"}} << QStringList{"revPop=0 percent after print"} << QVariantMap{{"defReverse", "2"}};
    QTest::newRow("zpl 50 percent") << QVariantMap{{"Language", "Z"}} << QStringList{"revPop=50 percent after print"}
                                    << QVariantMap{{"defReverse", "50"}};
    // Another marker beside 1000: 2000 turns the reverse off, while the percent rows store small
    // numbers.
    QTest::newRow("zpl turn off") << QVariantMap{{"Language", "Z"}} << QStringList{"revPop=Turn Off Reverse"}
                                  << QVariantMap{{"defReverse", "2000"}};
    QTest::newRow("other language reverse") << QVariantMap{} << QStringList{"revPop=No Reverse"}
                                            << QVariantMap{{"defReverse", "0"}};
    // The half turn is added to origRot: 90 + 180 = 270.
    QTest::newRow("half turn from 90")
        << QVariantMap{{"origRot", "90"}, {"extracRot", "90"}} << QStringList{"oriPop=180 degrees"}
        << QVariantMap{{"orient", "0"}, {"extracRot", "270"}};
    // The sum wraps at a full circle: 270 + 180 = 450, stored as 90.
    QTest::newRow("half turn from 270")
        << QVariantMap{{"origRot", "270"}, {"extracRot", "270"}} << QStringList{"oriPop=180 degrees"}
        << QVariantMap{{"extracRot", "90"}};
    // With the orientation popup hidden, an empty orient is saved as "-1" and the rotation is left
    // alone.
    QTest::newRow("no orientation choice")
        << QVariantMap{{"orient", ""}, {"extracRot", "90"}} << QStringList{}
        << QVariantMap{{"orient", "-1"}, {"extracRot", "90"}};
    // Millimetres become hundredths: 1.5 is stored as 150 and -0.75 as -75. Top comes before left
    // in printOff.
    QTest::newRow("offsets typed, decimal point")
        << QVariantMap{} << QStringList{"offTopFld=1.5", "offLeftFld=2", "PDFVAdjustFld=-0.75"}
        << QVariantMap{{"printOff", "150,200"}, {"2+VAdjust", "-75"}};
    // A margin step counts in hundredths of a millimetre. Unturned, each margin moves its own key:
    // left 500 + 300 = 800, top 1000 - 200 = 800.
    QTest::newRow("margins at 0") << QVariantMap{{"extracTop", "1000"}, {"extracLeft", "500"}}
                                  << QStringList{"leftpop=+3mm", "toppop=-2mm"}
                                  << QVariantMap{{"extracTop", "800"}, {"extracLeft", "800"}};
    // On a quarter turn the label's top lies along the other axis, so +2 mm goes to extracLeft:
    // 500 + 200 = 700.
    QTest::newRow("margins at 90, top")
        << QVariantMap{{"extracRot", "90"}, {"origRot", "90"}, {"extracTop", "1000"}, {"extracLeft", "500"}}
        << QStringList{"toppop=+2mm"} << QVariantMap{{"extracTop", "1000"}, {"extracLeft", "700"}};
    // The left margin goes to extracTop at 90 and with the sign turned: 1000 - 300 = 700.
    QTest::newRow("margins at 90, left")
        << QVariantMap{{"extracRot", "90"}, {"origRot", "90"}, {"extracTop", "1000"}, {"extracLeft", "500"}}
        << QStringList{"leftpop=+3mm"} << QVariantMap{{"extracTop", "700"}, {"extracLeft", "500"}};
    // The orientation has to be settled before the margins. At 180 the top step is subtracted,
    // 1000 - 100 = 900; with the old rotation it would have been 1100. Only the part before "|"
    // moves.
    QTest::newRow("margins use the new rotation")
        << QVariantMap{{"extracRot", "0"}, {"origRot", "0"}, {"extracTop", "1000|50"}, {"extracLeft", "500"}}
        << QStringList{"oriPop=180 degrees", "toppop=+1mm"}
        << QVariantMap{{"extracRot", "180"}, {"extracTop", "900|50"}, {"extracLeft", "500"}};
    // No margin rule applies at 45 degrees, so the step is dropped and the key stays as it was.
    QTest::newRow("margins at 45 do nothing")
        << QVariantMap{{"extracRot", "45"}, {"origRot", "45"}, {"extracTop", "1000"}} << QStringList{"toppop=+7mm"}
        << QVariantMap{{"extracTop", "1000"}};
    // The order of actions matters: picking an edge row loads the gap from the record again, so
    // the slider's 4 is lost and the stored 0 is saved. The next row does it the other way round
    // and keeps its 4.
    QTest::newRow("sliders, checks, method")
        << QVariantMap{}
        << QStringList{"darknessSlider=9", "speedSlider=3", "gapSlider=4", "darkThreshSlider=200", "oOPCheck=true",
                       "ThermalTransfer=Thermal Transfer", "ditherPop=Dither - Photos and Images",
                       "edgePop=See Through Reflective Sensed Labels"}
        << QVariantMap{{"defHeat", "9"}, {"defSpeed", "3"}, {"defGap", "0"}, {"darkThreshold", "200"},
                       {"checkOutOfPaper", "True"}, {"Ribbon", "True"}, {"dithermode", "1"}, {"defEdge", "2"}};
    QTest::newRow("gap moved after the edge row")
        << QVariantMap{} << QStringList{"edgePop=Black Mark Or Slotted Labels", "gapSlider=4"}
        << QVariantMap{{"defGap", "4"}, {"defEdge", "3"}};
}

// Works the row's actions in their order, saves by a click and compares the listed keys with the
// record.
void AdvancedSettingsTest::save()
{
    QFETCH(QVariantMap, record);
    QFETCH(QStringList, actions);
    QFETCH(QVariantMap, expected);
    makeRecord(record);
    advancedSettings *w = advancedSettings::instance();
    for (const QString &a : actions)
        act(w, a);
    QTest::mouseClick(w->saveBtn, Qt::LeftButton);
    // current() must be null straight after the click, with no wait for events. A Save that was
    // refused would leave the window open and fail here.
    QVERIFY(!advancedSettings::current());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant got = printerVars->value(UtilityMod::keyNamed(it.key()));
        // The comparison below works on text, where 1 and "1" look alike, so the type is checked
        // apart from it.
        if (it.value().typeId() == QMetaType::Int)
            QCOMPARE(got.typeId(), int(QMetaType::Int)); // an integer, not text
        QCOMPARE(it.key() + QStringLiteral("=") + UtilityMod::PrinterVars::textForm(got),
                 it.key() + QStringLiteral("=") + UtilityMod::PrinterVars::textForm(it.value()));
    }
}

// The typed values the printer obeys, as typed: taken ones are stored and
// close the window; a refused one shows one message that says what the
// field takes, keeps the window open on it and changes no key, so the
// queue is not installed again.
void AdvancedSettingsTest::typedValues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("message");      // "" when taken
    QTest::addColumn<QVariantMap>("expected"); // when taken
    // The record's printer speaks ZPL at 203 dpi: ^LT moves a label up by
    // 120 dot rows at most, 15.01 mm.
    const auto offsets = [](const char *which, const char *typed) {
        // The top limit comes from 120 dot rows: 120 / 203 * 25.4 = 15.0148, cut to 15.01. The
        // left offset has no such limit, so its message starts at -100 and has no second sentence.
        const bool top = QLatin1String(which) == QLatin1String("top");
        return QStringLiteral("The %1 printer offset must be a number from %2 to 100 mm (\"%3\" is not).%4")
            .arg(QLatin1String(which), top ? QStringLiteral("-15.01") : QStringLiteral("-100"), QString::fromUtf8(typed),
                 top ? QStringLiteral(" A ZPL printer moves a label up by at most 120 dot rows: 15.01 mm at 203 dpi.")
                     : QString());
    };
    // Page 2 and later have a wider range and no printer limit, although the record speaks ZPL.
    const auto pageTwo = [](const char *typed) {
        return QStringLiteral("The page 2+ offset must be a number from -1000 to 1000 mm (\"%1\" is not).")
            .arg(QString::fromUtf8(typed));
    };
    // "1e9" reads as a number, so this is about the range. The valid left offset must not be
    // stored either, because one bad field holds back the whole Save.
    QTest::newRow("top 1e9 mm") << "C" << QStringList{"offTopFld=1e9", "offLeftFld=-5"} << offsets("top", "1e9")
                                << QVariantMap{};
    // The upper limit is itself allowed: 100 mm is stored as 10000. The next row is a hundredth
    // beyond it and is refused.
    QTest::newRow("left -5 and top 100 mm") << "C" << QStringList{"offTopFld=100", "offLeftFld=-5"} << ""
                                            << QVariantMap{{"printOff", "10000,-500"}};
    QTest::newRow("top 100.01 mm") << "C" << QStringList{"offTopFld=100.01"} << offsets("top", "100.01") << QVariantMap{};
    QTest::newRow("left -100 mm") << "C" << QStringList{"offLeftFld=-100"} << "" << QVariantMap{{"printOff", "0,-10000"}};
    QTest::newRow("left 1,000 mm, a group mark") << "C" << QStringList{"offLeftFld=1,000"} << offsets("left", "1,000") << QVariantMap{};
    // The letters outside ASCII go in through insert() in act() and must come back unharmed in the
    // message.
    QTest::newRow("page 2 Größe") << "C" << QStringList{"PDFVAdjustFld=Größe"} << pageTwo("Größe") << QVariantMap{};
    QTest::newRow("page 2 20 mm") << "C" << QStringList{"PDFVAdjustFld=20"} << "" << QVariantMap{{"2+VAdjust", "2000"}};
    QTest::newRow("page 2 -1001 mm") << "C" << QStringList{"PDFVAdjustFld=-1001"} << pageTwo("-1001") << QVariantMap{};
    QTest::newRow("comma locale 1,5 mm") << "de_DE" << QStringList{"offTopFld=1,5"} << ""
                                         << QVariantMap{{"printOff", "150,0"}};
    // In German the point is a group mark. It must be refused and not skipped, since 15 would lie
    // within the range and be stored without a word.
    QTest::newRow("comma locale 1.5 mm") << "de_DE" << QStringList{"offTopFld=1.5"} << offsets("top", "1.5")
                                         << QVariantMap{};
    // The range ends at 998 because 999 is stored for End Of Job. The minus sign needs "~", which
    // types the text without looking for a row.
    QTest::newRow("cutter count -5")
        << "C" << QStringList{"presentpop=Labels Cut Every", "cutterCombo~-5"}
        << "The number of labels between cuts must be a whole number from 1 to 998 (\"-5\" is not)." << QVariantMap{};
    QTest::newRow("cutter count 2.5")
        << "C" << QStringList{"presentpop=Labels Cut Every", "cutterCombo~2.5"}
        << "The number of labels between cuts must be a whole number from 1 to 998 (\"2.5\" is not)." << QVariantMap{};
}

// One function for both outcomes: an empty message means the values are taken and the window
// closes, any other text means it stays open with the record unchanged.
void AdvancedSettingsTest::typedValues()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, actions);
    QFETCH(QString, message);
    QFETCH(QVariantMap, expected);
    QLocale::setDefault(QLocale(locale));
    makeRecord({{"Language", "Z"}, {"printOff", "0,0"}, {"2+VAdjust", "0"}, {"origRot", "0"}});
    // Set before the window is used, so that the 0 checked after a refusal shows that this Save
    // did not touch it.
    Window1::instance()->retval = 0;
    advancedSettings *w = advancedSettings::instance();
    const QMap<QString, QString> before = snapshot();
    for (const QString &a : actions)
        act(w, a);
    // The answer has to be queued before the click, because the message comes up while the click
    // is being handled. It is queued only when a message is expected, so an unexpected one is
    // caught.
    if (!message.isEmpty())
        DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->saveBtn, Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(!advancedSettings::current());
        QVERIFY(DialogHook::shownTexts().isEmpty());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(it.key() + QStringLiteral("=") + printerVars->textOr(UtilityMod::keyNamed(it.key())),
                     it.key() + QStringLiteral("=") + it.value().toString());
        return;
    }
    QCOMPARE(DialogHook::shownTexts(), QStringList{message});
    QCOMPARE(advancedSettings::current(), w); // still open, on the field
    // The whole record is compared, so a field that passed its check before the bad one was met
    // must not have been stored.
    QCOMPARE(snapshot(), before);
    QCOMPARE(Window1::instance()->retval, 0);
    // The field keeps what was typed, for the user to correct.
    const QString typed = actions.last().section(QRegularExpression(QStringLiteral("[=~]")), 1);
    // The field looked at is that of the last action. In the row with "1e9" this is the left
    // offset, which was valid and must also still show its text.
    const QString field = actions.last().section(QRegularExpression(QStringLiteral("[=~]")), 0, 0);
    QCOMPARE(probe(w, field), typed);
}

// The printer offset fields, typed, stored and shown again at the next
// opening, by the printer's language and resolution: ZPL's ^LT moves a
// label up by 120 dot rows at most (15.01 mm at 203 dpi, 10.16 at 300, 5.08
// at 600, down the label: the second number of "300 600"), so a larger
// upward offset is refused where it is typed instead of cut short by the
// filter; EPL's picture is moved by the filter itself, and left, right and
// down take the whole 100 mm either way.
void AdvancedSettingsTest::offsetFields_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dpi");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // Each row fills exactly one of the last two columns, and offsetFields() decides by the
    // refusal which outcome to expect.
    QTest::addColumn<QString>("stored");  // printOff; "" when refused
    QTest::addColumn<QString>("refusal"); // the message's end when refused
    QTest::newRow("zpl up 15 mm") << "Z" << "203" << "offTopFld" << "-15" << "-1500,0" << "";
    // The limit itself is accepted, and so its printed form of two decimals can be typed back;
    // -15.1 is refused.
    QTest::newRow("zpl up as far as it goes") << "Z" << "203" << "offTopFld" << "-15.01" << "-1501,0" << "";
    QTest::newRow("zpl up 20 mm") << "Z" << "203" << "offTopFld" << "-20" << ""
                                  << "A ZPL printer moves a label up by at most 120 dot rows: 15.01 mm at 203 dpi.";
    QTest::newRow("zpl up 15.1 mm") << "Z" << "203" << "offTopFld" << "-15.1" << "" << "15.01 mm at 203 dpi.";
    // A higher resolution makes the same 120 rows shorter: 120 / 300 * 25.4 = 10.16 mm.
    QTest::newRow("zpl 300 dpi up 10.16 mm") << "Z" << "300" << "offTopFld" << "-10.16" << "-1016,0" << "";
    QTest::newRow("zpl 300 dpi up 10.2 mm") << "Z" << "300" << "offTopFld" << "-10.2" << "" << "10.16 mm at 300 dpi.";
    // 6 mm would pass at 300 dpi, where 10.16 is allowed. At 600 the limit is 120 / 600 * 25.4 =
    // 5.08, so the row fails if the first number is used.
    QTest::newRow("zpl 300 by 600 dpi up 6 mm") << "Z" << "300 600" << "offTopFld" << "-6" << "" << "5.08 mm at 600 dpi.";
    QTest::newRow("zpl down 100 mm") << "Z" << "203" << "offTopFld" << "100" << "10000,0" << "";
    // The dot row limit is for the top offset alone; 20 mm to the left is stored in full.
    QTest::newRow("zpl left 20 mm") << "Z" << "203" << "offLeftFld" << "-20" << "0,-2000" << "";
    QTest::newRow("zpl right 12.5 mm") << "Z" << "203" << "offLeftFld" << "12.5" << "0,1250" << "";
    // The same -20 that ZPL refuses is taken for "E", whose limit is the general 100 mm.
    QTest::newRow("epl up 20 mm") << "E" << "203" << "offTopFld" << "-20" << "-2000,0" << "";
    QTest::newRow("epl up 100.5 mm") << "E" << "203" << "offTopFld" << "-100.5" << ""
                                     << "must be a number from -100 to 100 mm (\"-100.5\" is not).";
}

// Types one offset and saves. A refusal must leave record and text as they were; a taken value is
// also read back from a newly opened window.
void AdvancedSettingsTest::offsetFields()
{
    QFETCH(QString, language);
    QFETCH(QString, dpi);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    makeRecord({{"Language", language}, {"DPI", dpi}, {"printOff", "0,0"}, {"origRot", "0"}});
    advancedSettings *w = advancedSettings::instance();
    const QMap<QString, QString> before = snapshot();
    act(w, field + QLatin1Char('=') + typed);
    if (!refusal.isEmpty())
        DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->saveBtn, Qt::LeftButton);
    if (!refusal.isEmpty()) {
        QCOMPARE(DialogHook::shownTexts().size(), 1);
        // Only the end of the message is compared, so a row can give the part that varies with the
        // resolution.
        QVERIFY2(DialogHook::shownTexts().first().endsWith(refusal), qPrintable(DialogHook::shownTexts().first()));
        QCOMPARE(advancedSettings::current(), w);
        QCOMPARE(snapshot(), before);
        QCOMPARE(probe(w, field), typed);
        // The refused window is still open and is closed the way a user would leave it.
        w->cancelBtn->click();
        return;
    }
    QVERIFY(!advancedSettings::current());
    QCOMPARE(printerVars->textOr(Keys::printOff), stored);
    // Opened again, the field shows what was typed.
    w = advancedSettings::instance();
    // The way back through the record must lose nothing: "-15.01" is stored as -1501 and has to
    // show as "-15.01" again.
    QCOMPARE(probe(w, field), typed);
    w->cancelBtn->click();
}

void AdvancedSettingsTest::cancelAndClose_data()
{
    QTest::addColumn<QString>("how");
    // 2 is a marker for the panel's last page, whatever its index is; other numbers are used as
    // the index itself.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("retval");
    QTest::newRow("Cancel on Maintenance") << "button" << 2 << 1;
    QTest::newRow("Cancel on Install") << "button" << 0 << 0;
    QTest::newRow("Escape on Maintenance") << "escape" << 2 << 1;
    QTest::newRow("title-bar close on Maintenance") << "close" << 2 << 1;
}

// Leaving without Save must drop the changes whichever way it is done, and tell the main window so
// through retval when the Maintenance page is in front.
void AdvancedSettingsTest::cancelAndClose()
{
    QFETCH(QString, how);
    QFETCH(int, page);
    QFETCH(int, retval);
    makeRecord({{"origRot", "0"}});
    Window1 *main = Window1::instance();
    // page 1 stands for the Maintenance page, the panel's last.
    main->TabPanel1()->setValue(page == 2 ? main->TabPanel1()->pageCount() - 1 : page);
    main->retval = 0;
    advancedSettings *w = advancedSettings::instance();
    const QMap<QString, QString> before = snapshot();
    // Two real changes are made first; without them an accidental Save could pass unnoticed.
    act(w, "darknessSlider=12");
    act(w, "presentpop=Labels Use Peeler");
    // ShowModal() blocks, so what closes the window must be queued before the call. The script
    // runs inside it, while the variables it captures by reference are still alive.
    DialogHook::pushScript([&](QDialog *d) {
        if (how == QLatin1String("button"))
            QTest::mouseClick(w->cancelBtn, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
    });
    w->ShowModal();
    QCOMPARE(main->retval, retval);
    QCOMPARE(snapshot(), before);
    // Unlike after Save, the window may go only once events are handled, so this waits for it.
    QTRY_VERIFY(!advancedSettings::current());
    // The main window is shared by all tests and initTest() does not reset its page.
    main->TabPanel1()->setValue(0);
}

// An abandoned change must not show up at the next opening, and Return must act as Save.
void AdvancedSettingsTest::returnSavesAndEachOpeningIsFresh()
{
    makeRecord({{"origRot", "0"}});
    advancedSettings *w = advancedSettings::instance();
    QCOMPARE(advancedSettings::instance(), w); // one at a time
    act(w, "darknessSlider=11");
    DialogHook::pushScript([&](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
    w->ShowModal();
    // The old window has to be gone first, since instance() would otherwise hand it back with its
    // 11 still showing.
    QTRY_VERIFY(!advancedSettings::current());
    advancedSettings *again = advancedSettings::instance();
    QCOMPARE(again->darknessLbl->text(), QStringLiteral("7")); // the record's, not the abandoned 11
    act(again, "darknessSlider=11");
    DialogHook::pushScript([&](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); });
    again->ShowModal();
    // The key can hold 11 only if Return reached Save; the first 11 was dropped with Escape.
    QCOMPARE(printerVars->text(Keys::defHeat), QStringLiteral("11"));
}

// Follows the read-outs that change while the window is open, with nothing saved.
void AdvancedSettingsTest::edgeSwitchAndThreshold()
{
    makeRecord({{"defGap", "2.5"}, {"maxGap", "10"}});
    advancedSettings *w = advancedSettings::instance();
    act(w, "gapSlider=6");
    QCOMPARE(w->gapLbl->text(), QStringLiteral("6 mm"));
    act(w, "edgePop=Black Mark Or Slotted Labels");
    QCOMPARE(w->gapDescLbl->text(), QStringLiteral("Black Mark Length:"));
    // Picking an edge row drops the 6 and goes back to the record's 2.5, where the slider can only
    // stand at 2.
    QCOMPARE(w->gapSlider->value(), 2);
    QCOMPARE(w->gapLbl->text(), QStringLiteral("2.5 mm")); // the stored text, not the slider
    act(w, "edgePop=Continuous Paper (Not Labels)");
    QCOMPARE(w->gapDescLbl->text(), QStringLiteral("Label Gap:"));
    act(w, "speedSlider=4");
    QCOMPARE(w->speedLbl->text(), QStringLiteral("4\"/s"));

    // Both ends and the default are tried. The swatch shows the inverse grey: 0 gives white, 130
    // gives 125 in each channel, 255 gives black.
    for (int t : {0, 130, 255}) {
        act(w, QStringLiteral("darkThreshSlider=%1").arg(t));
        QCOMPARE(w->darkThreshLbl->text(), QString::number(t));
        const QImage swatch = w->darkThreshCanv->grab().toImage();
        QCOMPARE(QColor(swatch.pixel(12, 12)), QColor(255 - t, 255 - t, 255 - t));
    }
}

void AdvancedSettingsTest::helpButtons()
{
    makeRecord({});
    advancedSettings *w = advancedSettings::instance();
    QCOMPARE(w->darkThreshBtn->text(), QStringLiteral("?"));
    // Qt lets an auto-default button take the Return key when it has the focus, which would open
    // the help where the user expects Save.
    QVERIFY(!w->darkThreshBtn->autoDefault());
    // One answer for each of the two clicks below; they must be queued first because each help
    // message waits for its answer.
    DialogHook::pushAnswer(QMessageBox::Ok);
    DialogHook::pushAnswer(QMessageBox::Ok);
    QTest::mouseClick(w->darkThreshBtn, Qt::LeftButton);
    QTest::mouseClick(w->barOffBtn, Qt::LeftButton);
    // A help message counts as two entries, its heading and its text, while a refusal in
    // typedValues() counts as one.
    QCOMPARE(DialogHook::shownTexts(),
             (QStringList{"Dark Threshold",
                          "This setting adjusts the point at which grey is turned to black when printing as Thermal "
                          "printers can only print black and white and not grey.",
                          "Bar Offset", "This adjusts the Bar/Gap Offset when using black mark or slotted labels."}));
    QCOMPARE(w->darknessLbl->text(), QStringLiteral("7"));
}

// Making the window larger must carry Save and Cancel along with the corner and leave the controls
// where they are.
void AdvancedSettingsTest::resizeMovesOnlyTheButtons()
{
    makeRecord({});
    advancedSettings *w = advancedSettings::instance();
    w->show();
    // Read after show(), so that the layout at the first size is what the later positions are
    // measured against.
    const QPoint save = w->saveBtn->pos(), cancel = w->cancelBtn->pos(), slider = w->darknessSlider->pos();
    // The two amounts differ, so a button that moved by the height along the width would be
    // noticed.
    w->resize(w->width() + 130, w->height() + 77);
    // The resize may take effect only when events are handled, so the first check waits; the ones
    // after it can compare at once.
    QTRY_COMPARE(w->saveBtn->pos(), save + QPoint(130, 77));
    QCOMPARE(w->cancelBtn->pos(), cancel + QPoint(130, 77));
    QCOMPARE(w->darknessSlider->pos(), slider);
    QCOMPARE(w->Rectangle1->width(), w->width());
}

// The test class is declared in a .cpp file, so the moc code for its Q_OBJECT has to be included
// here, below the class.
DIALOG_CASE_MAIN(AdvancedSettingsTest)
#include "AdvancedSettingsTest.moc"
