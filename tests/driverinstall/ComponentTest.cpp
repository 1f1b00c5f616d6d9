// One component at a time, after a first start: outdated copies, wrong
// owners and modes, failing root steps, the newer-copy test and the link.
#include "DriverFixture.h"
#include "RootTool.h"

#include "ShellQuote.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>

namespace {

// A failure as the user reads it: what failed (the line the installation
// has always written), then the item's path, then the reason.
::testing::AssertionResult readsAsFailure(const QString &shown, const QString &what, const QString &path,
                                          const QString &reason = QString())
{
    // Paths put together from folder and name may hold doubled slashes, so the cleaned form is the
    // one looked for.
    const QString clean = QDir::cleanPath(path);
    if (!shown.startsWith(what))
        return ::testing::AssertionFailure() << "does not start with \"" << what.toStdString() << "\": " << shown.toStdString();
    // The path may appear as it is or quoted for a shell; a path with a blank, such as one below
    // "Application Support", differs between the two.
    if (!shown.contains(clean) && !shown.contains(ShellQuote::shellPath(clean)))
        return ::testing::AssertionFailure() << "names no " << clean.toStdString() << ": " << shown.toStdString();
    // The last ": " counts, so a colon earlier in the text does no harm. In "Could not copy /a/b:
    // disk full" the reason starts two characters after the colon, at "disk full"; a text that
    // ends in ": " has none.
    const qsizetype colon = shown.lastIndexOf(QStringLiteral(": "));
    if (colon < 0 || shown.mid(colon + 2).trimmed().isEmpty())
        return ::testing::AssertionFailure() << "gives no reason: " << shown.toStdString();
    // An empty reason argument means that any reason will do, as long as there is one.
    if (!reason.isEmpty() && !shown.endsWith(reason))
        return ::testing::AssertionFailure() << "gives another reason than \"" << reason.toStdString()
                                             << "\": " << shown.toStdString();
    return ::testing::AssertionSuccess();
}

// Each test starts from a complete, error-free installation, so what it then breaks is the one
// thing wrong when it runs a component.
class ComponentTest : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to stop by itself
        // before it starts an installation.
        if (IsSkipped())
            return;
        ASSERT_TRUE(fullStart());
        ASSERT_TRUE(DriverMod::fileErrors.isEmpty());
        // The first start leaves its own ticks, texts and root commands behind; without this the
        // exact counts in the tests would include them.
        resetRecords();
    }
    // Turns a table's short path into a real one. "@cups/vusb" loses its first 6 characters and
    // becomes "vusb" in the CUPS backend folder; other paths are taken as below the test root.
    QString installedPath(const char *path) const
    {
        const QString p = QString::fromLatin1(path);
        if (p.startsWith(QLatin1String("@cups/")))
            return platform::Paths::instance().cupsBackendFolder() + p.mid(6);
        return sys(p);
    }
};

// --- an outdated installed copy is replaced ----------------------------------

struct OutdatedRow {
    const char *name;
    // The name handed to runComponent, which runs the whole component and not just the item of
    // this row.
    const char *component;
    const char *bundle;    // below Resources/Varnholt/
    const char *installed; // below the root; "@cups/" = the CUPS backend folder
    // Written the macOS way; the tests pass it through mapOwnerText before they compare it with
    // the file's owner.
    const char *owner;
    int mode;
    // Progress ticks of the component's whole run, so the number changes when the component gains
    // items or steps.
    int ticks;
};

class OutdatedTest : public ComponentTest, public ::testing::WithParamInterface<OutdatedRow> {
protected:
    // The installed item as an older build left it: other bytes in a file,
    // an extra file in a folder ("old-marker").
    static bool makeOlderBuild(const QString &installed)
    {
        // A folder gets an extra file and a file gets extra bytes at its end. Either way the item
        // differs from the bundle's copy, which a later time alone would not achieve.
        QFile older(QFileInfo(installed).isDir() ? installed + QStringLiteral("/old-marker") : installed);
        return older.open(QIODevice::Append) && older.write("an older build") > 0;
    }
};

