#include "ExtractionRecipe.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace labelfilter {

namespace {

constexpr double kMMPerInch = 25.4;
// No label printer takes media this wide or long; the limits keep a corrupt
// recipe from asking for a picture of millions of dots.
constexpr double kLargestLabelMM = 100 * kMMPerInch;
constexpr int kMostRepeats = 100;
// No place, length or move of a recipe lies further out (hundredths of a
// millimetre): ten times the longest page, as a corner is stored times the
// scale above 100 % and the scale goes to 1000 %. Beyond it the dots it
// stands for would overflow.
constexpr double kFarthest = 10 * 100 * kMMPerInch * 100;
constexpr std::size_t kMostMoves = 1000;

bool quarterTurn(int rotation)
{
    return rotation == 90 || rotation == 270;
}

std::string valueOf(const std::map<std::string, std::string> &a, const char *key)
{
    const auto it = a.find(key);
    return it == a.end() ? std::string() : it->second;
}

// A number of the recipe's, within its reach.
bool length(const std::string &text, double &v)
{
    return parseNumber(text, v) && std::fabs(v) <= kFarthest;
}

// "a" or "a|b": the elements, each a number.
bool placementList(const std::string &text, std::vector<double> &out)
{
    out.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = text.find('|', start);
        double v = 0;
        if (!length(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start), v))
            return false;
        out.push_back(v);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return out.size() <= 2;
}

// "a|b|...|": every element followed by "|"; empty text for none.
bool moveList(const std::string &text, std::vector<double> &out)
{
    out.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos)
            return false;
        double v = 0;
        if (!length(text.substr(start, bar - start), v))
            return false;
        out.push_back(v);
        start = bar + 1;
        if (out.size() > kMostMoves)
            return false;
    }
    return true;
}

} // namespace

double ExtractionRecipe::labelWidthMM() const
{
    return (quarterTurn(rotation) ? height : width) / 100.0;
}

double ExtractionRecipe::labelLengthMM() const
{
    return (quarterTurn(rotation) ? width : height) / 100.0;
}

