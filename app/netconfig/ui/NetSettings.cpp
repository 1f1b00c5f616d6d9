/*
 * Builds and runs the wizard that collects a printer's wired or wireless network settings. The
 * controls are the only store of what the user enters: moving between pages clears no text, and
 * entries() takes a snapshot of them when a check or the build needs one. Next goes through pages
 * 0, 1, 2 when wired and 0, 2, 3 when wireless, and Back retraces the same path. On the last page
 * of either path, MakeNetworkSettings() builds the commands, asks for consent and hands the job to
 * the queue. The connection type can be changed on page 0 only, so later steps can read it again
 * and get the same answer.
 */
#include "NetSettings.h"

#include "App.h"
#include "DialogHook.h"
#include "FormPlace.h"
#include "FormControls.h"
#include "JobPurge.h"
#include "PrinterVars.h"
#include "QueueConfig.h"
#include "SmallWindows.h"
#include "Window1.h"

#include <QButtonGroup>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using UtilityMod::Keys;

// --- address entry control ---------------------------------------------------

IPFld::IPFld(QWidget *parent) : QWidget(parent)
{
    resize(179, 22);
    // The container takes no focus itself, so Tab goes straight to the four line edits inside it.
    setFocusPolicy(Qt::NoFocus);
    static const char *const fieldName[4] = {"OneFld", "TwoFld", "ThreeFld", "FourFld"};
    static const int fieldLeft[4] = {0, 46, 92, 138};
    static const char *const dotName[3] = {"Label1", "Label2", "Label3"};
    static const int dotLeft[3] = {41, 87, 133};
    // One validator serves all four fields and is owned by this widget. It limits the length and
    // allows digits only, not the range: 999 can be typed, and is left for addressPageProblem() to
    // refuse. Zero digits must be acceptable too, or a field could not be emptied.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = place(new QLineEdit(this), fieldName[i], {fieldLeft[i], 0, 40, 22});
        m_fields[i]->setAlignment(Qt::AlignCenter);
        // The grey 0 is only a hint and is not part of text(). A field left untouched counts as
        // empty, so a part that is zero has to be typed.
        m_fields[i]->setPlaceholderText(QStringLiteral("0"));
        m_fields[i]->setValidator(digits);
        if (i < 3) // top 1 keeps the dot inside the 22-high control
            m_dots[i] = place(new QLabel(QStringLiteral("."), this), dotName[i], {dotLeft[i], 1, 7, 20});
    }
    // Creation order is the tab order: the four fields, the dots never.
}

// Joins the parts without filling in or checking anything. With 10, nothing, 0 and 1 in the fields
// the result is "10..0.1", so an omitted part stays visible to the check that follows.
QString IPFld::StringValue() const
{
    return m_fields[0]->text() + QLatin1Char('.') + m_fields[1]->text() + QLatin1Char('.') + m_fields[2]->text()
        + QLatin1Char('.') + m_fields[3]->text();
}

// --- the wizard's form -------------------------------------------------------

namespace {

// Every place below is the form's, in the wizard's own coordinates; origin is
// the top left of the control's parent within the wizard (none for the pages
// of mainPanelPnl, which fills the wizard from its corner).

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &r, QPoint origin = QPoint(),
              int pointSize = 0, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = place(new QLabel(text, parent), name, r, origin);
    l->setAlignment(align);
    // Size 0 leaves the label with the font it inherited.
    if (pointSize > 0) {
        QFont f = l->font();
        f.setPixelSize(pointSize); // a point of the form is one pixel
        l->setFont(f);
    }
    return l;
}

// A caption to the left of its control, right-aligned.
QLabel *caption(QWidget *parent, const char *name, const QString &text, int left, int width, int top,
                QPoint origin = QPoint())
{
    return label(parent, name, text, QRect(left, top, width, 22), origin, 0, Qt::AlignRight | Qt::AlignVCenter);
}

QFrame *separator(QWidget *parent, const char *name, const QRect &r, QPoint origin = QPoint())
{
    auto *line = place(new QFrame(parent), name, r, origin);
    line->setFrameShape(QFrame::HLine);
    return line;
}

