#include "ExtracWindow.h"

#include "Anchors.h"
#include "Beside.h"
#include "App.h"
#include "AreasPallette.h"
#include "CanvasModel.h"
#include "CardovelApp.h"
#include "Catalogue.h"
#include "Controls.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "ExtractionKeys.h"
#include "ExtractionLoad.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "HelperMod.h"
#include "LabelSize.h"
#include "PPDText.h"
#include "PresetRow.h"
#include "PreviewControl.h"
#include "PrinterVars.h"
#include "QueueUi.h"
#include "SelectCanvas.h"
#include "ScreenFit.h"
#include "SelectControl.h"
#include "Window1.h"
#include "instrWin.h"
#include "moreinfo.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QTextEdit>

#include <cmath>

Q_DECLARE_METATYPE(UtilityMod::LabelSizeRef)

QPointer<ExtracWindow> ExtracWindow::s_shared;

namespace {

using A = Anchors;

// Extraction windows open now, the last opened last.
QList<QPointer<ExtracWindow>> &openWindows()
{
    static QList<QPointer<ExtracWindow>> windows;
    return windows;
}

QString localised(const char *key, const char *english)
{
    const QString found = QCoreApplication::translate("ExtracWindow", key);
    return found == QLatin1String(key) ? QString::fromUtf8(english) : found;
}

// The plain reading of a number: the decimal number at the start of the
// text, a point as decimal mark; 0 when the text does not start with one.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// "-####.00": a sign only when negative, no digit before the decimal mark
// for a whole part of 0, two decimals, the user's decimal mark.
QString hashFormat(double value)
{
    QString text = QString::number(std::abs(value), 'f', 2);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    if (value < 0 && text != QLatin1String(".00"))
        text.prepend(QLatin1Char('-'));
    if (App::isComma == 1)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

bool isReturn(const QString &key)
{
    return !key.isEmpty() && (key.at(0).unicode() == 13 || key.at(0).unicode() == 10);
}

QFont face(const char *family, int pixelSize = 0, bool bold = false)
{
    QFont f{QLatin1String(family)};
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

// ---------------------------------------------------------------------------
// Instances

ExtracWindow *ExtracWindow::instance()
{
    if (!s_shared) {
        ExtracWindow *w = create();
        s_shared = w;
    }
    return s_shared;
}

ExtracWindow *ExtracWindow::current()
{
    return s_shared;
}

ExtracWindow *ExtracWindow::openWindow()
{
    QList<QPointer<ExtracWindow>> &open = openWindows();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (*it && !(*it)->m_closed)
            return *it;
    }
    return nullptr;
}

ExtracWindow *ExtracWindow::create()
{
    auto *w = new ExtracWindow();
    w->Event_Open();
    return w;
}

int ExtracWindow::ShowModal()
{
    return DialogHook::exec(this);
}

bool ExtracWindow::ModifyExtraction()
{
    QPointer<ExtracWindow> w = create();
    w->m_deleteOnClose = false; // its saveValues is read after it closed
    try {
        w->LoadSettings();
    } catch (...) {
        // A record without the extraction keys: the window is not shown, and
        // the failure goes on to the caller, with nothing of it left open.
        if (w->m_instructions)
            w->m_instructions->close();
        delete w.data();
        throw;
    }
    w->ShowModal();
    bool saved = false;
    if (w) {
        saved = w->saveValues;
        if (!w->m_closed)
            w->Event_Close(); // a scripted run may end without Save or Cancel
        delete w.data();
    }
    return saved;
}

ExtracWindow::~ExtracWindow()
{
    if (!m_closed)
        Event_Close();
}

SelectCanvasModel &ExtracWindow::canvas() const
{
    return SelectControl1->editCanvas()->model();
}

// ---------------------------------------------------------------------------
// Localised texts

QString ExtracWindow::labelSize(const QString &) { return localised("ExtracWindow.labelSize", "Label Size:"); }
QString ExtracWindow::rotationText(const QString &) { return localised("ExtracWindow.rotationText", "Rotation:"); }
QString ExtracWindow::scale(const QString &) { return localised("ExtracWindow.scale", "Scale:"); }
QString ExtracWindow::PDFPage(const QString &) { return localised("ExtracWindow.PDFPage", "PDF Page:"); }
QString ExtracWindow::CropText(const QString &) { return localised("ExtracWindow.CropText", "Crop:"); }
QString ExtracWindow::CropHelpTag(const QString &)
{
    return localised("ExtracWindow.CropHelpTag", "For removing unwanted parts of a label");
}
QString ExtracWindow::repeatsButtonText(const QString &)
{
    return localised("ExtracWindow.repeatsButtonText", "Multiple Labels");
}
QString ExtracWindow::repeatsButtonHelpTag(const QString &)
{
    return localised("ExtracWindow.repeatsButtonHelpTag", "For extracting multiple labels from one sheet.");
}
QString ExtracWindow::move(const QString &) { return localised("ExtracWindow.move", "Edit Move Sections"); }
QString ExtracWindow::moveHelpTag(const QString &)
{
    return localised("ExtracWindow.moveHelpTag", "Move part of the label to another location.");
}
QString ExtracWindow::ship(const QString &) { return localised("ExtracWindow.ship", "Add Shipment Extraction"); }
QString ExtracWindow::shipHelpTag(const QString &)
{
    return localised("ExtracWindow.shipHelpTag", "Use part of the sheet as shipping instructions");
}
QString ExtracWindow::PDFPageAdjust(const QString &)
{
    return localised("ExtracWindow.PDFPageAdjust", "Page 2+ Vertical Adjust:");
}
QString ExtracWindow::acrossText(const QString &) { return localised("ExtracWindow.acrossText", "Across:"); }
QString ExtracWindow::downText(const QString &) { return localised("ExtracWindow.downText", "Down:"); }
QString ExtracWindow::HGapText(const QString &) { return localised("ExtracWindow.HGapText", "Horizontal Gap:"); }
QString ExtracWindow::repeatsText(const QString &) { return localised("ExtracWindow.repeatsText", "Repeats:"); }

QString ExtracWindow::belowFiftyMessage()
{
    return QStringLiteral("To maintain the labels readability you cannot scale it below 50%");
}

QString ExtracWindow::barcodeMessage()
{
    return QStringLiteral(
        "The label must be printed at 100% scale to ensure that the barcode will be scanable when printed.");
}

HelperMod::NumberRange ExtracWindow::scaleRange(bool option)
{
    return {option ? 1.0 : 50.0, kMostScale, QStringLiteral("%")};
}

QChar ExtracWindow::decimalMark()
{
    return App::isComma == 1 ? QLatin1Char(',') : QLatin1Char('.');
}

QString ExtracWindow::pageTwoHelp()
{
    return QStringLiteral("Some shipping companies move the label up after the first page of labels.\r\r"
                          "For example UPS recently changed their layout to make the second page label 20mm higher "
                          "up than on the first page.\r\r"
                          "If you have this issue with your labels enter the amount the label needs to be moved in "
                          "mm into the box to the right.");
}

// ---------------------------------------------------------------------------
// The form

namespace {

QLabel *newLabel(QWidget *parent, const QString &text, const char *font = "Arial", int size = 0,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setFont(face(font, size));
    l->setAlignment(align);
    return l;
}

PushButton *newButton(QWidget *parent, const QString &caption, const char *font = "Arial", int size = 0)
{
    auto *b = new PushButton(parent);
    b->setText(caption);
    b->setFont(face(font, size));
    // No button of the window is the default or the cancel button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

TextField *newField(QWidget *parent, const QString &text, const QString &hint, bool right = false,
                    const char *font = "Arial")
{
    auto *f = new TextField(parent);
    f->setText(text);
    f->setPlaceholderText(hint);
    f->setFont(face(font));
    if (right)
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

} // namespace

ExtracWindow::ExtracWindow()
    : QDialog(Window1::hasInstance() ? Window1::instance() : nullptr)
{
    setObjectName(QStringLiteral("ExtracWindow"));
    // Resizable, minimise and zoom, no close button; window-modal over the
    // main window, so the modeless instructions window it shows stays usable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Extraction Settings"));
    // Smaller than its form only where the screen is (see layOutSheet).
    setMinimumSize(kWidth / 2, kHeight / 2);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    setMouseTracking(true);
    m_sheet = new QWidget(this);
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_sheet->setMouseTracking(true);
    m_sheet->resize(kWidth, kHeight - kFootHeight);
    m_anchors = new Anchors(m_sheet, m_sheet->size());
    buildForm();
    // The page (the canvas with what opens beside and below it) lies on the
    // sheet, which scrolls where the window is smaller than the page needs
    // (a laptop at 150 %); the two bars and the Save/Cancel box stay at the
    // window's foot, the bars scrolled sideways where the window is
    // narrower than they are. The question over the page and its veil stay
    // over the whole window.
    m_bars = new QWidget(this);
    m_bars->setObjectName(QStringLiteral("bars"));
    const QList<QWidget *> built = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : built) {
        if (w == m_sheet || w == m_bars || w == saveCanBox || w == repeatsBack || w == repeatsPopup)
            continue;
        const bool bar = w == bgRect || w == repeatBox;
        const bool hidden = w->isHidden();
        const QRect at = w->geometry();
        w->setParent(bar ? m_bars : m_sheet);
        w->setGeometry(bar ? at.translated(0, -(kHeight - kFootHeight)) : at);
        w->setHidden(hidden);
    }
    m_bars->resize(kBarsWidth, repeatBox->geometry().bottom() + 1);
    m_scroll = ScreenFit::scrollingPage(m_sheet);
    m_scroll->viewport()->setMouseTracking(true);
    m_barsScroll = ScreenFit::scrollingPage(m_bars);
    m_barsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QWidget *w : {saveCanBox, repeatsBack, repeatsPopup})
        w->raise();
    // The instructions, where they must lie over this window, leave the
    // question over the page whole, its text too.
    keepClear(repeatsPopup);
    layOutSheet();
    wireHandlers();
}

void ExtracWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layOutSheet();
}

void ExtracWindow::layOutSheet()
{
    const int w = width(), h = height();
    // The foot: the bars reach under the Save/Cancel box's left edge, as in
    // the form; narrower than the bars' controls, they scroll sideways and
    // the foot grows by the scroll bar, which the box stands beside.
    const int boxLeft = w - (kWidth - 774);
    const int barsShown = boxLeft + 2;
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_barsScroll);
    const int foot = kFootHeight + (barsShown < kBarsWidth ? barExtent : 0);
    const int footTop = h - foot;
    m_barsScroll->setGeometry(0, footTop, barsShown, foot);
    const int barsWidth = qMax(barsShown, kBarsWidth);
    m_bars->resize(barsWidth, m_bars->height());
    bgRect->resize(barsWidth + 1, bgRect->height());
    repeatBox->resize(barsWidth, repeatBox->height());
    saveCanBox->setGeometry(boxLeft, footTop, saveCanBox->width(), foot + 1);