std::optional<ExtractionRecipe> readRecipe(const std::map<std::string, std::string> &a, std::string &error)
{
    error.clear();
    ExtractionRecipe r;
    const auto bad = [&error](const char *key, const std::string &value) {
        error = std::string("The queue's extraction setting ") + key + " has the value \"" + printableValue(value)
                + "\", which is not of its form.";
        return std::nullopt;
    };
    std::vector<double> width, height, left, top, scale;
    if (!placementList(valueOf(a, "vrnExtractionWidth"), width))
        return bad("vrnExtractionWidth", valueOf(a, "vrnExtractionWidth"));
    if (!placementList(valueOf(a, "vrnExtractionHeight"), height))
        return bad("vrnExtractionHeight", valueOf(a, "vrnExtractionHeight"));
    r.width = width.front();
    r.height = height.front();
    if (!(r.width > 0 && r.height > 0))
        return std::nullopt; // no area: the queue extracts nothing

    double rotation = 0;
    if (!parseNumber(valueOf(a, "vrnExtractionRotation"), rotation)
        || !(rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270))
        return bad("vrnExtractionRotation", valueOf(a, "vrnExtractionRotation"));
    r.rotation = int(rotation);
    if (r.labelWidthMM() > kLargestLabelMM || r.labelLengthMM() > kLargestLabelMM)
        return bad(r.width > r.height ? "vrnExtractionWidth" : "vrnExtractionHeight",
                   valueOf(a, r.width > r.height ? "vrnExtractionWidth" : "vrnExtractionHeight"));
    if (!placementList(valueOf(a, "vrnExtractionLeft"), left))
        return bad("vrnExtractionLeft", valueOf(a, "vrnExtractionLeft"));
    if (!placementList(valueOf(a, "vrnExtractionTop"), top) || top.size() != left.size())
        return bad("vrnExtractionTop", valueOf(a, "vrnExtractionTop"));
    if (!placementList(valueOf(a, "vrnExtractionScale"), scale) || scale.size() != left.size())
        return bad("vrnExtractionScale", valueOf(a, "vrnExtractionScale"));
    for (std::size_t i = 0; i < left.size(); ++i) {
        // The window keeps the scale at 50 % or more, 1 % with its override.
        if (!(scale[i] >= 1 && scale[i] <= 1000))
            return bad("vrnExtractionScale", valueOf(a, "vrnExtractionScale"));
        r.placements.push_back(Placement{scale[i], left[i], top[i]});
    }

    struct Field {
        const char *key;
        double *into;
    };
    const Field crop[] = {{"vrnCropLeft", &r.cropLeft}, {"vrnCropTop", &r.cropTop},
                          {"vrnCropWidth", &r.cropWidth}, {"vrnCropHeight", &r.cropHeight}};
    for (const Field &f : crop) {
        // With the crop off, width and height are copies of the area's,
        // "a|b" included: the first element is the area's.
        std::vector<double> v;
        if (!placementList(valueOf(a, f.key), v))
            return bad(f.key, valueOf(a, f.key));
        *f.into = v.front();
    }
    double across = 0, down = 0;
    if (!parseNumber(valueOf(a, "vrnRepeatAcross"), across) || across != std::floor(across) || across < 1
        || across > kMostRepeats)
        return bad("vrnRepeatAcross", valueOf(a, "vrnRepeatAcross"));
    if (!parseNumber(valueOf(a, "vrnRepeatDown"), down) || down != std::floor(down) || down < 1
        || down > kMostRepeats)
        return bad("vrnRepeatDown", valueOf(a, "vrnRepeatDown"));
    r.across = int(across);
    r.down = int(down);
    if (!length(valueOf(a, "vrnRepeatHOffset"), r.hGap))
        return bad("vrnRepeatHOffset", valueOf(a, "vrnRepeatHOffset"));
    if (!length(valueOf(a, "vrnRepeatVOffset"), r.vGap))
        return bad("vrnRepeatVOffset", valueOf(a, "vrnRepeatVOffset"));
    if (!length(valueOf(a, "vrnSecondPageAdjust"), r.secondPageAdjust))
        return bad("vrnSecondPageAdjust", valueOf(a, "vrnSecondPageAdjust"));

    double count = 0;
    if (!parseNumber(valueOf(a, "vrnOverCount"), count) || count < 0 || count != std::floor(count)
        || count > double(kMostMoves))
        return bad("vrnOverCount", valueOf(a, "vrnOverCount"));
    const char *lists[] = {"vrnOverTop", "vrnOverLeft", "vrnOverWidth", "vrnOverHeight", "vrnOverToTop", "vrnOverToLeft"};
    std::vector<double> values[6];
    for (int i = 0; i < 6; ++i) {
        if (!moveList(valueOf(a, lists[i]), values[i]) || values[i].size() != std::size_t(count))
            return bad(lists[i], valueOf(a, lists[i]));
    }
    for (std::size_t i = 0; i < std::size_t(count); ++i)
        r.moves.push_back(MoveSection{values[0][i], values[1][i], values[2][i], values[3][i], values[4][i], values[5][i]});
    return r;
}

FrameGeometry::FrameGeometry(const ExtractionRecipe &recipe, std::size_t which, int dpiX, int dpiY, int pageNumber)
    : m_rotation(recipe.rotation)
    , m_dpiX(dpiX)
    , m_dpiY(dpiY)
{
    const Placement &p = recipe.placements.at(which);
    const bool quarter = quarterTurn(m_rotation);
    m_frameW = std::lround(recipe.labelWidthMM() / kMMPerInch * dpiX);
    m_frameH = std::lround(recipe.labelLengthMM() / kMMPerInch * dpiY);
    const double s = p.scale / 100.0;
    // One frame dot is one dot of the page rendered at the printer's
    // resolution times the scale; at a quarter turn the page's across runs
    // down the label.
    m_renderX = (quarter ? dpiY : dpiX) * s;
    m_renderY = (quarter ? dpiX : dpiY) * s;
    // Up to 100 % the corner was stored in page units, above it scaled.
    const double toPage = std::min(1.0, 100.0 / p.scale);
    double leftPt = p.left / 100.0 / kMMPerInch * 72.0 * toPage;
    double topPt = p.top / 100.0 / kMMPerInch * 72.0 * toPage;
    if (pageNumber > 1)
        topPt -= recipe.secondPageAdjust / 100.0 / kMMPerInch * 72.0;
    m_originX = std::lround(leftPt / 72.0 * m_renderX);
    m_originY = std::lround(topPt / 72.0 * m_renderY);
    // The sources were multiplied by 100 / scale of the first placement,
    // never by less than 1.
    m_moveFactor = std::max(1.0, 100.0 / recipe.placements.front().scale);
}

