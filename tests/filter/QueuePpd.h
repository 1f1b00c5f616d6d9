#pragma once
// A queue's PPD written by the product's own writer for the filter's tests.
#include "FilterRun.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"
#include "../settings/SettingsFixture.h"

#include <utility>
#include <vector>

using UtilityMod::Keys;

using RecordSettings = std::vector<std::pair<const char *, const char *>>;

struct SizeRow {
    const char *name;
    double widthInches;
    double heightInches;
    qint64 continuous;
};

// A queue's PPD as the writer makes it: the record's defaults, a Vivoz
// model of the language, the sizes and the settings given.
inline UtilityMod::MakePPDResult writeQueuePpd(const QString &name, const RecordSettings &settings,
                                               const std::vector<SizeRow> &sizes = {{"4 x 6", 4, 6, 0}})
{
    enterCleanSettingsWorld();
    for (const SizeRow &s : sizes)
        UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>(QString::fromLatin1(s.name), s.widthInches,
                                                                     s.heightInches, s.continuous, false);
    UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
    r.setValue(Keys::Name, name);
    r.setValue(Keys::Make, QStringLiteral("Vivoz"));
    r.setValue(Keys::Model, QStringLiteral("VX420d - ZPL"));
    r.setValue(Keys::Language, QStringLiteral("Z"));
    r.setValue(Keys::DPI, QStringLiteral("203"));
    r.setValue(Keys::Connection, QStringLiteral("TCP-IP RAW (Jet Direct)"));
    for (const auto &[key, value] : settings)
        r.setValue(UtilityMod::keyNamed(QString::fromLatin1(key)), QString::fromUtf8(value));
    return UtilityMod::MakePPD();
}
