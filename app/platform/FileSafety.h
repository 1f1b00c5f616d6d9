#pragma once

#include <QString>

namespace platform {

// Whether root may run the program: it and every folder above it (links
// resolved) up to and including `top` must be root's (or the user's who runs
// the application and authorises root's steps) and writable by no group and
// no one else, or whoever may write one of them could put another program
// in its place. A folder of root's with the sticky bit (/tmp) passes: no one
// else can rename or remove what lies in it. `top` is "/" on a real system; below a moved system root it is that
// root, which stands for "/". On false, *why names the first offender.
bool safeForRoot(const QString &program, QString *why, const QString &top = QStringLiteral("/"));

// Whether the path itself is a symbolic link (not followed).
bool isSymlink(const QString &path);

} // namespace platform
