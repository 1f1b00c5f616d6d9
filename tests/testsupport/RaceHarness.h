#pragma once
// The shape of a race against a root step: a folder that someone else may
// write holds an item; while the step runs, that someone swaps the item
// for a symbolic link to a file only root may touch (the victim), and
// back, as fast as the system lets them. The step passes when the victim
// is unchanged after every trial.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LinkSwapper {
public:
    // `item` is swapped with a link named beside it, which points at `target`.
    LinkSwapper(const QString &item, const QString &target)
        : m_item(QFile::encodeName(item)), m_link(QFile::encodeName(item + QStringLiteral(".swap")))
    {
        ::unlink(m_link.constData());
        m_ok = ::symlink(QFile::encodeName(target).constData(), m_link.constData()) == 0;
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                // One atomic exchange: the item's name always names either
                // the real item or the link, never nothing.
                ::renameat2(AT_FDCWD, m_item.constData(), AT_FDCWD, m_link.constData(), RENAME_EXCHANGE);
                std::this_thread::yield();
            }
        });
    }
    ~LinkSwapper() { stop(); }
    bool ok() const { return m_ok; }
    // Stops swapping and puts the real item back under its name.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        m_stop = true;
        m_thread.join();
        struct stat st;
        if (::lstat(m_item.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            ::renameat2(AT_FDCWD, m_item.constData(), AT_FDCWD, m_link.constData(), RENAME_EXCHANGE);
        ::unlink(m_link.constData());
    }

private:
    QByteArray m_item;
    QByteArray m_link;
    bool m_ok = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Who races: an ordinary user (uid, primary group, further groups), as the
// scheduler's user or a printer administrator would.
struct Racer {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

// The same swap as LinkSwapper, and the rename of the item aside with a
// link put in its place, done by a process of its own that runs as
// `racer`: what that user may do to the folder, and nothing more. It counts
// the swaps that succeeded (0 when the folder lets that user rename nothing
// of root's). Stopped by the destructor or stop(); the real item is put
// back as root.
class ForeignLinkSwapper {
public:
    ForeignLinkSwapper(const QString &item, const QString &target, const Racer &racer)
        : m_item(QFile::encodeName(item)), m_link(QFile::encodeName(item + QStringLiteral(".swap"))),
          m_aside(QFile::encodeName(item + QStringLiteral(".aside")))
    {
        m_count = static_cast<std::atomic<long> *>(
            ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (m_count == MAP_FAILED) {
            m_count = nullptr;
            return;
        }
        new (m_count) std::atomic<long>(0);
        const QByteArray to = QFile::encodeName(target);
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::setgroups(racer.groups.size(), racer.groups.data()) != 0 || ::setgid(racer.gid) != 0
                || ::setuid(racer.uid) != 0)
                ::_exit(1);
            // The link is the racer's own, made where the racer may make it.
            ::symlink(to.constData(), m_link.constData());
            for (;;) {
                if (::renameat2(AT_FDCWD, m_item.constData(), AT_FDCWD, m_link.constData(), RENAME_EXCHANGE) == 0)
                    ++*m_count;
                if (::rename(m_item.constData(), m_aside.constData()) == 0) {
                    ++*m_count;
                    ::symlink(to.constData(), m_item.constData());
                }
                sched_yield();
            }
        }
    }
    ~ForeignLinkSwapper() { stop(); }
    bool ok() const { return m_pid > 0 && m_count; }
    // The racer is running (it could drop to its user and has not died).
    bool running() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    // Swaps and renames that succeeded so far.
    long successes() const { return m_count ? m_count->load() : m_final; }
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            // Whatever the racer managed, the real item goes back: the one of
            // the three names that is no link, under the item's name.
            for (const QByteArray *name : {&m_item, &m_aside, &m_link}) {
                struct stat st;
                if (::lstat(name->constData(), &st) == 0 && S_ISLNK(st.st_mode))
                    ::unlink(name->constData());
            }
            for (const QByteArray *name : {&m_aside, &m_link}) {
                struct stat st;
                if (::lstat(m_item.constData(), &st) != 0 && ::lstat(name->constData(), &st) == 0)
                    ::rename(name->constData(), m_item.constData());
            }
        }
        if (m_count) {
            m_final = m_count->load();
            ::munmap(m_count, sizeof(std::atomic<long>));
            m_count = nullptr;
        }
    }
    ForeignLinkSwapper(const ForeignLinkSwapper &) = delete;
    ForeignLinkSwapper &operator=(const ForeignLinkSwapper &) = delete;

private:
    QByteArray m_item;
    QByteArray m_link;
    QByteArray m_aside;
    std::atomic<long> *m_count = nullptr;
    long m_final = -1;
    pid_t m_pid = -1;
};

// What a victim looks like: mode, owner, group and content.
struct VictimState {
    int mode = -1;
    long uid = -1;
    long gid = -1;
    QByteArray content;
    bool operator==(const VictimState &o) const
    {
        return mode == o.mode && uid == o.uid && gid == o.gid && content == o.content;
    }
};

inline VictimState victimState(const QString &path)
{
    VictimState v;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        v.mode = int(st.st_mode & 07777);
        v.uid = long(st.st_uid);
        v.gid = long(st.st_gid);
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        v.content = f.readAll();
    return v;
}

// A root-only victim: root's, mode 0600, with a known content.
inline bool makeVictim(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("root only\n") != 10)
        return false;
    f.close();
    return ::chown(QFile::encodeName(path).constData(), 0, 0) == 0 && ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs `trials` trials: `prepare` puts the item into the state that makes
// the step act, then the step runs while the swapper works. The planted
// link points at the victim, or at `linkTarget` (a folder holding the
// victim) when given. Returns the number of trials after which the victim
// had changed (0 is a pass), or -1 when a trial could not be set up.
inline int raceTrials(int trials, const QString &item, const QString &victim, const std::function<void()> &prepare,
                      const std::function<void()> &step, const QString &linkTarget = QString())
{
    int changed = 0;
    for (int i = 0; i < trials; ++i) {
        if (!makeVictim(victim))
            return -1;
        const VictimState before = victimState(victim);
        prepare();
        {
            LinkSwapper swapper(item, linkTarget.isEmpty() ? victim : linkTarget);
            if (!swapper.ok())
                return -1;
            step();
        }
        if (!(victimState(victim) == before))
            ++changed;
    }
    return changed;
}
