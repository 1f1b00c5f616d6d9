// The main window's filling of the default settings window.
#include "App.h"
#include "DefaultSettings.h"
#include "FormControls.h"
#include "PrinterVars.h"
#include "Window1.h"
#include "advancedSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStringList>

using UtilityMod::Keys;

using namespace PrinterSettings;

void Window1::setadvanced()
{
    advancedSettings *w = advancedSettings::current();
    UtilityMod::PrinterVars *r = UtilityMod::printerVars.get();
    if (!w || !r)
        return;
    // A missing key reads as empty text, so as 0.
    auto text = [r](UtilityMod::Key key) { return r->textOr(key); };
    auto is = [&text](UtilityMod::Key key, const char *value) { return text(key) == QLatin1String(value); };
    auto whole = [&text](UtilityMod::Key key) { return int(wholeNumber(text(key))); };

    // 1. Print method, for models that can print with a ribbon.
    if (is(Keys::Type, "TT")) {
        w->ThermalTransferLbl->show();
        w->ThermalTransfer->show();
        w->ThermalTransfer->setListIndex(r->boolean(Keys::Ribbon) ? 1 : 0);
    } else {
        w->ThermalTransferLbl->hide();
        w->ThermalTransfer->hide();
    }
    // 2.-3. Darkness and speed.
    w->loadSlider(w->darknessSlider, w->darknessLbl, Keys::minHeat, Keys::maxHeat,
                  Keys::defHeat, QString());
    w->loadSlider(w->speedSlider, w->speedLbl, Keys::minSpeed, Keys::maxSpeed,
                  Keys::defSpeed, QStringLiteral("\"/s"));
    // 4. Edge sensing (its handler re-captions the gap row).
    w->edgePop->setListIndex(whole(Keys::defEdge));
    // 5.-6. Gap and bar offset, whatever the edge row.
    w->loadSlider(w->gapSlider, w->gapLbl, Keys::minGap, Keys::maxGap, Keys::defGap,
                  QStringLiteral(" mm"));
    w->loadSlider(w->barOffSlider, w->barOffLbl, Keys::minBarOff, Keys::maxBarOff,
                  Keys::defBarOff, QStringLiteral(" mm"));
    // "-1" (or nothing) is no offset but the option switched off: the
    // read-out says so rather than "-1 mm" beside a slider at 0.
    if (barOffsetIsOff(text(Keys::defBarOff)))
        w->barOffLbl->setText(kBarOffsetOff);
    // 7. Presentation: the last device that applies wins.
    int present = 0;
    if (is(Keys::peeler, "1"))
        present = 1;
    if (is(Keys::rewinder, "1"))
        present = 2;
    if (is(Keys::cutter, "1"))
        present = 3;
    w->presentpop->setListIndex(present);
    if (is(Keys::cutter, "1")) {
        const int count = whole(Keys::defCutter);
        if (count == 0) {
            w->cutterCombo->setCurrentIndex(0);
        } else if (count == 999) {
            w->cutterCombo->setCurrentIndex(14);
        } else {
            w->cutterCombo->setCurrentIndex(-1);
            w->cutterCombo->setEditText(text(Keys::defCutter));
        }
    }
    // 8. Print reverse.
    const int reverse = reverseRow(text(Keys::Language), text(Keys::defReverse), w->revPop->ListCount());
    if (reverse >= 0)
        w->revPop->setListIndex(reverse);
    // 9. Orientation, where the PPD offers it.
    if (!r->hasKey(Keys::orient) || text(Keys::orient).isEmpty()) {
        w->oriDescLbl->hide();
        w->oriPop->hide();
    } else {
        w->oriDescLbl->show();
        w->oriPop->show();
        if (!r->hasKey(Keys::origRot) || text(Keys::origRot).isEmpty())
            r->setValue(Keys::origRot, r->value(Keys::extracRot));
        w->origRot = text(Keys::origRot);
        w->oriPop->setListIndex(leadingNumber(text(Keys::origRot)) != leadingNumber(text(Keys::extracRot)) ? 1 : 0);
    }
    // 10. Dithering.
    if (!r->hasKey(Keys::dithermode))
        r->setValue(Keys::dithermode, 0);
    w->ditherPop->setListIndex(whole(Keys::dithermode));
    // 11.-12. Threshold and the out-of-paper check.
    w->darkThreshSlider->setValue(whole(Keys::darkThreshold));
    w->oOPCheck->setChecked(r->hasKey(Keys::checkOutOfPaper) && r->boolean(Keys::checkOutOfPaper));
    // 13. The printer's own settings.
    if (App::driverType == QLatin1String("Datamax") || App::driverType == QLatin1String("TSC") || is(Keys::Language, "FIN")) {
        w->printerSetCheck->show();
        w->printerSetDescLbl->show();
    }
    w->printerSetCheck->setChecked(r->hasKey(Keys::usePrinterSettings)
                                   && r->boolean(Keys::usePrinterSettings));
    // 14. Printer offsets.
    const bool offsets = is(Keys::Make, "Datamax") || is(Keys::Language, "D") || is(Keys::Make, "Vivoz") || is(Keys::Language, "Z")
        || is(Keys::Language, "E") || App::therver == 19;
    for (QWidget *c : {static_cast<QWidget *>(w->offDescLbl), static_cast<QWidget *>(w->offLeftFld),
                       static_cast<QWidget *>(w->offTopFld), static_cast<QWidget *>(w->offDescLbl6)})
        c->setVisible(offsets);
    w->offTopFld->clear();
    w->offLeftFld->clear();
    const QLocale locale; // the locale Save reads the fields in
    if (r->hasKey(Keys::printOff) && !text(Keys::printOff).isEmpty()) {
        const QStringList parts = text(Keys::printOff).split(QLatin1Char(','));
        // Only 0 shows the hint: a negative offset is an offset too.
        w->offTopFld->setText(millimetreText(double(wholeNumber(parts.value(0))), locale));
        w->offLeftFld->setText(millimetreText(double(wholeNumber(parts.value(1))), locale));
    }
    // 15. Page 2+ offset, 0 included.
    const QString vAdjust = millimetreText(double(whole(Keys::VAdjust)), locale);
    w->PDFVAdjustFld->setText(vAdjust.isEmpty() ? QStringLiteral("0") : vAdjust);
    // 16. Margin adjustments start at "0": Save applies them once.
    w->leftpop->setListIndex(7);
    w->toppop->setListIndex(7);
}

// The hidden "Advanced Settings" button of the form opens the shared default
// settings window on the current record.
void Window1::advSettBtn_Action() { advancedSettings::instance()->ShowModal(); }