    // The page above: the sheet is the viewport where that is large enough
    // for the canvas and the preview under it (the splitter's least
    // heights); else it keeps that size and scrolls.
    const QSize viewport(w, footTop);
    const QSize least(kWidth / 2, kLeastPageHeight);
    m_scroll->setGeometry(QRect(QPoint(0, 0), viewport));
    if (viewport.width() < least.width() || viewport.height() < least.height()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
        m_sheet->resize(viewport.shrunkBy(QMargins(0, 0, bar, bar)).expandedTo(least));
    } else {
        m_sheet->resize(viewport);
    }
    repeatsBack->setGeometry(rect());
    // The question stays in the middle of what shows of the page.
    if (repeatsPopup->isVisible())
        centreQuestion();
}

QRect ExtracWindow::shownPage() const
{
    // The whole window where the page shows whole, as the form centres its
    // question; else the viewport, scroll bars aside (a window not shown
    // yet has not laid out its viewport).
    const QSize viewport = m_scroll->maximumViewportSize();
    if (m_sheet->width() <= viewport.width() && m_sheet->height() <= viewport.height())
        return rect();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    return QRect(m_scroll->pos(), viewport.shrunkBy(QMargins(0, 0, bar, bar)));
}

void ExtracWindow::centreQuestion()
{
    const QRect shown = shownPage();
    repeatsPopup->move(shown.left() + int((shown.width() - repeatsPopup->width()) / 2.0),
                       shown.top() + int((shown.height() - repeatsPopup->height()) / 2.0));
}

