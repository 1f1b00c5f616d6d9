#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <memory>

class QSqlRecord;

namespace UtilityMod {

// The columns of one catalogue row, keyed by column name. Keys compare
// without regard to case, as in the settings record; they keep the order of
// the row's columns.
class ModelOptions {
public:
    // Stores the value under the key, replacing a key that differs only in case.
    void insert(const QString &key, const QString &value);
    bool contains(const QString &key) const;
    // The value of the key; empty text when the row has no such column.
    QString value(const QString &key) const;
    QStringList keys() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    int indexOf(const QString &key) const;
    QList<std::pair<QString, QString>> m_entries;
};

// One catalogue model. Records are shared by reference among the catalogue
// list, the model popup's rows and the current model, so a rebuilt list
// leaves records still held elsewhere alone.
class PrinterModel {
public:
    PrinterModel() = default;
    explicit PrinterModel(const QString &name) : Model(name) {}

    QString language;         // command language, lower case; empty in generic rows
    QString Model;            // model name as listed
    QString Notes;            // shown by the install step
    ModelOptions options;     // every column of the database row
    QString SelectNotes;      // shown when the user goes on with this model
    QStringList TryLanguages; // languages the install step tries, in order
};

using PrinterModelRef = std::shared_ptr<PrinterModel>;

// Builds a record from one row of the printers table. With withLanguage
// false (generic rows) the language stays empty. Every column is read as
// text; NULL reads as empty text.
PrinterModelRef modelFromRow(const QSqlRecord &row, bool withLanguage = true);

// The language a model name and default language give: the piece after the
// first " - " of the name, else the default language, in lower case.
QString modelLanguage(const QString &modelName, const QString &defLanguage);

// The model catalogue of the current make, in catalogue order. Empty (and
// not loaded) until the catalogue is first built.
extern QList<PrinterModelRef> printerModels;
extern bool printerModelsLoaded;

// The current catalogue model; none until a model is chosen or read back.
extern PrinterModelRef model;

// File name of the edition's raster filter in the maker's Filters folder.
extern QString rasterName;

} // namespace UtilityMod

Q_DECLARE_METATYPE(UtilityMod::PrinterModelRef)
