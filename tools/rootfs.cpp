// cardovel-rootfs: the file steps that root takes for the application in
// folders that other users may write (the support folder, the printer
// folder's subfolders, the debug folder). Root never acts there by path:
// every item is reached from an opened parent folder, one component at a
// time, without following a symbolic link (O_NOFOLLOW, AT_SYMLINK_NOFOLLOW),
// and what was opened is what gets changed. A link swapped in while a step
// runs is therefore neither followed nor changed.
//
//   cardovel-rootfs chmod [-R] [--entries] [--keep-owner USER]... MODE PATH
//   cardovel-rootfs chown [-R] [--keep-owner USER]... [USER]:GROUP PATH
//   cardovel-rootfs mkdir MODE USER:GROUP PATH
//   cardovel-rootfs install SOURCE PATH
//   cardovel-rootfs remove PATH
//   cardovel-rootfs rmdir PATH
//   cardovel-rootfs link TARGET PATH
//   cardovel-rootfs grant USER PATH
//   cardovel-rootfs revoke USER PATH
//   cardovel-rootfs serve MARKER
//
// chmod    MODE is octal ("755", "1775") or clauses such as "ug+rwX,go-w".
//          -R walks the tree by descriptor; links below are skipped, and so
//          are files below that have another name too (hard links).
//          --entries changes each entry of the folder PATH whose own mode is
//          not MODE (and, with -R, everything below that entry) instead of
//          PATH itself.
// chown    the same walk for owner and group; ":GROUP" keeps each item's
//          owner and changes its group only.
//          --keep-owner (once or more) leaves every item below PATH that
//          USER owns as it is, and what lies below that item: the scheduler's private files (the
//          discovery backend's job copy and job log) are not the
//          application's to open up, nor root's own items (the installed
//          helper) the administrators' to write.
// mkdir    makes the folder PATH when it is missing and gives it exactly
//          MODE, USER and GROUP; anything else in its place (a file, a link)
//          is refused.
// install  copies SOURCE (a file or a folder tree, times kept) under a fresh
//          name beside PATH and then puts it in PATH's place in one rename;
//          an old item there (file, folder or link) is removed. The copy's
//          mode is its kind's, never the source's: folders 0755, a file
//          that anyone may run 0755, any other 0644 (the root broker names
//          the kind of each item of the suite itself).
//          SOURCE is opened like PATH, one component at a time from "/", and
//          a link anywhere in it or below it ends the copy: whoever may
//          change the source (the user whose bundle it is) must not make root
//          read a file that user could not read.
// remove   removes PATH (a folder with everything in it; a link itself).
// rmdir    removes the folder PATH when it is empty; one that holds anything
//          stays as it is, and a missing one is no failure.
// link     makes PATH a symbolic link to TARGET, replacing what is there.
// grant    gives USER read, write and search on the folder PATH through an
//          entry of its access ACL, the other entries kept.
// revoke   takes USER's entry out of the folder PATH's access ACL, the other
//          entries kept; a folder without one is left as it is.
//
// serve    runs steps one after another as they arrive on standard input,
//          so that many steps cost one program start, not one each. It prints "MARKER ready" and a
//          line feed, then reads requests: a line holding the number of
//          words, then each word as a line holding its length in bytes
//          followed by the bytes themselves (a word may hold any byte, a line
//          feed too). The words are a step as on the command line, its verb
//          first. After each step it prints "MARKER STATUS" and a line feed.
//          A request of no words, or the end of the input, ends it, status 0;
//          a request it cannot read ends it with status 2. It reads exactly
//          the bytes of its requests, no more: what follows on the same input
//          is for whoever reads it next (the shell that started it).
//
// Every PATH is absolute, and no component of it may be a link. Status 0 on
// success; 1 when a step failed (message on standard error); 2 for usage.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "UniqueFd.h"
#include "rootfs.h"

