/*
 * rastertovarnholt: the suite's CUPS filter for thermal label printers.
 *
 *     rastertovarnholt job-id user title copies options [file]
 *
 * It reads the job (a PDF, from the file or standard input), the queue's PPD
 * (PPD in the environment) and the job's options (argument 5, each in place
 * of the PPD's default), renders every page as it prints (annotations and
 * optional content by their print settings) at the printer's resolution with
 * poppler, turns it into one bit per dot, and writes the labels to standard
 * output in the printer's language: ZPL or EPL. A queue with an extraction
 * recipe cuts its labels out of each page first. A queue set to raw output
 * passes the job on unchanged. Every page gives a label: a blank one, with a
 * line in the log, when nothing lies in its label area.
 *
 * Everything is checked before the first byte is written: a job that cannot
 * be printed (empty, no PDF, a page larger than any medium, a label wider
 * than the printer prints, an option out of range, a language the filter
 * does not write) ends with one "ERROR:" line on standard error and status
 * 1, and nothing reaches the printer.
 *
 * The job's PDF is read by a child process, the renderer (RenderWorker),
 * held to a memory and processor-time limit per page (JobLimits); it sends
 * each label's rows of dots over a pipe, and this process writes the
 * printer's language from them. When the renderer crosses a limit, fails or
 * is stopped, this process finishes the label it was sending blank, drops it
 * unprinted (the printer would otherwise read the next job as the rest of
 * its picture), and ends the job with a message naming the page. The
 * renderer's log lines come through here too, a few per page.
 *
 * The scheduler cancels a job with SIGTERM, and the backend then still sends
 * what the filter writes: the renderer is stopped at once, whatever it is
 * doing, and the copy of a job read from standard input is gone from the
 * disk as soon as poppler has it open.
 */
#include "FilterSettings.h"
#include "JobLimits.h"
#include "LabelCommands.h"
#include "NumberText.h"
#include "PageRender.h"
#include "PpdReader.h"
#include "RenderMessages.h"
#include "RenderWorker.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

using namespace labelfilter;