// The block every page opens with: a heading, a sub-heading and a line.
struct Heading {
    // The three members are object names for the widgets, not the words shown; those are passed to
    // heading() separately.
    const char *title;
    const char *subtitle;
    const char *line;
};

// The rectangles are used with no origin, so the page must start at the wizard's top left corner.
// That holds for the pages of mainPanelPnl, but not for those of IPPanel.
void heading(QWidget *page, const Heading &names, const QString &title, const QString &subtitle)
{
    label(page, names.title, title, QRect(20, 11, 314, 20), QPoint(), 16);
    label(page, names.subtitle, subtitle, QRect(20, 32, 314, 20), QPoint(), 13);
    separator(page, names.line, QRect(0, 62, 354, 4));
}

QLineEdit *field(QWidget *parent, const char *name, const QRect &r, QPoint origin = QPoint(),
                 const QString &text = QString())
{
    return place(new QLineEdit(text, parent), name, r, origin);
}

// Keys and pass phrases show while they are typed and are hidden afterwards.
QLineEdit *secretField(QWidget *parent, const char *name, const QRect &r)
{
    QLineEdit *f = field(parent, name, r);
    // The echo mode changes only what is drawn. text() still returns the real characters, and that
    // is what entries() reads.
    f->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    return f;
}

// The rows are added before the index is set, so that the index has a row to select. Some callers'
// rows are later read by number and others by their text, so reordering or rewording rows can
// change what the command builder receives.
PopupMenu *popup(QWidget *parent, const char *name, const QStringList &rows, int row, const QRect &r,
                 QPoint origin = QPoint())
{
    auto *p = new PopupMenu(parent);
    p->AddRows(rows);
    p->setListIndex(row);
    return place(p, name, r, origin);
}

// A two-member radio set: one exclusive group, member 0 selected. Each member
// is named after its set and its index, as the form's indexed sets are.
void radioSet(QWidget *parent, const char *name, QRadioButton *(&members)[2], const QString &first,
              const QString &second, const QRect &firstPlace, const QRect &secondPlace)
{
    // The button ids equal the array indexes. The group belongs to the parent widget, so it lives
    // as long as the buttons it keeps exclusive.
    auto *group = new QButtonGroup(parent);
    // The set name and digit give, for example, "NetType0". The temporary byte array lives until
    // the end of this statement, so its pointer is valid throughout the call to place().
    members[0] = place(new QRadioButton(first, parent), (QByteArray(name) + '0').constData(), firstPlace);
    members[1] = place(new QRadioButton(second, parent), (QByteArray(name) + '1').constData(), secondPlace);
    group->addButton(members[0], 0);
    group->addButton(members[1], 1);
    members[0]->setChecked(true);
}

const QStringList kBands = {QStringLiteral("802.11 b/g (2.4 GHz)"), QStringLiteral("802.11 b/g/n (2.4 GHz)"),
                            QStringLiteral("802.11 a/b/g/n (2.4 GHz / 5 GHz)"), QStringLiteral("802.11 a/n (5 GHz)")};

} // namespace

