// The requests the broker knows: one table of verbs, each with the check of
// its arguments and the program it runs, and the table of root's file steps.
// Everything root does for Cardovel is a row of these two tables.
#include "verbs.h"

#include "SuiteTexts.h"
#include "pathpolicy.h"
#include "protocol.h"
#include "rootfs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>

namespace broker {

namespace {

// The longest a backend may be given to list its printers.
constexpr long kMaxTimeLimit = 600;

std::string quoted(const std::string &text)
{
    return "\"" + shown({text}) + "\"";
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

// A path that root's file steps may change. "" when it may; else why not.
std::string ownedPath(const std::string &path, bool parentsToo = false)
{
    std::string clean;
    if (!plainAbsolute(path, &clean))
        return quoted(path) + " is not a plain absolute path";
    const Reach reach = reachOf(clean);
    if (reach == Reach::None || (reach == Reach::Parent && !parentsToo))
        return quoted(path) + " lies outside the suite's folders";
    if (linkOnTheWay(clean))
        return quoted(path) + " lies behind a symbolic link";
    return {};
}

// A mode that opens an item for writing to others, or an entry of another
// user, only in the printer administrators' folders; "" when so.
std::string openedOutsideShared(const std::string &mode, const std::string &path)
{
    std::string clean;
    if (mode.empty() || !opensWrite(mode) || (plainAbsolute(path, &clean) && inSharedArea(clean)))
        return {};
    return quoted(path) + " is no folder the printer administrators write";
}

using Args = std::vector<std::string>;
using Check = std::string (*)(const Args &args, Plan *plan);

// --- root's file steps ----------------------------------------------------------------

// A step the file tool takes by its words, once they are checked.
void stepByWords(const std::string &op, const Args &args, Plan *plan)
{
    Args words{op};
    words.insert(words.end(), args.begin(), args.end());
    plan->fileStep = [words] { return rootfs::step(words); };
}

std::string checkChmodChown(const std::string &op, const Args &rest, Plan *plan)
{
    size_t i = 0;
    for (; i < rest.size() && !rest[i].empty() && rest[i][0] == '-'; ++i) {
        if (rest[i] == "-R" || (rest[i] == "--entries" && op == "chmod"))
            continue;
        if (rest[i] == "--keep-owner" && i + 1 < rest.size() && nameToken(rest[i + 1])) {
            ++i;
            continue;
        }
        return "the option " + quoted(rest[i]) + " of " + op + " is not one of its own";
    }
    if (rest.size() - i != 2)
        return op + " takes " + (op == "chmod" ? "a mode" : "an owner") + " and a path";
    if (op == "chmod" ? !plainMode(rest[i]) : !rootOwner(rest[i], false))
        return quoted(rest[i]) + " is not " + (op == "chmod" ? "a mode" : "an owner") + " root gives";
    if (const std::string why = ownedPath(rest[i + 1]); !why.empty())
        return why;
    if (std::string why = openedOutsideShared(op == "chmod" ? rest[i] : std::string(), rest[i + 1]); !why.empty())
        return why;
    stepByWords(op, rest, plan);
    return {};
}
std::string checkChmod(const Args &rest, Plan *plan)
{
    return checkChmodChown("chmod", rest, plan);
}
std::string checkChown(const Args &rest, Plan *plan)
{
    return checkChmodChown("chown", rest, plan);
}

std::string checkMkdir(const Args &rest, Plan *plan)
{
    if (rest.size() != 3 || !plainMode(rest[0]) || rest[0].find_first_not_of("01234567") != std::string::npos
        || !rootOwner(rest[1], true))
        return "mkdir takes an octal mode, root:GROUP and a path";
    std::string clean;
    if (plainAbsolute(rest[2], &clean) && reachOf(clean) == Reach::Parent && (rest[0] != "755" || rest[1] != "root:root"))
        return "a system folder is made 755 and root's";
    if (const std::string why = ownedPath(rest[2], true); !why.empty())
        return why;
    if (std::string why = openedOutsideShared(rest[0], rest[2]); !why.empty())
        return why;
    stepByWords("mkdir", rest, plan);
    return {};
}

// An item of the suite, from the one place its bytes may come from, with the
// mode of its kind; the polkit action and the launch agent only with the
// texts Cardovel writes, compared on root's own copy before it goes in.
std::string checkInstall(const Args &rest, Plan *plan)
{
    if (rest.size() != 2)
        return "install takes two paths";
    std::string source, path, why;
    if (!plainAbsolute(rest[0], &source))
        return "the source " + quoted(rest[0]) + " is not a plain absolute path";
    if (!plainAbsolute(rest[1], &path))
        return quoted(rest[1]) + " is not a plain absolute path";
    InstallItem item;
    if (!installItem(path, &item, &why))
        return why;
    if (linkOnTheWay(path))
        return quoted(path) + " lies behind a symbolic link";
    if (!item.source.empty() && source != item.source)
        return quoted(path) + " is installed from " + quoted(item.source) + " only, not from " + quoted(source);
    if (!userMayRead(source))
        return "the source " + quoted(source) + " is not one its user may read";
    const Origin origin = item.origin;
    const rootfs::Kind kind = item.kind;
    // A text is looked at now, for a reason Cardovel can show; what counts
    // is the same look on root's own copy, which no one can change between
    // the look and its move into place.
    if (origin == Origin::PolicyText || origin == Origin::AgentText || origin == Origin::StagedText) {
        const rootfs::Reader reader = askingReader();
        std::string text;
        if (!rootfs::readFile(source, &reader, &text, size_t(1) << 20))
            return "the source " + quoted(source) + " cannot be read as its user";
        if (std::string why = acceptText(origin, path, text); !why.empty())
            return quoted(source) + " is not installed as " + quoted(path) + ": " + why;
    }
    plan->fileStep = [source, path, kind, origin] {
        const rootfs::Reader reader = askingReader();
        const rootfs::Acceptance accept = [origin, path](int fd) { return acceptContent(origin, path, fd); };
        return rootfs::install(source, path, kind, &reader, accept);
    };
    return {};
}

std::string checkLink(const Args &rest, Plan *plan)
{
    std::string target, path;
    if (rest.size() != 2 || !plainAbsolute(rest[0], &target) || !plainAbsolute(rest[1], &path))
        return "link takes two plain absolute paths";
    if (!suiteLink(target, path))
        return "a link from " + quoted(path) + " to " + quoted(target) + " is not the suite's";
    if (linkOnTheWay(path))
        return quoted(path) + " lies behind a symbolic link";
    stepByWords("link", {target, path}, plan);
    return {};
}

std::string checkRemove(const Args &rest, Plan *plan)
{
    if (rest.size() != 1)
        return "remove takes one path";
    if (std::string why = ownedPath(rest[0]); !why.empty())
        return why;
    stepByWords("remove", rest, plan);
    return {};
}

std::string checkRmdir(const Args &rest, Plan *plan)
{
    // Uninstall also takes away the folders the installation made above
    // the suite's own, once they are empty; no other parent folder.
    static const char *const kMadeParents[] = {"/Library/Printers", "/etc/systemd/user/timers.target.wants",
                                               "/etc/systemd/user", "/etc/xdg/autostart"};
    if (rest.size() != 1)
        return "rmdir takes one path";
    std::string clean;
    bool madeParent = false;
    if (plainAbsolute(rest[0], &clean) && reachOf(clean) == Reach::Parent && !linkOnTheWay(clean))
        madeParent = std::any_of(std::begin(kMadeParents), std::end(kMadeParents),
                                 [&](const char *made) { return clean == setup().root + made; });
    if (!madeParent)
        if (std::string why = ownedPath(rest[0]); !why.empty())
            return why;
    stepByWords("rmdir", rest, plan);
    return {};
}

// Uninstall takes back what grant gave: the same user, the same folders.
std::string checkGrantRevoke(const std::string &op, const Args &rest, Plan *plan)
{
    const bool give = op == "grant";
    if (rest.size() != 2 || !nameToken(rest[0]))
        return op + " takes a user and a folder";
    if (const std::string cupsUser = schedulerUser(); rest[0] != cupsUser)
        return "only CUPS's own user (" + cupsUser + ") " + (give ? "is given" : "loses") + " a folder, not "
            + quoted(rest[0]);
    if (const std::string why = ownedPath(rest[1]); !why.empty())
        return why;
    if (give)
        if (std::string why = openedOutsideShared("g+w", rest[1]); !why.empty())
            return why;
    stepByWords(op, rest, plan);
    return {};
}
std::string checkGrant(const Args &rest, Plan *plan)
{
    return checkGrantRevoke("grant", rest, plan);
}
std::string checkRevoke(const Args &rest, Plan *plan)
{
    return checkGrantRevoke("revoke", rest, plan);
}

// Root's file steps (tools/rootfs.cpp), each on the suite's own items only.
struct FileStep {
    const char *operation;
    Check check;
};
constexpr FileStep kFileSteps[] = {
    {"chmod", checkChmod},   {"chown", checkChown}, {"mkdir", checkMkdir},   {"install", checkInstall},
    {"link", checkLink},     {"remove", checkRemove}, {"rmdir", checkRmdir}, {"grant", checkGrant},
    {"revoke", checkRevoke},
};

std::string checkRootfs(const Args &args, Plan *plan)
{
    if (args.empty())
        return "no file step named";
    for (const FileStep &step : kFileSteps)
        if (args[0] == step.operation)
            return step.check(Args(args.begin() + 1, args.end()), plan);
    return quoted(args[0]) + " is not a file step";
}

// --- the CUPS tools --------------------------------------------------------------------

std::string checkLpadmin(const Args &args, Plan *)
{
    if (args.size() == 2 && args[0] == "-x")
        return queueName(args[1]) ? std::string() : quoted(args[1]) + " is not a queue name";
    if (args.size() < 2 || args[0] != "-p" || !queueName(args[1]))
        return "lpadmin takes -p QUEUE and its options, or -x QUEUE";
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return "the option " + quoted(args[i]) + " has no value";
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
                return "the PPD " + quoted(value) + " is not a file its user may read";
        } else if (option == "-v") {
            const size_t colon = value.find(':');
            if (colon == std::string::npos || colon == 0 || hasControl(value)
                || value.find_first_of(" \t") != std::string::npos
                || value.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+.-") < colon
                || !(value[0] >= 'a' && value[0] <= 'z'))
                return quoted(value) + " is not a device URI";
        } else if (option == "-o") {
            const size_t equals = value.find('=');
            if (equals == std::string::npos || equals == 0 || hasControl(value)
                || value.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") < equals)
                return quoted(value) + " is not an option of the queue";
        } else {
            return "the option " + quoted(option) + " of lpadmin is not one Cardovel gives";
        }
    }
    return {};
}

std::string checkQueueOnly(const Args &args, Plan *)
{
    if (args.size() != 1 || !queueName(args[0]))
        return "it takes one queue name";
    return {};
}

std::string checkLpoptions(const Args &args, Plan *)
{
    if (args.size() != 2 || args[0] != "-x" || !queueName(args[1]))
        return "lpoptions takes -x QUEUE";
    return {};
}

std::string checkLprm(const Args &args, Plan *)
{
    if (args.size() != 3 || args[0] != "-P" || !queueName(args[1]))
        return "lprm takes -P QUEUE and a job";
    const std::string &job = args[2];
    if (job != "-" && (job.empty() || job.size() > 10 || job.find_first_not_of("0123456789") != std::string::npos))
        return quoted(job) + " is not a job number";
    return {};
}

std::string checkLpinfo(const Args &args, Plan *)
{
    if (args.size() != 4 || args[0] != "-l" || args[1] != "--include-schemes" || args[3] != "-v")
        return "lpinfo takes -l --include-schemes SCHEME -v";
    const std::string &scheme = args[2];
    if (scheme.empty() || scheme.size() > 32 || !(scheme[0] >= 'a' && scheme[0] <= 'z')
        || scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
        return quoted(scheme) + " is not a scheme";
    return {};
}

// --- the broker's own programs --------------------------------------------------------------

// A backend of CUPS's backend folder, by its name, run for discovery (no
// arguments): the suite's own, or CUPS's usb backend, the one other
// backend Cardovel lists printers with.
std::string checkBackend(const Args &args, Plan *plan)
{
    size_t at = 0;
    if (args.size() == 3 && args[0] == "--time-limit") {
        const std::string &seconds = args[1];
        if (seconds.empty() || seconds.size() > 3 || seconds.find_first_not_of("0123456789") != std::string::npos
            || std::stol(seconds) < 1 || std::stol(seconds) > kMaxTimeLimit)
            return quoted(seconds) + " is not a time limit in seconds";
        plan->timeLimit = std::stol(seconds);
        at = 2;
    }
    if (args.size() != at + 1)
        return "backend takes [--time-limit SECONDS] NAME";
    const std::string &name = args[at];
    if (name != "usb" && !suiteBackend(name))
        return quoted(name) + " is not a backend Cardovel lists printers with";
    const std::string program = backendProgram(name);
    std::string why;
    if (!safeProgram(program, &why))
        return "the backend is not run: " + why;
    plan->program = program;
    plan->argv = {program};
    return {};
}

// The launch-agent service of the broker's own bundle, on the helper's
// agent only.
std::string checkLaunchctl(const Args &args, Plan *plan)
{
    if (args.size() < 4 || args[0] != "--user" || !nameToken(args[1]) || !::getpwnam(args[1].c_str()))
        return "launchctl takes --user USER, then its verb";
    const std::string agent = setup().root + "/Library/LaunchAgents/" + suite::kHelperLabel + ".plist";
    const std::string &verb = args[2];
    const bool ok = ((verb == "stop" || verb == "start") && args.size() == 4 && args[3] == suite::kHelperLabel)
        || (verb == "unload" && args.size() == 4 && args[3] == agent)
        || (verb == "load" && args.size() == 5 && args[3] == "-w" && args[4] == agent);
    if (!ok)
        return "launchctl " + quoted(verb) + " with these arguments is not a step of the helper's launch agent";
    const std::string program = launchctlProgram();
    if (program.empty())
        return "the broker lies in no application bundle with a launchctl";
    std::string why;
    if (!safeProgram(program, &why))
        return "launchctl is not run: " + why;
    plan->program = program;
    plan->argv = {program, "--root", setup().root.empty() ? "/" : setup().root};
    plan->argv.insert(plan->argv.end(), args.begin(), args.end());
    return {};
}

// How a verb's tool reports.
enum class Errors { Dropped, IntoOutput };

struct Verb {
    const char *name;
    const char *program; // nullptr: the check names it
    Errors errors;       // the tools that change something say why they did not on standard error
    Check check;
};

// Everything the broker runs. Where Debian keeps the CUPS tools: the
// administration tools in /usr/sbin, the user tools in /usr/bin.
// cupsenable, cupsdisable and cupsreject are links to cupsaccept, which acts
// by the name it is run under.
constexpr Verb kVerbs[] = {
    {"rootfs", nullptr /* root's file tool, linked in: kFileSteps */, Errors::Dropped, checkRootfs},
    {"lpadmin", "/usr/sbin/lpadmin", Errors::IntoOutput, checkLpadmin},
    {"cupsaccept", "/usr/sbin/cupsaccept", Errors::IntoOutput, checkQueueOnly},
    {"cupsenable", "/usr/sbin/cupsenable", Errors::IntoOutput, checkQueueOnly},
    {"cupsdisable", "/usr/sbin/cupsdisable", Errors::IntoOutput, checkQueueOnly},
    {"cupsreject", "/usr/sbin/cupsreject", Errors::IntoOutput, checkQueueOnly},
    {"lpoptions", "/usr/bin/lpoptions", Errors::IntoOutput, checkLpoptions},
    {"lprm", "/usr/bin/lprm", Errors::IntoOutput, checkLprm},
    {"lpinfo", "/usr/sbin/lpinfo", Errors::Dropped, checkLpinfo},
    {"backend", nullptr /* CUPS's backend folder: NAME */, Errors::Dropped, checkBackend},
    {"launchctl", nullptr /* the bundle's Contents/MacOS/launchctl */, Errors::Dropped, checkLaunchctl},
};

} // namespace

std::string planFor(const std::vector<std::string> &words, Plan *plan)
{
    for (const std::string &word : words)
        if (word.find('\0') != std::string::npos)
            return "a word holds a NUL byte";
    for (const Verb &verb : kVerbs) {
        if (words[0] != verb.name)
            continue;
        const Args args(words.begin() + 1, words.end());
        if (verb.program) {
            plan->program = verb.program;
            plan->argv = {verb.program};
            plan->argv.insert(plan->argv.end(), args.begin(), args.end());
        }
        plan->errorsIntoOutput = verb.errors == Errors::IntoOutput;
        return verb.check(args, plan);
    }
    return quoted(words[0]) + " is not a request of Cardovel's";
}

} // namespace broker
