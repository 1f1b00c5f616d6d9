#include "AddressCheck.h"

#include "DiscoveryLog.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

namespace AddressCheck {

int leadingPort(const QString &portText)
{
    qint64 value = 0;
    for (const QChar c : portText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 65535)
            return 0;
    }
    return int(value);
}

QString checkconnection(const QString &host, const QString &portText, int limitMs)
{
    QString outcome = QLatin1String(kLost);
    QTcpSocket socket;
    socket.connectToHost(host.trimmed(), quint16(leadingPort(portText)));
    QElapsedTimer started;
    started.start();
    for (;;) {
        if (socket.state() == QAbstractSocket::ConnectedState)
            break;
        // A short wait that ran out leaves a time-out "error" behind; only
        // what the connection itself reported counts.
        const QAbstractSocket::SocketError error = socket.error();
        if (error != QAbstractSocket::UnknownSocketError && error != QAbstractSocket::SocketTimeoutError) {
            outcome = QLatin1String(kSocketError);
            break;
        }
        const qint64 left = limitMs - started.elapsed();
        if (left <= 0) {
            outcome = QLatin1String(kTimedOut);
            break;
        }
        // Short waits, so the limit is kept to a few milliseconds. Once a
        // wait has run out Qt may return at once; a pause keeps the loop
        // from spinning the processor for the whole limit.
        const qint64 before = started.elapsed();
        socket.waitForConnected(int(qMin<qint64>(left, 20)));
        if (started.elapsed() - before < 2)
            QThread::msleep(5);
    }
    if (socket.state() == QAbstractSocket::ConnectedState)
        outcome = QLatin1String(kOpen);
    qCInfo(lcDiscovery) << "address check" << host << portText << "->" << outcome;
    socket.abort();
    return outcome;
}

Address splitAddress(const QString &addressField)
{
    // An IPv6 address in brackets, as URIs write it, may carry a port after
    // the closing bracket.
    if (addressField.startsWith(QLatin1Char('['))) {
        const int close = addressField.indexOf(QLatin1Char(']'));
        if (close > 0) {
            const QString rest = addressField.mid(close + 1);
            const QString port = rest.startsWith(QLatin1Char(':')) ? rest.mid(1).section(QLatin1Char(':'), 0, 0)
                                                                   : QString();
            return {addressField.mid(1, close - 1), port};
        }
    }
    // A bare IPv6 address is all colons: it is the host, with no port.
    QHostAddress literal;
    if (addressField.count(QLatin1Char(':')) >= 2 && literal.setAddress(addressField.trimmed())
        && literal.protocol() == QAbstractSocket::IPv6Protocol)
        return {addressField, QString()};
    const int first = addressField.indexOf(QLatin1Char(':'));
    if (first < 0)
        return {addressField, QString()};
    const int second = addressField.indexOf(QLatin1Char(':'), first + 1);
    return {addressField.left(first),
            second < 0 ? addressField.mid(first + 1) : addressField.mid(first + 1, second - first - 1)};
}

std::optional<QString> portForProtocol(const QString &protocol, const QString &addressField,
                                       const QString &queueField)
{
    if (protocol == QLatin1String("HP Jet Direct - RAW"))
        return queueField;
    if (protocol == QLatin1String("IPP-Internet Printing Protocol"))
        return QStringLiteral("631");
    if (protocol == QLatin1String("TCP-IP LPR/LPD") || protocol == QLatin1String("Vivoz Print Server")) {
        const QString typed = splitAddress(addressField).port;
        return typed.isEmpty() ? QStringLiteral("515") : typed;
    }
    return std::nullopt;
}

Mark markForOutcome(const QString &outcome)
{
    if (outcome.contains(QLatin1String(kOpen)))
        return {true, QStringLiteral(" \u2714 Response Received")};
    if (outcome.contains(QLatin1String(kSocketError)))
        return {false, QStringLiteral("\u2717 This address does not support this protocol.")};
    return {false, QStringLiteral("\u2717 No Response Received. This address is not connected.")};
}

} // namespace AddressCheck
