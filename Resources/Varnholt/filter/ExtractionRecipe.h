// The extraction recipe a queue's PPD carries (vrnExtraction*, vrnCrop*,
// vrnRepeat*, vrnOver*, vrnSecondPageAdjust), read into numbers, and the
// geometry that turns a page into labels with it.
//
// Units of the keys: lengths in hundredths of a millimetre, the scale in
// percent, the rotation in degrees clockwise. How the extraction window
// stored them:
//   - the page is shown turned clockwise by the rotation, then scaled; the
//     label frame lies on that shown page;
//   - left and top are the frame's corner mapped back to the unturned page,
//     divided by the scale only up to 100 % (above it they stay scaled);
//   - width and height are the frame's, unscaled, swapped at 90 and 270;
//   - the crop's left and top lie in the frame as shown, its width and height
//     are swapped at 90 and 270 like the frame's;
//   - move sections take their source from the shown page, measured from the
//     frame's corner and divided by the (first) placement's scale up to
//     100 %, and put it at a point of the label.
// A recorded shipment area makes the placement keys "first|second": the
// shipment instructions area, then the label.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace labelfilter {

struct Placement {
    double scale = 100; // percent
    double left = 0;    // hundredths of a millimetre, as stored
    double top = 0;
};

struct MoveSection {
    double top = 0, left = 0, width = 0, height = 0; // source, as stored
    double toTop = 0, toLeft = 0;                    // destination on the label
};

struct ExtractionRecipe {
    int rotation = 0;
    std::vector<Placement> placements; // one, or the shipment area and the label
    double width = 0;                  // the area, hundredths, unturned
    double height = 0;
    double cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0;
    int across = 1;
    int down = 1;
    double hGap = 0, vGap = 0;
    std::vector<MoveSection> moves;
    double secondPageAdjust = 0; // hundredths; later pages' labels lie this much higher

    // The label (frame) size in millimetres, as printed: turned at 90 and 270.
    double labelWidthMM() const;
    double labelLengthMM() const;
};

// Reads the recipe from the PPD's main keywords. No recipe (an area of no
// width or height): nullopt and an empty error. A value that is not of its
// key's form: nullopt and a message naming the key.
std::optional<ExtractionRecipe> readRecipe(const std::map<std::string, std::string> &attributes,
                                           std::string &error);

// A rectangle in printer dots.
struct DotRect {
    long x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// One placement of a recipe at a resolution, for one page: where the frame's
// dots come from on the unturned page rendered at renderDpiX x renderDpiY.
class FrameGeometry {
public:
    // dpiX, dpiY: the printer's; pageNumber counts from 1 (later pages take
    // the page-2 adjustment); which: index of the placement.
    FrameGeometry(const ExtractionRecipe &recipe, std::size_t which, int dpiX, int dpiY, int pageNumber);

    // The frame (the label) in dots.
    long frameWidth() const { return m_frameW; }
    long frameHeight() const { return m_frameH; }
    // The resolution to render the unturned page at, dots per inch.
    double renderDpiX() const { return m_renderX; }
    double renderDpiY() const { return m_renderY; }
    // The page dot (on the unturned page at the render resolution) that frame
    // dot (fx, fy) shows; frame dots may lie outside the frame.
    void pageDot(long fx, long fy, long &px, long &py) const;
    // The page dots that a rectangle of frame dots shows.
    DotRect pageRect(const DotRect &frame) const;

    // A length of the label or frame in hundredths of a millimetre, in dots
    // across (x) or down (y).
    long dotsX(double hundredths) const;
    long dotsY(double hundredths) const;
    // The factor that move-section sources were divided by when stored.
    double moveSourceFactor() const { return m_moveFactor; }

private:
    int m_rotation;
    long m_frameW = 0, m_frameH = 0;
    double m_renderX = 0, m_renderY = 0;
    long m_originX = 0, m_originY = 0; // the area's corner, page dots
    int m_dpiX, m_dpiY;
    double m_moveFactor = 1;
};

// What one label of a recipe is made of, in frame dots: the crop area (or the
// whole frame) of one grid position at the label's top-left corner, and the
// move sections over it.
struct LabelLayout {
    DotRect content;            // frame dots shown at label (0, 0)
    struct Move {
        DotRect source;         // frame dots
        long toX = 0, toY = 0;  // label dots
    };
    std::vector<Move> moves;
    // Every frame dot the label reads, for rendering.
    DotRect reach() const;
};

// The labels of one placement, grid row by row, left to right. The shipment
// instructions area (the first of two placements) is one whole-frame label;
// the label placement takes the crop, the repeats and the move sections.
std::vector<LabelLayout> labelLayouts(const ExtractionRecipe &recipe, std::size_t which, const FrameGeometry &g);

} // namespace labelfilter