// Creates all pages at once, so every control pointer is set before a handler can run and
// entries() can read each field whichever path was taken. The starting choices are wired, internal
// server, DHCP and hex keys, the same as the defaults of NetworkEntries.
NetSettings::NetSettings(QWidget *parent) : QWidget(parent)
{
    setFixedSize(548, 506);
    // Without this the corners outside the rounded rectangle of paintEvent() would be filled
    // instead of letting the window behind show through.
    setAttribute(Qt::WA_TranslucentBackground);

    mainPanelPnl = place(new PagePanel(5, this), "mainPanelPnl", {0, 0, 548, 462});
    QWidget *p0 = mainPanelPnl->page(0);
    QWidget *p1 = mainPanelPnl->page(1);
    QWidget *p2 = mainPanelPnl->page(2);
    QWidget *p3 = mainPanelPnl->page(3);

    // Page 0: connectivity type.
    heading(p0, {"Label2", "Label3", "Separator1"}, QStringLiteral("Connectivity type"),
            QStringLiteral("Select the type of connection to set up"));
    label(p0, "Label23", QStringLiteral("The printer must be connected by USB to do this!"), QRect(45, 92, 457, 20),
          QPoint(), 13, Qt::AlignCenter);
    radioSet(p0, "NetType", NetType, QStringLiteral("Wired/Ethernet"), QStringLiteral("Wireless"),
             QRect(219, 139, 200, 20), QRect(219, 171, 200, 20));

    // Page 1: print server type.
    heading(p1, {"Label4", "Label5", "Separator2"}, QStringLiteral("Print Server Type"),
            QStringLiteral("Select the type of wired print server"));
    radioSet(p1, "ServTypRad", ServTypRad, QStringLiteral("Internal Vivoz Print Server (built into the printer)"),
             QStringLiteral("External Vivoz Print Server (attached to the printer)"), QRect(111, 120, 420, 20),
             QRect(111, 152, 420, 20));

    // Page 2: IP address.
    heading(p2, {"Label6", "Label7", "Separator3"}, QStringLiteral("IP Address"),
            QStringLiteral("Select how the printer will obtain an IP Address"));
    radioSet(p2, "IPTypeRad", IPTypeRad, QStringLiteral("DHCP"), QStringLiteral("Static"), QRect(158, 78, 200, 20),
             QRect(158, 110, 200, 20));
    caption(p2, "HostLbl", QStringLiteral("Hostname:"), 90, 136, 143);
    HostFld = field(p2, "HostFld", QRect(233, 143, 147, 22));
    // Three alternatives share this area below the IP type: page 0 stays blank for wired DHCP,
    // page 1 takes static addresses, and page 2 takes the client identifier for wireless DHCP.
    // ipPanelPage() gives the same mapping.
    IPPanel = place(new PagePanel(3, p2), "IPPanel", {0, 175, 548, 135});
    // Read after the panel has been placed, since it is the origin for everything inside it. The
    // address field with top 203, for example, stands 28 pixels below the panel's top at 175.
    const QPoint ipPanel = IPPanel->pos();
    QWidget *staticPage = IPPanel->page(1);
    caption(staticPage, "IPSetLbl", QStringLiteral("IP Settings"), 90, 136, 175, ipPanel);
    separator(staticPage, "IPSep", QRect(230, 186, 214, 4), ipPanel);
    caption(staticPage, "IPLbl1", QStringLiteral("IP Address:"), 90, 136, 203, ipPanel);
    IPAddFld = place(new IPFld(staticPage), "IPAddFld", {230, 203, 179, 22}, ipPanel);
    caption(staticPage, "IPLbl2", QStringLiteral("Subnet Mask:"), 90, 136, 232, ipPanel);
    SubFld = place(new IPFld(staticPage), "SubFld", {230, 232, 179, 22}, ipPanel);
    caption(staticPage, "IPLbl3", QStringLiteral("Default gateway:"), 90, 136, 261, ipPanel);
    GateFld = place(new IPFld(staticPage), "GateFld", {230, 261, 179, 22}, ipPanel);
    QWidget *clientPage = IPPanel->page(2);
    caption(clientPage, "ClientIDLbl", QStringLiteral("Client ID Settings"), 90, 136, 175, ipPanel);
    separator(clientPage, "ClientIDSep", QRect(230, 187, 214, 4), ipPanel);
    caption(clientPage, "ClientIDEnaLbl", QStringLiteral("Enabled:"), 90, 136, 204, ipPanel);
    ClientIDEnPop = popup(clientPage, "ClientIDEnPop", {QStringLiteral("Off"), QStringLiteral("On")}, 0,
                          QRect(234, 205, 147, 22), ipPanel);
    caption(clientPage, "ClientIDTypLbl", QStringLiteral("Type:"), 90, 136, 232, ipPanel);
    // The row number goes into clientIdType as it is, so the order here must stay MAC, ASCII, HEX.
    ClientIDTypPop = popup(clientPage, "ClientIDTypPop",
                           {QStringLiteral("MAC Address"), QStringLiteral("User defined ASCII"),
                            QStringLiteral("User defined HEX")},
                           0, QRect(234, 233, 147, 22), ipPanel);
    caption(clientPage, "ClientIDPreLbl", QStringLiteral("Prefix:"), 90, 136, 259, ipPanel);
    ClientIDPreFld = field(clientPage, "ClientIDPreFld", QRect(234, 259, 147, 22), ipPanel);
    caption(clientPage, "ClientIDSufLbl", QStringLiteral("Suffix:"), 90, 136, 288, ipPanel);
    ClientIDSufFld = field(clientPage, "ClientIDSufFld", QRect(234, 287, 147, 22), ipPanel);

    // Page 3: wireless settings.
    heading(p3, {"Label21", "Label22", "Separator7"}, QStringLiteral("Wireless Settings"),
            QStringLiteral("Enter Network Details"));
    caption(p3, "WIFIBandLbl", QStringLiteral("Band:"), 114, 161, 78);
    WIFIBandPop = popup(p3, "WIFIBandPop", kBands, 1, QRect(280, 80, 207, 22));
    WIFICAreaLbl = caption(p3, "WIFICAreaLbl", QStringLiteral("Country Area:"), 114, 161, 108);
    WIFICareaPop = popup(p3, "WIFICareaPop", kBands, 1, QRect(280, 110, 206, 22));
    WIFIchlistLbl = caption(p3, "WIFIchlistLbl", QStringLiteral("Channel List (Optional):"), 114, 161, 137);
    WIFIchlistFld = field(p3, "WIFIchlistFld", QRect(280, 137, 206, 22));
    for (QWidget *hidden : std::initializer_list<QWidget *>{WIFICAreaLbl, WIFICareaPop, WIFIchlistLbl, WIFIchlistFld})
        hidden->hide();
    caption(p3, "WIFISSIDLbl", QStringLiteral("ESSID:"), 114, 161, 168);
    WIFISSIDFld = field(p3, "WIFISSIDFld", QRect(280, 168, 206, 22), QPoint(), QStringLiteral("125"));
    caption(p3, "WIFISecModeLbl", QStringLiteral("Security Mode:"), 114, 161, 198);
    // The chosen row's text, not its number, goes into securityMode, and WIFISecModePop_Change()
    // compares against the last row's exact wording. Rewording a row means changing the code that
    // reads it as well.
    WIFISecModePop = popup(p3, "WIFISecModePop",
                           {QStringLiteral("None"), QStringLiteral("WEP 40-bit"), QStringLiteral("WEP 128-bit"),
                            QStringLiteral("WPA-PSK/WPA2-PSK")},
                           0, QRect(280, 199, 147, 22));
    caption(p3, "WIFIAuthTypLbl", QStringLiteral("Authentication Type:"), 114, 161, 230);
    WIFIAuthTypPop = popup(p3, "WIFIAuthTypPop", {QStringLiteral("Open"), QStringLiteral("Shared")}, 0,
                           QRect(280, 232, 147, 22));
    caption(p3, "WIFIWepindLbl", QStringLiteral("WEP Index"), 114, 161, 263);
    // The captions count from 1 but the row number counts from 0: choosing "2" puts 1 into
    // wepIndex.
    WIFIwepindPop = popup(p3, "WIFIwepindPop",
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, 0,
                          QRect(280, 264, 147, 22));
    WIFIKeyStorageLbl = caption(p3, "WIFIKeyStorageLbl", QStringLiteral("Encryption Key Storage:"), 114, 161, 293);
    radioSet(p3, "WIFIKeyStorageRad", WIFIKeyStorageRad, QStringLiteral("Hex"), QStringLiteral("String"),
             QRect(280, 293, 52, 20), QRect(332, 293, 97, 20));
    WIFIKeyLbl = caption(p3, "WIFIKeyLbl", QStringLiteral("Key 1:"), 114, 161, 323);
    // This field has two uses: it holds WEP key 1, or the pass phrase when WPA is chosen. Changing
    // the security mode keeps its text.
    WIFIKeyFld = secretField(p3, "WIFIKeyFld", QRect(280, 323, 206, 22));
    WIFIKeyLbl2 = caption(p3, "WIFIKeyLbl2", QStringLiteral("Key 2:"), 114, 161, 356);
    WIFIKeyFld2 = secretField(p3, "WIFIKeyFld2", QRect(280, 355, 206, 22));
    WIFIKeyLbl3 = caption(p3, "WIFIKeyLbl3", QStringLiteral("Key 3:"), 114, 161, 388);
    WIFIKeyFld3 = secretField(p3, "WIFIKeyFld3", QRect(280, 387, 206, 22));
    WIFIKeyLbl4 = caption(p3, "WIFIKeyLbl4", QStringLiteral("Key 4:"), 114, 161, 419);
    WIFIKeyFld4 = secretField(p3, "WIFIKeyFld4", QRect(280, 419, 206, 22));

    // Made after the pages: Tab reads each page first, then its Cancel
    // (Back) and Next (Save), as they stand; the main window presses them
    // for Escape and Return.
    CancelBtn = place(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", {356, 474, 80, 20});
    SaveBtn = place(new QPushButton(QStringLiteral("Next"), this), "SaveBtn", {448, 474, 80, 20});
    CancelBtn->setProperty("cancel", true);
    SaveBtn->setProperty("default", true);

    // Handlers come last, so the initial values above run none of them.
    connect(SaveBtn, &QPushButton::clicked, this, &NetSettings::SaveBtn_Action);
    connect(CancelBtn, &QPushButton::clicked, this, &NetSettings::CancelBtn_Action);
    connect(mainPanelPnl, &PagePanel::Change, this, &NetSettings::mainPanelPnl_Change);
    // clicked comes from the user's action and not from setChecked(), so code that selects an IP
    // type itself must also set the page of IPPanel, as SaveBtn_Action() does.
    connect(IPTypeRad[0], &QRadioButton::clicked, this, [this] { IPTypeRad_Action(0); });
    connect(IPTypeRad[1], &QRadioButton::clicked, this, [this] { IPTypeRad_Action(1); });
    connect(WIFISecModePop, &PopupMenu::Change, this, &NetSettings::WIFISecModePop_Change);
}

// Paints the white body of the wizard; the area outside the rounded corners is left untouched.
void NetSettings::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    // Corner arcs 20 wide and high: radius 10.
    g.drawRoundedRect(QRectF(0, 0, width(), height()), 10, 10);
}

