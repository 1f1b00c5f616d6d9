#include "Window1.h"
#include "Window1Form.h"

#include "App.h"
#include "AuthorizationShell.h"
#include "ButtonBox.h"
#include "Controls.h"
#include "Desktop.h"
#include "FormPlace.h"
#include "Pictures.h"
#include "ScreenFit.h"
#include "TabView.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <optional>
#include <tuple>

Q_LOGGING_CATEGORY(lcMainWindow, "cardovel.ui.mainwindow")

// The form's texts name the support address by this mark; the control gets
// the application's one address in its place.
#define SUPPORT_EMAIL "{supportEmail}"
#define POSTAGE_SERVICE "PostPilot"

const char *const Window1::kPostageServiceName = POSTAGE_SERVICE;
const char *const Window1::kSupportEmail = App::kSupportEmail;

namespace {

using namespace Window1Form;

constexpr FormRow kForm[] = {
#include "Window1Form.inc"
};

QString qs(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

Window1 *g_instance = nullptr;

} // namespace

QList<Window1Form::FormRow> Window1Form::rows()
{
    return QList<FormRow>(std::begin(kForm), std::end(kForm));
}

Window1::Window1(QWidget *parent)
    : QMainWindow(parent)
{
    if (!g_instance)
        g_instance = this;
    _Layout();
    CreateControls();
    bindEvents();
    openControls();
    bindMenuHandlers();
    Event_Open();
}

Window1::~Window1()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Window1 *Window1::instance()
{
    if (!g_instance)
        g_instance = new Window1;
    return g_instance;
}

bool Window1::hasInstance()
{
    return g_instance != nullptr;
}

// Window settings: titled, closable, no minimise or zoom button, not
// resizable by the user, 736 x 250.
void Window1::_Layout()
{
    setObjectName(QStringLiteral("Window1"));
    setWindowTitle(QStringLiteral("Cardovel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowFullscreenButtonHint);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->installEventFilter(this);
    // The content keeps the height each tab and page give it; on a screen
    // shorter than that (a laptop at 150 %), it scrolls in the window.
    m_page = ScreenFit::scrollingPage(m_content);
    setCentralWidget(m_page);
    setWindowHeight(kDesignHeight);
}

void Window1::setWindowHeight(int height)
{
    m_height = height;
    m_content->resize(kWidth, height);
    // The whole content where the screen has room; else as much as it has,
    // with a scroll bar beside (or below) the content for the rest.
    const QSize room = ScreenFit::room(this);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_page);
    QSize size(kWidth, height + chromeHeight());
    const bool cutHeight = size.height() > room.height();
    if (cutHeight)
        size.rwidth() += bar;
    if (size.width() > room.width())
        size.rheight() += bar;
    setFixedSize(size.boundedTo(room));
    // A window that is not shown gets its resize event only when it shows;
    // the controls follow at once all the same.
    applyLocks();
}

// Creates every control of the table in its order: parent first, then the
// control with its place, texts and state. Places are in window coordinates
// and become coordinates inside the parent here.
void Window1::CreateControls()
{
    for (const FormRow &row : kForm) {
        const QString name = qs(row.name);
        QWidget *parentWidget = m_content;
        if (*row.parent) {
            QObject *parentObject = m_controls.value(qs(row.parent));
            parentWidget = qobject_cast<QWidget *>(parentObject);
            if (!parentWidget)
                throw ControlClassError(std::string("parent of ") + row.name + " is missing");
            if (row.page >= 0) {
                auto *panel = qobject_cast<PagePanel *>(parentWidget);
                if (!panel || !panel->page(row.page))
                    throw ControlClassError(std::string("page of ") + row.name + " is missing");
                parentWidget = panel->page(row.page);
            }
        }
        const QString text = qs(row.text).replace(QLatin1String(SUPPORT_EMAIL), App::supportEmail());
        QObject *object = nullptr;
        QWidget *widget = nullptr;
        switch (row.cls) {
        case Cls::AuthorizationShell:
            object = new AuthorizationShell;
            object->setParent(this);
            break;
        case Cls::Timer: {
            auto *timer = new Timer(this);
            timer->setPeriod(row.number);
            timer->setMode(Timer::ModeOff);
            object = timer;
            break;
        }
        case Cls::UDPSocket: {
            auto *socket = new UDPSocket(this);
            socket->setPort(row.number);
            socket->setRouterHops(32);
            socket->setSendToSelf(false);
            object = socket;
            break;
        }
        case Cls::BlankToolbar: {
            auto *toolbar = new BlankToolbar(this);
            addToolBar(toolbar);
            // The unified title bar takes the empty toolbar in; it claims no
            // room of the content area.
            toolbar->hide();
            object = toolbar;
            break;
        }
        case Cls::PagePanel:
            widget = new PagePanel(row.number, parentWidget);
            break;
        case Cls::Canvas:
            widget = new Canvas(parentWidget);
            break;
        case Cls::LabelT:
            widget = new LabelT(text, parentWidget);
            break;
        case Cls::Label: {
            auto *label = new Label(parentWidget);
            label->setText(displayText(text));
            widget = label;
            break;
        }
        case Cls::PushButtonT:
            widget = new PushButtonT(text, parentWidget);
            break;
        case Cls::PushButton: {
            auto *button = new PushButton(parentWidget);
            button->setText(text);
            widget = button;
            break;
        }
        case Cls::ProgressWheel:
            widget = new ProgressWheel(parentWidget);
            break;
        case Cls::ProgressBar: {
            auto *bar = new ProgressBar(parentWidget);
            bar->setRange(0, row.number);
            bar->setValue(0);
            widget = bar;
            break;
        }
        case Cls::TabView: {
            auto *tabs = new TabView(parentWidget);
            tabs->InitialNames = QStringLiteral("Install\tprint_add\rMaintenance\tbuild");
            tabs->CornerRadius = 20;
            tabs->FontSize = 22;
            tabs->SelectionType = TabView::Filled;
            tabs->ShowTitles = false;
            // The list is still empty, so this leaves 0 and raises nothing.
            tabs->setSelectedTab(0);
            widget = tabs;
            break;
        }
        case Cls::Listbox: {
            auto *list = new Listbox(row.number, parentWidget);
            if (row.rows) // a list box's "rows" field holds its column widths
                list->setColumnWidths(qs(row.rows));
            widget = list;
            break;
        }
        case Cls::PopupMenu: {
            auto *popup = new PopupMenu(parentWidget);
            // The form writes an ampersand of a row as "&&", as menus
            // escape it; a popup shows its rows as they stand.
            if (row.rows)
                popup->AddRows(qs(row.rows).replace(QLatin1String("&&"), QLatin1String("&")).split('\t'));
            popup->setListIndex(row.listIndex);
            widget = popup;
            break;
        }
        case Cls::TextField: {
            auto *field = new TextField(parentWidget);
            field->setText(text);
            field->setPlaceholderText(qs(row.hint));
            field->setReadOnly(row.flags & ReadOnly);
            if (row.flags & NoFocusRing)
                field->setAttribute(Qt::WA_MacShowFocusRect, false);
            widget = field;
            break;
        }
        case Cls::CheckBox: {
            auto *box = new CheckBox(parentWidget);
            box->setText(text);
            box->setChecked(row.flags & Ticked);
            widget = box;
            break;
        }
        case Cls::SegmentedButton:
            widget = new SegmentedButton(parentWidget);
            break;
        case Cls::ButtonBox: {
            auto *button = new ButtonBox(parentWidget);
            button->Caption = text;
            button->text = text;
            if (row.fontSize)
                button->textSize = row.fontSize;
            widget = button;
            break;
        }
        }
        if (!object)
            object = widget;
        object->setObjectName(name);
        m_controls.insert(name, object);
        m_order.append(name);
        if (!widget)
            continue;

        const QRect design(row.place.left, row.place.top, row.place.width, row.place.height);
        widget->setGeometry(design.translated(-parentWidget->mapTo(m_content, QPoint(0, 0))));
        m_placed.append({widget, design, row.locks});

        if (auto *label = qobject_cast<QLabel *>(widget)) {
            Qt::Alignment align = (row.flags & Centred) ? Qt::AlignHCenter
                : (row.flags & RightAligned)           ? Qt::AlignRight
                                                       : Qt::AlignLeft;
            align |= (row.flags & Multiline) ? Qt::AlignTop : Qt::AlignVCenter;
            label->setAlignment(align);
            label->setWordWrap(row.flags & Multiline);
        }
        if (auto *field = qobject_cast<QLineEdit *>(widget)) {
            if (row.flags & Centred)
                field->setAlignment(Qt::AlignCenter);
            else if (row.flags & RightAligned)
                field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (row.fontSize || (row.flags & Bold)) {
            QFont font = widget->font();
            if (row.fontSize)
                font.setPixelSize(row.fontSize); // a point of the form is one pixel
            font.setBold(row.flags & Bold);
            widget->setFont(font);
        }
        if (row.textColour) {
            QPalette pal = widget->palette();
            pal.setColor(QPalette::WindowText,
                         platform::readableTextColour(QColor::fromRgb(row.textColour), widget->palette()));
            widget->setPalette(pal);
        }
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            button->setProperty("cancel", bool(row.flags & Cancel));
            button->setProperty("default", bool(row.flags & Default));
            button->setAutoDefault(false);
            button->setDefault(row.flags & Default);
        }
        if (row.flags & Transparent) {
            widget->setAttribute(Qt::WA_TranslucentBackground);
            widget->setAutoFillBackground(false);
            widget->setProperty("transparent", true);
        }
        // A member parked outside the window (left, right or above it) is
        // never seen: Tab must not stop on it.
        if ((row.flags & NoFocus) || design.right() < 0 || design.left() >= kWidth || design.bottom() < 0)
            widget->setFocusPolicy(Qt::NoFocus);
        if (row.flags & Disabled)
            widget->setEnabled(false);
        if (row.flags & Hidden)
            widget->setVisible(false);
    }

    // The Maintenance captions of the buttons that only some printers
    // offer read as available exactly when their button is.
    for (const auto &[caption, button] : {std::pair{"Label10", "maintCalibrateBtn"},
                                          std::pair{"Label11", "maintResetPrinterBtn"},
                                          std::pair{"LabelMedType", "butMedType"}})
        followEnabled(qobject_cast<QWidget *>(m_controls.value(QLatin1String(caption))),
                      qobject_cast<QWidget *>(m_controls.value(QLatin1String(button))));

    // The whole-page question's two segments are built after its record.
    SegmentedButton *segments = FullPageLblSeg();
    segments->addSegment(QStringLiteral("Fills Whole Page"), 180, true);
    segments->addSegment(QStringLiteral("Part Of A Larger Page"), 180, false);
    segments->sizeToFit();
    const QColor cue = platform::stateCueColour(MainMod::AccentColor(), palette().color(QPalette::Button));
    segments->setSelectionColours(cue, platform::textOn(cue));
    // The tab bar lies on the main page's top band, a fifth black over the
    // window (Event_Paint): its selected tab stands out from that.
    const QColor window = palette().color(QPalette::Window);
    MainTabs()->CueBackground = QColor::fromRgbF(window.redF() * 0.8, window.greenF() * 0.8, window.blueF() * 0.8);

    orderTabStops();

    mainPanel()->setCurrentIndex(0);
    TabPanel1()->setCurrentIndex(0);
    PagePanel3()->setCurrentIndex(0);
    PagePanel4()->setCurrentIndex(0);
}

namespace {
// Tab's way through the pages that give no order of their own: reading
// order, the question's control first, then the buttons left to right. The
// advanced strip reads as two columns, the command column first. Every other
// page keeps the order of its controls' creation, which is the one its
// layout gives.
const std::initializer_list<const char *> kTabChains[] = {
    {"ribbonNoBtn", "ribbonYesBtn", "backBtn6"},
    {"EditField3", "backBtn7", "nextBtn7"},
    {"FullPageLblSeg", "whatAppBackBtn", "whatAppNextBtn"},
    {"labeltypepop", "backBtn8113111", "backBtn82111"},
    {"ditherpop", "backBtn20", "nextBtn20"},
    {"butMedType", "sendTxt", "sendBtn", "sendFile", "sendBtn1", "debugChk", "delayTxt", "chunkTxt",
     "delChunkSaveBtn", "pauseTxt", "pauseSaveBtn"},
};
} // namespace

void Window1::orderTabStops()
{
    for (const auto &chain : kTabChains) {
        QList<QWidget *> stops;
        for (const char *name : chain) {
            auto *control = qobject_cast<QWidget *>(m_controls.value(QLatin1String(name)));
            // A segmented control is visited segment by segment.
            if (auto *segments = qobject_cast<SegmentedButton *>(control)) {
                for (int i = 0; i < segments->segmentCount(); ++i)
                    stops << segments->segment(i);
            } else {
                stops << control;
            }
        }
        chainTabs(stops);
    }
}

namespace {
// Keeps a caption's enabled state that of its control.
class EnabledFollower : public QObject {
public:
    EnabledFollower(QWidget *caption, QObject *parent) : QObject(parent), m_caption(caption) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && m_caption)
            m_caption->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        return false;
    }

private:
    QPointer<QWidget> m_caption;
};
} // namespace