void ExtracWindow::buildForm()
{
    const QPoint win(0, 0);
    const A::Edges all = A::Left | A::Top | A::Right | A::Bottom;

    // Bottom bar.
    bgRect = place(new Canvas(this), "bgRect", {-1, 526, 777, 38}, win);
    const QPoint bar = bgRect->geometry().topLeft();
    scaleFld = place(newField(bgRect, QStringLiteral("100"), QStringLiteral("100"), true), "scaleFld", {560, 532, 32, 22}, bar);
    rotLbl = place(newLabel(bgRect, rotationText()), "rotLbl", {275, 534, 51, 20}, bar);
    scaleSlider = place(new QSlider(Qt::Horizontal, bgRect), "scaleSlider", {411, 532, 140, 23}, bar);
    scaleSlider->setRange(50, 100);
    scaleSlider->setValue(100);
    scaleSlider->setSingleStep(1);
    scaleSlider->setPageStep(20);
    scaleSlider->setTracking(true);
    scaleSlider->setTickPosition(QSlider::NoTicks);
    scaleLbl = place(newLabel(bgRect, scale()), "scaleLbl", {374, 534, 36, 20}, bar);
    lblSizeLbl = place(newLabel(bgRect, labelSize()), "lblSizeLbl", {9, 534, 62, 20}, bar);
    sizesPop = place(new PopupMenu(bgRect), "sizesPop", {74, 535, 188, 20}, bar);
    sizesPop->setFont(face("Helvetica Neue"));
    pdfPageLbl = place(newLabel(bgRect, PDFPage()), "pdfPageLbl", {612, 534, 63, 20}, bar);
    pdfPagePopup = place(new QComboBox(bgRect), "pdfPagePopup", {675, 534, 83, 20}, bar);
    pdfPagePopup->addItem(QStringLiteral("1"));
    pdfPagePopup->setCurrentIndex(0);
    rotBtn = place(newButton(bgRect, QStringLiteral("+90"), "Helvetica", 10), "rotBtn", {329, 535, 34, 20}, bar);

    // Parked controls, left of the window.
    barcodeChk = place(new CheckBox(this), "barcodeChk", {-191, 67, 184, 20}, win);
    barcodeChk->setText(QStringLiteral("Label has a Barcode on it"));
    barcodeChk->setEnabled(false);
    heiLbl = place(newLabel(this, QStringLiteral("Height:"), "Arial", 12, Qt::AlignRight | Qt::AlignVCenter), "heiLbl", {-154, 35, 45, 20}, win);
    labelHeiFld = place(newField(this, QStringLiteral("6"), QStringLiteral("6"), true), "labelHeiFld", {-108, 35, 87, 22}, win);
    labelWidFld = place(newField(this, QStringLiteral("4"), QStringLiteral("4"), true), "labelWidFld", {-108, 5, 87, 22}, win);
    widLbl = place(newLabel(this, QStringLiteral("Width:"), "Arial", 12, Qt::AlignRight | Qt::AlignVCenter), "widLbl", {-154, 5, 45, 20}, win);
    // The unit pair: index 1 ("in") first, selected.
    m_inmm1 = place(new QRadioButton(QStringLiteral("in"), this), "inmm1", {-191, 32, 43, 20}, win);
    m_inmm1->setChecked(true);
    m_inmm0 = place(new QRadioButton(QStringLiteral("mm"), this), "inmm0", {-191, 5, 43, 20}, win);
    measLbl = place(newLabel(this, QStringLiteral("Measurements in")), "measLbl", {-191, -15, 93, 20}, win);
    saveBtn1 = place(newButton(this, QStringLiteral("Save")), "saveBtn1", {-108, 274, 80, 20}, win);
    TextField2 = place(newField(this, QString(), QString(), false, "Helvetica"), "TextField2", {-167, 212, 146, 22}, win);
    TextField1 = place(newField(this, QString(), QString(), false, "Helvetica"), "TextField1", {-167, 240, 146, 22}, win);
    Timer1 = new Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setPeriod(1000);
    leftLbl1 = place(newLabel(this, QStringLiteral("in"), "Arial", 12), "leftLbl1", {-41, 169, 14, 16}, win);
    topLbl1 = place(newLabel(this, QStringLiteral("in"), "Arial", 12), "topLbl1", {-41, 140, 14, 16}, win);
    remMargLbl = place(newLabel(this, QStringLiteral("Remove Margins From Image")), "remMargLbl", {-191, 110, 161, 20}, win);
    leftLbl = place(newLabel(this, QStringLiteral("Left:"), "Arial", 12, Qt::AlignRight | Qt::AlignVCenter), "leftLbl", {-190, 169, 45, 20}, win);
    topLbl = place(newLabel(this, QStringLiteral("Top:"), "Arial", 12, Qt::AlignRight | Qt::AlignVCenter), "topLbl", {-190, 138, 45, 20}, win);
    tMargFld = place(newField(this, QString(), QStringLiteral("0"), true), "tMargFld", {-142, 139, 97, 22}, win);
    lMargFld = place(newField(this, QString(), QStringLiteral("0"), true), "lMargFld", {-142, 169, 97, 22}, win);
    for (QWidget *parked : std::initializer_list<QWidget *>{barcodeChk, heiLbl, labelHeiFld, labelWidFld, widLbl, m_inmm1, m_inmm0, measLbl, saveBtn1, TextField2, TextField1, leftLbl1, topLbl1, remMargLbl, leftLbl, topLbl, tMargFld, lMargFld})
        parked->hide();

    // Lower bar.
    repeatBox = place(new Canvas(this), "repeatBox", {-1, 563, 776, 38}, win);
    const QPoint lower = repeatBox->geometry().topLeft();
    cropCheck = place(new CheckBox(repeatBox), "cropCheck", {43, 571, 22, 20}, lower);
    cropCheck->setToolTip(CropHelpTag());
    cropLbl = place(newLabel(repeatBox, CropText(), "Arial", 0, Qt::AlignRight | Qt::AlignVCenter), "cropLbl", {2, 571, 37, 20}, lower);
    cropLbl->setToolTip(CropHelpTag());
    moveBtn = place(newButton(repeatBox, move()), "moveBtn", {198, 572, 114, 20}, lower);
    moveBtn->setToolTip(moveHelpTag());
    repeatBtn = place(newButton(repeatBox, repeatsButtonText()), "repeatBtn", {80, 572, 100, 20}, lower);
    repeatBtn->setToolTip(repeatsButtonHelpTag());
    PDFVAdjustFld = place(newField(repeatBox, QStringLiteral("0"), QStringLiteral("0"), false, "Helvetica"), "PDFVAdjustFld", {659, 571, 80, 22}, lower);
    pdfVAdjustLbl = place(newLabel(repeatBox, PDFPageAdjust(), "Arial", 0, Qt::AlignRight | Qt::AlignVCenter), "pdfVAdjustLbl", {521, 571, 133, 20}, lower);
    pdfVAdjustLbl1 = place(newLabel(repeatBox, QStringLiteral("mm"), "Arial", 0, Qt::AlignRight | Qt::AlignVCenter), "pdfVAdjustLbl1", {739, 570, 25, 20}, lower);
    Oval1 = place(new Canvas(repeatBox), "Oval1", {497, 570, 26, 25}, lower);
    Label13 = place(newLabel(Oval1, QStringLiteral("?"), "Helvetica", 12), "Label13", {506, 572, 9, 20}, QPoint(497, 570));
    Label13->setFont(face("Helvetica", 12, true));
    Label13->setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the icon
    addShipp = place(newButton(repeatBox, ship()), "addShipp", {334, 571, 147, 20}, lower);
    addShipp->setToolTip(shipHelpTag());

    // Save/Cancel box.
    saveCanBox = place(new Canvas(this), "saveCanBox", {774, 526, 121, 75}, win);
    const QPoint box = saveCanBox->geometry().topLeft();
    cancelBtn = place(newButton(saveCanBox, App::backText()), "cancelBtn", {794, 538, 80, 20}, box);
    saveBtn = place(newButton(saveCanBox, App::saveText()), "saveBtn", {795, 570, 80, 20}, box);

    // The containers.
    PreviewControl1 = place(new PreviewControl(this), "PreviewControl1", {98, 613, 796, 126}, win);
    PreviewControl1->hide();
    PreviewControl1->setEnabled(false);
    SelectControl1 = place(new SelectControl(this), "SelectControl1", {0, 0, 894, 527}, win);
    AreasPallette1 = place(new AreasPallette(this), "AreasPallette1", {907, 0, 211, 527}, win);
    AreasPallette1->hide();

    // Gap strip, below the window.
    gapCanv = place(new Canvas(this), "gapCanv", {0, 613, 99, 126}, win);
    const QPoint gap = gapCanv->geometry().topLeft();
    HorizGapLbl = place(newLabel(gapCanv, QStringLiteral("Horizontal Gap"), "Helvetica", 11, Qt::AlignCenter), "HorizGapLbl", {7, 626, 85, 18}, gap);
    HorizGapLbl->setWordWrap(true);
    VertGapLbl = place(newLabel(gapCanv, QStringLiteral("Vertical Gap"), "Helvetica", 11, Qt::AlignCenter), "VertGapLbl", {7, 680, 85, 20}, gap);
    VertGapLbl->setWordWrap(true);
    VertGapFld = place(newField(gapCanv, QString(), QStringLiteral("0"), false, "Helvetica"), "VertGapFld", {7, 701, 85, 22}, gap);
    HorizGapFld = place(newField(gapCanv, QString(), QStringLiteral("0"), false, "Helvetica"), "HorizGapFld", {7, 648, 85, 22}, gap);
    gapCanv->hide();

    repeatsBack = place(new Canvas(this), "repeatsBack", {-191, 372, 170, 179}, win);
    repeatsBack->hide();
    repeatsBack->setMouseTracking(true);

    // Move overlay, above the window.
    moveBox = place(new Canvas(this), "moveBox", {204, -189, 167, 101}, win);
    const QPoint mv = moveBox->geometry().topLeft();
    movePopCloseBtn = place(newButton(moveBox, App::closeText(), "Helvetica", 11), "movePopCloseBtn", {260, -121, 55, 18}, mv);
    moveLbl = place(newLabel(moveBox, QStringLiteral("Move Sections:")), "moveLbl", {214, -183, 95, 20}, mv);
    editSectBtn = place(newButton(moveBox, QStringLiteral("Edit Sections"), "Helvetica", 11), "editSectBtn", {224, -151, 127, 18}, mv);
    editSectBtn->setEnabled(false);
    moveCheck = place(new CheckBox(moveBox), "moveCheck", {301, -181, 22, 20}, mv);

    // Multiple Labels overlay, above the window.
    repeatsPopup = place(new Canvas(this), "repeatsPopup", {0, -249, 192, 179}, win);
    repeatsPopPage = place(new PagePanel(2, repeatsPopup), "repeatsPopPage", {0, -249, 192, 179}, QPoint(0, -249));
    const QPoint pp(0, -249);
    QWidget *question = repeatsPopPage->page(0);
    QWidget *counts = repeatsPopPage->page(1);
    Label1 = place(newLabel(question, QStringLiteral("Does your PDF have more than 1 label per page?"), "Helvetica", 0, Qt::AlignCenter), "Label1", {10, -240, 172, 56}, pp);
    Label1->setWordWrap(true);
    acrLbl = place(newLabel(counts, acrossText(), "Arial", 0, Qt::AlignRight | Qt::AlignVCenter), "acrLbl", {42, -186, 51, 20}, pp);
    accrFld = place(newField(counts, QStringLiteral("2"), QStringLiteral("2"), true), "accrFld", {98, -186, 51, 22}, pp);
    downFld = place(newField(counts, QStringLiteral("1"), QStringLiteral("1"), true), "downFld", {98, -152, 51, 22}, pp);
    dwnLbl = place(newLabel(counts, downText(), "Arial", 0, Qt::AlignRight | Qt::AlignVCenter), "dwnLbl", {42, -152, 51, 20}, pp);
    repeatsPopDoneBtn = place(newButton(counts, App::doneText(), "Helvetica", 11), "repeatsPopDoneBtn", {69, -108, 55, 20}, pp);
    repeatsYBtn = place(newButton(question, QStringLiteral("Yes"), "Helvetica", 11), "repeatsYBtn", {104, -158, 68, 20}, pp);
    repeatsNBtn = place(newButton(question, QStringLiteral("No"), "Helvetica", 11), "repeatsNBtn", {20, -158, 68, 20}, pp);
    Label2 = place(newLabel(counts, QStringLiteral("How many labels are there on each page of your PDF"), "Helvetica", 0, Qt::AlignCenter), "Label2", {10, -241, 172, 43}, pp);
    Label2->setWordWrap(true);
    repeatsPopPage->setCurrentIndex(0);
    // The two overlays wait above the window, hidden: Tab must not reach
    // their buttons there. Their handlers show them when they come in.
    moveBox->hide();
    repeatsPopup->hide();

    // Reading order: the page, then the two bars row by row, each ending in
    // its button of the Save/Cancel box; the overlays' own controls.
    chainTabs({SelectControl1->editCanvas(), sizesPop, rotBtn, scaleSlider, scaleFld, pdfPagePopup, cancelBtn,
               cropCheck, repeatBtn, moveBtn, addShipp, PDFVAdjustFld, saveBtn});
    chainTabs({repeatsNBtn, repeatsYBtn, accrFld, downFld, repeatsPopDoneBtn});

    // Stacking, back to front.
    for (QWidget *w : std::initializer_list<QWidget *>{bgRect, barcodeChk, heiLbl, labelHeiFld, labelWidFld, widLbl, m_inmm1, m_inmm0, measLbl, saveBtn1, TextField2, TextField1, leftLbl1, topLbl1, remMargLbl, leftLbl, topLbl, tMargFld, lMargFld, repeatBox, saveCanBox, PreviewControl1, SelectControl1, AreasPallette1, gapCanv, repeatsBack, moveBox, repeatsPopup})
        w->raise();

    // Anchors of the top-level controls.
    m_anchors->anchor(SelectControl1, all);
    m_anchors->anchor(PreviewControl1, A::Left | A::Right | A::Bottom);
    m_anchors->anchor(gapCanv, A::Left | A::Bottom);
    m_anchors->anchor(AreasPallette1, A::Top | A::Right | A::Bottom);
    m_anchors->anchor(moveBox, A::Left | A::Top);
    m_anchors->anchor(topLbl1, A::Left | A::Bottom);
    m_anchors->anchor(leftLbl1, A::Left | A::Bottom);
}

