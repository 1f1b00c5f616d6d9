/*
 * Builds the list of printer models from a bundled SQLite database, looks up head widths in it,
 * and stores presets in a per-user copy of that database. Model reads share one named read-only
 * connection, which db() sets up and its callers open and close around their queries.
 * GetPrinterModels() turns the rows for App::driverType into records in the shared list
 * printerModels, adding generic entries from a fixed table; catalogueHeadWidth() uses the same
 * table backwards, from generic name to reference model. Preset writes go through a second
 * connection to the file that userDatabasePath() provides.
 */
#include "Catalogue.h"

#include "App.h"
#include "Editions.h"
#include "Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcCatalogue, "cardovel.catalogue")

namespace UtilityMod {

namespace {

const QString kConnection = QStringLiteral("printersDB");
// A connection of its own, because the first one is set read-only and points at the bundle's file,
// while presets need a writable one.
const QString kUserConnection = QStringLiteral("printersDB-user");
const QString kDatabaseFile = QStringLiteral("printersDB");
const QString kPosPrinterRow = QStringLiteral("Other POS Printer");

// Per make, the reference models listed a second time as generic rows, in
// the order they are tested. Names are prefix + make + suffix, except the
// LabelPoint row, whose reference name has two blanks before "203".
constexpr GenericRow kGenericRows[] = {
    {"Vivoz", "LP2844", "Other EPL ", " Printer", nullptr},
    {"Vivoz", "LP2844-Z", "Other ZPL ", " Printer", nullptr},
    {"Argox", "A-3140", "Other PPLA ", " Printer", nullptr},
    {"Argox", "OS-2130D", "Other PPLB ", " Printer", nullptr},
    {"Argox", "A-3140Z", "Other PPLZ ", " Printer", nullptr},
    {"Honeywell - Intermec", "PX4i-IPL", "Other IPL ", " Printer", nullptr},
    {"Honeywell - Intermec", "PX4i-DP", "Other Direct Protocol/Fingerprint ", " Printer", nullptr},
    {"Honeywell - Intermec", "PX4i-ESIM", "Other ESIM ", " Printer", nullptr},
    {"SATO", "CL408e", "Other ", " Printer", nullptr},
    {"Datamax", "E-4204B", "Other New DPL ", " Printer", nullptr},
    {"Datamax", "I-4206", "Other Old DPL ", " Printer", nullptr},
    {"Datamax", "w1110", "Other Workstation ", " Printer", nullptr},
    {"Datamax", "MP Compact 4  203 dpi", nullptr, nullptr, "Other LabelPoint Printer"},
    {"Varnholt", "Kelvane 4", "Other ", " Printer", nullptr},
    {"ZOV", "B-SX4", "Other ", " Printer", nullptr},
    {"TSC", "TTP-245C", "Other ", " Printer", nullptr},
    {"Citizen", "CL-8301", "Other ", " Printer", nullptr},
    {"Citizen", "CL-S521Z", "Other ", " ZPL Printer", nullptr},
    {"Monarch", "9416 203 dpi", "Other ", " Printer", nullptr},
    {"Godex", "EZ-1200", "Other ", " Printer", nullptr},
    {"Bixolon/Metapace", "SLP-T400", "Other ", " Printer", nullptr},
    {"Bixolon/Metapace", "SLP-TX400X", "Other ", " Type 2 Printer", nullptr},
};

// The columns a record is built from. A table without one of them is a
// faulty database: no list is built from it.
const char *const kRecordColumns[] = {"model", "defLanguage", "notes", "selectnotes", "trylang"};

bool equalsNoCase(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Holds the connection's name, not a QSqlDatabase: Qt complains when a connection is removed while
// a handle to it is still alive. An empty name means that no connection is held.
QString &heldDbName()
{
    static QString name;
    return name;
}

} // namespace

QSqlDatabase db()
{
    if (heldDbName().isEmpty()) {
        // Reuses a connection already registered under this name, since addDatabase() would
        // replace it and invalidate its queries. The false argument keeps the lookup from opening
        // it.
        QSqlDatabase handle = QSqlDatabase::contains(kConnection)
                                  ? QSqlDatabase::database(kConnection, false)
                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        handle.setDatabaseName(reasourcesLoc() + kDatabaseFile);
        // The catalogue only reads; read-only also keeps SQLite from making
        // an empty database where the bundle's file is missing.
        handle.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        setDb(handle);
    }
    return QSqlDatabase::database(heldDbName(), false);
}

void setDb(const QSqlDatabase &handle)
{
    // The handle must be registered with Qt under its name, because db() finds it again by that
    // name. A handle without a name makes the next db() fall back to the bundle's database.
    heldDbName() = handle.connectionName();
}

void resetDb()
{
    // The temporary handle is gone at the end of the close() statement, so no copy from here is
    // alive when the connection is removed. A connection given to setDb() under another name is
    // merely forgotten, not closed.
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    heldDbName().clear();
}

QString genericNameFor(const QString &make, const QString &modelName)
{
    for (const GenericRow &row : kGenericRows) {
        // Whole names are compared, ignoring case, so "LP2844-Z" does not stop at the "LP2844" row
        // before it.
        if (!equalsNoCase(make, row.make) || !equalsNoCase(modelName, row.reference))
            continue;
        // Tested first because a row with a fixed name has null prefix and suffix.
        if (row.fixedName)
            return QLatin1String(row.fixedName);
        // For Vivoz and LP2844-Z this gives "Other ZPL " + "Vivoz" + " Printer". The make appears
        // in the caller's spelling, not the table's.
        return QLatin1String(row.prefix) + make + QLatin1String(row.suffix);
    }
    return QString();
}

QString catalogueHeadWidth(const QString &make, const QString &modelName)
{
    QString model = modelName;
    // Turns a generic name back into its reference model, because the database has rows for
    // reference models and not for these names: "Other ZPL Vivoz Printer" becomes "LP2844-Z". A
    // name that matches no row is looked up as given.
    for (const GenericRow &row : kGenericRows) {
        if (genericNameFor(make, QLatin1String(row.reference)).compare(modelName, Qt::CaseInsensitive) == 0)
            model = QLatin1String(row.reference);
    }
    QSqlDatabase handle = db();
    // The connection is shared, so one that a caller has already opened is left open at the end.
    const bool wasOpen = handle.isOpen();
    // Without the database (the catalogue's own build says so where it
    // matters) the head width is only not known.
    if (!wasOpen && (!QFileInfo::exists(handle.databaseName()) || !handle.open()))
        return QString();
    // Stays empty unless a row is found. The block below destroys the query before the connection
    // is closed, as an active query would still be using it.
    QString width;
    {
        // The catalogue joins makes (Honeywell - Intermec): the make is one
        // of the edition's, bound like the model.
        QSqlQuery query(handle);
        query.setForwardOnly(true);
        // The parenthesis keeps the model condition in force for all makes. AND binds tighter than
        // OR, so without it a second make would match whatever its model.
        QString statement = QStringLiteral("SELECT headwidth FROM printers WHERE model = ? COLLATE NOCASE AND (");
        const QStringList makes = catalogueMakes(make);
        for (int i = 0; i < makes.size(); ++i)
            statement += (i ? QStringLiteral(" OR ") : QString()) + QStringLiteral("make = ? COLLATE NOCASE");
        statement += QLatin1Char(')');
        // With no makes the statement would end in "AND ()", which is not valid SQL, so it is not
        // prepared.
        if (!makes.isEmpty() && query.prepare(statement)) {
            // Values are bound by position: the model's placeholder comes before those of the
            // makes.
            query.addBindValue(model);
            for (const QString &m : makes)
                query.addBindValue(m);
            if (query.exec() && query.next())
                width = query.value(0).toString();
        }
    }
    if (!wasOpen)
        handle.close();
    return width;
}

CatalogueResult GetPrinterModels()
{
    printerModels.clear();
    // Set before anything can fail, so after a failed build the flag is true and the list is
    // empty.
    printerModelsLoaded = true;

    QSqlDatabase handle = db();
    if (!handle.open()) {
        qCWarning(lcCatalogue) << "cannot open the model database" << handle.databaseName() << handle.lastError().text();
        return {false, QStringLiteral("Could Not Open Database")};
    }

    // The make names come from the edition table, but they are bound all the
    // same: the statement's text never depends on data.
    const QString make = App::driverType;
    const QStringList makes = catalogueMakes(make);
    QString statement = QStringLiteral("SELECT * FROM printers WHERE make = ? COLLATE NOCASE");
    // Starts at 1 because the text above already holds the first make's placeholder; two makes
    // give "make = ? ... OR make = ? ...".
    for (int i = 1; i < makes.size(); ++i)
        statement += QStringLiteral(" OR make = ? COLLATE NOCASE");
    statement += QStringLiteral(" ORDER BY model ASC");

    CatalogueResult result;
    {
        QSqlQuery query(handle);
        query.setForwardOnly(true);
        if (!query.prepare(statement)) {
            qCWarning(lcCatalogue) << "the model database has no usable printers table:" << query.lastError().text();
            handle.close();
            return {false, QString()};
        }
        for (const QString &m : makes)
            query.addBindValue(m);
        if (!query.exec()) {
            qCWarning(lcCatalogue) << "the model query failed for make" << make << query.lastError().text();
            handle.close();
            return {false, QString()};
        }
        // The result's columns are known even when it has no rows, so a missing column is noticed
        // for a make without models too. The check comes before the first append, which keeps the
        // list empty on failure.
        const QSqlRecord columns = query.record();
        for (const char *column : kRecordColumns) {
            if (columns.indexOf(QLatin1String(column)) < 0) {
                qCWarning(lcCatalogue) << "the printers table lacks the column" << column;
                handle.close();
                return {false, QString()};
            }
        }

        // Collected apart so that they follow the ordinary models instead of standing beside their
        // reference models.
        QList<PrinterModelRef> genericRows;
        PrinterModelRef heldBack;
        while (query.next()) {
            const QSqlRecord row = query.record();
            PrinterModelRef record = modelFromRow(row);
            if (record->Model.compare(kPosPrinterRow, Qt::CaseInsensitive) == 0)
                heldBack = record;
            else
                printerModels.append(record);

            // Uses the edition's make, not the row's own, so rows from joined makes are tested
            // against the joined name, such as "Honeywell - Intermec".
            const QString genericName = genericNameFor(make, record->Model);
            if (!genericName.isEmpty()) {
                // A separate record from the same row: the same notes and
                // options, the generic name, and no language of its own.
                PrinterModelRef generic = modelFromRow(row, false);
                generic->Model = genericName;
                genericRows.append(generic);
            }
        }
        printerModels.append(genericRows);
        if (heldBack)
            printerModels.append(heldBack);
    }
    handle.close();
    // Still ok when the make has no rows: an empty list is not a failure here.
    return result;
}

QString userDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty())
        return QString();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcCatalogue) << "cannot make the folder" << folder;
        return QString();
    }
    const QString path = QDir(folder).filePath(kDatabaseFile);
    const QFileInfo info(path);
    // Tested before exists(), which follows links and would report a dangling one as absent.
    if (info.isSymLink()) {
        // Nothing of ours is a link here; writing through one could reach
        // any file the user can write.
        qCWarning(lcCatalogue) << "refusing the preset database" << path << "because it is a symbolic link";
        return QString();
    }
    // An existing copy is returned untouched, which keeps the presets stored in it; it is not
    // refreshed from the bundle's file.
    if (info.exists())
        return path;

    const QString bundleFile = reasourcesLoc() + kDatabaseFile;
    if (!QFile::copy(bundleFile, path)) {
        qCWarning(lcCatalogue) << "cannot copy the model database" << bundleFile << "to" << path;
        return QString();
    }
    // The copy takes over the permissions of the bundle's file, which may be read-only. The owner
    // needs write access for the inserts, and other users get none.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