void Window1::followEnabled(QWidget *caption, QWidget *control)
{
    if (!caption || !control)
        return;
    caption->setEnabled(control->isEnabled());
    control->installEventFilter(new EnabledFollower(caption, control));
}

// Connects each event that the window handles to its handler.
void Window1::bindEvents()
{
    connect(AddPrinterBackBtn(), &QPushButton::clicked, this, [this] { AddPrinterBackBtn_Action(); });
    connect(AdvRect(), &Canvas::Paint, this, &Window1::AdvRect_Paint);
    connect(ChoosePrinterRect(), &Canvas::Paint, this, &Window1::ChoosePrinterRect_Paint);
    connect(EditField5(), &TextField::KeyDown, this, [this](const QString &key, bool *handled) { *handled = EditField5_KeyDown(key); });
    connect(EditField5(), &TextField::TextChange, this, &Window1::EditField5_TextChange);
    // A port typed anew has not been checked: its old message goes.
    connect(EditField6(), &TextField::TextChange, portHintLbl(), &QWidget::hide);
    connect(IPCheckTimer(), &Timer::Action, this, &Window1::IPCheckTimer_Action);
    connect(MainTabs(), &TabView::SelectedTabChanged, this, &Window1::MainTabs_SelectedTabChanged);
    connect(OverlayCanvas(), &Canvas::MouseDown, this, [this](int x, int y, bool *handled) { *handled = OverlayCanvas_MouseDown(x, y); });
    connect(OverlayCanvas(), &Canvas::Paint, this, &Window1::OverlayCanvas_Paint);
    connect(PagePanel3(), &PagePanel::Change, this, &Window1::PagePanel3_Change);
    // Back on the Install tab, or out of the busy page: the wizard's page
    // takes the keyboard as at a page change (it left a control hidden).
    connect(TabPanel1(), &PagePanel::Change, this, &Window1::focusWizardPage);
    connect(mainPanel(), &PagePanel::Change, this, &Window1::focusWizardPage);
    connect(PopupMenu5(), &PopupMenu::Change, this, &Window1::PopupMenu5_Change);
    connect(PopupMenu5(), &PopupMenu::Open, this, &Window1::PopupMenu5_Open);
    connect(PushButton10(), &QPushButton::clicked, this, [this] { PushButton10_Action(); });
    connect(RelPrinterSocket(), &UDPSocket::DataAvailable, this, &Window1::RelPrinterSocket_DataAvailable);
    connect(RelPrinterSocket(), &UDPSocket::Error, this, &Window1::RelPrinterSocket_Error);
    connect(StartBtn(), &PushButton::Action, this, &Window1::StartBtn_Action);
    connect(addPrinterBtn(), &QPushButton::clicked, this, [this] { addPrinterBtn_Action(); });
    connect(advSettBtn(), &QPushButton::clicked, this, [this] { advSettBtn_Action(); });
    connect(amazNoBtn(), &QPushButton::clicked, this, [this] { amazNoBtn_Action(); });
    connect(amazYesBtn(), &QPushButton::clicked, this, [this] { amazYesBtn_Action(); });
    connect(authSh(), &AuthorizationShell::Completed, this, &Window1::authSh_Completed);
    connect(authSh(), &AuthorizationShell::DataAvailable, this, &Window1::authSh_DataAvailable);
    connect(backBtn20(), &QPushButton::clicked, this, [this] { backBtn20_Action(); });
    connect(backBtn3(), &QPushButton::clicked, this, [this] { backBtn3_Action(); });
    connect(backBtn4(), &QPushButton::clicked, this, [this] { backBtn4_Action(); });
    connect(backBtn5(), &QPushButton::clicked, this, [this] { backBtn5_Action(); });
    connect(backBtn6(), &QPushButton::clicked, this, [this] { backBtn6_Action(); });
    connect(backBtn7(), &QPushButton::clicked, this, [this] { backBtn7_Action(); });
    connect(backBtn8(), &QPushButton::clicked, this, [this] { backBtn8_Action(); });
    connect(backBtn81(), &QPushButton::clicked, this, [this] { backBtn81_Action(); });
    connect(backBtn811(), &QPushButton::clicked, this, [this] { backBtn811_Action(); });
    connect(backBtn81111(), &QPushButton::clicked, this, [this] { backBtn81111_Action(); });
    connect(backBtn8112(), &QPushButton::clicked, this, [this] { backBtn8112_Action(); });
    connect(backBtn8113(), &QPushButton::clicked, this, [this] { backBtn8113_Action(); });
    connect(backBtn81131(), &QPushButton::clicked, this, [this] { backBtn81131_Action(); });
    connect(backBtn8113111(), &QPushButton::clicked, this, [this] { backBtn8113111_Action(); });
    connect(backBtn8114(), &QPushButton::clicked, this, [this] { backBtn8114_Action(); });
    connect(backBtn82(), &QPushButton::clicked, this, [this] { backBtn82_Action(); });
    connect(backBtn82111(), &QPushButton::clicked, this, [this] { backBtn82111_Action(); });
    connect(butMedType(), &QPushButton::clicked, this, [this] { butMedType_Action(); });
    connect(completeIcon(), &Canvas::Paint, this, &Window1::completeIcon_Paint);
    connect(connectionPop(), &PopupMenu::Change, this, &Window1::connectionPop_Change);
    connect(connectionPop(), &PopupMenu::Open, this, &Window1::connectionPop_Open);
    connect(courierPop(), &PopupMenu::Open, this, &Window1::courierPop_Open);
    connect(customExtracBtn(), &QPushButton::clicked, this, [this] { customExtracBtn_Action(); });
    connect(custsizebut(), &QPushButton::clicked, this, [this] { custsizebut_Action(); });
    connect(debugChk(), &CheckBox::Action, this, &Window1::debugChk_Action);
    connect(defLblSizBtn(), &QPushButton::clicked, this, [this] { defLblSizBtn_Action(); });
    connect(delChunkSaveBtn(), &QPushButton::clicked, this, [this] { delChunkSaveBtn_Action(); });
    connect(didNotPrintBtn(), &QPushButton::clicked, this, [this] { didNotPrintBtn_Action(); });
    connect(didPrintBtn(), &QPushButton::clicked, this, [this] { didPrintBtn_Action(); });
    connect(extracPresetPop(), &PopupMenu::Change, this, &Window1::extracPresetPop_Change);
    connect(findprinters(), &QPushButton::clicked, this, [this] { findprinters_Action(); });
    connect(instAnotherBtn(), &QPushButton::clicked, this, [this] { instAnotherBtn_Action(); });
    connect(maintAdjDefBtn(), &QPushButton::clicked, this, [this] { maintAdjDefBtn_Action(); });
    connect(maintAdjExtracBtn(), &QPushButton::clicked, this, [this] { maintAdjExtracBtn_Action(); });
    connect(maintAdjPageBtn(), &QPushButton::clicked, this, [this] { maintAdjPageBtn_Action(); });
    connect(maintCalibrateBtn(), &QPushButton::clicked, this, [this] { maintCalibrateBtn_Action(); });
    connect(maintDelBtn(), &QPushButton::clicked, this, [this] { maintDelBtn_Action(); });
    connect(maintExportBtn(), &QPushButton::clicked, this, [this] { maintExportBtn_Action(); });
    connect(maintImportBtn(), &QPushButton::clicked, this, [this] { maintImportBtn_Action(); });
    connect(maintIntNameBtn(), &QPushButton::clicked, this, [this] { maintIntNameBtn_Action(); });
    connect(maintNetBtn(), &QPushButton::clicked, this, [this] { maintNetBtn_Action(); });
    connect(maintQueueBtn(), &QPushButton::clicked, this, [this] { maintQueueBtn_Action(); });
    connect(maintResetPrinterBtn(), &QPushButton::clicked, this, [this] { maintResetPrinterBtn_Action(); });
    connect(maintTestBtn(), &QPushButton::clicked, this, [this] { maintTestBtn_Action(); });
    connect(manufacturerpop(), &PopupMenu::Change, this, &Window1::manufacturerpop_Change);
    connect(manufacturerpop(), &PopupMenu::Open, this, &Window1::manufacturerpop_Open);
    connect(measPop(), &PopupMenu::Change, this, &Window1::measPop_Change);
    connect(measPop(), &PopupMenu::Open, this, &Window1::measPop_Open);
    connect(nextBtn10(), &QPushButton::clicked, this, [this] { nextBtn10_Action(); });
    connect(nextBtn11(), &QPushButton::clicked, this, [this] { nextBtn11_Action(); });
    connect(nextBtn12(), &QPushButton::clicked, this, [this] { nextBtn12_Action(); });
    connect(nextBtn20(), &QPushButton::clicked, this, [this] { nextBtn20_Action(); });
    connect(nextBtn3(), &QPushButton::clicked, this, [this] { nextBtn3_Action(); });
    connect(nextBtn4(), &QPushButton::clicked, this, [this] { nextBtn4_Action(); });
    connect(nextBtn5(), &QPushButton::clicked, this, [this] { nextBtn5_Action(); });
    connect(nextBtn7(), &QPushButton::clicked, this, [this] { nextBtn7_Action(); });
    connect(nextBtn8(), &QPushButton::clicked, this, [this] { nextBtn8_Action(); });
    connect(nextBtn821(), &QPushButton::clicked, this, [this] { nextBtn821_Action(); });
    connect(nextBtn822(), &QPushButton::clicked, this, [this] { nextBtn822_Action(); });
    connect(nextBtn9(), &QPushButton::clicked, this, [this] { nextBtn9_Action(); });
    connect(pauseSaveBtn(), &QPushButton::clicked, this, [this] { pauseSaveBtn_Action(); });
    connect(port(), &PopupMenu::Change, this, &Window1::port_Change);
    connect(printFromSalesForceBackBtn(), &QPushButton::clicked, this, [this] { printFromSalesForceBackBtn_Action(); });
    connect(printFromSalesForceNoBtn(), &QPushButton::clicked, this, [this] { printFromSalesForceNoBtn_Action(); });
    connect(printFromSalesForceYesBtn(), &QPushButton::clicked, this, [this] { printFromSalesForceYesBtn_Action(); });
    connect(printFromUPSNoBtn(), &QPushButton::clicked, this, [this] { printFromUPSNoBtn_Action(); });
    connect(printFromUPSYesBtn(), &QPushButton::clicked, this, [this] { printFromUPSYesBtn_Action(); });
    connect(printerModelPop(), &PopupMenu::Change, this, &Window1::printerModelPop_Change);
    connect(printerModelPop(), &PopupMenu::Open, this, &Window1::printerModelPop_Open);
    connect(printerPop(), &PopupMenu::Change, this, &Window1::printerPop_Change);
    connect(printerPop1(), &PopupMenu::Change, this, &Window1::printerPop1_Change);
    connect(refrBtn(), &QPushButton::clicked, this, [this] { refrBtn_Action(); });
    connect(remLblSizBtn(), &QPushButton::clicked, this, [this] { remLblSizBtn_Action(); });
    connect(ribbonNoBtn(), &QPushButton::clicked, this, [this] { ribbonNoBtn_Action(); });
    connect(ribbonYesBtn(), &QPushButton::clicked, this, [this] { ribbonYesBtn_Action(); });
    connect(sendBtn(), &QPushButton::clicked, this, [this] { sendBtn_Action(); });
    connect(sendBtn1(), &QPushButton::clicked, this, [this] { sendBtn1_Action(); });
    connect(sendFile(), &TextField::MouseDown, this, [this](int x, int y, bool *handled) { *handled = sendFile_MouseDown(x, y); });
    connect(sendFile(), &TextField::MouseUp, this, &Window1::sendFile_MouseUp);
    connect(sizeAddBtn(), &QPushButton::clicked, this, [this] { sizeAddBtn_Action(); });
    connect(sizeCancelBtn(), &QPushButton::clicked, this, [this] { sizeCancelBtn_Action(); });
    connect(sizesLst(), &Listbox::CellBackgroundPaint, this, [this](QPainter *g, int row, int column, bool *handled) { *handled = sizesLst_CellBackgroundPaint(g, row, column); });
    connect(sizesLst(), &Listbox::KeyDown, this, [this](const QString &key, bool *handled) { *handled = sizesLst_KeyDown(key); });
    connect(sizesPop(), &PopupMenu::Change, this, &Window1::sizesPop_Change);
    connect(sizesPop(), &PopupMenu::Open, this, &Window1::sizesPop_Open);
    connect(startNextBtn(), &ButtonBox::Action, this, &Window1::startNextBtn_Action);
    connect(startNextBtn1(), &ButtonBox::Action, this, &Window1::startNextBtn1_Action);
    connect(testAppleBtn(), &QPushButton::clicked, this, [this] { testAppleBtn_Action(); });
    connect(tmPoller(), &Timer::Action, this, &Window1::tmPoller_Action);
    connect(unCompBtn(), &QPushButton::clicked, this, [this] { unCompBtn_Action(); });
    connect(uninstBtn(), &QPushButton::clicked, this, [this] { uninstBtn_Action(); });
    connect(whatAppBackBtn(), &QPushButton::clicked, this, [this] { whatAppBackBtn_Action(); });
    connect(whatAppNextBtn(), &QPushButton::clicked, this, [this] { whatAppNextBtn_Action(); });
}

