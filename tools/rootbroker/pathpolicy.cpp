// What the broker knows of itself and of whoever asked for it, and which
// paths and programs of the system root's steps may touch.
#include "pathpolicy.h"

#include "SuiteTexts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef CARDOVEL_CUPS_SERVERBIN
#define CARDOVEL_CUPS_SERVERBIN "/usr/lib/cups"
#endif

namespace broker {

namespace {

Setup g;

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

// The folders the printer administrators write (the write-access rule): the
// only items root opens for writing to others than their owner, and where
// CUPS's own user is given an entry.
constexpr const char *kSharedAreas[] = {
    "/Library/Application Support/Varnholt",
    "/Library/Printers/Varnholt/PPDS",
};

constexpr char kBackendFolder[] = CARDOVEL_CUPS_SERVERBIN "/backend";
constexpr char kBundleName[] = "Cardovel.app";
constexpr char kHelperName[] = "Halvorn.app";
constexpr char kBundleResources[] = "/Contents/Resources/Varnholt/";

bool isSuiteBackend(const std::string &name)
{
    return suiteBackend(name);
}
bool isHelper(const std::string &name)
{
    return name == kHelperName;
}
bool isBundleName(const std::string &name)
{
    return !g.bundle.empty() && name == g.bundle.substr(g.bundle.rfind('/') + 1);
}
bool isBrokerName(const std::string &name)
{
    return name == "cardovel-root-broker";
}
std::string fileName(const char *path)
{
    const std::string p = path;
    return p.substr(p.rfind('/') + 1);
}
bool isPolicyName(const std::string &name)
{
    return name == fileName(suite::kBrokerPolicy);
}
bool isAgentName(const std::string &name)
{
    return name == std::string(suite::kHelperLabel) + ".plist";
}
// Root's checked copies of the two texts: "<process id>-" and the name.
bool isStagedName(const std::string &name)
{
    const size_t dash = name.find('-');
    return dash > 0 && dash != std::string::npos && dash <= 10
        && name.find_first_not_of("0123456789") == dash
        && (isPolicyName(name.substr(dash + 1)) || isAgentName(name.substr(dash + 1)));
}

// The items install puts in place: the folder (below the root), which names
// in it, the kind (which sets the mode) and where the bytes come from. A
// BundleItem comes from the bundle's folder of the same name below
// Contents/Resources/Varnholt/.
struct ItemRow {
    const char *folder;
    bool (*name)(const std::string &);
    rootfs::Kind kind;
    Origin origin;
    const char *bundleFolder;
};
const ItemRow kItems[] = {
    {kBackendFolder, isSuiteBackend, rootfs::Kind::Program, Origin::BundleItem, "Backend"},
    {"/Library/Printers/Varnholt/Backend", isSuiteBackend, rootfs::Kind::Program, Origin::BundleItem, "Backend"},
    {"/Library/Printers/Varnholt/Filters", plainName, rootfs::Kind::Program, Origin::BundleItem, "Filters"},
    {"/Library/Printers/Varnholt/Frameworks", plainName, rootfs::Kind::Program, Origin::BundleItem, "Frameworks"},
    {"/Library/Printers/Varnholt/Icons", plainName, rootfs::Kind::Data, Origin::BundleItem, "Icons"},
    {"/Library/Application Support/Varnholt/Helpers", isHelper, rootfs::Kind::Folder, Origin::BundleItem, "Helpers"},
    {"/Applications", isBundleName, rootfs::Kind::Folder, Origin::TheBundle, nullptr},
    {"/usr/libexec/cardovel", isBrokerName, rootfs::Kind::Program, Origin::BrokerItself, nullptr},
    {"/usr/share/polkit-1/actions", isPolicyName, rootfs::Kind::Data, Origin::PolicyText, nullptr},
    {"/Library/LaunchAgents", isAgentName, rootfs::Kind::Data, Origin::AgentText, nullptr},
    {"/var/lib/cardovel/staged", isStagedName, rootfs::Kind::Data, Origin::StagedText, nullptr},
};

// The test root, which a test names in CARDOVEL_BROKER_ROOT when it starts
// the broker itself. pkexec starts its program with an environment of its
// own making, without it: a broker pkexec started never sees it.
bool learnRoot()
{
    const char *root = ::getenv("CARDOVEL_BROKER_ROOT");
    if (!root || !*root || std::string(root) == "/")
        return true;
    std::string clean;
    struct stat st;
    if (!plainAbsolute(root, &clean) || ::stat(clean.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    g.root = clean;
    return true;
}

// The broker's own program, and from it the bundle it serves: the bundle it
// lies in (Contents/MacOS), or for the installed broker the application's
// copy in /Applications.
bool learnSelf()
{
    char *self = ::realpath("/proc/self/exe", nullptr);
    if (!self)
        return false;
    g.self = self;
    free(self);
    struct stat st;
    if (::stat(g.self.c_str(), &st) != 0)
        return false;
    g.selfOwner = st.st_uid;
    g.installed = g.self == g.root + suite::kBrokerProgram;
    const std::string inBundle = "/Contents/MacOS/cardovel-root-broker";
    if (g.installed)
        g.bundle = g.root + "/Applications/" + kBundleName;
    else if (g.self.size() > inBundle.size() && g.self.compare(g.self.size() - inBundle.size(), inBundle.size(), inBundle) == 0)
        g.bundle = g.self.substr(0, g.self.size() - inBundle.size());
    return true;
}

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

bool userMay(const struct stat &st, mode_t ownerBit)
{
    if (g.user == 0)
        return true;
    if (st.st_uid == g.user)
        return (st.st_mode & ownerBit) != 0;
    const mode_t groupBit = ownerBit >> 3, otherBit = ownerBit >> 6;
    if (std::find(g.groups.begin(), g.groups.end(), st.st_gid) != g.groups.end() || st.st_gid == g.group)
        return (st.st_mode & groupBit) != 0;
    return (st.st_mode & otherBit) != 0;
}

} // namespace

const Setup &setup()
{
    return g;
}

bool learnSetup()
{
    if (!learnRoot() || !learnSelf())
        return false;
    learnUser();
    fixEnvironment();
    return true;
}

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

bool nameToken(const std::string &text)
{
    if (text.empty() || text.size() > 64 || text[0] == '-' || text[0] == '.')
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
            || c == '-';
    });
}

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

bool plainName(const std::string &name)
{
    return !name.empty() && name.size() <= 255 && name[0] != '.' && name[0] != '-' && name.find('/') == std::string::npos
        && !hasControl(name);
}

bool suiteBackend(const std::string &name)
{
    // The USB backends, vdri, vserial and each edition's discovery backend
    // (zelt, zelt94, ...).
    static const char *const kNames[] = {"vusb", "vusbu", "vusbl", "vusbo", "vdri", "vserial"};
    for (const char *known : kNames)
        if (name == known)
            return true;
    return startsWith(name, "zelt") && name.size() <= 8 && name.find_first_not_of("0123456789", 4) == std::string::npos;
}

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
    const std::string backends = std::string(kBackendFolder) + "/";
    if (startsWith(rel, backends)) {
        const std::string name = rel.substr(backends.size(), rel.find('/', backends.size()) - backends.size());
        if (suiteBackend(name))
            consider(backends + name);
    } else if (reach == Reach::None && startsWith(backends, rel + "/")) {
        reach = Reach::Parent;
    }
    return reach;
}

