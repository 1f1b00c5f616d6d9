// The move into the Applications folder when a copy is already there: a
// later start from the same build finds the copy current and runs no root
// step (no password), while any difference a copy would not have makes a new
// copy, root's alone and the same as the bundle.
#include "DriverFixture.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What changes between the first move and the second.
struct MoveRow {
    const char *name;
    // Applied to the bundle and its copy in the Applications folder.
    std::function<void(const QString &bundle, const QString &copy)> change;
    bool copiesAgain;
};

// The executable the move starts: ends at once.
constexpr char kProgram[] = "/Contents/MacOS/Cardovel";
// A file of the bundle's that the rows change.
constexpr char kIcon[] = "/Contents/Resources/Varnholt/Icons/Varnholt.svg";

void setTime(const QString &path, qint64 secondsFromNow)
{
    const struct timespec when = {time_t(::time(nullptr) + secondsFromNow), 0};
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0) << qPrintable(path);
}

// The same bytes as before, one byte changed in place (the size kept).
void flipFirstByte(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    char c = 0;
    ASSERT_TRUE(file.getChar(&c));
    ASSERT_TRUE(file.seek(0));
    ASSERT_TRUE(file.putChar(char(c ^ 0x20)));
}

const MoveRow kRows[] = {
    {"NothingChanged", [](const QString &, const QString &) {}, false},
    // Built again with the same result: a later time, the same bytes.
    {"RebuiltTheSame", [](const QString &bundle, const QString &) { setTime(bundle + kIcon, 60); }, false},
    {"FileChanged",
     [](const QString &bundle, const QString &) {
         flipFirstByte(bundle + kIcon);
         setTime(bundle + kIcon, 60);
     },
     true},
    {"FileAdded",
     [](const QString &bundle, const QString &) {
         QFile file(bundle + QStringLiteral("/Contents/Resources/new.ppd"));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("*PPD-Adobe\n");
     },
     true},
    {"FileGoneFromTheCopy", [](const QString &, const QString &copy) { ASSERT_TRUE(QFile::remove(copy + kIcon)); }, true},
    // The copy's mode is its kind's: a file that becomes a program differs,
    // one that stays data does not.
    {"ModeChangedToAProgram",
     [](const QString &bundle, const QString &) { ASSERT_EQ(::chmod(QFile::encodeName(bundle + kIcon).constData(), 0755), 0); },
     true},
    {"ModeChangedWithinItsKind",
     [](const QString &bundle, const QString &) { ASSERT_EQ(::chmod(QFile::encodeName(bundle + kIcon).constData(), 0600), 0); },
     false},
    {"CopyFileNotRoots",
     [](const QString &, const QString &copy) {
         ASSERT_EQ(::lchown(QFile::encodeName(copy + kIcon).constData(), ::getpwnam("nobody")->pw_uid, gid_t(-1)), 0);
     },
     true},
    {"LinkInTheCopy",
     [](const QString &, const QString &copy) {
         ASSERT_TRUE(QFile::remove(copy + kIcon));
         ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), copy + kIcon));
     },
     true},
};

class MoveTest : public DriverFixture, public ::testing::WithParamInterface<MoveRow> {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        bundle = sys(QStringLiteral("/Volumes/Cardovel/Cardovel.app"));
        ASSERT_TRUE(root.writeFile(QStringLiteral("/Volumes/Cardovel/Cardovel.app") + kProgram, "#!/bin/sh\nexit 0\n"));
        ASSERT_EQ(::chmod(QFile::encodeName(bundle + kProgram).constData(), 0755), 0);
    }
    QString copy() const { return sys(QStringLiteral("/Applications/Cardovel.app")); }

    QString bundle;
};

// Every item below `path` root's and writable by no one else, and no link.
QString notRootsAlone(const QString &path)
{
    QStringList items{path};
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        items << it.next();
    for (const QString &item : items) {
        struct stat st;
        if (::lstat(QFile::encodeName(item).constData(), &st) != 0 || st.st_uid != 0 || (st.st_mode & 022)
            || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
            return item;
    }
    return QString();
}

} // namespace

TEST_P(MoveTest, SecondMoveCopiesOnlyWhatDiffers)
{
    const MoveRow &row = GetParam();
    const DriverMod::MoveResult first = DriverMod::moveToApplications(bundle, QStringLiteral("Cardovel"));
    ASSERT_TRUE(first.moved) << first.message.toStdString();
    ASSERT_FALSE(gate->commands.isEmpty()); // the first move is root's
    EXPECT_TRUE(DriverMod::copyIsCurrent(bundle, copy(), 0));

    row.change(bundle, copy());
    gate->commands.clear();
    const DriverMod::MoveResult second = DriverMod::moveToApplications(bundle, QStringLiteral("Cardovel"));
    EXPECT_TRUE(second.moved) << second.message.toStdString();
    EXPECT_EQ(QDir::cleanPath(second.destination), copy());
    if (row.copiesAgain) {
        ASSERT_EQ(gate->commands.size(), 1) << gate->commands.join('\n').toStdString();
        EXPECT_TRUE(gate->commands.first().contains(QStringLiteral(" install "))) << gate->commands.first().toStdString();
    } else {
        EXPECT_EQ(gate->commands, QStringList());
    }
    // Either way the copy is now the bundle's, root's alone.
    EXPECT_EQ(QProcess::execute(QStringLiteral("/usr/bin/diff"), {QStringLiteral("-r"), QStringLiteral("-q"), bundle, copy()}), 0);
    EXPECT_EQ(notRootsAlone(copy()), QString());
    EXPECT_TRUE(DriverMod::copyIsCurrent(bundle, copy(), 0));
    // Not current for any other owner.
    EXPECT_FALSE(DriverMod::copyIsCurrent(bundle, copy(), ::getpwnam("nobody")->pw_uid));
}

INSTANTIATE_TEST_SUITE_P(Changes, MoveTest, ::testing::ValuesIn(kRows),
                         [](const auto &info) { return std::string(info.param.name); });
