// The listings run as the application runs them: the USB backends and
// lpstat as list-mode test doubles in a temporary system root, lpinfo
// against a private cupsd whose zelt94 is a double of the backend. The
// root requests go through the real root broker (root starts it directly;
// others through the stand-in authorization).
#include "App.h"
#include "AvailablePrinter.h"
#include "Listings.h"
#include "Paths.h"
#include "PrivateCupsd.h"
#include "StandInAuthorization.h"
#include "System.h"
#include "TempRoot.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace UtilityMod;

namespace {

QString data(const char *name)
{
    return QStringLiteral(CARDOVEL_DISCOVERY_DATA "/") + QLatin1String(name);
}

// Writes an executable shell script below the root.
void script(const TempRoot &root, const QString &absolutePath, const QByteArray &body)
{
    ASSERT_TRUE(root.writeFile(absolutePath, "#!/bin/sh\n" + body + "\n"));
    QFile::setPermissions(root.sys(absolutePath), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

class ListingsRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            installStandInAuthorization();
        platform::Paths::instance().setResourcesFolder(m_root.sys("/Bundle/Resources/"));
        platform::setOsVersion(1015);
        App::driverType = QStringLiteral("Vivoz");
    }
    void TearDown() override
    {
        if (::geteuid() != 0)
            restoreRealAuthorization();
        platform::Paths::instance().setResourcesFolder(QString());
    }
    // A backend of CUPS's backend folder, by its path below the root: the
    // root broker runs backends by name from there.
    QString backend(const char *name) const
    {
        return platform::Paths::instance().cupsBackendFolder().mid(m_root.path().size()) + QLatin1String(name);
    }
    QString systemUsb() const { return backend("usb"); }
    TempRoot m_root;
};

} // namespace

TEST_F(ListingsRun, UsbListingRunsBothBackends)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the suite's backend runs only when root owns it";
    script(m_root, backend("vusb"), "cat " + data("usb-suite.txt").toUtf8());
    script(m_root, systemUsb(), "cat " + data("usb-system.txt").toUtf8());
    ASSERT_TRUE(GetAvailableUSBPrinters());
    EXPECT_EQ(AvailablePrinters->keys(), (QStringList{"D4J123", "1a200000", "S9"}));
    EXPECT_EQ(AvailablePrinters->value("D4J123")->AppleBackend, "usb://Vivoz/ZTC%20ZD420-203dpi%20ZPL?serial=D4J123");
}

TEST_F(ListingsRun, OlderSystemsRunTheOlderSuiteBackend)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the suite's backend runs only when root owns it";
    platform::setOsVersion(1014);
    script(m_root, backend("vusb"), "echo 'direct vusb://A/B?serial=NEW \"New\" \"\" \"\" \"\"'");
    script(m_root, backend("vusbo"), "echo 'direct vusb://A/B?serial=OLD \"Old\" \"\" \"\" \"\"'");
    ASSERT_TRUE(GetAvailableUSBPrinters());
    EXPECT_EQ(AvailablePrinters->keys(), QStringList{"OLD"});
}

// The suite's backend runs as root only from the copy the installation put
// in CUPS's backend folder, and only when no one but root can change it;
// otherwise only the system's listing runs.
struct SuiteCopyRow {
    const char *name;
    int installedMode; // 0: no installed copy
    int folderMode;    // the backend folder's
    bool ran;
};

class SuiteBackendCopy : public ListingsRun, public ::testing::WithParamInterface<SuiteCopyRow> {};

