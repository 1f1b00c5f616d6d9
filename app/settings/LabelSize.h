#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace UtilityMod {

// One label size, held in inches and in millimetres at once. Whichever unit
// a value arrives in is stored exactly; the other is derived from it at once
// (25.4 mm to the inch), so both always describe the same length.
class LabelSize {
public:
    // Dimensions in millimetres when metric is true, else in inches.
    LabelSize(const QString &name, double width, double height, qint64 continuous, bool metric);
    // Whole millimetres or whole inches; the catalogue's separators use it.
    LabelSize(const QString &name, int width, int height, qint64 continuous, bool metric);

    double WidthInches() const { return mWidthInches; }
    double HeightInches() const { return mHeightInches; }
    double WidthMM() const { return mWidthMM; }
    double HeightMM() const { return mHeightMM; }
    void setWidthInches(double inches);
    void setHeightInches(double inches);
    void setWidthMM(double millimetres);
    void setHeightMM(double millimetres);

    // The PPD page-size keyword: "w" + width in points + "h" + height in
    // points (72 to the inch, halves away from zero), "vrnCont" appended for
    // continuous labels (1; continuous paper, 2, gets no suffix).
    QString InternalName() const;

    QString Name;
    qint64 continuous = 0; // 0 labels with gaps, 1 continuous labels, 2 continuous paper

private:
    double mHeightInches = 0;
    double mHeightMM = 0;
    double mWidthInches = 0;
    double mWidthMM = 0;
};

using LabelSizeRef = std::shared_ptr<LabelSize>;

// The longest side a label size may have: 10 m. Nothing longer is a label
// (it is a typing slip or a damaged file), and far longer values no longer
// fit the whole-number points and hundredths of a millimetre that the PPD
// records hold.
constexpr double kMaxSideMM = 10000.0;
constexpr double kMaxSideInches = kMaxSideMM / 25.4;

// The lists hold shared references: a size moves between the catalogue and
// the printer's list as one object.
extern QList<LabelSizeRef> sizes;        // the printer's sizes, in page-size order
extern QList<LabelSizeRef> defaultSizes; // the catalogue of the current make
extern int defaultSizeIndex;             // index into sizes; -1 when none is chosen

// The three values as at start (tests, and a fresh installation).
void resetSizeLists();

} // namespace UtilityMod
