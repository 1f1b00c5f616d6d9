#include "Sweep.h"

#include "DiscoveryLog.h"

#include <QEventLoop>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QVector>

#include <functional>

namespace DriverMod {

namespace {

// The page title the suite's own USB print servers serve; taken as it stands
// from the print server's firmware, quotes and all.
constexpr char kPrintServerTitle[] = "' + LocalizeString.webTitle + '";
// A root page larger than this is not read further: the title is at its head.
constexpr qint64 kMaxPageBytes = 1 << 20;
// How often a running sweep looks at its cancel flag.
constexpr int kCancelPollMs = 50;

// One connection of the sweep: a port probe, or a page fetch from port 80.
struct Job {
    QString host;
    quint16 port = 0;
    bool fetchPage = false;
};
struct JobResult {
    bool connected = false;
    QByteArray page;
};

// Runs jobs with at most `parallel` connections in flight, on the calling
// thread's event loop, and returns one result per job in job order.
class JobRunner : public QObject {
public:
    JobRunner(const QVector<Job> &jobs, const SweepOptions &options)
        : m_jobs(jobs)
        , m_results(jobs.size())
        , m_options(options)
    {
    }

    QVector<JobResult> run()
    {
        if (m_jobs.isEmpty())
            return m_results;
        if (cancelled())
            return {};
        QEventLoop loop;
        m_quit = [&loop] { loop.quit(); };
        // Waits of up to the page timeout must not outlast a quit.
        QTimer watch;
        if (m_options.cancel) {
            connect(&watch, &QTimer::timeout, &loop, [this, &loop] {
                if (cancelled())
                    loop.quit();
            });
            watch.start(kCancelPollMs);
        }
        const int first = qMin(qMax(1, m_options.parallel), int(m_jobs.size()));
        for (int i = 0; i < first; ++i)
            startNext();
        if (m_finished < m_jobs.size())
            loop.exec();
        if (cancelled()) {
            // The sockets still open are children of this runner and end
            // with it; the partial results are of no use.
            return {};
        }
        return m_results;
    }

    bool cancelled() const { return m_options.cancel && m_options.cancel->load(); }

private:
    void startNext()
    {
        if (m_next >= m_jobs.size())
            return;
        const int index = m_next++;
        const Job &job = m_jobs.at(index);
        auto *socket = new QTcpSocket(this);
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        auto done = [this, index, socket, timer](bool connected) {
            if (socket->property("done").toBool())
                return;
            socket->setProperty("done", true);
            timer->stop();
            m_results[index].connected = connected;
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            ++m_finished;
            if (m_finished == m_jobs.size())
                m_quit();
            else
                startNext();
        };
        const bool fetch = job.fetchPage;
        connect(socket, &QTcpSocket::connected, this, [this, socket, timer, fetch, done, host = job.host] {
            if (!fetch) {
                done(true);
                return;
            }
            socket->write("GET / HTTP/1.0\r\nHost: " + host.toLatin1() + "\r\nConnection: close\r\n\r\n");
            timer->start(m_options.pageTimeoutMs);
            socket->setProperty("fetching", true);
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
            m_buffers[index].append(socket->read(kMaxPageBytes - m_buffers[index].size()));
            if (m_buffers[index].size() >= kMaxPageBytes)
                socket->disconnectFromHost();
        });
        // The server closing after its page is the normal end of a fetch.
        auto pageEnded = [this, socket, index, done] {
            if (socket->property("fetching").toBool()) {
                QByteArray &buffer = m_buffers[index];
                buffer.append(socket->read(kMaxPageBytes - buffer.size()));
                m_results[index].page = bodyOf(m_buffers.take(index));
                done(true);
            } else {
                done(false);
            }
        };
        connect(socket, &QTcpSocket::disconnected, this, pageEnded);
        connect(socket, &QTcpSocket::errorOccurred, this, pageEnded);
        connect(timer, &QTimer::timeout, this, [this, socket, index, done] {
            // A page that did not come within the limit counts as empty.
            m_buffers.remove(index);
            done(socket->property("fetching").toBool());
        });
        timer->start(m_options.connectTimeoutMs);
        socket->connectToHost(job.host, job.port);
    }

    // The body of an HTTP/1.x answer (after the blank line); a reply without
    // a header is taken whole.
    static QByteArray bodyOf(const QByteArray &reply)
    {
        if (!reply.startsWith("HTTP/"))
            return reply;
        const int end = reply.indexOf("\r\n\r\n");
        if (end >= 0)
            return reply.mid(end + 4);
        const int lfEnd = reply.indexOf("\n\n");
        return lfEnd >= 0 ? reply.mid(lfEnd + 2) : QByteArray();
    }

