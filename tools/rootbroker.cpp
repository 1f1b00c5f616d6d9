// cardovel-root-broker: root's side of Cardovel's root steps. Cardovel
// starts it through pkexec (directly when Cardovel already is root) for one
// piece of work (a start-up's installation, one queue's installation, one
// maintenance step) and ends it when that work is done. It reads requests on
// its standard input, from Cardovel alone, and runs only those it knows:
// each a verb and its arguments, checked as data, run without a shell by an
// absolute program path and an argument vector. Anything else is refused and
// logged (syslog, and standard error, which Cardovel passes on to its own).
//
//   cardovel-root-broker [--root FOLDER] [--launchctl PROGRAM]
//
// --root       the system root every folder below hangs from ("" or absent:
//              "/"); Cardovel names its own, which only tests move.
// --launchctl  the launch-agent service of the bundle that started the
//              broker (Contents/MacOS/launchctl), the one program outside
//              the system's folders that the broker runs besides a backend.
//
// The verbs:
//   rootfs OPERATION ARG...  a file step of cardovel-rootfs (its chmod, chown,
//                            mkdir, install, remove, link, grant), run in a
//                            child of the broker, on items in the suite's
//                            own folders only (see kOwnedAreas), never behind
//                            a link, giving items to root only, no set-id
//                            mode, write for others and CUPS's own user's
//                            entry only in the printer administrators'
//                            folders (kSharedAreas), and a copy only of what
//                            the asking user could read
//   lpadmin -p QUEUE [-D TEXT] [-L TEXT] [-P PPD] [-v URI] [-o NAME=VALUE]...
//   lpadmin -x QUEUE
//   cupsaccept | cupsenable | cupsdisable | cupsreject QUEUE
//   lpoptions -x QUEUE
//   lpq -P QUEUE            lpstat -p QUEUE | lpstat -l -o QUEUE
//   lprm -P QUEUE JOB|-     lpinfo -l --include-schemes SCHEME -v
//   backend [--time-limit SECONDS] PROGRAM
//                            a backend in CUPS's backend folder, the suite's
//                            printer folder or the bundle's, run for
//                            discovery (no arguments)
//   launchctl --user USER stop|start LABEL | unload PLIST | load -w PLIST
//
// The protocol. The broker prints "cardovel-root-broker ready" and a line
// feed, then reads requests: a line holding the number of words, then each
// word as a line holding its length in bytes followed by the bytes (the verb
// first). A request of no words, or the end of the input, ends it. For each
// request it answers with frames: "o LENGTH\n" and that many bytes of the
// tool's output, as they come; then "s STATUS\n" when the tool has ended
// (minus the signal for a tool a signal ended), or "r LENGTH\n" and the
// reason when the request was refused and nothing ran. A request it cannot
// read ends it with status 2. When its input closes while a tool runs, it
// ends the tool and itself.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>
#include <vector>

#ifndef CARDOVEL_CUPS_SERVERBIN
#define CARDOVEL_CUPS_SERVERBIN "/usr/lib/cups"
#endif

// One step of cardovel-rootfs (tools/rootfs.cpp, linked in): its operation
// first. Status as the tool's.
int cardovelRootfsStep(const std::vector<std::string> &words);
// One request from standard input, read as cardovel-rootfs serve reads its
// own: 1 when one was read, 0 at the end of the input or for a request of no
// words, -1 for anything that is not a request.
int cardovelRootfsReadRequest(std::vector<std::string> *words);

namespace {

constexpr char kReady[] = "cardovel-root-broker ready\n";
// The longest a backend may be given to list its printers.
constexpr long kMaxTimeLimit = 600;

// What the broker was started with, and for whom.
struct Setup {
    std::string root;      // "" for "/"
    std::string launchctl; // "" when none was named
    uid_t user = 0;        // the user who asked for root (pkexec's caller)
    gid_t group = 0;
    std::vector<gid_t> groups;
    std::vector<std::string> environment; // what every tool gets
};
Setup g;

// --- the log ----------------------------------------------------------------------

std::string shown(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &word : words) {
        if (!text.empty())
            text += ' ';
        size_t n = 0;
        for (const unsigned char c : word) {
            if (++n > 300) {
                text += "...";
                break;
            }
            if (c < 0x20 || c == 0x7f || c == '\\') {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\x%02x", c);
                text += escaped;
            } else {
                text += char(c);
            }
        }
    }
    return text;
}

