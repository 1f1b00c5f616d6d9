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
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
