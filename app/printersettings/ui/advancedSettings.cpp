/*
 * Builds the modal default settings window in code, shows the current printer record in it and
 * writes the record back on Save. The constructor lays out the rows, binds the handlers, fills the
 * popups and then has Window1::setadvanced load the record, an order that matters because loading
 * selects rows and sets off handlers. The handlers keep the read-outs in step with the sliders,
 * and Save takes several values from those read-outs. Typed values are checked before the first
 * write. Each close ends in done, which gives up the shared instance so that the next request
 * starts afresh.
 */
#include "advancedSettings.h"

#include "DefaultSettings.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "HelperMod.h"
#include "PPDText.h"
#include "PrinterVars.h"
#include "ScreenFit.h"
#include "Window1.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QSlider>
#include <QToolButton>

using UtilityMod::Keys;

using namespace PrinterSettings;

// A QPointer turns null by itself if the window is destroyed some other way, for example together
// with its parent.
QPointer<advancedSettings> advancedSettings::s_instance;

namespace {

const char kHelpButtonStyle[] =
    "QPushButton { border: 1px solid #9a9a9a; border-radius: 15px; font-weight: bold; }";
// Three columns shared by the rows: captions end at 134, controls run from 140 to 429 and
// read-outs start at 435. Widening one means moving the next.
constexpr int kCaptionX = 10, kCaptionW = 124, kControlX = 140, kControlW = 289, kReadOutX = 435;

// May be null when no printer record is loaded; callers test it or go through key().
UtilityMod::PrinterVars *record()
{
    return UtilityMod::printerVars.get();
}

// No record reads as empty text, the same as a missing key, so callers need no test of their own.
QString key(UtilityMod::Key name)
{
    return record() ? record()->textOr(name) : QString();
}

QLabel *caption(QWidget *parent, const char *name, const QString &text, int y)
{
    auto *l = place(new QLabel(text, parent), name, {kCaptionX, y, kCaptionW, 22});
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel *readOut(QWidget *parent, const char *name, const QString &text, int y)
{
    auto *l = place(new QLabel(text, parent), name, {kReadOutX, y, 70, 22});
    l->setStyleSheet(QStringLiteral("color: #6c6c6c;"));
    return l;
}

// The range has to be set before the value, because a slider clamps its value to the range in
// force. With Qt's initial maximum of 99 a start value of 130 would end up as 99.
QSlider *slider(QWidget *parent, const char *name, int min, int max, int value, int y)
{
    auto *s = place(new QSlider(Qt::Horizontal, parent), name, {kControlX, y, kControlW, 26});
    s->setRange(min, max);
    s->setValue(value);
    s->setSingleStep(1);
    s->setPageStep(20);
    s->setTracking(true);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

// Popups created without rows get no selection here; their _Open handlers add the rows and choose
// one.
PopupMenu *popup(QWidget *parent, const char *name, const QStringList &rows, int x, int y, int w)
{
    auto *p = place(new PopupMenu(parent), name, {x, y, w, 24});
    p->AddRows(rows);
    if (!rows.isEmpty())
        p->setListIndex(0);
    return p;
}

// Push buttons in a dialog are auto-default unless told otherwise, and a focused one would then
// take the Enter key from Save.
QPushButton *helpButton(QWidget *parent, const char *name, int x, int y)
{
    auto *b = place(new QPushButton(parent), name, {x, y, 30, 30});
    b->setAutoDefault(false);
    return b;
}

// Row i stands for 7 - i millimetres: row 0 is +7, row 7 is 0 and row 10 is -3. setadvanced
// selects row 7 as "no change" and Save reads the number from the row's text, so both the position
// of "0" and the wording matter.
QStringList marginRows()
{
    return {QStringLiteral("+7mm"), QStringLiteral("+6mm"), QStringLiteral("+5mm"), QStringLiteral("+4mm"),
            QStringLiteral("+3mm"), QStringLiteral("+2mm"), QStringLiteral("+1mm"), QStringLiteral("0"),
            QStringLiteral("-1mm"), QStringLiteral("-2mm"), QStringLiteral("-3mm"), QStringLiteral("-4mm"),
            QStringLiteral("-5mm"), QStringLiteral("-6mm"), QStringLiteral("-7mm")};
}

} // namespace

// Builds the window on first use. The pointer is not assigned here because the constructor needs
// it set before it has finished.
advancedSettings *advancedSettings::instance()
{
    if (!s_instance)
        new advancedSettings(); // becomes s_instance as it is built
    return s_instance;
}

// Null while no window is open; unlike instance(), it never builds one.
advancedSettings *advancedSettings::current()
{
    return s_instance;
}

// Closing schedules the window's deletion, so a caller should fetch instance() again for the next
// showing and not keep the old pointer.
int advancedSettings::ShowModal()
{
    return DialogHook::exec(this);
}

advancedSettings::advancedSettings()
    : QDialog(Window1::hasInstance() ? Window1::instance() : nullptr)
{
    // Set before anything else, because Event_Open at the end of the constructor leads to
    // setadvanced, which finds this window through current(). With the pointer still null it would
    // return and leave the form unfilled.
    s_instance = this;
    setObjectName(QStringLiteral("advancedSettings"));
    setWindowTitle(QStringLiteral("Default Settings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    resize(kFormWidth, kFormHeight);

    Rectangle2 = place(new QWidget(this), "Rectangle2", {0, 0, kFormWidth, kFormHeight});
    Rectangle1 = place(new Canvas(this), "Rectangle1", {0, 0, kFormWidth, kHeaderHeight});
    Label1 = place(new QLabel(QStringLiteral("Default Printer Settings"), Rectangle1), "Label1", {20, 8, 530, 33});
    QFont title(QStringLiteral("Helvetica"));
    title.setPixelSize(18);
    Label1->setFont(title);
    Label1->setStyleSheet(QStringLiteral("color: #f8f8f8; background: transparent;"));
    QWidget *p = Rectangle2;

    // y is the running top of the current row, counted from the top of the whole form, header
    // included. The rows are moved up by the header's height once all of them are placed.
    int y = 60;
    ThermalTransferLbl = caption(p, "ThermalTransferLbl", QStringLiteral("Print Method:"), y);
    ThermalTransfer = popup(p, "ThermalTransfer", {QStringLiteral("Direct Thermal"), QStringLiteral("Thermal Transfer")},
                            kControlX, y, kControlW);
    y += 30;
    darkDescLbl = caption(p, "darkDescLbl", QStringLiteral("Darkness:"), y);
    darknessSlider = slider(p, "darknessSlider", 0, 100, 50, y);
    darknessLbl = readOut(p, "darknessLbl", QStringLiteral("50"), y);
    y += 30;
    speedDescLbl = caption(p, "speedDescLbl", QStringLiteral("Print Speed:"), y);
    speedSlider = slider(p, "speedSlider", 0, 100, 50, y);
    speedLbl = readOut(p, "speedLbl", QStringLiteral("2\"/s"), y);
    y += 30;
    EdgeDescLbl = caption(p, "EdgeDescLbl", QStringLiteral("Edge Sensing:"), y);
    // The row number itself is stored as defEdge, and row 3 changes the caption of the gap row, so
    // the order of these rows is part of the saved data.
    edgePop = popup(p, "edgePop",
                    {QStringLiteral("Die Cut Labels On Roll"), QStringLiteral("Continuous Paper (Not Labels)"),
                     QStringLiteral("See Through Reflective Sensed Labels"), QStringLiteral("Black Mark Or Slotted Labels")},
                    kControlX, y, kControlW);
    y += 30;
    gapDescLbl = caption(p, "gapDescLbl", QStringLiteral("Label Gap:"), y);
    gapSlider = slider(p, "gapSlider", 0, 100, 50, y);
    gapLbl = readOut(p, "gapLbl", QStringLiteral("3 mm"), y);
    y += 30;
    barOffDescLbl = caption(p, "barOffDescLbl", QStringLiteral("Bar Offset:"), y);
    barOffSlider = slider(p, "barOffSlider", 0, 100, 50, y);
    barOffLbl = readOut(p, "barOffLbl", QStringLiteral("2 mm"), y);
    barOffBtn = helpButton(p, "barOffBtn", 510, y - 4);
    y += 32;
    barOffDescLbl1 = caption(p, "barOffDescLbl1", QStringLiteral("Label Presentation:"), y);
    // The row numbers double as peelRewSel and as the cases in saveBtn_Action: 1 peeler, 2
    // rewinder, 3 cutter.
    presentpop = popup(p, "presentpop",
                       {QStringLiteral("Label Tear Off"), QStringLiteral("Labels Use Peeler"),
                        QStringLiteral("Labels Use Rewinder"), QStringLiteral("Labels Cut Every")},
                       kControlX, y, 162);
    cutterCombo = place(new QComboBox(p), "cutterCombo", {306, y, 86, 24});
    cutterCombo->setEditable(true);
    // The completer of an editable combo box would extend a half-typed entry to a matching row.
    cutterCombo->setCompleter(nullptr);
    // Without this, pressing Enter would add each typed count to the list as a new row.
    cutterCombo->setInsertPolicy(QComboBox::NoInsert);
    // The rows end up as 0 "Off", 1 to 10 the counts, 11 "50", 12 "100", 13 the row that asks for
    // a typed value and 14 "End Of Job". setadvanced selects 0 and 14 by number, so a row added in
    // between must be matched there.
    QStringList cutRows{QStringLiteral("Off")};
    for (int i = 1; i <= 10; ++i)
        cutRows << QString::number(i);
    cutRows << QStringLiteral("50") << QStringLiteral("100") << QStringLiteral("Value Typed Into Combo Box Above")
            << QStringLiteral("End Of Job");
    cutterCombo->addItems(cutRows);
    cutterCombo->setCurrentIndex(0);
    cutterUpDown = place(new QWidget(p), "cutterUpDown", {394, y, 16, 24});
    cutterUp = place(new QToolButton(cutterUpDown), "cutterUp", {0, 0, 16, 12});
    cutterUp->setArrowType(Qt::UpArrow);
    cutterDown = place(new QToolButton(cutterUpDown), "cutterDown", {0, 12, 16, 12});
    cutterDown->setArrowType(Qt::DownArrow);
    cutterLbl = place(new QLabel(QStringLiteral("Labels"), p), "cutterLbl", {414, y, 60, 22});
    // The cutter controls stay hidden until presentpop_Change sees row 3.
    cutterCombo->hide();
    cutterUpDown->hide();
    cutterLbl->hide();
    y += 30;
    revDescLbl = caption(p, "revDescLbl", QStringLiteral("Print Reverse:"), y);
    // Left empty because the rows depend on the printer language; revPop_Open adds them.
    revPop = popup(p, "revPop", {}, kControlX, y, kControlW);
    y += 30;
    oriDescLbl = caption(p, "oriDescLbl", QStringLiteral("Label Orientation:"), y);
    oriPop = popup(p, "oriPop", {}, kControlX, y, kControlW);
    y += 30;
    dithDescLbl = caption(p, "dithDescLbl", QStringLiteral("Dithering Mode:"), y);
    ditherPop = popup(p, "ditherPop", {}, kControlX, y, kControlW);
    y += 32;
    darkThreshDescLbl = caption(p, "darkThreshDescLbl", QStringLiteral("Dark Threshold:"), y);
    darkThreshSlider = slider(p, "darkThreshSlider", 0, 255, 130, y);
    darkThreshLbl = readOut(p, "darkThreshLbl", QStringLiteral("130"), y);
    darkThreshCanv = place(new Canvas(p), "darkThreshCanv", {478, y - 1, 25, 25});
    darkThreshBtn = helpButton(p, "darkThreshBtn", 510, y - 4);
    y += 34;
    offDescLbl = caption(p, "offDescLbl", QStringLiteral("Printer Offsets:"), y);
    offLeftFld = place(new QLineEdit(p), "offLeftFld", {kControlX, y, 100, 22});
    offLeftFld->setPlaceholderText(QStringLiteral("Left mm"));
    offLeftFld->setAlignment(Qt::AlignRight);
    offTopFld = place(new QLineEdit(p), "offTopFld", {kControlX + 110, y, 100, 22});
    offTopFld->setPlaceholderText(QStringLiteral("Top mm"));
    offTopFld->setAlignment(Qt::AlignRight);
    offDescLbl6 = place(new QLabel(QStringLiteral("mm"), p), "offDescLbl6", {kControlX + 216, y, 40, 22});
    y += 30;
    oOPCheck = place(new CheckBox(p), "oOPCheck", {kControlX, y, 20, 22});
    oOPDescLbl = place(new QLabel(QStringLiteral("Check Out Of Paper"), p), "oOPDescLbl", {kControlX + 22, y, 130, 22});
    printerSetCheck = place(new CheckBox(p), "printerSetCheck", {kControlX + 160, y, 20, 22});
    printerSetDescLbl = place(new QLabel(QStringLiteral("Use Printer Settings"), p), "printerSetDescLbl", {kControlX + 182, y, 140, 22});
    // Hidden by default; setadvanced shows the pair for the printers it applies to.
    printerSetCheck->hide();
    printerSetDescLbl->hide();
    y += 34;
    Separator1 = place(new QFrame(p), "Separator1", {10, y, 550, 3});
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    y += 10;
    offDescLbl4 = place(new QLabel(QStringLiteral("Extract From Page Adjustments - Quickly Change Margins."), p), "offDescLbl4", {20, y, 530, 22});
    y += 30;
    offDescLbl3 = caption(p, "offDescLbl3", QStringLiteral("Margin Adjust:"), y);
    offDescLbl8 = place(new QLabel(QStringLiteral("Left"), p), "offDescLbl8", {kControlX, y, 30, 22});
    leftpop = popup(p, "leftpop", marginRows(), kControlX + 32, y, 90);
    offDescLbl7 = place(new QLabel(QStringLiteral("Top"), p), "offDescLbl7", {kControlX + 132, y, 30, 22});
    toppop = popup(p, "toppop", marginRows(), kControlX + 164, y, 90);
    y += 32;
    offDescLbl1 = caption(p, "offDescLbl1", QStringLiteral("2 + Page Offset:"), y);
    PDFVAdjustFld = place(new QLineEdit(p), "PDFVAdjustFld", {kControlX, y, 140, 22});
    PDFVAdjustFld->setPlaceholderText(QStringLiteral("Offset Up in mm"));
    PDFVAdjustFld->setAlignment(Qt::AlignRight);
    offDescLbl2 = place(new QLabel(QStringLiteral("mm"), p), "offDescLbl2", {kControlX + 146, y, 40, 22});

    cancelBtn = place(new QPushButton(QStringLiteral("Cancel"), this), "cancelBtn", {0, 0, 100, 20});
    saveBtn = place(new QPushButton(QStringLiteral("Save"), this), "saveBtn", {0, 0, 100, 20});
    cancelBtn->setAutoDefault(false);
    saveBtn->setAutoDefault(true);
    saveBtn->setDefault(true);
    // The rows scroll below the header where the screen is shorter than the
    // window (a laptop at 150 %); the header, Save and Cancel stay in view.
    for (QWidget *row : Rectangle2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        row->move(row->pos() - QPoint(0, kHeaderHeight));
    // resizeEvent uses m_page. The resize() at the top of the constructor delivers its event when
    // the window is first shown, by which time the page and both buttons exist.
    m_page = ScreenFit::scrollingPage(Rectangle2);

    // Handlers bound before anything is filled: a value set by code is a
    // change like the user's, and the read-outs and properties follow it.
    connect(darknessSlider, &QSlider::valueChanged, this, &advancedSettings::darknessSlider_ValueChanged);
    connect(speedSlider, &QSlider::valueChanged, this, &advancedSettings::speedSlider_ValueChanged);
    connect(gapSlider, &QSlider::valueChanged, this, &advancedSettings::gapSlider_ValueChanged);
    connect(barOffSlider, &QSlider::valueChanged, this, &advancedSettings::barOffSlider_ValueChanged);
    connect(darkThreshSlider, &QSlider::valueChanged, this, &advancedSettings::darkThreshSlider_ValueChanged);
    connect(darkThreshCanv, &Canvas::Paint, this, &advancedSettings::darkThreshCanv_Paint);
    connect(Rectangle1, &Canvas::Paint, this, &advancedSettings::Rectangle1_Paint);
    connect(edgePop, &PopupMenu::Change, this, &advancedSettings::edgePop_Change);
    connect(ThermalTransfer, &PopupMenu::Change, this, &advancedSettings::ThermalTransfer_Change);
    connect(presentpop, &PopupMenu::Change, this, &advancedSettings::presentpop_Change);
    // This signal covers both a row picked from the list and text typed into the box, so isCustCut
    // follows either.
    connect(cutterCombo, &QComboBox::currentTextChanged, this, &advancedSettings::cutterCombo_TextChanged);
    connect(cutterUp, &QToolButton::clicked, this, &advancedSettings::cutterUpDown_Up);
    connect(cutterDown, &QToolButton::clicked, this, &advancedSettings::cutterUpDown_Down);
    connect(barOffBtn, &QPushButton::clicked, this, &advancedSettings::barOffBtn_Action);
    connect(darkThreshBtn, &QPushButton::clicked, this, &advancedSettings::darkThreshBtn_Action);
    connect(saveBtn, &QPushButton::clicked, this, &advancedSettings::saveBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &advancedSettings::cancelBtn_Action);

    // The controls' own open handlers, then the window's: the filling
    // selects rows that only these add.
    revPop_Open();
    // Starts without a selection; setadvanced picks the row when the record offers an orientation.
    oriPop_Open();
    ditherPop_Open();
    barOffBtn_Open();
    darkThreshBtn_Open();
    // Has to come last: the record's values replace the rows that the open handlers have just
    // selected.
    Event_Open();
}

// The filling lives in the main window, which comes back to this window through current(). Without
// a record it returns at once and the constructor's start values stay on show.
void advancedSettings::Event_Open()
{
    Window1::instance()->setadvanced();
}

// Lays the window out by hand. At full height the page reaches the bottom edge and the buttons lie
// over its foot. On a shorter window a band is kept free for the buttons and the rows give up the
// width of a scroll bar, so the bar does not cover them.
void advancedSettings::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const QSize s = event->size();
    Rectangle1->setGeometry(0, 0, s.width(), kHeaderHeight);
    Label1->setGeometry(20, 8, s.width() - 40, 33);
    const bool cut = s.height() < kFormHeight;
    const int bar = cut ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_page) : 0;
    m_page->setGeometry(0, kHeaderHeight, s.width(), s.height() - kHeaderHeight - (cut ? kButtonBand : 0));
    // The height stays that of the full form whatever the window's height; the part that does not
    // fit is what scrolls.
    Rectangle2->resize(s.width() - bar, kFormHeight - kHeaderHeight);
    // Both buttons are 100 wide: Save ends 20 from the right edge, and Cancel ends 12 to the left
    // of Save.
    saveBtn->move(s.width() - 120, s.height() - 36);
    cancelBtn->move(s.width() - 232, s.height() - 36);
}

// Takes range, value and read-out from the record. Setting the value can run the slider's handler,
// which writes the slider's whole number into the read-out.
void advancedSettings::loadSlider(QSlider *slider, QLabel *readOut, UtilityMod::Key minKey, UtilityMod::Key maxKey,
                                  UtilityMod::Key defKey, const QString &suffix)
{
    slider->setMinimum(int(wholeNumber(key(minKey))));
    slider->setMaximum(int(wholeNumber(key(maxKey))));
    // One tick per whole value; a range of none has no ticks.
    const qint64 ticks = qint64(leadingNumber(key(maxKey)) - leadingNumber(key(minKey)));
    slider->setTickInterval(1);
    slider->setTickPosition(ticks >= 1 ? QSlider::TicksBelow : QSlider::NoTicks);
    slider->setValue(int(wholeNumber(key(defKey))));
    // Written after setValue so that the record's own text has the last word. A stored gap of
    // "2.5" shows as "2.5 mm" although the slider can stand at whole numbers only, and Save, which
    // reads this label, keeps the 2.5 if the slider is not moved.
    readOut->setText(key(defKey) + suffix);
}

// --- quality controls ------------------------------------------------------

void advancedSettings::darknessSlider_ValueChanged()
{
    darknessLbl->setText(QString::number(darknessSlider->value()));
}

void advancedSettings::speedSlider_ValueChanged()
{
    speedLbl->setText(QString::number(speedSlider->value()) + QStringLiteral("\"/s"));
}

// Save strips "mm" from this text to get the value, so a change of the unit here has to be made
// there too.
void advancedSettings::gapSlider_ValueChanged()
{
    gapLbl->setText(QString::number(gapSlider->value()) + QStringLiteral(" mm"));
}

// Moving the slider also replaces the kBarOffsetOff text, which is how Save can tell that an
// offset has now been chosen.
void advancedSettings::barOffSlider_ValueChanged()
{
    barOffLbl->setText(QString::number(barOffSlider->value()) + QStringLiteral(" mm"));
}

void advancedSettings::darkThreshSlider_ValueChanged()
{
    darkThreshLbl->setText(QString::number(darkThreshSlider->value()));
    // Repaints the swatch beside the slider, whose shade depends on the new value.
    darkThreshCanv->update();
}

void advancedSettings::darkThreshCanv_Paint(QPainter *g)
{
    // A higher threshold gives a darker swatch: 0 is white, 130 gives grey 125 and 255 is black.
    // The slider's range of 0 to 255 keeps the result a valid colour level.
    const int grey = 255 - darkThreshSlider->value();
    g->fillRect(QRect(0, 0, darkThreshCanv->width(), darkThreshCanv->height()), QColor(grey, grey, grey));
}

// Renames the gap row and loads it again from the record, so a gap that was moved but not saved
// goes back to the stored value when the edge row changes.
void advancedSettings::gapSwitch(bool blackMark)
{
    gapDescLbl->setText(blackMark ? QStringLiteral("Black Mark Length:") : QStringLiteral("Label Gap:"));
    loadSlider(gapSlider, gapLbl, Keys::minGap, Keys::maxGap, Keys::defGap,
               QStringLiteral(" mm"));
}

void advancedSettings::edgePop_Change()
{
    // Row 3 is "Black Mark Or Slotted Labels"; the other rows, or no selection, give the plain gap
    // caption.
    gapSwitch(edgePop->ListIndex() == 3);
}

void advancedSettings::ThermalTransfer_Change()
{
    // The print method has no bearing on the gap: the caption keeps
    // following the edge row and an unsaved gap stays.
}

void advancedSettings::darkThreshBtn_Open()
{
    // The round "?" of a help button.
    darkThreshBtn->setText(QStringLiteral("?"));
    darkThreshBtn->setStyleSheet(QString::fromLatin1(kHelpButtonStyle));
}

void advancedSettings::barOffBtn_Open()
{
    barOffBtn->setText(QStringLiteral("?"));
    barOffBtn->setStyleSheet(QString::fromLatin1(kHelpButtonStyle));
}

void advancedSettings::darkThreshBtn_Action()
{
    DialogHook::message(nullptr, QMessageBox::Warning, QStringLiteral("Dark Threshold"),
                        QStringLiteral("This setting adjusts the point at which grey is turned to black when printing "
                                       "as Thermal printers can only print black and white and not grey."));
}

void advancedSettings::barOffBtn_Action()
{
    DialogHook::message(nullptr, QMessageBox::Warning, QStringLiteral("Bar Offset"),
                        QStringLiteral("This adjusts the Bar/Gap Offset when using black mark or slotted labels."));
}

// --- presentation, orientation, header -------------------------------------

void advancedSettings::presentpop_Change()
{
    const int row = presentpop->ListIndex();
    // No selection (-1) counts as row 0, tear off. The value kept here decides which device flags
    // Save writes and whether the cutter count is checked.
    peelRewSel = row >= 0 && row <= 3 ? row : 0;
    const bool cut = row == 3;
    cutterCombo->setVisible(cut);
    cutterUpDown->setVisible(cut);
    cutterLbl->setVisible(cut);
}

void advancedSettings::cutterCombo_TextChanged()
{
    // Runs for each change of the box's text, including those made by code. One row is no value
    // but a request for an empty box; other text is sorted into a count or one of the two fixed
    // choices.
    const QString text = cutterCombo->currentText();
    if (text == QLatin1String("Value Typed Into Combo Box Above")) {
        // An empty box ready for a typed count; emptying it runs this
        // handler again, which marks the box as holding a count.
        cutterCombo->setCurrentIndex(-1);
        cutterCombo->setEditText(QString());
        cutterCombo->setFocus();
        return;
    }
    // "25" is a count, while "off" and "End Of Job" are not, whatever their case. Empty text is
    // marked as a count as well, and typedValuesPass then lets it through unread.
    isCustCut = text.compare(QLatin1String("Off"), Qt::CaseInsensitive) != 0
        && text.compare(QLatin1String("End Of Job"), Qt::CaseInsensitive) != 0;
}

// The number is read first because dropping the selection empties the box. "5" becomes "6", as
// free text and not as the row of that name. There is no upper limit here; typedValuesPass applies
// it on Save.
void advancedSettings::cutterUpDown_Up()
{
    const double n = leadingNumber(cutterCombo->currentText());
    cutterCombo->setCurrentIndex(-1);
    cutterCombo->setEditText(numberText(n + 1));
}

// Stops at "Off" instead of going to 0: "3" becomes "2", and from "1" the box returns to row 0.
void advancedSettings::cutterUpDown_Down()
{
    const double n = leadingNumber(cutterCombo->currentText());
    if (n > 1) {
        cutterCombo->setCurrentIndex(-1);
        cutterCombo->setEditText(numberText(n - 1));
    } else {
        cutterCombo->setCurrentIndex(0);
    }
}

// Fills the reverse popup by printer language. Save and setadvanced translate between row number
// and stored value with the language at hand, so the order of the rows must fit both directions.
void advancedSettings::revPop_Open()
{
    if (!record() || !record()->hasKey(Keys::Language))
        return; // no language, no rows: the window opens all the same
    if (key(Keys::Language).compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        revPop->AddRows({QStringLiteral("No Reverse"), QStringLiteral("Default")});
        // Eleven rows from 0 to 100 in steps of ten, at positions 2 to 12: "30 percent after
        // print" is row 5. The two rows added after them are 13 and 14.
        for (int percent = 0; percent <= 100; percent += 10)
            revPop->AddRow(QStringLiteral("%1 percent after print").arg(percent));
        revPop->AddRows({QStringLiteral("Ignore Reverse"), QStringLiteral("Turn Off Reverse")});
    } else {
        revPop->AddRows({QStringLiteral("No Reverse"), QStringLiteral("Reverse at end of label")});
    }
    // The starting row, which stays selected when setadvanced finds no row for the stored value.
    revPop->setListIndex(1);
}

// The second row means half a turn away from origRot, not a fixed rotation of the page;
// setadvanced selects it when the stored rotation differs from origRot.
void advancedSettings::oriPop_Open()
{
    oriPop->AddRows({QStringLiteral("0 degrees"), QStringLiteral("180 degrees")});
    oriPop->setListIndex(-1);
}

// The row number is what Save stores as dithermode, so "No Dither" must remain row 0.
void advancedSettings::ditherPop_Open()
{
    ditherPop->AddRows({QStringLiteral("No Dither - Barcodes and Text"), QStringLiteral("Dither - Photos and Images")});
    ditherPop->setListIndex(1);
}

void advancedSettings::Rectangle1_Paint(QPainter *g)
{
    // The title band, dark enough for the white title on this desktop.
    g->fillRect(QRect(0, 0, Rectangle1->width(), Rectangle1->height()), platform::titleBandShade());
}

// --- Save and Cancel -------------------------------------------------------

// Every typed value the printer will obey, checked before anything is
// written: a refused one keeps the window open on its field, the record as
// it was and the queue uninstalled. Hidden offset fields hold what the
// record held and are written back as they are.
bool advancedSettings::typedValuesPass()
{
    // The decimal mark of the default locale, the same locale in which Save then reads the fields.
    const QChar mark = QLocale().decimalPoint().at(0);
    struct Typed {
        QWidget *control;
        QString text;
        QString what;
        HelperMod::NumberRange range;
        QString why; // where a narrower range comes from
    };
    // The offsets the printer takes, by its language and resolution: an
    // upward offset ZPL cannot send is refused here, not cut short by the
    // filter at every job.
    const auto offsets = [](bool top) {
        const OffsetRange r = printerOffsetRange(top, key(Keys::Language), key(Keys::DPI));
        return std::pair{HelperMod::NumberRange{r.least, r.most, QStringLiteral("mm")}, r.why};
    };
    std::vector<Typed> typed;
    // isHidden() asks whether the field itself was hidden. isVisible() would also be false while
    // the window is not on screen, and the check would be skipped.
    if (!offTopFld->isHidden()) {
        const auto [range, why] = offsets(true);
        typed.push_back({offTopFld, offTopFld->text().trimmed(), QStringLiteral("top printer offset"), range, why});
    }
    if (!offLeftFld->isHidden()) {
        const auto [range, why] = offsets(false);
        typed.push_back({offLeftFld, offLeftFld->text().trimmed(), QStringLiteral("left printer offset"), range, why});
    }
    // Checked on every Save, as this field is never hidden; the limit is the same upwards and
    // downwards.
    typed.push_back({PDFVAdjustFld, PDFVAdjustFld->text().trimmed(), QStringLiteral("page 2+ offset"),
                     {-UtilityMod::kLongestSheetMM, UtilityMod::kLongestSheetMM, QStringLiteral("mm")}, QString()});
    // A count matters only when the cutter row is chosen and the box holds neither "Off" nor "End
    // Of Job". It ends at 998 because setadvanced shows a stored 999 as "End Of Job".
    if (peelRewSel == 3 && isCustCut)
        typed.push_back({cutterCombo, cutterCombo->currentText().trimmed(),
                         QStringLiteral("number of labels between cuts"), {1, 998, QString(), true}, QString()});
    // Stops at the first refused value, so the user gets one message and the focus lands on the
    // field it speaks of. A text field is also selected, ready to be typed over; the cutter box
    // just gets the focus.
    for (const Typed &t : typed) {
        // An empty field is 0, as it always was.
        if (t.text.isEmpty())
            continue;
        const HelperMod::TypedNumber n = HelperMod::readTypedNumber(t.what, t.text, t.range, mark);
        if (!n.ok) {
            DialogHook::msgBox(t.why.isEmpty() ? n.message : n.message + QLatin1Char(' ') + t.why);
            t.control->setFocus();
            if (auto *field = qobject_cast<QLineEdit *>(t.control))
                field->selectAll();
            return false;
        }
    }
    return true;
}

// Without a record the window closes as cancelled. Otherwise the checks come first, then the
// writes, then the closing; a failed check returns before the first setValue and leaves the window
// open.
void advancedSettings::saveBtn_Action()
{
    UtilityMod::PrinterVars *r = record();
    if (!r) {
        done(QDialog::Rejected);
        return;
    }
    if (!typedValuesPass())
        return;
    // Turns a read-out back into its number, "3 mm" to "3", working on a copy so that the label
    // keeps its text.
    auto mmLess = [](const QString &readOut) { return QString(readOut).remove(QStringLiteral("mm")).trimmed(); };
    // Taken from the slider because the speed read-out carries an inch suffix that mmLess would
    // not remove.
    r->setValue(Keys::defSpeed, QString::number(speedSlider->value()));
    r->setValue(Keys::defHeat, darknessLbl->text());
    // Read from the label and not the slider, so a stored fraction survives a Save in which the
    // slider was not touched.
    r->setValue(Keys::defGap, mmLess(gapLbl->text()));
    // A printer without a bar offset keeps its stored "off" (the read-out
    // says Off until the slider is moved).
    r->setValue(Keys::defBarOff,
                barOffLbl->text() == kBarOffsetOff ? key(Keys::defBarOff) : mmLess(barOffLbl->text()));

    // All device values are cleared before the chosen one is set. Otherwise a change from peeler
    // to cutter would leave both flags at 1.
    for (const UtilityMod::Key k : {Keys::cutter, Keys::peeler, Keys::rewinder, Keys::defPeelRew, Keys::defCutter})
        r->setValue(k, QStringLiteral("0"));
    switch (peelRewSel) {
    case 1:
        r->setValue(Keys::peeler, QStringLiteral("1"));
        r->setValue(Keys::defPeelRew, 1);
        break;
    case 2:
        r->setValue(Keys::rewinder, QStringLiteral("1"));
        r->setValue(Keys::defPeelRew, 2);
        break;
    case 3: {
        // Decided by the box's text: a count, "End Of Job" or "Off",
        // whichever way it got there.
        const CutterChoice c = cutterChoice(cutterCombo->currentText());
        r->setValue(Keys::cutter, c.cutter);
        r->setValue(Keys::defCutter, c.defCutter);
        break;
    }
    default:
        break;
    }
    r->setValue(Keys::defEdge, QString::number(edgePop->ListIndex()));

    // The orientation popup is hidden when the record offers no orientation, and "-1" records
    // that. Its stored rotation is then left alone.
    if (!oriPop->isHidden()) {
        r->setValue(Keys::orient, QStringLiteral("0"));
        // Worked out from origRot, the rotation kept when the record was loaded, and not from the
        // current one, so saving "180 degrees" twice does not turn the label twice.
        r->setValue(Keys::extracRot, savedRotation(origRot, oriPop->ListIndex()));
    } else {
        r->setValue(Keys::orient, QStringLiteral("-1"));
    }

    r->setValue(Keys::defReverse, reverseValue(key(Keys::Language), revPop->ListIndex()));
    r->setValue(Keys::dithermode, QString::number(ditherPop->ListIndex()));
    r->setValue(Keys::darkThreshold, QString::number(darkThreshSlider->value()));
    r->setValue(Keys::usePrinterSettings, printerSetCheck->isChecked());
    // Where setadvanced hid the print method, the popup still stands at row 0 from its creation,
    // so the ribbon is saved as off.
    r->setValue(Keys::Ribbon, ThermalTransfer->ListIndex() != 0);
    r->setValue(Keys::checkOutOfPaper, oOPCheck->isChecked());

    // Fields are read in the locale they were shown in.
    const QLocale locale;
    // Top comes first and left second, the order in which setadvanced splits the text at the
    // comma, although the window shows the left field first.
    r->setValue(Keys::printOff, numberText(hundredthsOf(offTopFld->text(), locale)) + QLatin1Char(',')
                                                + numberText(hundredthsOf(offLeftFld->text(), locale)));
    r->setValue(Keys::VAdjust, numberText(hundredthsOf(PDFVAdjustFld->text(), locale)));

    // Read after the orientation was written above, so the margins are shifted for the rotation
    // just saved and not for the earlier one.
    const int rotation = int(wholeNumber(key(Keys::extracRot)));
    const QPair<int, int> add =
        marginShift(rotation, int(wholeNumber(leftpop->Text())), int(wholeNumber(toppop->Text())));
    // The pair holds the top shift first and the left shift second, the reverse of the order in
    // which the two popups are passed in. The shifts are added to the stored positions, so a row
    // of "0" is the neutral choice.
    r->setValue(Keys::extracTop, shiftedPosition(key(Keys::extracTop), add.first));
    r->setValue(Keys::extracLeft, shiftedPosition(key(Keys::extracLeft), add.second));
    done(QDialog::Accepted);
}

// Closes without writing to the record, but may leave a return flag in the main window.
void advancedSettings::cancelBtn_Action()
{
    if (Window1::hasInstance()) {
        Window1 *main = Window1::instance();
        // The Maintenance page is the panel's last; on the Install page the
        // flag belongs to another opener.
        PagePanel *tabs = main->TabPanel1();
        // The test for a value above 0 matters for a panel with a single page: its page 0 is also
        // the last one and would otherwise set the flag.
        if (tabs && tabs->value() > 0 && tabs->value() == tabs->pageCount() - 1)
            main->retval = 1;
    }
    done(QDialog::Rejected);
}

// Escape and the title bar's close button arrive here, so they set the main window's flag just as
// the Cancel button does.
void advancedSettings::reject()
{
    cancelBtn_Action();
}

// The common end of Save and Cancel. The base class hides the window and stores the result before
// the instance is given up.
void advancedSettings::done(int result)
{
    QDialog::done(result);
    // Closing destroys the window; the next request builds a fresh one.
    if (s_instance == this)
        s_instance = nullptr;
    // The deletion is deferred because this runs inside the click handler of one of the window's
    // own buttons, with the modal call still to return. s_instance is cleared at once, so that
    // instance() cannot hand out a window that is waiting to be deleted.
    deleteLater();
}

#include "moc_advancedSettings.cpp"