// Every request goes to the system's log, a refusal to standard error too.
void note(int priority, const std::string &text)
{
    syslog(priority, "user %u: %s", unsigned(g.user), text.c_str());
    if (priority <= LOG_WARNING) {
        const std::string line = "cardovel-root-broker: " + text + "\n";
        if (::write(2, line.data(), line.size()) < 0) {
            // Nothing more to do: the system's log has it.
        }
    }
}

// --- reading and writing ------------------------------------------------------------

bool writeAll(const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(1, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool frame(char kind, const char *data, size_t size)
{
    const std::string head = std::string(1, kind) + ' ' + std::to_string(size) + '\n';
    return writeAll(head.data(), head.size()) && writeAll(data, size);
}

bool sendStatus(int status)
{
    const std::string line = "s " + std::to_string(status) + '\n';
    return writeAll(line.data(), line.size());
}

// --- what may be named ------------------------------------------------------------------

bool startsWith(const std::string &text, const std::string &head)
{
    return text.compare(0, head.size(), head) == 0;
}

bool hasControl(const std::string &text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// A user or group name: letters, digits, "_", "." and "-", never first "-"
// or ".", so that it can never read as an option.
bool nameToken(const std::string &text)
{
    if (text.empty() || text.size() > 64 || text[0] == '-' || text[0] == '.')
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-';
    });
}

// An absolute path in its plain form: no empty, "." or ".." component (one
// trailing "/" is allowed), no control character. The path without the
// trailing "/" goes to *clean.
bool plainAbsolute(const std::string &path, std::string *clean)
{
    if (path.size() < 2 || path[0] != '/' || hasControl(path))
        return false;
    std::string p = path;
    if (p.back() == '/')
        p.pop_back();
    for (size_t at = 1; at <= p.size();) {
        size_t next = p.find('/', at);
        if (next == std::string::npos)
            next = p.size();
        const std::string part = p.substr(at, next - at);
        if (part.empty() || part == "." || part == "..")
            return false;
        at = next + 1;
    }
    *clean = p;
    return true;
}

// The suite's own folders and files, below the root: root's file steps
// change nothing outside them. Each reaches what lies below it; the folders
// above them may only be made (mode 755, root's), as on a machine that
// lacks them.
constexpr const char *kOwnedAreas[] = {
    "/Library/Application Support/Varnholt",
    "/Library/Printers/Varnholt",
    "/Library/LaunchAgents",
    "/Library/Internet Plug-Ins/VarnholtUPSPlugIn.plugin",
    "/Applications",
    "/usr/libexec/cardovel",
    "/usr/share/polkit-1/actions/com.varnholt-group.cardovel.root-broker.policy",
    "/var/lib/cardovel",
    "/etc/xdg/autostart/com.varnholt-group.helper.desktop",
    "/etc/systemd/user/com.varnholt-group.helper.service",
    "/etc/systemd/user/com.varnholt-group.helper.timer",
    "/etc/systemd/user/timers.target.wants/com.varnholt-group.helper.timer",
};

// The suite's backends in CUPS's backend folder, which holds the system's
// own too: the USB backends, vdri, vserial and each edition's discovery
// backend (zelt, zelt94, ...).
bool suiteBackend(const std::string &name)
{
    static const char *const kNames[] = {"vusb", "vusbu", "vusbl", "vusbo", "vdri", "vserial"};
    for (const char *known : kNames)
        if (name == known)
            return true;
    return startsWith(name, "zelt") && name.size() <= 8
        && name.find_first_not_of("0123456789", 4) == std::string::npos;
}

std::string backendFolder()
{
    return std::string(CARDOVEL_CUPS_SERVERBIN) + "/backend";
}

enum class Reach { None, Parent, Owned };

// How far root's file steps may reach the clean path `path`.
Reach reachOf(const std::string &path)
{
    std::string rel = path;
    if (!g.root.empty()) {
        if (!startsWith(path, g.root + "/"))
            return Reach::None;
        rel = path.substr(g.root.size());
    }
    Reach reach = Reach::None;
    const auto consider = [&](const std::string &area) {
        if (rel == area || startsWith(rel, area + "/"))
            reach = Reach::Owned;
        else if (reach == Reach::None && startsWith(area, rel + "/"))
            reach = Reach::Parent;
    };
    for (const char *area : kOwnedAreas)
        consider(area);
    const std::string backends = backendFolder() + "/";
    if (startsWith(rel, backends)) {
        const std::string name = rel.substr(backends.size(), rel.find('/', backends.size()) - backends.size());
        if (suiteBackend(name))
            consider(backends + name);
    } else if (reach == Reach::None && startsWith(backends, rel + "/")) {
        reach = Reach::Parent;
    }
    return reach;
}

// Whether a folder on the way to `path` (below the root; the item itself
// not) is a symbolic link: root reaches nothing through one.
bool linkOnTheWay(const std::string &path)
{
    for (size_t at = path.find('/', g.root.size() + 1); at != std::string::npos; at = path.find('/', at + 1)) {
        struct stat st;
        if (::lstat(path.substr(0, at).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return true;
    }
    return false;
}

bool userMay(const struct stat &st, mode_t ownerBit)
{
    if (st.st_uid == g.user)
        return (st.st_mode & ownerBit) != 0;
    const mode_t groupBit = ownerBit >> 3, otherBit = ownerBit >> 6;
    if (std::find(g.groups.begin(), g.groups.end(), st.st_gid) != g.groups.end() || st.st_gid == g.group)
        return (st.st_mode & groupBit) != 0;
    return (st.st_mode & otherBit) != 0;
}

// Whether the user who asked could read the item by this path himself:
// every folder on the way lets him search, the item lets him read, and
// nothing on the way is a link. Root reads only what its caller could.
bool userMayRead(const std::string &path)
{
    if (g.user == 0)
        return true;
    for (size_t end = 0;;) {
        end = path.find('/', end + 1);
        const std::string step = path.substr(0, end);
        struct stat st;
        if (::lstat(step.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            return false;
        if (end == std::string::npos)
            return userMay(st, S_IRUSR) && (!S_ISDIR(st.st_mode) || userMay(st, S_IXUSR));
        if (!S_ISDIR(st.st_mode) || !userMay(st, S_IXUSR))
            return false;
    }
}

// Whether root may run the program: it and every folder above it are
// root's or the asking user's and writable by no one else (a root folder
// with the sticky bit, such as /tmp, aside). *real gets it with links
// resolved; *why names the first offender.
bool safeProgram(const std::string &path, std::string *real, std::string *why)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        *why = path + ": " + strerror(errno);
        return false;
    }
    *real = resolved;
    free(resolved);
    std::string current = *real;
    for (bool program = true;; program = false) {
        struct stat st;
        if (::stat(current.c_str(), &st) != 0) {
            *why = current + ": cannot be examined";
            return false;
        }
        if (program && (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0)) {
            *why = current + ": not a program";
            return false;
        }
        const bool stickyRootFolder = !program && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && st.st_uid == 0;
        if ((st.st_uid != 0 && st.st_uid != g.user) || ((st.st_mode & 022) && !stickyRootFolder)) {
            *why = current + ": not root's alone to change";
            return false;
        }
        if (current == "/")
            return true;
        const size_t slash = current.rfind('/');
        current = slash == 0 ? "/" : current.substr(0, slash);
    }
}

// A queue name as CUPS keeps them, which no tool can take for an option.
bool queueName(const std::string &name)
{
    if (name.empty() || name.size() > 127 || name[0] == '-' || hasControl(name))
        return false;
    return name.find_first_of(" \t/\\?'\"#@") == std::string::npos;
}

// An octal mode without set-id bits (the sticky bit may be there), or
// clauses of u, g, o, a, one of + - =, and r w x X; never first "-".
bool plainMode(const std::string &mode)
{
    if (mode.empty() || mode[0] == '-')
        return false;
    if (mode.find_first_not_of("01234567") == std::string::npos)
        return (mode.size() == 3 || mode.size() == 4) && (mode.size() == 3 || mode[0] == '0' || mode[0] == '1');
    size_t i = 0;
    while (i < mode.size()) {
        while (i < mode.size() && strchr("ugoa", mode[i]))
            ++i;
        if (i >= mode.size() || !strchr("+-=", mode[i]))
            return false;
        for (++i; i < mode.size() && strchr("rwxX", mode[i]); ++i) {
        }
        if (i < mode.size() && mode[i++] != ',')
            return false;
    }
    return true;
}

// "[root]:GROUP": root's file steps give items to root and a group, never
// to a user.
bool rootOwner(const std::string &owner, bool userNeeded)
{
    const size_t colon = owner.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string user = owner.substr(0, colon);
    if (user != "root" && (userNeeded || !user.empty()))
        return false;
    return nameToken(owner.substr(colon + 1));
}

// --- the requests -----------------------------------------------------------------------

// What one request runs: a program by path with its argument vector, or a
// step of root's file tool.
struct Plan {
    bool fileStep = false;
    std::string program;
    std::vector<std::string> argv; // the program's arguments (argv[0] first), or the file step's words
    bool errorsIntoOutput = false;
    long timeLimit = 0; // seconds; 0: none
};

using Check = std::string (*)(const std::vector<std::string> &args, Plan *plan);

// The folders the printer administrators write (the write-access rule): the
// only items root opens for writing to others than their owner, and where
// CUPS's own user is given an entry.
constexpr const char *kSharedAreas[] = {
    "/Library/Application Support/Varnholt",
    "/Library/Printers/Varnholt/PPDS",
};

bool inSharedArea(const std::string &clean)
{
    const std::string rel = clean.substr(g.root.size());
    return std::any_of(std::begin(kSharedAreas), std::end(kSharedAreas), [&](const char *area) {
        return rel == area || startsWith(rel, std::string(area) + "/");
    });
}

// Whether the mode lets the group or others write.
bool opensWrite(const std::string &mode)
{
    if (mode.find_first_not_of("01234567") == std::string::npos)
        return (strtoul(mode.c_str(), nullptr, 8) & 022) != 0;
    for (size_t at = 0; at < mode.size();) {
        size_t end = mode.find(',', at);
        if (end == std::string::npos)
            end = mode.size();
        const std::string clause = mode.substr(at, end - at);
        const size_t op = clause.find_first_of("+=");
        const std::string who = clause.substr(0, clause.find_first_of("+-="));
        if (op != std::string::npos && clause.find('w', op) != std::string::npos
            && (who.empty() || who.find_first_of("goa") != std::string::npos))
            return true;
        at = end + 1;
    }
    return false;
}

// The user CUPS runs backends and filters as: the User line of the
// scheduler's cups-files.conf, "lp" (Debian's) when it names none.
std::string schedulerUser()
{
    std::string user;
    if (FILE *conf = ::fopen((g.root + "/etc/cups/cups-files.conf").c_str(), "re")) {
        char line[1024];
        while (::fgets(line, sizeof line, conf)) {
            char key[64], value[256], extra[2];
            if (::sscanf(line, "%63s %255s %1s", key, value, extra) == 2 && ::strcasecmp(key, "User") == 0)
                user = value;
        }
        ::fclose(conf);
    }
    return user.empty() || user[0] == '#' ? "lp" : user;
}

// A path that root's file steps may change. "" when it may; else why not.
std::string ownedPath(const std::string &path, bool parentsToo = false)
{
    std::string clean;
    if (!plainAbsolute(path, &clean))
        return "\"" + shown({path}) + "\" is not a plain absolute path";
    const Reach reach = reachOf(clean);
    if (reach == Reach::None || (reach == Reach::Parent && !parentsToo))
        return "\"" + shown({path}) + "\" lies outside the suite's folders";
    if (linkOnTheWay(clean))
        return "\"" + shown({path}) + "\" lies behind a symbolic link";
    return {};
}

// A mode that opens an item for writing to others, or an entry of another
// user, only in the printer administrators' folders; "" when so.
std::string openedOutsideShared(const std::string &mode, const std::string &path)
{
    std::string clean;
    if (mode.empty() || !opensWrite(mode) || (plainAbsolute(path, &clean) && inSharedArea(clean)))
        return {};
    return "\"" + shown({path}) + "\" is no folder the printer administrators write";
}

std::string checkRootfs(const std::vector<std::string> &args, Plan *plan)
{
    plan->fileStep = true;
    plan->argv = args;
    if (args.empty())
        return "no file step named";
    const std::string &op = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (op == "chmod" || op == "chown") {
        size_t i = 0;
        for (; i < rest.size() && !rest[i].empty() && rest[i][0] == '-'; ++i) {
            if (rest[i] == "-R" || (rest[i] == "--entries" && op == "chmod"))
                continue;
            if (rest[i] == "--keep-owner" && i + 1 < rest.size() && nameToken(rest[i + 1])) {
                ++i;
                continue;
            }
            return "the option \"" + shown({rest[i]}) + "\" of " + op + " is not one of its own";
        }
        if (rest.size() - i != 2)
            return op + " takes a " + (op == "chmod" ? "mode" : "owner") + " and a path";
        if (op == "chmod" ? !plainMode(rest[i]) : !rootOwner(rest[i], false))
            return "\"" + shown({rest[i]}) + "\" is not a " + (op == "chmod" ? "mode" : "owner") + " root gives";
        if (const std::string why = ownedPath(rest[i + 1]); !why.empty())
            return why;
        return openedOutsideShared(op == "chmod" ? rest[i] : std::string(), rest[i + 1]);
    }
    if (op == "mkdir") {
        if (rest.size() != 3 || !plainMode(rest[0]) || rest[0].find_first_not_of("01234567") != std::string::npos
            || !rootOwner(rest[1], true))
            return "mkdir takes an octal mode, root:GROUP and a path";
        std::string clean;
        if (plainAbsolute(rest[2], &clean) && reachOf(clean) == Reach::Parent
            && (rest[0] != "755" || rest[1] != "root:root"))
            return "a system folder is made 755 and root's";
        if (const std::string why = ownedPath(rest[2], true); !why.empty())
            return why;
        return openedOutsideShared(rest[0], rest[2]);
    }
    if (op == "install" || op == "link") {
        if (rest.size() != 2)
            return op + " takes two paths";
        if (op == "install") {
            std::string source;
            if (!plainAbsolute(rest[0], &source) || !userMayRead(source))
                return "the source \"" + shown({rest[0]}) + "\" is not one its user may read";
        } else if (rest[0].empty() || rest[0][0] == '-' || hasControl(rest[0])) {
            return "the link's target \"" + shown({rest[0]}) + "\" is not a plain path";
        }
        return ownedPath(rest[1]);
    }
    if (op == "remove") {
        if (rest.size() != 1)
            return "remove takes one path";
        return ownedPath(rest[0]);
    }
    if (op == "rmdir") {
        // Uninstall also takes away the folders the installation made above
        // the suite's own, once they are empty; no other parent folder.
        static const char *const kMadeParents[] = {"/Library/Printers", "/etc/systemd/user/timers.target.wants",
                                                   "/etc/systemd/user", "/etc/xdg/autostart"};
        if (rest.size() != 1)
            return "rmdir takes one path";
        std::string clean;
        if (plainAbsolute(rest[0], &clean) && reachOf(clean) == Reach::Parent && !linkOnTheWay(clean)) {
            for (const char *made : kMadeParents)
                if (clean == g.root + made)
                    return {};
        }
        return ownedPath(rest[0]);
    }
    if (op == "grant" || op == "revoke") {
        // Uninstall takes back what grant gave: the same user, the same folders.
        const bool give = op == "grant";
        if (rest.size() != 2 || !nameToken(rest[0]))
            return op + " takes a user and a folder";
        if (const std::string cupsUser = schedulerUser(); rest[0] != cupsUser)
            return "only CUPS's own user (" + cupsUser + ") " + (give ? "is given" : "loses") + " a folder, not \""
                + shown({rest[0]}) + "\"";
        if (const std::string why = ownedPath(rest[1]); !why.empty())
            return why;
        return give ? openedOutsideShared("g+w", rest[1]) : std::string();
    }
    return "\"" + shown({op}) + "\" is not a file step";
}

std::string checkLpadmin(const std::vector<std::string> &args, Plan *)
{
    if (args.size() == 2 && args[0] == "-x")
        return queueName(args[1]) ? std::string() : "\"" + shown({args[1]}) + "\" is not a queue name";
    if (args.size() < 2 || args[0] != "-p" || !queueName(args[1]))
        return "lpadmin takes -p QUEUE and its options, or -x QUEUE";
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return "the option \"" + shown({args[i]}) + "\" has no value";
        const std::string &option = args[i];
        const std::string &value = args[i + 1];
        if (option == "-D" || option == "-L") {
            if (hasControl(value))
                return "the text of " + option + " holds a control character";
        } else if (option == "-P") {
            std::string ppd;
            struct stat st;
            if (!plainAbsolute(value, &ppd) || ::lstat(ppd.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
                || !userMayRead(ppd))
                return "the PPD \"" + shown({value}) + "\" is not a file its user may read";
        } else if (option == "-v") {
            const size_t colon = value.find(':');
            if (colon == std::string::npos || colon == 0 || hasControl(value)
                || value.find_first_of(" \t") != std::string::npos
                || value.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+.-") < colon
                || !(value[0] >= 'a' && value[0] <= 'z'))
                return "\"" + shown({value}) + "\" is not a device URI";
        } else if (option == "-o") {
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0 || hasControl(value)
                || value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") < equals)
                return "\"" + shown({value}) + "\" is not an option of the queue";
        } else {
            return "the option \"" + shown({option}) + "\" of lpadmin is not one Cardovel gives";
        }
    }
    return {};
}

std::string checkQueueOnly(const std::vector<std::string> &args, Plan *)
{
    if (args.size() != 1 || !queueName(args[0]))
        return "it takes one queue name";
    return {};
}

std::string checkLpoptions(const std::vector<std::string> &args, Plan *)
{
    if (args.size() != 2 || args[0] != "-x" || !queueName(args[1]))
        return "lpoptions takes -x QUEUE";
    return {};
}

std::string checkLpq(const std::vector<std::string> &args, Plan *)
{
    if (args.size() != 2 || args[0] != "-P" || !queueName(args[1]))
        return "lpq takes -P QUEUE";
    return {};
}

std::string checkLpstat(const std::vector<std::string> &args, Plan *)
{
    const bool printer = args.size() == 2 && args[0] == "-p";
    const bool jobs = args.size() == 3 && args[0] == "-l" && args[1] == "-o";
    if ((!printer && !jobs) || !queueName(args.back()))
        return "lpstat takes -p QUEUE or -l -o QUEUE";
    return {};
}

std::string checkLprm(const std::vector<std::string> &args, Plan *)
{
    if (args.size() != 3 || args[0] != "-P" || !queueName(args[1]))
        return "lprm takes -P QUEUE and a job";
    const std::string &job = args[2];
    if (job != "-" && (job.empty() || job.size() > 10 || job.find_first_not_of("0123456789") != std::string::npos))
        return "\"" + shown({job}) + "\" is not a job number";
    return {};
}

std::string checkLpinfo(const std::vector<std::string> &args, Plan *)
{
    if (args.size() != 4 || args[0] != "-l" || args[1] != "--include-schemes" || args[3] != "-v")
        return "lpinfo takes -l --include-schemes SCHEME -v";
    const std::string &scheme = args[2];
    if (scheme.empty() || scheme.size() > 32 || !(scheme[0] >= 'a' && scheme[0] <= 'z')
        || scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
        return "\"" + shown({scheme}) + "\" is not a scheme";
    return {};
}

std::string checkBackend(const std::vector<std::string> &args, Plan *plan)
{
    size_t at = 0;
    if (args.size() == 3 && args[0] == "--time-limit") {
        const std::string &seconds = args[1];
        if (seconds.empty() || seconds.size() > 3 || seconds.find_first_not_of("0123456789") != std::string::npos
            || std::stol(seconds) < 1 || std::stol(seconds) > kMaxTimeLimit)
            return "\"" + shown({seconds}) + "\" is not a time limit in seconds";
        plan->timeLimit = std::stol(seconds);
        at = 2;
    }
    if (args.size() != at + 1)
        return "backend takes [--time-limit SECONDS] PROGRAM";
    std::string path;
    if (!plainAbsolute(args[at], &path))
        return "\"" + shown({args[at]}) + "\" is not a plain absolute path";
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
    // CUPS's backend folder, the suite's printer folder, or the bundle's own
    // Backend folder (Contents/Resources/Varnholt/Backend, beside the
    // launchctl the broker was started with).
    std::string bundle;
    if (!g.launchctl.empty()) {
        const std::string macos = g.launchctl.substr(0, g.launchctl.rfind('/'));
        bundle = macos.substr(0, macos.rfind('/')) + "/Resources/Varnholt/Backend";
    }
    if ((folder != g.root + backendFolder() && folder != g.root + "/Library/Printers/Varnholt/Backend"
         && (bundle.empty() || folder != bundle))
        || name[0] == '.' || name[0] == '-')
        return "\"" + shown({path}) + "\" is no backend";
    std::string real, why;
    if (!safeProgram(path, &real, &why))
        return "the backend is not run: " + why;
    if (real != path)
        return "\"" + shown({path}) + "\" lies behind a symbolic link";
    plan->program = real;
    plan->argv = {path};
    return {};
}

std::string checkLaunchctl(const std::vector<std::string> &args, Plan *plan)
{
    if (g.launchctl.empty())
        return "no launchctl was named when the broker started";
    if (args.size() < 4 || args[0] != "--user" || !nameToken(args[1]) || !::getpwnam(args[1].c_str()))
        return "launchctl takes --user USER, then its verb";
    const std::string &verb = args[2];
    const auto label = [](const std::string &text) {
        return !text.empty() && text[0] != '-' && text[0] != '.'
            && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-")
                   == std::string::npos;
    };
    const auto agent = [](const std::string &path) {
        std::string clean;
        return plainAbsolute(path, &clean) && reachOf(clean) == Reach::Owned
            && startsWith(clean, g.root + "/Library/LaunchAgents/") && !linkOnTheWay(clean);
    };
    const bool ok = ((verb == "stop" || verb == "start") && args.size() == 4 && label(args[3]))
        || (verb == "unload" && args.size() == 4 && agent(args[3]))
        || (verb == "load" && args.size() == 5 && args[3] == "-w" && agent(args[4]));
    if (!ok)
        return "launchctl " + shown({verb}) + " with these arguments is not a step of the launch agent";
    std::string why;
    if (!safeProgram(g.launchctl, &plan->program, &why))
        return "launchctl is not run: " + why;
    plan->argv = {g.launchctl, "--root", g.root.empty() ? "/" : g.root};
    plan->argv.insert(plan->argv.end(), args.begin(), args.end());
    return {};
}

struct Verb {
    const char *name;
    const char *program; // nullptr: the check names it
    bool errorsIntoOutput; // the tools that change something say why they did not on standard error
    Check check;
};

// Where Debian keeps the CUPS tools: the administration tools in /usr/sbin,
// the user tools in /usr/bin. cupsenable, cupsdisable and cupsreject are
// links to cupsaccept, which acts by the name it is run under.
constexpr Verb kVerbs[] = {
    {"rootfs", nullptr, false, checkRootfs},
    {"lpadmin", "/usr/sbin/lpadmin", true, checkLpadmin},
    {"cupsaccept", "/usr/sbin/cupsaccept", true, checkQueueOnly},
    {"cupsenable", "/usr/sbin/cupsenable", true, checkQueueOnly},
    {"cupsdisable", "/usr/sbin/cupsdisable", true, checkQueueOnly},
    {"cupsreject", "/usr/sbin/cupsreject", true, checkQueueOnly},
    {"lpoptions", "/usr/bin/lpoptions", true, checkLpoptions},
    {"lprm", "/usr/bin/lprm", true, checkLprm},
    {"lpq", "/usr/bin/lpq", false, checkLpq},
    {"lpstat", "/usr/bin/lpstat", false, checkLpstat},
    {"lpinfo", "/usr/sbin/lpinfo", false, checkLpinfo},
    {"backend", nullptr, false, checkBackend},
    {"launchctl", nullptr, false, checkLaunchctl},
};

// The plan for a request, or why it is refused.
std::string planFor(const std::vector<std::string> &words, Plan *plan)
{
    for (const std::string &word : words)
        if (word.find('\0') != std::string::npos)
            return "a word holds a NUL byte";
    for (const Verb &verb : kVerbs) {
        if (words[0] != verb.name)
            continue;
        const std::vector<std::string> args(words.begin() + 1, words.end());
        if (verb.program) {
            plan->program = verb.program;
            plan->argv = {verb.program};
            plan->argv.insert(plan->argv.end(), args.begin(), args.end());
        }
        plan->errorsIntoOutput = verb.errorsIntoOutput;
        return verb.check(args, plan);
    }
    return "\"" + shown({words[0]}) + "\" is not a request of Cardovel's";
}

// --- running -------------------------------------------------------------------------------

long long nowMs()
{
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

int statusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return -WTERMSIG(waitStatus);
    return -1;
}

// Runs the plan and answers with its output and status. False when Cardovel
// has gone (its end of our input closed, or our output): the broker ends.
bool run(const Plan &plan)
{
    const auto notStarted = [](const char *why) {
        const std::string text = std::string("the tool could not be started: ") + why;
        note(LOG_ERR, text);
        return frame('r', text.data(), text.size());
    };
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return notStarted(strerror(errno));
    std::vector<char *> argv;
    for (const std::string &a : plan.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> env;
    for (const std::string &e : g.environment)
        env.push_back(const_cast<char *>(e.c_str()));
    env.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(out[0]);
        ::close(out[1]);
        return notStarted(strerror(err));
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        // A broker that is ended (killed, even) takes its tool with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == 1)
            ::_exit(127);
        ::signal(SIGPIPE, SIG_DFL);
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(devnull, 0);
        ::dup2(out[1], 1);
        // A file step's complaints go to the broker's own log; a tool's to
        // its output when it says there why it did nothing, else nowhere.
        if (!plan.fileStep)
            ::dup2(plan.errorsIntoOutput ? out[1] : devnull, 2);
        if (plan.fileStep)
            ::_exit(cardovelRootfsStep(plan.argv));
        ::execve(plan.program.c_str(), argv.data(), env.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);

    const long long deadline = plan.timeLimit > 0 ? nowMs() + plan.timeLimit * 1000 : 0;
    bool cardovelGone = false;
    bool ended = false; // the tool has ended (its status is in waitStatus)
    int waitStatus = 0;
    for (;;) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {0, 0, 0}};
        const int n = ::poll(fds, 2, ended ? 0 : 100);
        if (n < 0 && errno != EINTR)
            break;
        // Our input closed in the middle of a request: Cardovel stopped
        // waiting (or has gone); the tool ends with us.
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            cardovelGone = true;
            break;
        }
        bool atEnd = false;
        if (fds[0].revents) {
            char block[16384];
            const ssize_t got = ::read(out[0], block, sizeof block);
            if (got > 0) {
                if (!frame('o', block, size_t(got))) {
                    cardovelGone = true;
                    break;
                }
                continue;
            }
            atEnd = got == 0 || (errno != EAGAIN && errno != EINTR);
        }
        if (!ended && ::waitpid(pid, &waitStatus, WNOHANG) == pid)
            ended = true;
        // The output ended, or the tool did and what it wrote has been read
        // (a process it left behind may hold the pipe: it is not waited for).
        if (atEnd || (ended && n == 0))
            break;
        if (deadline && nowMs() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        }
    }
    ::close(out[0]);
    if (cardovelGone || !ended)
        ::kill(-pid, SIGKILL);
    if (!ended) {
        if (cardovelGone)
            ::kill(pid, SIGKILL);
        while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
        }
    }
    // What the tool left running in its group goes with it.
    ::kill(-pid, SIGKILL);
    if (cardovelGone)
        return false;
    return sendStatus(statusOf(waitStatus));
}

// --- start -----------------------------------------------------------------------------------

// The user who asked: pkexec names its caller; run directly (by root, or by a
// test with its own rights) the broker asks for its own user.
void learnUser()
{
    g.user = ::getuid();
    if (const char *asked = ::getenv("PKEXEC_UID")) {
        char *end = nullptr;
        const unsigned long uid = strtoul(asked, &end, 10);
        if (end != asked && *end == '\0' && uid < UINT_MAX)
            g.user = uid_t(uid);
    }
    const passwd *pw = ::getpwuid(g.user);
    g.group = pw ? pw->pw_gid : gid_t(-1);
    if (pw) {
        int count = 64;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
            groups.resize(size_t(count));
            ::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count);
        }
        groups.resize(size_t(std::max(count, 0)));
        g.groups = groups;
    }
}