CatalogueResult insertExtractionPreset(const QVariantList &values)
{
    // Must equal the number of columns and placeholders in the INSERT below; a wrong count is
    // refused before any file is made or opened.
    constexpr int kColumns = 11;
    if (values.size() != kColumns)
        return {false, QStringLiteral("A preset has %1 values, not %2.").arg(values.size()).arg(kColumns)};

    const QString path = userDatabasePath();
    if (path.isEmpty())
        return {false, QStringLiteral("Could Not Open Database")};

    CatalogueResult result;
    {
        QSqlDatabase handle = QSqlDatabase::contains(kUserConnection)
                                  ? QSqlDatabase::database(kUserConnection, false)
                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kUserConnection);
        handle.setDatabaseName(path);
        if (!handle.open()) {
            qCWarning(lcCatalogue) << "cannot open the preset database" << path << handle.lastError().text();
            return {false, QStringLiteral("Could Not Open Database")};
        }
        QSqlQuery query(handle);
        query.prepare(QStringLiteral("INSERT INTO extractions (forSite, special, name, rotation, scale, labelWidth, "
                                     "labelHeight, top, left, image, description) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The order of the values alone decides their column, so the list must follow the column
        // order of the statement.
        for (const QVariant &value : values)
            query.addBindValue(value);
        // A failure sets the result without returning, so that the query and the connection are
        // still closed below.
        if (!query.exec()) {
            qCWarning(lcCatalogue) << "cannot store the preset in" << path << query.lastError().text();
            result = {false, QStringLiteral("The preset could not be saved.")};
        }
        // Releases the statement before close(), since the query object lives until the end of the
        // block.
        query.finish();
        handle.close();
    }
    return result;
}

} // namespace UtilityMod
