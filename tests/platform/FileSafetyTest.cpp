// Whether root may run a program from where it lies: the program and every
// folder above it, built for real below a temporary folder in /tmp.
#include "FileSafety.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SafetyRow {
    const char *name;
    mode_t holderMode;  // the folder that holds the program
    uid_t holderOwner;  // 0 root, else another user
    mode_t programMode;
    bool safe;
};

class SafeForRoot : public ::testing::TestWithParam<SafetyRow> {};

TEST_P(SafeForRoot, Rows)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "owners other than the user's own need root";
    const SafetyRow &row = GetParam();
    QTemporaryDir top; // below /tmp: root's, sticky, writable by all
    ASSERT_TRUE(top.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
    const QString holder = top.path() + QStringLiteral("/holder");
    ASSERT_TRUE(QDir().mkdir(holder));
    const QString program = holder + QStringLiteral("/tool");
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), row.programMode), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(holder).constData(), row.holderMode), 0);
    ASSERT_EQ(::chown(QFile::encodeName(holder).constData(), row.holderOwner, 0), 0);
    QString why;
    EXPECT_EQ(platform::safeForRoot(program, &why), row.safe) << why.toStdString();
    EXPECT_EQ(why.isEmpty(), row.safe);
}

const SafetyRow kRows[] = {
    // /tmp itself (sticky, root's) lies on every path below.
    {"closedFoldersBelowTmp", 0755, 0, 0755, true},
    {"stickyRootFolder", 01777, 0, 0755, true},
    {"worldWritableFolder", 0777, 0, 0755, false},
    {"groupWritableFolder", 0775, 0, 0755, false},
    {"stickyFolderOfAnotherUser", 01777, 65534, 0755, false},
    {"closedFolderOfAnotherUser", 0755, 65534, 0755, false},
    {"writableProgramInStickyFolder", 01777, 0, 0777, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, SafeForRoot, ::testing::ValuesIn(kRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
