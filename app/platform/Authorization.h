#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

namespace platform {

// Status values, as the Mac's authorization service reports them.
constexpr int errAuthorizationSuccess = 0;
constexpr int errAuthorizationDenied = -60005;
constexpr int errAuthorizationCanceled = -60006;
constexpr int errAuthorizationInternal = -60008;
constexpr int errAuthorizationToolExecuteFailure = -60031;

// A tool started with root rights: its standard input (we write) and
// standard output (we read), and its process id for reaping.
struct PrivilegedProcess {
    int writeFd = -1;
    int readFd = -1;
    pid_t pid = -1;     // our own child, when the tool is one
    int statusFd = -1;  // where a brokered tool's exit status arrives
};

// The platform's authorization service: create one authorization, run tools
// as root under it, free it. On this platform a tool runs directly when the
// process is already root, and through pkexec otherwise; a prompt that the
// user dismisses gives errAuthorizationCanceled.
class Authorization {
public:
    virtual ~Authorization() = default;
    virtual int create() = 0;
    // Starts the tool; blocks while the user is asked for credentials.
    virtual int executeWithPrivileges(const QString &tool, const QStringList &arguments,
                                      PrivilegedProcess *process) = 0;
    virtual void release() = 0;
    // After the tool's output has ended: closes what is left, collects the
    // exit status (-1 when there is none) and cleans up.
    virtual int reap(PrivilegedProcess *process);
    // Ends a tool that outlived its caller's patience.
    virtual void kill(PrivilegedProcess *process);
};

// Writes all of the bytes to a pipe, through interruptions; false when the
// other end is gone.
bool writeAll(int fd, const QByteArray &bytes);

// The one authorization service of the program; tests install a stand-in.
Authorization &authorization();
void setAuthorization(std::unique_ptr<Authorization> service);

// Starts tool + arguments with pipes on stdin/stdout (stderr to /dev/null),
// in a session of its own, and waits until the tool has proved it runs by
// printing a ready marker: the caller's handshake line (see LinuxAuthorization).
// Returns 0, or a status above. Shared by the real service and test stand-ins.
int spawnWithHandshake(const QStringList &argv, PrivilegedProcess *process);

// The root broker as a program of its own, which the driver installation
// puts in place with a polkit action of its own. Through pkexec, the
// password prompt then names the action and says what Cardovel will change,
// instead of asking to run a shell. Before the first installation (and
// wherever the installed program is not this version's, or not root's
// alone) the broker runs as an inline shell script, to the same effect.
namespace RootBroker {
constexpr char kActionId[] = "com.varnholt-group.cardovel.root-broker";
// Where pkexec and polkit find them: always the real system's paths (the
// installation writes them below the paths object's root).
QString programPath(); // /usr/libexec/cardovel/cardovel-root-broker
QString policyPath();  // /usr/share/polkit-1/actions/<action id>.policy
// The broker program (a shell script) and the polkit policy, byte for byte.
QByteArray programText();
QByteArray policyText();
// Whether `program` is the broker of this version, root's and writable by
// no one else, as the installation leaves it.
bool isUsable(const QString &program);
} // namespace RootBroker

// Root runs the tool directly. Anyone else goes through one root broker per
// run, started through pkexec at the first command: so the administrator's
// password is asked for once, not at every command. The broker is a root
// shell that reads request lines from our private pipe only. For each request
// it makes three named pipes (the tool's input, its output, its exit status)
// in a folder of its own that only root may change, hands them to this user,
// and starts the tool as root on them. Nobody but root can swap a pipe for a
// link, so root never opens a path that another process chose.
class LinuxAuthorization : public Authorization {
public:
    enum class Mode { Automatic, Direct, Broker };
    // `broker`: the installed broker program to elevate when it is usable
    // (RootBroker::isUsable); else the inline script runs through /bin/sh.
    explicit LinuxAuthorization(Mode mode = Mode::Automatic,
                                QString elevator = QStringLiteral("/usr/bin/pkexec"),
                                QString broker = RootBroker::programPath());
    ~LinuxAuthorization() override;
    int create() override;
    int executeWithPrivileges(const QString &tool, const QStringList &arguments,
                              PrivilegedProcess *process) override;
    void release() override;
    int reap(PrivilegedProcess *process) override;
    void kill(PrivilegedProcess *process) override;

private:
    int startBroker();
    void stopBroker();
    QByteArray brokerLine(int timeoutMs);
    Mode m_mode;
    QString m_elevator;
    QString m_brokerProgram;
    PrivilegedProcess m_broker;
    QString m_folder; // the broker's root-owned folder of pipes
    int m_requests = 0;
};

} // namespace platform
