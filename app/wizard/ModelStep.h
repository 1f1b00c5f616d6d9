#pragma once

#include "Keys.h"
#include "PrinterModel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace UtilityMod {
class PrinterVars;
}

// The model step: the chosen catalogue model's columns copied into the
// settings record, with the renames, the language table and the rules of
// the resolution, the IPL language, the edition-18 cutter, the Varnholt
// TSPL language and the system USB backend.
namespace Wizard {

// The Language code of a catalogue defLanguage (ignoring case). IPL is
// returned as it stands: the IPL rule settles it. Texts the table does not
// list come back unchanged.
QString languageCode(const QString &defLanguage);

// A model listed for a printer language rather than a model ("Other ...").
bool isGenericModel(const UtilityMod::PrinterModel &model);

// What the step reads besides the record and the model: the edition, its
// make, and the printer row chosen on the printer page (its text and its
// system USB backend URI).
struct ModelStepContext {
    int edition = 1;
    QString driverType;
    QString printerRowText;
    QString systemBackend; // the chosen printer's AppleBackend
};

// The windows the step asks through. Each runs modally and writes its
// choice into the record before it returns.
struct ModelStepChoosers {
    std::function<void(const QString &dpiOpts)> chooseResolution;
    std::function<void()> chooseLanguage;
    // Rebuilds the size step's lists (the record's Language is new).
    std::function<void()> refreshSizes;
};

// Copies the model into the record, asking where the catalogue leaves a
// choice open, and returns the page that follows: the ribbon question for a
// thermal-transfer model, else the label-type question.
int applyModel(UtilityMod::PrinterVars &record, const UtilityMod::PrinterModel &model,
               const ModelStepContext &context, const ModelStepChoosers &choosers);

// The keys the step writes only under a condition. They are saved when the
// printer page hands over and put back before every run of the step, so a
// model chosen after going Back leaves nothing of the first one behind.
class ConditionalKeys {
public:
    static ConditionalKeys save(const UtilityMod::PrinterVars &record);
    void restore(UtilityMod::PrinterVars &record) const;

private:
    QList<std::pair<UtilityMod::Key, std::optional<QVariant>>> m_values;
};

} // namespace Wizard
