// The discovery backend in the layout the installation really makes: after
// the whole start (folder trees, support-folder fix, components) in a
// temporary root, a private scheduler that runs backends as its own user,
// as Debian's does, prints a job through a queue with a zelt94 device URI.
// The backend must be able to make the job copy with its marker line and
// the job log, keep both to itself, and say so in the scheduler's log when
// it cannot make the copy.
#include "DriverFixture.h"
#include "PrivateCupsd.h"
#include "Listings.h"
#include "RootTool.h"

#include <QDeadlineTimer>
#include <QThread>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

struct JobRow {
    const char *name;
    bool schedulerMayWrite; // false: the scheduler's entry is taken away again
};

class InstalledZeltTest : public DriverFixture, public ::testing::WithParamInterface<JobRow> {};

bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    return done();
}

TEST_P(InstalledZeltTest, JobThroughTheInstalledLayout)
{
    const JobRow &row = GetParam();
    const passwd *lp = ::getpwnam("lp");
    if (!lp || !PrivateCupsd::available())
        GTEST_SKIP() << "needs the lp user and cupsd";
    App::zeltver = QStringLiteral("zelt94");
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    // The temporary root stands for "/", which everyone may enter.
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString support = QDir::cleanPath(supportFolder());
    if (!row.schedulerMayWrite) {
        ASSERT_EQ(::removexattr(QFile::encodeName(support).constData(), "system.posix_acl_access"), 0);
        ::chmod(QFile::encodeName(support).constData(), 0775);
    }
    EXPECT_EQ(platform::RootTool::grantsUser(support, QStringLiteral("lp")), row.schedulerMayWrite);

    // The scheduler runs the installed program's test build, whose support
    // folder is the temporary root's; mode and owner as installed.
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.installBackend(QStringLiteral("zelt94"), QStringLiteral(ZELT_TEST_BUILD))) << cupsd.lastError().toStdString();
    cupsd.setJobEnvironment(QStringLiteral("ZELT_TEST_SUPPORT_DIR"), support);
    ASSERT_TRUE(cupsd.start({})) << cupsd.lastError().toStdString();
    const auto add = cupsd.lpadmin({"-p", "ZeltQueue", "-E", "-v",
                                    "zelt94://Label%20Printer._ipp._tcp.local./?uuid=4a8e2f3c-0000-4000-8000-000000000014",
                                    "-m", "raw"});
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    ASSERT_TRUE(root.writeFile("/job.pdf", "%PDF-1.4\n% installed layout\n%%EOF\n"));
    const auto lpRun = cupsd.run(QStringLiteral("lp"), {"-d", "ZeltQueue", root.sys("/job.pdf")});
    ASSERT_EQ(lpRun.exitCode, 0) << lpRun.err.toStdString();

    const QString log = support + QStringLiteral("/Debug/dil.txt");
    const QString copy = support + QStringLiteral("/pcxtmp.pdf");
    // Line 5 or its stand-in ("no temp 0") is written once the copy was tried.
    const bool tried = waitFor([&] { return readFileBytes(log).count("\r\n") >= 5; }, 20000);
    cupsd.run(QStringLiteral("cancel"), {"-a"});
    ASSERT_TRUE(tried) << readFileBytes(log).toStdString() << cupsd.errorLog().right(3000).toStdString();

    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(log).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, lp->pw_uid);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    if (row.schedulerMayWrite) {
        EXPECT_EQ(readFileBytes(copy), QByteArray("%PDF-1.4\n%%%%{}\n% installed layout\n%%EOF\n"));
        ASSERT_EQ(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, lp->pw_uid);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // The next start's permission fix leaves both as they are.
        DriverMod::fixSupportFolderPermissions();
        ASSERT_EQ(::lstat(QFile::encodeName(copy).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, lp->pw_uid);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    } else {
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_TRUE(readFileBytes(log).contains("no temp 0"));
        // The scheduler logs a WARNING line of a backend at level "W".
        EXPECT_TRUE(waitFor([&] { return cupsd.errorLog().contains("Unable to create the job copy"); }, 5000))
            << cupsd.errorLog().right(3000).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstalledZeltTest,
                         ::testing::Values(JobRow{"AsInstalled", true}, JobRow{"SchedulerLockedOut", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The modes the installation gives let root run what it runs: the suite's
// USB backend from CUPS's backend folder, as the USB listing does, and the
// bundle's own root tools.
TEST_F(DriverFixture, InstalledLayoutPassesTheRootChecks)
{
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    QString why;
    EXPECT_EQ(UtilityMod::suiteUsbBackendToRun(1015, &why), cupsBackend(QStringLiteral("vusb"))) << why.toStdString();
    EXPECT_EQ(modeOf(printerFolder(QString())), 0755);
    EXPECT_TRUE(platform::RootTool::safeToRun(&why)) << why.toStdString();
    // An installed backend that others may write fails the check, and the
    // next start puts it right.
    ASSERT_EQ(::chmod(QFile::encodeName(cupsBackend(QStringLiteral("vusb"))).constData(), 0775), 0);
    EXPECT_EQ(UtilityMod::suiteUsbBackendToRun(1015, &why), QString());
    ASSERT_TRUE(fullStart()) << DriverMod::fileErrors.join('\n').toStdString();
    EXPECT_EQ(UtilityMod::suiteUsbBackendToRun(1015, &why), cupsBackend(QStringLiteral("vusb"))) << why.toStdString();
}

} // namespace