// Static addresses win for both connection types. With DHCP, wired gives the blank page 0 and
// wireless gives the client identifier page 2.
int NetSettings::ipPanelPage() const
{
    if (IPTypeRad[1]->isChecked())
        return 1;
    return NetType[0]->isChecked() ? 0 : 2;
}

// Why the chosen printer cannot be set up here: the settings go to its queue,
// and only a printer connected by USB keeps answering while its network
// settings change. Empty when it is (or its connection is not recorded).
QString NetSettings::notConnectedByUsb() const
{
    // The comparison ignores case and surrounding blanks, so " usb " passes.
    const QString connection = UtilityMod::printerVars->textOr(Keys::Connection).trimmed();
    if (connection.isEmpty() || connection.compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0)
        return QString();
    // The message names the printer by gname, or by gport when it has no name. Without a main
    // window the name is left empty rather than creating one.
    Window1 *main = Window1::hasInstance() ? Window1::instance() : nullptr;
    const QString printer = main ? (main->gname.isEmpty() ? main->gport : main->gname) : QString();
    // Both values are put in by a single arg() call, so a printer name that happens to contain
    // "%2" is not itself replaced by the connection.
    return QStringLiteral("The printer must be connected by USB to do this!\n\n\"%1\" is connected by %2. Connect "
                          "the printer by USB, set it up as a USB printer and choose that one on the Maintenance tab.")
        .arg(printer, connection);
}

