// The filter's pure parts: ZPL's row compression against its published
// scheme (and read back by the test's own decoder), EPL's speed values,
// the strict number reader and the rules the application's writer shares
// (the nearest value of an older record's number, the print width's
// margin, ZPL's upward offset), pdftopdf's copies note and the job's copies,
// the dot threshold and the ditherer's carried error, and the filter's
// reading of its renderer's messages.
#include "ExtractionRecipe.h"
#include "FilterSettings.h"
#include "LabelBitmap.h"
#include "LabelBytes.h"
#include "LabelCommands.h"
#include "NumberText.h"
#include "RenderMessages.h"
#include "ValueRules.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <clocale>
#include <vector>

using namespace labelfilter;

namespace {

struct RowCase {
    const char *name;
    std::vector<uint8_t> row;
    std::vector<uint8_t> previous; // empty: the first row
    const char *expected;
};

class ZplRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ZplRows, CompressedAsTheSchemeSays)
{
    const RowCase &c = GetParam();
    EXPECT_EQ(zplCompressedRow(c.row.data(), c.previous.empty() ? nullptr : c.previous.data(), int(c.row.size())),
              c.expected);
}

std::vector<uint8_t> bytes(std::initializer_list<std::pair<int, uint8_t>> runs)
{
    std::vector<uint8_t> out;
    for (const auto &[count, value] : runs)
        out.insert(out.end(), std::size_t(count), value);
    return out;
}

// G-Y repeat 1-19 times, g-z 20-400 times, "," zeros to the row's end, "!"
// ones to the row's end, ":" the row before again.
INSTANTIATE_TEST_SUITE_P(
    Scheme, ZplRows,
    ::testing::ValuesIn(std::vector<RowCase>{
        {"AllZero", bytes({{4, 0x00}}), {}, ","},
        {"AllOnes", bytes({{4, 0xFF}}), {}, "!"},
        {"SameAsBefore", bytes({{2, 0x12}, {2, 0x00}}), bytes({{2, 0x12}, {2, 0x00}}), ":"},
        {"NoRuns", bytes({{1, 0x12}, {1, 0x34}}), {}, "1234"},
        {"ShortRunThenZeros", bytes({{2, 0x11}, {1, 0x10}}), {}, "K1,"},
        {"FortyDigits", bytes({{20, 0xAA}, {5, 0x00}}), {}, "hA,"},
        {"FiftyOneDigits", bytes({{25, 0xBB}, {1, 0xB1}}), {}, "hQB1"}, // 40 + 11 B, then 1
        {"LongerThanFourHundred", bytes({{201, 0x55}, {1, 0x50}}), {}, "z5I5,"},
        // The longest count there is, exactly: one z, nothing after it.
        {"ExactlyFourHundred", bytes({{200, 0x55}, {1, 0x00}}), {}, "z5,"},
        {"FourHundredOnes", bytes({{200, 0xFF}, {1, 0x0F}}), {}, "zF0!"},
        {"DiffersFromBefore", bytes({{2, 0x00}}), bytes({{2, 0x01}}), ","},
    }),
    [](const auto &info) { return std::string(info.param.name); });

// A picture compressed row by row reads back the same through the test's
// own reading of ^GF.
TEST(ZplRowsRoundTrip, RandomPicturesReadBackUnchanged)
{
    QRandomGenerator random(29);
    for (int picture = 0; picture < 20; ++picture) {
        const int bpr = 1 + int(random.bounded(300));
        const int rows = 1 + int(random.bounded(40));
        QByteArray bits, data;
        std::vector<uint8_t> previous;
        for (int y = 0; y < rows; ++y) {
            std::vector<uint8_t> row(std::size_t(bpr), 0);
            const int kind = int(random.bounded(4));
            for (auto &b : row)
                b = kind == 0 ? 0 : kind == 1 ? 0xFF : kind == 2 ? uint8_t(random.bounded(2) ? 0xF0 : 0x00)
                                                                 : uint8_t(random.bounded(256));
            if (y > 0 && random.bounded(4) == 0)
                row = previous;
            data += QByteArray::fromStdString(zplCompressedRow(row.data(), previous.empty() ? nullptr : previous.data(), bpr));
            data += '\n';
            bits.append(reinterpret_cast<const char *>(row.data()), bpr);
            previous = row;
        }
        QByteArray decoded;
        ASSERT_EQ(labelbytes::decodeGf(data, bpr * rows, bpr, decoded), QString()) << picture;
        ASSERT_EQ(decoded, bits) << picture;
    }
}