// A copy is replaced when the bundle's is later and differs in content, so the test arranges both
// and then checks time, owner, mode and progress of the result.
TEST_P(OutdatedTest, NewerBundleCopyReplacesTheInstalledOne)
{
    const OutdatedRow &row = GetParam();
    const QString installed = installedPath(row.installed);
    const QString source = bundleItem(QLatin1String(row.bundle));
    // The installed copy is older and differs; the bundle's is newer.
    const QString marker = QFileInfo(installed).isDir() ? installed + QStringLiteral("/old-marker") : QString();
    ASSERT_TRUE(makeOlderBuild(installed));
    // Set after the change above, because writing gives the item the present time. The installed
    // item is now an hour old and the bundle's one minute old.
    setAge(installed, -3600);
    setAge(source, -60);

    runComponent(QLatin1String(row.component));
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join('\n').toStdString();
    // value(0) gives an empty text when nothing was shown, so a missing text fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(busy.busyTexts.value(0), DriverMod::installingUpdateText());
    // The copy keeps the bundle's time. With equal times the next start finds nothing to update.
    EXPECT_EQ(QFileInfo(installed).lastModified(), QFileInfo(source).lastModified());
    if (!marker.isEmpty()) {
        // Copying the new files over the old folder would have left the marker there.
        EXPECT_FALSE(QFileInfo::exists(marker)); // the whole old folder went
    }
    EXPECT_EQ(ownerOf(installed), platform::mapOwnerText(QLatin1String(row.owner)));
    EXPECT_EQ(modeOf(installed), row.mode);
    EXPECT_EQ(busy.ticks, row.ticks);
    // No half-made copies are left beside it.
    const QStringList leftovers = QDir(QFileInfo(installed).absolutePath())
                                      .entryList({QStringLiteral(".*cardovel*")}, QDir::AllEntries | QDir::Hidden);
    // The pattern matches names that start with a dot and hold "cardovel"; such names are listed
    // only because of QDir::Hidden.
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(',').toStdString();
}

// The root step that would install the new copy is refused. The old item must then still be in
// place with its old time, and one error line must tell of the failure.
TEST_P(OutdatedTest, FailedCopyKeepsTheOldComponent)
{
    const OutdatedRow &row = GetParam();
    const QString installed = installedPath(row.installed);
    ASSERT_TRUE(makeOlderBuild(installed));
    setAge(installed, -3600);
    setAge(bundleItem(QLatin1String(row.bundle)), -60);
    // Read after setAge, so it is the time the item must still have at the end.
    const QDateTime oldTime = QFileInfo(installed).lastModified();
    // The gate shows each root command line to this function before it runs; true refuses it.
    gate->refuse = [](const QString &line) { return line.contains(QLatin1String("rootfs install")); };

    runComponent(QLatin1String(row.component));
    ASSERT_EQ(DriverMod::fileErrors.size(), 1);
    EXPECT_TRUE(DriverMod::fileErrors.first().startsWith(QLatin1String("Could not copy ")))
        << DriverMod::fileErrors.first().toStdString();
    EXPECT_TRUE(QFileInfo::exists(installed));
    EXPECT_EQ(QFileInfo(installed).lastModified(), oldTime);
}

// Most rows name a single file. The helper row names a folder, which takes the marker path through
// the tests.
const OutdatedRow kOutdated[] = {
    {"CupsBackend", "Backend Cups", "Backend/vusb", "@cups/vusb", "root:wheel", 0755, 4},
    {"PrinterFolderBackend", "Backend3", "Backend/vusbl", "/Library/Printers/Varnholt/Backend/vusbl", "root:wheel",
     0755, 3},
    {"Library", "Framework", "Frameworks/libtalm2.dylib", "/Library/Printers/Varnholt/Frameworks/libtalm2.dylib",
     "root:admin", 0755, 8},
    {"HelperBundle", "Helper", "Helpers/Halvorn.app", "/Library/Application Support/Varnholt/Helpers/Halvorn.app",
     "root:admin", 0755, 4},
    {"Icon", "Icons", "Icons/Varnholt.svg", "/Library/Printers/Varnholt/Icons/Varnholt.svg", "root:wheel", 0644, 2},
};
// The row's name becomes part of the test's name, so it must be unique in its table and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Components, OutdatedTest, ::testing::ValuesIn(kOutdated),
                         [](const auto &info) { return std::string(info.param.name); });

// --- wrong owners and modes are put right ------------------------------------

struct RepairRow {
    const char *name;
    const char *component;
    const char *installed;
    const char *badOwner; // "" = leave
    int badMode;          // -1 = leave
    const char *owner;    // expected afterwards
    int mode;             // expected afterwards
    // The exact number of root commands for the whole run; 0 means the state made by the test is
    // acceptable as it is.
    int rootCommands;
};

