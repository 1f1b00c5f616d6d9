#pragma once

#include <QString>

// The bundle's read-only resources: its Resources folder, found once per
// run, and the two PPD templates, each read at most once per run.
namespace UtilityMod {
// The Resources folder of the running bundle (ends in "/").
QString reasourcesLoc();
void resetResourcesCache(); // tests
} // namespace UtilityMod

namespace _x_zpl {
QString zpl();
void resetCache(); // tests
} // namespace _x_zpl

namespace _x_pdf {
QString pdf();
void resetCache(); // tests
} // namespace _x_pdf