void FrameGeometry::pageDot(long fx, long fy, long &px, long &py) const
{
    long u = fx, v = fy;
    switch (m_rotation) {
    case 90:
        u = fy;
        v = m_frameW - 1 - fx;
        break;
    case 180:
        u = m_frameW - 1 - fx;
        v = m_frameH - 1 - fy;
        break;
    case 270:
        u = m_frameH - 1 - fy;
        v = fx;
        break;
    default:
        break;
    }
    px = m_originX + u;
    py = m_originY + v;
}

DotRect FrameGeometry::pageRect(const DotRect &frame) const
{
    if (frame.empty())
        return {};
    long x0, y0, x1, y1;
    pageDot(frame.x, frame.y, x0, y0);
    pageDot(frame.x + frame.width - 1, frame.y + frame.height - 1, x1, y1);
    return DotRect{std::min(x0, x1), std::min(y0, y1), std::labs(x1 - x0) + 1, std::labs(y1 - y0) + 1};
}

long FrameGeometry::dotsX(double hundredths) const
{
    return std::lround(hundredths / 100.0 / kMMPerInch * m_dpiX);
}

long FrameGeometry::dotsY(double hundredths) const
{
    return std::lround(hundredths / 100.0 / kMMPerInch * m_dpiY);
}

DotRect LabelLayout::reach() const
{
    DotRect r = content;
    for (const Move &m : moves) {
        if (m.source.empty())
            continue;
        if (r.empty()) {
            r = m.source;
            continue;
        }
        const long x1 = std::max(r.x + r.width, m.source.x + m.source.width);
        const long y1 = std::max(r.y + r.height, m.source.y + m.source.height);
        r.x = std::min(r.x, m.source.x);
        r.y = std::min(r.y, m.source.y);
        r.width = x1 - r.x;
        r.height = y1 - r.y;
    }
    return r;
}

std::vector<LabelLayout> labelLayouts(const ExtractionRecipe &recipe, std::size_t which, const FrameGeometry &g)
{
    const DotRect frame{0, 0, g.frameWidth(), g.frameHeight()};
    if (recipe.placements.size() == 2 && which == 0)
        return {LabelLayout{frame, {}}};

    const bool quarter = quarterTurn(recipe.rotation);
    DotRect crop{g.dotsX(recipe.cropLeft), g.dotsY(recipe.cropTop),
                 g.dotsX(quarter ? recipe.cropHeight : recipe.cropWidth),
                 g.dotsY(quarter ? recipe.cropWidth : recipe.cropHeight)};
    if (crop.empty())
        crop = frame;
    // The crop area lands at the label's corner and cannot be larger than it.
    crop.width = std::min(crop.width, frame.width);
    crop.height = std::min(crop.height, frame.height);
    const long stepX = crop.width + g.dotsX(recipe.hGap);
    const long stepY = crop.height + g.dotsY(recipe.vGap);
    const double k = g.moveSourceFactor();

    std::vector<LabelLayout> out;
    for (int r = 0; r < recipe.down; ++r) {
        for (int c = 0; c < recipe.across; ++c) {
            const long gx = c * stepX, gy = r * stepY;
            LabelLayout layout;
            layout.content = DotRect{crop.x + gx, crop.y + gy, crop.width, crop.height};
            for (const MoveSection &m : recipe.moves) {
                LabelLayout::Move move;
                move.source = DotRect{std::lround(g.dotsX(m.left) / k) + gx, std::lround(g.dotsY(m.top) / k) + gy,
                                      std::lround(g.dotsX(m.width) / k), std::lround(g.dotsY(m.height) / k)};
                // The destination was placed on the frame, where the crop
                // area stood at its own place; on the label it stands at
                // the corner, and the section keeps its place beside it.
                move.toX = g.dotsX(m.toLeft) - crop.x;
                move.toY = g.dotsY(m.toTop) - crop.y;
                layout.moves.push_back(move);
            }
            out.push_back(std::move(layout));
        }
    }
    return out;
}

} // namespace labelfilter
