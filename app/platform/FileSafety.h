#pragma once

#include <QString>

namespace platform {

// Whether root may run the program: it and every folder above it (links
// resolved) up to and including `top` must be root's and writable by no one
// else, or whoever may write one of them could put another program in its
// place. `top` is "/" on a real system; below a moved system root it is that
// root, which stands for "/". On false, *why names the first offender.
bool safeForRoot(const QString &program, QString *why, const QString &top = QStringLiteral("/"));

} // namespace platform
