#pragma once
// Helpers shared by the files of the driver installation.
#include "FileSafety.h"
#include "ToolRun.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcDriver)

namespace DriverMod::detail {

// A folder this system lacks where the Mac always has one: made as root
// with its parents, root's and open to everyone for reading only (755).
bool makeSystemFolder(const QString &folder);

// Runs a step of root's file tool (platform::RootTool) with these arguments
// as root; done only when it ran and ended with status 0: a failed copy,
// chown or chmod is a failure, not a silent success. The step reaches the
// item from its opened parent without following links, so a link put in
// the item's place at any moment is neither followed nor changed: the
// folders this installation works in are partly the user's and the printer
// administrators' to write.
bool runRootTool(const QStringList &arguments);

// Why the last root step above failed, for the user: the tool's own error,
// or that it was not started, stopped or ended with a status. "" when the
// last one succeeded (or, after forgetRootFailure(), none ran since).
QString lastRootFailure();
void forgetRootFailure();
// Takes the result of a root step run another way as the last one; true
// when it succeeded.
bool noteRootResult(const platform::ToolResult &result);
// A line of the installation's failures as the user reads it: what failed,
// the item's path (unless `what` names it already) and why: the last root
// step's failure, or else what the item is now (missing, a link, owned or
// moded otherwise).
QString failureLine(const QString &what, const QString &path);

// The mode of an item (octal digits, "755"), set recursively as root where
// the item's own mode differs. True when the item, still no link, has the
// mode afterwards; nothing runs when it already has it.
bool setModeAsRoot(const QString &path, const QString &mode);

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

// The two halves of the write-access rule on one folder; false when the
// root step failed or the folder is not so afterwards. Nothing runs when
// it already is.
bool applyWriterOwner(const QString &path);
bool applyWriterMode(const QString &path, const QString &mode);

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

// A helper found changed by someone else (the Helpers folder or the helper
// bundle not root's alone) is taken away and installed anew; the helper
// component then says so, once per start.
void noteHelperReplaced();

// Refresh step 3: owner and group ("root:wheel", mapped to this system's
// names), recursively as root where the item itself differs; true only when
// the item has them afterwards.
bool ownerStep(const QString &path, const QString &owner);

} // namespace DriverMod::detail
