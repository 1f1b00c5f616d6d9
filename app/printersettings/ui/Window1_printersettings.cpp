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

using namespace PrinterSettings;

void Window1::setadvanced()
{
    advancedSettings *w = advancedSettings::current();
    UtilityMod::PrinterVars *r = UtilityMod::printerVars.get();
    if (!w || !r)
        return;
    // A missing key reads as empty text, so as 0.
    auto text = [r](const char *key) { return r->textOr(QLatin1String(key)); };
    auto is = [&text](const char *key, const char *value) { return text(key) == QLatin1String(value); };
    auto whole = [&text](const char *key) { return int(wholeNumber(text(key))); };

    // 1. Print method, for models that can print with a ribbon.
    if (is("Type", "TT")) {
        w->ThermalTransferLbl->show();
        w->ThermalTransfer->show();
        w->ThermalTransfer->setListIndex(r->boolean(QStringLiteral("Ribbon")) ? 1 : 0);
    } else {
        w->ThermalTransferLbl->hide();
        w->ThermalTransfer->hide();
    }
    // 2.-3. Darkness and speed.
    w->loadSlider(w->darknessSlider, w->darknessLbl, QStringLiteral("minHeat"), QStringLiteral("maxHeat"),
                  QStringLiteral("defHeat"), QString());
    w->loadSlider(w->speedSlider, w->speedLbl, QStringLiteral("minSpeed"), QStringLiteral("maxSpeed"),
                  QStringLiteral("defSpeed"), QStringLiteral("\"/s"));
    // 4. Edge sensing (its handler re-captions the gap row).
    w->edgePop->setListIndex(whole("defEdge"));
    // 5.-6. Gap and bar offset, whatever the edge row.
    w->loadSlider(w->gapSlider, w->gapLbl, QStringLiteral("minGap"), QStringLiteral("maxGap"), QStringLiteral("defGap"),
                  QStringLiteral(" mm"));
    w->loadSlider(w->barOffSlider, w->barOffLbl, QStringLiteral("minBarOff"), QStringLiteral("maxBarOff"),
                  QStringLiteral("defBarOff"), QStringLiteral(" mm"));
    // 7. Presentation: the last device that applies wins.
    int present = 0;
    if (is("peeler", "1"))
        present = 1;
    if (is("rewinder", "1"))
        present = 2;
    if (is("cutter", "1"))
        present = 3;
    w->presentpop->setListIndex(present);
    if (is("cutter", "1")) {
        const int count = whole("defCutter");
        if (count == 0) {
            w->cutterCombo->setCurrentIndex(0);
        } else if (count == 999) {
            w->cutterCombo->setCurrentIndex(14);
        } else {
            w->cutterCombo->setCurrentIndex(-1);
            w->cutterCombo->setEditText(text("defCutter"));
        }
    }
    // 8. Print reverse.
    const int reverse = reverseRow(text("Language"), text("defReverse"), w->revPop->ListCount());
    if (reverse >= 0)
        w->revPop->setListIndex(reverse);
    // 9. Orientation, where the PPD offers it.
    if (!r->hasKey(QStringLiteral("orient")) || text("orient").isEmpty()) {
        w->oriDescLbl->hide();
        w->oriPop->hide();
    } else {
        w->oriDescLbl->show();
        w->oriPop->show();
        if (!r->hasKey(QStringLiteral("origRot")) || text("origRot").isEmpty())
            r->setValue(QStringLiteral("origRot"), r->value(QStringLiteral("extracRot")));
        w->origRot = text("origRot");
        w->oriPop->setListIndex(leadingNumber(text("origRot")) != leadingNumber(text("extracRot")) ? 1 : 0);
    }
    // 10. Dithering.
    if (!r->hasKey(QStringLiteral("dithermode")))
        r->setValue(QStringLiteral("dithermode"), 0);
    w->ditherPop->setListIndex(whole("dithermode"));
    // 11.-12. Threshold and the out-of-paper check.
    w->darkThreshSlider->setValue(whole("darkThreshold"));
    w->oOPCheck->setChecked(r->hasKey(QStringLiteral("checkOutOfPaper")) && r->boolean(QStringLiteral("checkOutOfPaper")));
    // 13. The printer's own settings.
    if (App::driverType == QLatin1String("Datamax") || App::driverType == QLatin1String("TSC") || is("Language", "FIN")) {
        w->printerSetCheck->show();
        w->printerSetDescLbl->show();
    }
    w->printerSetCheck->setChecked(r->hasKey(QStringLiteral("usePrinterSettings"))
                                   && r->boolean(QStringLiteral("usePrinterSettings")));
    // 14. Printer offsets.
    const bool offsets = is("Make", "Datamax") || is("Language", "D") || is("Make", "Vivoz") || is("Language", "Z")
        || is("Language", "E") || App::therver == 19;
    for (QWidget *c : {static_cast<QWidget *>(w->offDescLbl), static_cast<QWidget *>(w->offLeftFld),
                       static_cast<QWidget *>(w->offTopFld), static_cast<QWidget *>(w->offDescLbl6)})
        c->setVisible(offsets);
    w->offTopFld->clear();
    w->offLeftFld->clear();
    const QLocale locale; // the locale Save reads the fields in
    if (r->hasKey(QStringLiteral("printOff")) && !text("printOff").isEmpty()) {
        const QStringList parts = text("printOff").split(QLatin1Char(','));
        // Only 0 shows the hint: a negative offset is an offset too.
        w->offTopFld->setText(millimetreText(double(wholeNumber(parts.value(0))), locale));
        w->offLeftFld->setText(millimetreText(double(wholeNumber(parts.value(1))), locale));
    }
    // 15. Page 2+ offset, 0 included.
    const QString vAdjust = millimetreText(double(whole("2+VAdjust")), locale);
    w->PDFVAdjustFld->setText(vAdjust.isEmpty() ? QStringLiteral("0") : vAdjust);
    // 16. Margin adjustments start at "0": Save applies them once.
    w->leftpop->setListIndex(7);
    w->toppop->setListIndex(7);
}

// The hidden "Advanced Settings" button of the form opens the shared default
// settings window on the current record.
void Window1::advSettBtn_Action() { advancedSettings::instance()->ShowModal(); }