class RepairTest : public ComponentTest, public ::testing::WithParamInterface<RepairRow> {};

// Spoils the owner or the mode of one installed item, runs its component and expects the item put
// right without an error line or a message box.
TEST_P(RepairTest, OwnerAndModeArePutRight)
{
    const RepairRow &row = GetParam();
    const QString installed = installedPath(row.installed);
    if (*row.badOwner) {
        // The chown program is used because the table gives owner and group as names, not as
        // numbers.
        ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/chown"), {QLatin1String(row.badOwner), installed}), 0);
    }
    if (row.badMode >= 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(installed).constData(), mode_t(row.badMode)), 0);
    }

    runComponent(QLatin1String(row.component));
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty()) << DriverMod::fileErrors.join('\n').toStdString();
    EXPECT_TRUE(busy.messages.isEmpty()) << busy.messages.join('\n').toStdString();
    EXPECT_EQ(ownerOf(installed), platform::mapOwnerText(QLatin1String(row.owner)));
    EXPECT_EQ(modeOf(installed), row.mode);
    // The count proves that root touched the spoiled item alone: a component with several items
    // must not send commands for those that are right.
    EXPECT_EQ(gate->commands.size(), row.rootCommands) << gate->commands.join('\n').toStdString();
}

// The zelt rows follow another rule than the other backends. Mode 0700 on vusb is changed to 0755,
// but on zelt it is accepted and no command runs. With 0775 the group may write, so zelt is set to
// 0755 by one command.
const RepairRow kRepairs[] = {
    {"CupsBackendOwner", "Backend2 Cups", "@cups/vusbu", "nobody:nogroup", -1, "root:wheel", 0755, 1},
    {"CupsBackendMode", "Backend Cups", "@cups/vusb", "", 0700, "root:wheel", 0755, 1},
    {"DiscoveryBackendKeeps700", "Backend6 Cups", "@cups/zelt", "", 0700, "root:wheel", 0700, 0},
    {"DiscoveryBackendLosesGroupWrite", "Backend6 Cups", "@cups/zelt", "", 0775, "root:wheel", 0755, 1},
    {"PrinterFolderBackendMode", "Backend", "/Library/Printers/Varnholt/Backend/vusb", "", 0700, "root:wheel", 0755,
     1},
    {"PrinterFolderBackendOwner", "Backend4", "/Library/Printers/Varnholt/Backend/vdri", "nobody:nogroup", -1,
     "root:wheel", 0755, 1},
    {"LibraryOwner", "Framework", "/Library/Printers/Varnholt/Frameworks/libtalm.dylib", "root:root", -1,
     "root:admin", 0755, 1},
    {"FilterMode", "Filter", "/Library/Printers/Varnholt/Filters/rastertovarnholtCaP", "", 0777, "root:wheel", 0755,
     1},
    {"IconMode", "Icons", "/Library/Printers/Varnholt/Icons/VarnholtLabel.svg", "", 0755, "root:wheel", 0644, 1},
    {"HelperMode", "Helper", "/Library/Application Support/Varnholt/Helpers/Halvorn.app", "", 0700, "root:admin",
     0755, 1},
};
INSTANTIATE_TEST_SUITE_P(Components, RepairTest, ::testing::ValuesIn(kRepairs),
                         [](const auto &info) { return std::string(info.param.name); });

// --- failing root steps: lines, boxes, and what runs next --------------------

struct FailureRow {
    const char *name;
    const char *component;
    const char *installed;  // made wrong so that the step has to run
    // With -1 the test spoils the owner instead, so that chown and not chmod has to run.
    int badMode;
    const char *refused;    // part of the refused root line
    // A row fills either this or the message, never both: a failure is told in one place only.
    const char *line;       // expected line, "" = none
    const char *message;    // expected message box, "" = none; "@" = the installed item's shell path
};

class FailureTest : public ComponentTest, public ::testing::WithParamInterface<FailureRow> {};

