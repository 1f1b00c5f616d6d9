#include "PrinterModel.h"

namespace UtilityMod {
QList<std::shared_ptr<PrinterModel>> printerModels;
bool printerModelsLoaded = false;
std::shared_ptr<PrinterModel> model;
QString rasterName = QStringLiteral("rastertovarnholtZ");
} // namespace UtilityMod
