// The main window's handlers of the wizard's frame: the page change with its
// heights and the printer list, "Get Started", the hidden make list, the
// connection step, and the Back buttons of the pages up to the location.
#include "Window1.h"

#include "Controls.h"

#include "App.h"
#include "AvailablePrinter.h"
#include "ComboBoxPopup.h"
#include "DialogHook.h"
#include "Desktop.h"
#include "DiscoveryUi.h"
#include "Editions.h"
#include "Listings.h"
#include "MediaSteps.h"
#include "PrinterVars.h"
#include "QueueUi.h"
#include "SizeStep.h"
#include "StartReset.h"
#include "WizardPages.h"
#include "WizardUi.h"

#include <QCoreApplication>

using UtilityMod::Keys;

using namespace Wizard;

namespace WizardUi {

ChosenPrinter &chosenPrinter()
{
    static ChosenPrinter chosen;
    return chosen;
}

Wizard::ConditionalKeys &handedOverKeys()
{
    static Wizard::ConditionalKeys keys;
    return keys;
}

namespace {
MediaTypeWindow g_mediaTypeWindow;
} // namespace

void setMediaTypeWindow(MediaTypeWindow window)
{
    g_mediaTypeWindow = std::move(window);
}

const MediaTypeWindow &mediaTypeWindow()
{
    return g_mediaTypeWindow;
}

UtilityMod::PrinterVars &record()
{
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    return *UtilityMod::printerVars;
}

} // namespace WizardUi

namespace {

using WizardUi::record;

// Lists the printers of the connection into the printer list; false when the
// listing found none (Relayon replies come later: always true).
bool fillPrinterList(Window1 *w, Listing listing)
{
    bool found = true;
    switch (listing) {
    case Listing::Bonjour:
        found = UtilityMod::GetAvailableBonjourPrinters();
        break;
    case Listing::Relayon:
        UtilityMod::GetAvailableRelayonPrinters();
        return true;
    case Listing::Zsb:
        found = UtilityMod::GetAvailableZSBPrinters();
        break;
    case Listing::Usb:
        found = UtilityMod::GetAvailableUSBPrinters();
        break;
    }
    if (!found)
        return false;
    PopupMenu *list = w->printerPop();
    for (const UtilityMod::AvailablePrinterRef &printer : UtilityMod::AvailablePrinters->records()) {
        // The Control key as it is for each row: the suffix may change
        // within one list.
        const bool control = listing == Listing::Usb && platform::controlKeyDown();
        list->AddRow(printerRowText(listing, *printer, control), QVariant::fromValue(printer));
        list->setListIndex(0);
    }
    return true;
}

} // namespace

// Runs for every page change, also one this handler makes itself (the
// return to the connection step when nothing answers), which then runs
// nested before this run goes on.
void Window1::PagePanel3_Change()
{
    const int page = PagePanel3()->value();
    const int subPage = PagePanel4()->value();
    const bool maintenance = TabPanel1()->value() != 0;

    // Relayon replies fill the list only while the user looks at it.
    if (page != kPrinterPage)
        UtilityMod::EndRelayonSearch();

    const int panelTop = PagePanel3()->mapTo(content(), QPoint(0, 0)).y();
    if (const std::optional<int> height = pageHeight(page, subPage, maintenance, panelTop))
        setWindowHeight(*height);

    if (page == kPrinterPage && subPage == kListSubPage) {
        ListBox1()->DeleteAllRows();
        ListBox2()->DeleteAllRows();
        PopupMenu3()->DeleteAllRows();
        nextBtn4()->hide();
        printerPop()->hide();
        collected()->show();
        printerPop()->DeleteAllRows();
        QCoreApplication::processEvents();

        const Listing listing = listingFor(record().textOr(Keys::Connection));
        if (!fillPrinterList(this, listing)) {
            DialogHook::msgBox(noPrintersMessage(listing));
            PagePanel3()->setValue(kConnectionPage);
        }

        printerPop()->show();
        collected()->hide();
        nextBtn4()->show();
        if (printerPop()->ListCount() > 1)
            printerPop()->setListIndex(0);
    }

    if (page == kCourierPage && courierPop()->ListCount() > 0)
        courierPop()->setListIndex(0);
    App::setupLayer = page == kSizePage ? 2 : 0;
    // The page that shows now (a nested change above may have replaced it).
    focusWizardPage();
}

// "Get Started": a new installation from the sizes of the make, the reset
// keys and no extraction sample; the held keys choose the road.
void Window1::StartBtn_Action()
{
    SizeStep::resetLabelSizeStep(this);
    Wizard::applyStartReset(record());
    UtilityMod::extractionImage.clear();
    WizardUi::chosenPrinter() = {};

    if (platform::optionKeyDown()) {
        // A queue on the local listener at port 6631: no connection or
        // printer to choose.
        record().setValue(Keys::Backend, QStringLiteral("port"));
        record().setValue(Keys::Address, QStringLiteral("socket://localhost:6631/queue"));
        WizardUi::handedOverKeys() = Wizard::ConditionalKeys::save(record());
        PagePanel3()->setValue(kModelPage);
        ::LoadModels(nullptr, printerModelPop());
    } else if (platform::commandKeyDown()) {
        PagePanel3()->setValue(kSalesPlatformPage);
    } else {
        PagePanel3()->setValue(kConnectionPage);
    }

    if (App::driverType.compare(QLatin1String("Vivoz"), Qt::CaseInsensitive) == 0) {
        record().setValue(Keys::Connection, QStringLiteral("TCP-IP LPR/LPD"));
        EditField6()->hide();
        StaticText20()->hide();
        CheckBox1()->hide();
    }
}