// Every tool gets the same few variables: its texts in the C locale (the
// answers are read by their English words), the system's folders for
// programs, root's home. A scheduler or system bus that whoever started the
// broker names (root itself, or a test with private ones) stays named;
// pkexec passes neither on from the user.
void fixEnvironment()
{
    g.environment = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C", "LANG=C"};
    if (const passwd *pw = ::getpwuid(::geteuid()))
        g.environment.push_back(std::string("HOME=") + pw->pw_dir);
    for (const char *name : {"CUPS_SERVER", "CUPS_SERVERROOT", "DBUS_SYSTEM_BUS_ADDRESS"})
        if (const char *value = ::getenv(name))
            if (!hasControl(value))
                g.environment.push_back(std::string(name) + "=" + value);
    ::clearenv();
}

int usage()
{
    fprintf(stderr, "usage: cardovel-root-broker [--root FOLDER] [--launchctl PROGRAM]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // No other process of the user may look into root's broker or its tools.
    ::prctl(PR_SET_DUMPABLE, 0);
    ::umask(022);
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGCHLD, SIG_DFL);
    // Nothing but the pipes to Cardovel and the log: no descriptor of
    // whoever started the broker reaches a tool.
    ::close_range(3, ~0U, 0);
    if (::chdir("/") != 0)
        return 1;
    ::openlog("cardovel-root-broker", LOG_PID, LOG_AUTHPRIV);

    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        const std::string value = argv[++i];
        std::string clean;
        if (option == "--root" && (value.empty() || value == "/" || plainAbsolute(value, &clean)))
            g.root = value.size() > 1 ? clean : std::string();
        else if (option == "--launchctl" && plainAbsolute(value, &clean))
            g.launchctl = clean;
        else
            return usage();
    }
    learnUser();
    fixEnvironment();

    if (!writeAll(kReady, sizeof kReady - 1))
        return 1;
    for (;;) {
        std::vector<std::string> words;
        const int got = cardovelRootfsReadRequest(&words);
        if (got == 0)
            return 0;
        if (got < 0) {
            // Not a request as Cardovel writes them: nothing after it can be
            // trusted to start where a request starts.
            note(LOG_WARNING, "refused input that is not a request; ending");
            return 2;
        }
        Plan plan;
        const std::string refusal = planFor(words, &plan);
        if (!refusal.empty()) {
            note(LOG_WARNING, "refused \"" + shown(words) + "\": " + refusal);
            if (!frame('r', refusal.data(), refusal.size()))
                return 1;
            continue;
        }
        note(LOG_INFO, "runs " + shown(words));
        if (!run(plan))
            return 1;
    }
}