// Handles Next, Setup and the step between pages, depending on the page showing. A failed check
// shows its reason and returns before any page changes, so the user stays beside the fields to
// correct.
void NetSettings::SaveBtn_Action()
{
    const bool wired = NetType[0]->isChecked();
    switch (mainPanelPnl->value()) {
    case 0:
        if (const QString why = notConnectedByUsb(); !why.isEmpty()) {
            DialogHook::msgBox(why);
            return;
        }
        if (wired) {
            mainPanelPnl->setValue(1);
            IPPanel->setValue(0);
        } else {
            // The panel follows the IP type chosen, so what shows is what is sent.
            IPPanel->setValue(ipPanelPage());
            mainPanelPnl->setValue(2);
        }
        break;
    case 1:
        // Leaving the server page selects DHCP each time, also when the user went back from a
        // static address. The panel and the radio button are set together because setChecked()
        // does not run IPTypeRad_Action(). The static address fields keep their text.
        IPPanel->setValue(0);
        IPTypeRad[0]->setChecked(true);
        mainPanelPnl->setValue(2);
        break;
    case 2:
        // The address page's fields are checked here, where they were typed,
        // before the wireless page is asked.
        if (const QString why = NetConfig::addressPageProblem(entries()); !why.isEmpty()) {
            DialogHook::msgBox(why);
            return;
        }
        // For a wired printer the address page is the last one, so the button sends here; a
        // wireless one still needs its network details.
        if (wired)
            MakeNetworkSettings();
        else
            mainPanelPnl->setValue(3);
        break;
    case 3:
        // No separate page check is needed here: the build repeats the checks, and
        // MakeNetworkSettings() shows its refusal and leaves the wizard open.
        MakeNetworkSettings();
        break;
    default:
        break;
    }
}

