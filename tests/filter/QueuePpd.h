#pragma once
// A queue's PPD written by the product's own writer for the filter's tests.
#include "FilterRun.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"
#include "../settings/SettingsFixture.h"

#include <utility>
#include <vector>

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
    r.setValue(QStringLiteral("Name"), name);
    r.setValue(QStringLiteral("Make"), QStringLiteral("Vivoz"));
    r.setValue(QStringLiteral("Model"), QStringLiteral("VX420d - ZPL"));
    r.setValue(QStringLiteral("Language"), QStringLiteral("Z"));
    r.setValue(QStringLiteral("DPI"), QStringLiteral("203"));
    r.setValue(QStringLiteral("Connection"), QStringLiteral("TCP-IP RAW (Jet Direct)"));
    for (const auto &[key, value] : settings)
        r.setValue(QString::fromLatin1(key), QString::fromUtf8(value));
    return UtilityMod::MakePPD();
}
