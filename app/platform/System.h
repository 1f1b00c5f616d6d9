#pragma once

#include <QString>
#include <functional>

// Users, groups, tool paths and version facts of this platform, with the
// names the Mac build uses mapped onto Debian's.
namespace platform {

// The user this process runs for (the login name of the real user id).
QString currentUser();

// The group whose members administer printers (CUPS's SystemGroup): the
// one place its name is written. Debian and Ubuntu call it "lpadmin";
// Fedora, RHEL and openSUSE use "sys" (with "wheel"), Arch "sys". A port to
// another distribution changes it here.
QString printerAdminGroup();

// "admin" is the Mac's administrators group; here printer administration
// belongs to printerAdminGroup(). "wheel" is root's group on the Mac, "root"
// here. Every group name the application hands to a tool passes through it.
QString mapGroup(const QString &group);

// "user:group" with the group mapped as above.
QString mapOwnerText(const QString &ownerText);

// Absolute path of a system tool. Tools that Debian keeps elsewhere than the
// Mac (chown lives in /bin, not /usr/sbin) are mapped; the rest keep their
// Mac paths, which Debian shares (/bin/sh, /bin/cp, /usr/sbin/lpadmin, ...).
QString toolPath(const QString &macPath);

// The system tools the application runs, by name. Their paths are kept in
// one table (System.cpp) and go through the mapping above.
enum class Tool {
    Sh, Cp, Mkdir, Chmod, Timeout, Systemctl,
    Lpr, Lpq, Lprm, Lpstat, Lpoptions, Lpinfo, Lpadmin,
    CupsAccept, CupsReject, CupsEnable, CupsDisable,
};
QString toolPath(Tool tool);

// The command a person types in a terminal to start the printing system
// (CUPS's scheduler) on this machine: through the service manager that runs
// here, found by what the machine has, with "sudo" in front where sudo is
// installed, inside "su -c" where it is not, and bare for root (asRoot).
// The files looked for go through Paths::sys, so a test root can stand for
// another machine.
QString schedulerStartCommand(bool asRoot);
// The same for the user this process runs as.
QString schedulerStartCommand();
// Whether systemd manages this machine's services (its own test: the folder
// /run/systemd/system exists). Then CUPS also starts again with the
// computer; a container or a minimal install without it may not.
bool systemdRuns();

// The system's description of an errno value, for messages.
QString errnoText(int err);

// Operating system version as major * 100 + minor in the Mac's numbering.
// This platform offers every facility the application ties to a Mac version,
// so it reports the newest one the application distinguishes; tests may set it.
int osVersion();
void setOsVersion(int version);

// Quitting: the application object's quit with an exit code. Tests replace it.
void requestQuit(int exitCode);
void setQuitHandler(std::function<void(int)> handler);

} // namespace platform
