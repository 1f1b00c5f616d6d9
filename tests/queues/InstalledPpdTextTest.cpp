// The installed-queue table reads a PPD in the character set it declares.
#include "InstalledPrinters.h"
#include "LabelSize.h"
#include "PrinterVars.h"
#include "SettingsPPD.h"
#include "../settings/SettingsFixture.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using UtilityMod::Keys;

namespace {

// Fixture that gives each test a temporary root with the PPD folder in it and clean settings. What
// it replaces is process-wide, so TearDown puts it back for later tests.
class InstalledPpdText : public ::testing::Test {
protected:
    void SetUp() override
    {
        installStandInAuthorization();
        platform::setQuitHandler([](int) {});
        QDir().mkpath(root.sys(QStringLiteral("/Library/Printers/Varnholt/PPDS")));
        enterCleanSettingsWorld();
    }
    void TearDown() override
    {
        leaveSettingsWorld();
        // The test fills the global size list, which would otherwise carry over into the next
        // test.
        UtilityMod::resetSizeLists();
        platform::setQuitHandler(nullptr);
        restoreRealAuthorization();
    }
    // Built before SetUp and destroyed after TearDown, so the folder outlasts both.
    TempRoot root;
};

TEST_F(InstalledPpdText, ShownNameComesBackAsTyped)
{
    UtilityMod::printerVars->setValue(Keys::Name, QStringLiteral("Étiquettes Süd"));
    UtilityMod::sizes = {std::make_shared<UtilityMod::LabelSize>(QStringLiteral("Label"), 4.0, 6.0, 0, false)};
    UtilityMod::defaultSizeIndex = 0;
    const UtilityMod::MakePPDResult written = UtilityMod::MakePPD();
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    QFile file(written.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The literal is split because a hex escape takes every hex digit after it: "\xfcd" would be
    // one escape, not ü and d.
    ASSERT_TRUE(bytes.contains("Name=\xc9tiquettes S\xfc" "d;")); // Latin-1, as declared

    const std::optional<UtilityMod::InstalledPpd> read = UtilityMod::readInstalledPpd(bytes);
    // Stops here on an empty optional, which the next line would dereference.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->printer.ExternalName, QStringLiteral("Étiquettes Süd"));
    // As an earlier version wrote it: UTF-8 under the same declaration.
    const std::optional<UtilityMod::InstalledPpd> old = UtilityMod::readInstalledPpd(QString::fromLatin1(bytes).toUtf8());
    // É is now C3 89 instead of C9. Decoded as Latin-1 that gives two characters, so the match
    // below needs UTF-8 decoding despite the declaration.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->printer.ExternalName, QStringLiteral("Étiquettes Süd"));

}

} // namespace