void ExtracWindow::wireHandlers()
{
    // Handlers come after every initial value, so building raised nothing.
    connect(SelectControl1, &SelectControl::RedrewCanvas, this, &ExtracWindow::SelectControl1_RedrewCanvas);
    connect(SelectControl1, &SelectControl::MoveSelectionChanged, this, &ExtracWindow::SelectControl1_MoveSelectionChanged);
    connect(SelectControl1, &SelectControl::MovedMoveSection, this, &ExtracWindow::SelectControl1_MovedMoveSection);
    connect(SelectControl1, &SelectControl::AddedMoveSection, this, &ExtracWindow::SelectControl1_AddedMoveSection);
    connect(SelectControl1, &SelectControl::RemovedMoveSection, this, &ExtracWindow::SelectControl1_RemovedMoveSection);
    connect(SelectControl1, &SelectControl::FileDropped, this, &ExtracWindow::SelectControl1_FileDropped);
    PreviewControl1_Open();
    pdfPagePopup_Open();

    connect(scaleFld, &TextField::TextChange, this, &ExtracWindow::scaleFld_TextChange);
    connect(scaleFld, &TextField::KeyDown, this, [this](const QString &key, bool *handled) { *handled = scaleFld_KeyDown(key); });
    connect(scaleSlider, &QSlider::valueChanged, this, &ExtracWindow::scaleSlider_ValueChanged);
    connect(rotBtn, &PushButton::Action, this, &ExtracWindow::rotBtn_Action);
    connect(barcodeChk, &CheckBox::Action, this, &ExtracWindow::barcodeChk_Action);
    connect(sizesPop, &PopupMenu::Change, this, &ExtracWindow::sizesPop_Change);
    connect(pdfPagePopup, &QComboBox::currentIndexChanged, this, &ExtracWindow::pdfPagePopup_Change);
    connect(labelWidFld, &TextField::TextChange, this, &ExtracWindow::labelWidFld_TextChange);
    connect(labelHeiFld, &TextField::TextChange, this, &ExtracWindow::labelHeiFld_TextChange);
    connect(m_inmm0, &QRadioButton::toggled, this, [this](bool on) { if (on) inmm_Action(0); });
    connect(m_inmm1, &QRadioButton::toggled, this, [this](bool on) { if (on) inmm_Action(1); });
    connect(tMargFld, &TextField::TextChange, this, &ExtracWindow::tMargFld_TextChange);
    connect(lMargFld, &TextField::TextChange, this, &ExtracWindow::lMargFld_TextChange);
    connect(cropCheck, &CheckBox::Action, this, &ExtracWindow::cropCheck_Action);
    connect(Oval1, &Canvas::Paint, this, &ExtracWindow::Oval1_Paint);
    connect(Oval1, &Canvas::MouseDown, this, [this](int x, int y, bool *handled) { *handled = Oval1_MouseDown(x, y); });
    connect(Oval1, &Canvas::MouseUp, this, &ExtracWindow::Oval1_MouseUp);
    connect(repeatBtn, &PushButton::Action, this, &ExtracWindow::repeatBtn_Action);
    connect(repeatsBack, &Canvas::Paint, this, &ExtracWindow::repeatsBack_Paint);
    connect(repeatsBack, &Canvas::MouseDown, this, [this](int x, int y, bool *handled) { *handled = repeatsBack_MouseDown(x, y); });
    connect(repeatsBack, &Canvas::MouseMove, this, &ExtracWindow::repeatsBack_MouseMove);
    connect(repeatsPopup, &Canvas::Paint, this, &ExtracWindow::repeatsPopup_Paint);
    connect(repeatsNBtn, &PushButton::Action, this, &ExtracWindow::repeatsNBtn_Action);
    connect(repeatsYBtn, &PushButton::Action, this, &ExtracWindow::repeatsYBtn_Action);
    // What the count and gap fields show until a typed value is taken.
    for (TextField *field : {accrFld, downFld, HorizGapFld, VertGapFld})
        m_acceptedText.insert(field, field->text());
    connect(accrFld, &TextField::KeyDown, this, [this](const QString &key, bool *handled) { *handled = accrFld_KeyDown(key); });
    connect(downFld, &TextField::KeyDown, this, [this](const QString &key, bool *handled) { *handled = downFld_KeyDown(key); });
    connect(repeatsPopDoneBtn, &PushButton::Action, this, &ExtracWindow::repeatsPopDoneBtn_Action);
    connect(HorizGapFld, &TextField::KeyDown, this, [this](const QString &key, bool *handled) { *handled = HorizGapFld_KeyDown(key); });
    connect(VertGapFld, &TextField::KeyDown, this, [this](const QString &key, bool *handled) { *handled = VertGapFld_KeyDown(key); });
    connect(moveBtn, &PushButton::Action, this, &ExtracWindow::moveBtn_Action);
    connect(moveBox, &Canvas::Paint, this, &ExtracWindow::moveBox_Paint);
    connect(moveCheck, &CheckBox::Action, this, &ExtracWindow::moveCheck_Action);
    connect(editSectBtn, &PushButton::Action, this, &ExtracWindow::editSectBtn_Action);
    connect(movePopCloseBtn, &PushButton::Action, this, &ExtracWindow::movePopCloseBtn_Action);
    connect(AreasPallette1, &AreasPallette::AddArea, this, &ExtracWindow::AreasPallette1_AddArea);
    connect(AreasPallette1, &AreasPallette::AreasDone, this, &ExtracWindow::AreasPallette1_AreasDone);
    connect(AreasPallette1, &AreasPallette::RemoveArea, this, &ExtracWindow::AreasPallette1_RemoveArea);
    connect(AreasPallette1, &AreasPallette::SelectionChanged, this, &ExtracWindow::AreasPallette1_SelectionChanged);
    connect(cancelBtn, &PushButton::Action, this, &ExtracWindow::cancelBtn_Action);
    connect(saveBtn, &PushButton::Action, this, &ExtracWindow::saveBtn_Action);
    connect(addShipp, &PushButton::Action, this, &ExtracWindow::addShipp_Action);
    connect(saveBtn1, &PushButton::Action, this, &ExtracWindow::saveBtn1_Action);
    connect(Timer1, &Timer::Action, this, &ExtracWindow::Timer1_Action);
    Timer1->setMode(Timer::ModeMultiple);

    // Focus loss commits the numeric fields.
    for (QWidget *field : std::initializer_list<QWidget *>{scaleFld, accrFld, downFld, HorizGapFld, VertGapFld})
        field->installEventFilter(this);
    // The splitter band lies on the preview, whose presses come through to
    // the window; its hover is watched here.
    PreviewControl1->setMouseTracking(true);
    PreviewControl1->previewCanvas()->setMouseTracking(true);
}

bool ExtracWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == scaleFld)
            scaleFld_LostFocus();
        else if (watched == accrFld)
            accrFld_LostFocus();
        else if (watched == downFld)
            downFld_LostFocus();
        else if (watched == HorizGapFld)
            HorizGapFld_LostFocus();
        else if (watched == VertGapFld)
            VertGapFld_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Lifecycle

int ExtracWindow::ScreenFromXY(int x, int y)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(x, y))
            return i;
    }
    return -1;
}

int ExtracWindow::openedHeight(int height, int screenHeight)
{
    return screenHeight > height + 50 ? height + 50 : height;
}

