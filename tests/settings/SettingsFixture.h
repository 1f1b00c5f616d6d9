#pragma once
// A clean settings world for one test: a temporary system root with the
// maker's PPD folder, the templates of this source tree, a fresh record with
// the start-up text conventions, and empty size lists.
#include "App.h"
#include "Catalogue.h"
#include "LabelSize.h"
#include "Paths.h"
#include "PrinterModel.h"
#include "Resources.h"
#include "SettingsPPD.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"
#include "PrinterVars.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <gtest/gtest.h>

using UtilityMod::Keys;

// The templates of this source tree, a fresh record with the start-up text
// conventions, empty size lists, no models, and the Vivoz edition with the
// raster filter name the driver installation leaves.
inline void enterCleanSettingsWorld()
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
}

// Back to no template folder of the test's own.
inline void leaveSettingsWorld()
{
    platform::Paths::instance().setResourcesFolder(QString());
    UtilityMod::resetResourcesCache();
    _x_zpl::resetCache();
}

// The bundle's model database as the catalogue's for one scope: the clean
// settings world's templates come from the source tree, which holds the
// database only as its SQL script.
struct BundleCatalogue {
    BundleCatalogue()
    {
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bundle-catalogue"));
        handle.setDatabaseName(QStringLiteral(CARDOVEL_RESOURCES_DIR "/printersDB"));
        handle.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        UtilityMod::setDb(handle);
        EXPECT_TRUE(QFile::exists(handle.databaseName())) << "build the bundle's printersDB first";
    }
    ~BundleCatalogue()
    {
        UtilityMod::resetDb();
        QSqlDatabase::database(QStringLiteral("bundle-catalogue"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("bundle-catalogue"));
    }
};

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        standIn = installStandInAuthorization();
        platform::setQuitHandler([](int) {});
        QDir().mkpath(root.sys(QStringLiteral("/Library/Printers/Varnholt/PPDS")));
        enterCleanSettingsWorld();
    }
    void TearDown() override
    {
        leaveSettingsWorld();
        platform::setQuitHandler(nullptr);
        restoreRealAuthorization();
    }

    static void set(UtilityMod::Key key, const QVariant &value) { UtilityMod::printerVars->setValue(key, value); }
    static QString text(UtilityMod::Key key) { return UtilityMod::printerVars->text(key); }
    // A piece under a name the record's table lacks, as a stored PPD may
    // bring it (the packing takes any name), and its text; throws
    // KeyNotFound, as the record does, when no piece has the name.
    static void keep(const char *name, const QVariant &value)
    {
        UtilityMod::printerVars->keepStoredPiece(QString::fromLatin1(name), value);
    }
    static bool holdsPiece(const QString &name) { return pieceIndex(name) >= 0; }
    static QString pieceText(const QString &name)
    {
        const int i = pieceIndex(name);
        if (i < 0)
            throw UtilityMod::KeyNotFound(name);
        return UtilityMod::PrinterVars::textForm(UtilityMod::printerVars->valueAt(i));
    }
    static int pieceIndex(const QString &name)
    {
        for (int i = 0; i < UtilityMod::printerVars->count(); ++i) {
            if (UtilityMod::printerVars->key(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    static void addSize(const QString &name, double w, double h, qint64 continuous = 0, bool metric = false)
    {
        UtilityMod::sizes.append(std::make_shared<UtilityMod::LabelSize>(name, w, h, continuous, metric));
    }
    QString ppdPath(const QString &fileName) const
    {
        return platform::Paths::instance().ppdFolder() + fileName;
    }
    static QString readText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    TempRoot root;
    StandInAuthorization *standIn = nullptr;
};

// cupstestppd's verdict on a PPD: FAIL lines, WARN lines and the exit code.
// "-W filters": the raster filter is a driver component this machine lacks,
// so its absence is a warning, not a failure.
struct PpdCheck {
    int exitCode = -1;
    QStringList failures;
    QStringList warnings;
    QString output;
};

// "-W sizes" as well, where a size's keyword names other dimensions than its
// entry (the Dymo reduction keeps the keyword of the full size on purpose).
inline PpdCheck cupstestppd(const QString &path, bool sizesAsWarnings = false)
{
    PpdCheck check;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-W"), QStringLiteral("filters")};
    if (sizesAsWarnings)
        arguments << QStringLiteral("-W") << QStringLiteral("sizes");
    p.start(QStringLiteral("cupstestppd"), arguments << path);
    if (!p.waitForFinished(20000))
        return check;
    check.exitCode = p.exitCode();
    check.output = QString::fromUtf8(p.readAll());
    for (const QString &line : check.output.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("FAIL")) && !line.startsWith(path))
            check.failures << line.trimmed();
        if (line.contains(QLatin1String("WARN")))
            check.warnings << line.trimmed();
    }
    return check;
}
