// The main window's handlers of the extraction choice: the whole-page
// question (18), the courier page (10) with its list from the help folder,
// and the handlers of pages 11, 12, 21 and 22, which no path of the wizard
// shows.
#include "Window1.h"

#include "Controls.h"

#include "App.h"
#include "CourierList.h"
#include "CourierPresets.h"
#include "DialogHook.h"
#include "ExtractionSave.h"
#include "FormatText.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "QueueUi.h"
#include "WizardPages.h"
#include "WizardUi.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>

using UtilityMod::Keys;

Q_DECLARE_LOGGING_CATEGORY(lcWizard)

using namespace Wizard;

namespace WizardUi {

namespace {
std::function<void()> g_extractionWindow;
std::function<void()> g_instructionsWindow;
} // namespace

void setExtractionWindow(std::function<void()> showModal)
{
    g_extractionWindow = std::move(showModal);
}

void setInstructionsWindow(std::function<void()> show)
{
    g_instructionsWindow = std::move(show);
}

const std::function<void()> &extractionWindow()
{
    return g_extractionWindow;
}

const std::function<void()> &instructionsWindow()
{
    return g_instructionsWindow;
}

} // namespace WizardUi

namespace {

using WizardUi::record;

void showExtractionWindow()
{
    if (const auto &window = WizardUi::extractionWindow())
        window();
    else
        qCWarning(lcWizard) << "no extraction window is registered";
}

void showInstructionsWindow()
{
    if (const auto &window = WizardUi::instructionsWindow())
        window();
    else
        qCInfo(lcWizard) << "no instructions window is registered";
}

// Puts the rows into the popup, keeping the chosen row when it is still there.
void fillCourierPopup(PopupMenu *popup, const QList<CourierRow> &rows)
{
    const QString chosen = popup->ListIndex() > 0 ? popup->Text() : QString();
    const QSignalBlocker quiet(popup);
    popup->DeleteAllRows();
    for (const CourierRow &row : rows)
        popup->AddRow(row.caption, row.hasTag ? QVariant(row.tag) : QVariant());
    const int again = chosen.isEmpty() ? 0 : popup->findText(chosen);
    popup->setListIndex(again > 0 ? again : 0);
}

} // namespace

// The built-in rows at once; the help folder's list replaces them when a
// 200 reply with text arrives. The window's construction does not wait.
void Window1::courierPop_Open()
{
    fillCourierPopup(courierPop(), courierRows(QString()));
    auto *fetch = new CourierListFetch(this);
    const QPointer<PopupMenu> popup(courierPop());
    connect(fetch, &CourierListFetch::finished, this, [fetch, popup](const QString &text) {
        if (popup && !text.isEmpty())
            fillCourierPopup(popup, courierRows(text));
        fetch->deleteLater();
    });
    fetch->start(App::helpFolder());
}

// Next on the whole-page question.
void Window1::whatAppNextBtn_Action()
{
    App::pagesextract = 0;
    if (FullPageLblSeg()->selectedSegmentIndex() == 0) {
        Extraction::switchExtractionOff(record());
        PagePanel3()->setValue(kInstallPage);
    } else {
        PagePanel3()->setValue(kCourierPage);
    }
}

void Window1::whatAppBackBtn_Action()
{
    if (UtilityMod::defaultSizes.isEmpty())
        custsizebut()->click();
    PagePanel3()->setValue(kSizePage);
}

// Next on the courier page: the chosen row's road.
void Window1::nextBtn821_Action()
{
    UtilityMod::PrinterVars &r = record();
    const int row = courierPop()->ListIndex();
    const QString tag = row >= 0 ? courierPop()->RowTag(row).toString() : QString();
    const CourierRoute route = courierRoute(courierPop()->Text(), tag);
    if (route == CourierRoute::Prompt) {
        // The list's first row only asks for a choice: say what to choose,
        // and change nothing.
        DialogHook::msgBox(QLatin1String(kCourierChoiceNeeded));
        courierPop()->setFocus(Qt::OtherFocusReason);
        return;
    }
    r.setValue(Keys::extrac, true);
    nameFld2()->setText(r.textOr(Keys::Name));

    switch (route) {
    case CourierRoute::Prompt:
        return;
    case CourierRoute::Manual:
        showExtractionWindow();
        return;
    case CourierRoute::Automatic: {
        const QString settings = getautosettings(tagField(tag, 2));
        const Extraction::SetAutoResult applied = setautovars(settings, tagField(tag, 3));
        if (applied.nothingUsable()) {
            // A preset that sets nothing would install a printer that cuts
            // nothing out: set the cut up by hand on the example label, or
            // print whole pages when there is none.
            const bool example = !applied.image.isEmpty();
            QStringList text = applied.messages;
            text << (example ? QStringLiteral("Please set up the extraction by hand on the courier's example label.")
                             : QStringLiteral("The printer will be installed without extraction."));
            DialogHook::msgBox(text.join(QStringLiteral("\n\n")));
            if (example) {
                showExtractionWindow();
            } else {
                Extraction::switchExtractionOff(r);
                PagePanel3()->setValue(kInstallPage);
                showInstructionsWindow();
            }
            return;
        }
        if (!applied.messages.isEmpty())
            DialogHook::msgBox(applied.messages.join(QStringLiteral("\n\n")));
        PagePanel3()->setValue(kSecondNamePage);
        showInstructionsWindow();
        return;
    }
    case CourierRoute::Off:
        Extraction::switchExtractionOff(r);
        PagePanel3()->setValue(kInstallPage);
        showInstructionsWindow();
        return;
    }
}

