// The program run as CUPS runs it: argument counts, job mode's copy, log and
// hand-off to a recording backend, and its failure statuses. Each test gets
// its own support folder and backend folder in a temporary directory.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef ZELT_BINARY
#error "ZELT_BINARY must name the test build of zelt94"
#endif
#ifndef ZELT_RECORD_BACKEND
#error "ZELT_RECORD_BACKEND must name the recording backend"
#endif

namespace {

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string &path, const std::string &data)
{
    std::ofstream(path, std::ios::binary) << data;
}

// A copy of a built program, mode 0755: the unprivileged user of some tests
// (as the scheduler's user would be) may not reach the build, as in a clone
// in a home folder, but reaches the test's own folder.
bool copyProgram(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    out.close();
    return in && out && chmod(to.c_str(), 0755) == 0;
}

bool exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

struct Outcome {
    int status = -1;          // exit status, or 128 + signal
    std::string out, err;
    double seconds = 0;
};

// A started zelt94 with pipes on all three standard streams.
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;
    std::chrono::steady_clock::time_point started;
};

class JobMode : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/zelt-job-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        m_root = tmpl;
        chmod(m_root.c_str(), 0755);  // reachable by the unprivileged user of some tests
        m_support = m_root + "/support";
        m_serverbin = m_root + "/serverbin";
        m_rec = m_root + "/rec";
        for (const std::string &d : {m_support, m_support + "/Debug", m_serverbin,
                                     m_serverbin + "/backend", m_rec})
            ASSERT_EQ(mkdir(d.c_str(), 0777), 0) << d;
        chmod(m_rec.c_str(), 0777);
        chmod((m_support + "/Debug").c_str(), 0777);
        for (const char *scheme : {"ipp", "socket"})
            ASSERT_TRUE(copyProgram(ZELT_RECORD_BACKEND, m_serverbin + "/backend/" + scheme)) << scheme;
        m_program = m_root + "/zelt94";
        ASSERT_TRUE(copyProgram(ZELT_BINARY, m_program));
        m_job = m_root + "/job.pdf";
        writeFile(m_job, "%PDF-1.4\nbody\n");
        chmod(m_job.c_str(), 0644);
    }

    void TearDown() override
    {
        chmod(m_support.c_str(), 0755);
        std::string cmd = "rm -rf '" + m_root + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // The environment CUPS would give, plus the test's folders. The system
    // bus is pointed at nothing so no test can reach a real DNS-SD daemon.
    std::map<std::string, std::string> baseEnv(const std::string &tag = "a") const
    {
        return {{"PATH", "/usr/bin:/bin"},
                {"DEVICE_URI", "ipp://127.0.0.1:9/printers/q"},
                {"CUPS_SERVERBIN", m_serverbin},
                {"ZELT_TEST_SUPPORT_DIR", m_support},
                {"ZELT_REC_FILE", m_rec + "/" + tag},
                {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zelt-test-bus"}};
    }

    Child start(const std::vector<std::string> &args, const std::map<std::string, std::string> &env,
                bool unprivileged = false, long fileSizeLimit = 0)
    {
        int pin[2], pout[2], perr[2];
        EXPECT_EQ(pipe(pin), 0);
        EXPECT_EQ(pipe(pout), 0);
        EXPECT_EQ(pipe(perr), 0);
        Child c;
        c.started = std::chrono::steady_clock::now();
        c.pid = fork();
        if (c.pid == 0) {
            dup2(pin[0], 0);
            dup2(pout[1], 1);
            dup2(perr[1], 2);
            for (int fd = 3; fd < 64; ++fd)
                close(fd);
            if (unprivileged && geteuid() == 0) {
                // nobody: folder modes then bind as they do for the lp user.
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                    _exit(99);
            }
            if (fileSizeLimit > 0) {
                // Writes past the limit fail with EFBIG, as on a full disk.
                signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit = {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<std::string> envStrings;
            for (const auto &e : env)
                envStrings.push_back(e.first + "=" + e.second);
            std::vector<char *> envp, argv;
            for (auto &s : envStrings)
                envp.push_back(&s[0]);
            envp.push_back(nullptr);
            std::vector<std::string> argStrings = args;
            for (auto &s : argStrings)
                argv.push_back(&s[0]);
            argv.push_back(nullptr);
            execve(m_program.c_str(), argv.data(), envp.data());
            _exit(98);
        }
        close(pin[0]);
        close(pout[1]);
        close(perr[1]);
        c.in = pin[1];
        c.out = pout[0];
        c.err = perr[0];
        return c;
    }

    // Feeds stdin, collects the output and waits, killing the child after
    // `limit` seconds so a hang fails the test instead of the suite.
    Outcome finish(Child &c, const std::string &input = "", int limit = 30)
    {
        if (!input.empty()) {
            EXPECT_EQ(write(c.in, input.data(), input.size()), ssize_t(input.size()));
        }
        close(c.in);
        Outcome r;
        for (int *fd : {&c.out, &c.err})
            fcntl(*fd, F_SETFL, O_NONBLOCK);
        int wstatus = 0;
        for (;;) {
            char buf[4096];
            ssize_t n;
            while ((n = read(c.out, buf, sizeof buf)) > 0)
                r.out.append(buf, size_t(n));
            while ((n = read(c.err, buf, sizeof buf)) > 0)
                r.err.append(buf, size_t(n));
            const pid_t w = waitpid(c.pid, &wstatus, WNOHANG);
            if (w == c.pid)
                break;
            if (std::chrono::steady_clock::now() - c.started > std::chrono::seconds(limit))
                kill(c.pid, SIGKILL);
            usleep(10000);
        }
        char buf[4096];
        ssize_t n;
        while ((n = read(c.out, buf, sizeof buf)) > 0)
            r.out.append(buf, size_t(n));
        while ((n = read(c.err, buf, sizeof buf)) > 0)
            r.err.append(buf, size_t(n));
        close(c.out);
        close(c.err);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c.started).count();
        return r;
    }

    Outcome run(const std::vector<std::string> &args, const std::map<std::string, std::string> &env,
            const std::string &input = "", bool unprivileged = false)
    {
        Child c = start(args, env, unprivileged);
        return finish(c, input);
    }

    std::vector<std::string> jobArgs(bool withFile = true) const
    {
        std::vector<std::string> a = {"zelt94", "42", "alice", "Label", "1", "media=w288h432"};
        if (withFile)
            a.push_back(m_job);
        return a;
    }

    std::string log() const { return readFile(m_support + "/Debug/dil.txt"); }
    std::string recorded(const std::string &tag = "a") const { return readFile(m_rec + "/" + tag); }
    std::string recordedJob(const std::string &tag = "a") const
    {
        return readFile(m_rec + "/" + tag + ".job");
    }

    std::string m_root, m_support, m_serverbin, m_rec, m_job, m_program;
};

std::string crlf(const std::vector<std::string> &lines)
{
    std::string s;
    for (const auto &l : lines)
        s += l + "\r\n";
    return s;
}

TEST_F(JobMode, HandsTheMarkedCopyToTheRealBackend)
{
    auto env = baseEnv();
    const Outcome r = run(jobArgs(), env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("DEBUG: Executing backend \"" + m_serverbin + "/backend/ipp\"..."),
              std::string::npos)
        << r.err;

    const std::string rec = recorded();
    EXPECT_NE(rec.find("argv[0]=ipp://127.0.0.1:9/printers/q\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("argv[1]=42\nargv[2]=alice\nargv[3]=Label\nargv[4]=1\n"
                       "argv[5]=media=w288h432\nargv[6]=/dev/fd/"),
              std::string::npos)
        << rec;
    EXPECT_NE(rec.find("DEVICE_URI=ipp://127.0.0.1:9/printers/q\n"), std::string::npos);
    EXPECT_EQ(recordedJob(), "%PDF-1.4\n%%%%{}\nbody\n");
    EXPECT_EQ(readFile(m_support + "/pcxtmp.pdf"), "%PDF-1.4\n%%%%{}\nbody\n");
    EXPECT_EQ(readFile(m_job), "%PDF-1.4\nbody\n") << "the job file itself is not changed";

    const std::string copy = m_support + "/pcxtmp.pdf";
    EXPECT_EQ(log(), crlf({"in", "arg " + m_job, "in", "arg " + m_job, copy, "arg " + m_job,
                           "ipp://127.0.0.1:9/printers/q", "ipp", m_serverbin + "/backend/ipp",
                           "arg " + copy}));
}

TEST_F(JobMode, ArgumentsAfterTheJobFilePassUnchanged)
{
    auto args = jobArgs();
    args.push_back("extra one");
    args.push_back("");
    const Outcome r = run(args, baseEnv());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(recorded().find("argv[7]=extra one\nargv[8]=\nDEVICE_URI"), std::string::npos)
        << recorded();
}

// CUPS gives no job file when a filter runs first; the job is on standard input.
TEST_F(JobMode, WithoutJobFileReadsStandardInput)
{
    const Outcome r = run(jobArgs(false), baseEnv(), "%!PS-Adobe\r\nshowpage\r\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(recordedJob(), "%!PS-Adobe\r\n%%%%{}\r\nshowpage\r\n");
    EXPECT_NE(recorded().find("argv[6]=/dev/fd/"), std::string::npos) << recorded();
    const std::string copy = m_support + "/pcxtmp.pdf";
    EXPECT_EQ(log().substr(0, 20 + copy.size() + 2), crlf({"in", "arg ", "in", "arg ", copy}));
}

TEST_F(JobMode, UnreadableJobFileFailsWithoutHandOff)
{
    auto args = jobArgs();
    args[6] = m_root + "/missing.pdf";
    const Outcome r = run(args, baseEnv());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ERROR: Unable to open print file: No such file or directory"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(m_rec + "/a"));
    EXPECT_EQ(log(), crlf({"in", "arg " + args[6]}));
}

TEST_F(JobMode, MissingDebugFolderOnlyLosesTheLog)
{
    ASSERT_EQ(rmdir((m_support + "/Debug").c_str()), 0);
    const Outcome r = run(jobArgs(), baseEnv());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(recordedJob(), "%PDF-1.4\n%%%%{}\nbody\n");
    EXPECT_FALSE(exists(m_support + "/Debug"));
}

TEST_F(JobMode, UnwritableSupportFolderPassesTheOriginalJob)
{
    ASSERT_EQ(chmod(m_support.c_str(), 0555), 0);
    const Outcome r = run(jobArgs(), baseEnv(), "", true);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(recorded().find("argv[6]=" + m_job + "\n"), std::string::npos) << recorded();
    EXPECT_EQ(recordedJob(), "%PDF-1.4\nbody\n");
    EXPECT_EQ(log(), crlf({"in", "arg " + m_job, "in", "arg " + m_job, "no temp 0",
                           "ipp://127.0.0.1:9/printers/q", "ipp", m_serverbin + "/backend/ipp",
                           "arg " + m_job}));
}

// A copy that cannot be written whole (disk full) is not handed on: the
// backend gets the job file CUPS gave; from standard input, which cannot be
// read again, the job fails instead of printing a truncated job.
TEST_F(JobMode, CopyCutShortIsNotHandedOn)
{
    std::string big = "%PDF-1.4\n";
    big.resize(20000, 'z');
    writeFile(m_job, big);
    Child c = start(jobArgs(), baseEnv(), false, 4096);
    Outcome r = finish(c);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(recorded().find("argv[6]=" + m_job + "\n"), std::string::npos) << recorded();
    EXPECT_NE(log().find("no temp 0\r\n"), std::string::npos) << log();
    EXPECT_FALSE(exists(m_support + "/pcxtmp.pdf"));

    Child d = start(jobArgs(false), baseEnv("b"), false, 4096);
    r = finish(d, big);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ERROR: Unable to write the job copy"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(m_rec + "/b"));
}

// The support folder is writable by every user; links planted there under
// the fixed names must be replaced, not written through.
TEST_F(JobMode, PlantedLinksAreReplacedNotFollowed)
{
    const std::string victimCopy = m_root + "/victim-copy";
    const std::string victimLog = m_root + "/victim-log";
    writeFile(victimCopy, "precious");
    writeFile(victimLog, "precious");
    ASSERT_EQ(symlink(victimCopy.c_str(), (m_support + "/pcxtmp.pdf").c_str()), 0);
    ASSERT_EQ(symlink(victimLog.c_str(), (m_support + "/Debug/dil.txt").c_str()), 0);

    const Outcome r = run(jobArgs(), baseEnv());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(victimCopy), "precious");
    EXPECT_EQ(readFile(victimLog), "precious");
    struct stat st;
    ASSERT_EQ(lstat((m_support + "/pcxtmp.pdf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "job data stays private to the job's user";
    ASSERT_EQ(lstat((m_support + "/Debug/dil.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(recordedJob(), "%PDF-1.4\n%%%%{}\nbody\n");
}

// Two queues printing at once: the second job replaces the copy under the
// fixed name while the first job's backend has not read it yet.
TEST_F(JobMode, TwoJobsAtOnceKeepTheirOwnCopies)
{
    const std::string jobB = m_root + "/b.pdf";
    writeFile(jobB, "%PDF-1.5\nsecond job\n");
    auto envA = baseEnv("a");
    envA["ZELT_REC_DELAY_MS"] = "1500";
    auto envB = baseEnv("b");
    envB["DEVICE_URI"] = "socket://127.0.0.1:9";
    auto argsB = jobArgs();
    argsB[6] = jobB;

    Child a = start(jobArgs(), envA);
    usleep(400 * 1000);
    const Outcome rb = run(argsB, envB);
    const Outcome ra = finish(a);
    ASSERT_EQ(ra.status, 0) << ra.err;
    ASSERT_EQ(rb.status, 0) << rb.err;
    EXPECT_EQ(recordedJob("a"), "%PDF-1.4\n%%%%{}\nbody\n");
    EXPECT_EQ(recordedJob("b"), "%PDF-1.5\n%%%%{}\nsecond job\n");
    EXPECT_EQ(readFile(m_support + "/pcxtmp.pdf"), "%PDF-1.5\n%%%%{}\nsecond job\n");
    // Each job's log is whole: the name shows the later job's ten lines.
    const std::string l = log();
    EXPECT_EQ(l.substr(0, 8 + jobB.size()), "in\r\narg " + jobB);
    EXPECT_NE(l.find("socket\r\n"), std::string::npos);
    EXPECT_EQ(l.find("printers/q"), std::string::npos);
}

// A raw job (lpr -l) is in the printer's own language, and may carry what
// only the printer is meant to have: a printer's network settings hold the
// Wi-Fi key. Its backend reads the marked copy, but the copy keeps no name,
// so nothing of the job stays in the support folder once it has ended. The
// copy of an earlier, ordinary job stays as it was.
TEST_F(JobMode, RawJobLeavesNoCopyBehind)
{
    ASSERT_EQ(run(jobArgs(), baseEnv("a")).status, 0);
    const std::string key = "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e";
    const std::string raw = "^XA\r\n^WX09," + key + "\r\n^XZ\r\n";
    writeFile(m_job, raw);
    auto env = baseEnv("b");
    env["CONTENT_TYPE"] = "application/vnd.cups-raw";
    const Outcome r = run(jobArgs(), env);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(recordedJob("b"), "^XA\r\n%%%%{}\r\n^WX09," + key + "\r\n^XZ\r\n");
    EXPECT_NE(recorded("b").find("argv[6]=/dev/fd/"), std::string::npos) << recorded("b");
    EXPECT_EQ(readFile(m_support + "/pcxtmp.pdf"), "%PDF-1.4\n%%%%{}\nbody\n");

    // Every file left in the support folder, the log included.
    const std::string list = m_root + "/left";
    ASSERT_EQ(system(("find '" + m_support + "' -type f > '" + list + "'").c_str()), 0);
    std::istringstream files(readFile(list));
    int count = 0;
    for (std::string path; std::getline(files, path); ++count)
        EXPECT_EQ(readFile(path).find(key), std::string::npos) << path << " holds the key";
    EXPECT_EQ(count, 2) << readFile(list);  // the earlier job's copy and the log
}

struct StatusCase {
    const char *name;
    std::map<std::string, std::string> env;  // added to the base environment
    int status;
    const char *message;                     // expected on standard error
};

std::ostream &operator<<(std::ostream &os, const StatusCase &c) { return os << c.name; }

class JobStatus : public JobMode, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(JobStatus, FailsWithStatus)
{
    auto env = baseEnv();
    for (const auto &e : GetParam().env)
        env[e.first] = e.second;
    const Outcome r = run(jobArgs(), env);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_FALSE(exists(m_rec + "/a"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, JobStatus,
    ::testing::Values(
        StatusCase{"BackendMissing",
                   {{"DEVICE_URI", "lpd://127.0.0.1/q"}},
                   4,
                   "ERROR: Unable to execute backend \""},
        // A zelt94 URI whose host is no DNS-SD service comes back from
        // resolution as it is; running ourselves again would never end.
        StatusCase{"OwnSchemeIsNotRunAgain",
                   {{"DEVICE_URI", "zelt94://plainhost/"}},
                   1,
                   "ERROR: Device URI \"zelt94://plainhost/\" does not name a DNS-SD service."},
        // A DNS-SD service that no printer protocol speaks: no backend to run.
        StatusCase{"ServiceOfNoPrinterType",
                   {{"DEVICE_URI", "zelt94://Web._http._tcp.local./"}},
                   1,
                   "ERROR: Device URI \"zelt94://Web._http._tcp.local./\" does not name a DNS-SD service."}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST_F(JobMode, DefaultServerbinIsTheCupsFolder)
{
    auto env = baseEnv();
    env.erase("CUPS_SERVERBIN");
    env["DEVICE_URI"] = "zeltnosuchscheme://127.0.0.1/q";
    const Outcome r = run(jobArgs(), env);
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("ERROR: Unable to execute backend \"" CUPS_SERVERBIN_DIR
                         "/backend/zeltnosuchscheme\": No such file"),
              std::string::npos)
        << r.err;
}

// A printer whose service is not on the network: with CLASS set (printed
// through a class) the job gives up after one wait so another member can
// take it.
TEST_F(JobMode, UnresolvableServiceGivesUpInAClass)
{
    auto env = baseEnv();
    env["DEVICE_URI"] = "zelt94://Nobody._ipp._tcp.local./";
    env["CLASS"] = "labels";
    const Outcome r = run(jobArgs(), env);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_GE(r.seconds, 9.5);
    EXPECT_LT(r.seconds, 20.0);
    size_t count = 0;
    for (size_t at = r.err.find("INFO: Unable to locate printer.\n"); at != std::string::npos;
         at = r.err.find("INFO: Unable to locate printer.\n", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << r.err;
    // The copy was made before the wait.
    EXPECT_EQ(readFile(m_support + "/pcxtmp.pdf"), "%PDF-1.4\n%%%%{}\nbody\n");
}

// Outside a class it waits for the printer; a SIGTERM (job cancelled) ends
// it at once with status 0.
TEST_F(JobMode, SigtermEndsTheWaitAtOnce)
{
    auto env = baseEnv();
    env["DEVICE_URI"] = "zelt94://Nobody._ipp._tcp.local./";
    Child c = start(jobArgs(), env);
    close(c.in);
    c.in = -1;
    std::string err;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (err.find("INFO: Unable to locate printer.") == std::string::npos
           && std::chrono::steady_clock::now() < deadline) {
        char buf[1024];
        const ssize_t n = read(c.err, buf, sizeof buf);
        if (n <= 0)
            break;
        err.append(buf, size_t(n));
    }
    ASSERT_NE(err.find("INFO: Unable to locate printer."), std::string::npos) << err;
    const auto sent = std::chrono::steady_clock::now();
    kill(c.pid, SIGTERM);
    c.in = open("/dev/null", O_WRONLY);
    const Outcome r = finish(c);
    EXPECT_EQ(r.status, 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(), 2.0);
}

// Argument counts (with the program name): 6 or more is job mode, 1 is
// discovery, anything else is a usage error with nothing on standard output.
struct ArgcCase {
    const char *name;
    int extraArgs;  // arguments after the program name
};

std::ostream &operator<<(std::ostream &os, const ArgcCase &c) { return os << c.name; }

class Usage : public JobMode, public ::testing::WithParamInterface<ArgcCase> {};

TEST_P(Usage, WrongArgumentCount)
{
    std::vector<std::string> args = {"/usr/lib/cups/backend/zelt94"};
    for (int i = 0; i < GetParam().extraArgs; ++i)
        args.push_back("x");
    const Outcome r = run(args, baseEnv());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err,
              "Usage: /usr/lib/cups/backend/zelt94 job-id user title copies options [file]\n");
    EXPECT_FALSE(exists(m_support + "/Debug/dil.txt"));
}

INSTANTIATE_TEST_SUITE_P(Counts, Usage,
                         ::testing::Values(ArgcCase{"One", 1}, ArgcCase{"Three", 3},
                                           ArgcCase{"Four", 4}),
                         [](const ::testing::TestParamInfo<ArgcCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(JobMode, DiscoveryWithoutDaemonFails)
{
    const Outcome r = run({"zelt94"}, baseEnv());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("ERROR: Unable to create service connection: "), std::string::npos)
        << r.err;
}

} // namespace