// EPL2's speed select values of the desktop printers: 1 = 1.5, 2 = 2.0,
// 3 = 2.5, 4 = 3.5 in/s; the larger models add 5 and 6 in/s.
TEST(EplSpeed, LargestValueNotFasterThanAsked)
{
    const std::pair<double, int> cases[] = {{1, 1}, {1.5, 1}, {2, 2}, {2.5, 3}, {3, 3}, {3.5, 4}, {4, 4}, {5, 5}, {6, 6}, {14, 6}};
    for (const auto &[ips, code] : cases)
        EXPECT_EQ(eplSpeedCode(ips), code) << ips;
}

TEST(Numbers, OnlyPlainDecimalsRead)
{
    for (const char *good : {"7", "-2", "+3", "2.5", ".5", "0", "15239"}) {
        double v = -1;
        EXPECT_TRUE(parseNumber(good, v)) << good;
    }
    for (const char *bad : {"", " 7", "7 ", "7\n", "1e3", "nan", "inf", "0x10", "1.2.3", "+", "-", ".", "7;",
                            "123456789012345678901234567890123"}) {
        double v = 0;
        EXPECT_FALSE(parseNumber(bad, v)) << bad;
    }
    EXPECT_EQ(printableValue("7\n^XA\x01"), "7?^XA?");
    EXPECT_EQ(printableValue(std::string(100, 'a')).size(), 83u);
}

// The application asks these same readers in the user's locale, where the
// C library's number reading and writing use a decimal comma.
TEST(Numbers, ReadAndWrittenAlikeInAGermanLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: add it to /etc/locale.gen and run locale-gen";
    double v = 0;
    const bool read = parseNumber("100.5", v);
    const std::string written = plainNumberText(7.5);
    const std::optional<std::string> nearest = nearestNumberText("7,5", {0, 30});
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_TRUE(read);
    EXPECT_EQ(v, 100.5);
    EXPECT_EQ(written, "7.5");
    EXPECT_EQ(nearest, std::optional<std::string>("7.5"));
}

// An older record's number in another form becomes the nearest value the
// reader takes, within the option's range; what is no number stays none.
TEST(Numbers, NearestValueOfAnOlderForm)
{
    const NumberRange darkness{0, 30};
    const struct {
        const char *text;
        std::optional<std::string> nearest;
    } rows[] = {
        {"7,5", "7.5"}, {"1e1", "10"},   {"1e-05", "0.00001"}, {" 12 ", "12"}, {"99", "30"},     {"-3", "0"},
        {"7.25", "7.25"}, {"+4", "4"},   {"1e-30", "0"},       {"7 8", {}},    {"1.000,5", {}},  {"abc", {}},
        {"", {}},        {"--1", {}},    {"nan", {}},          {"1e400", {}},  {"0x10", {}},     {",", {}},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(nearestNumberText(row.text, darkness), row.nearest) << '"' << row.text << '"';
        double v = 0;
        if (row.nearest) {
            EXPECT_TRUE(parseNumber(*row.nearest, v)) << *row.nearest; // the reader takes what it gives
        }
    }
}

