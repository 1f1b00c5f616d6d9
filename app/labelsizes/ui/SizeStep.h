#pragma once

class Window1;

// The wizard's label-size step (page 9 of the Install tab). Its handlers are
// members of Window1, defined in SizeStep.cpp; this is what the rest of the
// wizard calls.
namespace SizeStep {

// The size step's reset, run by "Get Started", by the model step's Next in
// the Brother edition and by the label-type step's Next in the Epson
// ColorWorks edition: empties the printer's sizes, the list and the default,
// rebuilds the catalogue and refills the size popup (without a heading row,
// "Add Other Label Size" last, first row shown, nothing added). With an
// empty catalogue it opens the custom-size fields instead.
void resetLabelSizeStep(Window1 *window);

// The wizard's page number of the label-size step and its neighbours.
constexpr int kSizePage = 9;
constexpr int kLocationPage = 8;
constexpr int kWholePagePage = 18;

} // namespace SizeStep
