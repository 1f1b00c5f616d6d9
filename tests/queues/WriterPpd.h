#pragma once
// A printer's PPD as the product's own writer (MakePPD) leaves it in the PPD
// folder, from the record's defaults, one 4 x 6 inch size and the test's
// settings; the record stays the current one, PPDLoc included.
#include "App.h"
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "PrinterVars.h"
#include "Resources.h"
#include "SettingsPPD.h"

#include <QString>
#include <utility>
#include <vector>

using WriterSettings = std::vector<std::pair<const char *, const char *>>;

inline UtilityMod::MakePPDResult writePpdWithTheWriter(const WriterSettings &settings)
{
    platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/"));
    UtilityMod::resetResourcesCache();
    _x_zpl::resetCache();
    UtilityMod::setTextConventions();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::resetSizeLists();
    UtilityMod::printerModels.clear();
    UtilityMod::model.reset();
    App::driverType = QStringLiteral("Vivoz");
    UtilityMod::rasterName = QStringLiteral("rastertovarnholtP"); // as the driver installation leaves it
    UtilityMod::sizes << std::make_shared<UtilityMod::LabelSize>(QStringLiteral("4 x 6"), 4.0, 6.0, 0, false);
    UtilityMod::PrinterVars &record = *UtilityMod::printerVars;
    record.setValue(QStringLiteral("Make"), QStringLiteral("Vivoz"));
    record.setValue(QStringLiteral("Model"), QStringLiteral("ZD420"));
    record.setValue(QStringLiteral("Language"), QStringLiteral("Z"));
    record.setValue(QStringLiteral("DPI"), QStringLiteral("203"));
    for (const auto &[key, value] : settings)
        record.setValue(QString::fromLatin1(key), QString::fromUtf8(value));
    return UtilityMod::MakePPD();
}

// Back to no template folder of the test's own.
inline void forgetWriterResources()
{
    platform::Paths::instance().setResourcesFolder(QString());
    UtilityMod::resetResourcesCache();
    _x_zpl::resetCache();
}