void ExtracWindow::Event_Open()
{
    // 1. One flag for every kind of extraction window.
    if (Window1::hasInstance())
        Window1::instance()->extracWinOpen = true;
    openWindows().append(this);
    // A PDF opened with the application goes to the window open in front;
    // the document handler never builds one.
    CardovelApp::setExtractionDocumentReceiver([](const QString &file) {
        if (ExtracWindow *open = ExtracWindow::openWindow())
            open->SelectControl1->setImageLocation(file);
    });

    // 2. No shipment area yet.
    shipment.shipping = 0;
    shipment.shippingtop = 0;
    shipment.shippingleft = 0;
    shipment.shippingscale = 0;

    // 3. Height, by the screen that holds the window's corner.
    const int screen = ScreenFromXY(x(), y());
    if (screen >= 0) {
        const int grown = openedHeight(height(), QGuiApplication::screens().at(screen)->geometry().height());
        if (grown != height()) {
            resize(width(), grown);
            layOutSheet();
            m_anchors->sync();
        }
    }
    // 4. A transparent title bar is the Mac's alone: nothing here.

    // 5. The instructions window, "Skip" shown only for a loaded recipe.
    m_instructions = instrWin::instance();
    m_instructions->doneBtn->setVisible(canvas().adjusting);
    m_instructions->show();
    m_instructions->raise();

    // 6. The developer's preset entry while Control is held.
    if (platform::controlKeyDown()) {
        TextField2->show();
        TextField1->show();
        saveBtn1->show();
    }

    // 7. The printer's sizes, the first selected.
    sizesPop->DeleteAllRows();
    for (const UtilityMod::LabelSizeRef &size : std::as_const(UtilityMod::sizes)) {
        if (size)
            sizesPop->AddRow(size->Name, QVariant::fromValue(size));
    }
    sizesPop->setListIndex(0);

    // 8. Inches.
    m_inmm0->setChecked(false);
    m_inmm1->setChecked(true);

    // 9. The frame: the first size, or 4 x 6 in when the printer has none
    // (the list is never read past its end).
    const UtilityMod::LabelSizeRef first = UtilityMod::sizes.isEmpty() ? nullptr : UtilityMod::sizes.first();
    if (first)
        SelectControl1->setLabelSize(first->WidthInches(), first->HeightInches(), QStringLiteral("in"));
    else
        SelectControl1->setLabelSize(4, 6, QStringLiteral("in"));

    // 10. The sample page.
    const QString sample = UtilityMod::extractionImage;
    if (!sample.isEmpty() && QFileInfo(sample).isFile())
        SelectControl1->setImageLocation(sample);

    // 11. Thumbnails come from the editor's canvas.
    AreasPallette1->selCanvas = SelectControl1->editCanvas();
}

void ExtracWindow::Event_Close()
{
    m_closed = true;
    Timer1->setMode(Timer::ModeOff);
    openWindows().removeAll(this);
    openWindows().removeAll(nullptr);
    if (!openWindow()) {
        if (Window1::hasInstance())
            Window1::instance()->extracWinOpen = false;
        CardovelApp::setExtractionDocumentReceiver(nullptr);
    }
    if (s_shared == this)
        s_shared = nullptr;
}

void ExtracWindow::closeWindow()
{
    if (m_closed)
        return;
    Event_Close();
    QDialog::done(saveValues ? QDialog::Accepted : QDialog::Rejected);
    if (m_deleteOnClose)
        deleteLater();
}

void ExtracWindow::closeEvent(QCloseEvent *event)
{
    // The form has no close button; a window manager that offers one anyway
    // gets Cancel, after the same question as Escape.
    event->ignore();
    if (!m_closed && mayDiscard())
        cancelBtn_Action();
}

void ExtracWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // What the window opened with (a remembered sample page, a stored
    // recipe): Escape asks before it throws away anything changed since.
    m_openedWork = workKey();
    // The instructions stand beside this window, which moves over if the
    // screen has room for both only that way; where it has none, this window
    // (shown after them) stays in front, so nothing of it is hidden.
    if (m_instructions && m_instructions->isVisible())
        placeBeside(m_instructions, this);
}

// Escape declines what is asked: the question over the page is answered
// "No" (its counts are taken as they stand); otherwise the window's Cancel
// (or Back) closes it, after asking when that would throw away work done
// here. The question's default, and its Escape, keep the window open.
void ExtracWindow::reject()
{
    if (m_closed)
        return;
    if (repeatsPopup->isVisible()) {
        if (repeatsPopPage->value() == 0)
            repeatsNBtn->click();
        else
            repeatsPopDoneBtn->click();
        return;
    }
    if (mayDiscard())
        cancelBtn->click();
}

bool ExtracWindow::mayDiscard()
{
    if (!holdsWork())
        return true;
    const std::unique_ptr<QMessageBox> box =
        DialogHook::messageBox(this, QMessageBox::Question, discardQuestion(), discardExplanation(),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    DialogHook::exec(box.get());
    return box->clickedButton() == box->button(QMessageBox::Yes);
}

QStringList ExtracWindow::workKey() const
{
    return Extraction::workKey(snapshot()) << QString::number(canvas().PDFPage());
}

bool ExtracWindow::holdsWork() const
{
    return m_placed && workKey() != m_openedWork;
}

QString ExtracWindow::discardQuestion()
{
    return QStringLiteral("Close without saving?");
}

QString ExtracWindow::discardExplanation()
{
    return QStringLiteral("The page, the label frame and the repeats set up in this window will be lost. "
                          "Choose No to go on, and Save to keep them.");
}

// While the question lies over the page, Tab goes round its buttons only.
bool ExtracWindow::focusNextPrevChild(bool next)
{
    if (repeatsPopup->isVisible())
        return focusWithin(repeatsPopup, next);
    return QDialog::focusNextPrevChild(next);
}

bool ExtracWindow::maintenanceTab() const
{
    if (!Window1::hasInstance())
        return false;
    const PagePanel *tabs = Window1::instance()->TabPanel1();
    return tabs && tabs->value() == 1; // the tab panel's Maintenance page
}

void ExtracWindow::cancelBtn_Action()
{
    saveValues = false;
    if (maintenanceTab()) {
        Window1::instance()->retval = 1;
    } else if (Window1::hasInstance()) {
        if (PagePanel *wizard = Window1::instance()->PagePanel3())
            wizard->setValue(18);
    }
    // The instructions window this window showed goes with it, from either entry.
    if (m_instructions)
        m_instructions->close();
    instrWin::closeShared();
    closeWindow();
    // With the instructions gone as well, the window manager would leave
    // the keyboard with no window: it goes back to the main window below.
    if (Window1::hasInstance() && Window1::instance()->isVisible())
        Window1::instance()->activateWindow();
}

void ExtracWindow::Timer1_Action()
{
    if (!platform::optionKeyDown())
        return;
    showingAdv = !showingAdv;
    for (QWidget *w : std::initializer_list<QWidget *>{remMargLbl, tMargFld, lMargFld, topLbl, leftLbl, topLbl1, leftLbl1})
        w->setVisible(showingAdv);
}

// ---------------------------------------------------------------------------
// Splitter and relays

bool ExtracWindow::Event_MouseDown(int, int y)
{
    const int top = PreviewControl1->y();
    if (top < y && y < top + 3)
        resizingPreview = true;
    return true;
}

void ExtracWindow::Event_MouseDrag(int, int y)
{
    if (!resizingPreview)
        return;
    QWidget *E = SelectControl1;
    QWidget *P = PreviewControl1;
    const int barTop = m_sheet->height(); // where the bars begin
    if (E->height() >= 300 && P->height() >= 126 && y < barTop - 126) {
        E->resize(E->width(), y - E->y());
        P->setGeometry(P->x(), y, P->width(), barTop - y);
    }
    if (P->height() < 126) {
        P->resize(P->width(), 126);
        E->resize(E->width(), P->y() - 1);
    }
    if (E->height() < 300) {
        E->resize(E->width(), 300);
        P->setGeometry(P->x(), 301, P->width(), barTop - 301);
    }
}

void ExtracWindow::Event_MouseUp(int, int)
{
    resizingPreview = false;
}

void ExtracWindow::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = m_sheet->mapFrom(this, event->position().toPoint());
    if (Event_MouseDown(at.x(), at.y()))
        event->accept();
}

void ExtracWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = m_sheet->mapFrom(this, event->position().toPoint());
    if (event->buttons() != Qt::NoButton) {
        Event_MouseDrag(at.x(), at.y());
        return;
    }
    const bool over = PreviewControl1->isVisible() && PreviewControl1->geometry().contains(at);
    if (over)
        PreviewControl1_MouseMove(at.x() - PreviewControl1->x(), at.y() - PreviewControl1->y());
    else if (m_overPreview)
        PreviewControl1_MouseExit();
    m_overPreview = over;
}

void ExtracWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = m_sheet->mapFrom(this, event->position().toPoint());
    Event_MouseUp(at.x(), at.y());
}

void ExtracWindow::PreviewControl1_Open()
{
    PreviewControl1->previewCanvas()->setSelectionCanvas(SelectControl1->editCanvas());
}

