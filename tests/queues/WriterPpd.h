#pragma once
// A printer's PPD as the product's own writer (MakePPD) leaves it in the PPD
// folder, from the record's defaults, one 4 x 6 inch size and the test's
// settings; the record stays the current one, PPDLoc included.
#include "LabelSize.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"
#include "../settings/SettingsFixture.h"

#include <QString>
#include <utility>
#include <vector>

using UtilityMod::Keys;

using WriterSettings = std::vector<std::pair<const char *, const char *>>;

inline UtilityMod::MakePPDResult writePpdWithTheWriter(const WriterSettings &settings)
{
    enterCleanSettingsWorld();
    UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>(QStringLiteral("4 x 6"), 4.0, 6.0, 0, false);
    UtilityMod::PrinterVars &record = *UtilityMod::printerVars;
    record.setValue(Keys::Make, QStringLiteral("Vivoz"));
    record.setValue(Keys::Model, QStringLiteral("ZD420"));
    record.setValue(Keys::Language, QStringLiteral("Z"));
    record.setValue(Keys::DPI, QStringLiteral("203"));
    for (const auto &[key, value] : settings)
        record.setValue(UtilityMod::keyNamed(QString::fromLatin1(key)), QString::fromUtf8(value));
    return UtilityMod::MakePPD();
}
