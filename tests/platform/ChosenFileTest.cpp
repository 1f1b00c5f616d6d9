// A file the user chose, read through one descriptor: what may lie under
// its name by the time it is read (a named pipe, a device, a folder, links
// to them) is refused at once with the reason, never opened and never
// waited on; a plain file, and a link to one, is read whole within the limit.
#include "ChosenFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ChosenRow {
    const char *name;
    enum { Plain, LinkToPlain, Fifo, LinkToFifo, LinkToDevice, Folder, Missing, DanglingLink, TooLarge, Empty } kind;
    const char *reason; // empty: read
};

class ChosenFileTest : public ::testing::TestWithParam<ChosenRow> {};

TEST_P(ChosenFileTest, ReadsOnlyAPlainFile)
{
    const ChosenRow &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QByteArray content = "%PDF-1.4\nlabel\n";
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
    }
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const QString chosen = dir.filePath(QStringLiteral("chosen.pdf"));
    QString path = chosen;
    qint64 limit = 1024;
    switch (row.kind) {
    case ChosenRow::Plain: path = plain; break;
    case ChosenRow::LinkToPlain: ASSERT_TRUE(QFile::link(plain, chosen)); break;
    case ChosenRow::Fifo: path = fifo; break;
    case ChosenRow::LinkToFifo: ASSERT_TRUE(QFile::link(fifo, chosen)); break;
    case ChosenRow::LinkToDevice: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), chosen)); break;
    case ChosenRow::Folder: ASSERT_TRUE(QDir().mkdir(chosen)); break;
    case ChosenRow::Missing: break;
    case ChosenRow::DanglingLink: ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), chosen)); break;
    case ChosenRow::TooLarge: path = plain; limit = content.size() - 1; break;
    case ChosenRow::Empty: path = QString(); break;
    }

    QElapsedTimer clock;
    clock.start();
    const platform::ChosenFile read = platform::readChosenFile(path, limit);
    // Nothing waits: a named pipe with no writer would hold an open for ever.
    EXPECT_LT(clock.elapsed(), 2000);
    if (QByteArray(row.reason).isEmpty()) {
        ASSERT_TRUE(read.ok) << read.reason.toStdString();
        EXPECT_EQ(read.bytes, content);
        EXPECT_EQ(read.size, content.size());
        EXPECT_FALSE(read.file);
    } else {
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.reason, QString::fromUtf8(row.reason));
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_FALSE(read.file);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChosenFileTest,
    ::testing::Values(ChosenRow{"PlainFile", ChosenRow::Plain, ""},
                      ChosenRow{"LinkToAPlainFile", ChosenRow::LinkToPlain, ""},
                      ChosenRow{"NamedPipe", ChosenRow::Fifo, "it is a named pipe, not a plain file"},
                      ChosenRow{"LinkToANamedPipe", ChosenRow::LinkToFifo, "it is a named pipe, not a plain file"},
                      ChosenRow{"LinkToADevice", ChosenRow::LinkToDevice, "it is a device, not a plain file"},
                      ChosenRow{"Folder", ChosenRow::Folder, "it is a folder, not a plain file"},
                      ChosenRow{"Missing", ChosenRow::Missing, "No such file or directory"},
                      ChosenRow{"DanglingLink", ChosenRow::DanglingLink, "No such file or directory"},
                      ChosenRow{"OneByteOverTheLimit", ChosenRow::TooLarge,
                                "it is too large (15 bytes; at most 14 bytes are read)"},
                      ChosenRow{"NoName", ChosenRow::Empty, "no file was named"}),
    [](const auto &info) { return std::string(info.param.name); });

// The descriptor is the file that was examined: a file opened for its
// pictures streams from it, and a name changed afterwards changes nothing.
TEST(ChosenFileOpen, TheOpenedFileIsTheOneExamined)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("first") == 5);
    }
    platform::ChosenFile opened = platform::openChosenFile(path);
    ASSERT_TRUE(opened.ok) << opened.reason.toStdString();
    ASSERT_TRUE(opened.file);
    // Someone puts a named pipe under the name now: the open file is unmoved.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(opened.file->readAll(), "first");
    EXPECT_EQ(opened.size, 5);
}

} // namespace