// A label up to a tenth wider than the catalogue's head width prints: on a
// 4 in head 4.4 in (316.8 pt, which a PPD holds as 317) fits whether asked
// with the typed width or the PPD's points; a little more does not, and
// neither does 4.5 in. Unknown head widths fit anything.
TEST(HeadWidth, TenthWiderFitsWhateverTheRounding)
{
    const struct {
        double widthPt;
        double head;
        bool fits;
    } rows[] = {
        {4.0 * 72, 4, true}, {4.4 * 72, 4, true}, {317, 4, true},  {4.41 * 72, 4, false}, {318, 4, false},
        {4.5 * 72, 4, false}, {8.0 * 72, 4, false}, {2.2 * 72, 2, true}, {2.21 * 72, 2, false},
        {6.6 * 72, 6, true},  {6.7 * 72, 6, false}, {100 * 72, 0, true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(fitsHead(row.widthPt, row.head), row.fits) << row.widthPt << " pt on " << row.head << " in";
    EXPECT_DOUBLE_EQ(widestLabelInches(4), 4.4);
}

// The filter itself, on a queue of a 4 in head: the 4.4 in label that the
// PPD writer wrote as 317 points prints, 4.5 in (324) is refused naming the
// head's width.
TEST(HeadWidth, FilterTakesWhatTheMarginAdmits)
{
    PpdValues ppd;
    ppd.attributes = {{"vrnLanguage", "Z"}, {"vrnHeadWidth", "4"}, {"DefaultResolution", "203dpi"}};
    ppd.sizes = {{"w317h432", {317, 432}}, {"w324h432", {324, 432}}};
    ppd.defaults = {{"PageSize", "w317h432"}};
    EXPECT_TRUE(readSettings(ppd, {}, "1").settings.has_value()) << readSettings(ppd, {}, "1").error;
    const SettingsResult wide = readSettings(ppd, {{"PageSize", "w324h432"}}, "1");
    EXPECT_FALSE(wide.settings.has_value());
    EXPECT_NE(wide.error.find("4.5 x 6 inches (114 x 152 mm) is wider than this printer prints (4 inches across)"),
              std::string::npos)
        << wide.error;
}

// ZPL's ^LT moves a label up by 120 dot rows at most: 15.01 mm at 203 dpi,
// 10.16 at 300. EPL's picture is moved by the filter itself, any way.
TEST(Offsets, ZplMovesALabelUpOneHundredAndTwentyRows)
{
    EXPECT_TRUE(topOffsetFits(-15.01, Language::ZPL, 203));
    EXPECT_FALSE(topOffsetFits(-15.2, Language::ZPL, 203));
    EXPECT_FALSE(topOffsetFits(-20, Language::ZPL, 203));
    EXPECT_TRUE(topOffsetFits(-10.16, Language::ZPL, 300));
    EXPECT_FALSE(topOffsetFits(-10.3, Language::ZPL, 300));
    EXPECT_TRUE(topOffsetFits(-20, Language::EPL, 203));
    EXPECT_TRUE(topOffsetFits(100, Language::ZPL, 203));
    EXPECT_FALSE(topOffsetFits(-100.01, Language::EPL, 203));
    EXPECT_NEAR(leastTopOffsetMM(Language::ZPL, 203), -15.0148, 1e-4);
    EXPECT_EQ(leastTopOffsetMM(Language::EPL, 203), -100);

    // A queue written before the window refused it: the filter sends the
    // most ZPL takes and says so in a warning.
    PpdValues ppd;
    ppd.attributes = {{"vrnLanguage", "Z"}, {"vrnPrintOffset", "-2000,0"}, {"DefaultResolution", "203dpi"}};
    ppd.sizes = {{"w288h432", {288, 432}}};
    ppd.defaults = {{"PageSize", "w288h432"}};
    const SettingsResult read = readSettings(ppd, {}, "1");
    ASSERT_TRUE(read.settings.has_value()) << read.error;
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_NE(read.notes.front().find("top offset of -20 mm"), std::string::npos) << read.notes.front();
    EXPECT_NE(read.notes.front().find("15.01 mm at 203 dpi"), std::string::npos) << read.notes.front();
}

// The job's own copies win; pdftopdf's note counts when this job's pdftopdf
// wrote it (the job came through another filter) or the job asked for none.
TEST(JobCopies, TheJobsOwnWinOverANoteLeftInTheFile)
{
    const struct {
        int asked;
        std::optional<int> noted;
        bool throughAnotherFilter;
        int copies;
    } rows[] = {
        {3, std::nullopt, false, 3}, {3, std::nullopt, true, 3}, // no note
        {3, 1, false, 3},                                       // a PDF through pdftopdf before, printed again
        {1, 5, false, 5},                                       // no copies asked: the file's note
        {3, 1, true, 1},                                        // pdftopdf made the 3 as pages
        {1, 4, true, 4},                                        // pdftopdf left 4 to the printer
    };
    for (const auto &r : rows)
        EXPECT_EQ(jobCopies(r.asked, r.noted, r.throughAnotherFilter), r.copies)
            << r.asked << " " << r.noted.value_or(0) << " " << r.throughAnotherFilter;
}

TEST(PdftopdfCopies, TheNoteInTheHeadDecides)
{
    EXPECT_EQ(pdftopdfCopies("%PDF-1.3\n% This file was generated by pdftopdf\n%%PDFTOPDFNumCopies : 1\n"), 1);
    EXPECT_EQ(pdftopdfCopies("%PDF-1.3\n%%PDFTOPDFNumCopies : 12\n%%PDFTOPDFCollate : false\n"), 12);
    EXPECT_FALSE(pdftopdfCopies("%PDF-1.7\n1 0 obj\n").has_value());
    EXPECT_FALSE(pdftopdfCopies("%%PDFTOPDFNumCopies : 0\n").has_value());
    EXPECT_FALSE(pdftopdfCopies("%%PDFTOPDFNumCopies : lots\n").has_value());
}

TEST(Dots, ThresholdIsStrictlyBelow)
{
    const uint8_t grey[10] = {0, 129, 130, 255, 129, 130, 0, 0, 255, 0};
    DotConverter threshold(DotMode::Threshold, 130, 10);
    uint8_t out[2] = {0xAA, 0xAA};
    threshold.convertRow(grey, out);
    EXPECT_EQ(out[0], 0b11001011); // 0, 129 print; 130, 255 not; 129 prints; 130 not; 0, 0 print
    EXPECT_EQ(out[1], 0b01000000); // 255 not, 0 prints; the padding stays empty
}

// Error diffusion carries each dot's error right and down: a grey of 150
// (above the threshold 130) prints 1 - 150/255 of a block's dots. A line
// one dot wide carries only the error along it (7/16 of it to the right in
// a row, 5/16 down in a column), which for this grey alternates dot and no
// dot. A ditherer that dropped either carry prints nothing in that line.
TEST(Dots, DitherCarriesItsErrorRightAndDown)
{
    const struct {
        const char *shape;
        int width, height;
        double share, within;
    } shapes[] = {{"column", 1, 400, 0.5, 0.05}, {"row", 400, 1, 0.5, 0.05}, {"block", 64, 64, 1.0 - 150.0 / 255.0, 0.02}};
    for (const auto &shape : shapes) {
        DotConverter dither(DotMode::Dither, 130, shape.width);
        const std::vector<uint8_t> grey(std::size_t(shape.width), 150);
        std::vector<uint8_t> bits(std::size_t((shape.width + 7) / 8));
        long dots = 0;
        for (int y = 0; y < shape.height; ++y) {
            dither.convertRow(grey.data(), bits.data());
            for (int x = 0; x < shape.width; ++x)
                dots += (bits[std::size_t(x / 8)] >> (7 - x % 8)) & 1;
        }
        EXPECT_NEAR(double(dots) / (shape.width * shape.height), shape.share, shape.within) << shape.shape;
    }
}

// The filter reads its renderer's messages strictly: a page's labels are of
// the job's size and have their rows, pages come in order and each has a
// label. Anything else is refused, so that a renderer gone wrong cannot
// make the filter write a malformed label.
TEST(RendererMessages, OnlyWholeLabelsOfTheJobsSizeInOrder)
{
    const uint8_t row[2] = {0xFF, 0x80};
    const auto messages = [&](const std::string &script) {
        std::string out;
        RenderMessageWriter w(out);
        for (const char c : script) {
            switch (c) {
            case 'D': w.opened(2); break;
            case 'P': w.page(1); break;
            case 'Q': w.page(2); break;
            case 'B': w.begin(10, 2); break;
            case 'W': w.begin(11, 2); break;
            case 'R': w.row(row, 2); break;
            case 'E': w.end(); break;
            case 'G': w.pageDone(1, false); break;
            case 'H': w.pageDone(2, true); break;
            case 'X': out += '?'; break;
            }
        }
        return out;
    };
    const struct {
        const char *script;
        const char *refusal; // nullptr: read whole
    } rows[] = {
        {"DPBRREGQBRREH", nullptr},
        {"DPBRREBRREGQBRREH", nullptr}, // two labels on a page
        {"DPWRREG", "a label of 11 x 2 dots for one of 10 x 2"},
        {"DPBRRRE", "more rows than the label has"},
        {"DPBREG", "a label short of its rows"},
        {"DPG", "page 1 without a label"},
        {"DQ", "page 2 out of order"},
        {"PBRRE", "page 1 out of order"},
        {"DBRRE", "a label outside a page"},
        {"DPR", "a row outside a label"},
        {"DPBRREGX", "something that is not a message"},
    };
    for (const auto &r : rows) {
        RenderMessageReader reader(10, 2);
        const std::string bytes = messages(r.script);
        // Fed a byte at a time, as a pipe may hand them on.
        RenderEvent e;
        for (const char b : bytes) {
            reader.feed(&b, 1);
            while (reader.next(e)) {
            }
        }
        if (!r.refusal) {
            EXPECT_TRUE(reader.error().empty()) << r.script << ": " << reader.error();
            EXPECT_TRUE(reader.finished()) << r.script;
        } else {
            EXPECT_NE(reader.error().find(r.refusal), std::string::npos) << r.script << ": " << reader.error();
            EXPECT_FALSE(reader.finished()) << r.script;
        }
    }
}

// The extraction window's worked example: scale 50 %, rotation 90, the page
// shown 306 x 396 (unturned, scaled: 396 x 306), a 288 x 144 frame at 10, 20,
// saved as left 1411, top 564, width 5080, height 10160. At 72 dpi a dot is
// a canvas pixel: the frame's corner shows the shown picture's (10, 20),
// which is the scaled page's (20, 305 - 10); its far corner (297, 163) is the
// page's (163, 305 - 297).
TEST(Recipe, FrameMapsBackToThePageAsTheWindowShowedIt)
{
    const std::map<std::string, std::string> keys{
        {"vrnExtractionRotation", "90"}, {"vrnExtractionTop", "564"},   {"vrnExtractionLeft", "1411"},
        {"vrnExtractionScale", "50"},    {"vrnExtractionWidth", "5080"}, {"vrnExtractionHeight", "10160"},
        {"vrnCropLeft", "0"},            {"vrnCropTop", "0"},           {"vrnCropWidth", "5080"},
        {"vrnCropHeight", "10160"},      {"vrnRepeatAcross", "1"},      {"vrnRepeatDown", "1"},
        {"vrnRepeatHOffset", "0"},       {"vrnRepeatVOffset", "0"},     {"vrnSecondPageAdjust", "0"},
        {"vrnOverCount", "0"}};
    std::string error;
    const std::optional<ExtractionRecipe> recipe = readRecipe(keys, error);
    ASSERT_TRUE(recipe) << error;
    const FrameGeometry g(*recipe, 0, 72, 72, 1);
    EXPECT_EQ(g.frameWidth(), 288);
    EXPECT_EQ(g.frameHeight(), 144);
    EXPECT_DOUBLE_EQ(g.renderDpiX(), 36);
    long px = 0, py = 0;
    g.pageDot(0, 0, px, py);
    EXPECT_EQ(std::make_pair(px, py), std::make_pair(20L, 295L));
    g.pageDot(287, 143, px, py);
    EXPECT_EQ(std::make_pair(px, py), std::make_pair(163L, 8L));

    // Forms the window never writes are refused, naming the key.
    struct Bad {
        const char *key;
        const char *value;
        const char *named; // a count the lists disagree with names the first list
    };
    for (const Bad &b : {Bad{"vrnExtractionRotation", "45", "vrnExtractionRotation"},
                         Bad{"vrnExtractionScale", "0", "vrnExtractionScale"},
                         Bad{"vrnRepeatAcross", "101", "vrnRepeatAcross"},
                         Bad{"vrnExtractionLeft", "1|2|3", "vrnExtractionLeft"},
                         Bad{"vrnOverCount", "1", "vrnOverTop"}, Bad{"vrnCropLeft", "1e3", "vrnCropLeft"}}) {
        std::map<std::string, std::string> bad = keys;
        bad[b.key] = b.value;
        EXPECT_FALSE(readRecipe(bad, error)) << b.key;
        EXPECT_NE(error.find(b.named), std::string::npos) << b.key << ": " << error;
    }
    // No area: no recipe, and no error.
    std::map<std::string, std::string> none = keys;
    none["vrnExtractionWidth"] = "0";
    EXPECT_FALSE(readRecipe(none, error));
    EXPECT_TRUE(error.empty());

    // The queue's own values, as the PPD writer asks them: the recipe's
    // label (4 x 2 in, turned) is every job's, and a 3 in head cannot print it.
    std::map<std::string, std::string> queue = keys;
    queue["vrnHeadWidth"] = "4";
    EXPECT_EQ(queueValuesProblem(queue), "");
    queue["vrnHeadWidth"] = "3";
    EXPECT_NE(queueValuesProblem(queue).find("4 x 2 inches (102 x 51 mm) is wider than this printer prints (3 inches across)"),
              std::string::npos)
        << queueValuesProblem(queue);
}

// A recipe with a shipment instructions area prints it first, whole, then
// the label with its crop, repeats and move sections; at 72 dpi a dot is a
// canvas pixel and a hundredth of a millimetre 72 / 2540 of one.
TEST(Recipe, ShipmentAreaFirstThenTheCroppedRepeatedLabel)
{
    const auto h = [](int px) { return std::to_string(px * 2540 / 72); }; // exact for multiples of 18
    const std::map<std::string, std::string> keys{
        {"vrnExtractionRotation", "0"}, {"vrnExtractionTop", "0|" + h(36)}, {"vrnExtractionLeft", "0|" + h(72)},
        {"vrnExtractionScale", "100|100"}, {"vrnExtractionWidth", h(288) + "|" + h(288)},
        {"vrnExtractionHeight", h(144) + "|" + h(144)}, {"vrnCropLeft", h(18)}, {"vrnCropTop", "0"},
        {"vrnCropWidth", h(108)}, {"vrnCropHeight", h(144)}, {"vrnRepeatAcross", "2"}, {"vrnRepeatDown", "1"},
        {"vrnRepeatHOffset", h(36)}, {"vrnRepeatVOffset", "0"}, {"vrnSecondPageAdjust", "0"}, {"vrnOverCount", "1"},
        {"vrnOverTop", h(18) + "|"}, {"vrnOverLeft", h(36) + "|"}, {"vrnOverWidth", h(54) + "|"},
        {"vrnOverHeight", h(18) + "|"}, {"vrnOverToTop", h(108) + "|"}, {"vrnOverToLeft", h(180) + "|"}};
    std::string error;
    const std::optional<ExtractionRecipe> recipe = readRecipe(keys, error);
    ASSERT_TRUE(recipe) << error;
    ASSERT_EQ(recipe->placements.size(), 2u);

    const FrameGeometry shipment(*recipe, 0, 72, 72, 1);
    const std::vector<LabelLayout> first = labelLayouts(*recipe, 0, shipment);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].content.width, 288);
    EXPECT_TRUE(first[0].moves.empty());
    long px = 0, py = 0;
    shipment.pageDot(0, 0, px, py);
    EXPECT_EQ(std::make_pair(px, py), std::make_pair(0L, 0L));

    const FrameGeometry label(*recipe, 1, 72, 72, 1);
    label.pageDot(0, 0, px, py);
    EXPECT_EQ(std::make_pair(px, py), std::make_pair(72L, 36L));
    const std::vector<LabelLayout> labels = labelLayouts(*recipe, 1, label);
    ASSERT_EQ(labels.size(), 2u);
    // The crop (18, 0, 108 x 144) at the corner; the second one 108 + 36 on.
    EXPECT_EQ(labels[0].content.x, 18);
    EXPECT_EQ(labels[1].content.x, 18 + 144);
    EXPECT_EQ(labels[1].content.width, 108);
    // The section from (36, 18) to (180, 108) of the frame: beside the crop
    // area that now starts at the label's corner, 18 further left.
    ASSERT_EQ(labels[1].moves.size(), 1u);
    EXPECT_EQ(labels[1].moves[0].source.x, 36 + 144);
    EXPECT_EQ(labels[1].moves[0].source.width, 54);
    EXPECT_EQ(labels[1].moves[0].toX, 180 - 18);
    EXPECT_EQ(labels[1].moves[0].toY, 108);
}

} // namespace