// Spoils the item so that the step is needed, lets the gate refuse it, and checks that the failure
// appears as an error line or as a message box, whichever the row names, with the item's path and
// the reason.
TEST_P(FailureTest, FailedStepIsReportedAsThePartsSay)
{
    const FailureRow &row = GetParam();
    const QString installed = installedPath(row.installed);
    if (row.badMode >= 0)
        ::chmod(QFile::encodeName(installed).constData(), mode_t(row.badMode));
    else
        QProcess::execute(QStringLiteral("/bin/chown"), {QStringLiteral("nobody:nogroup"), installed});
    // The text is copied into the function, so the gate can keep the function without depending on
    // the row.
    const QString refused = QLatin1String(row.refused);
    gate->refuse = [refused](const QString &line) { return line.contains(refused); };

    runComponent(QLatin1String(row.component));
    // The refused step's own reason: its root shell never started.
    const QString reason = QStringLiteral("The root broker could not be started.");
    // An empty text has a zero first character, so this expects no line for it and exactly one
    // otherwise. The assertion also guards the call of first() below.
    ASSERT_EQ(DriverMod::fileErrors.size(), *row.line ? 1 : 0) << DriverMod::fileErrors.join('\n').toStdString();
    if (*row.line) {
        EXPECT_TRUE(readsAsFailure(DriverMod::fileErrors.first(), QLatin1String(row.line), installed, reason));
    }
    QString message = QLatin1String(row.message);
    // The path depends on the test's temporary root, so the table can't hold it and has a sign in
    // its place.
    message.replace(QLatin1String("@"), ShellQuote::shellPath(installed));
    ASSERT_EQ(busy.messages.size(), *row.message ? 1 : 0) << busy.messages.join('\n').toStdString();
    if (*row.message) {
        EXPECT_TRUE(readsAsFailure(busy.messages.first(), message, installed, reason));
    }
}

// A refused chown gives an error line in each component listed. A refused chmod gives a message
// box, except for icons, where it gives a line too.
const FailureRow kFailures[] = {
    {"CupsModeBox", "Backend Cups", "@cups/vusb", 0700, "chmod", "", "Could not set perms on @"},
    {"CupsOwnerLine", "Backend3 Cups", "@cups/vusbl", -1, "chown", "Could not set owner on cups vusbl", ""},
    {"FrameworkModeBox", "Framework", "/Library/Printers/Varnholt/Frameworks/libtalm.dylib", 0700, "chmod", "",
     "Could not set perms on Frameworks"},
    {"FilterOwnerLine", "Filter", "/Library/Printers/Varnholt/Filters/rastertovarnholtZP", -1, "chown",
     "Could not set owner on filter", ""},
    {"HelperModeBox", "Helper", "/Library/Application Support/Varnholt/Helpers/Halvorn.app", 0700, "chmod", "",
     "Could not set perms on Helper"},
    {"IconModeLine", "Icons", "/Library/Printers/Varnholt/Icons/Varnholt.svg", 0600, "chmod",
     "Could not set perms on icon Varnholt.svg", ""},
    {"IconOwnerLine", "Icons", "/Library/Printers/Varnholt/Icons/Varnholt.svg", -1, "chown",
     "Could not set owner on Icons", ""},
};
INSTANTIATE_TEST_SUITE_P(Components, FailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComponentTest, ModeRequestsNameThePathAsOneArgument)
{
    // Root's own file step changes the mode without following a link; the
    // path is one argument of the request, as it is, in either folder.
    const auto chmod = [](const QString &path) {
        // The expected request, with the path as an element of its own, so no quoting is needed.
        // The lambda hides the system's chmod, which is why the calls below are written with "::".
        return platform::fileStep({QStringLiteral("chmod"), QStringLiteral("-R"), QStringLiteral("755"), path});
    };
    ::chmod(QFile::encodeName(cupsBackend(QStringLiteral("vusbo"))).constData(), 0700);
    // The name with "Cups" handles the copy in the CUPS backend folder, the one without it the
    // copy in the printer folder.
    runComponent(QStringLiteral("Backend5 Cups"));
    EXPECT_EQ(gate->requests, QList<platform::RootRequest>{chmod(cupsBackend(QStringLiteral("vusbo")))});
    const QString folderCopy = printerFolder(QStringLiteral("Backend/vusbo"));
    ::chmod(QFile::encodeName(folderCopy).constData(), 0700);
    runComponent(QStringLiteral("Backend5"));
    // Again a list of exactly one request: the records hold the latest run only, so the request
    // for the CUPS copy is no longer there.
    EXPECT_EQ(gate->requests, QList<platform::RootRequest>{chmod(folderCopy)});
    EXPECT_EQ(modeOf(folderCopy), 0755);
}

// --- a link put in an item's place just before root's chmod or chown -----------