// The hidden make list: its rows are the makes of the editions; the row of
// the edition the application was built as is selected (row 0, Vivoz, in
// the delivered build), which fixes the edition for the run.
void Window1::manufacturerpop_Open()
{
    PopupMenu *list = manufacturerpop();
    list->DeleteAllRows();
    App::instartup = 1;
    list->AddRows(Wizard::makeListRows());
    App::instartup = 0;
    const int row = Wizard::makeListEditions().indexOf(UtilityMod::kBuildEdition);
    if (row >= 0)
        list->setListIndex(row);
}

void Window1::manufacturerpop_Change()
{
    const int row = manufacturerpop()->ListIndex();
    const QList<int> editions = Wizard::makeListEditions();
    if (row >= 0 && row < editions.size()) {
        const UtilityMod::Edition *edition = UtilityMod::editionFor(editions.at(row));
        if (edition && manufacturerpop()->Text().compare(QLatin1String(edition->make), Qt::CaseInsensitive) == 0) {
            App::therver = edition->code;
            App::driverType = QLatin1String(edition->make);
            if (edition->discoveryScheme)
                App::zeltver = QLatin1String(edition->discoveryScheme);
        }
    }
    if (App::instartup == 0)
        makeLbl()->setText(QStringLiteral("For ") + App::driverType);
    UtilityMod::rasterName = UtilityMod::rasterNameFor(App::therver);
}

// --- connection step (page 3) ----------------------------------------------

void Window1::connectionPop_Open()
{
    PopupMenu *popup = connectionPop();
    popup->DeleteAllRows();
    popup->AddRows(connectionRows(App::therver));
    popup->setListIndex(0);
}

void Window1::connectionPop_Change()
{
    PagePanel4()->setValue(kListSubPage);
    EditField5()->clear();
    if (connectionPop()->Text().compare(QLatin1String(kNetworkRow), Qt::CaseInsensitive) == 0) {
        EditField6()->setText(QStringLiteral("Printer_0"));
        StaticText20()->setText(QStringLiteral("Type a queue name."));
        if (App::driverType.compare(QLatin1String("Vivoz"), Qt::CaseInsensitive) == 0)
            PopupMenu5()->setListIndex(0);
    }
}

void Window1::nextBtn3_Action()
{
    const QString text = connectionPop()->Text();
    record().setValue(Keys::Connection, text);
    if (const ConnectionRow *row = connectionRow(text)) {
        record().setValue(Keys::Connection, QLatin1String(row->connection));
        record().setValue(row->backendKey, QLatin1String(row->backend));
        PagePanel4()->setValue(row->subPage);
        if (row->subPage == kNetworkSubPage) {
            EditField6()->setText(QStringLiteral("Printer_0"));
            StaticText20()->setText(QStringLiteral("Type a queue name."));
            EditField6()->show();
            StaticText20()->show();
            CheckBox1()->show();
            EditField5()->clear();
            // A protocol row left chosen by the last installation ("Install
            // another") still shows, and choosing it again is no change: the
            // page and the record follow it now, as when it was chosen. The
            // queue-name row just shown is the LPD rows' own.
            if (PopupMenu5()->ListIndex() >= 0
                && QLatin1String(protocolRow(PopupMenu5()->Text()).connection) != QLatin1String("TCP-IP LPR/LPD"))
                PopupMenu5_Change();
        }
    }
    PagePanel3()->setValue(kPrinterPage);
}

// --- Back buttons: each shows one fixed page and writes nothing --------------

void Window1::backBtn3_Action()
{
    PagePanel3()->setValue(kStartPage);
}

void Window1::backBtn4_Action()
{
    PagePanel3()->setValue(kConnectionPage);
}

void Window1::backBtn5_Action()
{
    PagePanel3()->setValue(kConnectionPage);
}

void Window1::backBtn6_Action()
{
    PagePanel3()->setValue(kModelPage);
}

void Window1::backBtn7_Action()
{
    PagePanel3()->setValue(kLabelTypePage);
}

void Window1::backBtn8_Action()
{
    PagePanel3()->setValue(kNamePage);
}

void Window1::backBtn8112_Action()
{
    PagePanel3()->setValue(kCourierPage);
}

// The start page's two other install buttons (kept out of view by the form)
// start the same road as "Get Started".
void Window1::startNextBtn_Action() { StartBtn_Action(); }
void Window1::startNextBtn1_Action() { StartBtn_Action(); }

// Page 1: whether the labels come from the UPS web site; either answer goes
// on to the connection step.
void Window1::printFromUPSYesBtn_Action()
{
    record().setValue(Keys::UPS, true);
    PagePanel3()->setValue(kConnectionPage);
}

void Window1::printFromUPSNoBtn_Action()
{
    record().setValue(Keys::UPS, false);
    PagePanel3()->setValue(kConnectionPage);
}