void ExtracWindow::PreviewControl1_MouseMove(int, int y)
{
    // The preview is disabled as laid out, so the window's own cursor shows.
    setCursor(y < 3 ? Qt::SplitVCursor : Qt::ArrowCursor);
}

void ExtracWindow::PreviewControl1_MouseExit()
{
    setCursor(Qt::ArrowCursor);
}

void ExtracWindow::SelectControl1_RedrewCanvas()
{
    PreviewControl1->previewCanvas()->update();
}

void ExtracWindow::SelectControl1_FileDropped(const QString &extension)
{
    // A page too large for the scale shown comes in at 100 %.
    if (canvas().myScale != leadingNumber(scaleFld->text()))
        showCanvasScale();
    if (canvas().adjusting)
        return;
    if (extension != QLatin1String("pdf") && extension != QLatin1String("PDF"))
        return;
    openRepeatsOverlay();
}

void ExtracWindow::redrawCanvas()
{
    SelectControl1->editCanvas()->update();
}

// ---------------------------------------------------------------------------
// Scale, rotation, barcode lock

void ExtracWindow::setSliderFromField(double value)
{
    const int whole = int(std::trunc(value));
    if (whole >= scaleSlider->minimum() && whole <= scaleSlider->maximum()) {
        scaleSlider->setValue(whole);
        return;
    }
    // Outside the slider's range the slider shows its nearer end, and the
    // typed value stays in the field and reaches the canvas.
    const QSignalBlocker quiet(scaleSlider);
    scaleSlider->setValue(whole);
}

void ExtracWindow::showCanvasScale()
{
    const double shown = canvas().myScale;
    const QSignalBlocker quietField(scaleFld);
    const QSignalBlocker quietSlider(scaleSlider);
    scaleFld->setText(Extraction::plainNumber(shown));
    scaleSlider->setValue(int(std::trunc(shown)));
}

void ExtracWindow::applyScale(double percent)
{
    // The canvas has shown its message; the controls show what it kept.
    if (!SelectControl1->setScale(percent))
        showCanvasScale();
}

std::optional<double> ExtracWindow::typedScale() const
{
    // Any plain number up to the slider's end: the floor is the
    // commit's matter, which has its own message for it.
    const HelperMod::TypedNumber n =
        HelperMod::readTypedNumber(QStringLiteral("scale"), scaleFld->text(), {0, kMostScale, QStringLiteral("%")});
    return n.ok ? std::optional<double>(n.value) : std::nullopt;
}

void ExtracWindow::commitScale()
{
    if (scaleFld->text().isEmpty() || m_refusing)
        return;
    const bool option = platform::optionKeyDown();
    const std::optional<double> typed = typedScale();
    if (!typed) {
        // Not a number, or past the slider's end: the field shows
        // again the scale the page keeps, and the message what was typed.
        const QString message = HelperMod::readTypedNumber(QStringLiteral("scale"), scaleFld->text(),
                                                           scaleRange(option)).message;
        showCanvasScale();
        refuse(message);
        return;
    }
    if (*typed != scaleSlider->value()) {
        if (!option) {
            if (*typed < 50) {
                scaleFld->setText(QStringLiteral("50"));
                refuse(Translator::Localise(belowFiftyMessage()));
            }
        } else if (*typed < 1) {
            // Option lifts the 50 % floor, not every floor: a scale of 0
            // would leave the canvas no picture at all.
            scaleFld->setText(QStringLiteral("1"));
        }
        if (const std::optional<double> now = typedScale())
            setSliderFromField(*now);
    }
    if (const std::optional<double> now = typedScale())
        applyScale(*now);
}

void ExtracWindow::scaleFld_TextChange()
{
    if (scaleFld->text().isEmpty())
        return;
    // Nothing changes while the text is not (yet) a scale the window takes;
    // the commit says why.
    const std::optional<double> value = typedScale();
    if (!value)
        return;
    if (*value != scaleSlider->value()) {
        if (*value < 50)
            return;
        setSliderFromField(*value);
    }
    if (const std::optional<double> now = typedScale())
        applyScale(*now);
}

void ExtracWindow::refuse(const QString &message)
{
    // The box takes the focus from the field it is about: the field's own
    // focus-out must not commit it a second time.
    m_refusing = true;
    DialogHook::msgBox(message);
    m_refusing = false;
}

bool ExtracWindow::scaleFld_KeyDown(const QString &key)
{
    if (isReturn(key))
        commitScale();
    return false;
}

void ExtracWindow::scaleFld_LostFocus()
{
    commitScale();
}

void ExtracWindow::scaleSlider_ValueChanged()
{
    scaleFld->setText(QString::number(scaleSlider->value()));
    applyScale(scaleSlider->value());
}

void ExtracWindow::rotBtn_Action()
{
    rotation += 90;
    if (rotation >= 360)
        rotation = 0;
    SelectControl1->setRotation(rotation);
}