namespace {

const char *g_verb = "";
bool g_failed = false;

void fail(const std::string &what, int err)
{
    fprintf(stderr, "cardovel-rootfs %s: %s: %s\n", g_verb, what.c_str(), strerror(err));
    g_failed = true;
}

using platform::Fd;

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Whether the reader has the right `ownerBit` (S_IRUSR, S_IXUSR) on an item
// with this status: the owner's bits for its owner, the group's for its
// groups, the others' for anyone else, as the kernel decides.
bool readerMay(const rootfs::Reader &reader, const struct stat &st, mode_t ownerBit)
{
    if (reader.uid == 0)
        return true;
    if (st.st_uid == reader.uid)
        return (st.st_mode & ownerBit) != 0;
    if (st.st_gid == reader.gid
        || std::find(reader.groups.begin(), reader.groups.end(), st.st_gid) != reader.groups.end())
        return (st.st_mode & (ownerBit >> 3)) != 0;
    return (st.st_mode & (ownerBit >> 6)) != 0;
}

// Opens the folder that holds the last component of `path`, walking from
// "/" one component at a time and refusing every link on the way. *name
// gets the last component. Invalid descriptor (errno set) on failure.
Fd openParent(const std::string &path, std::string *name, const rootfs::Reader *reader = nullptr)
{
    if (path.empty() || path[0] != '/') {
        errno = EINVAL;
        return Fd();
    }
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < path.size()) {
        const size_t next = path.find('/', at);
        const std::string part = path.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next == std::string::npos ? path.size() : next + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            errno = EINVAL;
            return Fd();
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        errno = EINVAL;
        return Fd();
    }
    Fd dir(::open("/", kDirFlags));
    for (size_t i = 0; dir.ok() && i + 1 < parts.size(); ++i) {
        // Root goes no way that the reader could not go.
        struct stat st;
        if (reader && (::fstat(dir.get(), &st) != 0 || !readerMay(*reader, st, S_IXUSR))) {
            errno = EACCES;
            return Fd();
        }
        dir.reset(::openat(dir.get(), parts[i].c_str(), kDirFlags));
    }
    struct stat last;
    if (reader && dir.ok() && (::fstat(dir.get(), &last) != 0 || !readerMay(*reader, last, S_IXUSR))) {
        errno = EACCES;
        return Fd();
    }
    *name = parts.back();
    return dir;
}

// chmod on what an O_PATH descriptor refers to. fchmod() refuses O_PATH
// descriptors; the descriptor's /proc entry reaches the same inode, whatever
// has happened to its name since it was opened.
int chmodFd(int fd, mode_t mode)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::chmod(self.c_str(), mode);
}

// --- modes ------------------------------------------------------------------

struct Clause {
    mode_t who;   // bits the clause may touch
    char op;      // '+', '-', '='
    mode_t bits;  // r, w, x for every class, masked by who
    bool searchX; // X: search/execute only for folders and items someone may run
};

struct Mode {
    bool octal = false;
    mode_t value = 0;
    std::vector<Clause> clauses;
};

bool parseMode(const std::string &text, Mode *mode)
{
    if (!text.empty() && text.find_first_not_of("01234567") == std::string::npos && text.size() <= 4) {
        mode->octal = true;
        mode->value = mode_t(strtoul(text.c_str(), nullptr, 8));
        return true;
    }
    size_t i = 0;
    while (i < text.size()) {
        Clause c{0, 0, 0, false};
        for (; i < text.size() && strchr("ugoa", text[i]); ++i)
            c.who |= text[i] == 'u' ? 04700 : text[i] == 'g' ? 02070 : text[i] == 'o' ? 01007 : 07777;
        if (c.who == 0)
            c.who = 07777;
        if (i >= text.size() || !strchr("+-=", text[i]))
            return false;
        c.op = text[i++];
        for (; i < text.size() && strchr("rwxX", text[i]); ++i) {
            if (text[i] == 'r')
                c.bits |= 0444;
            else if (text[i] == 'w')
                c.bits |= 0222;
            else if (text[i] == 'x')
                c.bits |= 0111;
            else
                c.searchX = true;
        }
        mode->clauses.push_back(c);
        if (i < text.size()) {
            if (text[i] != ',')
                return false;
            ++i;
        }
    }
    return !mode->clauses.empty();
}

