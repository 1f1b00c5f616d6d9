/*
 * Edits a printer's label sizes on a SizeEditState, a working copy that a caller fills with
 * fromModule, hands to one operation, and then writes back with toModule or drops. The adding,
 * removing and default operations finish their tests before they touch the state, so a refusal
 * leaves it unchanged. sizes and tags run in parallel, and the tag decides whether a removed size
 * returns to the catalogue. A typed size goes through checkCustomSize first, then addCustomSize,
 * which tests it against the printer and the list.
 */
#include "SizeListEdit.h"

#include "PPDText.h"
#include "PrinterVars.h"

#include <QLocale>
#include <cmath>

namespace UtilityMod {


SizeEditState SizeEditState::fromModule(const QList<int> &tags)
{
    SizeEditState state;
    state.sizes = UtilityMod::sizes;
    state.catalogue = defaultSizes;
    // The loop runs over the sizes, so both lists end up equally long: three sizes with tags {-1}
    // give {-1, 0, 0}, and surplus tags are dropped.
    for (int i = 0; i < state.sizes.size(); ++i)
        state.tags.append(i < tags.size() ? tags.at(i) : 0);
    state.defaultIndex =
        defaultSizeIndex >= 0 && defaultSizeIndex < state.sizes.size() ? defaultSizeIndex : -1;
    if (printerVars)
        state.limits = printerSizeLimits(*printerVars);
    return state;
}

// The tags are not written back. The caller has to keep them, or a typed size would read as a
// catalogue size at the next fromModule.
void SizeEditState::toModule() const
{
    UtilityMod::sizes = sizes;
    defaultSizes = catalogue;
    defaultSizeIndex = defaultIndex;
}

bool isSeparator(const LabelSize &size)
{
    // Written as !(x > 0) rather than x <= 0 so that a NaN side also counts as having no area.
    return size.Name == QLatin1String("-") || !(size.WidthInches() > 0) || !(size.HeightInches() > 0);
}

int sameKeywordIndex(const QList<LabelSizeRef> &sizes, const LabelSize &size)
{
    // Compares keywords, not names: two sizes with different names still clash when their keywords
    // are equal.
    const QString keyword = size.InternalName();
    for (int i = 0; i < sizes.size(); ++i) {
        if (sizes.at(i)->InternalName() == keyword)
            return i;
    }
    return -1;
}

namespace {

QString duplicateMessage(const LabelSize &size, const LabelSize &listed)
{
    // One arg call with three texts fills the places in a single pass, so a "%2" inside a size's
    // name is not replaced in turn.
    return QStringLiteral("\"%1\" has the same page size (%2) as \"%3\", which is already in the list. "
                          "A printer can have each page size only once.")
        .arg(size.Name.trimmed(), size.InternalName(), listed.Name.trimmed());
}

SizeEditOutcome refused(const QString &message)
{
    SizeEditOutcome outcome;
    outcome.message = message;
    return outcome;
}

SizeEditOutcome accepted()
{
    SizeEditOutcome outcome;
    outcome.ok = true;
    return outcome;
}

} // namespace

SizeEditOutcome addCatalogueSize(SizeEditState &state, int row)
{
    // The popup's closing row has the index just past the catalogue: with 5 entries it is row 5
    // and is refused here, as is -1 for no selection.
    if (row < 0 || row >= state.catalogue.size())
        return refused(SizeTexts::chooseCatalogueSize);
    const LabelSizeRef size = state.catalogue.at(row);
    if (!size || isSeparator(*size))
        return refused(SizeTexts::chooseCatalogueSize);
    if (const QString problem = printerSizeProblem(*size, state.limits); !problem.isEmpty())
        return refused(problem);
    const int same = sameKeywordIndex(state.sizes, *size);
    if (same >= 0)
        return refused(duplicateMessage(*size, *state.sizes.at(same)));

    state.sizes.append(size);
    // A row is 0 or more, so this tag can't equal kCustomSizeTag. removeSize only tests for that
    // value and does not use the tag as a position.
    state.tags.append(row);
    state.catalogue.removeAt(row);
    if (state.sizes.size() == 1)
        state.defaultIndex = 0;
    return accepted();
}

CustomSizeCheck checkCustomSize(const QString &name, const QString &widthText, const QString &heightText,
                                bool metric)
{
    // Each early return leaves check.size null, which is how askTypedSize recognises a refusal.
    CustomSizeCheck check;
    if (name.trimmed().isEmpty()) {
        check.message = SizeTexts::needName;
        return check;
    }
    // The name becomes the size's text in the printer's PPD, which bounds
    // its length and its characters.
    if (const QString problem = sizeNameProblem(name); !problem.isEmpty()) {
        check.message = problem;
        return check;
    }
    if (widthText.trimmed().isEmpty()) {
        check.message = SizeTexts::needWidth;
        return check;
    }
    if (heightText.trimmed().isEmpty()) {
        check.message = SizeTexts::needHeight;
        return check;
    }
    bool widthOk = false;
    bool heightOk = false;
    const double width = parseTypedNumber(widthText, &widthOk);
    const double height = parseTypedNumber(heightText, &heightOk);
    // A size of no area, or of a text that is no number, would give the
    // PPD a page of 0 points.
    if (!widthOk || !(width > 0)) {
        check.message = QStringLiteral("The width \"%1\" is not a number above 0. %2")
                            .arg(widthText.trimmed(), SizeTexts::needWidth);
        return check;
    }
    if (!heightOk || !(height > 0)) {
        check.message = QStringLiteral("The height \"%1\" is not a number above 0. %2")
                            .arg(heightText.trimmed(), SizeTexts::needHeight);
        return check;
    }
    // The limit is chosen in the unit the user typed, so width and height are compared without
    // conversion.
    const double longest = metric ? kMaxSideMM : kMaxSideInches;
    const QString unit = metric ? QStringLiteral("mm") : QStringLiteral("inches");
    if (width > longest) {
        check.message = QStringLiteral("The width \"%1\" is too large: a label size may be %2 %3 at most.")
                            .arg(widthText.trimmed(), QString::number(longest, 'g', 6), unit);
        return check;
    }
    if (height > longest) {
        check.message = QStringLiteral("The height \"%1\" is too large: a label size may be %2 %3 at most.")
                            .arg(heightText.trimmed(), QString::number(longest, 'g', 6), unit);
        return check;
    }
    check.size = std::make_shared<LabelSize>(name, width, height, qint64(0), metric);
    return check;
}

SizeEditOutcome addCustomSize(SizeEditState &state, const LabelSizeRef &size)
{
    if (!size || isSeparator(*size))
        return refused(SizeTexts::needWidth);
    if (const QString problem = printerSizeProblem(*size, state.limits); !problem.isEmpty())
        return refused(problem);
    const int same = sameKeywordIndex(state.sizes, *size);
    if (same >= 0)
        return refused(duplicateMessage(*size, *state.sizes.at(same)));
    state.sizes.append(size);
    state.tags.append(kCustomSizeTag);
    return accepted();
}

SizeEditOutcome removeSize(SizeEditState &state, int row)
{
    if (row < 0 || row >= state.sizes.size())
        return refused(SizeTexts::selectToRemove);
    SizeEditOutcome outcome = accepted();
    if (state.tags.value(row, 0) != kCustomSizeTag) {
        // Has to come before removeAt below, after which this row would hold the next size or
        // none.
        state.catalogue.append(state.sizes.at(row));
        outcome.returnedToCatalogue = true;
    }
    state.sizes.removeAt(row);
    if (row < state.tags.size())
        state.tags.removeAt(row);
    // With default 3, removing row 1 gives 2, removing row 3 gives -1, and removing row 4 leaves
    // 3.
    if (state.defaultIndex == row)
        state.defaultIndex = -1;
    else if (state.defaultIndex > row)
        --state.defaultIndex;
    return outcome;
}

SizeEditOutcome makeDefault(SizeEditState &state, int row)
{
    if (row < 0 || row >= state.sizes.size())
        return refused(SizeTexts::selectToDefault);
    state.defaultIndex = row;
    return accepted();
}

double parseTypedNumber(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    bool parsed = false;
    // The user's format wins where both could read the text: under a German locale "1.234" is
    // 1234, while "2,5" is 2.5.
    double value = QLocale().toDouble(trimmed, &parsed);
    if (!parsed)
        value = QLocale::c().toDouble(trimmed, &parsed);
    // QLocale also accepts texts such as "inf" and "nan", which must not pass as a side length.
    if (!parsed || !std::isfinite(value)) {
        *ok = false;
        return 0;
    }
    *ok = true;
    return value;
}

} // namespace UtilityMod
