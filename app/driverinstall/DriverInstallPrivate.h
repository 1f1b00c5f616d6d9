#pragma once
// Helpers shared by the files of the driver installation.
#include "FileSafety.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDriver)

namespace DriverMod::detail {

// Runs one command line as root. It counts as done only when the privileged
// shell ran it and the command itself ended with status 0: a failed cp,
// chown or chmod is a failure, not a silent success.
bool runRoot(const QString &commandLine);

// Runs `command` followed by the item's path as root, but only while the
// item is not a symbolic link: the test and the command run in one root
// shell line, so a link put in the item's place after any earlier look is
// still refused. GNU chmod -R follows a link named on its command line, and
// the folders this installation works in are partly the user's and the
// printer administrators' to write. `namedAs` is the path as the command
// names it (a shell word); empty: the path in shell-path form.
bool runRootOnItem(const QString &command, const QString &path, const QString &namedAs = QString());

// The mode of an item (octal digits, "755"), set with chmod -R as root where
// the item's own mode differs. True when the item, still no link, has the
// mode afterwards; nothing runs when it already has it.
bool setModeAsRoot(const QString &path, const QString &mode, const QString &namedAs = QString());

// Permission bits of the item itself (a link is not followed), -1 if gone.
int modeOf(const QString &path);
// The permission bits as the octal digits the mode steps compare ("755").
QString modeText(const QString &path);
// "owner:group" of the item itself, names as this system gives them.
QString ownerOf(const QString &path);

// True when a folder between `base` and `path` (both included) is a
// symbolic link: root must not work below a link that someone who can
// write to `base` may have planted.
bool linkOnTheWay(const QString &base, const QString &path);

// One progress tick, then a short turn of the event loop (10 ms at most),
// so that the busy page is drawn.
void tick();

} // namespace DriverMod::detail

#include <functional>

namespace DriverMod::detail {

// Refresh steps 1 and 2: the newer test (afterNewer runs when it passed,
// normally a tick), then the copy where the item is missing, or the
// replacement of an outdated one by a copy moved over it. Appends the line
// of the failed step and returns false.
bool newerAndCopy(const QString &installed, const QString &source, const std::function<void()> &afterNewer,
                  const QString &removeLine, const QString &copyLine);

// Refresh step 3: owner and group ("root:wheel", mapped to this system's
// names), recursively as root where the item itself differs; true only when
// the item has them afterwards.
bool ownerStep(const QString &path, const QString &owner);

} // namespace DriverMod::detail