TEST_P(SuiteBackendCopy, OnlyARootOnlyCopyRuns)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to own the copies";
    const SuiteCopyRow row = GetParam();
    const QByteArray marker = m_root.sys("/ran").toUtf8();
    script(m_root, systemUsb(), "cat " + data("usb-system.txt").toUtf8());
    if (row.installedMode) {
        script(m_root, backend("vusb"),
               "echo installed >>" + marker + "\necho 'direct vusb://A/B?serial=installed \"X\" \"\" \"\" \"\"'");
        ::chmod(QFile::encodeName(m_root.sys(backend("vusb"))).constData(), row.installedMode);
    }
    ::chmod(QFile::encodeName(platform::Paths::instance().cupsBackendFolder()).constData(), row.folderMode);

    GetAvailableUSBPrinters();
    EXPECT_EQ(QFile::exists(m_root.sys("/ran")), row.ran);
    EXPECT_EQ(AvailablePrinters->contains(QStringLiteral("installed")), row.ran);
    // The system's listing runs whenever its backend may.
    EXPECT_EQ(AvailablePrinters->contains("S9"), (row.folderMode & 022) == 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SuiteBackendCopy,
    ::testing::Values(SuiteCopyRow {"installedSafe", 0755, 0755, true},
                      SuiteCopyRow {"installedGroupWritable", 0775, 0755, false},
                      SuiteCopyRow {"installedWorldWritable", 0777, 0755, false},
                      SuiteCopyRow {"backendFolderOtherWritable", 0755, 0757, false},
                      SuiteCopyRow {"notInstalled", 0, 0755, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListingsRun, SlowSystemBackendIsReadAfterASecond)
{
    script(m_root, systemUsb(), "echo 'direct usb://A/B?serial=S1 \"Slow\" \"\" \"\" \"\"'; exec sleep 20");
    QElapsedTimer timer;
    timer.start();
    // No suite backend at all: it contributes nothing.
    ASSERT_TRUE(GetAvailableUSBPrinters());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(AvailablePrinters->value("S1")->Name, "Slow");
}

TEST_F(ListingsRun, NothingFoundEmptiesTheTable)
{
    renewAvailablePrinters().insert("old", std::make_shared<AvailablePrinter>());
    EXPECT_FALSE(GetAvailableUSBPrinters());
    EXPECT_TRUE(AvailablePrinters->isEmpty());
}

TEST_F(ListingsRun, ZsbListingReadsLpstatFromThePath)
{
    script(m_root, "/bin/lpstat", "[ \"$1\" = -v ] && [ \"$LC_ALL\" = C ] && cat " + data("lpstat-v.txt").toUtf8());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", m_root.sys("/bin").toUtf8() + ":" + path);
    const bool found = GetAvailableZSBPrinters();
    qputenv("PATH", path);
    ASSERT_TRUE(found);
    EXPECT_EQ(AvailablePrinters->count(), 4);
    EXPECT_EQ(AvailablePrinters->records().first()->Name, "A-ZSB_Later");
}

TEST_F(ListingsRun, BonjourListingThroughPrivateCupsd)
{
    if (!PrivateCupsd::available())
        GTEST_SKIP() << "no cupsd on this machine";
    // A double of the discovery backend: its device lines in list mode.
    script(m_root, "/doubles/zelt94",
           "[ $# -eq 0 ] || exit 1\n"
           "echo 'network zelt94://Front%20Desk._ipp._tcp.local./ \"Vivoz ZD420\" \"Front Desk Vivoz @ Shipping Mac\" "
           "\"MFG:Vivoz;MDL:ZD420;CMD:ZPL;\" \"\"'\n"
           "echo 'network zelt94://Plain._ipp._tcp.local./ \"Unknown\" \"Plain\" \"\" \"\"'\n"
           // It browses on for a moment, as the real one does: the device
           // daemon may drop lines not yet read from a backend that ends.
           "sleep 1\n");
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.installBackend("zelt94", m_root.sys("/doubles/zelt94")));
    ASSERT_TRUE(cupsd.start({})) << cupsd.lastError().toStdString();
    const QProcessEnvironment env = cupsd.environment();
    const QByteArray server = qgetenv("CUPS_SERVER"), serverRoot = qgetenv("CUPS_SERVERROOT");
    qputenv("CUPS_SERVER", env.value("CUPS_SERVER").toUtf8());
    qputenv("CUPS_SERVERROOT", env.value("CUPS_SERVERROOT").toUtf8());
    App::zeltver = QStringLiteral("zelt94");
    const bool found = listBonjourThroughCups();
    qputenv("CUPS_SERVER", server);
    qputenv("CUPS_SERVERROOT", serverRoot);
    App::zeltver = QStringLiteral("zelt");
    ASSERT_TRUE(found);
    ASSERT_EQ(AvailablePrinters->count(), 2);
    const auto front = AvailablePrinters->value("zelt94://front%20desk._ipp._tcp.local./");
    ASSERT_TRUE(front);
    EXPECT_EQ(front->ListName, "Front Desk Vivoz @ Shipping Mac");
    EXPECT_EQ(front->Name, "Front Desk Vivoz");
    EXPECT_EQ(front->Model, "ZD420");
    EXPECT_TRUE(front->isShared());
    EXPECT_EQ(AvailablePrinters->value("zelt94://Plain._ipp._tcp.local./")->Model, "");
}
