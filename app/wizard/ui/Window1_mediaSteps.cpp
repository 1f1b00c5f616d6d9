// The main window's handlers of the wizard's media pages: the web-site
// question (2), the ribbon (6), the label type (19) and the print content
// (20).
#include "Window1.h"

#include "Controls.h"

#include "App.h"
#include "DialogHook.h"
#include "MediaSteps.h"
#include "PrinterVars.h"
#include "SizeStep.h"
#include "SmallWindows.h"
#include "WizardPages.h"
#include "WizardUi.h"

#include <QLoggingCategory>

using UtilityMod::Keys;

// Defines the logging category that the window's other handler files only declare with
// Q_DECLARE_LOGGING_CATEGORY. The program needs exactly one such definition, or those files will
// not link.
Q_LOGGING_CATEGORY(lcWizard, "cardovel.wizard")

using namespace Wizard;

namespace {

using WizardUi::record;

} // namespace

void Window1::printFromSalesForceYesBtn_Action()
{
    record().setValue(Keys::SalesForce, true);
    PagePanel3()->setValue(kConnectionPage);
}

void Window1::printFromSalesForceNoBtn_Action()
{
    record().setValue(Keys::SalesForce, false);
    PagePanel3()->setValue(kConnectionPage);
}

void Window1::printFromSalesForceBackBtn_Action()
{
    PagePanel3()->setValue(kStartPage);
}

void Window1::ribbonYesBtn_Action()
{
    record().setValue(Keys::Ribbon, true);
    PagePanel3()->setValue(kLabelTypePage);
}

void Window1::ribbonNoBtn_Action()
{
    record().setValue(Keys::Ribbon, false);
    PagePanel3()->setValue(kLabelTypePage);
}

// Next of the label-type page.
void Window1::backBtn82111_Action()
{
    // The row number itself goes into the record as text, so the first row is stored as "0".
    // Reordering the chooser's rows would change what the stored value stands for.
    const int row = labeltypepop()->ListIndex();
    record().setValue(Keys::defEdge, QString::number(row));

    if (App::driverType.compare(QLatin1String(kColorWorksMake), Qt::CaseInsensitive) == 0) {
        App::retstr = QLatin1String(kCutQuestion);
        DialogHook::exec(answerwin::instance());
        // The answer window shares App::retstr with this handler: the question goes in and the
        // answer comes back in its place. Only "no", in any letter case, gives "0"; any other text
        // gives "1", including the question itself if it was left unchanged.
        const QString cut = App::retstr.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ? QStringLiteral("0")
                                                                                                : QStringLiteral("1");
        record().setValue(Keys::cutter, cut);
        record().setValue(Keys::defCutter, cut);
        if (opensMediaTypeWindow(record().textOr(Keys::cupsModel))) {
            // The media-type window (setlabeltype.SetWithPrinter) comes with
            // the default-settings windows; its outcome is not examined.
            if (const WizardUi::MediaTypeWindow &window = WizardUi::mediaTypeWindow())
                window(row, QString());
            else
                qCInfo(lcWizard) << "no media-type window to open for model" << record().textOr(Keys::cupsModel);
        }
        // This branch goes straight to the name page and skips the print content page, where
        // nextBtn20_Action would store the dither mode, so a fixed value is stored here.
        record().setValue(Keys::dithermode, QStringLiteral("1"));
        // The sizes offered depend on the label type (continuous or die-cut).
        SizeStep::resetLabelSizeStep(this);
        PagePanel3()->setValue(kNamePage);
        return;
    }

    // The paper is looked up by the row's text, not its number. Text without a match leaves the
    // cutter and peeler keys as they were.
    if (App::therver == kPosEdition) {
        if (const PosPaperRow *paper = posPaperRow(labeltypepop()->Text())) {
            record().setValue(Keys::cutter, QLatin1String(paper->cutter));
            record().setValue(Keys::defCutter, QLatin1String(paper->defCutter));
            record().setValue(Keys::peeler, QLatin1String(paper->peeler));
        }
    }
    PagePanel3()->setValue(kPrintContentPage);
}

// Back of the label-type page.
void Window1::backBtn8113111_Action()
{
    // Back returns to the ribbon page only for a "TT" printer, in any letter case; other types go
    // back to the model page.
    const bool thermalTransfer =
        record().textOr(Keys::Type).compare(QLatin1String("TT"), Qt::CaseInsensitive) == 0;
    PagePanel3()->setValue(thermalTransfer ? kRibbonPage : kModelPage);
}

void Window1::nextBtn20_Action()
{
    // Stored as the row number in text, so the second row gives "1", the value the colour driver's
    // path sets without asking.
    record().setValue(Keys::dithermode, QString::number(ditherpop()->ListIndex()));
    PagePanel3()->setValue(kNamePage);
}

void Window1::backBtn20_Action()
{
    PagePanel3()->setValue(kLabelTypePage);
}