// Raises the controls' own open handling in creation order: labels and
// buttons localise their texts, the tab bar reads its tab list, popups raise
// Open for their handlers.
void Window1::openControls()
{
    for (const QString &name : std::as_const(m_order)) {
        QObject *object = m_controls.value(name);
        if (auto *label = qobject_cast<LabelT *>(object))
            label->open();
        else if (auto *button = qobject_cast<PushButtonT *>(object))
            button->open();
        else if (auto *tabs = qobject_cast<TabView *>(object))
            tabs->open();
        else if (auto *popup = qobject_cast<PopupMenu *>(object))
            emit popup->Open();
    }
}

// Controls keep their distance to the window edges they are locked to. The
// width never changes, so only the bottom lock acts: a control locked top and
// bottom grows with the window's height, one locked bottom only moves with it.
void Window1::applyLocks()
{
    if (!m_content)
        return;
    const int dh = m_height - kDesignHeight;
    for (const Placed &placed : std::as_const(m_placed)) {
        QRect r = placed.design;
        if (placed.locks & LockBottom) {
            if (placed.locks & LockTop)
                r.setHeight(std::max(0, r.height() + dh));
            else
                r.translate(0, dh);
        }
        QWidget *parent = placed.widget->parentWidget();
        placed.widget->setGeometry(r.translated(-parent->mapTo(m_content, QPoint(0, 0))));
    }
}