struct SwapRow {
    const char *name;
    const char *component;
    const char *installed;
    int badMode;          // -1: a wrong owner instead
    // Looked for in the command line together with the item's file name, so the swap waits for the
    // command that concerns this item.
    const char *tool;     // the root command at which the item is swapped
    const char *line;     // expected line, "" = none
    const char *message;  // expected box, "" = none; "@" = the item's shell path
};

class SwapTest : public ComponentTest, public ::testing::WithParamInterface<SwapRow> {};

// The item is spoiled so that root has a reason to act, then replaced by a link to another file
// just before the command runs. That file must keep its mode and owner, and the step must be
// reported as failed.
TEST_P(SwapTest, RootNeverFollowsTheLink)
{
    const SwapRow &row = GetParam();
    const QString installed = installedPath(row.installed);
    if (row.badMode >= 0)
        ASSERT_EQ(::chmod(QFile::encodeName(installed).constData(), mode_t(row.badMode)), 0);
    else
        ASSERT_EQ(::chown(QFile::encodeName(installed).constData(), 65534, 65534), 0);
    // The link's target starts with an owner and a mode that no row's repair would give: 0666 is
    // neither 0755 nor 0644, and the owner is not root. A followed link would therefore show.
    const QString secret = sys(QStringLiteral("/secret"));
    ASSERT_TRUE(root.writeFile(QStringLiteral("/secret"), "s"));
    ASSERT_EQ(::chown(QFile::encodeName(secret).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0666), 0);

    // Whoever may write the item's folder swaps it for a link at the very
    // moment root's command is on its way.
    const QString tool = QLatin1String(row.tool);
    const QString name = QFileInfo(installed).fileName();
    bool swapped = false;
    // The gate's function serves as a hook here. It swaps the item once, then returns false so
    // that the command goes ahead and meets the link.
    gate->refuse = [&](const QString &line) {
        if (!swapped && line.contains(tool) && line.contains(name)) {
            swapped = true;
            // Removed recursively because the helper is a folder, and a link can't be made while
            // something stands at its path.
            QProcess::execute(QStringLiteral("/bin/rm"), {QStringLiteral("-rf"), installed});
            QFile::link(secret, installed);
        }
        return false;
    };
    runComponent(QLatin1String(row.component));
    // If the command never came, the file would be unchanged for the wrong reason and the checks
    // below would prove nothing.
    ASSERT_TRUE(swapped);
    EXPECT_EQ(modeOf(secret), 0666);
    EXPECT_EQ(QFileInfo(secret).ownerId(), 65534u);
    ASSERT_EQ(DriverMod::fileErrors.size(), *row.line ? 1 : 0) << DriverMod::fileErrors.join('\n').toStdString();
    if (*row.line) {
        // No reason is passed, so its wording is left open; the line must still name the item and
        // give some reason.
        EXPECT_TRUE(readsAsFailure(DriverMod::fileErrors.first(), QLatin1String(row.line), installed));
    }
    QString message = QLatin1String(row.message);
    message.replace(QLatin1String("@"), ShellQuote::shellPath(installed));
    ASSERT_EQ(busy.messages.size(), *row.message ? 1 : 0) << busy.messages.join('\n').toStdString();
    if (*row.message) {
        EXPECT_TRUE(readsAsFailure(busy.messages.first(), message, installed));
    }
}

