#pragma once

// What the broker knows of itself and of whoever asked for it, and which
// paths and programs of the system root's steps may touch: the suite's own
// folders, the suite's own items (each with its kind and the only place its
// bytes may come from), and the programs the broker may run.
#include "rootfs.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace broker {

// What the broker runs as and for whom. Nothing of it comes from its
// caller's arguments: pkexec passes those on as its caller wrote them.
struct Setup {
    std::string root;    // the system root every path hangs from; "" for "/"
    std::string self;    // the broker's own program, links resolved
    bool installed = false; // the installed broker (/usr/libexec/cardovel), not a bundle's copy
    std::string bundle;  // the application bundle whose items it installs; "" when none
    uid_t selfOwner = 0; // who owns the broker's program: besides root, the only owner of what it runs
    uid_t user = 0;      // the user who asked for root (pkexec's caller)
    gid_t group = 0;
    std::vector<gid_t> groups;
    std::vector<std::string> environment; // what every tool gets
};
const Setup &setup();

// Learns all of Setup from the broker's own program, pkexec's PKEXEC_UID
// and, when no pkexec started it, the test root in CARDOVEL_BROKER_ROOT;
// then empties the environment. False when the broker cannot know itself.
bool learnSetup();

// --- what may be named ----------------------------------------------------------

bool startsWith(const std::string &text, const std::string &head);
bool hasControl(const std::string &text);
// A user or group name that can never read as an option.
bool nameToken(const std::string &text);
// An absolute path in its plain form (no empty, "." or ".." component, one
// trailing "/" allowed, no control character); *clean gets it without the
// trailing "/".
bool plainAbsolute(const std::string &path, std::string *clean);
// A single file name that cannot read as an option or hide itself.
bool plainName(const std::string &name);

// --- the suite's folders ----------------------------------------------------------

enum class Reach { None, Parent, Owned };
// How far root's file steps (other than install and link) may reach the
// clean path: into the suite's own folders and files, or only a folder
// above them (made 755 and root's on a machine that lacks it).
Reach reachOf(const std::string &path);
// Whether the clean path lies in a folder the printer administrators write.
bool inSharedArea(const std::string &path);
// Whether a folder on the way to the clean path (below the root) is a link.
bool linkOnTheWay(const std::string &path);
// Whether the user who asked could read the item by this path himself.
bool userMayRead(const std::string &path);
// The reader a copy keeps to: the user who asked.
rootfs::Reader askingReader();

// --- the suite's items ------------------------------------------------------------------

// Where the bytes of an item that install puts in place may come from.
enum class Origin {
    BundleItem,   // the broker's bundle's item of the same name
    TheBundle,    // the broker's bundle itself (the move into /Applications)
    BrokerItself, // the broker's own program, byte for byte
    PolicyText,   // any file holding exactly the broker's polkit action
    AgentText,    // any file holding exactly the helper's launch agent
    StagedText,   // root's checked copy of one of those two texts
};

struct InstallItem {
    rootfs::Kind kind;
    Origin origin;
    std::string source; // for BundleItem and TheBundle: the one source it may come from
};
// The item of the suite at the clean path, or why there is none.
bool installItem(const std::string &path, InstallItem *item, std::string *why);
// Whether the bytes of root's own copy are the item's; "" when they are.
std::string acceptContent(Origin origin, const std::string &path, int fd);
// The same for a text item's bytes.
std::string acceptText(Origin origin, const std::string &path, const std::string &text);

// The one link of the suite: the printer folder's Utility link to the
// application in /Applications. Whether `path` is it and `target` its target.
bool suiteLink(const std::string &target, const std::string &path);

// --- programs -----------------------------------------------------------------------------

// The suite's own backends in CUPS's backend folder.
bool suiteBackend(const std::string &name);
// CUPS's backend NAME below the root.
std::string backendProgram(const std::string &name);
// The launch-agent service of the broker's bundle; "" when it has none.
std::string launchctlProgram();
// Whether root may run the program at `path`: a plain file that may be run,
// reached through no link, it and every folder above it owned by root or by
// the broker's own owner and writable by no one else (a root folder with
// the sticky bit, such as /tmp, aside). *why names the first offender.
bool safeProgram(const std::string &path, std::string *why);

// The user CUPS runs backends and filters as.
std::string schedulerUser();

} // namespace broker
