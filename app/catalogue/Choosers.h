#pragma once

#include <QString>
#include <QStringList>

// What the command-language and resolution choosers decide; their windows
// (catalogue_ui) only show rows and pass the choice on.
namespace UtilityMod {

// The rows of the command-language chooser, in order; row 0 is preselected.
QStringList languageChooserRows();
// The Language code a chooser row stands for: "IPL" for "IPL", "E" for
// "ESIM", "FIN" (Fingerprint) for every other text.
QString languageCodeForRow(const QString &rowText);

// The rows of the resolution chooser for a DPIOpts list: each field as it
// stands, with "203" preceded by "200", the name users know it by.
QStringList resolutionRows(const QString &dpiOpts);
// The value a resolution row stores in DPI and DPIOpts ("200" is 203 dpi).
QString resolutionForRow(const QString &rowText);

} // namespace UtilityMod