    QVector<Job> m_jobs;
    QVector<JobResult> m_results;
    QHash<int, QByteArray> m_buffers;
    SweepOptions m_options;
    int m_next = 0;
    int m_finished = 0;
    std::function<void()> m_quit;
};

QString kindText(SweepKind kind)
{
    return kind == SweepKind::Lpr ? QStringLiteral("LPR") : QStringLiteral("JET DIRECT");
}

QString line(const QString &address, const QString &name, SweepKind kind)
{
    return address + QStringLiteral(" | ") + name + QStringLiteral(" | ") + kindText(kind) + QStringLiteral("\r\n");
}

// The prefix the sweep uses: the given one, or the first interface's.
QString prefixFor(const SweepOptions &options)
{
    return options.prefix.isEmpty() ? subnetPrefix(interfaceAddresses()) : options.prefix;
}

} // namespace

QString fallbackName(SweepKind kind)
{
    return kind == SweepKind::Lpr ? QStringLiteral("Unknown LPR Print Server")
                                  : QStringLiteral("Unknown Socket Direct Print Server");
}

QString nameFromPage(const QByteArray &page, SweepKind kind)
{
    const QString text = QString::fromUtf8(page).toLower();
    const int open = text.indexOf(QLatin1String("<title>"));
    if (open < 0)
        return fallbackName(kind);
    const int start = open + 7;
    const int close = text.indexOf(QLatin1String("</title>"));
    if (close < start)
        return fallbackName(kind);
    QString title = text.mid(start, close - start);
    if (title.isEmpty())
        return fallbackName(kind);
    // A list line ends at CR and its fields are split at "|": no character
    // of the title may end the line early or start a field of its own.
    for (QChar &c : title) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('|'))
            c = QLatin1Char(' ');
    }
    title.replace(QLatin1String("&nbsp"), QLatin1String(" "));
    title = title.trimmed();
    const int semicolon = title.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        title.truncate(semicolon);
    if (title.compare(QLatin1String(kPrintServerTitle), Qt::CaseInsensitive) == 0)
        return kind == SweepKind::Lpr ? QStringLiteral("Network LPR USB Print Server")
                                      : QStringLiteral("Network Socket USB Print Server");
    return title.toLower();
}

QString subnetPrefix(const QList<QHostAddress> &addresses)
{
    for (const QHostAddress &address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        const QStringList fields = address.toString().split(QLatin1Char('.'));
        return fields.mid(0, 3).join(QLatin1Char('.')) + QLatin1Char('.');
    }
    return QString();
}

QList<QHostAddress> interfaceAddresses()
{
    QList<QHostAddress> list;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                list.append(entry.ip());
        }
    }
    return list;
}

QString getnetworkprinters(int mode, const SweepOptions &options)
{
    const QString prefix = prefixFor(options);
    if (prefix.isEmpty()) {
        qCWarning(lcDiscovery) << "no network interface with an IPv4 address: nothing to sweep";
        return QString();
    }
    const bool raw = mode != 1;
    const int first = qBound(0, options.firstHost, 255);
    const int last = qBound(first, options.lastHost, 255);

    // Both passes' probes at once; the passes only decide the order of lines.
    QVector<Job> probes;
    for (int host = first; host <= last; ++host)
        probes.append({prefix + QString::number(host), options.lpdPort, false});
    if (raw) {
        for (int host = first; host <= last; ++host)
            probes.append({prefix + QString::number(host), options.rawPort, false});
    }
    const QVector<JobResult> answered = JobRunner(probes, options).run();
    if (options.cancel && options.cancel->load())
        return QString();

    // One page per answering host serves both of its lines.
    QVector<Job> pages;
    QHash<QString, int> pageOf;
    for (int i = 0; i < probes.size(); ++i) {
        if (answered.at(i).connected && !pageOf.contains(probes.at(i).host)) {
            pageOf.insert(probes.at(i).host, pages.size());
            pages.append({probes.at(i).host, options.httpPort, true});
        }
    }
    const QVector<JobResult> fetched = JobRunner(pages, options).run();
    if (options.cancel && options.cancel->load())
        return QString();

    QString result;
    for (int i = 0; i < probes.size(); ++i) {
        if (!answered.at(i).connected)
            continue;
        // The LPD pass's probes come first in the list.
        const SweepKind kind = i <= last - first ? SweepKind::Lpr : SweepKind::JetDirect;
        const JobResult &page = fetched.at(pageOf.value(probes.at(i).host));
        const QString name = page.connected ? nameFromPage(page.page, kind) : fallbackName(kind);
        result += line(probes.at(i).host, name, kind);
    }
    qCInfo(lcDiscovery) << "sweep of" << prefix + QStringLiteral("*") << "found" << result.count(QLatin1Char('\n')) << "line(s)";
    return result;
}

QString getnetworkprintersSequential(int mode, const SweepOptions &options)
{
    const QString prefix = prefixFor(options);
    if (prefix.isEmpty())
        return QString();
    SweepOptions one = options;
    one.parallel = 1;
    const int first = qBound(0, options.firstHost, 255);
    const int last = qBound(first, options.lastHost, 255);
    QString result;
    const auto pass = [&](quint16 port, SweepKind kind) {
        for (int host = first; host <= last; ++host) {
            const QString address = prefix + QString::number(host);
            const QVector<JobResult> probe = JobRunner({{address, port, false}}, one).run();
            if (probe.isEmpty() || !probe.at(0).connected)
                continue; // (empty: cancelled)
            const QVector<JobResult> fetched = JobRunner({{address, options.httpPort, true}}, one).run();
            if (fetched.isEmpty())
                continue;
            const JobResult page = fetched.at(0);
            result += line(address, page.connected ? nameFromPage(page.page, kind) : fallbackName(kind), kind);
        }
    };
    pass(options.lpdPort, SweepKind::Lpr);
    if (mode != 1)
        pass(options.rawPort, SweepKind::JetDirect);
    return options.cancel && options.cancel->load() ? QString() : result;
}

} // namespace DriverMod
