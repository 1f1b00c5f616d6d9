#pragma once

#include "TempRoot.h"

#include <QString>
#include <memory>

// A temporary bundle for catalogue tests: a Resources folder below a
// temporary root, the catalogue's handle and state back at their start, and
// the per-user data folder redirected into the test's own area.
class CatalogueBundle {
public:
    CatalogueBundle();
    ~CatalogueBundle();

    QString resources() const { return m_resources; }
    QString databasePath() const { return m_resources + "printersDB"; }
    // Copies the model database the build made into the bundle.
    bool installBuiltDatabase() const;
    // Builds the bundle's database from a fixture script in tests/catalogue/data.
    bool installFixtureDatabase(const QString &scriptName) const;
    // Selects an edition as the start-up does.
    static void selectEdition(int code);

private:
    TempRoot m_root;
    QString m_resources;
};

// Runs a SQL script (statements separated by ";" at line ends) into a new
// SQLite file. False when a statement fails.
bool buildDatabaseFromScript(const QString &scriptPath, const QString &databasePath);
// The model database the build made.
QString builtDatabasePath();
