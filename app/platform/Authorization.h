#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "SuiteTexts.h"
#include <sys/types.h>

namespace platform {

enum class Tool;

// Status values, as the Mac's authorization service reports them.
constexpr int errAuthorizationSuccess = 0;
constexpr int errAuthorizationDenied = -60005;
constexpr int errAuthorizationCanceled = -60006;
constexpr int errAuthorizationInternal = -60008;
constexpr int errAuthorizationToolExecuteFailure = -60031;

// One request for root: a verb of the root broker and its arguments, each
// one value as the tool receives it (never a line for a shell). The broker
// (tools/rootbroker/) knows a fixed set of verbs and checks every
// argument: root's file steps ("rootfs" and the operation of
// cardovel-rootfs), the CUPS tools by their own names with their own
// arguments, a backend run for discovery, the launch-agent service.
struct RootRequest {
    QString verb;
    QStringList arguments;

    bool isEmpty() const { return verb.isEmpty(); }
    // The verb and its arguments joined by blanks: for logs and tests.
    QString text() const;
    // What the broker reads: the number of words, then each word as its
    // length in bytes and the bytes (UTF-8), the verb first.
    QByteArray encoded() const;
    bool operator==(const RootRequest &other) const { return verb == other.verb && arguments == other.arguments; }
};

// A step of root's file tool: its operation and arguments
// (tools/rootfs.cpp), such as {"remove", path}.
RootRequest fileStep(const QStringList &arguments);
// A system tool the broker runs by its own path, with these arguments.
RootRequest toolRequest(Tool tool, const QStringList &arguments);

// The broker started with root rights: its standard input (we write
// requests) and standard output (we read its answers), and its process id
// for reaping.
struct PrivilegedProcess {
    int writeFd = -1;
    int readFd = -1;
    pid_t pid = -1; // pkexec, which becomes the broker, or the broker
    bool launched = false; // a child of the launcher's (see spawnWithHandshake), not ours
};

// The platform's authorization service: create one authorization, start the
// root broker under it for one piece of work, free it. On this platform the
// broker runs directly when the process is already root, and through pkexec
// otherwise; a prompt that the user dismisses gives errAuthorizationCanceled.
class Authorization {
public:
    virtual ~Authorization() = default;
    virtual int create() = 0;
    // Starts the broker; blocks while the user is asked for credentials.
    virtual int startBroker(PrivilegedProcess *process) = 0;
    virtual void release() = 0;
    // After the broker's output has ended: closes what is left, collects its
    // exit status (-1 when there is none) and cleans up.
    virtual int reap(PrivilegedProcess *process);
    // Ends a broker that outlived its caller's patience. A broker that runs
    // as root cannot be killed from here: closing its input ends it and the
    // tool it runs.
    virtual void kill(PrivilegedProcess *process);
};

// Writes all of the bytes to a pipe, through interruptions; false when the
// other end is gone.
bool writeAll(int fd, const QByteArray &bytes);

// The one authorization service of the program; tests install a stand-in.
Authorization &authorization();
void setAuthorization(std::unique_ptr<Authorization> service);

// Makes this process one that no other process of the user may look into:
// not dumpable, so /proc/<pid>/fd, /proc/<pid>/mem and ptrace are root's
// alone. While it holds a pipe to the root broker, nothing else of the
// user's may write a request into it. The application does this at its
// start and again before each broker starts.
void keepPrivate();

// Who starts the elevator: this process, or the launcher, a process forked
// once for the run that starts nothing else. pkexec asks polkit about its
// parent, and polkit keeps an administrator's answer for that parent: with
// the launcher for it, no other program this process starts (which another
// program of the user might take over) can exec pkexec and find the answer
// kept.
enum class Parent { ThisProcess, Launcher };

// Starts argv with pipes on stdin/stdout (close-on-exec on our side; the
// child's standard error is ours), in a session of its own, and waits until
// the broker has proved it runs by printing its ready line. `environment`
// ("NAME=value" each) is added to this process's for a child of its own
// (pkexec, through the launcher, makes its program's environment itself).
// Returns 0, or a status above. Shared by the real service and test
// stand-ins.
int spawnWithHandshake(const QStringList &argv, PrivilegedProcess *process, Parent parent = Parent::ThisProcess,
                       const QStringList &environment = {});

// The root broker, a program of the bundle (beside the executable), which
// the driver installation also puts in place with a polkit action of its
// own. Through pkexec, the password prompt then names the action and says
// what Cardovel will change. The installed broker installs from the
// application in /Applications only: for a Cardovel started elsewhere,
// before the first installation, and wherever the installed program is not
// this version's or not root's alone, pkexec runs the bundle's own copy,
// which installs from its own bundle.
namespace RootBroker {
constexpr const char *kActionId = suite::kBrokerActionId;
// The line the broker prints once it runs (and pkexec has let it).
constexpr char kReadyLine[] = "cardovel-root-broker ready";
// Where pkexec and polkit find them: always the real system's paths (the
// installation writes them below the paths object's root).
QString programPath(); // /usr/libexec/cardovel/cardovel-root-broker
QString policyPath();  // /usr/share/polkit-1/actions/<action id>.policy
// The bundle's copy, beside root's file tool.
QString bundleProgramPath();
// What a broker that this process starts itself gets in its environment: the
// temporary root of a test that moved the paths' root (the broker takes no
// arguments; pkexec passes on no such variable).
QStringList startEnvironment();
// The polkit policy, byte for byte.
QByteArray policyText();
// Whether `program` is the broker of this version (the bundle's bytes),
// root's and writable by no one else, as the installation leaves it.
bool isUsable(const QString &program);
} // namespace RootBroker

// Root starts the broker directly. Anyone else starts it through pkexec,
// once for each piece of work (a start's installation, a queue's
// installation, a maintenance step), and it ends with that work; the
// administrator's password is asked for at the first, and the broker's
// polkit action keeps the answer for a while, so a later piece right after
// asks again only when polkit has forgotten it. Only this process holds the
// broker's pipes.
class LinuxAuthorization : public Authorization {
public:
    enum class Mode { Automatic, Direct, Broker };
    // `installedBroker`: the installed broker program to elevate when it is
    // usable (RootBroker::isUsable; empty: the one installed below the paths'
    // root); else the bundle's copy runs.
    explicit LinuxAuthorization(Mode mode = Mode::Automatic,
                                QString elevator = QStringLiteral("/usr/bin/pkexec"),
                                QString installedBroker = QString());
    int create() override;
    int startBroker(PrivilegedProcess *process) override;
    void release() override;

private:
    Mode m_mode;
    QString m_elevator;
    QString m_installedBroker;
};

} // namespace platform
