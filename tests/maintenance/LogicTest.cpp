// The Maintenance tab's rules without windows: the chooser's rows and
// buttons, the re-installation's connection kinds and strip fields, and the
// "Printer Prefs" file written and read back, with a table of bad files.
#include "Chooser.h"
#include "InstalledPrinters.h"
#include "PrinterPrefs.h"
#include "Reinstall.h"
#include "SettingsFixture.h"

#include <clocale>

using UtilityMod::Keys;

using namespace Maintenance;

namespace {

// Fills the two names the chooser reads, the shown one and the queue's; whatever else the struct
// holds keeps its default.
UtilityMod::InstalledPrinter printer(const char *shown, const char *queue)
{
    UtilityMod::InstalledPrinter p;
    p.ExternalName = QString::fromUtf8(shown);
    p.InternalName = QString::fromUtf8(queue);
    return p;
}

// Of the four printers inserted, two become rows. A row's text comes from the shown name and its
// tag from the queue name, both trimmed.
TEST(ChooserTest, RowsSkipBlankAndSetupQueueAndTrim)
{
    UtilityMod::InstalledPrinterTable table;
    EXPECT_TRUE(chooserRows(table).isEmpty());
    table.insert("  Dock Printer ", printer("  Dock Printer ", " DockPrinter "));
    // A shown name of blanks alone gives no row, even though its queue name is usable.
    table.insert("   ", printer("   ", "Blank"));
    table.insert("Varnholt Thermal Setup", printer("Varnholt Thermal Setup", "Setup"));
    table.insert("Front", printer("Front", "Front"));
    const QList<ChooserRow> rows = chooserRows(table);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).text, "Dock Printer");
    EXPECT_EQ(rows.at(0).tag, "DockPrinter");
    EXPECT_EQ(rows.at(1).text, "Front");

    // With the set-up queue as the sole entry, the result is as empty as for an empty table.
    UtilityMod::InstalledPrinterTable hiddenOnly;
    hiddenOnly.insert("Varnholt Thermal Setup", printer("Varnholt Thermal Setup", "Setup"));
    EXPECT_TRUE(chooserRows(hiddenOnly).isEmpty());
}

// The first argument is the old index, the second the new number of rows. An index from 0 to count
// - 1 is kept; anything else becomes 0.
TEST(ChooserTest, RefillIndexKeptOrReset)
{
    EXPECT_EQ(refillIndex(-1, 3), 0); // no selection counts as the first row
    EXPECT_EQ(refillIndex(0, 3), 0);
    EXPECT_EQ(refillIndex(2, 3), 2); // the last row is kept too
    // Index 3 of three rows is one past the end, so the first row is chosen.
    EXPECT_EQ(refillIndex(3, 3), 0);
    EXPECT_EQ(refillIndex(1, 1), 0);
    EXPECT_FALSE(isPrinterRow(QString()));
    // The placeholder shown when there are no printers is text too, so a check for an empty string
    // alone would take it for a printer.
    EXPECT_FALSE(isPrinterRow(noPrintersRow()));
    EXPECT_TRUE(isPrinterRow("Dock"));
}

struct LanguageRow {
    const char *language;
    int edition;
    bool reset, calibrate;
    // An int rather than a bool because three outcomes are expected: no value, 0 and 1.
    int network; // -1 unchanged
};

class LanguageButtonsTest : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(LanguageButtonsTest, Buttons)
{
    const LanguageRow &row = GetParam();
    const LanguageButtons b = buttonsForLanguage(QString::fromLatin1(row.language), row.edition);
    EXPECT_EQ(b.reset, row.reset);
    EXPECT_EQ(b.calibrate, row.calibrate);
    // Folds the optional into the table's int: no value gives -1, otherwise the value itself, so
    // "Z" with edition 1 gives 1 and "Z" with edition 19 gives -1.
    EXPECT_EQ(b.network.has_value() ? int(*b.network) : -1, row.network);
}

