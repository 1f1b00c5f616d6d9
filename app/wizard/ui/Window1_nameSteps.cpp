// The main window's handlers of the wizard's name pages (7 and 13) and the
// location page (8).
#include "Window1.h"

#include "Controls.h"

#include "App.h"
#include "DialogHook.h"
#include "InstalledPrinters.h"
#include "NameCheck.h"
#include "PPDText.h"
#include "PrinterVars.h"
#include "QueueNames.h"
#include "SizeCatalogue.h"
#include "WizardPages.h"
#include "WizardUi.h"

#include <QMessageBox>
#include <QPushButton>

using UtilityMod::Keys;

namespace WizardUi {

// A name is required, holds only the rule's characters, fits the printer's
// settings and makes a queue CUPS takes, and replaces an installed printer
// of the same name or queue only after the user agrees and the old queue is
// gone. The field keeps what was typed: the messages say what to change.
bool acceptPrinterName(QWidget *w, QLineEdit *field)
{
    if (field->text().trimmed().isEmpty()) {
        DialogHook::msgBox(QStringLiteral("You must enter a name for the printer"));
        return false;
    }
    if (NameCheck::hasInvalidCharacters(field->text())) {
        QMessageBox box(w);
        box.setWindowTitle(QStringLiteral("Invalid characters"));
        box.setText(NameCheck::invalidCharactersMessage(field->text()));
        box.setInformativeText(QStringLiteral("You may only use characters A-Z, 0-9, @, - and spaces in the printer name"));
        box.setStandardButtons(QMessageBox::Ok);
        DialogHook::exec(&box);
        field->setFocus();
        return false;
    }

    const QString name = field->text();
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    if (const QString problem = NameCheck::nameProblem(name, UtilityMod::readsAsOne(*UtilityMod::printerVars, Keys::UPS));
        !problem.isEmpty()) {
        DialogHook::msgBox(problem);
        field->setFocus();
        return false;
    }
    if (const auto installed = NameCheck::installedPrinterFor(name, UtilityMod::InstalledPrinters)) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Overwrite"),
                        QStringLiteral("A printer with this name is already installed"), QMessageBox::NoButton, w);
        // The printer found may be one of another spelling ("My-Printer"
        // finds "My Printer"): the question names what goes, before the
        // new printer is installed.
        box.setInformativeText(QStringLiteral("Would you like to continue and overwrite the old printer?\n"
                                              "This will remove the old printer immediately.\n\n")
                               + NameCheck::overwriteNames(*installed));
        QPushButton *overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        // The action button is the dialog's default, as everywhere a
        // question names its action; Escape is Cancel.
        box.setDefaultButton(overwrite);
        DialogHook::exec(&box);
        if (box.clickedButton() != overwrite)
            return false;
        const NameCheck::Removal removal = NameCheck::removeQueue(installed->InternalName);
        if (App::quiter)
            return false;
        if (!removal.ok) {
            DialogHook::msgBox(removal.message);
            return false;
        }
        // The old queue is gone: the table must not offer it again.
        UtilityMod::GetInstalledPrinters();
    }

    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars->setValue(Keys::Name, name);
    return true;
}

} // namespace WizardUi

namespace {

void checkName(Window1 *w, TextField *field, int nextPage)
{
    if (WizardUi::acceptPrinterName(w, field))
        w->PagePanel3()->setValue(nextPage);
}

// Line ends, tabs and quotation marks would break the queue's settings file
// and lpadmin's arguments.
bool unsafeInLocation(QChar c)
{
    return c.category() == QChar::Other_Control || c == QLatin1Char('"');
}

// Why the location cannot be stored with the printer, or "": the characters
// above, and what the printer's settings cannot carry or hold.
QString locationProblem(const QString &location)
{
    if (std::any_of(location.begin(), location.end(), unsafeInLocation))
        return QStringLiteral("The location may not hold line breaks, tabs or quotation marks. Please remove them "
                              "and click Next again.");
    return UtilityMod::recordValueProblem(Keys::Location.toString(), location);
}

} // namespace

void Window1::nextBtn7_Action()
{
    checkName(this, EditField3(), Wizard::kLocationPage);
}

void Window1::nextBtn12_Action()
{
    checkName(this, nameFld2(), Wizard::kInstallPage);
}

void Window1::nextBtn8_Action()
{
    const QString location = EditField4()->text();
    if (const QString problem = locationProblem(location); !problem.isEmpty()) {
        DialogHook::msgBox(problem);
        EditField4()->setFocus();
        return;
    }
    if (!UtilityMod::printerVars)
        UtilityMod::SetPrintSetDefaults();
    UtilityMod::printerVars->setValue(Keys::Location, location);
    if (UtilityMod::defaultSizes.isEmpty())
        custsizebut()->click();
    PagePanel3()->setValue(Wizard::kSizePage);
}
