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

// The path ends in a slash, so callers append "Filters", "Backend/vusb" and the like directly.
const QString kVarnholt = QStringLiteral(CARDOVEL_RESOURCES_DIR "/Varnholt/");

// The exit code stays -1 unless the program ran to its end in time, so a program that is missing
// or hangs matches neither the 0 nor the 1 the tests expect.
struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs one program to its end with the input as its whole stdin and collects both output streams
// separately. The arguments go to the program as a list, with no shell in between.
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
    // Without this a program that reads stdin to its end would wait for more until the time limit.
    p.closeWriteChannel();
    // The limit is 10 seconds. When it passes, the empty result goes back, and QProcess kills the
    // program as it goes out of scope.
    if (!p.waitForFinished(10000))
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

TEST(BundleComponents, EveryFilterOfTheEditionListIsInTheBundle)
{
    // The list holds 25 entries but 23 distinct names, so some names serve more than one entry.
    // The bundle is therefore compared with the set, not the list.
    const QStringList names = UtilityMod::allRasterNames();
    ASSERT_EQ(names.size(), 25);
    const QSet<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 23);
    const QStringList bundled = QDir(kVarnholt + QStringLiteral("Filters")).entryList(QDir::Files);
    // Equality of sets works both ways: a filter missing from the folder fails, and so does a
    // stray file in it.
    EXPECT_EQ(QSet<QString>(bundled.begin(), bundled.end()), distinct);
}

// Every filter name carries the one raster filter, which keeps CUPS's filter
// convention: a wrong argument count or no PPD from the scheduler is an
// "ERROR:" line and status 1, with nothing for the printer.
TEST(BundleComponents, EveryFilterNameIsTheRasterFilter)
{
    const QString folder = kVarnholt + QStringLiteral("Filters/");
    // One filter serves as the reference, and each file in the folder must hold the same bytes.
    QFile first(folder + QStringLiteral("rastertovarnholtP"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray program = first.readAll();
    QProcessEnvironment noPpd = QProcessEnvironment::systemEnvironment();
    // A PPD variable in the tester's own environment would otherwise take the run past the case
    // meant here.
    noPpd.remove(QStringLiteral("PPD"));
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(f.readAll(), program) << name.toStdString();
        EXPECT_TRUE(QFileInfo(f).isExecutable()) << name.toStdString();
    }
    const QString filter = folder + QStringLiteral("rastertovarnholtZP");
    const RunResult usage = run(filter, {"only", "two"});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_TRUE(usage.out.isEmpty());
    // Five arguments are a correct count, so this run gets past the argument check and ends at the
    // PPD check.
    const RunResult orphan = run(filter, {"1", "u", "t", "1", ""}, QByteArray("%PDF-1.4\n"), noPpd);
    EXPECT_EQ(orphan.exitCode, 1);
    EXPECT_TRUE(orphan.out.isEmpty());
    EXPECT_TRUE(orphan.err.startsWith("ERROR: The scheduler gave the filter no PPD")) << orphan.err.constData();
}

TEST(BundleComponents, UsbBackendsListTheSystemBackendsPrintersUnderTheirScheme)
{
    // A system usb backend that reports one printer and a debug line, in a
    // server-bin folder of a plain name and in one whose name a shell would
    // read as two commands: the backend runs the program, never a shell.
    TempRoot root;
    // The debug line goes to stdout, between the backend and the device line, so it shows whether
    // the listing is filtered as well as rewritten.
    const QByteArray usbScript =
        "#!/bin/sh\n"
        "echo 'DEBUG: looking'\n"
        "echo 'direct usb://Vivoz/ZTC%20ZD420-203dpi%20ZPL?serial=D4J123 \"Vivoz ZTC ZD420-203dpi ZPL\" "
        "\"Vivoz ZTC ZD420-203dpi ZPL USB\" \"MFG:Vivoz;CMD:ZPL;MDL:ZTC ZD420-203dpi ZPL;\" \"\"'\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *serverbin : {"/serverbin", "/server bin;echo planted;"}) {
        const QString usb = QLatin1String(serverbin) + QStringLiteral("/backend/usb");
        ASSERT_TRUE(root.writeFile(usb, usbScript));
        QFile::setPermissions(root.sys(usb), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // This variable is what leads the backend to the script instead of the machine's own usb
        // backend.
        env.insert(QStringLiteral("CUPS_SERVERBIN"), root.sys(QLatin1String(serverbin)));
        for (const char *scheme : {"vusb", "vusbu", "vusbl", "vusbo"}) {
            SCOPED_TRACE(std::string(scheme) + " in " + serverbin);
            const RunResult r = run(kVarnholt + QStringLiteral("Backend/") + QLatin1String(scheme), {}, {}, env);
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.out, QByteArray("direct ") + scheme
                                 + "://Vivoz/ZTC%20ZD420-203dpi%20ZPL?serial=D4J123 \"Vivoz ZTC ZD420-203dpi ZPL\" "
                                   "\"Vivoz ZTC ZD420-203dpi ZPL USB\" \"MFG:Vivoz;CMD:ZPL;MDL:ZTC ZD420-203dpi ZPL;\" \"\"\n");
        }
    }
    // The loop ended on the folder with the odd name, so the variable is set back. The script
    // written next relies on the execute permission given in the loop.
    env.insert(QStringLiteral("CUPS_SERVERBIN"), root.sys(QStringLiteral("/serverbin")));
    // Job mode hands the job to the usb backend with the usb form of the URI.
    ASSERT_TRUE(root.writeFile(QStringLiteral("/serverbin/backend/usb"),
                               "#!/bin/sh\necho \"$DEVICE_URI|$1|$6\"\n"));
    env.insert(QStringLiteral("DEVICE_URI"), QStringLiteral("vusb://Vivoz/ZD420?serial=D4J123"));
    // The script prints its first and sixth arguments, so 7 and /tmp/f in the output show that the
    // job's arguments arrive in their places, an empty fifth one included.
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
    // The first URI has no Loc at all, the second one with an encoded blank, the third one that
    // climbs out of a folder. All three end in the same "no queue" error.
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
        // RTLD_NOW resolves the symbols at once, so a library with an unresolved function fails
        // here and not at some later call.
        void *handle = ::dlopen(path.constData(), RTLD_NOW);
        ASSERT_NE(handle, nullptr) << ::dlerror();
        auto name = reinterpret_cast<const char *(*)()>(::dlsym(handle, "talm_name"));
        ASSERT_NE(name, nullptr);
        // Each library answers with its own file name, so two swapped files would be noticed. The
        // comparison comes before dlclose because the text may live in the library itself.
        EXPECT_STREQ(name(), lib);
        ::dlclose(handle);
    }
    // Started without arguments, the helper prints its name and version and ends. The version is
    // part of the expected text, so a new helper version needs a change here.
    const RunResult helper = run(kVarnholt + QStringLiteral("Helpers/Halvorn.app/Contents/MacOS/Halvorn"), {});
    EXPECT_EQ(helper.exitCode, 0);
    EXPECT_TRUE(helper.out.startsWith("Halvorn 6.0.0"));
}

} // namespace
