// The start-up's decisions that need no window, and the application
// object's own values: the notice preference, the decimal comma, the
// location check, the label-type rows, the fatal-error text, the file types
// against the installed shared-mime-info entry, the button texts, the
// current user, the support folder, the debug folder's permission pass
// (real privileged runner, as root, in a temporary root) and the document
// socket between copies.
#include "App.h"
#include "CardovelApp.h"
#include "FileTypes.h"
#include "MainMod.h"
#include "Paths.h"
#include "StandInAuthorization.h"
#include "StartUpLogic.h"
#include "System.h"
#include "TempRoot.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QFile>
#include <QProcess>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <cstring>
#include <unistd.h>

namespace {

// The three functions stand in for the read of the Control key and are passed by address, so no
// row depends on a real keyboard.
bool controlHeld() { return true; }
bool controlUp() { return false; }
bool controlMustNotBeAsked()
{
    // ADD_FAILURE records the failure and lets the test go on, so the checks after it still run
    // for the same row.
    ADD_FAILURE() << "the Control key was read although the notice shows anyway";
    return false;
}

// In each row ticked is the opposite of shownWithoutControl, and shownWithControl is true: holding
// Control brings the notice back whatever was stored.
struct NoticeRow {
    const char *name;
    const char *stored;
    bool shownWithoutControl;
    bool shownWithControl;
    bool ticked;
};

class NoticeTest : public ::testing::TestWithParam<NoticeRow> {};

TEST_P(NoticeTest, ShownAndTicked)
{
    const NoticeRow &row = GetParam();
    const QString stored = QString::fromUtf8(row.stored);
    // Only a notice that shows anyway must leave the key unread. In the other rows the key
    // decides, so reading it is expected there.
    if (row.shownWithoutControl) {
        EXPECT_TRUE(StartUp::noticeShownAtStartUp(stored, &controlMustNotBeAsked));
    }
    EXPECT_EQ(StartUp::noticeShownAtStartUp(stored, &controlUp), row.shownWithoutControl);
    EXPECT_EQ(StartUp::noticeShownAtStartUp(stored, &controlHeld), row.shownWithControl);
    EXPECT_EQ(StartUp::noticeBoxTicked(stored), row.ticked);
}

// Only the text before the first bar counts, and only an empty text or "false" shows the notice:
// "yes" acts as "true" does. The last argument makes each row's name part of the test's name,
// where GoogleTest takes letters, digits and underscores only, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(Preferences, NoticeTest,
                         ::testing::Values(NoticeRow{"empty", "", true, true, false},
                                           NoticeRow{"falseBar", "false|", true, true, false},
                                           NoticeRow{"trueBar", "true|", false, true, true},
                                           NoticeRow{"restoredTrue", "true", false, true, true},
                                           NoticeRow{"restoredFalse", "false", true, true, false},
                                           NoticeRow{"otherText", "yes", false, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// What follows the first field is kept as it stands. "false|proxy|x" becomes "true|proxy|x", and
// "false" without a bar becomes "true" without one. Only the empty preference gains a bar: ""
// becomes "false|" or "true|".
TEST(NoticeChoice, ReplacesOnlyTheFirstField)
{
    EXPECT_EQ(StartUp::noticeChoice("", false), "false|");
    EXPECT_EQ(StartUp::noticeChoice("", true), "true|");
    EXPECT_EQ(StartUp::noticeChoice("false", true), "true");
    EXPECT_EQ(StartUp::noticeChoice("true|", false), "false|");
    EXPECT_EQ(StartUp::noticeChoice("false|proxy|x", true), "true|proxy|x");
}

// The locales are named here rather than taken from the system, so the result does not change with
// the machine's settings.
TEST(DecimalComma, FollowsTheDecimalSeparatorOnly)
{
    EXPECT_TRUE(StartUp::writesDecimalComma(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(StartUp::writesDecimalComma(QLocale(QLocale::French, QLocale::France)));
    // Groups thousands with a comma, writes a decimal point.
    EXPECT_FALSE(StartUp::writesDecimalComma(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(StartUp::writesDecimalComma(QLocale::c()));
}

struct LocationRow {
    const char *name;
    const char *bundle;
    bool inside;
};

class LocationTest : public ::testing::TestWithParam<LocationRow> {};

TEST_P(LocationTest, InsideApplications)
{
    EXPECT_EQ(StartUp::isInApplications(QString::fromUtf8(GetParam().bundle), "/Applications/"), GetParam().inside);
}

// The rows pin that case is ignored, that the match is made at the start of the path
// ("/Users/me/Applications/" is outside), and that "/Applications Old/" counts as inside although
// the folder is passed with its closing slash.
INSTANTIATE_TEST_SUITE_P(
    Bundles, LocationTest,
    ::testing::Values(LocationRow{"applications", "/Applications/Cardovel.app", true},
                      LocationRow{"subfolder", "/Applications/Tools/Cardovel.app", true},
                      LocationRow{"otherCase", "/applications/Cardovel.app", true},
                      LocationRow{"prefixFolder", "/Applications Old/Cardovel.app", true},
                      LocationRow{"downloads", "/home/me/Downloads/Cardovel.app", false},
                      LocationRow{"usersOwn", "/Users/me/Applications/Cardovel.app", false},
                      LocationRow{"buildTree", "/work/main/build", false}),
    [](const auto &info) { return std::string(info.param.name); });

// The folder passed in decides, not a fixed "/Applications/": a bundle in the real folder is
// outside once the root has moved. The first root holds a space, which must not disturb the
// comparison.
TEST(Location, BelowAMovedRoot)
{
    EXPECT_TRUE(StartUp::isInApplications("/tmp/r x/Applications/Cardovel.app", "/tmp/r x/Applications/"));
    EXPECT_FALSE(StartUp::isInApplications("/Applications/Cardovel.app", "/tmp/r/Applications/"));
}

// Each size is asserted before the rows are read by index, because at() must not be called past
// the end of the list. An edition without rows gives an empty list.
TEST(LabelTypeRows, EditionsSeventeenAndNineteenOnly)
{
    const QStringList nineteen = StartUp::labelTypeRows(19);
    ASSERT_EQ(nineteen.size(), 4);
    EXPECT_EQ(nineteen.at(2), "- ");
    EXPECT_EQ(nineteen.at(3), "Black Marked on underside of backing Labels");
    const QStringList seventeen = StartUp::labelTypeRows(17);
    ASSERT_EQ(seventeen.size(), 5);
    EXPECT_EQ(seventeen.at(1), "- ");
    EXPECT_EQ(seventeen.at(4), "Continuous Paper (Cut And Open Drawer)");
    EXPECT_TRUE(StartUp::labelTypeRows(1).isEmpty());
    EXPECT_TRUE(StartUp::labelTypeRows(5).isEmpty());
}

// The title is followed by an empty line and then the stack, joined by line feeds with none after
// the last line. An empty stack still leaves the title and its two line feeds.
TEST(FatalError, KindEmptyLineStack)
{
    EXPECT_EQ(StartUp::fatalErrorText("T", {"A", "B", "C"}), "T\n\nA\nB\nC");
    EXPECT_EQ(StartUp::fatalErrorText("T", {}), "T\n\n");
}

// The records the application reads and the entry the desktop reads agree.
TEST(FileTypes, RecordsMatchTheInstalledMimeEntry)
{
    const FileTypes::FileType &prefs = FileTypes::PrinterPrefs();
    EXPECT_EQ(prefs.name, "Printer Prefs");
    EXPECT_EQ(prefs.filter(), "Printer Prefs (*.PPrf *.pprf *.PPRF)");
    // Names are matched against the listed spellings exactly, not without regard to case: "PPrf",
    // "pprf" and "PPRF" match, "pPrF" does not.
    EXPECT_TRUE(prefs.matches("desk.PPrf"));
    EXPECT_FALSE(prefs.matches("desk.pPrF"));
    EXPECT_FALSE(prefs.imported);
    EXPECT_EQ(FileTypes::Pdf().macType, "PDF ");
    EXPECT_TRUE(FileTypes::Pdf().imported);
    // A fatal check, since first() on an empty list is not allowed.
    ASSERT_EQ(FileTypes::all().size(), 2);
    EXPECT_EQ(FileTypes::all().first().identifier, "com.varnholt-group.pprf");

    QFile file(QStringLiteral(CARDOVEL_MIME_ENTRY));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader entry(&file);
    QStringList globs;
    QString comment;
    // atEnd() also turns true when the reader meets malformed XML, so the loop ends on a broken
    // entry too. The hasError() check after it tells that from a complete read.
    while (!entry.atEnd()) {
        if (entry.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (entry.name() == QLatin1String("glob")) {
            // Without this attribute the desktop would match a glob in any case, and would take
            // "desk.pPrF" where the application's own record refuses it.
            EXPECT_EQ(entry.attributes().value("case-sensitive"), QLatin1String("true"));
            // mid(2) drops the "*." of the pattern, so "*.PPrf" is kept as "PPrf", the form in
            // which suffixes() lists it.
            globs << entry.attributes().value("pattern").toString().mid(2);
        } else if (entry.name() == QLatin1String("comment")) {
            comment = entry.readElementText();
        }
    }
    ASSERT_FALSE(entry.hasError()) << entry.errorString().toStdString();
    // The lists are compared in order, so the entry must name its globs in the same order as the
    // record does its suffixes.
    EXPECT_EQ(globs, prefs.suffixes());
    EXPECT_EQ(comment, prefs.name);
}

TEST(AppObject, ButtonTextsCurrentUserAndSupportAddress)
{
    EXPECT_EQ(App::backText(""), "Back");
    EXPECT_EQ(App::closeText(""), "Close");
    EXPECT_EQ(App::doneText(""), "Done");
    EXPECT_EQ(App::saveText(""), "Save");
    QProcess id;
    // The system's own id command gives the expected name, so the test holds for whichever user
    // runs it.
    id.start("id", {"-un"});
    ASSERT_TRUE(id.waitForFinished());
    const QString expected = QString::fromLocal8Bit(id.readAllStandardOutput());
    // The line feed shows that id printed something. Without this check an empty output could be
    // compared as if it were a name.
    ASSERT_TRUE(expected.endsWith('\n'));
    EXPECT_EQ(App::currentUser(), expected.trimmed());
    EXPECT_TRUE(App::supportEmail().contains('@'));
}

// --- with the real privileged runner ------------------------------------------

class RootFixture : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test's body from running, but TearDown still runs.
    // The umask is set so that the modes of newly made files and folders do not depend on the
    // caller's shell.
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "owners and modes are real only as root";
        ASSERT_TRUE(root.isValid());
        App::resetState();
        MainMod::shutdownShell();
        ::umask(022);
    }
    // This runs before the fixture's members are destroyed, so the privileged shell is ended while
    // the temporary root still exists.
    void TearDown() override
    {
        MainMod::shutdownShell();
        App::resetState();
    }
    // lstat reads a link's own mode, not its target's. A missing item gives -1, which equals no
    // real mode, so a comparison with an expected mode then fails.
    static int modeOf(const QString &path)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
    // GoogleTest builds a new fixture object for each test, so no test sees the files another one
    // left.
    TempRoot root;
};

TEST_F(RootFixture, SupportFolderMadeOnceThenCached)
{
    const QString folder = platform::Paths::instance().supportFolder();
    // The folder must be absent first, or the next call would prove nothing about making it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(App::supportLoc(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder), 0755);
    // Present: no further root command (a dismissed prompt would show).
    StandInAuthorization *prompt = installStandInAuthorization();
    // With every prompt answered as dismissed, a needless root command could not pass unnoticed:
    // it would raise the count of executes checked below.
    prompt->executeStatus = platform::errAuthorizationCanceled;
    EXPECT_EQ(App::supportLoc(), folder);
    EXPECT_EQ(prompt->executes, 0);
    EXPECT_FALSE(App::quiter);
    // The real runner has to be back before the folder is deleted, because the last call must make
    // the folder again.
    restoreRealAuthorization();
    // Gone while running: made again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A path remembered from an earlier call is not enough: the folder's presence has to be looked
    // at again on a later call.
    EXPECT_EQ(App::supportLoc(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A file of mode 644 is changed, a folder of 755 is not; a link is neither
// changed nor followed; a name made to run a command when it reaches a
// shell is only a name.
TEST_F(RootFixture, DebugPassFixesItemsWithoutFollowingLinks)
{
    const QString debug = root.sys("/Library/Application Support/Varnholt/Debug/");
    ASSERT_TRUE(root.writeFile("/Library/Application Support/Varnholt/Debug/job.log", "x"));
    ASSERT_TRUE(QDir().mkpath(debug + "jobs"));
    ASSERT_TRUE(root.writeFile("/Library/Application Support/Varnholt/Debug/jobs/inner", "x"));
    // Run in a shell line, this name would create "ran" in the root.
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    // A file name cannot hold a slash, so the command can only name a file relative to the working
    // folder. That is why the working folder was moved to the root, where "ran" is looked for
    // afterwards.
    const QString hostile = "$(touch ran);touch ran";
    ASSERT_TRUE(root.writeFile("/Library/Application Support/Varnholt/Debug/" + hostile, "x"));
    ASSERT_TRUE(root.writeFile("/etc-like/passwd", "secret"));
    ASSERT_EQ(::chmod(QFile::encodeName(root.sys("/etc-like/passwd")).constData(), 0600), 0);
    // The link's target has mode 600, so a pass that followed the link would show as a changed
    // mode on the target.
    ASSERT_TRUE(QFile::link(root.sys("/etc-like/passwd"), debug + "planted"));
    ::chmod(QFile::encodeName(debug + "job.log").constData(), 0644);
    ::chmod(QFile::encodeName(debug + hostile).constData(), 0600);
    ::chmod(QFile::encodeName(debug + "jobs").constData(), 0755);
    ::chmod(QFile::encodeName(debug + "jobs/inner").constData(), 0600);

    const StartUp::DebugPassResult result = StartUp::fixDebugPermissions(debug);
    EXPECT_TRUE(result.ran);
    QStringList lacking = result.lacking;
    // Sorted because the order in which the pass lists a folder is not part of what is promised.
    // "$" sorts before "j", so the hostile name comes first.
    lacking.sort();
    // "jobs" is missing here because it already has 755, "planted" because it is a link, and
    // "inner" because it lies a level below the debug folder.
    EXPECT_EQ(lacking, (QStringList{hostile, "job.log"}));
    EXPECT_EQ(modeOf(debug + "job.log"), 0755);
    EXPECT_EQ(modeOf(debug + hostile), 0755);
    EXPECT_EQ(modeOf(debug + "jobs/inner"), 0600); // its folder already had 755
    EXPECT_EQ(modeOf(root.sys("/etc-like/passwd")), 0600);
    EXPECT_FALSE(QFileInfo::exists(root.sys("/ran")));
    // The working folder belongs to the whole process, so it is moved out of the temporary root
    // again for what runs later.
    QDir::setCurrent(QStringLiteral(CARDOVEL_BINARY_DIR));

    // Nothing lacking: no root command at all.
    StandInAuthorization *prompt = installStandInAuthorization();
    // The first pass left the direct entries at 755. The link remains, and must not count as
    // lacking, or each start-up would ask for root again.
    EXPECT_FALSE(StartUp::fixDebugPermissions(debug).ran);
    EXPECT_EQ(prompt->executes, 0);
    restoreRealAuthorization();
}

TEST_F(RootFixture, DebugFolderMissingOrALink)
{
    const QString debug = root.sys("/Library/Application Support/Varnholt/Debug/");
    // A missing folder is an ordinary case: nothing runs and no refusal is reported. A link in its
    // place, below, does give a refusal.
    StartUp::DebugPassResult missing = StartUp::fixDebugPermissions(debug);
    EXPECT_FALSE(missing.ran);
    EXPECT_TRUE(missing.refused.isEmpty());

    ASSERT_TRUE(root.writeFile("/elsewhere/file", "x"));
    ::chmod(QFile::encodeName(root.sys("/elsewhere/file")).constData(), 0600);
    // Only the parent is made, which leaves the name "Debug" free for the link.
    ASSERT_TRUE(QDir().mkpath(root.sys("/Library/Application Support/Varnholt")));
    ASSERT_TRUE(QFile::link(root.sys("/elsewhere"), root.sys("/Library/Application Support/Varnholt/Debug")));
    // The path passed ends in a slash, and with that slash lstat would look through the link at
    // the folder behind it. The refusal has to hold for this spelling too.
    const StartUp::DebugPassResult linked = StartUp::fixDebugPermissions(debug);
    EXPECT_FALSE(linked.ran);
    EXPECT_FALSE(linked.refused.isEmpty());
    EXPECT_EQ(modeOf(root.sys("/elsewhere/file")), 0600);
}

} // namespace

// The document socket: its private folder, the old shared name left unused,
// and the user at the other end checked both ways (the other user played by
// a child that drops to nobody).
namespace {

constexpr uid_t kNobody = 65534;

// mkdir's mode is cut down by the umask, so chmod sets it once more in full: 01777 under a umask
// of 022 would otherwise end as 01755. The name may hold a slash if the folder before it exists.
QString tempFolder(const QTemporaryDir &dir, const char *name, mode_t mode)
{
    const QString folder = dir.path() + QLatin1Char('/') + QLatin1String(name);
    ::mkdir(QFile::encodeName(folder).constData(), mode);
    ::chmod(QFile::encodeName(folder).constData(), mode);
    return folder;
}

// A child that listens on path (bound before it drops to nobody, so only the
// listener is nobody's), tells the parent when ready and ends with 1 when a
// connection brought any byte, 0 otherwise.
pid_t listenAsNobody(const QByteArray &path, bool dropToNobody)
{
    // The pipe keeps the parent waiting until the child listens, so no test connects too early. If
    // the child ends before that, its end of the pipe closes and the parent's read returns instead
    // of hanging.
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // At most one byte less than the field is copied into a zeroed address, so the path stays
        // terminated. A longer path would be cut off.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        ::unlink(path.constData());
        // Binding comes before the change of user, because nobody may not create a name in a
        // private folder of mode 700. The child leaves by _exit, so it does not run the test
        // program's own exit handlers.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        ::chmod(path.constData(), 0777);
        // The user must change before listen(): the kernel records a listening socket's
        // credentials at that call, and those are what a connecting client is shown.
        if (dropToNobody && ::setuid(kNobody) != 0)
            ::_exit(3);
        ::listen(fd, 4);
        (void)!::write(ready[1], "r", 1);
        pollfd wait {fd, POLLIN, 0};
        if (::poll(&wait, 1, 3000) != 1)
            ::_exit(0);
        const int client = ::accept(fd, nullptr, nullptr);
        char byte;
        // A connection closed without data also wakes poll, but read then returns 0 and the child
        // ends with 0. Only a byte really received gives 1.
        pollfd data {client, POLLIN, 0};
        ::_exit(::poll(&data, 1, 2000) == 1 && ::read(client, &byte, 1) == 1 ? 1 : 0);
    }
    ::close(ready[1]);
    char byte;
    (void)!::read(ready[0], &byte, 1);
    ::close(ready[0]);
    return child;
}

// Waits for the child to end and reaps it. A child killed by a signal gives -1, which no exit code
// can be.
int exitOf(pid_t child)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// When tmpIsLink is set, tmpMode and tmpOfNobody are not looked at. The runtime folder and the one
// below tmp are set up independently, so a row can pair a refused runtime folder with a usable
// fallback.
struct FolderRow {
    const char *name;
    mode_t runtimeMode; // 0: no runtime folder
    mode_t tmpMode;     // 0: not made beforehand
    bool tmpIsLink;
    bool tmpOfNobody;
    const char *expected; // "runtime", "tmp" or "" (refused)
};

class DocumentSocketFolder : public ::testing::TestWithParam<FolderRow> {};

TEST_P(DocumentSocketFolder, PrivateOrRefused)
{
    const FolderRow row = GetParam();
    if (row.tmpOfNobody && ::getuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    QTemporaryDir dir;
    const QString runtime = row.runtimeMode ? tempFolder(dir, "run", row.runtimeMode) : QString();
    // Open to all with the sticky bit, as the system's own /tmp is.
    const QString tmp = tempFolder(dir, "tmp", 01777);
    // The user's number is part of the name: user 1000 gets "cardovel-1000" below tmp.
    const QString ours = tmp + QStringLiteral("/cardovel-%1").arg(::getuid());
    if (row.tmpIsLink) {
        const QString elsewhere = tempFolder(dir, "elsewhere", 0700);
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(ours).constData()), 0);
    } else if (row.tmpMode) {
        // mid() cuts off the temporary folder and its slash, leaving for example "tmp/cardovel-0",
        // since tempFolder puts the folder in front again.
        tempFolder(dir, QFile::encodeName(ours.mid(dir.path().size() + 1)).constData(), row.tmpMode);
        if (row.tmpOfNobody) {
            ASSERT_EQ(::chown(QFile::encodeName(ours).constData(), kNobody, kNobody), 0);
        }
    }
    const QString expected = QLatin1String(row.expected) == QLatin1String("runtime") ? runtime
        : QLatin1String(row.expected) == QLatin1String("tmp")                         ? ours
                                                                                       : QString();
    EXPECT_EQ(CardovelApp::documentSocketFolder(runtime, tmp), expected);
    // Whether the folder was made by the call or found, it must end up open to its owner alone.
    if (expected == ours) {
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(ours).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

// A runtime folder with mode 755 is passed over for the one below tmp. There, a folder with mode
// 750, a link or another user's folder is refused outright, not repaired, and the result is an
// empty path.
INSTANTIATE_TEST_SUITE_P(Rows, DocumentSocketFolder,
    ::testing::Values(FolderRow {"runtimePrivate", 0700, 0, false, false, "runtime"},
                      FolderRow {"runtimeOpen", 0755, 0, false, false, "tmp"},
                      FolderRow {"noRuntimeMade", 0, 0, false, false, "tmp"},
                      FolderRow {"tmpGroupReadable", 0, 0750, false, false, ""},
                      FolderRow {"tmpLink", 0, 0, true, false, ""},
                      FolderRow {"tmpOfAnotherUser", 0, 0700, false, true, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DocumentSocket, OldSharedNameNotUsed)
{
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QByteArray root = platform::Paths::instance().root().toUtf8();
    // The old name is built from the user's number and the first 12 hex digits of the SHA-1 of the
    // root's path, in the shared temporary folder.
    const QByteArray old = QDir::tempPath().toLocal8Bit()
        + QStringLiteral("/cardovel-%1-%2")
              .arg(::getuid())
              .arg(QString::fromLatin1(QCryptographicHash::hash(root, QCryptographicHash::Sha1).toHex().left(12)))
              .toLocal8Bit();
    // Only root can change to another user. Run by anyone else, the listener keeps the caller's
    // user and the test still shows whether the old name is used.
    const pid_t squatter = listenAsNobody(old, ::getuid() == 0);
    ASSERT_GT(squatter, 0);
    EXPECT_TRUE(CardovelApp::documentServerName().startsWith(runtime.path() + QLatin1Char('/')));
    // Nothing listens in the new private folder, so there is no copy to forward to and the call
    // must return false.
    EXPECT_FALSE(CardovelApp::forwardToRunningCopy({QStringLiteral("/secret/label.pdf")}));
    // With no connection the listener gives up after its 3 seconds, so a passing run waits that
    // long here.
    EXPECT_EQ(exitOf(squatter), 0) << "the document list went to the old shared name";
    ::unlink(old.constData());
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(DocumentSocket, ServerOfAnotherUserNotSentTo)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to play another user";
    QTemporaryDir runtime;
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Both rounds use the same path: the listener removes the socket file of the round before and
    // then binds its own. The second round shows that a server of the same user does get the list,
    // so the refusal in the first is due to the user.
    for (const bool other : {true, false}) {
        const pid_t server = listenAsNobody(QFile::encodeName(CardovelApp::documentServerName()), other);
        ASSERT_GT(server, 0);
        EXPECT_EQ(CardovelApp::forwardToRunningCopy({QStringLiteral("/secret/label.pdf")}), !other);
        // The return value alone would not prove that nothing was sent. The listener's exit code
        // does: 0 for no byte, 1 for at least one.
        EXPECT_EQ(exitOf(server), other ? 0 : 1) << "listener of another user: " << other;
    }
    qunsetenv("XDG_RUNTIME_DIR");
}

// The server's side: a connection is seen as this user's or not.
TEST(DocumentSocket, PeerOfAnotherUserSeen)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to play another user";
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // QTemporaryDir makes its folder with mode 700, so it was opened to 755 above. Otherwise the
    // child could not reach the socket as nobody.
    const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/peer"));
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::chmod(path.constData(), 0777);
    ASSERT_EQ(::listen(listener, 4), 0);
    for (const bool other : {true, false}) {
        const pid_t child = ::fork();
        if (child == 0) {
            // The child changes user before it connects, because the kernel records a client's
            // credentials at connect().
            if (other && ::setuid(kNobody) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ::_exit(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : 4);
        }
        // The child may already have ended by now: its connection waits in the listener's queue,
        // and the recorded credentials stay with it.
        const int accepted = ::accept(listener, nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        EXPECT_EQ(CardovelApp::peerIsThisUser(accepted), !other);
        ::close(accepted);
        // A code of 3 means the change of user failed and 4 that the connection did, so a failed
        // set-up is not taken for a result of the check.
        EXPECT_EQ(exitOf(child), 0);
    }
    ::close(listener);
}

} // namespace