// Matching is case-sensitive: "z" gets no buttons, just like "LP", while "Z" gets both. Edition 19
// leaves reset and calibrate as they are for edition 1 and changes only the network answer, which
// then has no value.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageButtonsTest,
                         ::testing::Values(LanguageRow{"E", 1, true, true, 0}, LanguageRow{"Z", 1, true, true, 1},
                                           LanguageRow{"D", 1, true, true, 0}, LanguageRow{"EZ", 1, true, false, 0},
                                           LanguageRow{"TSPL", 1, true, true, 0}, LanguageRow{"FIN", 1, true, false, 0},
                                           LanguageRow{"LP", 1, false, false, 0}, LanguageRow{"z", 1, false, false, 0},
                                           LanguageRow{"Z", 19, true, true, -1}, LanguageRow{"LP", 19, false, false, -1}));

// Several texts share a kind, such as the LPR/LPD, network-connected and print-server ones with 2.
// A text without a kind of its own, here "Serial" or the empty string, falls back to 1, the same
// as USB.
TEST(ReinstallTest, ConnectionKinds)
{
    const std::pair<const char *, int> rows[] = {
        {"USB", 1},  {"Bonjour", 5},        {"TCP-IP LPR/LPD", 2},     {"TCP-IP IPP", 3},
        {"TCP-IP RAW (Jet Direct)", 4},     {"Network Connected Printer", 2},
        {"Vivoz Print Server", 2},          {"SMB", 7},                {"Vivoz ZSB Series", 8},
        {"Relayon Printer", 1},             {"", 1},                   {"Serial", 1},
    };
    // EXPECT lets the loop go on after a mismatch, and the streamed text says which row failed.
    for (const auto &[text, kind] : rows)
        EXPECT_EQ(reinstallKind(QString::fromLatin1(text)), kind) << text;
}

// The advanced strip's numbers: each checked by its range, with an upper
// bound, and the message names the range. "" as the message: taken.
struct StripRow {
    // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
    // but letters, digits and underscores.
    const char *name;
    StripField field;
    const char *text;
    const char *message;
};

class StripFieldTest : public ::testing::TestWithParam<StripRow> {};

// The whole message is compared, so a change to its wording, the range it names or the way it
// quotes the input must be made in the table too.
TEST_P(StripFieldTest, CheckedByItsRange)
{
    const StripRow &row = GetParam();
    EXPECT_EQ(stripFieldProblem(row.field, QString::fromLatin1(row.text)), QString::fromLatin1(row.message));
}

