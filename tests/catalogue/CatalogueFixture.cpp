/*
 * Gives a test a throwaway Resources folder and per-user data area, and resets the process-wide
 * catalogue state both before and after it. A test constructs the bundle first, then installs a
 * database, and may select an edition before it builds the catalogue. Fixture databases come from
 * SQL scripts, run statement by statement over a connection of their own.
 */
#include "CatalogueFixture.h"

#include "App.h"
#include "Catalogue.h"
#include "Editions.h"
#include "Paths.h"
#include "Resources.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

CatalogueBundle::CatalogueBundle()
{
    // Test mode must be on before the next line asks for the data folder, or the recursive removal
    // would hit the user's real one.
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    m_resources = m_root.sys("/Cardovel.app/Contents/Resources/");
    QDir().mkpath(m_resources);
    platform::Paths::instance().setResourcesFolder(m_resources);
    UtilityMod::resetResourcesCache();
    UtilityMod::resetDb();
    UtilityMod::resetEditionState();
    UtilityMod::printerModels.clear();
    UtilityMod::printerModelsLoaded = false;
    UtilityMod::model.reset();
}

CatalogueBundle::~CatalogueBundle()
{
    // This body runs before m_root is destroyed, so the database handle is reset while the
    // bundle's folder is still there.
    UtilityMod::resetDb();
    UtilityMod::resetEditionState();
    UtilityMod::printerModels.clear();
    UtilityMod::printerModelsLoaded = false;
    platform::Paths::instance().setResourcesFolder(QString());
    UtilityMod::resetResourcesCache();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    App::resetState();
}

QString builtDatabasePath()
{
    return QStringLiteral(CARDOVEL_RESOURCES_DIR "/printersDB");
}

bool CatalogueBundle::installBuiltDatabase() const
{
    // QFile::copy does not overwrite, so a second install into the same bundle returns false.
    return QFile::copy(builtDatabasePath(), databasePath());
}

bool CatalogueBundle::installFixtureDatabase(const QString &scriptName) const
{
    return buildDatabaseFromScript(QStringLiteral(CATALOGUE_TEST_DATA "/") + scriptName, databasePath());
}

void CatalogueBundle::selectEdition(int code)
{
    App::therver = code;
    UtilityMod::SetDriverType();
}

bool buildDatabaseFromScript(const QString &scriptPath, const QString &databasePath)
{
    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(script.readAll());
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        // The handle and its queries must be gone before removeDatabase, hence the inner block.
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        handle.setDatabaseName(databasePath);
        ok = handle.open();
        QString statement;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (!ok)
                break;
            if (line.trimmed().startsWith(QLatin1String("--")))
                continue;
            statement += line + QLatin1Char('\n');
            // A statement ends only at a line whose last non-blank character is ";", so it may
            // span several lines.
            if (line.trimmed().endsWith(QLatin1Char(';'))) {
                QSqlQuery query(handle);
                if (!query.exec(statement)) {
                    qWarning() << "fixture statement failed:" << statement << query.lastError().text();
                    ok = false;
                }
                statement.clear();
            }
        }
        handle.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
