// The installed-queue table over folders of many PPDs, each written by the
// application's own PPD writer, and rebuilt again after the folder changed:
// every rebuild must show the folder as it is now, whatever an earlier
// rebuild read.
#include "../settings/SettingsFixture.h"

#include "InstalledPrinters.h"
#include "RecordingUi.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace UtilityMod;

namespace {

enum class Change {
    None,
    RewrittenByWriter, // the writer replaces one PPD with another resolution
    EditedInPlace,     // same file, same size, another resolution
    Removed,
    RenamedFile,       // read under another name: a copy under its own appears
    AddedOne,
};

struct ManyRow {
    const char *name;
    int count;
    Change change;
};

std::ostream &operator<<(std::ostream &os, const ManyRow &r) { return os << r.name; }

class TableOverMany : public SettingsFixture, public ::testing::WithParamInterface<ManyRow> {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << kInstalledLayoutNeedsRoot;
        SettingsFixture::SetUp();
        addSize(QStringLiteral("Label 4 x 6"), 4, 6);
    }

    static QString printerName(int i) { return QStringLiteral("Printer %1").arg(i, 3, 10, QLatin1Char('0')); }
    static QString queueName(int i) { return QStringLiteral("Printer%1").arg(i, 3, 10, QLatin1Char('0')); }
    static QString dpiOf(int i) { return QString::number((i % 3 == 0) ? 203 : (i % 3 == 1) ? 300 : 600); }

    // One printer's PPD through the writer, dated an hour back as a PPD of an
    // earlier installation would be.
    QString write(int i, const QString &dpi)
    {
        SetPrintSetDefaults();
        set(Keys::Name, printerName(i));
        set(Keys::Connection, i % 2 ? QStringLiteral("Network Connected Printer") : QStringLiteral("TCP-IP RAW (Jet Direct)"));
        set(Keys::Address, QStringLiteral("127.0.0.1"));
        set(Keys::DPI, dpi);
        const MakePPDResult r = MakePPD();
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        age(r.path);
        return r.path;
    }
    static void age(const QString &path)
    {
        const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // The table as it must be for the printers in `dpis` (index -> resolution).
    // With `last`, that printer's entry comes last (its file sorts last).
    void expectTable(const std::map<int, QString> &dpis, const char *when, int last = -1)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(GetInstalledPrinters(), int(dpis.size()));
        QStringList keys;
        for (const auto &[i, dpi] : dpis) {
            if (i != last)
                keys << printerName(i);
            const std::optional<InstalledPrinter> entry = InstalledPrinters.value(printerName(i).toUpper());
            ASSERT_TRUE(entry.has_value()) << printerName(i).toStdString();
            EXPECT_EQ(entry->ExternalName, printerName(i));
            EXPECT_EQ(entry->InternalName, queueName(i));
            EXPECT_EQ(entry->Resolution, dpi) << printerName(i).toStdString();
            EXPECT_TRUE(entry->VarnholtDriver);
        }
        if (last >= 0)
            keys << printerName(last);
        // The folder's name order, one entry per printer.
        EXPECT_EQ(InstalledPrinters.keys(), keys);
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();
    }

    RecordingUi ui;
};

TEST_P(TableOverMany, ShowsTheFolderAsItIs)
{
    const ManyRow &row = GetParam();
    std::map<int, QString> dpis;
    for (int i = 0; i < row.count; ++i)
        dpis[i] = dpiOf(i);
    for (const auto &[i, dpi] : dpis)
        write(i, dpi);
    expectTable(dpis, "first rebuild");
    expectTable(dpis, "second rebuild, nothing changed");

    const int target = row.count / 2;
    const QString path = ppdPath(queueName(target) + QStringLiteral(".PPD"));
    switch (row.change) {
    case Change::None:
        break;
    case Change::RewrittenByWriter:
        dpis[target] = QStringLiteral("300 600");
        write(target, dpis[target]);
        break;
    case Change::EditedInPlace: {
        dpis[target] = dpiOf(target) == QLatin1String("203") ? QStringLiteral("300") : QStringLiteral("203");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const QByteArray from = "DPI=" + dpiOf(target).toLatin1() + ";";
        ASSERT_TRUE(bytes.contains(from));
        bytes.replace(from, "DPI=" + dpis[target].toLatin1() + ";");
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        // Still dated an hour back: only the change time tells.
        age(path);
        break;
    }
    case Change::Removed:
        ASSERT_TRUE(QFile::remove(path));
        dpis.erase(target);
        break;
    case Change::RenamedFile:
        ASSERT_TRUE(QFile::rename(path, ppdPath(QStringLiteral("zz-moved.PPD"))));
        break;
    case Change::AddedOne:
        dpis[row.count] = dpiOf(row.count);
        write(row.count, dpis[row.count]);
        break;
    }
    expectTable(dpis, "rebuild after the change", row.change == Change::RenamedFile ? target : -1);
    if (row.change == Change::RenamedFile) {
        // The copy under the PPD's own name holds its text with CR line ends.
        const QByteArray copy = readFileBytes(path);
        EXPECT_TRUE(copy.contains("*PCFileName: \"" + queueName(target).toLatin1() + ".PPD\"\r"));
        EXPECT_FALSE(copy.contains('\n'));
        expectTable(dpis, "rebuild with the copy");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TableOverMany,
    ::testing::Values(ManyRow{"One", 1, Change::None}, ManyRow{"Five", 5, Change::None},
                      ManyRow{"ThreeHundred", 300, Change::None},
                      ManyRow{"RewrittenAmongMany", 120, Change::RewrittenByWriter},
                      ManyRow{"EditedInPlaceAmongMany", 120, Change::EditedInPlace},
                      ManyRow{"RemovedAmongMany", 120, Change::Removed},
                      ManyRow{"RenamedAmongMany", 120, Change::RenamedFile},
                      ManyRow{"AddedToMany", 120, Change::AddedOne}),
    [](const ::testing::TestParamInfo<ManyRow> &info) { return std::string(info.param.name); });

} // namespace