// The zelt row starts from 0775, not 0700, because 0700 is accepted for that backend and no chmod
// would run.
const SwapRow kSwaps[] = {
    {"CupsBackendMode", "Backend Cups", "@cups/vusb", 0700, "chmod", "", "Could not set perms on @"},
    {"CupsBackendOwner", "Backend3 Cups", "@cups/vusbl", -1, "chown", "Could not set owner on cups vusbl", ""},
    {"DiscoveryBackendGroupWrite", "Backend6 Cups", "@cups/zelt", 0775, "chmod", "", "Could not set perms on @"},
    {"IconMode", "Icons", "/Library/Printers/Varnholt/Icons/Varnholt.svg", 0600, "chmod",
     "Could not set perms on icon Varnholt.svg", ""},
    {"HelperMode", "Helper", "/Library/Application Support/Varnholt/Helpers/Halvorn.app", 0700, "chmod", "",
     "Could not set perms on Helper"},
};
INSTANTIATE_TEST_SUITE_P(Components, SwapTest, ::testing::ValuesIn(kSwaps),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComponentTest, FilterFailureStopsAtThatPass)
{
    // The 4th filter's copy fails: later filters untouched, rasterName kept.
    QFile::remove(printerFolder(QStringLiteral("Filters/rastertovarnholtDP")));
    // A second filter, later in the order, is removed as well. It would be installed again if the
    // run went on after the failure.
    QFile::remove(printerFolder(QStringLiteral("Filters/rastertovarnholtTeP")));
    // Any root command that names this one filter is refused; those for the filters before it go
    // through.
    gate->refuse = [](const QString &line) { return line.contains(QLatin1String("rastertovarnholtDP")); };
    runComponent(QStringLiteral("Filter"));
    ASSERT_EQ(DriverMod::fileErrors.size(), 1);
    EXPECT_TRUE(readsAsFailure(DriverMod::fileErrors.first(), QStringLiteral("Could not copy updated filter"),
                               printerFolder(QStringLiteral("Filters/rastertovarnholtDP")),
                               QStringLiteral("The root broker could not be started.")));
    EXPECT_EQ(UtilityMod::rasterName, QStringLiteral("rastertovarnholtDP"));
    EXPECT_FALSE(QFileInfo::exists(printerFolder(QStringLiteral("Filters/rastertovarnholtTeP"))));
    // Three complete passes of 4 ticks each and the first tick of the failed one make 13.
    EXPECT_EQ(busy.ticks, 3 * 4 + 1);
    // An empty list: no pass, and the name is set all the same.
    App::rasterNames.clear();
    runComponent(QStringLiteral("Filter"));
    EXPECT_EQ(busy.ticks, 0);
    // The run before left the failed filter's name here, so this value shows that the name is set
    // anew even when there is nothing to install.
    EXPECT_EQ(UtilityMod::rasterName, QStringLiteral("rastertovarnholtP"));
}

TEST_F(ComponentTest, IconsFolderModeIsRecursiveAndCountsATick)
{
    ::chmod(QFile::encodeName(printerFolder(QStringLiteral("Icons"))).constData(), 0775);
    runComponent(QStringLiteral("Icons"));
    // One tick more than the 2 in the Icon row of kOutdated, where the folder's mode was right.
    EXPECT_EQ(busy.ticks, 3);
    EXPECT_EQ(modeOf(printerFolder(QStringLiteral("Icons"))), 0755);
    // The recursive step for the folder gives the icon 755 too, and no check of the single icon
    // follows it in this run.
    EXPECT_EQ(modeOf(printerFolder(QStringLiteral("Icons/Varnholt.svg"))), 0755);
    // Hidden bundle items are never installed; the next start sets 644 back.
    ASSERT_TRUE(QFile(bundleItem(QStringLiteral("Icons/.DS_Store"))).open(QIODevice::WriteOnly));
    // The folder's mode is right now, so no recursive step undoes the icons' own mode this time.
    runComponent(QStringLiteral("Icons"));
    EXPECT_FALSE(QFileInfo::exists(printerFolder(QStringLiteral("Icons/.DS_Store"))));
    EXPECT_EQ(modeOf(printerFolder(QStringLiteral("Icons/Varnholt.svg"))), 0644);
}

TEST_F(ComponentTest, EditionChoosesTheDiscoveryBackend)
{
    // This name decides which discovery backend both components below install.
    App::zeltver = QStringLiteral("zelt94");
    runComponent(QStringLiteral("Backend6 Cups"));
    runComponent(QStringLiteral("Backend6"));
    EXPECT_TRUE(QFileInfo::exists(cupsBackend(QStringLiteral("zelt94"))));
    EXPECT_TRUE(QFileInfo::exists(printerFolder(QStringLiteral("Backend/zelt94"))));
    EXPECT_TRUE(QFileInfo::exists(printerFolder(QStringLiteral("Backend/zelt")))); // the other edition's stays
    // The ticks of the last run alone, the one for the copy in the printer folder.
    EXPECT_EQ(busy.ticks, 3);
}