// Bounds are inclusive: a delay of 10000 is taken and 10001 is not. Delay and chunk size take
// whole numbers, while the pause takes 2.5 yet refuses 10000.5. The twenty-digit delay is larger
// than a 64-bit integer can hold, so it has to be refused rather than wrap into the range. Text
// after a valid number, as in "1&Opt=X", refuses the whole entry instead of being cut off.
INSTANTIATE_TEST_SUITE_P(
    Strip, StripFieldTest,
    ::testing::ValuesIn(std::vector<StripRow>{
        {"DelayEmptyRemovesIt", StripField::Delay, "", ""},
        {"DelayZero", StripField::Delay, "0", ""},
        {"DelayOfTheCatalogue", StripField::Delay, "20", ""},
        {"DelayAtItsBound", StripField::Delay, "10000", ""},
        {"DelayAboveItsBound", StripField::Delay, "10001",
         "The delay must be a whole number from 0 to 10000 (\"10001\" is not)."},
        {"DelayOfTwentyDigits", StripField::Delay, "99999999999999999999",
         "The delay must be a whole number from 0 to 10000 (\"99999999999999999999\" is not)."},
        {"DelayWithExponent", StripField::Delay, "1e9", "The delay must be a whole number from 0 to 10000 (\"1e9\" is not)."},
        {"DelayWithFraction", StripField::Delay, "2.5", "The delay must be a whole number from 0 to 10000 (\"2.5\" is not)."},
        {"DelayNegative", StripField::Delay, "-1", "The delay must be a whole number from 0 to 10000 (\"-1\" is not)."},
        {"DelayWithUriOption", StripField::Delay, "1&Opt=X",
         "The delay must be a whole number from 0 to 10000 (\"1&Opt=X\" is not)."},
        {"ChunkOfTheCatalogue", StripField::ChunkSize, "4096", ""},
        {"ChunkAtItsBound", StripField::ChunkSize, "65536", ""},
        {"ChunkAboveItsBound", StripField::ChunkSize, "65537",
         "The chunk size must be a whole number from 0 to 65536 (\"65537\" is not)."},
        {"ChunkWithBlank", StripField::ChunkSize, "1 2",
         "The chunk size must be a whole number from 0 to 65536 (\"1 2\" is not)."},
        {"PauseWithFraction", StripField::Pause, "2.5", ""},
        {"PauseAtItsBound", StripField::Pause, "10000", ""},
        {"PauseAboveItsBound", StripField::Pause, "10000.5",
         "The pause between labels must be a number from 0 to 10000 (\"10000.5\" is not)."},
        {"PauseWithSettingsLine", StripField::Pause, "1;Backend=x",
         "The pause between labels must be a number from 0 to 10000 (\"1;Backend=x\" is not)."},
        {"PauseWithLeadingBlank", StripField::Pause, " 0",
         "The pause between labels must be a number from 0 to 10000 (\" 0\" is not)."},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// backendProblem answers with a reason, and an empty answer means the backend is accepted. The
// empty backend and a few bare words pass as well as full URIs.
TEST(PrefsTest, BackendsThisSystemWrites)
{
    for (const char *good : {"", "port", "vusb", "zcp", "vusb://Vivoz/ZD420?serial=D4J1&Opt=BXVG", "vusbu://x", "vdri://ZZZ?Loc=q&Opt=BYVG",
                             "zelt://Dock%20Printer", "zelt94://abc", "usb://Vivoz/ZTC%20ZD420-203dpi%20ZPL?serial=D4J123",
                             "socket://192.168.1.20:6632/ABC"})
        EXPECT_TRUE(backendProblem(QString::fromLatin1(good)).isEmpty()) << good;
    // A known scheme is not enough: the socket form with port 6632 and a path passes above, but
    // port 9100 or a host alone does not. "portx" shows that a bare word must match whole, and a
    // blank, a quote or a line feed is refused even behind an allowed scheme.
    for (const char *bad : {"socket://10.0.0.9:9100", "ipp://evil/ipp", "file:///etc/shadow", "lpd://h/q", "vusb://a b",
                            "usb://x\"y", "vusb://x\ny", "portx", "://x", "usb:", "socket://host"})
        EXPECT_FALSE(backendProblem(QString::fromLatin1(bad)).isEmpty()) << bad;
}

// Gives each test a known printer with three label sizes, plus two snapshot helpers, so that the
// state before and after an import can be compared as plain values.
class PrefsFileTest : public SettingsFixture {
protected:
    // The base fixture is set up first and these values are laid over it. The location holds a
    // "=", the same sign that parts key from value in the file, so a round trip also proves that
    // such a value is not cut short.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        set(Keys::Name, QStringLiteral("Dock Printer"));
        set(Keys::Connection, QStringLiteral("USB"));
        set(Keys::Backend, QStringLiteral("vusb://Vivoz/ZD420?serial=D4J1"));
        set(Keys::Location, QStringLiteral("Dock 4 = north"));
        addSize(QStringLiteral("2.25 x 1.25"), 2.25, 1.25);
        addSize(QStringLiteral("Roll 4"), 4.0, 6.0, 1);
        // Given in millimetres, about 2.44 x 1.14 inches, so the exports also cover a size that
        // needs converting.
        addSize(QStringLiteral("62 mm"), 62.0, 29.0, 0, true);
        // Points at the last of the three sizes, so a test can tell an index that was reset to 0
        // from one left alone.
        UtilityMod::defaultSizeIndex = 2;
    }
    // Parallel lists: the same position in each belongs to the same size. They hold copies, so a
    // snapshot outlives resetSizeLists and the next import.
    struct Sizes {
        QStringList names;
        QList<double> widths, heights;
        QList<qint64> continuous;
    };
    static Sizes sizes()
    {
        Sizes s;
        for (const auto &size : UtilityMod::sizes) {
            s.names << size->Name;
            s.widths << size->WidthInches();
            // Read in inches whatever unit the size was entered in, which makes a size comparable
            // before and after the file.
            s.heights << size->HeightInches();
            s.continuous << size->continuous;
        }
        return s;
    }
    // Turns the whole record into key and text pairs, so one comparison of two maps covers every
    // setting, including those a test did not think to name.
    static QMap<QString, QString> record()
    {
        QMap<QString, QString> m;
        const UtilityMod::PrinterVars &r = *UtilityMod::printerVars;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.key(i), UtilityMod::PrinterVars::textForm(r.valueAt(i)));
        return m;
    }
};

// Exports, takes snapshots, wipes the settings and sizes, imports the text and compares. Both the
// C library and Qt are set to German, so a number written or read by the locale's rules would show
// up as a comma or a wrong value.
TEST_F(PrefsFileTest, RoundTripInDecimalCommaLocale)
{
    // A null locale only asks for the current name. The returned string belongs to the C library
    // and a later setlocale may overwrite it, which is why the struct below copies it.
    const char *before = std::setlocale(LC_NUMERIC, nullptr);
    // Put back however the test ends.
    struct RestoreLocale {
        std::string saved;
        // A failed ASSERT returns from the test at once, so clean-up written at the end would be
        // skipped; a destructor still runs. Otherwise the comma locale would leak into the tests
        // that follow.
        ~RestoreLocale()
        {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_NUMERIC, saved.c_str());
        }
    } restore{before ? before : "C"};
    // The C library writes numbers with a decimal comma only in a locale
    // that is installed; scripts/setup-deps.sh generates this one.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the locale de_DE.UTF-8 is not installed";
    // Makes sure the locale really uses a comma; without that the test could pass and prove
    // nothing.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    // Qt keeps a default locale of its own, which setlocale does not change.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A long entry: the settings run over several numbered lines.
    set(Keys::Location, QString(110, QLatin1Char('L')) + QStringLiteral(" = north"));

    const QString text = prefsFileText();
    const QByteArray bytes = text.toUtf8();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in a bare carriage return.
    EXPECT_FALSE(bytes.contains('\n'));
    // A second numbered line must exist, which shows that the long location really did split the
    // settings.
    EXPECT_TRUE(text.contains(QStringLiteral("*QuasiSet1: ")));
    // The sizes start after the closing quote and three carriage returns. Each line is name,
    // width, height and the continuous flag, parted by "!-!". The width stands as 2.25, not 2,25,
    // and a whole number such as 4 has no decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("\"\r\r\r2.25 x 1.25!-!2.25!-!1.25!-!0\rRoll 4!-!4!-!6!-!1\r")));
    EXPECT_TRUE(text.endsWith(QLatin1Char('\r')));

    // Both snapshots must be taken before the wipe below, after which equal values can come only
    // from the imported text.
    const auto wantRecord = record();
    const Sizes want = sizes();
    UtilityMod::SetPrintSetDefaults();
    UtilityMod::resetSizeLists();
    const ImportResult r = applyPrefsFile(text);
    EXPECT_TRUE(r.applied) << r.message.toStdString() << r.reasons.join(" | ").toStdString();
    EXPECT_EQ(record(), wantRecord);
    const Sizes got = sizes();
    EXPECT_EQ(got.names, want.names);
    EXPECT_EQ(got.continuous, want.continuous);
    // value(i) gives 0 when the imported list is too short, so a lost size fails the comparison
    // instead of reading past the end.
    for (int i = 0; i < want.widths.size(); ++i) {
        // A tolerance is needed because the sizes pass through decimal text, and 62 mm is not a
        // short decimal in inches.
        EXPECT_NEAR(got.widths.value(i), want.widths.at(i), 1e-6);
        EXPECT_NEAR(got.heights.value(i), want.heights.at(i), 1e-6);
    }
    // The index of 2 from SetUp does not come back: after the wipe and the import the first size
    // is the default.
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 0);
}

