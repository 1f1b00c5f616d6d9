// Where this machine's CUPS keeps its backends when CUPS_SERVERBIN is not
// set (cups-config --serverbin at build time).
#ifndef ZELT_CUPS_SERVERBIN
#define ZELT_CUPS_SERVERBIN "/usr/lib/cups"
#endif
#include "jobhandoff.h"

#include "messages.h"
#include "resolve.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zelt {
namespace {

// Fixed names that peers know: the job log in the support folder's Debug
// folder, and the job copy in the support folder.
constexpr const char *kLogFolder = "Debug";
constexpr const char *kLogName = "dil.txt";
constexpr const char *kCopyName = "pcxtmp.pdf";

bool writeAll(int fd, const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

ssize_t readSome(int fd, void *buf, size_t size)
{
    ssize_t n;
    do
        n = read(fd, buf, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Creates a new, empty file under a fixed name in the folder `dirFd`,
// without ever opening an existing entry: the folder is writable by the
// printer administrators as well as by us, so an entry under the fixed name
// may be a link that someone else planted. The file is made under a fresh name with O_EXCL and
// later renamed over the fixed name (renaming replaces a link, it does not
// follow it). Returns the open descriptor and the temporary name, or -1.
int createPrivate(int dirFd, const char *fixedName, mode_t mode, std::string &tempName)
{
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[256];
        snprintf(name, sizeof name, ".%s.%ld.%u.%ld", fixedName, long(getpid()), counter++,
                 long(time(nullptr)) ^ long(clock()));
        const int fd = openat(dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode);
        if (fd >= 0) {
            fchmod(fd, mode);  // regardless of the umask the scheduler gave us
            tempName = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Opens a folder by path for *at() calls. The last component must not be a
// symbolic link (the Debug folder sits inside a folder every user may write).
int openFolder(const std::string &path)
{
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The job log: lines ending in CR LF, or nothing when it cannot be made.
class JobLog {
public:
    // Creates the log afresh under its fixed name. A job that runs at the
    // same time on another queue renames its own log over the name; each job
    // keeps writing its own file, so the lines of two jobs never mix.
    explicit JobLog(const std::string &supportDir)
    {
        const int base = openFolder(supportDir);
        if (base < 0)
            return;
        const int dir = openat(base, kLogFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(base);
        if (dir < 0)
            return;
        std::string temp;
        // The log names jobs and printers: the scheduler's user's alone.
        const int fd = createPrivate(dir, kLogName, 0600, temp);
        if (fd >= 0 && renameat(dir, temp.c_str(), dir, kLogName) != 0) {
            unlinkat(dir, temp.c_str(), 0);
            ::close(dir);
            ::close(fd);
            return;
        }
        ::close(dir);
        if (fd >= 0)
            m_file = fdopen(fd, "w");
    }
    ~JobLog() { close(); }

    void line(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!m_file)
            return;
        va_list ap;
        va_start(ap, format);
        vfprintf(m_file, format, ap);
        va_end(ap);
        fputs("\r\n", m_file);
        fflush(m_file);
    }

    void close()
    {
        if (m_file)
            fclose(m_file);
        m_file = nullptr;
    }

private:
    FILE *m_file = nullptr;
};

// Makes the job copy: a new private file, filled from `jobFd` and then
// renamed over the fixed name, so the name always shows one whole job.
// With `keepName` false the file loses its name as soon as it is made: the
// backend still reads it through the descriptor, and it is gone when the
// job ends. Returns the copy's descriptor, left open for the real backend,
// or -1 when no copy could be made. *written is false when the copy was
// begun but a write failed (disk full): the job has then been read, at least
// in part. *error gets the reason of a failure (an errno value).
int makeJobCopy(const std::string &supportDir, int jobFd, bool keepName, bool *written, int *error)
{
    *written = true;
    const int dir = openFolder(supportDir);
    if (dir < 0) {
        *error = errno;
        return -1;
    }
    std::string temp;
    // Job data is private to the job's owner; only the backend reads it.
    const int fd = createPrivate(dir, kCopyName, 0600, temp);
    if (fd < 0) {
        *error = errno;
        close(dir);
        return -1;
    }
    if (!keepName)
        unlinkat(dir, temp.c_str(), 0);
    // A copy cut short by a failed write would print a truncated job.
    errno = EIO;
    if (!copyWithMarker(jobFd, fd)
        || (keepName && renameat(dir, temp.c_str(), dir, kCopyName) != 0)) {
        *error = errno;
        *written = false;
        if (keepName)
            unlinkat(dir, temp.c_str(), 0);
        close(dir);
        close(fd);
        return -1;
    }
    close(dir);
    return fd;
}

// A job sent raw (lpr -l, lp -o raw) is the printer's own command language,
// which the sender wrote for the printer alone: a printer's network settings
// with their Wi-Fi key, for one. Such a job's copy keeps no name.
bool isRawJob()
{
    const char *type = getenv("CONTENT_TYPE");
    return type && strcmp(type, "application/vnd.cups-raw") == 0;
}

[[noreturn]] void execBackend(std::vector<char *> &args, JobLog &log, const char *ownScheme,
                              const char *jobFileShown)
{
    g_jobCanceled = -1;

    // The queue's device URI, where libcups' backends look for it.
    const char *given = getenv("DEVICE_URI");
    if (!given && args[0] && strchr(args[0], ':'))
        given = args[0];
    ServiceRef service;
    const UriKind kind = given ? parseServiceUri(given, &service) : UriKind::Plain;
    if (kind == UriKind::Malformed) {
        logf("ERROR: Device URI \"%s\" does not name a DNS-SD service.\n", given);
        exit(1);
    }

    std::string uri;
    for (;;) {
        if (given && kind == UriKind::Plain) {
            uri = given;
            break;
        }
        // An attempt and the wait after it take kResolveRetrySeconds together,
        // so the message comes at that pace however long the daemon took.
        const time_t began = time(nullptr);
        if (given) {
            if (auto resolved = resolveService(service)) {
                uri = *resolved;
                break;
            }
        }
        logFilter("INFO", "Unable to locate printer.");
        const time_t spent = time(nullptr) - began;
        if (spent >= 0 && spent < time_t(kResolveRetrySeconds))
            sleep(kResolveRetrySeconds - unsigned(spent));
        if (getenv("CLASS"))
            exit(1);
    }

    std::string scheme = uri.substr(0, uri.find(':'));
    if (scheme.size() > 1023)
        scheme.resize(1023);
    // A URI of our own scheme whose host names no DNS-SD service comes back
    // unresolved; running ourselves again would loop forever.
    if (scheme == ownScheme) {
        logf("ERROR: Device URI \"%s\" does not name a DNS-SD service.\n", uri.c_str());
        exit(1);
    }
    // The scheme becomes a file name in the backend folder.
    if (!isValidScheme(scheme)) {
        logf("ERROR: Device URI \"%s\" has no valid scheme.\n", uri.c_str());
        exit(1);
    }

    const char *serverbin = getenv("CUPS_SERVERBIN");
    const std::string backend =
        std::string(serverbin ? serverbin : ZELT_CUPS_SERVERBIN) + "/backend/" + scheme;

    setenv("DEVICE_URI", uri.c_str(), 1);
    std::string argv0 = uri;
    args[0] = &argv0[0];

    logf("DEBUG: Executing backend \"%s\"...\n", backend.c_str());
    log.line("%s", uri.c_str());
    log.line("%s", scheme.c_str());
    log.line("%s", backend.c_str());
    log.line("arg %s", jobFileShown);
    log.close();

    execv(backend.c_str(), args.data());
    logf("ERROR: Unable to execute backend \"%s\": %s\n", backend.c_str(), strerror(errno));
    exit(4);
}

} // namespace

bool isValidScheme(const std::string &scheme)
{
    if (scheme.empty() || !isalpha(static_cast<unsigned char>(scheme[0])))
        return false;
    for (unsigned char c : scheme)
        if (!isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

bool copyWithMarker(int in, int out)
{
    // The head: up to 20 bytes, read until full so a pipe that delivers a
    // few bytes at a time still gives the whole head.
    char head[kHeadSize];
    size_t got = 0;
    while (got < kHeadSize) {
        const ssize_t n = readSome(in, head + got, kHeadSize - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }

    const size_t searchEnd = std::find(head, head + got, '\0') - head;
    const char *lineEnd = nullptr;
    size_t firstLine = 0;
    for (size_t i = 0; i + 1 < searchEnd; ++i)
        if (head[i] == '\r' && head[i + 1] == '\n') {
            lineEnd = "\r\n";
            firstLine = i + 2;
            break;
        }
    if (!lineEnd)
        if (const void *lf = memchr(head, '\n', searchEnd)) {
            lineEnd = "\n";
            firstLine = static_cast<const char *>(lf) - head + 1;
        }
    if (!lineEnd)
        if (const void *cr = memchr(head, '\r', searchEnd)) {
            lineEnd = "\r";
            firstLine = static_cast<const char *>(cr) - head + 1;
        }

    bool ok = true;
    if (lineEnd) {
        const std::string marker = std::string("%%%%{}") + lineEnd;
        ok = writeAll(out, head, firstLine) && writeAll(out, marker.data(), marker.size())
             && writeAll(out, head + firstLine, got - firstLine);
    } else {
        logf("DEBUG: No line end in the first %zu bytes of the job; copied without marker.\n",
             got);
        ok = writeAll(out, head, got);
    }

    char block[kCopyBlock];
    for (;;) {
        const ssize_t n = readSome(in, block, sizeof block);
        if (n <= 0)
            break;
        if (ok)
            ok = writeAll(out, block, size_t(n));
    }
    return ok;
}

int runJob(int argc, char **argv, const Config &config)
{
    std::vector<char *> args(argv, argv + argc);
    // CUPS gives no job file when a filter runs first: the job is on standard input.
    const bool fromStdin = argc < 7;
    const char *jobArg = fromStdin ? "" : argv[6];

    JobLog log(config.supportDir);
    log.line("in");
    log.line("arg %s", jobArg);

    int jobFd = 0;
    if (!fromStdin && (jobFd = open(jobArg, O_RDONLY | O_CLOEXEC)) < 0) {
        logError("ERROR", "Unable to open print file");
        return 1;
    }
    log.line("in");
    log.line("arg %s", jobArg);

    const std::string copyPath = config.supportDir + "/" + kCopyName;
    // The real backend reads the copy through our descriptor, not through the
    // fixed name: a job on another queue may already have put its own copy
    // under that name by the time the backend opens it.
    std::string copyArg;
    bool written = true;
    int copyError = 0;
    const int copyFd = makeJobCopy(config.supportDir, jobFd, !isRawJob(), &written, &copyError);
    if (copyFd < 0 && !written && fromStdin) {
        // Standard input has been read and cannot be read again.
        logf("ERROR: Unable to write the job copy \"%s\".\n", copyPath.c_str());
        return 1;
    }
    if (copyFd < 0) {
        // The job still prints, but without its marker line: said where the
        // administrator looks (the scheduler's log), not only in a job log
        // that may be just as impossible to write.
        logf("WARNING: Unable to create the job copy \"%s\": %s\n", copyPath.c_str(), strerror(copyError));
        // The real backend reads the job file itself (from its start).
        log.line("no temp %d", 0);
    } else {
        copyArg = "/dev/fd/" + std::to_string(copyFd);
        fcntl(copyFd, F_SETFD, 0);  // keep it open across exec
        if (!fromStdin)
            close(jobFd);
        log.line("%s", copyPath.c_str());
        log.line("arg %s", jobArg);
        if (fromStdin)
            args.push_back(&copyArg[0]);
        else
            args[6] = &copyArg[0];
    }
    args.push_back(nullptr);

    execBackend(args, log, config.scheme, copyFd < 0 ? jobArg : copyPath.c_str());
}

} // namespace zelt
