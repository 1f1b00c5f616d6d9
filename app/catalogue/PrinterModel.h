#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace UtilityMod {

// One catalogue model: its name, default language, notes, the languages to
// try, and every column of its database row as an option.
struct PrinterModel {
    QString Model;
    QString DefaultLanguage;
    QString Notes;
    QString TryLanguages;
    QMap<QString, QString> options; // column name -> value text
};

// The model catalogue of the current make, in catalogue order. Empty (and
// not loaded) until the catalogue loader first runs.
extern QList<std::shared_ptr<PrinterModel>> printerModels;
extern bool printerModelsLoaded;

// The current catalogue model; none until a model is chosen or read back.
extern std::shared_ptr<PrinterModel> model;

// File name of the edition's raster filter in the maker's Filters folder.
extern QString rasterName;

} // namespace UtilityMod