TEST_F(PrefsFileTest, OtherLineEndsAndShortSizeLines)
{
    const QString text = prefsFileText();
    const Sizes want = sizes();
    // The same export is fed in with the two other common line ends. The sizes are emptied before
    // each pass so that the names can't be left over from the last one, and the length in the
    // failure text, 2 or 1, tells the passes apart.
    for (const QString &eol : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        QString other = text;
        other.replace(QLatin1Char('\r'), eol);
        UtilityMod::resetSizeLists();
        ASSERT_TRUE(applyPrefsFile(other).applied) << eol.size();
        EXPECT_EQ(sizes().names, want.names);
    }
    // The exporting queue's PPD path is carried, never taken.
    set(Keys::PPDLoc, QStringLiteral("/mine.PPD"));
    QString withPath = text;
    // The foreign path is put in front of an entry known to be in the export. The import still
    // succeeds, and the path set just above must survive it.
    withPath.replace(QStringLiteral("Name=Dock Printer;"), QStringLiteral("PPDLoc=/etc/passwd;Name=Dock Printer;"));
    ASSERT_TRUE(applyPrefsFile(withPath).applied);
    EXPECT_EQ(UtilityMod::printerVars->text(Keys::PPDLoc), QStringLiteral("/mine.PPD"));
    // Three fields: not continuous.
    QString threeFields = text;
    threeFields.replace(QStringLiteral("Roll 4!-!4!-!6!-!1"), QStringLiteral("Roll 4!-!4!-!6"));
    ASSERT_TRUE(applyPrefsFile(threeFields).applied);
    // Position 1 is "Roll 4", whose flag is 1 in the fixture, so a 0 here comes from the missing
    // field and not from an old value.
    EXPECT_EQ(sizes().continuous.value(1), 0);
}

