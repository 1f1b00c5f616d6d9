#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The two document types the application knows: its printer settings file
// ("Printer Prefs", declared by the application) and PDF (declared by the
// system). The desktop learns them from the shared-mime-info entry and the
// .desktop file that the installation puts in place; these records are what
// the application itself reads.
namespace FileTypes {

struct FileType {
    QString name;
    QString extensions;     // ";"-separated, each with its point
    QString macType;        // four characters
    QString macCreator;     // four characters
    QString mimeType;
    bool imported = false;  // true: the system declares the type
    QString conformsTo;
    QString identifier;     // uniform type identifier

    // The extensions without their points.
    QStringList suffixes() const;
    // The filter of a file dialog: "Printer Prefs (*.PPrf *.pprf *.PPRF)".
    QString filter() const;
    // Whether a file name ends in one of the extensions (case as listed).
    bool matches(const QString &fileName) const;
};

// Builds the records, Printer Prefs first; runs once, before the
// application object exists. Later calls change nothing.
void _Initialize();
const FileType &PrinterPrefs();
const FileType &Pdf();
// Every type, in registration order.
const QList<FileType> &all();

} // namespace FileTypes