bool Window1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Paint) {
        QPainter g(m_content);
        Event_Paint(&g);
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

int Window1::chromeHeight() const
{
    QWidget *bar = menuWidget();
    if (!bar)
        return 0;
    auto *menus = qobject_cast<QMenuBar *>(bar);
    if (menus && menus->isNativeMenuBar())
        return 0; // a desktop that shows the menus apart from the window
    return bar->sizeHint().height();
}

void Window1::setPlace(QWidget *widget, const QRect &place)
{
    const int dh = m_height - kDesignHeight;
    for (Placed &placed : m_placed) {
        if (placed.widget != widget)
            continue;
        QRect design = place;
        if (placed.locks & LockBottom) {
            if (placed.locks & LockTop)
                design.setHeight(place.height() - dh);
            else
                design.translate(0, -dh);
        }
        placed.design = design;
    }
    QWidget *parent = widget->parentWidget();
    widget->setGeometry(place.translated(-parent->mapTo(m_content, QPoint(0, 0))));
}

// Return presses the shown default button (a wizard page's Next), Escape
// the shown button that carries the cancel flag (its Back), as the
// platform's windows do; Return on a button reached with Tab presses that
// button. Return in a field of the size page's own size entry adds that size
// rather than leaving the page.
void Window1::keyPressEvent(QKeyEvent *event)
{
    const char *flag = nullptr;
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn)
        flag = "default";
    else if (event->key() == Qt::Key_Escape)
        flag = "cancel";
    QWidget *sheet = OverlayedControl.data();
    if (sheet && !sheet->isVisible())
        sheet = nullptr;
    if (isReturn) {
        QWidget *focus = QApplication::focusWidget();
        // A button reached with Tab is the one Return means (a segment of a
        // choice is chosen with the arrows: Return goes on to the default).
        if (auto *button = qobject_cast<QPushButton *>(focus);
            button && !button->isCheckable() && button->window() == this && button->isEnabled()
            && isShownOnPage(button) && (!sheet || sheet->isAncestorOf(button))) {
            button->click();
            return;
        }
        for (QWidget *field : {static_cast<QWidget *>(widTxt()), static_cast<QWidget *>(heiTxt()),
                               static_cast<QWidget *>(sizNameFld())})
            if (!sheet && focus && focus == field && sizeAddBtn()->isEnabled() && isShownOnPage(sizeAddBtn())) {
                sizeAddBtn()->click();
                return;
            }
    }
    // A container shown over the window answers the keys with its own
    // buttons; nothing under the veil is pressed.
    if (sheet && flag) {
        for (QPushButton *button : sheet->findChildren<QPushButton *>())
            if (button->property(flag).toBool() && button->isVisibleTo(sheet) && button->isEnabled()) {
                button->click();
                return;
            }
        return;
    }
    if (flag) {
        for (const QString &name : std::as_const(m_order)) {
            auto *button = qobject_cast<QPushButton *>(m_controls.value(name));
            if (button && button->property(flag).toBool() && button->isVisibleTo(this) && button->isEnabled() &&
                isShownOnPage(button)) {
                button->click();
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(event);
}

// Whether every page panel between the widget and the window shows the page
// that holds it (isVisibleTo alone does not know pages of an unshown window).
bool Window1::isShownOnPage(QWidget *widget) const
{
    for (QWidget *w = widget; w && w != m_content; w = w->parentWidget()) {
        if (auto *panel = qobject_cast<QStackedWidget *>(w->parentWidget()))
            if (panel->currentWidget() != w)
                return false;
        if (w != widget && !w->isVisibleTo(m_content) && w->parentWidget() == m_content)
            return false;
    }
    return true;
}

// Left to itself the keyboard stayed on the control of the page left, or
// went on along the chain to the next page's Back: after the network page
// Return on the model page went back.
void Window1::focusWizardPage()
{
    if (mainPanel()->value() != 1 || TabPanel1()->value() != 0 || (OverlayedControl && OverlayedControl->isVisible()))
        return;
    QWidget *page = PagePanel3()->currentWidget();
    if (!page)
        return;
    struct Stop {
        QWidget *widget;
        int rank; // 0 text field, 1 other field, 2 default button
        QPoint at;
    };
    std::optional<Stop> best;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        int rank = -1;
        auto *button = qobject_cast<QPushButton *>(w);
        if (auto *field = qobject_cast<QLineEdit *>(w))
            rank = field->isReadOnly() ? -1 : 0;
        else if (qobject_cast<QComboBox *>(w) || (button && button->isCheckable()))
            rank = 1; // a popup, or a segment of a choice
        else if (button && button->property("default").toBool())
            rank = 2;
        if (rank < 0)
            continue;
        const QPoint at = w->mapTo(m_content, QPoint(0, 0));
        const auto before = [](const Stop &a, int rank, QPoint at) {
            return std::make_tuple(rank, at.y(), at.x()) < std::make_tuple(a.rank, a.at.y(), a.at.x());
        };
        if (!best || before(*best, rank, at))
            best = Stop{w, rank, at};
    }
    // A question without a default (Yes or No) keeps the keyboard on the
    // page itself: Return answers nothing there, and Tab starts at its
    // first control.
    if (!best) {
        page->setFocus(Qt::OtherFocusReason);
        return;
    }
    best->widget->setFocus(Qt::OtherFocusReason);
    if (auto *field = qobject_cast<QLineEdit *>(best->widget))
        field->selectAll();
}

// --- accessors -------------------------------------------------------------

PagePanel *Window1::mainPanel() const { return control<PagePanel>("mainPanel"); }
Canvas *Window1::Rectangle1() const { return control<Canvas>("Rectangle1"); }
LabelT *Window1::checkingInstallLbl() const { return control<LabelT>("checkingInstallLbl"); }
ProgressWheel *Window1::loadCanv() const { return control<ProgressWheel>("loadCanv"); }
PushButtonT *Window1::unCompBtn() const { return control<PushButtonT>("unCompBtn"); }
ProgressBar *Window1::loadBar() const { return control<ProgressBar>("loadBar"); }
PagePanel *Window1::TabPanel1() const { return control<PagePanel>("TabPanel1"); }
PushButtonT *Window1::maintTestBtn() const { return control<PushButtonT>("maintTestBtn"); }
LabelT *Window1::StaticText322() const { return control<LabelT>("StaticText322"); }
PushButtonT *Window1::maintQueueBtn() const { return control<PushButtonT>("maintQueueBtn"); }
LabelT *Window1::StaticText3221() const { return control<LabelT>("StaticText3221"); }
PushButtonT *Window1::maintIntNameBtn() const { return control<PushButtonT>("maintIntNameBtn"); }
LabelT *Window1::StaticText32211() const { return control<LabelT>("StaticText32211"); }
PushButtonT *Window1::maintDelBtn() const { return control<PushButtonT>("maintDelBtn"); }
LabelT *Window1::uninstLbl() const { return control<LabelT>("uninstLbl"); }
PushButtonT *Window1::uninstBtn() const { return control<PushButtonT>("uninstBtn"); }
LabelT *Window1::StaticText3222() const { return control<LabelT>("StaticText3222"); }
PushButtonT *Window1::maintAdjDefBtn() const { return control<PushButtonT>("maintAdjDefBtn"); }
LabelT *Window1::StaticText32221() const { return control<LabelT>("StaticText32221"); }
PushButtonT *Window1::maintAdjExtracBtn() const { return control<PushButtonT>("maintAdjExtracBtn"); }
LabelT *Window1::StaticText32212() const { return control<LabelT>("StaticText32212"); }
PushButtonT *Window1::maintExportBtn() const { return control<PushButtonT>("maintExportBtn"); }
PushButtonT *Window1::maintImportBtn() const { return control<PushButtonT>("maintImportBtn"); }
LabelT *Window1::StaticText32222() const { return control<LabelT>("StaticText32222"); }
PushButtonT *Window1::maintAdjPageBtn() const { return control<PushButtonT>("maintAdjPageBtn"); }
PagePanel *Window1::PagePanel3() const { return control<PagePanel>("PagePanel3"); }
PopupMenu *Window1::connectionPop() const { return control<PopupMenu>("connectionPop"); }
LabelT *Window1::StaticText131() const { return control<LabelT>("StaticText131"); }
PushButtonT *Window1::nextBtn3() const { return control<PushButtonT>("nextBtn3"); }
PushButtonT *Window1::backBtn3() const { return control<PushButtonT>("backBtn3"); }
PagePanel *Window1::PagePanel4() const { return control<PagePanel>("PagePanel4"); }
PushButtonT *Window1::nextBtn4() const { return control<PushButtonT>("nextBtn4"); }
PushButtonT *Window1::backBtn4() const { return control<PushButtonT>("backBtn4"); }
PopupMenu *Window1::printerPop() const { return control<PopupMenu>("printerPop"); }
LabelT *Window1::StaticText1311() const { return control<LabelT>("StaticText1311"); }
LabelT *Window1::collected() const { return control<LabelT>("collected"); }
TextField *Window1::EditField6() const { return control<TextField>("EditField6"); }
LabelT *Window1::StaticText20() const { return control<LabelT>("StaticText20"); }
TextField *Window1::EditField5() const { return control<TextField>("EditField5"); }
LabelT *Window1::StaticText17() const { return control<LabelT>("StaticText17"); }
LabelT *Window1::StaticText18() const { return control<LabelT>("StaticText18"); }
CheckBox *Window1::CheckBox1() const { return control<CheckBox>("CheckBox1"); }
LabelT *Window1::portHintLbl() const { return control<LabelT>("portHintLbl"); }
Canvas *Window1::valIPCanv() const { return control<Canvas>("valIPCanv"); }
PopupMenu *Window1::PopupMenu5() const { return control<PopupMenu>("PopupMenu5"); }
LabelT *Window1::StaticText171() const { return control<LabelT>("StaticText171"); }
PushButtonT *Window1::findprinters() const { return control<PushButtonT>("findprinters"); }
LabelT *Window1::LabelT001() const { return control<LabelT>("LabelT001"); }
PopupMenu *Window1::printerModelPop() const { return control<PopupMenu>("printerModelPop"); }
PushButtonT *Window1::nextBtn5() const { return control<PushButtonT>("nextBtn5"); }
LabelT *Window1::StaticText13111() const { return control<LabelT>("StaticText13111"); }
PushButtonT *Window1::backBtn5() const { return control<PushButtonT>("backBtn5"); }
PushButtonT *Window1::backBtn6() const { return control<PushButtonT>("backBtn6"); }
PushButtonT *Window1::ribbonNoBtn() const { return control<PushButtonT>("ribbonNoBtn"); }
LabelT *Window1::infoLblRibbon() const { return control<LabelT>("infoLblRibbon"); }
PushButtonT *Window1::ribbonYesBtn() const { return control<PushButtonT>("ribbonYesBtn"); }
PushButtonT *Window1::printFromSalesForceNoBtn() const { return control<PushButtonT>("printFromSalesForceNoBtn"); }
LabelT *Window1::printFromSalesForceLbl() const { return control<LabelT>("printFromSalesForceLbl"); }
PushButtonT *Window1::printFromSalesForceYesBtn() const { return control<PushButtonT>("printFromSalesForceYesBtn"); }
PushButtonT *Window1::printFromSalesForceBackBtn() const { return control<PushButtonT>("printFromSalesForceBackBtn"); }
Canvas *Window1::completeIcon() const { return control<Canvas>("completeIcon"); }
LabelT *Window1::instCompLbl() const { return control<LabelT>("instCompLbl"); }
LabelT *Window1::instCompLbl2() const { return control<LabelT>("instCompLbl2"); }
PushButtonT *Window1::instAnotherBtn() const { return control<PushButtonT>("instAnotherBtn"); }
PushButtonT *Window1::backBtn81111() const { return control<PushButtonT>("backBtn81111"); }
TextField *Window1::EditField3() const { return control<TextField>("EditField3"); }
LabelT *Window1::StaticText9() const { return control<LabelT>("StaticText9"); }
PushButtonT *Window1::nextBtn7() const { return control<PushButtonT>("nextBtn7"); }
PushButtonT *Window1::backBtn7() const { return control<PushButtonT>("backBtn7"); }
LabelT *Window1::locationLbl() const { return control<LabelT>("locationLbl"); }
TextField *Window1::EditField4() const { return control<TextField>("EditField4"); }
PushButtonT *Window1::backBtn8() const { return control<PushButtonT>("backBtn8"); }
PushButtonT *Window1::nextBtn8() const { return control<PushButtonT>("nextBtn8"); }
LabelT *Window1::locationLbl112() const { return control<LabelT>("locationLbl112"); }
PushButtonT *Window1::nextBtn821() const { return control<PushButtonT>("nextBtn821"); }
PushButtonT *Window1::backBtn81131() const { return control<PushButtonT>("backBtn81131"); }
PopupMenu *Window1::courierPop() const { return control<PopupMenu>("courierPop"); }
LabelT *Window1::locationLbl1() const { return control<LabelT>("locationLbl1"); }
PushButtonT *Window1::PushButton10() const { return control<PushButtonT>("PushButton10"); }
PushButtonT *Window1::nextBtn10() const { return control<PushButtonT>("nextBtn10"); }
PushButtonT *Window1::backBtn82() const { return control<PushButtonT>("backBtn82"); }
LabelT *Window1::Label1() const { return control<LabelT>("Label1"); }
PushButtonT *Window1::backBtn8113() const { return control<PushButtonT>("backBtn8113"); }
PushButtonT *Window1::nextBtn11() const { return control<PushButtonT>("nextBtn11"); }
PushButtonT *Window1::backBtn811() const { return control<PushButtonT>("backBtn811"); }
LabelT *Window1::locationLbl11() const { return control<LabelT>("locationLbl11"); }
PushButtonT *Window1::customExtracBtn() const { return control<PushButtonT>("customExtracBtn"); }
PopupMenu *Window1::extracPresetPop() const { return control<PopupMenu>("extracPresetPop"); }
LabelT *Window1::Label2() const { return control<LabelT>("Label2"); }
PopupMenu *Window1::pageSizPop() const { return control<PopupMenu>("pageSizPop"); }
LabelT *Window1::locationLbl111() const { return control<LabelT>("locationLbl111"); }
TextField *Window1::nameFld2() const { return control<TextField>("nameFld2"); }
PushButtonT *Window1::nextBtn12() const { return control<PushButtonT>("nextBtn12"); }
PushButtonT *Window1::backBtn8112() const { return control<PushButtonT>("backBtn8112"); }
LabelT *Window1::StaticText16() const { return control<LabelT>("StaticText16"); }
PushButtonT *Window1::AddPrinterBackBtn() const { return control<PushButtonT>("AddPrinterBackBtn"); }
PushButtonT *Window1::addPrinterBtn() const { return control<PushButtonT>("addPrinterBtn"); }
LabelT *Window1::checkingInstallLbl1() const { return control<LabelT>("checkingInstallLbl1"); }
ProgressWheel *Window1::printInstallSpin() const { return control<ProgressWheel>("printInstallSpin"); }
PushButtonT *Window1::didPrintBtn() const { return control<PushButtonT>("didPrintBtn"); }
PushButtonT *Window1::didNotPrintBtn() const { return control<PushButtonT>("didNotPrintBtn"); }
LabelT *Window1::StaticText13112() const { return control<LabelT>("StaticText13112"); }
PopupMenu *Window1::printerPop1() const { return control<PopupMenu>("printerPop1"); }
PushButtonT *Window1::testAppleBtn() const { return control<PushButtonT>("testAppleBtn"); }
PopupMenu *Window1::sizesPop() const { return control<PopupMenu>("sizesPop"); }
PushButtonT *Window1::nextBtn9() const { return control<PushButtonT>("nextBtn9"); }
PushButtonT *Window1::backBtn81() const { return control<PushButtonT>("backBtn81"); }
PushButtonT *Window1::sizeAddBtn() const { return control<PushButtonT>("sizeAddBtn"); }
LabelT *Window1::sizeDesclbl() const { return control<LabelT>("sizeDesclbl"); }
PopupMenu *Window1::measPop() const { return control<PopupMenu>("measPop"); }
TextField *Window1::heiTxt() const { return control<TextField>("heiTxt"); }
TextField *Window1::widTxt() const { return control<TextField>("widTxt"); }
TextField *Window1::sizNameFld() const { return control<TextField>("sizNameFld"); }
PushButtonT *Window1::sizeCancelBtn() const { return control<PushButtonT>("sizeCancelBtn"); }
LabelT *Window1::labelSizeListLbl() const { return control<LabelT>("labelSizeListLbl"); }
Listbox *Window1::sizesLst() const { return control<Listbox>("sizesLst"); }
LabelT *Window1::Label3() const { return control<LabelT>("Label3"); }
PushButtonT *Window1::defLblSizBtn() const { return control<PushButtonT>("defLblSizBtn"); }
PushButtonT *Window1::custsizebut() const { return control<PushButtonT>("custsizebut"); }
PushButtonT *Window1::remLblSizBtn() const { return control<PushButtonT>("remLblSizBtn"); }
LabelT *Window1::startLbl1() const { return control<LabelT>("startLbl1"); }
PushButtonT *Window1::nextBtn822() const { return control<PushButtonT>("nextBtn822"); }
Label *Window1::Label16() const { return control<Label>("Label16"); }
PushButtonT *Window1::backBtn8114() const { return control<PushButtonT>("backBtn8114"); }
PushButton *Window1::StartBtn() const { return control<PushButton>("StartBtn"); }
PopupMenu *Window1::manufacturerpop() const { return control<PopupMenu>("manufacturerpop"); }
LabelT *Window1::startLbl3() const { return control<LabelT>("startLbl3"); }
PushButtonT *Window1::whatAppBackBtn() const { return control<PushButtonT>("whatAppBackBtn"); }
LabelT *Window1::locationLbl1121() const { return control<LabelT>("locationLbl1121"); }
PushButtonT *Window1::backBtn8113111() const { return control<PushButtonT>("backBtn8113111"); }
PushButtonT *Window1::backBtn82111() const { return control<PushButtonT>("backBtn82111"); }
PopupMenu *Window1::labeltypepop() const { return control<PopupMenu>("labeltypepop"); }
LabelT *Window1::locationLbl11211() const { return control<LabelT>("locationLbl11211"); }
PushButtonT *Window1::backBtn20() const { return control<PushButtonT>("backBtn20"); }
PushButtonT *Window1::nextBtn20() const { return control<PushButtonT>("nextBtn20"); }
PopupMenu *Window1::ditherpop() const { return control<PopupMenu>("ditherpop"); }
LabelT *Window1::locationLbl112111() const { return control<LabelT>("locationLbl112111"); }
LabelT *Window1::locationLbl112112() const { return control<LabelT>("locationLbl112112"); }
PushButtonT *Window1::amazNoBtn() const { return control<PushButtonT>("amazNoBtn"); }
PushButtonT *Window1::amazYesBtn() const { return control<PushButtonT>("amazYesBtn"); }
Canvas *Window1::upsCanv() const { return control<Canvas>("upsCanv"); }
PushButtonT *Window1::printFromUPSNoBtn() const { return control<PushButtonT>("printFromUPSNoBtn"); }
PushButtonT *Window1::printFromUPSYesBtn() const { return control<PushButtonT>("printFromUPSYesBtn"); }
LabelT *Window1::printFromUPSLbl() const { return control<LabelT>("printFromUPSLbl"); }
PushButtonT *Window1::whatAppNextBtn() const { return control<PushButtonT>("whatAppNextBtn"); }
SegmentedButton *Window1::FullPageLblSeg() const { return control<SegmentedButton>("FullPageLblSeg"); }
LabelT *Window1::StaticText32() const { return control<LabelT>("StaticText32"); }
LabelT *Window1::Label10() const { return control<LabelT>("Label10"); }
PushButtonT *Window1::maintCalibrateBtn() const { return control<PushButtonT>("maintCalibrateBtn"); }
LabelT *Window1::Label11() const { return control<LabelT>("Label11"); }
PushButtonT *Window1::maintResetPrinterBtn() const { return control<PushButtonT>("maintResetPrinterBtn"); }
Canvas *Window1::ChoosePrinterRect() const { return control<Canvas>("ChoosePrinterRect"); }
PushButtonT *Window1::refrBtn() const { return control<PushButtonT>("refrBtn"); }
PopupMenu *Window1::port() const { return control<PopupMenu>("port"); }
LabelT *Window1::StaticText31() const { return control<LabelT>("StaticText31"); }
ProgressWheel *Window1::portloader() const { return control<ProgressWheel>("portloader"); }
LabelT *Window1::LabelT1() const { return control<LabelT>("LabelT1"); }
PushButtonT *Window1::maintNetBtn() const { return control<PushButtonT>("maintNetBtn"); }
LabelT *Window1::LabelMedType() const { return control<LabelT>("LabelMedType"); }
PushButtonT *Window1::butMedType() const { return control<PushButtonT>("butMedType"); }
LabelT *Window1::demoTxt1() const { return control<LabelT>("demoTxt1"); }
TabView *Window1::MainTabs() const { return control<TabView>("MainTabs"); }
Listbox *Window1::ListBox1() const { return control<Listbox>("ListBox1"); }
Listbox *Window1::ListBox2() const { return control<Listbox>("ListBox2"); }
AuthorizationShell *Window1::authSh() const { return control<AuthorizationShell>("authSh"); }
Timer *Window1::tmPoller() const { return control<Timer>("tmPoller"); }
LabelT *Window1::titleTxt() const { return control<LabelT>("titleTxt"); }
Timer *Window1::IPCheckTimer() const { return control<Timer>("IPCheckTimer"); }
PopupMenu *Window1::PopupMenu3() const { return control<PopupMenu>("PopupMenu3"); }
PushButtonT *Window1::advSettBtn() const { return control<PushButtonT>("advSettBtn"); }
LabelT *Window1::makeLbl() const { return control<LabelT>("makeLbl"); }
UDPSocket *Window1::RelPrinterSocket() const { return control<UDPSocket>("RelPrinterSocket"); }
Canvas *Window1::OverlayCanvas() const { return control<Canvas>("OverlayCanvas"); }
Label *Window1::Label15() const { return control<Label>("Label15"); }
Canvas *Window1::AdvRect() const { return control<Canvas>("AdvRect"); }
PushButtonT *Window1::pauseSaveBtn() const { return control<PushButtonT>("pauseSaveBtn"); }
TextField *Window1::pauseTxt() const { return control<TextField>("pauseTxt"); }
LabelT *Window1::pauseLbl() const { return control<LabelT>("pauseLbl"); }
PushButtonT *Window1::delChunkSaveBtn() const { return control<PushButtonT>("delChunkSaveBtn"); }
TextField *Window1::chunkTxt() const { return control<TextField>("chunkTxt"); }
LabelT *Window1::chunkLbl() const { return control<LabelT>("chunkLbl"); }
TextField *Window1::delayTxt() const { return control<TextField>("delayTxt"); }
LabelT *Window1::delayLbl() const { return control<LabelT>("delayLbl"); }
CheckBox *Window1::debugChk() const { return control<CheckBox>("debugChk"); }
LabelT *Window1::debugLbl() const { return control<LabelT>("debugLbl"); }
PushButtonT *Window1::sendBtn() const { return control<PushButtonT>("sendBtn"); }
TextField *Window1::sendTxt() const { return control<TextField>("sendTxt"); }
LabelT *Window1::sendLbl() const { return control<LabelT>("sendLbl"); }
PushButtonT *Window1::sendBtn1() const { return control<PushButtonT>("sendBtn1"); }
LabelT *Window1::sendLbl1() const { return control<LabelT>("sendLbl1"); }
TextField *Window1::sendFile() const { return control<TextField>("sendFile"); }
LabelT *Window1::sendLbl2() const { return control<LabelT>("sendLbl2"); }
ButtonBox *Window1::startNextBtn1() const { return control<ButtonBox>("startNextBtn1"); }
LabelT *Window1::startLbl2() const { return control<LabelT>("startLbl2"); }
ButtonBox *Window1::startNextBtn() const { return control<ButtonBox>("startNextBtn"); }
BlankToolbar *Window1::BlankToolbar1() const { return control<BlankToolbar>("BlankToolbar1"); }
PopupMenu *Window1::courierPop1() const { return control<PopupMenu>("courierPop1"); }

#include "moc_Window1.cpp"