bool inSharedArea(const std::string &path)
{
    if (!startsWith(path, g.root + "/"))
        return false;
    const std::string rel = path.substr(g.root.size());
    return std::any_of(std::begin(kSharedAreas), std::end(kSharedAreas), [&](const char *area) {
        return rel == area || startsWith(rel, std::string(area) + "/");
    });
}

bool linkOnTheWay(const std::string &path)
{
    for (size_t at = path.find('/', g.root.size() + 1); at != std::string::npos; at = path.find('/', at + 1)) {
        struct stat st;
        if (::lstat(path.substr(0, at).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return true;
    }
    return false;
}

bool userMayRead(const std::string &path)
{
    // Every folder on the way lets the user search, the item lets him read,
    // and nothing on the way is a link. Root reads only what its caller could.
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

rootfs::Reader askingReader()
{
    rootfs::Reader reader;
    reader.uid = g.user;
    reader.gid = g.group;
    reader.groups = g.groups;
    return reader;
}

bool installItem(const std::string &path, InstallItem *item, std::string *why)
{
    const size_t slash = path.rfind('/');
    const std::string folder = path.substr(0, slash), name = path.substr(slash + 1);
    for (const ItemRow &row : kItems) {
        if (folder != g.root + row.folder || !row.name(name))
            continue;
        item->kind = row.kind;
        item->origin = row.origin;
        item->source.clear();
        if (row.origin == Origin::BundleItem || row.origin == Origin::TheBundle) {
            if (g.bundle.empty()) {
                *why = "the broker lies in no application bundle to install from";
                return false;
            }
            item->source = row.origin == Origin::TheBundle ? g.bundle
                                                            : g.bundle + kBundleResources + row.bundleFolder + "/" + name;
        } else if (row.origin == Origin::BrokerItself) {
            if (g.bundle.empty()) {
                *why = "the broker lies in no application bundle to install from";
                return false;
            }
            item->source = g.bundle + "/Contents/MacOS/cardovel-root-broker";
        }
        return true;
    }
    *why = "\"" + path + "\" is not an item of the suite that root installs";
    return false;
}

std::string acceptText(Origin origin, const std::string &path, const std::string &text)
{
    switch (origin) {
    case Origin::PolicyText:
        return text == suite::brokerPolicyText() ? std::string()
                                                 : "it is not the broker's polkit action as Cardovel writes it";
    case Origin::AgentText:
        return suite::isLaunchAgentText(text, g.root + suite::kHelperProgram)
            ? std::string()
            : "it is not the helper's launch agent as Cardovel writes it";
    case Origin::StagedText:
        return acceptText(isPolicyName(path.substr(path.find('-', path.rfind('/')) + 1)) ? Origin::PolicyText
                                                                                          : Origin::AgentText,
                          path, text);
    default:
        return "it is no text of Cardovel's";
    }
}

std::string acceptContent(Origin origin, const std::string &path, int fd)
{
    constexpr size_t kTextLimit = 1 << 20;
    std::string content;
    switch (origin) {
    case Origin::BundleItem:
    case Origin::TheBundle:
        return {};
    case Origin::BrokerItself: {
        // The broker installs no program in its own place but itself.
        std::string own;
        const int self = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        const bool read = self >= 0 && rootfs::readWhole(self, &own, size_t(1) << 28)
            && rootfs::readWhole(fd, &content, size_t(1) << 28);
        if (self >= 0)
            ::close(self);
        return read && content == own ? std::string() : "it is not the broker's own program";
    }
    case Origin::PolicyText:
    case Origin::AgentText:
    case Origin::StagedText:
        return rootfs::readWhole(fd, &content, kTextLimit) ? acceptText(origin, path, content)
                                                           : "it cannot be read back";
    }
    return "no item";
}

bool suiteLink(const std::string &target, const std::string &path)
{
    if (g.bundle.empty())
        return false;
    const std::string name = g.bundle.substr(g.bundle.rfind('/') + 1);
    return path == g.root + "/Library/Printers/Varnholt/Utility/" + name && target == g.root + "/Applications/" + name;
}

std::string backendProgram(const std::string &name)
{
    return g.root + kBackendFolder + "/" + name;
}

std::string launchctlProgram()
{
    return g.bundle.empty() ? std::string() : g.bundle + "/Contents/MacOS/launchctl";
}

bool safeProgram(const std::string &path, std::string *why)
{
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        *why = path + ": " + strerror(errno);
        return false;
    }
    const std::string real = resolved;
    free(resolved);
    if (real != path) {
        *why = path + " lies behind a symbolic link";
        return false;
    }
    std::string current = real;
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
        // Whoever could change the broker itself may own what it runs; no
        // one else may change either.
        const bool stickyRootFolder = !program && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && st.st_uid == 0;
        if ((st.st_uid != 0 && st.st_uid != g.selfOwner) || ((st.st_mode & 022) && !stickyRootFolder)) {
            *why = current + ": not root's alone to change";
            return false;
        }
        if (current == "/")
            return true;
        const size_t slash = current.rfind('/');
        current = slash == 0 ? "/" : current.substr(0, slash);
    }
}

std::string schedulerUser()
{
    // The User line of the scheduler's cups-files.conf, "lp" (Debian's) when
    // it names none.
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

} // namespace broker