mode_t applyMode(const Mode &mode, const struct stat &st)
{
    if (mode.octal)
        return mode.value;
    mode_t m = st.st_mode & 07777;
    for (const Clause &c : mode.clauses) {
        mode_t bits = c.bits;
        if (c.searchX && (S_ISDIR(st.st_mode) || (st.st_mode & 0111)))
            bits |= 0111;
        bits &= c.who & 0777;
        if (c.op == '+')
            m |= bits;
        else if (c.op == '-')
            m &= ~bits;
        else
            m = (m & ~(c.who & 0777)) | bits;
    }
    return m;
}

// --- the walk -----------------------------------------------------------------

struct Walk {
    bool recursive = false;
    bool entries = false;
    std::vector<uid_t> keptUids;
    // The change; receives an O_PATH descriptor of a non-link and its status.
    bool (*change)(int fd, const struct stat &st, const Walk &walk) = nullptr;
    Mode mode;
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
};

bool changeMode(int fd, const struct stat &st, const Walk &walk)
{
    const mode_t wanted = applyMode(walk.mode, st);
    return wanted == (st.st_mode & 07777) || chmodFd(fd, wanted) == 0;
}

bool changeOwner(int fd, const struct stat &st, const Walk &walk)
{
    if ((walk.uid == uid_t(-1) || st.st_uid == walk.uid) && st.st_gid == walk.gid)
        return true;
    // Changing the owner clears set-id bits; chown(1) does the same.
    return ::fchownat(fd, "", walk.uid, walk.gid, AT_EMPTY_PATH) == 0;
}

// Applies the walk's change to the entry `name` of the open folder `dir`,
// and below it when recursive. A link is never changed nor followed.
void walkItem(int dir, const char *name, const std::string &shown, const Walk &walk, bool named = false)
{
    Fd item(::openat(dir, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!item.ok() || ::fstat(item.get(), &st) != 0) {
        fail(shown, errno);
        return;
    }
    if (S_ISLNK(st.st_mode))
        return;
    // A file below the named item that has other names too (a hard link,
    // which whoever may write the tree can make to a file of someone
    // else's where the system allows it) is not the tree's: changing it
    // would change that file, wherever it lies.
    if (!named && !S_ISDIR(st.st_mode) && st.st_nlink > 1)
        return;
    // What the command names is changed whoever owns it; the kept owners'
    // items are those below it.
    if (!named && std::find(walk.keptUids.begin(), walk.keptUids.end(), st.st_uid) != walk.keptUids.end())
        return;
    if (!walk.change(item.get(), st, walk))
        fail(shown, errno);
    if (!walk.recursive || !S_ISDIR(st.st_mode))
        return;
    // The folder to read must be the one just changed: one swapped in since
    // (a link, or another folder) is not entered.
    Fd sub(::openat(dir, name, kDirFlags));
    struct stat again;
    if (!sub.ok() || ::fstat(sub.get(), &again) != 0 || again.st_dev != st.st_dev || again.st_ino != st.st_ino) {
        fail(shown, sub.ok() ? ESTALE : errno);
        return;
    }
    DIR *listing = ::fdopendir(::dup(sub.get()));
    if (!listing) {
        fail(shown, errno);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, ".."))
            continue;
        walkItem(sub.get(), entry->d_name, shown + "/" + entry->d_name, walk);
    }
    ::closedir(listing);
}

int runWalk(const std::string &path, const Walk &walk)
{
    std::string name;
    Fd parent = openParent(path, &name);
    if (!parent.ok()) {
        fail(path, errno);
        return 1;
    }
    if (!walk.entries) {
        walkItem(parent.get(), name.c_str(), path, walk, true);
        return g_failed ? 1 : 0;
    }
    Fd folder(::openat(parent.get(), name.c_str(), kDirFlags));
    DIR *listing = folder.ok() ? ::fdopendir(::dup(folder.get())) : nullptr;
    if (!listing) {
        fail(path, errno);
        return 1;
    }
    while (const dirent *entry = ::readdir(listing)) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, ".."))
            continue;
        struct stat st;
        if (::fstatat(folder.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
            continue;
        if (walk.mode.octal && (st.st_mode & 07777) == walk.mode.value)
            continue;
        walkItem(folder.get(), entry->d_name, path + "/" + entry->d_name, walk);
    }
    ::closedir(listing);
    return g_failed ? 1 : 0;
}