// Goes one page back, or closes the wizard from page 0. Wireless skipped the server page on the
// way in, so it returns from page 2 straight to page 0; from page 3 both rules lead to page 2.
void NetSettings::CancelBtn_Action()
{
    const int page = mainPanelPnl->value();
    if (page == 0)
        closeWizard();
    else if (page == 2 && NetType[1]->isChecked())
        mainPanelPnl->setValue(0);
    else
        mainPanelPnl->setValue(page - 1);
}

// Keeps the button captions in step with the page: "Setup" appears only where the next press
// sends, which is page 2 when wired and page 3 when wireless. It does not run during construction,
// so the buttons are created with the captions for page 0.
void NetSettings::mainPanelPnl_Change()
{
    const int page = mainPanelPnl->value();
    CancelBtn->setText(page == 0 ? QStringLiteral("Cancel") : QStringLiteral("Back"));
    bool setup = false;
    if (page == 2)
        setup = NetType[0]->isChecked();
    else if (page == 3)
        setup = NetType[1]->isChecked();
    SaveBtn->setText(setup ? QStringLiteral("Setup") : QStringLiteral("Next"));
}

// Shows the fields that belong to the IP type just clicked. The choice of page must agree with
// ipPanelPage(), which SaveBtn_Action() uses when a wireless setup enters the address page.
void NetSettings::IPTypeRad_Action(int index)
{
    if (index == 1)
        IPPanel->setValue(1);
    else
        IPPanel->setValue(NetType[0]->isChecked() ? 0 : 2);
}

// Fits the key area to the security mode: WPA needs one pass phrase, the other modes show four
// keys and the choice of hex or string. Hiding clears nothing, so entries() still returns keys 2
// to 4 and the builder has securityMode to tell it which apply.
void NetSettings::WIFISecModePop_Change()
{
    const bool wpa = WIFISecModePop->Text() == QLatin1String("WPA-PSK/WPA2-PSK");
    WIFIKeyLbl->setText(wpa ? QStringLiteral("Password:") : QStringLiteral("Key1:"));
    for (QWidget *w : std::initializer_list<QWidget *>{WIFIKeyStorageRad[0], WIFIKeyStorageRad[1], WIFIKeyLbl2,
                                                         WIFIKeyFld2, WIFIKeyLbl3, WIFIKeyFld3, WIFIKeyLbl4, WIFIKeyFld4})
        w->setVisible(!wpa);
}

