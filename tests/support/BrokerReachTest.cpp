// Who can reach the root broker while Cardovel holds it. The test plays
// pkexec: it starts the built broker as root for an ordinary user ("nobody")
// and hands its pipes to Cardovel's root runner in a process of that user
// (broker_client hold). Then a second process of the same user (broker_client
// attack) writes a request of its own into every descriptor of both that it
// can open, and into Cardovel's named pipes below /tmp, as any program of
// the user could. Nothing of it may run as root, and Cardovel's own requests
// must still get their own answers. The same attack on a Cardovel made
// dumpable again does reach the broker: the proof that the attacker finds
// what is left open.
#include "Authorization.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kBroker[] = CARDOVEL_RESOURCES_DIR "/../MacOS/cardovel-root-broker";
constexpr char kClient[] = BROKER_CLIENT;

// Moves a descriptor out of the way of 0 to 4 (in a child, before dup2);
// the copy goes at exec, the target stays.
int high(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 100);
}

// Starts `argv` as `uid` (root when 0) with the descriptors given as
// target <- source pairs; the rest are closed on exec.
pid_t spawn(const std::vector<std::string> &argv, uid_t uid, gid_t gid, const std::vector<std::pair<int, int>> &fds,
            const std::vector<std::string> &env)
{
    std::vector<char *> cargv, cenv;
    for (const std::string &a : argv)
        cargv.push_back(const_cast<char *>(a.c_str()));
    cargv.push_back(nullptr);
    for (const std::string &e : env)
        cenv.push_back(const_cast<char *>(e.c_str()));
    cenv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    std::vector<std::pair<int, int>> moved;
    for (const auto &[target, source] : fds)
        moved.push_back({target, high(source)});
    for (const auto &[target, source] : moved)
        ::dup2(source, target);
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
        ::_exit(126);
    ::execve(cargv[0], cargv.data(), cenv.data());
    ::_exit(127);
}

// One line from the descriptor, waiting at most `ms`; "" at its end.
std::string readLine(int fd, int ms)
{
    std::string line;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return line;
        char c;
        if (::read(fd, &c, 1) != 1 || c == '\n')
            return line;
        line += c;
    }
}

std::string readAll(int fd)
{
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, size_t(n));
    return all;
}

