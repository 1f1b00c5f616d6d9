#pragma once

#include <QString>
#include <QStringList>

// The application's own root file tool (cardovel-rootfs, beside the
// executable in the bundle). Root never changes an owner or a mode, copies
// into, or removes, by path inside a folder that another user may write:
// it runs this tool's steps (the root broker links them), which reach each
// item from an opened parent folder without following links and change what
// they opened. Here are the tool's place and the facts about the
// scheduler's user that the installed layout needs.
namespace platform::RootTool {

// Contents/MacOS/cardovel-rootfs of the bundle whose Resources folder the
// paths object names; the root broker lies beside it.
QString toolPath();
// Tests whose resources folder is not a bundle name the tool's place here
// (and with it the broker's); "" puts back the bundle's.
void setToolPath(const QString &path);

// Whether root may run the tool from where it lies (the check root applies
// to every program it runs from the bundle); *why names the offender.
bool safeToRun(QString *why);

// The user CUPS runs backends and filters as: the User line of the
// system's cups-files.conf, "lp" (Debian's) when it names none.
QString schedulerUser();

// Whether the folder's access ACL gives `user` read, write and search.
bool grantsUser(const QString &folder, const QString &user);

} // namespace platform::RootTool
