#pragma once

#include <QByteArray>
#include <QString>

namespace UtilityMod {

// Files that the print system reads after we wrote them (the calibration
// command file, the test picture) live in a folder of this user's own that
// nobody else can enter: nobody else can swap such a file for a link to
// something else between our write and the read. The folder is per user:
// one machine-wide folder, made first by another user, would leave this user
// without one.
struct PrivateFile {
    QString path;  // the file, when ok
    QString error; // why it could not be made
    bool ok() const { return error.isEmpty(); }
};

// The private folder ("cardovel-spool", mode 0700, owned by us, never a
// link) in the user's runtime folder ($XDG_RUNTIME_DIR, when that is a
// private folder of this user), made when missing; else a folder of this
// run's own in the system's temporary folder ("cardovel-spool-<uid>-" and
// six random characters, made by mkdtemp, so no other user can take its
// name first), removed with its files when the program ends. Empty path
// with error when the runtime folder's name is taken by something that is
// not our private folder, or no folder can be made.
PrivateFile privateSpoolFolder();
// The same below the given runtime folder (may be empty) and temporary
// folder.
PrivateFile privateSpoolFolder(const QString &runtimeDir, const QString &tmpBase);

// Deletes an older file of the name in the private folder and creates the
// file anew (no link followed, mode 0600) with the bytes.
PrivateFile writePrivateFile(const QString &fileName, const QByteArray &bytes);

} // namespace UtilityMod
