#pragma once

#include "PrinterModel.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)

namespace UtilityMod {

// The handle to the bundle's model database (Resources/printersDB). Made on
// first use, named after the file but not opened; it is opened read-only,
// so a missing file is reported as such and never created empty in the
// bundle. Later calls return the same handle.
QSqlDatabase db();
// Replaces the held handle by the given one.
void setDb(const QSqlDatabase &handle);
// Drops the held handle, so the next db() makes a new one (tests).
void resetDb();

// The outcome of a catalogue build. message is what the user is shown; it
// is empty when there is nothing to show, also when the build failed on a
// faulty database (that is logged).
struct CatalogueResult {
    bool ok = true;
    QString message;
};

// One row of the generic-row table: a reference model of a make whose row is
// listed a second time under a generic name.
struct GenericRow {
    const char *make;
    const char *reference;
    const char *prefix;
    const char *suffix;
    const char *fixedName; // replaces prefix + make + suffix when set
};
// The generic name the reference model gets in the make's catalogue, or
// empty text when the model is no reference model of that make. The first
// matching row of the table wins.
QString genericNameFor(const QString &make, const QString &modelName);

// The catalogue's head width (inches, as text) of a make's model, also of a
// model listed under its generic name ("Other ZPL Vivoz Printer"); empty
// when the catalogue has no such model or cannot be read.
QString catalogueHeadWidth(const QString &make, const QString &modelName);

// Rebuilds printerModels for the make App.driverType: the make's rows in
// ascending model order, then the generic rows in the order their reference
// models came, then the last row named "Other POS Printer". When the database
// cannot be opened the list is empty and the result carries "Could Not Open
// Database"; a faulty table (no printers table, a missing column the records
// are built from) leaves the list empty and the result not ok.
CatalogueResult GetPrinterModels();

// The user's own copy of the model database, where the extraction window's
// presets are stored: the bundle's file is never written. Made from the
// bundle's file on first use. Empty text when it cannot be made.
QString userDatabasePath();

// Inserts one preset row into the extractions table of the user's copy, the
// eleven values in the table's column order (forSite, special, name,
// rotation, scale, labelWidth, labelHeight, top, left, image, description).
// Every value is bound, never spliced into the statement.
CatalogueResult insertExtractionPreset(const QVariantList &values);

} // namespace UtilityMod