// Copies every value as it stands, with no trimming, checking or leaving out of fields that are
// hidden or do not apply. The static addresses are filled in even with DHCP selected, so a reader
// must look at the mode members first.
NetConfig::NetworkEntries NetSettings::entries() const
{
    NetConfig::NetworkEntries e;
    e.wired = NetType[0]->isChecked();
    e.internalServer = ServTypRad[0]->isChecked();
    e.dhcp = IPTypeRad[0]->isChecked();
    e.ipAddress = IPAddFld->StringValue();
    e.subnetMask = SubFld->StringValue();
    e.gateway = GateFld->StringValue();
    e.hostName = HostFld->text();
    e.clientIdEnabled = ClientIDEnPop->ListIndex();
    e.clientIdType = ClientIDTypPop->ListIndex();
    e.clientIdPrefix = ClientIDPreFld->text();
    e.clientIdSuffix = ClientIDSufFld->text();
    e.essid = WIFISSIDFld->text();
    e.securityMode = WIFISecModePop->Text();
    e.wepIndex = WIFIwepindPop->ListIndex();
    e.authType = WIFIAuthTypPop->Text();
    e.hexKeys = WIFIKeyStorageRad[0]->isChecked();
    e.key1 = WIFIKeyFld->text();
    e.key2 = WIFIKeyFld2->text();
    e.key3 = WIFIKeyFld3->text();
    e.key4 = WIFIKeyFld4->text();
    return e;
}

// A refused build or a failed send leaves the wizard open with all entries intact; an answer other
// than yes, or a job the scheduler accepted, closes it. The printer record must exist before this
// is called, as it is dereferenced unchecked.
void NetSettings::MakeNetworkSettings()
{
    // m_sending is true only while the job is being handed over, so a second call during that time
    // cannot queue the same settings twice.
    if (m_sending)
        return;
    const UtilityMod::PrinterVars &record = *UtilityMod::printerVars;
    const NetConfig::NetworkBuild built = NetConfig::MakeNetworkSettings(entries(), record.textOr(Keys::Language));
    if (!built.ok) {
        DialogHook::msgBox(built.message);
        return;
    }
    // App::retstr carries the question to the dialog and the answer back, so it must be set right
    // before exec() and read right after.
    App::retstr = QStringLiteral("Update Printer Network Settings?");
    DialogHook::exec(answerwin::instance());
    // Only a clear yes sends; a closed question is no consent.
    if (App::retstr != QLatin1String("yes")) {
        closeWizard();
        return;
    }
    // The key is looked up first, so a record without a model counts as not being model 78 and the
    // job goes out without the extra header.
    const bool model78 = record.hasKey(Keys::cupsModel) && record.integer(Keys::cupsModel) == 78;
    Window1 *main = Window1::hasInstance() ? Window1::instance() : nullptr;
    const QString queue = main ? main->gport : QString();
    m_sending = true;
    SaveBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    QString error;
    // A job still waiting for its printer when Cardovel quits is taken
    // back; the user is told, whatever window is open then.
    NetConfig::setNotSentNotice([](const QString &text) { DialogHook::msgBox(text); });
    // An empty queue name stops the expression before sendRaw() is called. error is then still
    // empty, which is why the message below is chosen by the queue and not by the error.
    const bool sent = !queue.isEmpty() && NetConfig::sendRaw(queue, NetConfig::networkJob(built.commands, model78), &error);
    m_sending = false;
    // Enabled again before the result is examined, so that after a failure the user can correct
    // something and press Setup once more.
    SaveBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    if (!sent) {
        DialogHook::msgBox(queue.isEmpty() ? QStringLiteral("Choose a printer on the Maintenance tab first.")
                                           : QueueConfig::explainToolFailure(error));
        return;
    }
    // Reached once the scheduler has taken the job, which does not yet mean that the printer has
    // received it.
    closeWizard();
}

// When the wizard is the main window's overlay, that window takes it down; otherwise it deletes
// itself. The deletion is deferred because this runs inside the clicked signal of one of its own
// buttons, which must outlive the handler.
void NetSettings::closeWizard()
{
    if (Window1::hasInstance() && Window1::instance()->OverlayedControl == this)
        Window1::instance()->HideOverlay();
    else
        deleteLater();
}