void Window1::backBtn81131_Action()
{
    PagePanel3()->setValue(kWholePagePage);
}

// --- pages 11, 12, 21 and 22: no path of the wizard shows them -------------

// "Show Example": the example picture window has no content to show (the
// README says so); only the log hears of the press.
void Window1::PushButton10_Action()
{
    qCInfo(lcWizard) << "page 11's example picture window is not built";
}

void Window1::nextBtn10_Action()
{
    PagePanel3()->setValue(kCourierPage);
}

// "No Extraction": extraction off, the forced flag left as it is.
void Window1::backBtn82_Action()
{
    Extraction::switchExtractionOff(record(), false);
    PagePanel3()->setValue(kInstallPage);
}

void Window1::backBtn8113_Action()
{
    if (UtilityMod::defaultSizes.isEmpty())
        custsizebut()->click();
    PagePanel3()->setValue(kSizePage);
}

// Next on page 12: extraction on, the second-name page next. The fixed
// recipe of each courier and page size this page offers has no values in
// this application (the README says so); extraction is set up in the
// extraction window.
void Window1::nextBtn11_Action()
{
    record().setValue(Keys::extrac, true);
    nameFld2()->setText(record().textOr(Keys::Name));
    PagePanel3()->setValue(kSecondNamePage);
}

void Window1::backBtn811_Action()
{
    PagePanel3()->setValue(11);
}

void Window1::customExtracBtn_Action()
{
    extracPresetPop()->setListIndex(extracPresetPop()->ListCount() - 1);
}

void Window1::extracPresetPop_Change()
{
    PopupMenu *popup = extracPresetPop();
    const bool custom = popup->ListCount() > 0 && popup->ListIndex() == popup->ListCount() - 1;
    popup->move(custom ? 254 : 188, popup->y());
    if (custom)
        showExtractionWindow();
}

void Window1::amazNoBtn_Action()
{
    record().setValue(Keys::amazSpecial, false);
    showExtractionWindow();
}

// Yes on the two-label page: extraction on with the two-label flag. Its
// fixed recipe has no values in this application (see nextBtn11_Action).
void Window1::amazYesBtn_Action()
{
    record().setValue(Keys::amazSpecial, true);
    record().setValue(Keys::extrac, true);
    PagePanel3()->setValue(kSecondNamePage);
}

// "Export Format": asks for a format name and exports the extraction format
// of the settings record under it. Cancel exports nothing; a failed export
// is reported.
void Window1::nextBtn822_Action()
{
    QInputDialog prompt(this);
    prompt.setObjectName(QStringLiteral("formatNamePrompt"));
    prompt.setInputMode(QInputDialog::TextInput);
    prompt.setLabelText(QStringLiteral("Please enter a name for this format"));
    prompt.setTextValue(QStringLiteral("newPrinterFormat"));
    if (auto *field = prompt.findChild<QLineEdit *>())
        field->setPlaceholderText(QStringLiteral("Format name"));
    if (DialogHook::exec(&prompt) != QDialog::Accepted)
        return;
    QString error;
    if (!Extraction::makeexpofile(prompt.textValue(), &error))
        DialogHook::msgBox(error);
}

void Window1::backBtn8114_Action()
{
    PagePanel3()->setValue(kCourierPage);
}

// The USB test page's printer list: the chosen printer's name, cleaned, as
// the printer name.
void Window1::printerPop1_Change()
{
    const bool ups = record().hasKey(Keys::UPS) && record().boolean(Keys::UPS);
    QString name = ups ? printerPop1()->Text()
                                                            : printerPop()->Text().section(QStringLiteral(" - "), 0, 0);
    static const QRegularExpression unwanted(QStringLiteral("[^a-zA-Z0-9 @-]"));
    name.remove(unwanted);
    EditField3()->setText(name);
}