void reap(pid_t pid)
{
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        QThread::msleep(20);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

struct Reach {
    std::string held;      // "held STATUS LAUNCHER"
    std::string launcher;  // the process that starts pkexec for Cardovel
    std::string second;    // "second STATUS"
    std::string attacker;  // what the attacker says it opened
    bool injected = false; // its folder was made
    pid_t client = -1;
    pid_t broker = -1;
};

class BrokerReachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the broker runs as root for another user only when root starts it";
        const passwd *pw = ::getpwnam("nobody");
        if (!pw)
            GTEST_SKIP() << "no user \"nobody\" on this machine";
        user = pw->pw_uid;
        group = pw->pw_gid;
        // The user must reach the client program, as a user reaches Cardovel:
        // a copy in a folder of the test's, since the build may lie in a
        // folder closed to others (a clone in /root).
        ASSERT_TRUE(programs.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(programs.path()).constData(), 0755), 0);
        client = programs.path().toStdString() + "/broker_client";
        ASSERT_TRUE(QFile::copy(QString::fromLatin1(kClient), QString::fromStdString(client)));
        ASSERT_EQ(::chmod(client.c_str(), 0755), 0);
        ASSERT_TRUE(root.isValid());
        folder = root.path() + QStringLiteral("/Library/Printers/Varnholt");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    Reach run(bool open)
    {
        Reach r;
        int toBroker[2], fromBroker[2], toClient[2], fromClient[2], fromAttacker[2];
        for (int *p : {toBroker, fromBroker, toClient, fromClient, fromAttacker})
            EXPECT_EQ(::pipe2(p, O_CLOEXEC), 0);
        // Cardovel makes the broker's pipes itself: they are the user's.
        for (int fd : {toBroker[0], fromBroker[0]})
            EXPECT_EQ(::fchown(fd, user, group), 0);
        const std::string bin = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
        // pkexec's part: the broker as root, for the user, on two pipes.
        r.broker = spawn({kBroker}, 0, 0, {{0, toBroker[0]}, {1, fromBroker[1]}},
                         {bin, "PKEXEC_UID=" + std::to_string(user), "CARDOVEL_BROKER_ROOT=" + root.path().toStdString()});
        std::vector<std::string> hold{client, "hold", folder.toStdString()};
        if (open)
            hold.push_back("--open");
        r.client = spawn(hold, user, group,
                         {{0, toClient[0]}, {1, fromClient[1]}, {3, toBroker[1]}, {4, fromBroker[0]}},
                         {bin, "HOME=/nonexistent", "LC_ALL=C.UTF-8"});
        for (int fd : {toBroker[0], toBroker[1], fromBroker[0], fromBroker[1], toClient[0], fromClient[1]})
            ::close(fd);

        r.held = readLine(fromClient[0], 30000);
        if (r.held.rfind("held", 0) == 0) {
            r.launcher = r.held.substr(r.held.rfind(' ') + 1);
            r.held = r.held.substr(0, r.held.rfind(' '));
            const pid_t attacker = spawn({client, "attack", folder.toStdString(), std::to_string(r.client),
                                          std::to_string(r.broker), r.launcher},
                                         user, group, {{1, fromAttacker[1]}}, {bin, "HOME=/nonexistent", "LC_ALL=C.UTF-8"});
            ::close(fromAttacker[1]);
            r.attacker = readAll(fromAttacker[0]);
            reap(attacker);
            // A request that got in would be run at once.
            for (int i = 0; i < 100 && !r.injected; ++i) {
                r.injected = QFileInfo::exists(folder + QStringLiteral("/injected"));
                QThread::msleep(20);
            }
            if (::write(toClient[1], "go\n", 3) == 3)
                r.second = readLine(fromClient[0], 30000);
        } else {
            ::close(fromAttacker[1]);
        }
        ::close(fromAttacker[0]);
        ::close(toClient[1]);
        ::close(fromClient[0]);
        reap(r.client);
        reap(r.broker);
        return r;
    }

    QTemporaryDir root;
    QTemporaryDir programs;
    std::string client;
    QString folder;
    uid_t user = 0;
    gid_t group = 0;
};

TEST_F(BrokerReachTest, OtherProcessesOfTheUserCannotReachTheBroker)
{
    const Reach r = run(false);
    ASSERT_EQ(r.held, "held 0");
    EXPECT_EQ(r.attacker.find("opened"), std::string::npos) << r.attacker;
    EXPECT_NE(r.attacker.find("listed " + std::to_string(r.client) + " no"), std::string::npos) << r.attacker;
    EXPECT_NE(r.attacker.find("listed " + std::to_string(r.broker) + " no"), std::string::npos) << r.attacker;
    // Nor the launcher, which may start pkexec with polkit's kept answer.
    ASSERT_GT(std::atoi(r.launcher.c_str()), 1) << r.launcher;
    EXPECT_NE(r.attacker.find("listed " + r.launcher + " no"), std::string::npos) << r.attacker;
    EXPECT_FALSE(r.injected);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/injected-line")));
    // Cardovel's own requests ran as root, each with its own answer.
    EXPECT_EQ(r.second, "second 0");
    for (const char *made : {"/first", "/second"}) {
        const QFileInfo info(folder + QLatin1String(made));
        EXPECT_TRUE(info.isDir()) << made;
        EXPECT_EQ(info.ownerId(), 0u) << made;
    }
}

TEST_F(BrokerReachTest, AnOpenCardovelWouldLetThemIn)
{
    const Reach r = run(true);
    ASSERT_EQ(r.held, "held 0");
    EXPECT_NE(r.attacker.find("opened /proc/" + std::to_string(r.client) + "/fd/"), std::string::npos) << r.attacker;
    EXPECT_TRUE(r.injected) << r.attacker;
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/injected")).ownerId(), 0u);
}

} // namespace
