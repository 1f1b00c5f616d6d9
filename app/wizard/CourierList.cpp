/*
 * Turns the text of a courier list into popup rows, picks from a row's text and tag the road it
 * takes, and builds and fetches addresses in the help folder. CourierListFetch::start() has
 * helpFolderFile() check the address, sends the request and returns; done() later passes the text
 * on through finished(). A failed fetch gives empty text, and empty text makes courierRows() use
 * its built-in rows, so the popup has choices either way.
 */
#include "CourierList.h"

#include "CourierPresets.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

Q_LOGGING_CATEGORY(lcCourier, "cardovel.wizard.courier")

namespace Wizard {

namespace {

// The page is the whole tag of a built-in row. tagField() then finds no mode in it, and
// courierRoute() answers Manual.
struct FallbackRow {
    const char *caption;
    const char *page;
};
constexpr FallbackRow kFallback[] = {
    {"UPS Website", "upsi.html"},   {"eBay Shipping", "ebayi.html"}, {"DPD Website", "dpdi.html"},
    {"Fedex Website", "fedexi.html"}, {"USPS Website", "uspsi.html"},
};

// The fields of a tag that name files of the help folder: page, preset, picture.
constexpr int kPathFields[] = {0, 2, 3};

// A list is a few hundred bytes; anything far larger is no courier list.
constexpr qint64 kMaxList = 1024 * 1024;

} // namespace

bool isPlainSegment(const QString &field)
{
    // Resolved against a folder address, an empty name or "." gives the folder itself and ".." its
    // parent, so none of them is a file in it.
    if (field.isEmpty() || field == QLatin1String(".") || field == QLatin1String(".."))
        return false;
    for (const QChar c : field) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QList<CourierRow> courierRows(const QString &listText)
{
    QList<CourierRow> rows;
    rows.append({QLatin1String(kCourierPrompt), QString(), false});
    if (listText.isEmpty()) {
        for (const FallbackRow &row : kFallback)
            rows.append({QLatin1String(row.caption), QLatin1String(row.page), true});
    } else {
        // "A\nB\n" splits into three pieces, and the empty last one becomes a row with an empty
        // caption and the tag "||||".
        for (QString line : listText.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            QStringList fields = line.split(QLatin1Char('|'));
            // The caption and five tag fields must be there before the loop below indexes them.
            // "X|x.html" is padded to six entries and ends as the tag "x.html||||".
            while (fields.size() < 6)
                fields << QString();
            // kPathFields counts within the tag, and the caption stands before it, hence i + 1;
            // the log counts from 1, hence i + 2. The preset is tag field 2, entry 3 here, and is
            // logged as field 4.
            for (const int i : kPathFields) {
                if (!fields.at(i + 1).isEmpty() && !isPlainSegment(fields.at(i + 1))) {
                    qCWarning(lcCourier) << "courier list: field" << i + 2 << "of" << fields.at(0)
                                         << "names no file of the help folder; left empty";
                    fields[i + 1].clear();
                }
            }
            // mid(1, 5) drops whatever a line holds after its sixth field.
            rows.append({fields.at(0), fields.mid(1, 5).join(QLatin1Char('|')), true});
        }
    }
    rows.append({QLatin1String(kOtherWebsite), QString(), false});
    return rows;
}

QString tagField(const QString &tag, int index)
{
    // value() gives an empty string for an index the tag does not have, so short and empty tags
    // need no check by the caller.
    return tag.split(QLatin1Char('|')).value(index);
}

CourierRoute courierRoute(const QString &rowText, const QString &tag)
{
    // The prompt is known by its text alone. Its tag is empty like that of the "Other Website Or
    // Application" row, which must go on to Manual.
    if (rowText.compare(QLatin1String(kCourierPrompt), Qt::CaseInsensitive) == 0)
        return CourierRoute::Prompt;
    const QString mode = tagField(tag, 1);
    if (mode.isEmpty() || mode.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0)
        return CourierRoute::Manual;
    if (mode.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
        return CourierRoute::Automatic;
    return CourierRoute::Off;
}

QUrl helpFolderFile(const QString &folder, const QString &name, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QUrl();
    };
    const QUrl base(folder, QUrl::StrictMode);
    if (folder.isEmpty())
        return refuse(QStringLiteral("no help folder is set"));
    // Without the final "/" resolving would replace the last part of the path: "x.html" against
    // "/help" gives "/x.html", against "/help/" it gives "/help/x.html".
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || !base.userInfo().isEmpty() || !base.path().endsWith(QLatin1Char('/')) || base.hasQuery()
        || base.hasFragment())
        // The reason reaches the log: a password written into the setting stays out of it.
        return refuse(QStringLiteral("the help folder \"%1\" is no HTTPS folder")
                          .arg(base.isValid() ? base.toString(QUrl::RemoveUserInfo) : QStringLiteral("(not an address)")));
    if (!isPlainSegment(name))
        return refuse(QStringLiteral("\"%1\" names no file of the help folder").arg(name));
    // Encoding keeps the whole name in the path: "a?b" becomes "a%3Fb" instead of a file "a" with
    // a query.
    const QUrl url = base.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(name)), QUrl::StrictMode));
    if (url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port()
        || !url.path(QUrl::FullyEncoded).startsWith(base.path(QUrl::FullyEncoded)))
        return refuse(QStringLiteral("\"%1\" names no file of the help folder").arg(name));
    return url;
}

CourierListFetch::CourierListFetch(QObject *parent)
    : QObject(parent)
{
}

CourierListFetch::~CourierListFetch()
{
    if (m_reply) {
        // abort() emits finished() at once, which would run done() on an object already being
        // destroyed, so the connection is cut first.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool CourierListFetch::start(const QString &helpFolder)
{
    QString why;
    const QUrl url = helpFolderFile(helpFolder, QLatin1String(kCourierListFile), &why);
    if (!url.isValid()) {
        if (!helpFolder.isEmpty())
            qCWarning(lcCourier) << "courier list not fetched:" << why;
        // This goes out before start() returns, so a receiver has to be connected before the call.
        emit finished(QString());
        return false;
    }
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setProxy(QNetworkProxy::NoProxy);
    }
    m_manager->setTransferTimeout(Extraction::HelpFetch::timeoutMs());
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> authorities = Extraction::HelpFetch::trustedCertificates();
    // With no authorities given, those of the default configuration stay in force.
    if (!authorities.isEmpty())
        tls.setCaCertificates(authorities);
    request.setSslConfiguration(tls);
    // A redirect is not followed; its 3xx status reaches done(), which takes nothing but 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    QNetworkReply *reply = m_reply;
    // The abort ends in done() with an error, so a list over 1,048,576 bytes counts as not
    // fetched.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxList)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, &CourierListFetch::done);
    return true;
}

void CourierListFetch::done()
{
    QNetworkReply *reply = m_reply;
    // Cleared before finished() goes out, so a receiver that calls start() again keeps its new
    // reply.
    m_reply = nullptr;
    if (!reply)
        return;
    // This runs inside the reply's own signal, where deleting it directly would pull it away from
    // under its caller.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString text;
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(lcCourier) << "courier list not fetched:" << reply->url().toString() << reply->errorString();
    } else if (status != 200) {
        // A 404 or a portal's login page is no courier list.
        qCWarning(lcCourier) << "courier list not fetched:" << reply->url().toString() << "answered" << status;
    } else {
        text = QString::fromUtf8(reply->readAll());
    }
    emit finished(text);
}

} // namespace Wizard

#include "moc_CourierList.cpp"
