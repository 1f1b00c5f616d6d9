// The driver components the bundle carries, run as CUPS would run them.
#include "Editions.h"
#include "TempRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

const QString kVarnholt = QStringLiteral(CARDOVEL_RESOURCES_DIR "/Varnholt/");

struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

RunResult run(const QString &program, const QStringList &args, const QByteArray &input = {},
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    RunResult r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(10000))
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

TEST(BundleComponents, EveryFilterOfTheEditionListIsInTheBundle)
{
    const QStringList names = UtilityMod::allRasterNames();
    ASSERT_EQ(names.size(), 25);
    const QSet<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 23);
    const QStringList bundled = QDir(kVarnholt + QStringLiteral("Filters")).entryList(QDir::Files);
    EXPECT_EQ(QSet<QString>(bundled.begin(), bundled.end()), distinct);
}

TEST(BundleComponents, FiltersPassTheJobThroughUnchanged)
{
    const QString filter = kVarnholt + QStringLiteral("Filters/rastertovarnholtP");
    const QByteArray job("\x00\x01raster\xff\n", 10);
    // From standard input, and from a file.
    EXPECT_EQ(run(filter, {"1", "u", "t", "1", ""}, job).out, job);
    TempRoot root;
    ASSERT_TRUE(root.writeFile(QStringLiteral("/job"), job));
    EXPECT_EQ(run(filter, {"1", "u", "t", "1", "", root.sys(QStringLiteral("/job"))}).out, job);
    EXPECT_EQ(run(filter, {"only", "two"}).exitCode, 1);
    EXPECT_EQ(run(filter, {"1", "u", "t", "1", "", root.sys(QStringLiteral("/missing"))}).exitCode, 1);
}

TEST(BundleComponents, UsbBackendsListTheSystemBackendsPrintersUnderTheirScheme)
{
    // A system usb backend that reports one printer and a debug line.
    TempRoot root;
    ASSERT_TRUE(root.writeFile(
        QStringLiteral("/serverbin/backend/usb"),
        "#!/bin/sh\n"
        "echo 'DEBUG: looking'\n"
        "echo 'direct usb://Vivoz/ZTC%20ZD420-203dpi%20ZPL?serial=D4J123 \"Vivoz ZTC ZD420-203dpi ZPL\" "
        "\"Vivoz ZTC ZD420-203dpi ZPL USB\" \"MFG:Vivoz;CMD:ZPL;MDL:ZTC ZD420-203dpi ZPL;\" \"\"'\n"));
    QFile::setPermissions(root.sys(QStringLiteral("/serverbin/backend/usb")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVERBIN"), root.sys(QStringLiteral("/serverbin")));
    for (const char *scheme : {"vusb", "vusbu", "vusbl", "vusbo"}) {
        SCOPED_TRACE(scheme);
        const RunResult r = run(kVarnholt + QStringLiteral("Backend/") + QLatin1String(scheme), {}, {}, env);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, QByteArray("direct ") + scheme
                             + "://Vivoz/ZTC%20ZD420-203dpi%20ZPL?serial=D4J123 \"Vivoz ZTC ZD420-203dpi ZPL\" "
                               "\"Vivoz ZTC ZD420-203dpi ZPL USB\" \"MFG:Vivoz;CMD:ZPL;MDL:ZTC ZD420-203dpi ZPL;\" \"\"\n");
    }
    // Job mode hands the job to the usb backend with the usb form of the URI.
    ASSERT_TRUE(root.writeFile(QStringLiteral("/serverbin/backend/usb"),
                               "#!/bin/sh\necho \"$DEVICE_URI|$1|$6\"\n"));
    env.insert(QStringLiteral("DEVICE_URI"), QStringLiteral("vusb://Vivoz/ZD420?serial=D4J123"));
    const RunResult job = run(kVarnholt + QStringLiteral("Backend/vusb"), {"7", "u", "t", "1", "", "/tmp/f"}, {}, env);
    EXPECT_EQ(job.out, QByteArray("usb://Vivoz/ZD420?serial=D4J123|7|/tmp/f\n"));
    // A URI of another scheme is refused.
    env.insert(QStringLiteral("DEVICE_URI"), QStringLiteral("ipp://host/queue"));
    EXPECT_EQ(run(kVarnholt + QStringLiteral("Backend/vusb"), {"7", "u", "t", "1", ""}, {}, env).exitCode, 1);
}

TEST(BundleComponents, VdriNeedsAQueueNameInItsUri)
{
    const QString vdri = kVarnholt + QStringLiteral("Backend/vdri");
    EXPECT_EQ(run(vdri, {}).exitCode, 0); // list mode: nothing to report
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *uri : {"vdri://ZZZ?Opt=BYVG", "vdri://ZZZ?Loc=a%20b&Opt=BYVG", "vdri://ZZZ?Loc=../x"}) {
        SCOPED_TRACE(uri);
        env.insert(QStringLiteral("DEVICE_URI"), QLatin1String(uri));
        const RunResult r = run(vdri, {"1", "u", "t", "1", ""}, {}, env);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith("ERROR: vdri: no queue"));
    }
}

TEST(BundleComponents, LibrariesLoadAndHelperRuns)
{
    for (const char *lib : {"libtalm", "libtalm2"}) {
        const QByteArray path = QFile::encodeName(kVarnholt + QStringLiteral("Frameworks/") + QLatin1String(lib)
                                                  + QStringLiteral(".dylib"));
        void *handle = ::dlopen(path.constData(), RTLD_NOW);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        auto name = reinterpret_cast<const char *(*)()>(::dlsym(handle, "talm_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name(), lib);
        ::dlclose(handle);
    }
    const RunResult helper = run(kVarnholt + QStringLiteral("Helpers/Halvorn.app/Contents/MacOS/Halvorn"), {});
    EXPECT_EQ(helper.exitCode, 0);
    EXPECT_TRUE(helper.out.startsWith("Halvorn 6.0.0"));
}

} // namespace
