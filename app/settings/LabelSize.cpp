/*
 * Holds label sizes in both units, and the shared lists of them. Both constructors end in the
 * setters, and each setter writes its own unit and the derived one together, so the pair cannot
 * drift apart. InternalName turns the inch values into the PPD keyword.
 */
#include "LabelSize.h"

#include "HelperMod.h"

namespace UtilityMod {

QList<LabelSizeRef> sizes;
QList<LabelSizeRef> defaultSizes;
int defaultSizeIndex = -1;

LabelSize::LabelSize(const QString &name, double width, double height, qint64 continuousKind, bool metric)
    : Name(name)
    , continuous(continuousKind)
{
    if (metric) {
        setWidthMM(width);
        setHeightMM(height);
    } else {
        setWidthInches(width);
        setHeightInches(height);
    }
}

LabelSize::LabelSize(const QString &name, int width, int height, qint64 continuousKind, bool metric)
    : LabelSize(name, double(width), double(height), continuousKind, metric)
{
}

void LabelSize::setWidthInches(double inches)
{
    mWidthInches = inches;
    mWidthMM = HelperMod::InchesToMM(inches);
}

void LabelSize::setHeightInches(double inches)
{
    mHeightInches = inches;
    mHeightMM = HelperMod::InchesToMM(inches);
}

void LabelSize::setWidthMM(double millimetres)
{
    mWidthMM = millimetres;
    mWidthInches = HelperMod::mmToInches(millimetres);
}

void LabelSize::setHeightMM(double millimetres)
{
    mHeightMM = millimetres;
    mHeightInches = HelperMod::mmToInches(millimetres);
}

QString LabelSize::InternalName() const
{
    // A size of 4 by 6 inches gives w288h432, or w288h432vrnCont when continuous is 1.
    QString keyword = QLatin1Char('w') + QString::number(HelperMod::InchesToPx(mWidthInches))
        + QLatin1Char('h') + QString::number(HelperMod::InchesToPx(mHeightInches));
    if (continuous == 1)
        keyword += QLatin1String("vrnCont");
    return keyword;
}

void resetSizeLists()
{
    sizes.clear();
    defaultSizes.clear();
    // The index goes back with the lists, since it would otherwise point into an emptied one.
    defaultSizeIndex = -1;
}

} // namespace UtilityMod
