// Whole catalogues moved into a printer through the size editors' rules,
// written by the PPD writer and judged by cupstestppd: the separators and
// the repeated page sizes the editors refuse would otherwise break the PPD.
#include "App.h"
#include "Paths.h"
#include "PrinterVars.h"
#include "Resources.h"
#include "SettingsPPD.h"
#include "SizeCatalogue.h"
#include "SizeListEdit.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using UtilityMod::Keys;

using namespace UtilityMod;

namespace {

struct MakeRow {
    const char *label;
    const char *make;
    int edition;
    const char *language;
    int isComma;
    int accepted; // catalogue entries that enter the list
    bool reducedSizes = false; // the Dymo PPD gives its pages 6 points less than their keywords say
};

const MakeRow kMakes[] = {
    // 41 entries: 9 separators, and the grids repeat 4 x 6, 2 x 1, 4 x 3 and 3 x 2.
    {"generic", "Vivoz", 1, "Z", 0, 28},
    {"genericDecimalComma", "Vivoz", 1, "Z", 1, 28},
    {"brotherMillimetres", "Brother", 18, "E", 0, 15},
    // 67 rows, among them 17 that repeat another row's page size.
    {"dymo", "Dymo", 10, "DY", 0, 50, true},
    {"postage", "Stamps", 14, "Z", 0, 8},
    {"colorWorks", "Epson Colorworks", 19, "Z", 0, 18},
    {"posPaper", "POS Printer", 17, "E", 0, 6},
};

class SizesPpdTest : public ::testing::TestWithParam<MakeRow> {
protected:
    void SetUp() override
    {
        m_standIn = installStandInAuthorization();
        platform::setQuitHandler([](int) {});
        QDir().mkpath(m_root.sys(QStringLiteral("/Library/Printers/Varnholt/PPDS")));
        platform::Paths::instance().setResourcesFolder(QStringLiteral(CARDOVEL_SOURCE_DIR "/Resources/"));
        resetResourcesCache();
        _x_zpl::resetCache();
        App::resetState();
        setTextConventions();
        SetPrintSetDefaults();
        resetSizeLists();
    }
    void TearDown() override
    {
        App::resetState();
        resetSizeLists();
        platform::Paths::instance().setResourcesFolder(QString());
        resetResourcesCache();
        _x_zpl::resetCache();
        platform::setQuitHandler(nullptr);
        restoreRealAuthorization();
    }

    TempRoot m_root;
    StandInAuthorization *m_standIn = nullptr;
};

TEST_P(SizesPpdTest, EveryAcceptedSizeIsOnePageSize)
{
    const MakeRow &row = GetParam();
    App::driverType = QString::fromLatin1(row.make);
    App::therver = row.edition;
    App::isComma = row.isComma;
    printerVars->setValue(Keys::Name, QStringLiteral("Sizes %1").arg(QString::fromLatin1(row.label)));
    printerVars->setValue(Keys::Make, QString::fromLatin1(row.make));
    printerVars->setValue(Keys::Model, QStringLiteral("Test"));
    printerVars->setValue(Keys::Language, QString::fromLatin1(row.language));
    SetDefaultLabelSizes();

    // Add the popup's first row until only refused rows are left, as a user
    // choosing every entry in turn would.
    SizeEditState state = SizeEditState::fromModule({});
    int row0 = 0;
    while (row0 < state.catalogue.size()) {
        if (!addCatalogueSize(state, row0).ok)
            ++row0;
    }
    EXPECT_EQ(state.sizes.size(), row.accepted);
    ASSERT_TRUE(makeDefault(state, state.sizes.size() - 1).ok);
    state.toModule();

    const MakePPDResult written = MakePPD();
    App::isComma = 0;
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    QFile file(written.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString ppd = QString::fromUtf8(file.readAll());

    // Each size once as a page size, the default the last one added.
    const QRegularExpression pageSize(QStringLiteral("^\\*PageSize (\\S+)/"), QRegularExpression::MultilineOption);
    QSet<QString> keywords;
    for (const LabelSizeRef &size : std::as_const(sizes)) {
        EXPECT_EQ(ppd.count(QStringLiteral("*PageSize ") + size->InternalName() + QLatin1Char('/')), 1)
            << size->Name.toStdString();
        keywords.insert(size->InternalName());
    }
    EXPECT_EQ(keywords.size(), sizes.size());
    EXPECT_FALSE(ppd.contains(QStringLiteral("*PageSize w0h0")));
    EXPECT_TRUE(ppd.contains(QStringLiteral("*DefaultPageSize: ") + sizes.last()->InternalName()));

    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    // The raster filter is a driver component this machine lacks.
    QStringList arguments{QStringLiteral("-W"), QStringLiteral("filters")};
    if (row.reducedSizes)
        arguments << QStringLiteral("-W") << QStringLiteral("sizes");
    check.start(QStringLiteral("cupstestppd"), arguments << written.path);
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString output = QString::fromUtf8(check.readAll());
    EXPECT_EQ(check.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("FAIL"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Makes, SizesPpdTest, ::testing::ValuesIn(kMakes),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
