#include "printerSelWindow.h"

#include "AddressCheck.h"
#include "App.h"
#include "AvailablePrinter.h"
#include "Controls.h"
#include "Desktop.h"
#include "DialogHook.h"
#include "DiscoveryUi.h"
#include "FormControls.h"
#include "FormPlace.h"
#include "ImportSteps.h"
#include "Listings.h"
#include "Pictures.h"
#include "ProtocolRows.h"
#include "PrinterVars.h"
#include "QueueNames.h"
#include "SmallWindows.h"
#include "TabView.h"
#include "Window1.h"
#include "WizardPages.h"
#include "WizardUi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <iterator>

using UtilityMod::Keys;

QPointer<printerSelWindow> printerSelWindow::s_instance;

namespace {

// Pages of MainTabs and panels of PagePanel1, counted from 0.
enum Page { kConnectionPage = 0, kPrinterPage = 1, kNamePage = 2, kInstallPage = 3 };
enum Panel { kListPanel = 0, kNetworkPanel = 1 };
constexpr int kWidth = 662, kHeight = 250;
// The tab bar's Install tab and the wizard's installation progress page.
constexpr int kInstallTab = 0;

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

UtilityMod::PrinterVars &record()
{
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    return *UtilityMod::printerVars;
}

// The form gives font sizes in points, each one pixel.
QFont formFont(const QString &family, int points)
{
    QFont f = family.isEmpty() ? QFont() : QFont(family);
    if (points > 0)
        f.setPixelSize(points); // a point of the form is one pixel
    return f;
}

QLabel *label(QWidget *parent, const char *name, QPoint origin, QRect r, const QString &text, bool centred,
              bool wraps)
{
    auto *l = place(new QLabel(text, parent), name, r, origin);
    l->setFont(formFont(QString(), 12));
    l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    l->setWordWrap(wraps);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    return l;
}

QPushButton *button(QWidget *parent, const char *name, QPoint origin, int x, int y, int w, const QString &caption)
{
    auto *b = place(new QPushButton(caption, parent), name, {x, y, w, 20}, origin);
    b->setFont(formFont(QStringLiteral("Arial"), 0));
    // Return presses the shown page's forward button (pageShown), not the
    // button Tab left the keyboard on.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

TextField *field(QWidget *parent, const char *name, QPoint origin, QRect r, const QString &text)
{
    auto *f = place(new TextField(parent), name, r, origin);
    f->setFont(formFont(QString(), 12));
    f->setText(text);
    return f;
}

// Disables a set of buttons for its lifetime, then enables them again.
class BusyButtons {
public:
    explicit BusyButtons(std::initializer_list<QWidget *> buttons)
    {
        for (QWidget *b : buttons) {
            b->setEnabled(false);
            m_buttons.append(b);
        }
    }
    ~BusyButtons()
    {
        for (QWidget *b : m_buttons)
            if (b)
                b->setEnabled(true);
    }

private:
    QList<QPointer<QWidget>> m_buttons;
};

} // namespace

printerSelWindow *printerSelWindow::instance()
{
    if (!s_instance)
        new printerSelWindow(); // becomes s_instance as it is built
    return s_instance;
}

printerSelWindow *printerSelWindow::current()
{
    return s_instance;
}

int printerSelWindow::ShowModal()
{
    return DialogHook::exec(this);
}

printerSelWindow::printerSelWindow()
    // An ordinary framed dialog over the main window: a frameless sheet read
    // as part of the Maintenance page it lay on.
    : QDialog(Window1::hasInstance() ? Window1::instance() : nullptr, Qt::Dialog)
{
    s_instance = this;
    setObjectName(QStringLiteral("printerSelWindow"));
    setWindowTitle(QStringLiteral("Select Printer To Install With Imported Settings"));
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    setFixedSize(kWidth, kHeight);

    const QPoint window(0, 0);
    Rectangle5 = place(new Canvas(this), "Rectangle5", {0, 0, 662, 49}, window);
    Label2 = place(new QLabel(QStringLiteral("Select Printer To Install With Imported Settings"), this), "Label2", {20, 15, 622, 23}, window);
    Label2->setFont(formFont(QStringLiteral("Helvetica"), 18));
    Label2->setWordWrap(true);
    Label2->setTextInteractionFlags(Qt::NoTextInteraction);
    Label2->setStyleSheet(QStringLiteral("color: rgb(255, 254, 254); background: transparent;"));

    MainTabs = place(new PagePanel(4, this), "MainTabs", {0, 49, 662, 202}, window);
    const QPoint tabs(0, 49);
    QWidget *page1 = MainTabs->page(kConnectionPage);
    QWidget *page2 = MainTabs->page(kPrinterPage);
    QWidget *page3 = MainTabs->page(kNamePage);
    QWidget *page4 = MainTabs->page(kInstallPage);

    nextBtn = button(page1, "nextBtn", tabs, 306, 211, 100, QStringLiteral("Next"));
    cancelBtn = button(page1, "cancelBtn", tabs, 194, 211, 100, QStringLiteral("Cancel"));
    connectionPop = place(new PopupMenu(page1), "connectionPop", {171, 112, 256, 20}, tabs);
    connectionPop->setFont(formFont(QString(), 12));
    Label1 = label(page1, "Label1", tabs, QRect(66, 69, 467, 31),
                   QStringLiteral("What type of connection is your printer using?"), true, false);

    backBtn1 = button(page2, "backBtn1", tabs, 216, 211, 100, QStringLiteral("Back"));
    PagePanel1 = place(new PagePanel(2, page2), "PagePanel1", {28, 56, 614, 150}, tabs);
    const QPoint panel(28, 56);
    QWidget *list = PagePanel1->page(kListPanel);
    QWidget *network = PagePanel1->page(kNetworkPanel);
    printerPop = place(new PopupMenu(list), "printerPop", {170, 107, 256, 20}, panel);
    printerPop->setFont(formFont(QString(), 12));
    Label3 = label(list, "Label3", panel, QRect(65, 64, 467, 31),
                   QStringLiteral("Please select your printer from the list below"), true, false);
    Label7 = label(network, "Label7", panel, QRect(40, 112, 208, 19), QStringLiteral("Choose Network Connection Type"),
                   false, false);
    Label5 = label(network, "Label5", panel, QRect(48, 145, 208, 19), QStringLiteral("Type an address for the printer."),
                   false, false);
    TextField2 = field(network, "TextField2", panel, QRect(277, 144, 256, 20), QString());
    PopupMenu1 = place(new PopupMenu(network), "PopupMenu1", {278, 112, 256, 20}, panel);
    valIPCanv = place(new Canvas(network), "valIPCanv", {541, 141, 25, 25}, panel);
    Label4 = label(network, "Label4", panel, QRect(48, 180, 200, 17), QStringLiteral("Type a queue name."), false, false);
    TextField1 = field(network, "TextField1", panel, QRect(278, 177, 142, 20), QStringLiteral("Printer_0"));
    CheckBox1 = place(new CheckBox(network), "CheckBox1", {432, 177, 102, 20}, panel);
    CheckBox1->setText(QStringLiteral("Use Default"));
    CheckBox1->setFont(formFont(QString(), 12));
    CheckBox1->setChecked(true);
    portHintLbl = label(network, "portHintLbl", panel, QRect(432, 177, 182, 20), QString(), false, false);
    portHintLbl->hide();
    findprinters = place(new PushButtonT(QStringLiteral("Find Network Printers"), network), "findprinters", {278, 76, 253, 20}, panel);
    findprinters->setFont(formFont(QStringLiteral("Helvetica Neue"), 0));
    findprinters->setAutoDefault(false);
    Label10 = label(network, "Label10", panel, QRect(48, 78, 200, 19), QStringLiteral("Click To Find Networked Printers"),
                    false, false);
    nextBtn1 = button(page2, "nextBtn1", tabs, 328, 211, 100, QStringLiteral("Next"));

    TextField3 = field(page3, "TextField3", tabs, QRect(172, 99, 256, 24), QStringLiteral("My Printer"));
    TextField3->setFont(formFont(QStringLiteral("Helvetica Neue"), 12));
    nextBtn2 = button(page3, "nextBtn2", tabs, 306, 211, 100, QStringLiteral("Next"));
    backBtn2 = button(page3, "backBtn2", tabs, 194, 211, 100, QStringLiteral("Back"));
    Label9 = label(page3, "Label9", tabs, QRect(20, 69, 560, 18),
                   QStringLiteral("Please type a name for your printer below, or use the default one shown."), true, true);

    backBtn3 = button(page4, "backBtn3", tabs, 250, 211, 100, QStringLiteral("Back"));
    Label8 = label(page4, "Label8", tabs, QRect(59, 69, 482, 18),
                   QStringLiteral("Click \"Install Printer\" to finish the printer installation."), true, true);
    RoundRectangle1 = place(new QFrame(page4), "RoundRectangle1", {223, 99, 154, 41}, tabs);
    RoundRectangle1->setStyleSheet(QStringLiteral(
        "QFrame#RoundRectangle1 { border: 3px solid rgb(71, 180, 74); border-radius: 8px; background: white; }"));
    addPrinterBtn = place(new QPushButton(QStringLiteral("Install Printer"), RoundRectangle1), "addPrinterBtn", {233, 109, 134, 20}, QPoint(223, 99));
    addPrinterBtn->setFont(formFont(QString(), 12));
    addPrinterBtn->setAutoDefault(false);

    // Keyboard focus on the network panel: the address before the protocol,
    // although the protocol stands above it.
    setTabOrder(TextField2, PopupMenu1);
    setTabOrder(PopupMenu1, TextField1);
    setTabOrder(TextField1, CheckBox1);
    setTabOrder(CheckBox1, findprinters);

    connect(Rectangle5, &Canvas::Paint, this, &printerSelWindow::Rectangle5_Paint);
    connect(nextBtn, &QPushButton::clicked, this, &printerSelWindow::nextBtn_Action);
    connect(cancelBtn, &QPushButton::clicked, this, &printerSelWindow::cancelBtn_Action);
    connect(connectionPop, &PopupMenu::Open, this, &printerSelWindow::connectionPop_Open);
    connect(backBtn1, &QPushButton::clicked, this, &printerSelWindow::backBtn1_Action);
    connect(printerPop, &PopupMenu::Change, this, &printerSelWindow::printerPop_Change);
    connect(TextField2, &TextField::TextChange, this, &printerSelWindow::TextField2_TextChange);
    connect(TextField2, &TextField::KeyDown, this,
            [this](const QString &key, bool *handled) { *handled = TextField2_KeyDown(key); });
    // A port typed anew has not been checked: its old message goes.
    connect(TextField1, &TextField::TextChange, portHintLbl, &QWidget::hide);
    connect(MainTabs, &PagePanel::Change, this, &printerSelWindow::pageShown);
    connect(PopupMenu1, &PopupMenu::Open, this, &printerSelWindow::PopupMenu1_Open);
    connect(PopupMenu1, &PopupMenu::Change, this, &printerSelWindow::PopupMenu1_Change);
    connect(findprinters, &QPushButton::clicked, this, &printerSelWindow::findprinters_Action);
    connect(nextBtn1, &QPushButton::clicked, this, &printerSelWindow::nextBtn1_Action);
    connect(nextBtn2, &QPushButton::clicked, this, &printerSelWindow::nextBtn2_Action);
    connect(backBtn2, &QPushButton::clicked, this, &printerSelWindow::backBtn2_Action);
    connect(backBtn3, &QPushButton::clicked, this, &printerSelWindow::backBtn3_Action);
    connect(addPrinterBtn, &QPushButton::clicked, this, &printerSelWindow::addPrinterBtn_Action);

    // The network printer chooser writes into the shared instance's fields.
    DriverMod::setImportWindowTarget([] {
        printerSelWindow *w = printerSelWindow::current();
        return w ? DriverMod::ChooserTarget{w->TextField2, w->PopupMenu1} : DriverMod::ChooserTarget{};
    });

    // The open events of the controls that fill themselves.
    MainTabs->setValue(kConnectionPage);
    PagePanel1->setValue(kListPanel);
    connectionPop_Open();
    PopupMenu1_Open();
    findprinters->open();
    pageShown();
}

void printerSelWindow::pageShown()
{
    struct PageKeys {
        QPushButton *forward;
        QWidget *first;
    };
    const bool network = PagePanel1->value() == kNetworkPanel;
    const PageKeys pages[] = {
        {nextBtn, connectionPop},
        {nextBtn1, network ? static_cast<QWidget *>(TextField2) : static_cast<QWidget *>(printerPop)},
        {nextBtn2, TextField3},
        {addPrinterBtn, addPrinterBtn},
    };
    const int page = MainTabs->value();
    if (page < 0 || page >= int(std::size(pages)))
        return;
    // One default per dialog: setting it takes it from the page left.
    pages[page].forward->setDefault(true);
    QWidget *first = pages[page].first->isEnabled() ? pages[page].first : pages[page].forward;
    first->setFocus(Qt::OtherFocusReason);
    if (auto *field = qobject_cast<QLineEdit *>(first))
        field->selectAll();
}

void printerSelWindow::Rectangle5_Paint(QPainter *g)
{
    // The title band, dark enough for the white title on this desktop.
    g->fillRect(QRect(QPoint(0, 0), Rectangle5->size()), platform::titleBandShade());
}

// --- connection step ----------------------------------------------------------

void printerSelWindow::connectionPop_Open()
{
    connectionPop->AddRows(ImportSteps::connectionRows());
    connectionPop->setListIndex(0);
}

void printerSelWindow::nextBtn_Action()
{
    UtilityMod::PrinterVars &r = record();
    const QString text = connectionPop->Text();
    r.setValue(Keys::Connection, text);
    bool moveOn = true;
    // The searches yield to the event loop; a second Next or a Cancel meanwhile
    // would run a second search or close the window under the first.
    BusyButtons busy{nextBtn, cancelBtn};

    if (same(text, ImportSteps::kUsbRow)) {
        r.setValue(Keys::Connection, QStringLiteral("USB"));
        moveOn = UtilityMod::GetAvailableUSBPrinters();
        if (!moveOn) {
            DialogHook::msgBox(Wizard::noPrintersMessage(Wizard::Listing::Usb));
        } else {
            printerPop->DeleteAllRows();
            for (const UtilityMod::AvailablePrinterRef &printer : UtilityMod::AvailablePrinters->records()) {
                // The keyboard as it is when each row is added.
                const bool control = platform::controlKeyDown();
                printerPop->AddRow(Wizard::printerRowText(Wizard::Listing::Usb, *printer, control),
                                   QVariant::fromValue(printer));
            }
            printerPop->setListIndex(0);
        }
        PagePanel1->setValue(kListPanel);
    } else if (same(text, ImportSteps::kBonjourRow)) {
        r.setValue(Keys::Connection, QStringLiteral("Bonjour"));
        moveOn = Window1Discovery::getbackendsbonjour(*Window1::instance(), printerPop);
        if (!moveOn)
            DialogHook::msgBox(Wizard::noPrintersMessage(Wizard::Listing::Bonjour));
        PagePanel1->setValue(kListPanel);
    } else {
        PagePanel1->setValue(kNetworkPanel);
        TextField1->setText(QStringLiteral("9100"));
        Label4->setText(QStringLiteral("Type a queue name."));
        // Raises the row's settings on every visit, also when row 0 was
        // already selected, so the panel and "Connection" match the row.
        PopupMenu1->setListIndex(0);
    }
    if (moveOn)
        advance(1);
}

void printerSelWindow::cancelBtn_Action()
{
    closeWindow();
}

void printerSelWindow::backBtn1_Action()
{
    advance(-1);
}

void printerSelWindow::printerPop_Change()
{
    if (printerPop->ListIndex() < 0)
        return;
    UtilityMod::PrinterVars &r = record();
    const QString text = printerPop->Text();
    const bool ups = UtilityMod::readsAsOne(r, Keys::UPS);
    TextField3->setText(ImportSteps::proposedName(text, ups));
    if (ups)
        return;
    if (same(r.textOr(Keys::Connection), "Bonjour"))
        r.setValue(Keys::QueueName, ImportSteps::bonjourQueueName(text));
}

// --- network printer step -------------------------------------------------------

void printerSelWindow::PopupMenu1_Open()
{
    PopupMenu1->AddRows(ImportSteps::protocolRows(App::driverType));
}

void printerSelWindow::PopupMenu1_Change()
{
    findprinters->setVisible(true);
    if (PagePanel1->value() != kNetworkPanel)
        return;
    const ImportSteps::ProtocolSettings &row = ImportSteps::protocolSettings(PopupMenu1->Text());
    record().setValue(Keys::Connection, QLatin1String(row.connection));
    TextField1->setVisible(row.queueShown);
    TextField1->setText(QLatin1String(row.queueText));
    if (row.caption)
        Label4->setText(QLatin1String(row.caption));
    Label4->setVisible(row.caption != nullptr);
    CheckBox1->setVisible(row.useDefaultShown);
    findprinters->setVisible(row.findShown);
    portHintLbl->hide();
}

bool printerSelWindow::rawPortTaken()
{
    if (!same(PopupMenu1->Text(), Protocols::kRawRow))
        return true;
    const QString problem = AddressCheck::rawPortProblem(TextField1->text());
    portHintLbl->setText(QString::fromUtf8(AddressCheck::kRawPortHint));
    portHintLbl->setToolTip(problem);
    portHintLbl->setVisible(!problem.isEmpty());
    if (problem.isEmpty())
        return true;
    TextField1->setFocus(Qt::OtherFocusReason);
    TextField1->selectAll();
    return false;
}

void printerSelWindow::TextField2_TextChange()
{
    // The mark told of the address as it was checked: a changed address has
    // not been checked, and a tick left beside it would vouch for it.
    valIPCanv->setBackdrop(QPixmap());
    valIPCanv->setToolTip(QString());
    m_mark = Mark::Blank;
}

// Return checks the typed address and stays on the page: the key goes no
// further, to the page's Next.
bool printerSelWindow::TextField2_KeyDown(const QString &key)
{
    if (key != QLatin1String("\r"))
        return false;
    if (nextBtn1->isEnabled())
        checkprinterip();
    return true;
}

void printerSelWindow::findprinters_Action()
{
    // The sweep keeps the event loop running; the step must not move on or
    // back under it.
    BusyButtons busy{nextBtn1, backBtn1, findprinters};
    DriverMod::loadnetworkprinters(PopupMenu1, 1);
}

void printerSelWindow::nextBtn1_Action()
{
    UtilityMod::PrinterVars &r = record();
    const QString connection = r.textOr(Keys::Connection);

    if (!same(connection, "USB") && !same(connection, "Bonjour")) {
        // A port that is no port is said beside its field, before the
        // address is judged or knocked on at a port of nothing.
        if (!rawPortTaken())
            return;
        const QString address = TextField2->text().trimmed();
        if (!WizardUi::acceptTypedAddress(r, address, TextField1->text().trimmed(), CheckBox1->isChecked()))
            return;
        if (!same(connection, "SMB")) {
            const QString outcome = checkprinterip();
            if (m_mark == Mark::Exclaim) {
                DialogHook::message(this, QMessageBox::Warning, QStringLiteral("Printer is not responding"), outcome,
                                    QMessageBox::Ok, QMessageBox::Ok);
                return;
            }
        }
        r.setValue(Keys::Address, address);
        r.setValue(Keys::QueueName, TextField1->text().trimmed());
        advance(1);
        return;
    }

    const int row = printerPop->ListIndex();
    const UtilityMod::AvailablePrinterRef printer =
        row < 0 ? nullptr : printerPop->RowTag(row).value<UtilityMod::AvailablePrinterRef>();
    // Without a printer there is nothing to install: the page stays.
    const QString backend = WizardUi::acceptChosenPrinter(connection, printerPop->Text(), printer, r);
    if (backend.isEmpty())
        return;
    r.setValue(Keys::Backend, backend);
    const QString address = printer->Name.trimmed();
    r.setValue(Keys::Address, address);
    if (same(connection, "Bonjour") && address.contains(QLatin1Char('@')))
        r.setValue(Keys::isShared, true);
    advance(1);
}

// --- address probe ---------------------------------------------------------------

QString printerSelWindow::checkconnection(const QString &host, const QString &port)
{
    return AddressCheck::checkconnection(host, port);
}

QString printerSelWindow::checkprinterip()
{
    if (!rawPortTaken()) {
        valIPCanv->setBackdrop(QPixmap());
        valIPCanv->setToolTip(QString());
        m_mark = Mark::Blank;
        return portHintLbl->toolTip();
    }
    auto *wait = new waitWin;
    wait->mainLbl->setText(QStringLiteral("Checking connection to printer\n\nPlease Wait"));
    // Next and Back wait for the outcome: a second probe or a page change
    // must not start under this one.
    nextBtn1->setEnabled(false);
    backBtn1->setEnabled(false);
    // Drawn before the attempt holds the event loop for up to five seconds.
    wait->showDrawn();

    QString result = QLatin1String(ImportSteps::kCannotCheck);
    const QString address = TextField2->text();
    if (const std::optional<QString> port = ImportSteps::probePort(PopupMenu1->Text(), address)) {
        const QString outcome = checkconnection(ImportSteps::splitAddress(address).host, *port);
        const AddressCheck::Mark mark = AddressCheck::markForOutcome(outcome);
        const QPixmap *picture = mark.ok ? _x_tick::tick() : _x_exclaim::exclaim();
        valIPCanv->setBackdrop(picture ? *picture : QPixmap());
        valIPCanv->setToolTip(mark.helpText);
        m_mark = mark.ok ? Mark::Tick : Mark::Exclaim;
        result = valIPCanv->toolTip();
    }

    wait->Close();
    nextBtn1->setEnabled(true);
    backBtn1->setEnabled(true);
    return result;
}

// --- naming and hand-over ---------------------------------------------------------

void printerSelWindow::nextBtn2_Action()
{
    // The wizard's name rule, the CUPS queue rule for the queue the name
    // makes, and its question before an installed printer is replaced.
    if (WizardUi::acceptPrinterName(this, TextField3))
        advance(1);
}

void printerSelWindow::backBtn2_Action()
{
    advance(-1);
}

void printerSelWindow::backBtn3_Action()
{
    advance(-1);
}

void printerSelWindow::addPrinterBtn_Action()
{
    hide();
    Window1 *main = Window1::instance();
    // The imported model, before anything on the main window runs.
    const QString modelName = record().textOr(Keys::Model);
    main->PagePanel3()->setValue(Wizard::kInstallingPage);
    main->printInstallSpin()->show();
    ProgressWheelExtension::StartAnimation(main->printInstallSpin());
    // Before the tab changes: its handler would otherwise reset the record
    // to its defaults and the wizard to its first page.
    main->dontReload = true;
    main->MainTabs()->setSelectedTab(kInstallTab);
    PopupMenu *models = main->printerModelPop();
    for (int row = 0; row < models->ListCount(); ++row) {
        if (models->List(row).compare(modelName, Qt::CaseInsensitive) == 0)
            models->setListIndex(row);
    }
    main->addPrinterBtn()->click();
    closeWindow();
}

// --- window -------------------------------------------------------------------

void printerSelWindow::advance(int by)
{
    MainTabs->setValue(MainTabs->value() + by);
}

void printerSelWindow::reject()
{
    switch (MainTabs->value()) {
    case kConnectionPage:
        if (cancelBtn->isEnabled())
            cancelBtn_Action();
        break;
    case kPrinterPage:
        if (backBtn1->isEnabled())
            backBtn1_Action();
        break;
    case kNamePage:
        backBtn2_Action();
        break;
    default:
        backBtn3_Action();
        break;
    }
}

// The frame's close box gives up the import, as Cancel does.
void printerSelWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        event->ignore();
        cancelBtn_Action();
        return;
    }
    QDialog::closeEvent(event);
}

void printerSelWindow::closeWindow()
{
    m_closing = true;
    QDialog::done(QDialog::Rejected);
    // Closing discards the window; the next import builds a fresh one.
    if (s_instance == this)
        s_instance = nullptr;
    deleteLater();
}

#include "moc_printerSelWindow.cpp"
