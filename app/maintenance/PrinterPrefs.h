#pragma once

#include <QString>
#include <QStringList>

// The "Printer Prefs" file (.PPrf): the settings record's packed settings
// lines, two empty lines, then one line per label size
// (name!-!width!-!height!-!continuous, inches with a full stop), every line
// ended by CR. The export writes it from the record and the size list; the
// import applies one through the settings read-back.
namespace Maintenance {

// The file's text for the current record and size list.
QString prefsFileText();

// Whether a chosen file's name has the file type's extension (any case).
bool hasPrefsExtension(const QString &path);

// Why an imported "Backend" value is not one this system writes, or "" when
// it is: empty, "port", one of those backends' bare names ("vusb", "zcp"), a URI of the suite's own backends (vusb, vusbu,
// vusbo, vdri, the editions' discovery schemes), a usb:// URI of the
// system's USB backend, or a socket:// URI of a Relayon shared printer
// (port 6632). A URI holds no blanks, quotes or control characters.
QString backendProblem(const QString &backend);

struct ImportResult {
    bool applied = false;
    QString message;      // why the file was not taken, for the user
    QStringList reasons;  // each value or size the file could not give
};

// Applies a settings file's text to the record, the current model and the
// size list. A file with any value, key or size line that cannot be taken,
// or a backend this system does not write, is refused whole: the record,
// model, sizes and default size stay exactly as they were. A taken file
// selects its first size as the default (none without sizes).
ImportResult applyPrefsFile(const QString &text);

} // namespace Maintenance