namespace {

// Set by SIGTERM: the scheduler cancels or stops the job. The handler also
// writes a byte to the pipe g_wake, which the wait on the renderer watches.
volatile std::sig_atomic_t g_cancelled = 0;
int g_wake[2] = {-1, -1};

extern "C" void onTerminate(int)
{
    const int saved = errno;
    g_cancelled = 1;
    if (g_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
    }
    errno = saved;
}

// Without SA_RESTART, so that a read of the job or a write to the printer
// waiting on the scheduler returns at once.
void catchTerminate()
{
    if (::pipe(g_wake) == 0) {
        for (const int fd : g_wake) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
}

int cancelled()
{
    std::fprintf(stderr, "INFO: The job was cancelled.\n");
    return 0;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "ERROR: %s\n", message.c_str());
    return 1;
}

double secondsNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Standard output, written in large pieces. A failed write (the backend
// gone) is remembered with its reason; a write held up when the job is
// cancelled keeps what it has not written, for finish().
class Output {
public:
    std::string buffer;
    int error = 0;
    bool flush()
    {
        while (m_sent < buffer.size() && !error) {
            const ssize_t n = ::write(1, buffer.data() + m_sent, buffer.size() - m_sent);
            if (n < 0 && errno == EINTR) {
                if (g_cancelled)
                    return false;
                continue;
            }
            if (n <= 0)
                error = n < 0 && errno ? errno : EIO;
            else
                m_sent += std::size_t(n);
        }
        if (!error) {
            buffer.clear();
            m_sent = 0;
        }
        return !error;
    }
    bool flushIfFull() { return buffer.size() < (1u << 16) || flush(); }
    // The rest, for at most a second: a backend that no longer reads must
    // not hold up the end of a cancelled job.
    void finish()
    {
        const int flags = ::fcntl(1, F_GETFL);
        ::fcntl(1, F_SETFL, flags | O_NONBLOCK);
        const double until = secondsNow() + 1.0;
        while (m_sent < buffer.size() && !error && secondsNow() < until) {
            const ssize_t n = ::write(1, buffer.data() + m_sent, buffer.size() - m_sent);
            if (n > 0) {
                m_sent += std::size_t(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                pollfd p{1, POLLOUT, 0};
                ::poll(&p, 1, 50);
            } else {
                error = errno ? errno : EIO;
            }
        }
        ::fcntl(1, F_SETFL, flags);
        buffer.clear();
        m_sent = 0;
    }

private:
    std::size_t m_sent = 0;
};

// Raw output: the job as it came.
int passThrough(int in)
{
    std::vector<char> chunk(1 << 16);
    for (;;) {
        if (g_cancelled)
            return cancelled();
        const ssize_t n = ::read(in, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(std::string("The job cannot be read: ") + std::strerror(errno) + ".");
        if (n == 0)
            return 0;
        if (!writeAll(1, chunk.data(), std::size_t(n)))
            return fail(std::string("The printer connection ended: ") + std::strerror(errno) + ".");
    }
}

std::string temporaryFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// A file of the job's in the scheduler's temporary folder, removed when the
// renderer holds it open, or when the filter ends before that.
class TemporaryFile {
public:
    ~TemporaryFile() { remove(); }
    // Creates it empty; the descriptor stays open (or -1 on failure).
    int create(std::string &error)
    {
        std::string path = temporaryFolder() + "/rastertovarnholt-XXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0) {
            error = std::string("No temporary file for the job: ") + std::strerror(errno) + ".";
            return -1;
        }
        m_path = path;
        return fd;
    }
    void remove()
    {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        m_path.clear();
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Standard input copied into a file poppler can open. False with an empty
// error when the job was cancelled while it came in.
bool spool(TemporaryFile &file, std::string &error)
{
    const int fd = file.create(error);
    if (fd < 0)
        return false;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        if (g_cancelled) {
            ::close(fd);
            return false;
        }
        const ssize_t n = ::read(0, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !writeAll(fd, chunk.data(), std::size_t(n)))) {
            error = std::string("The job cannot be read: ") + std::strerror(errno) + ".";
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
    }
    ::close(fd);
    return true;
}

// The renderer's log lines, passed on a few per page.
class RendererLog {
public:
    void feed(const char *data, std::size_t size)
    {
        m_partial.append(data, size);
        std::size_t start = 0, end;
        while ((end = m_partial.find('\n', start)) != std::string::npos) {
            line(m_partial.substr(start, end - start));
            start = end + 1;
        }
        m_partial.erase(0, start);
        // A line without an end is cut where a line of the log would be.
        if (m_partial.size() > 4096) {
            line(m_partial);
            m_partial.clear();
        }
    }
    void nextPage(uint32_t page)
    {
        m_page = page;
        m_left = kLogLinesPerPage;
        m_outOfMemory = false;
    }
    bool outOfMemory() const { return m_outOfMemory; }

private:
    void line(const std::string &text)
    {
        // Poppler's allocator says so before it stops the process.
        m_outOfMemory = m_outOfMemory || text.find("Out of memory") != std::string::npos;
        if (m_left > 0) {
            --m_left;
            const bool tagged = text.compare(0, 7, "DEBUG: ") == 0;
            std::fprintf(stderr, "DEBUG: %s\n", printableValue(tagged ? text.substr(7) : text).c_str());
        } else if (m_left == 0) {
            --m_left;
            std::fprintf(stderr, "DEBUG: Further messages of the renderer about %s are left out.\n",
                         m_page ? ("page " + std::to_string(m_page)).c_str() : "the job");
        }
    }
    std::string m_partial;
    uint32_t m_page = 0;
    int m_left = kLogLinesPerPage;
    bool m_outOfMemory = false;
};

// "Page 3": the callers say "the job" themselves before the first page.
std::string pageName(uint32_t page)
{
    return "Page " + std::to_string(page);
}

std::string megabytes(uint64_t bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

// Renders the job at path in the renderer and writes its labels; the exit
// status of the filter.
int printJob(const std::string &path, TemporaryFile &spooled, const FilterSettings &s)
{
    int data[2], log[2];
    if (::pipe(data) != 0 || ::pipe(log) != 0)
        return fail(std::string("The filter cannot start its renderer: ") + std::strerror(errno) + ".");
    std::fflush(stderr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        return fail(std::string("The filter cannot start its renderer: ") + std::strerror(errno) + ".");
    if (child == 0) {
#ifdef __linux__
        // The renderer never outlives the filter.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (::getppid() != parent)
            ::_exit(1);
        ::signal(SIGTERM, SIG_DFL);
        // The printer's stream is this process's alone.
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(log[1], 2);
        for (const int fd : {devNull, data[0], log[0], log[1], g_wake[0], g_wake[1]})
            ::close(fd);
        RenderJob job;
        job.jobPath = path;
        job.settings = s;
        ::_exit(rendererMain(job, data[1]));
    }
    ::close(data[1]);
    ::close(log[1]);

    long labelWidth = 0, labelHeight = 0;
    jobLabelDots(s, labelWidth, labelHeight);
    RenderMessageReader reader(labelWidth, labelHeight);
    RendererLog rendererLog;
    std::unique_ptr<LabelWriter> writer = labelWriter(s);
    Output out;
    std::string failure;   // the renderer's own message
    bool outOfMemory = false;
    uint64_t memoryAllowed = 0;
    enum class Stop { None, Cancelled, Silent, Misread, Printer, Lost } stop = Stop::None;

    std::vector<char> chunk(1 << 16);
    bool dataOpen = true, logOpen = true;
    double silentSince = secondsNow();
    while (dataOpen && stop == Stop::None) {
        pollfd fds[3] = {{data[0], POLLIN, 0}, {log[0], logOpen ? short(POLLIN) : short(0), 0}, {g_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, 3, 1000);
        if (g_cancelled) {
            stop = Stop::Cancelled;
            break;
        }
        if (ready < 0 && errno != EINTR) {
            stop = Stop::Lost;
            break;
        }
        if (ready <= 0) {
            if (secondsNow() - silentSince > kSilentSeconds)
                stop = Stop::Silent;
            continue;
        }
        if (fds[1].revents) {
            const ssize_t n = ::read(log[0], chunk.data(), chunk.size());
            if (n > 0)
                rendererLog.feed(chunk.data(), std::size_t(n));
            else if (n == 0 || errno != EINTR)
                logOpen = false;
        }
        if (!fds[0].revents)
            continue;
        const ssize_t n = ::read(data[0], chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            dataOpen = false;
            break;
        }
        reader.feed(chunk.data(), std::size_t(n));
        RenderEvent e;
        while (stop == Stop::None && reader.next(e)) {
            switch (e.type) {
            case RenderMessage::Opened:
                // Poppler reads on through the file it opened.
                spooled.remove();
                break;
            case RenderMessage::Page:
                rendererLog.nextPage(e.a);
                std::fprintf(stderr, "INFO: Printing page %u of %u\n", e.a, reader.pages());
                break;
            case RenderMessage::Begin:
                writer->begin(out.buffer, int(e.a), int(e.b));
                break;
            case RenderMessage::Row:
                writer->row(out.buffer, e.row.data());
                if (!out.flushIfFull())
                    stop = g_cancelled ? Stop::Cancelled : Stop::Printer;
                break;
            case RenderMessage::End:
                writer->end(out.buffer);
                if (!out.flush())
                    stop = g_cancelled ? Stop::Cancelled : Stop::Printer;
                break;
            case RenderMessage::PageDone:
                // A warning, not information: the scheduler keeps a job's
                // last warning as its state message once the job is done
                // (lpstat -l), while the next information line replaces an
                // information line at once.
                if (e.b)
                    std::fprintf(stderr, "WARNING: Page %u has nothing in its label area: a blank label was printed.\n", e.a);
                std::fprintf(stderr, "PAGE: %u %d\n", e.a, s.copies);
                break;
            case RenderMessage::Failed:
                failure = e.text;
                break;
            case RenderMessage::Memory:
                outOfMemory = true;
                break;
            case RenderMessage::MemoryLimit:
                memoryAllowed = e.bytes;
                break;
            }
        }
        if (!reader.error().empty())
            stop = Stop::Misread;
        silentSince = secondsNow();
    }
    if (stop != Stop::None)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // What the renderer wrote last.
    for (ssize_t n; logOpen && (n = ::read(log[0], chunk.data(), chunk.size())) > 0;)
        rendererLog.feed(chunk.data(), std::size_t(n));
    ::close(data[0]);
    ::close(log[0]);

    if (reader.inLabel())
        writer->abandon(out.buffer);
    if (stop == Stop::Cancelled || g_cancelled) {
        out.finish();
        return cancelled();
    }
    if (!out.flush() || stop == Stop::Printer)
        return fail(std::string("The printer connection ended: ") + std::strerror(out.error ? out.error : EPIPE) + ".");
    if (stop == Stop::None && WIFEXITED(status) && WEXITSTATUS(status) == 0 && reader.finished())
        return 0;

    const uint32_t page = reader.currentPage();
    const bool opening = page == 0;
    const bool memory = outOfMemory || rendererLog.outOfMemory();
    if (stop == Stop::Misread)
        return fail(reader.error() + " The job was stopped.");
    if (stop == Stop::Lost)
        return fail(std::string("The filter lost its renderer: ") + std::strerror(errno) + ".");
    if (memory) {
        const std::string allowed = memoryAllowed ? " (" + megabytes(memoryAllowed) + ")" : std::string();
        return fail(opening ? "The job needs more memory to open than the filter allows" + allowed
                                  + ", so nothing was printed."
                            : pageName(page) + " needs more memory than the filter allows it" + allowed
                                  + ", so the job was stopped.");
    }
    if (stop == Stop::Silent || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
        const std::string limit = std::to_string(stop == Stop::Silent ? kSilentSeconds : kPageSeconds) + " seconds";
        return fail(opening ? "The job took more than " + limit + " to open, so nothing was printed."
                            : pageName(page) + " took more than " + limit + " to render, so the job was stopped.");
    }
    if (!failure.empty())
        return fail(failure);
    if (WIFSIGNALED(status))
        return fail((opening ? std::string("The renderer stopped while opening the job") : pageName(page) + " stopped the renderer")
                    + " (" + strsignal(WTERMSIG(status)) + "), so " + (opening ? "nothing was printed." : "the job was stopped."));
    return fail("The renderer ended before the job was done (status " + std::to_string(WEXITSTATUS(status)) + ", "
                + (opening ? "opening the job" : pageName(page)) + ").");
}

int runFilter(int argc, char **argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    catchTerminate();

    const char *ppdPath = std::getenv("PPD");
    PpdValues ppd;
    std::string error;
    if (!readPpd(ppdPath ? ppdPath : "", ppd, error))
        return fail(error);
    const SettingsResult read = readSettings(ppd, parseJobOptions(argv[5]), argv[4]);
    if (!read.settings)
        return fail(read.error);
    FilterSettings s = *read.settings;
    for (const std::string &note : read.notes)
        std::fprintf(stderr, "WARNING: %s\n", note.c_str());

    int in = 0;
    if (argc == 7 && (in = ::open(argv[6], O_RDONLY | O_CLOEXEC)) < 0)
        return fail("The job file " + printableValue(argv[6]) + " cannot be opened: " + std::strerror(errno) + ".");
    if (s.raw)
        return passThrough(in);

    TemporaryFile spooled;
    std::string path;
    if (argc == 7) {
        path = argv[6];
    } else {
        if (!spool(spooled, error))
            return error.empty() ? cancelled() : fail(error);
        path = spooled.path();
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0)
        return fail("The job is empty: there is nothing to print.");
    {
        std::string head(4096, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = fd < 0 ? 0 : ::read(fd, head.data(), head.size());
        if (fd >= 0)
            ::close(fd);
        head.resize(std::size_t(std::max<ssize_t>(0, n)));
        // The scheduler hands the first filter of a job the job's file and
        // each later one its standard input: a job on standard input came
        // through another filter (pdftopdf), whose note is this job's own.
        s.copies = jobCopies(s.copies, pdftopdfCopies(head), argc == 6);
    }
    if (g_cancelled)
        return cancelled();
    return printJob(path, spooled, s);
}

} // namespace

int main(int argc, char **argv)
{
    const int status = runFilter(argc, argv);
    // Nothing is left to release: the libraries' exit handlers would only
    // write to pages this process shares with its renderer since the fork,
    // a copy of each, a few milliseconds of a one-label job.
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}