// A file may bring as many label sizes as a printer can use, and no more:
// one more than the bound is refused whole, with the reason.
TEST_F(PrefsFileTest, NumberOfSizesIsBounded)
{
    const QString text = prefsFileText();
    const QString sizesStart = QStringLiteral("\"\r\r\r");
    ASSERT_TRUE(text.contains(sizesStart));
    // The bound itself, one more, and a count far beyond it.
    for (int count : {UtilityMod::kMaxImportedSizes, UtilityMod::kMaxImportedSizes + 1, 249532}) {
        QString lines;
        for (int i = 0; i < count; ++i)
            lines += QStringLiteral("Size %1!-!2!-!1!-!0\r").arg(i);
        QString many = text;
        const int at = many.indexOf(sizesStart) + sizesStart.size();
        // The size block ends where two carriage returns meet: the first closes the last size
        // line, the second begins what follows.
        const int end = many.indexOf(QStringLiteral("\r\r"), at);
        // The + 1 takes the last size's own carriage return along, since each generated line
        // brings one. With "A\rB\r\rX" and at = 0, end is 3, so four characters go and "\rX"
        // stays. Without a double return the block runs to the end of the text.
        many.replace(at, end < 0 ? many.size() - at : end - at + 1, lines);
        set(Keys::Name, QStringLiteral("Front Desk"));
        // Taken after the rename, so the present record differs from the file's and even a partly
        // applied import would show.
        const auto recordBefore = record();
        const QStringList sizesBefore = sizes().names;
        const ImportResult r = applyPrefsFile(many);
        if (count <= UtilityMod::kMaxImportedSizes) {
            EXPECT_TRUE(r.applied) << r.message.toStdString();
            EXPECT_EQ(sizes().names.size(), count);
            continue;
        }
        EXPECT_FALSE(r.applied) << count;
        // The limit is spelled out as 1000 in this text, so a change of kMaxImportedSizes must be
        // carried over here.
        EXPECT_EQ(r.message, QStringLiteral("The settings file holds %1 label sizes; a printer takes at most 1000, so it "
                                            "was not imported.").arg(count));
        EXPECT_EQ(record(), recordBefore);
        EXPECT_EQ(sizes().names, sizesBefore);
    }
}

// The file's printer is a 4-inch one: a size it cannot print would fail
// every job that chose it, so the file is refused whole, the reason naming
// both widths; a size a tenth wider than the head imports.
TEST_F(PrefsFileTest, SizeWiderThanThePrinterPrintsIsRefused)
{
    set(Keys::headwidth, QStringLiteral("4"));
    // The head width is set before the export so that the file carries it; the name is changed
    // after, so that the present record differs from the file.
    const QString text = prefsFileText();
    ASSERT_TRUE(text.contains(QStringLiteral("Roll 4!-!4!-!6!-!1")));
    set(Keys::Name, QStringLiteral("Front Desk"));
    const auto recordBefore = record();
    const QStringList sizesBefore = sizes().names;
    // replace works in place, so it is given a copy; the unchanged text is needed again for the
    // second import.
    const ImportResult wide = applyPrefsFile(QString(text).replace(QStringLiteral("Roll 4!-!4!-!6!-!1"),
                                                                  QStringLiteral("Wide 8x4!-!8!-!4!-!0")));
    EXPECT_FALSE(wide.applied);
    // The numbers follow from the 4-inch head: a tenth more is 4.4 inches, or 111.76 mm, shown as
    // 112, and 8 inches is 203.2 mm, shown as 203.
    EXPECT_EQ(wide.reasons, QStringList{QStringLiteral(
                                "The label size \"Wide 8x4\" is 8 inches (203 mm) wide: wider than this printer prints. "
                                "Its head is 4 inches across, so its labels may be at most 4.4 inches (112 mm) wide. "
                                "It was not taken.")});
    EXPECT_EQ(record(), recordBefore);
    // The other two sizes in the file would fit, yet they are not taken either.
    EXPECT_EQ(sizes().names, sizesBefore);

    // 4.4 inches is exactly the limit, which is still allowed.
    const ImportResult tenth = applyPrefsFile(QString(text).replace(QStringLiteral("Roll 4!-!4!-!6!-!1"),
                                                                   QStringLiteral("Wide 4.4!-!4.4!-!6!-!0")));
    EXPECT_TRUE(tenth.applied) << tenth.reasons.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sizes().names.contains(QStringLiteral("Wide 4.4")));
}