bool lookUpUser(const std::string &name, uid_t *uid, gid_t *gid)
{
    const passwd *pw = ::getpwnam(name.c_str());
    if (!pw)
        return false;
    *uid = pw->pw_uid;
    if (gid)
        *gid = pw->pw_gid;
    return true;
}

// --- removal and copies ----------------------------------------------------------

// Removes the entry `name` of the open folder `dir`: a folder with all it
// holds (entered by descriptor), anything else (a link too) by unlinking it.
bool removeAt(int dir, const char *name)
{
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        Fd sub(::openat(dir, name, kDirFlags));
        if (sub.ok()) {
            DIR *listing = ::fdopendir(::dup(sub.get()));
            if (listing) {
                while (const dirent *entry = ::readdir(listing))
                    if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, ".."))
                        removeAt(sub.get(), entry->d_name);
                ::closedir(listing);
            }
        }
        return ::unlinkat(dir, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
    }
    return ::unlinkat(dir, name, 0) == 0 || errno == ENOENT;
}

bool copyBytes(int in, int out)
{
    char block[65536];
    for (;;) {
        ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (const char *p = block; n > 0;) {
            const ssize_t w = ::write(out, p, size_t(n));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            p += w;
            n -= w;
        }
    }
}

// How one install copies: the named item's kind, whose read rights it keeps
// to, and who decides on the copy of a named file.
struct CopyRules {
    rootfs::Kind kind = rootfs::Kind::Data;
    const rootfs::Reader *reader = nullptr;
    const rootfs::Acceptance *accept = nullptr;
};

// Why the last copy was not taken, when its acceptance said so.
std::string g_refusal;

