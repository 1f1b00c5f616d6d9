#pragma once
// A help folder served over HTTPS on 127.0.0.1, with a certificate authority
// made by openssl that only the test trusts.
//
//     TestCertificates certs;
//     ASSERT_TRUE(certs.make());
//     HelpServer server(certs);
//     server.files["/help/helplist.html"] = "...";
//     App::setHelpFolder(server.folder());
//     Extraction::HelpFetch::setTrustedCertificates({certs.authority});
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// A test authority and a server certificate for 127.0.0.1.
struct TestCertificates {
    QTemporaryDir dir;
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey key;

    bool make()
    {
        const QString d = dir.path() + '/';
        QFile ext(d + "ext");
        if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0)
            return false;
        ext.close();
        const QList<QStringList> steps = {
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             d + "ca.key", "-out", d + "ca.crt", "-days", "2", "-subj", "/CN=Cardovel test authority"},
            {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", d + "srv.key",
             "-out", d + "srv.csr", "-subj", "/CN=127.0.0.1"},
            {"x509", "-req", "-in", d + "srv.csr", "-CA", d + "ca.crt", "-CAkey", d + "ca.key", "-CAcreateserial",
             "-out", d + "srv.crt", "-days", "2", "-extfile", d + "ext"},
        };
        for (const QStringList &args : steps) {
            QProcess p;
            p.start("openssl", args);
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                return false;
        }
        const auto read = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        authority = QSslCertificate(read(d + "ca.crt"));
        server = QSslCertificate(read(d + "srv.crt"));
        key = QSslKey(read(d + "srv.key"), QSsl::Ec);
        return !authority.isNull() && !server.isNull() && !key.isNull();
    }
};

// Answers each request path from its table, 404 for the rest, and logs every
// path. While silent it reads requests and answers none (a server that
// hangs). Without lengths its replies announce no Content-Length: the body
// ends when the connection closes.
class HelpServer : public QObject {
public:
    explicit HelpServer(const TestCertificates &certs)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certs.server);
        tls.setPrivateKey(certs.key);
        m_server.setSslConfiguration(tls);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &HelpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString folder() const { return QStringLiteral("https://127.0.0.1:%1/help/").arg(m_server.serverPort()); }

    QMap<QByteArray, QByteArray> files;
    QList<QByteArray> log;
    std::function<void(const QByteArray &)> onRequest;
    bool silent = false;
    bool withoutLengths = false;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_buffers[socket] += socket->readAll();
                if (!m_buffers[socket].contains("\r\n\r\n"))
                    return;
                const QByteArray path = m_buffers[socket].split(' ').value(1);
                log << path;
                if (onRequest)
                    onRequest(path);
                if (silent)
                    return;
                const bool found = files.contains(path);
                const QByteArray body = found ? files.value(path) : QByteArray("not here");
                const QByteArray length = withoutLengths
                    ? QByteArray()
                    : QByteArray("Content-Length: ") + QByteArray::number(body.size()) + "\r\n";
                socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") + length
                              + "Connection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    }
    QSslServer m_server;
    QMap<QTcpSocket *, QByteArray> m_buffers;
};