void ExtracWindow::barcodeChk_Action()
{
    if (barcodeChk->isChecked()) {
        scaleFld->setEnabled(false);
        scaleSlider->setEnabled(false);
        scaleSlider->setValue(100);
        DialogHook::msgBox(Translator::Localise(barcodeMessage()));
    } else {
        scaleFld->setEnabled(true);
        scaleSlider->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------
// Label size, units, PDF page

void ExtracWindow::sizesPop_Change()
{
    const int row = sizesPop->ListIndex();
    if (row < 0)
        return;
    const auto size = sizesPop->RowTag(row).value<UtilityMod::LabelSizeRef>();
    if (size)
        SelectControl1->setLabelSize(size->WidthInches(), size->HeightInches(), QStringLiteral("in"));
}

void ExtracWindow::pdfPagePopup_Open()
{
    SelectControl1->editCanvas()->pdfPagesPopup = pdfPagePopup;
}

void ExtracWindow::pdfPagePopup_Change()
{
    canvas().setPDFPage(pdfPagePopup->currentIndex() + 1);
    // A page the canvas could not show leaves it on the page it shows.
    const int shown = int(canvas().PDFPage()) - 1;
    if (pdfPagePopup->currentIndex() != shown && shown < pdfPagePopup->count()) {
        const QSignalBlocker quiet(pdfPagePopup);
        pdfPagePopup->setCurrentIndex(shown);
    }
}

void ExtracWindow::labelWidFld_TextChange()
{
    QString w = labelWidFld->text();
    QString h = labelHeiFld->text();
    if (w.isEmpty() || h.isEmpty()) {
        SelectControl1->setLabelSize(4, 6, QStringLiteral("in"));
        return;
    }
    if (App::isComma == 1) {
        w.replace(QLatin1Char(','), QLatin1Char('.'));
        h.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    SelectControl1->setLabelSize(Extraction::fieldNumber(w), Extraction::fieldNumber(h),
                                 m_inmm0->isChecked() ? QStringLiteral("mm") : QStringLiteral("in"));
}

void ExtracWindow::labelHeiFld_TextChange()
{
    labelWidFld_TextChange();
}

void ExtracWindow::inmm_Action(int index)
{
    if (index == pre)
        return;
    setting = true;
    double values[4] = {Extraction::fieldNumber(labelWidFld->text()), Extraction::fieldNumber(labelHeiFld->text()),
                        Extraction::fieldNumber(tMargFld->text()), Extraction::fieldNumber(lMargFld->text())};
    for (double &v : values)
        v = index == 1 ? v / 25.4 : v * 25.4;
    labelWidFld->setText(hashFormat(values[0]));
    labelHeiFld->setText(hashFormat(values[1]));
    tMargFld->setText(hashFormat(values[2]));
    lMargFld->setText(hashFormat(values[3]));
    setting = false;
    pre = index;
}

// ---------------------------------------------------------------------------
// Margins, crop, page-2 adjustment

void ExtracWindow::tMargFld_TextChange()
{
    if (tMargFld->text().isEmpty() || setting)
        return;
    SelectControl1->setPosition(Extraction::fieldNumber(lMargFld->text()), Extraction::fieldNumber(tMargFld->text()),
                                !m_inmm0->isChecked());
}

void ExtracWindow::lMargFld_TextChange()
{
    if (lMargFld->text().isEmpty() || setting)
        return;
    SelectControl1->setPosition(Extraction::fieldNumber(lMargFld->text()), Extraction::fieldNumber(tMargFld->text()),
                                !m_inmm0->isChecked());
}

void ExtracWindow::cropCheck_Action()
{
    canvas().setCrops(cropCheck->isChecked());
}

void ExtracWindow::Oval1_Paint(QPainter *g)
{
    g->setRenderHint(QPainter::Antialiasing);
    const QRectF area(0.5, 0.5, Oval1->width() - 1.0, Oval1->height() - 1.0);
    g->setBrush(Oval1->palette().color(QPalette::Button));
    g->setPen(Oval1->palette().color(QPalette::Mid));
    g->drawEllipse(area);
}

bool ExtracWindow::Oval1_MouseDown(int, int)
{
    return true;
}

void ExtracWindow::Oval1_MouseUp(int, int)
{
    moreinfo *info = moreinfo::instance();
    info->TextArea1->setPlainText(displayText(Translator::Localise(pageTwoHelp())));
    info->ShowModal();
}

// ---------------------------------------------------------------------------
// Multiple labels

void ExtracWindow::openRepeatsOverlay()
{
    repeatsBack->setGeometry(rect());
    repeatsBack->show();
    repeatsBack->raise();
    // In the middle of the part of the page that shows.
    centreQuestion();
    repeatsPopup->show();
    repeatsPopup->raise();
    // A question above the instructions, also when a PDF handed over to the
    // application raised it while they were in front. Instructions that lie
    // over this window (a small screen) move clear of the question and stay
    // in view beside it; the keyboard stays with the question.
    raise();
    activateWindow();
    if (isVisible() && m_instructions && m_instructions->isVisible()
        && ScreenFit::frameOf(m_instructions).intersects(ScreenFit::frameOf(this)))
        placeBeside(m_instructions, this);
}

void ExtracWindow::repeatBtn_Action()
{
    openRepeatsOverlay();
}

void ExtracWindow::repeatsYBtn_Action()
{
    setMultipleLabels(true);
    repeatsPopPage->setValue(1);
}

void ExtracWindow::repeatsNBtn_Action()
{
    repeatsPopup->hide();
    repeatsBack->hide();
}

bool ExtracWindow::applyCount(TextField *field, bool across)
{
    if (m_refusing)
        return false;
    const QString text = field->text();
    qint64 value = 1;
    if (!text.isEmpty()) {
        const HelperMod::TypedNumber n = HelperMod::readTypedNumber(
            across ? QStringLiteral("number of labels across") : QStringLiteral("number of labels down"), text,
            {double(kMinCount), double(kMaxCount), QString(), true});
        if (!n.ok) {
            // The field shows again what it showed before the refused text
            // was typed; the message quotes that text.
            field->setText(m_acceptedText.value(field));
            refuse(Translator::Localise(n.message));
            return false;
        }
        value = qint64(n.value);
    }
    m_acceptedText.insert(field, text);
    if (across)
        canvas().setAcross(value);
    else
        canvas().setDown(value);
    return true;
}

bool ExtracWindow::accrFld_KeyDown(const QString &key)
{
    if (isReturn(key))
        applyCount(accrFld, true);
    return false;
}

void ExtracWindow::accrFld_LostFocus()
{
    applyCount(accrFld, true);
}

bool ExtracWindow::downFld_KeyDown(const QString &key)
{
    if (isReturn(key))
        applyCount(downFld, false);
    return false;
}

void ExtracWindow::downFld_LostFocus()
{
    applyCount(downFld, false);
}

void ExtracWindow::repeatsPopDoneBtn_Action()
{
    // A refused count keeps the question open on the counts.
    if (!applyCount(accrFld, true) || !applyCount(downFld, false))
        return;
    repeatsBack->move(-repeatsBack->width(), repeatsBack->y());
    repeatsPopup->move(-repeatsPopup->width(), repeatsPopup->y());
    repeatsPopup->hide();
    repeatsBack->hide();
    if (canvas().across() == 1 && canvas().down() == 1)
        setMultipleLabels(false);
}

void ExtracWindow::applyGap(TextField *field, bool horizontal)
{
    if (m_refusing)
        return;
    const QString text = field->text();
    qint64 points = 0;
    if (!text.isEmpty()) {
        const HelperMod::TypedNumber n = HelperMod::readTypedNumber(
            horizontal ? QStringLiteral("horizontal gap") : QStringLiteral("vertical gap"), text,
            {0, UtilityMod::kLongestSheetMM, QStringLiteral("mm")}, decimalMark());
        if (!n.ok) {
            field->setText(m_acceptedText.value(field));
            refuse(Translator::Localise(n.message));
            return;
        }
        points = HelperMod::mmToPx(n.value);
    }
    m_acceptedText.insert(field, text);
    if (horizontal)
        canvas().setHSpace(points);
    else
        canvas().setVSpace(points);
}

bool ExtracWindow::HorizGapFld_KeyDown(const QString &key)
{
    if (isReturn(key))
        applyGap(HorizGapFld, true);
    return false;
}

void ExtracWindow::HorizGapFld_LostFocus()
{
    applyGap(HorizGapFld, true);
}

bool ExtracWindow::VertGapFld_KeyDown(const QString &key)
{
    if (isReturn(key))
        applyGap(VertGapFld, false);
    return false;
}

void ExtracWindow::VertGapFld_LostFocus()
{
    applyGap(VertGapFld, false);
}

void ExtracWindow::setMultipleLabels(bool on)
{
    if (on == m_multipleLabels)
        return;
    m_multipleLabels = on;
    QWidget *E = SelectControl1;
    QWidget *P = PreviewControl1;
    if (on) {
        // Enabled while shown: its scroll bar and the wheel move the row of
        // labels (the splitter's presses still reach the window, which the
        // preview passes on).
        P->setEnabled(true);
        P->show();
        gapCanv->show();
        E->resize(E->width(), E->height() - P->height());
        P->move(P->x(), E->y() + E->height());
        gapCanv->move(gapCanv->x(), E->y() + E->height());
    } else {
        P->hide();
        P->setEnabled(false);
        gapCanv->hide();
        E->resize(E->width(), E->height() + P->height());
        // Parked at the window's foot, out of sight under the bars.
        const int foot = m_sheet->mapFrom(this, QPoint(0, height())).y();
        P->move(P->x(), foot);
        gapCanv->move(gapCanv->x(), foot);
    }
}

void ExtracWindow::repeatsBack_Paint(QPainter *g)
{
    g->fillRect(QRect(QPoint(0, 0), repeatsBack->size()), QColor(0, 0, 0, 128)); // transparency 50
}

bool ExtracWindow::repeatsBack_MouseDown(int, int)
{
    return true;
}

void ExtracWindow::repeatsBack_MouseMove(int, int)
{
    setCursor(Qt::ArrowCursor);
}

void ExtracWindow::repeatsPopup_Paint(QPainter *g)
{
    g->setRenderHint(QPainter::Antialiasing);
    g->setPen(Qt::NoPen);
    g->setBrush(repeatsPopup->palette().color(QPalette::Window));
    g->drawRoundedRect(QRectF(QPointF(0, 0), repeatsPopup->size()), 2.5, 2.5);
}

// ---------------------------------------------------------------------------
// Move sections

void ExtracWindow::moveBtn_Action()
{
    if (AreasPallette1->isVisible())
        return;
    AreasPallette1->show();
    SelectControl1->resize(SelectControl1->width() - AreasPallette1->width(), SelectControl1->height());
    AreasPallette1->move(SelectControl1->x() + SelectControl1->width(), SelectControl1->y());
    AreasPallette1->LoadAreas(canvas().MoveFromRects, canvas().MoveToPoints);
    canvas().setMoveStep(0);
    redrawCanvas();
}

void ExtracWindow::moveBox_Paint(QPainter *g)
{
    g->setRenderHint(QPainter::Antialiasing);
    g->setPen(Qt::NoPen);
    g->setBrush(QColor(231, 231, 231));
    g->drawRoundedRect(QRectF(QPointF(0, 0), moveBox->size()), 2.5, 2.5);
}

void ExtracWindow::moveCheck_Action()
{
    const bool on = moveCheck->isChecked();
    repeatBtn->setEnabled(!on);
    editSectBtn->setEnabled(on);
}

void ExtracWindow::editSectBtn_Action()
{
    moveBtn_Action();
}

void ExtracWindow::movePopCloseBtn_Action()
{
    repeatsBack->move(-repeatsBack->width(), repeatsBack->y());
    moveBox->move(-moveBox->width(), moveBox->y());
    repeatsBack->hide();
    moveBox->hide();
}

void ExtracWindow::SelectControl1_AddedMoveSection(const RectRef &source, const PointRef &destination)
{
    AreasPallette1->AddedArea(source, destination);
}

void ExtracWindow::SelectControl1_MovedMoveSection(int index)
{
    const SelectCanvasModel &c = canvas();
    if (index < 0 || index >= c.MoveFromRects.size() || index >= c.MoveToPoints.size())
        return;
    AreasPallette1->AreasMoved(c.MoveFromRects[index], c.MoveToPoints[index], index);
}

void ExtracWindow::SelectControl1_RemovedMoveSection(int index)
{
    AreasPallette1->RemovedArea(index);
}

void ExtracWindow::SelectControl1_MoveSelectionChanged(int index)
{
    AreasPallette1->ChangeSelection(index);
}

void ExtracWindow::AreasPallette1_AddArea()
{
    canvas().setMoveStep(1);
    redrawCanvas();
}

void ExtracWindow::AreasPallette1_AreasDone()
{
    if (AreasPallette1->isVisible()) {
        canvas().setMoveStep(-1);
        SelectControl1->resize(m_sheet->width(), SelectControl1->height());
        AreasPallette1->move(m_sheet->width(), AreasPallette1->y());
        AreasPallette1->hide();
    }
    redrawCanvas();
}

void ExtracWindow::AreasPallette1_RemoveArea(int index)
{
    SelectCanvasModel &c = canvas();
    if (index < 0 || index >= c.MoveFromRects.size() || index >= c.MoveToPoints.size())
        return;
    c.MoveFromRects.removeAt(index);
    c.MoveToPoints.removeAt(index);
    c.hoverMoveObject = -1;
    c.setMoveStep(0);
    redrawCanvas();
}

void ExtracWindow::AreasPallette1_SelectionChanged(int index)
{
    canvas().hoverMoveObject = index;
    redrawCanvas();
}

// ---------------------------------------------------------------------------
// Save, Load, shipment area, developer preset

Extraction::SaveSnapshot ExtracWindow::snapshot() const
{
    const SelectCanvasModel &c = canvas();
    Extraction::SaveSnapshot s;
    s.image2 = c.image2.size();
    s.image = c.image.size();
    s.pictureLoc = c.pictureLoc;
    s.xPos = c.xPos;
    s.yPos = c.yPos;
    s.labelWid = c.labelWid;
    s.labelHei = c.labelHei;
    s.rotation = rotation;
    // The scale the canvas shows, not the field's text: the field may be
    // empty, or hold a value still being typed.
    s.scaleText = Extraction::plainNumber(c.myScale);
    s.shipment = shipment;
    s.vAdjustText = PDFVAdjustFld->text();
    s.crop = cropCheck->isChecked();
    if (c.cropRect)
        s.cropRect = *c.cropRect;
    s.multipleLabels = m_multipleLabels;
    s.across = c.across();
    s.down = c.down();
    s.hSpace = c.hSpace();
    s.vSpace = c.vSpace();
    s.moveFrom = QList<RectRef>(c.MoveFromRects.cbegin(), c.MoveFromRects.cend());
    s.moveTo = QList<PointRef>(c.MoveToPoints.cbegin(), c.MoveToPoints.cend());
    return s;
}

void ExtracWindow::saveBtn_Action()
{
    if (!UtilityMod::printerVars)
        return;
    // The page 2+ move goes into the recipe as typed: checked first, so a
    // refused value saves nothing.
    if (const QString adjust = PDFVAdjustFld->text().trimmed(); !adjust.isEmpty()) {
        const HelperMod::TypedNumber n = HelperMod::readTypedNumber(
            QStringLiteral("page 2+ vertical adjustment"), adjust,
            {-UtilityMod::kLongestSheetMM, UtilityMod::kLongestSheetMM, QStringLiteral("mm")}, decimalMark());
        if (!n.ok) {
            refuse(Translator::Localise(n.message));
            PDFVAdjustFld->setFocus();
            PDFVAdjustFld->selectAll();
            return;
        }
    }
    const Extraction::SaveResult result = Extraction::saveExtraction(snapshot(), *UtilityMod::printerVars);
    if (!result.message.isEmpty())
        DialogHook::msgBox(displayText(Translator::Localise(result.message)));
    if (!result.extractionImage.isEmpty())
        UtilityMod::extractionImage = result.extractionImage;

    const Extraction::SaveEnding end = Extraction::saveEnding(result.outcome, maintenanceTab(), canvas().adjusting);
    if (end.wizardPage >= 0 && Window1::hasInstance()) {
        if (PagePanel *wizard = Window1::instance()->PagePanel3())
            wizard->setValue(end.wizardPage);
    }
    if (end.closeSharedInstructions) {
        if (m_instructions)
            m_instructions->close();
        instrWin::closeShared();
    }
    if (end.retval >= 0 && Window1::hasInstance())
        Window1::instance()->retval = end.retval;
    if (end.saveValues >= 0)
        saveValues = end.saveValues == 1;
    if (end.openPictureWindow)
        instrWin::savedNotice();
    if (end.closeWindow)
        closeWindow();
}

QString ExtracWindow::shipmentQuestion()
{
    return QStringLiteral("This printer already takes a shipment instructions area from its pages.");
}

QString ExtracWindow::shipmentChoices()
{
    return QStringLiteral("Yes records the place shown now as the shipment instructions area. No removes the "
                          "shipment instructions area, so that only the label is taken. Cancel keeps it as it is.");
}

void ExtracWindow::addShipp_Action()
{
    // An area recorded before (or loaded with the printer's recipe) is
    // replaced or removed only by the user's choice; removing needs no page.
    if (shipment.recorded()) {
        const QMessageBox::StandardButton choice =
            DialogHook::message(this, QMessageBox::Question, Translator::Localise(shipmentQuestion()),
                                Translator::Localise(shipmentChoices()),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        if (choice == QMessageBox::No) {
            shipment = Extraction::ShipmentArea();
            return;
        }
        if (choice != QMessageBox::Yes)
            return;
    }
    const Extraction::SaveSnapshot s = snapshot();
    if (!s.hasPage()) {
        DialogHook::msgBox(Translator::Localise(Extraction::noSampleMessageShipment()));
        return;
    }
    shipment = Extraction::recordShipment(s);
    // Beside this window, whose area it explains.
    placeBeside(instrWin::shipmentNotice(), this);
}

void ExtracWindow::saveBtn1_Action()
{
    if (!UtilityMod::printerVars)
        return;
    const SelectCanvasModel &c = canvas();
    Extraction::PresetInput input;
    input.image2 = c.image2.size();
    input.hasImage = !c.image.isNull();
    input.leftText = lMargFld->text();
    input.topText = tMargFld->text();
    input.millimetres = m_inmm0->isChecked();
    input.scaleText = Extraction::plainNumber(c.myScale);
    input.rotation = rotation;
    input.labelWidIn = c.labelWidIn;
    input.labelHeiIn = c.labelHeiIn;
    input.site = TextField2->text();
    input.name = TextField1->text();
    QVariantList values;
    if (!Extraction::presetRowValues(input, *UtilityMod::printerVars, values)) {
        DialogHook::msgBox(Translator::Localise(Extraction::noSampleMessage()));
        return;
    }
    const UtilityMod::CatalogueResult stored = UtilityMod::insertExtractionPreset(values);
    if (!stored.ok)
        DialogHook::msgBox(Translator::Localise(stored.message));
}

void ExtracWindow::LoadSettings()
{
    SelectCanvasModel &c = canvas();
    c.adjusting = true;
    cancelBtn->setText(QStringLiteral("Cancel"));
    if (!UtilityMod::printerVars)
        return;
    const Extraction::LoadedExtraction l = Extraction::loadExtraction(*UtilityMod::printerVars);
    if (!l.extrac)
        return;

    rotation = l.rotation;
    SelectControl1->setRotation(rotation);
    scaleSlider->setValue(l.sliderValue);
    if (l.scale != double(scaleSlider->value())) {
        // A scale outside the slider's range comes back as it was stored.
        scaleFld->setText(Extraction::plainNumber(l.scale));
        applyScale(l.scale);
    }
    SelectControl1->setLabelSize(l.frameWidthMM, l.frameHeightMM, QStringLiteral("mm"));
    SelectControl1->setStartPosition(HelperMod::pxToMM(l.startX), HelperMod::pxToMM(l.startY), false);
    if (l.crop) {
        cropCheck->setChecked(true);
        if (c.cropRect)
            *c.cropRect = l.cropRect;
    }
    PDFVAdjustFld->setText(l.vAdjustText);
    if (l.repeats) {
        accrFld->setText(l.accrText);
        downFld->setText(l.downText);
        c.setAcross(qBound(kMinCount, l.across, kMaxCount));
        c.setDown(qBound(kMinCount, l.down, kMaxCount));
        HorizGapFld->setText(l.hGapText);
        VertGapFld->setText(l.vGapText);
        for (TextField *field : {accrFld, downFld, HorizGapFld, VertGapFld})
            m_acceptedText.insert(field, field->text());
        c.setHSpace(l.hSpace);
        c.setVSpace(l.vSpace);
        setMultipleLabels(true);
    }
    for (int i = 0; i < l.moveFrom.size() && i < l.moveTo.size(); ++i) {
        c.MoveFromRects.append(l.moveFrom.at(i));
        c.MoveToPoints.append(l.moveTo.at(i));
    }
    shipment = l.shipment;
    redrawCanvas();
}

#include "moc_ExtracWindow.cpp"
