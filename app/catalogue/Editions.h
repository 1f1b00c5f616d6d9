#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The edition the application was built as; the CARDOVEL_EDITION option of
// the build (1, the Vivoz edition, unless the build says otherwise).
#ifndef CARDOVEL_EDITION
#define CARDOVEL_EDITION 1
#endif

namespace UtilityMod {

constexpr int kBuildEdition = CARDOVEL_EDITION;
// The ColorWorks edition: a raster filter of its own, and models listed
// whatever their language.
constexpr int kColorWorksEdition = 19;

// One row of the edition table: what an edition code selects.
struct Edition {
    int code;
    const char *make;            // App.driverType, compared by other code as it stands
    const char *discoveryScheme; // App.zeltver; nullptr keeps the current value
};

// The row of an edition code, or nullptr for a code outside 1 to 24.
const Edition *editionFor(int code);
// The row whose make name equals the text (ignoring case), or nullptr.
const Edition *editionForMake(const QString &make);
// The make names the catalogue selects rows by: one, or two for the editions
// whose make joins two makers ("Honeywell - Intermec", "Bixolon/Metapace").
QStringList catalogueMakes(const QString &make);
// The raster filter of an edition code.
QString rasterNameFor(int code);
// The discovery schemes of every edition, each once: the names of the
// discovery backends any edition installs into CUPS's backend folder.
QStringList allDiscoverySchemes();

// The edition selection is the only writer of App::zeltver (the discovery
// backend's scheme) and App::rasterNames (the raster filters, joined by "±").
// The 25 raster filter names every edition installs, in installation order.
QStringList allRasterNames();

// Where the edition selection writes the main window's make label ("For "
// and the make). The main window registers itself here when it exists; the
// writer may create the window on first use.
void setMakeLabelWriter(std::function<void(const QString &)> writer);

// Applies the edition table to App.therver: sets App.driverType, rasterName,
// rasterNames and, for the codes that name one, zeltver; then writes the make
// label. Never changes the edition code.
void SetDriverType();

// Sets App.therver to the build's edition and applies it (start-up).
void selectBuildEdition();

// Back to the values before the first call (tests).
void resetEditionState();

} // namespace UtilityMod