// One edit that spoils a good export. An empty from means that to stands for the whole file.
struct BadFile {
    const char *name;
    const char *from; // replaced in the exported text...
    const char *to;   // ...by this
};

// Adds the parameter to the existing fixture through WithParamInterface, so its SetUp and snapshot
// helpers are reused. The empty TestBody is overridden by the class that TEST_P generates.
class BadPrefsFileTest : public PrefsFileTest, public ::testing::WithParamInterface<BadFile> {
    void TestBody() override {}
};

TEST_P(BadPrefsFileTest, RefusedWholeAndNothingChanges)
{
    const BadFile &bad = GetParam();
    QString text = prefsFileText();
    const QString from = QString::fromUtf8(bad.from);
    // If the export's format changes and from no longer occurs, the replacement would do nothing
    // and a good file would be tested; this stops the test first.
    ASSERT_TRUE(from.isEmpty() || text.contains(from)) << bad.name;
    text = from.isEmpty() ? QString::fromUtf8(bad.to) : text.replace(from, QString::fromUtf8(bad.to));

    // What the user has now: another printer read before the import.
    set(Keys::Name, QStringLiteral("Front Desk"));
    // Neither the 2 from SetUp nor the 0 a successful import ends with, so a touched index shows.
    UtilityMod::defaultSizeIndex = 1;
    const auto recordBefore = record();
    const Sizes sizesBefore = sizes();
    const ImportResult r = applyPrefsFile(text);
    EXPECT_FALSE(r.applied) << bad.name;
    // A refusal must also tell the user something; the exact wording is left open here.
    EXPECT_FALSE(r.message.isEmpty()) << bad.name;
    EXPECT_EQ(record(), recordBefore) << bad.name;
    EXPECT_EQ(sizes().names, sizesBefore.names) << bad.name;
    EXPECT_EQ(UtilityMod::defaultSizeIndex, 1) << bad.name;
}

// Each file has a single fault in an otherwise good export, apart from the last, which is no
// settings file at all. In badSizeLine the fourth field is 7, where 0 and 1 are the flags seen in
// good files; noSizes shrinks the three carriage returns that open the size block to one.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPrefsFileTest,
    ::testing::Values(BadFile{"foreignBackend", "Backend=vusb://Vivoz/ZD420?serial=D4J1;", "Backend=socket://10.1.1.1:9100;"},
                      BadFile{"fileBackend", "Backend=vusb://Vivoz/ZD420?serial=D4J1;", "Backend=file:///etc/shadow;"},
                      BadFile{"nameLeavesPpdFolder", "Name=Dock Printer;", "Name=../../x;"},
                      BadFile{"controlCharacter", "Name=Dock Printer;", "Name=Dock\x01Printer;"},
                      BadFile{"unknownKey", "Name=Dock Printer;", "Name=Dock Printer;Evil=1;"},
                      // Written as it stands after "*cupsModelNumber:".
                      BadFile{"modelNumberOpensAnOption", "Name=Dock Printer;",
                              "Name=Dock Printer;cupsModel=*OpenUI *Evil: PickOne;"},
                      BadFile{"badSizeLine", "Roll 4!-!4!-!6!-!1", "Roll 4!-!4!-!6!-!7"},
                      BadFile{"noSizes", "\r\r\r", "\r"},
                      BadFile{"noSettingsAtAll", "", "hello"}),
    [](const ::testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

} // namespace