// Copies the item `srcName` of the open folder `srcDir` to the new entry
// `dstName` of the open folder `dstDir`, which must not exist yet: the
// named item (`named`) as the rules' kind, what lies below it as a bundle's
// items. Modification times are kept (as cp -p keeps them, so the next
// start's newer test finds the copy current); the mode is the kind's, never
// the source's; the owner is root's, the caller's. Each file and folder is
// taken only when the reader may read it.
bool copyAt(int srcDir, const char *srcName, int dstDir, const char *dstName, const CopyRules &rules, bool named)
{
    struct stat st;
    if (::fstatat(srcDir, srcName, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP; // a component holds no links: one here was planted
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        if (named && rules.kind == rootfs::Kind::Folder) {
            errno = ENOTDIR;
            return false;
        }
        // What is read is what was looked at: an item swapped in since the
        // look (another file, a link) is not copied.
        Fd in(::openat(srcDir, srcName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened;
        if (!in.ok() || ::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev
            || opened.st_ino != st.st_ino) {
            if (in.ok())
                errno = ESTALE;
            return false;
        }
        if (rules.reader && !readerMay(*rules.reader, opened, S_IRUSR)) {
            errno = EACCES;
            return false;
        }
        const bool program = named ? rules.kind == rootfs::Kind::Program : (opened.st_mode & 0111) != 0;
        // Root's own copy, 0600 until it is what it should be.
        Fd out(::openat(dstDir, dstName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.ok() || !copyBytes(in.get(), out.get()))
            return false;
        if (named && rules.accept && *rules.accept) {
            g_refusal = (*rules.accept)(out.get());
            if (!g_refusal.empty()) {
                errno = EPERM;
                return false;
            }
        }
        return ::fchmod(out.get(), program ? rootfs::kProgramMode : rootfs::kDataMode) == 0
            && ::futimens(out.get(), times) == 0;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = EINVAL; // devices, pipes and sockets are no components
        return false;
    }
    if (named && rules.kind != rootfs::Kind::Folder) {
        errno = EISDIR;
        return false;
    }
    Fd in(::openat(srcDir, srcName, kDirFlags));
    struct stat opened;
    if (!in.ok() || ::fstat(in.get(), &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        if (in.ok())
            errno = ESTALE;
        return false;
    }
    if (rules.reader && (!readerMay(*rules.reader, opened, S_IRUSR) || !readerMay(*rules.reader, opened, S_IXUSR))) {
        errno = EACCES;
        return false;
    }
    if (::mkdirat(dstDir, dstName, 0700) != 0)
        return false;
    Fd out(::openat(dstDir, dstName, kDirFlags));
    if (!out.ok())
        return false;
    DIR *listing = ::fdopendir(::dup(in.get()));
    if (!listing)
        return false;
    bool ok = true;
    // One refusal ends the copy: a tree that holds a file its user could not
    // read is not copied at all.
    while (const dirent *entry = ok ? ::readdir(listing) : nullptr) {
        if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, ".."))
            continue;
        ok = copyAt(in.get(), entry->d_name, out.get(), entry->d_name, rules, false);
    }
    const int err = errno;
    ::closedir(listing);
    if (!ok) {
        errno = err;
        return false;
    }
    // The folder's own time last: adding its entries changed it.
    return ::fchmod(out.get(), rootfs::kProgramMode) == 0 && ::futimens(out.get(), times) == 0;
}

// Puts the entry `fresh` of `dir` in place of `name`: in one rename when
// nothing is there, else by exchanging the two and removing the old one.
bool putInPlace(int dir, const std::string &fresh, const std::string &name)
{
    if (::renameat2(dir, fresh.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    if (::renameat2(dir, fresh.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0)
        return false;
    return removeAt(dir, fresh.c_str());
}

std::string freshName(const std::string &name, const char *kind)
{
    return "." + name + ".cardovel-" + kind + "." + std::to_string(long(::getpid()));
}

int install(const std::string &source, const std::string &path, const CopyRules &rules)
{
    std::string name;
    Fd parent = openParent(path, &name);
    if (!parent.ok()) {
        fail(path, errno);
        return 1;
    }
    // The source is the running bundle's, a folder of the user who runs the
    // application, who may change it while root reads: it is walked like
    // PATH, and a link on the way or inside it ends the copy.
    std::string sourceName;
    Fd srcDir = openParent(source, &sourceName, rules.reader);
    if (!srcDir.ok()) {
        fail(source, errno);
        return 1;
    }
    const std::string fresh = freshName(name, "new");
    removeAt(parent.get(), fresh.c_str());
    g_refusal.clear();
    if (!copyAt(srcDir.get(), sourceName.c_str(), parent.get(), fresh.c_str(), rules, true)) {
        if (g_refusal.empty()) {
            fail(source, errno);
        } else {
            fprintf(stderr, "cardovel-rootfs %s: %s: %s\n", g_verb, source.c_str(), g_refusal.c_str());
            g_failed = true;
        }
        removeAt(parent.get(), fresh.c_str());
        return 1;
    }
    if (!putInPlace(parent.get(), fresh, name)) {
        fail(path, errno);
        removeAt(parent.get(), fresh.c_str());
        return 1;
    }
    return 0;
}

int makeFolder(const std::string &modeText, const std::string &owner, const std::string &path)
{
    Mode mode;
    const size_t colon = owner.find(':');
    if (!parseMode(modeText, &mode) || !mode.octal || colon == std::string::npos)
        return 2;
    uid_t uid;
    gid_t primary;
    const group *gr = ::getgrnam(owner.substr(colon + 1).c_str());
    if (!lookUpUser(owner.substr(0, colon), &uid, &primary) || !gr) {
        fail(owner, ENOENT);
        return 1;
    }
    std::string name;
    Fd parent = openParent(path, &name);
    if (!parent.ok()) {
        fail(path, errno);
        return 1;
    }
    // Made private first: the folder is root's until it has its owner and
    // mode, so no one can put anything into it in between.
    if (::mkdirat(parent.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(path, errno);
        return 1;
    }
    Fd folder(::openat(parent.get(), name.c_str(), kDirFlags));
    if (!folder.ok() || ::fchown(folder.get(), uid, gr->gr_gid) != 0 || ::fchmod(folder.get(), mode.value) != 0) {
        fail(path, errno);
        return 1;
    }
    return 0;
}

int removeItem(const std::string &path)
{
    std::string name;
    Fd parent = openParent(path, &name);
    if (!parent.ok() || !removeAt(parent.get(), name.c_str())) {
        fail(path, errno);
        return 1;
    }
    return 0;
}

int removeEmptyFolder(const std::string &path)
{
    std::string name;
    Fd parent = openParent(path, &name);
    if (!parent.ok()) {
        if (errno == ENOENT)
            return 0;
        fail(path, errno);
        return 1;
    }
    struct stat st;
    if (::fstatat(parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return 0;
        fail(path, errno);
        return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
        fail(path, ENOTDIR);
        return 1;
    }
    // The kernel refuses a folder that holds anything: what another program
    // keeps there is never touched.
    if (::unlinkat(parent.get(), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT && errno != ENOTEMPTY
        && errno != EEXIST) {
        fail(path, errno);
        return 1;
    }
    return 0;
}

int makeLink(const std::string &target, const std::string &path)
{
    std::string name;
    Fd parent = openParent(path, &name);
    if (!parent.ok()) {
        fail(path, errno);
        return 1;
    }
    char current[4096];
    const ssize_t n = ::readlinkat(parent.get(), name.c_str(), current, sizeof current - 1);
    if (n >= 0 && std::string(current, size_t(n)) == target)
        return 0;
    const std::string fresh = freshName(name, "link");
    removeAt(parent.get(), fresh.c_str());
    if (::symlinkat(target.c_str(), parent.get(), fresh.c_str()) != 0 || !putInPlace(parent.get(), fresh, name)) {
        fail(path, errno);
        removeAt(parent.get(), fresh.c_str());
        return 1;
    }
    return 0;
}

// --- access ACL ------------------------------------------------------------------

// The kernel's binary form of a POSIX ACL (system.posix_acl_access).
constexpr uint32_t kAclVersion = 2;
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;
struct AclEntry {
    uint16_t tag;
    uint16_t perm;
    uint32_t id;
};

// Sets the folder PATH's access ACL to its present entries less USER's,
// plus USER's with read, write and search when `give` holds. A folder with
// no ACL of its own starts from the three entries its mode stands for.
int changeUserEntry(const std::string &user, const std::string &path, bool give)
{
    uid_t uid;
    if (!lookUpUser(user, &uid, nullptr)) {
        if (!give)
            return 0; // a user the system does not know has no entry
        fail(user, ENOENT);
        return 1;
    }
    std::string name;
    Fd parent = openParent(path, &name);
    Fd folder(parent.ok() ? ::openat(parent.get(), name.c_str(), kDirFlags) : -1);
    struct stat st;
    if (!folder.ok() || ::fstat(folder.get(), &st) != 0) {
        fail(path, errno);
        return 1;
    }
    // The entries already there (other named users and groups stay), or
    // the three that the mode stands for.
    std::vector<AclEntry> entries;
    bool hadEntry = false;
    std::vector<char> raw(4096);
    const ssize_t size = ::fgetxattr(folder.get(), "system.posix_acl_access", raw.data(), raw.size());
    if (size >= ssize_t(sizeof(uint32_t)) && (size_t(size) - 4) % sizeof(AclEntry) == 0) {
        for (size_t at = 4; at < size_t(size); at += sizeof(AclEntry)) {
            AclEntry e;
            memcpy(&e, raw.data() + at, sizeof e);
            if (e.tag == kUser && e.id == uid)
                hadEntry = true;
            else if (e.tag != kMask)
                entries.push_back(e);
        }
    } else {
        entries = {{kUserObj, uint16_t((st.st_mode >> 6) & 7), uint32_t(-1)},
                   {kGroupObj, uint16_t((st.st_mode >> 3) & 7), uint32_t(-1)},
                   {kOther, uint16_t(st.st_mode & 7), uint32_t(-1)}};
    }
    if (!give && !hadEntry)
        return 0;
    if (give)
        entries.push_back({kUser, 7, uid});
    // A mask only where named entries remain: without them the ACL is the
    // mode's three entries, and the group entry's bits are the mode's again.
    bool named = false;
    uint16_t mask = 0;
    for (const AclEntry &e : entries) {
        if (e.tag == kUser || e.tag == kGroup)
            named = true;
        // Everything the group class is given, as setfacl computes it.
        if (e.tag == kUser || e.tag == kGroupObj || e.tag == kGroup)
            mask |= e.perm;
    }
    if (!named) {
        // The mode alone says it all: the extended ACL goes.
        if (::fremovexattr(folder.get(), "system.posix_acl_access") != 0 && errno != ENODATA) {
            fail(path, errno);
            return 1;
        }
        for (const AclEntry &e : entries)
            if (e.tag == kGroupObj && ::fchmod(folder.get(), (st.st_mode & 07707) | mode_t(e.perm << 3)) != 0) {
                fail(path, errno);
                return 1;
            }
        return 0;
    }
    entries.push_back({kMask, mask, uint32_t(-1)});
    // The kernel wants the entries ordered by tag, then by id.
    std::sort(entries.begin(), entries.end(), [](const AclEntry &a, const AclEntry &b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    std::vector<char> out(4 + entries.size() * sizeof(AclEntry));
    memcpy(out.data(), &kAclVersion, 4);
    memcpy(out.data() + 4, entries.data(), entries.size() * sizeof(AclEntry));
    if (::fsetxattr(folder.get(), "system.posix_acl_access", out.data(), out.size(), 0) != 0) {
        fail(path, errno);
        return 1;
    }
    return 0;
}

int usage()
{
    fprintf(stderr, "usage: cardovel-rootfs chmod [-R] [--entries] [--keep-owner USER]... MODE PATH\n"
                    "       cardovel-rootfs chown [-R] [--keep-owner USER]... [USER]:GROUP PATH\n"
                    "       cardovel-rootfs mkdir MODE USER:GROUP PATH\n"
                    "       cardovel-rootfs install SOURCE PATH | remove PATH | rmdir PATH | link TARGET PATH\n"
                    "       cardovel-rootfs grant USER PATH | revoke USER PATH\n"
                    "       cardovel-rootfs serve MARKER\n");
    return 2;
}

// One step: its verb and its arguments, as on the command line.
int runStep(const std::vector<std::string> &words)
{
    if (words.empty())
        return usage();
    g_verb = words[0].c_str();
    g_failed = false;
    const std::string &verb = words[0];
    const std::vector<std::string> args(words.begin() + 1, words.end());

    if (verb == "chmod" || verb == "chown") {
        Walk walk;
        size_t i = 0;
        for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
            if (args[i] == "-R")
                walk.recursive = true;
            else if (args[i] == "--entries" && verb == "chmod")
                walk.entries = true;
            else if (args[i] == "--keep-owner" && i + 1 < args.size()) {
                // An unknown user owns nothing: nothing is kept.
                uid_t kept;
                if (lookUpUser(args[++i], &kept, nullptr))
                    walk.keptUids.push_back(kept);
            } else
                return usage();
        }
        if (args.size() - i != 2)
            return usage();
        if (verb == "chmod") {
            if (!parseMode(args[i], &walk.mode) || (walk.entries && !walk.mode.octal))
                return usage();
            walk.change = changeMode;
        } else {
            const std::string owner = args[i];
            const size_t colon = owner.find(':');
            if (colon == std::string::npos)
                return usage();
            gid_t primary;
            const group *gr = ::getgrnam(owner.substr(colon + 1).c_str());
            if ((colon > 0 && !lookUpUser(owner.substr(0, colon), &walk.uid, &primary)) || !gr) {
                fail(owner, ENOENT);
                return 1;
            }
            walk.gid = gr->gr_gid;
            walk.change = changeOwner;
        }
        return runWalk(args[i + 1], walk);
    }
    if (verb == "mkdir" && args.size() == 3) {
        const int status = makeFolder(args[0], args[1], args[2]);
        return status == 2 ? usage() : status;
    }
    if (verb == "install" && args.size() == 2) {
        // Run by hand, the kind is the source's: a folder is a bundle's, a
        // file that anyone may run a program, any other file data.
        struct stat st;
        CopyRules rules;
        if (::lstat(args[0].c_str(), &st) == 0)
            rules.kind = S_ISDIR(st.st_mode) ? rootfs::Kind::Folder
                : (st.st_mode & 0111)        ? rootfs::Kind::Program
                                             : rootfs::Kind::Data;
        return install(args[0], args[1], rules);
    }
    if (verb == "remove" && args.size() == 1)
        return removeItem(args[0]);
    if (verb == "rmdir" && args.size() == 1)
        return removeEmptyFolder(args[0]);
    if (verb == "link" && args.size() == 2)
        return makeLink(args[0], args[1]);
    if (verb == "grant" && args.size() == 2)
        return changeUserEntry(args[0], args[1], true);
    if (verb == "revoke" && args.size() == 2)
        return changeUserEntry(args[0], args[1], false);
    return usage();
}

// Reads exactly `count` bytes from standard input; false at its end or on
// an error.
bool readExactly(char *buffer, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::read(0, buffer, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        count -= size_t(n);
    }
    return true;
}

// A decimal number on a line of its own, read one byte at a time so that
// nothing after the line is taken. -1 at the end of the input; -2 for
// anything else than a number up to `limit`.
long readNumberLine(long limit)
{
    long value = 0;
    int digits = 0;
    for (;;) {
        char c;
        if (!readExactly(&c, 1))
            return digits == 0 ? -1 : -2;
        if (c == '\n')
            return digits == 0 ? -2 : value;
        if (c < '0' || c > '9' || ++digits > 9)
            return -2;
        value = value * 10 + (c - '0');
        if (value > limit)
            return -2;
    }
}

bool writeText(const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(1, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Words in one request and bytes in one word: far above any step's.
constexpr long kMaxWords = 64;
constexpr long kMaxWordBytes = 64 * 1024;

// One request from standard input into *words: 1 when one was read, 0 at the
// end of the input or for a request of no words, -1 for anything that is not
// a request.
int readRequest(std::vector<std::string> *words)
{
    words->clear();
    const long count = readNumberLine(kMaxWords);
    if (count == -1 || count == 0)
        return 0;
    if (count < 0)
        return -1;
    for (long i = 0; i < count; ++i) {
        const long length = readNumberLine(kMaxWordBytes);
        if (length < 0)
            return -1;
        std::string word(size_t(length), '\0');
        if (length > 0 && !readExactly(&word[0], size_t(length)))
            return -1;
        words->push_back(std::move(word));
    }
    return 1;
}

// Not in the broker, which answers its requests in frames of its own.
[[maybe_unused]] int serve(const std::string &marker)
{
    if (marker.empty() || marker.find_first_of(" \n") != std::string::npos)
        return usage();
    if (!writeText(marker + " ready\n"))
        return 1;
    for (;;) {
        std::vector<std::string> words;
        if (const int got = readRequest(&words); got <= 0)
            return got == 0 ? 0 : 2;
        ::umask(022);
        const int status = runStep(words);
        if (!writeText(marker + ' ' + std::to_string(status) + '\n'))
            return 1;
    }
}

} // namespace

namespace rootfs {

int step(const std::vector<std::string> &words)
{
    ::umask(022);
    return runStep(words);
}

int install(const std::string &source, const std::string &path, Kind kind, const Reader *reader,
            const Acceptance &accept)
{
    ::umask(022);
    g_verb = "install";
    g_failed = false;
    CopyRules rules;
    rules.kind = kind;
    rules.reader = reader;
    rules.accept = &accept;
    return ::install(source, path, rules);
}

bool readWhole(int fd, std::string *content, size_t limit)
{
    content->clear();
    char block[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block, sizeof block, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        content->append(block, size_t(n));
        at += n;
        if (content->size() > limit)
            return false;
    }
}

bool readFile(const std::string &path, const Reader *reader, std::string *content, size_t limit)
{
    std::string name;
    Fd parent = openParent(path, &name, reader);
    Fd in(parent.ok() ? ::openat(parent.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    struct stat st;
    if (!in.ok() || ::fstat(in.get(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || (reader && !readerMay(*reader, st, S_IRUSR))) {
        errno = EACCES;
        return false;
    }
    return readWhole(in.get(), content, limit);
}

int readRequest(std::vector<std::string> *words)
{
    return ::readRequest(words);
}

} // namespace rootfs

#ifndef CARDOVEL_ROOTFS_STEP_ONLY
int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    ::umask(022);
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words[0] == "serve")
        return words.size() == 2 ? serve(words[1]) : usage();
    return runStep(words);
}
#endif