TEST_F(ComponentTest, InstalledLinkIsReplacedNotFollowed)
{
    // A link in place of a backend would lead chown and chmod elsewhere.
    ASSERT_TRUE(root.writeFile(QStringLiteral("/elsewhere"), "x"));
    ::chmod(QFile::encodeName(sys(QStringLiteral("/elsewhere"))).constData(), 0600);
    // Removed first because QFile::link does not replace an existing file.
    QFile::remove(cupsBackend(QStringLiteral("vusb")));
    ASSERT_TRUE(QFile::link(sys(QStringLiteral("/elsewhere")), cupsBackend(QStringLiteral("vusb"))));
    runComponent(QStringLiteral("Backend Cups"));
    EXPECT_TRUE(DriverMod::fileErrors.isEmpty());
    EXPECT_FALSE(QFileInfo(cupsBackend(QStringLiteral("vusb"))).isSymLink());
    // The target keeps 0600: neither the new copy's mode nor its content went through the link.
    EXPECT_EQ(modeOf(sys(QStringLiteral("/elsewhere"))), 0600);
    EXPECT_EQ(readFileBytes(cupsBackend(QStringLiteral("vusb"))), readFileBytes(bundleItem(QStringLiteral("Backend/vusb"))));
}

TEST_F(ComponentTest, UtilityLinkNamesTheBundleInTheApplicationsFolder)
{
    const QString link = printerFolder(QStringLiteral("Utility/Cardovel.app"));
    // Where the application runs from once it has moved itself: a copy
    // started from there finds the link current and runs no root step.
    const QString bundle = QDir::cleanPath(platform::Paths::instance().applicationsFolder() + QStringLiteral("Cardovel.app"));
    // Made by root in root's folder; a link to anywhere else (an older
    // place of the bundle) is pointed at the Applications folder's bundle.
    ASSERT_EQ(ownerOf(printerFolder(QStringLiteral("Utility"))), rootWheel());
    // This removes the link itself, not what it points to.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(sys(QStringLiteral("/Old/Cardovel.app")), link));
    runComponent(QStringLiteral("Utility"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), bundle);
    EXPECT_EQ(busy.ticks, 1);
    // A link that names the bundle already: nothing runs.
    runComponent(QStringLiteral("Utility"));
    EXPECT_TRUE(gate->commands.isEmpty());
    // A plain folder of that name is replaced by the link.
    QFile::remove(link);
    // writeFile takes a path below the test root, so the root's part is cut off the front. The
    // file inside makes the folder non-empty, so removing a single entry would not clear the way
    // for the link.
    ASSERT_TRUE(root.writeFile(link.mid(root.path().size()) + QStringLiteral("/inside"), "x"));
    runComponent(QStringLiteral("Utility"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), bundle);
}

// Here the link is not the helper itself but the folder above it. Installing through it would let
// root write into the folder it points to, so the component must stop first.
TEST_F(ComponentTest, HelperBehindAPlantedLinkIsRefused)
{
    const QString helpers = supportFolder() + QStringLiteral("Helpers");
    ASSERT_TRUE(QDir(helpers).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(sys(QStringLiteral("/etc-like"))));
    ASSERT_TRUE(QFile::link(sys(QStringLiteral("/etc-like")), helpers));
    runComponent(QStringLiteral("Helper"));
    ASSERT_EQ(DriverMod::fileErrors.size(), 1);
    EXPECT_TRUE(readsAsFailure(DriverMod::fileErrors.first(), QStringLiteral("Could not copy updated helper"),
                               helpers + QStringLiteral("/Halvorn.app"),
                               QStringLiteral("a symbolic link lies on the way to it")));
    // Nothing arrived behind the link, not even a half-made copy.
    EXPECT_TRUE(QDir(sys(QStringLiteral("/etc-like"))).isEmpty());
    // The refusal comes before any command is sent to root, unlike in SwapTest, where the link
    // appears only while the command is on its way.
    EXPECT_TRUE(gate->commands.isEmpty());
}

// --- the newer-copy test -----------------------------------------------------

struct NewerRow {
    const char *name;
    bool installed;
    bool source;
    // Negative values lie in the past, so -10 is later than -100. For an item that does not exist
    // the age is not used.
    int installedAge; // seconds from now
    int sourceAge;
    bool outdated;
    bool sameBytes = false; // the two hold the same bytes
};

// Built on DriverFixture directly, so no first start runs: the comparison needs only the two paths
// it is given.
class NewerTest : public DriverFixture, public ::testing::WithParamInterface<NewerRow> {};

