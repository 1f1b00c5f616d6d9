#pragma once

#include "Keys.h"

#include <QString>
#include <QVariant>
#include <QList>

namespace UtilityMod {
class PrinterVars;
}

// "Get Started": the keys of the settings record that the wizard fills, put
// back to their starting values in the record that exists. It is not the
// record's reset to defaults: every key it does not name keeps its value.
namespace Wizard {

struct ResetEntry {
    UtilityMod::Key key;
    QVariant value; // text or Boolean
};

// The 67 keys in the order they are written. cropWidth and cropHeight are
// copies of extracWidth and extracHeight as just written.
const QList<ResetEntry> &startResetTable();

// Writes the table into the record, in order.
void applyStartReset(UtilityMod::PrinterVars &record);

} // namespace Wizard
