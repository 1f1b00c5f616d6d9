#include "AddressCheck.h"

#include "DiscoveryLog.h"
#include "HelperMod.h"

#include <QRegularExpression>
#include <QHostAddress>
#include <QTcpSocket>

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

bool isMalformedHost(const QString &hostText)
{
    const QString host = hostText.trimmed();
    if (host.isEmpty() || host.size() > 253)
        return true;
    // Meant as IPv4: four numbers of 0 to 255 (the short forms "10.0.0" and
    // "10.5" that inet_aton also takes are typing slips for a printer).
    static const QRegularExpression dottedNumber(QStringLiteral("\\A[0-9.]+\\z"));
    if (dottedNumber.match(host).hasMatch()) {
        const QStringList parts = host.split(QLatin1Char('.'));
        if (parts.size() != 4)
            return true;
        for (const QString &part : parts)
            if (part.isEmpty() || part.size() > 3 || part.toInt() > 255)
                return true;
        return false;
    }
    QHostAddress literal;
    if (literal.setAddress(host))
        return false;
    if (host.contains(QLatin1Char(':')))
        return true; // meant as IPv6, and it is none
    // Host names: letters, digits, hyphens (and the underscores that some
    // local names carry) in labels of 1 to 63, no hyphen at either end.
    static const QRegularExpression label(QStringLiteral("\\A[A-Za-z0-9_](?:[A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?\\z"));
    const QStringList labels = host.endsWith(QLatin1Char('.')) ? host.chopped(1).split(QLatin1Char('.'))
                                                               : host.split(QLatin1Char('.'));
    for (const QString &part : labels)
        if (!label.match(part).hasMatch())
            return true;
    return false;
}

QString checkconnection(const QString &host, const QString &portText, int limitMs)
{
    if (isMalformedHost(host)) {
        qCInfo(lcDiscovery) << "address check" << host << portText << "->" << kMalformed;
        return QLatin1String(kMalformed);
    }
    QTcpSocket socket;
    socket.connectToHost(host.trimmed(), quint16(leadingPort(portText)));
    // One wait for the whole limit: a wait of Qt's that runs out abandons
    // the attempt, so shorter waits would give up on a printer whose answer
    // comes after the first of them (a busy machine, a slow network).
    QString outcome;
    if (socket.waitForConnected(qMax(limitMs, 0)))
        outcome = QLatin1String(kOpen);
    else if (socket.error() == QAbstractSocket::SocketTimeoutError)
        outcome = QLatin1String(kTimedOut);
    else if (socket.error() == QAbstractSocket::HostNotFoundError)
        outcome = QLatin1String(kNotFound);
    else
        outcome = QLatin1String(kSocketError);
    qCInfo(lcDiscovery) << "address check" << host << portText << "->" << outcome;
    socket.abort();
    return outcome;
}

QString rawPortProblem(const QString &portText)
{
    return HelperMod::readTypedNumber(QStringLiteral("port"), portText.trimmed(), {1, 65535, QString(), true}).message;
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
    if (outcome.contains(QLatin1String(kMalformed)))
        return {false, QStringLiteral("\u2717 This is not a valid address: check the numbers (each 0 to 255) and "
                                      "the name.")};
    if (outcome.contains(QLatin1String(kNotFound)))
        return {false, QStringLiteral("\u2717 No printer or computer has this name.")};
    return {false, QStringLiteral("\u2717 No Response Received. This address is not connected.")};
}

} // namespace AddressCheck