// Creates up to two files with chosen times and contents and asks which is current. The question
// itself must leave the installed item alone and need no root command.
TEST_P(NewerTest, ComparesModificationTimesAndRemovesNothing)
{
    const NewerRow &row = GetParam();
    // Paths with blanks reach the shell as one word each.
    const QString installed = sys(QStringLiteral("/Library/Application Support/in stalled"));
    const QString source = sys(QStringLiteral("/Bundle Folder/so urce"));
    if (row.installed) {
        // The contents are "i" here and "s" for the bundle, so they differ unless the row asks for
        // the same bytes.
        ASSERT_TRUE(root.writeFile(installed.mid(root.path().size()), "i"));
        setAge(installed, row.installedAge);
    }
    if (row.source) {
        ASSERT_TRUE(root.writeFile(source.mid(root.path().size()), row.sameBytes ? "i" : "s"));
        setAge(source, row.sourceAge);
    }
    const DriverMod::NewerResult r = DriverMod::checkNewer(QFileInfo(installed), QFileInfo(source));
    // A missing file on either side is an ordinary answer, not a failure of the test.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.outdated, row.outdated);
    // The text about an update is shown only when there is one to install.
    EXPECT_EQ(busy.busyTexts.size(), row.outdated ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(installed), row.installed);
    EXPECT_TRUE(gate->commands.isEmpty());
}

// A bundle copy later by 90 seconds counts as an update only if its bytes differ, as the last two
// rows show. Equal times, a later installed copy or a missing file on either side leave things as
// they are.
const NewerRow kNewer[] = {
    {"NothingInstalled", false, true, 0, -10, false},
    {"SameTime", true, true, -100, -100, false},
    {"InstalledNewer", true, true, -10, -100, false},
    {"SourceMissing", true, false, -100, 0, false},
    {"BundleNewer", true, true, -100, -10, true},
    // A bundle copied without its times holds the same files: nothing to do.
    {"BundleNewerSameBytes", true, true, -100, -10, false, true},
};
INSTANTIATE_TEST_SUITE_P(Items, NewerTest, ::testing::ValuesIn(kNewer),
                         [](const auto &info) { return std::string(info.param.name); });

// A folder (the helper's bundle) is compared as a whole tree: one changed
// file, an added file or a changed link makes it outdated; the same tree
// with later times does not.
TEST_F(NewerTest, ComparesFolderTrees)
{
    // This test gets no table row although it shares the fixture with the table tests, so GetParam
    // must not be called in it.
    const QString installed = sys(QStringLiteral("/installed/Halvorn.app"));
    const QString source = sys(QStringLiteral("/bundle/Halvorn.app"));
    for (const QString &top : {installed, source}) {
        ASSERT_TRUE(root.writeFile(top.mid(root.path().size()) + QStringLiteral("/Contents/MacOS/Halvorn"), "run"));
        ASSERT_TRUE(QFile::link(QStringLiteral("MacOS/Halvorn"), top + QStringLiteral("/Contents/current")));
    }
    // Makes one change, then sets both ages again, because the change gives the touched items new
    // times. The bundle's tree is thus always 90 seconds later, and the answer depends on content
    // alone.
    const auto outdatedAfter = [&](const std::function<void()> &change) {
        change();
        setAge(installed, -100);
        setAge(source, -10);
        // The order of the arguments is the reverse of checkNewer's: the bundle's item comes
        // first.
        return DriverMod::bundleCopyIsNewer(source, installed);
    };
    EXPECT_FALSE(outdatedAfter([] {}));
    EXPECT_TRUE(outdatedAfter([&] { root.writeFile(QStringLiteral("/bundle/Halvorn.app/Contents/Info"), "x"); }));
    QFile::remove(source + QStringLiteral("/Contents/Info"));
    // The added file is gone and the trees are equal again, so the next answer comes from the next
    // change alone.
    EXPECT_FALSE(outdatedAfter([] {}));
    EXPECT_TRUE(outdatedAfter([&] { root.writeFile(QStringLiteral("/bundle/Halvorn.app/Contents/MacOS/Halvorn"), "new"); }));
    root.writeFile(QStringLiteral("/bundle/Halvorn.app/Contents/MacOS/Halvorn"), "run");
    // The file itself is unchanged here; the link's target text alone differs, and that has to
    // count.
    EXPECT_TRUE(outdatedAfter([&] {
        QFile::remove(source + QStringLiteral("/Contents/current"));
        QFile::link(QStringLiteral("MacOS/Other"), source + QStringLiteral("/Contents/current"));
    }));
    EXPECT_TRUE(gate->commands.isEmpty());
}

} // namespace
