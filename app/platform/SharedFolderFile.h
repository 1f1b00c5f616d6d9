#pragma once

#include <QByteArray>
#include <QString>

// Files that the application itself writes or reads in a folder that other
// users may write too (the support folder, which the printer administrators'
// group and lp may write; the PPD folder, which the group may write). Anyone
// who can write such a folder can put a symbolic link under the file's name,
// or swap one in between a check and a write, so nothing here works by path:
// the folder is opened one component at a time from "/" without following a
// link, and the file is reached from that descriptor.
//
//     const platform::SharedFileResult r =
//         platform::replaceSharedFile(folder, QStringLiteral("main.prx"), bytes, 0644);
//     if (!r.ok) qCWarning(lc) << r.error;
namespace platform {

struct SharedFileResult {
    bool ok = false;
    bool missing = false;      // reads: there is no such file (not an error to show)
    bool linkRefused = false;  // the file's name or a folder on the way is a link
    QByteArray bytes;          // reads: the file's content
    QString error;             // for the user: names the path and the reason
};

// Replaces the file `name` in `folder` with `bytes`: a new file under a
// fresh, unguessable name (O_CREAT | O_EXCL | O_NOFOLLOW), written, given
// `mode` through its descriptor (whatever the umask), flushed to disk, and
// then renamed over `name` in one step, so that readers meet the old file or
// the whole new one, and a link under `name` is replaced, never followed.
// Refused before anything is written, with a message, when `name` is a link
// or anything but a plain file, or a folder on the way is a link. A failure
// leaves no new file behind.
SharedFileResult replaceSharedFile(const QString &folder, const QString &name, const QByteArray &bytes,
                                   unsigned mode);

// A file that several users keep up to date in a folder with the sticky bit
// (the support folder is root's, 1775): there, a user may not rename over a
// file that root or another user made, so the file is made with `group`
// (mode 0664 lets the group's members write it) and, when the rename is
// refused for that reason, the existing plain file is written in place,
// reached from the opened folder without following a link and refused when
// another name links to it too. `group` empty: the writer's own.
SharedFileResult replaceSharedGroupFile(const QString &folder, const QString &name, const QByteArray &bytes,
                                        unsigned mode, const QString &group);

// Reads the plain file `name` in `folder`, reached the same way, when it
// holds at most `maxBytes`. A link in its place is refused with a message
// (it could make the reader take another user's file, or root's, for its
// own); a file that does not exist gives `missing`, nothing else. A FIFO or
// device is refused without waiting on it.
SharedFileResult readSharedFile(const QString &folder, const QString &name, qint64 maxBytes);

} // namespace platform
