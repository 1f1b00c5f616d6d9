#pragma once

#include <QByteArray>
#include <QString>

namespace UtilityMod {

// Files that a root command or the print system reads after we wrote them
// (the calibration command file, the test picture) live in a folder of the
// support folder that only this user can enter: nobody else can swap such a
// file for a link to something else between our write and the read.
struct PrivateFile {
    QString path;  // the file, when ok
    QString error; // why it could not be made
    bool ok() const { return error.isEmpty(); }
};

// The private folder ("spool", mode 0700, owned by us, never a link) in the
// support folder, made when missing. Empty path with error when the name is
// taken by something that is not our private folder.
PrivateFile privateSpoolFolder();

// Deletes an older file of the name in the private folder and creates the
// file anew (no link followed, mode 0600) with the bytes.
PrivateFile writePrivateFile(const QString &fileName, const QByteArray &bytes);

} // namespace UtilityMod
