#include "CourierPresets.h"

#include "App.h"
#include "FormatText.h"
#include "PrinterVars.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcExtraction)

namespace Extraction {

namespace {

int gTimeoutMs = 30000;
QList<QSslCertificate> gAuthorities;
bool gFetching = false;

// Presets are a few hundred bytes and example labels a page; anything far
// larger is no reply of the help folder.
constexpr qint64 kMaxBody = 32 * 1024 * 1024;

// The request address, or an invalid URL when the help folder is no HTTPS
// folder or the name could leave the subfolder.
QUrl requestUrl(const QString &subfolder, const QString &name, QString &why)
{
    const QUrl base(App::helpFolder(), QUrl::StrictMode);
    if (App::helpFolder().isEmpty()) {
        why = QStringLiteral("No help folder is set in this build.");
        return QUrl();
    }
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || !base.path().endsWith(QLatin1Char('/'))) {
        why = QStringLiteral("The help folder \"%1\" is no HTTPS folder.")
                  .arg(base.isValid() ? base.toString(QUrl::RemoveUserInfo) : QStringLiteral("(not an address)"));
        return QUrl();
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        why = QStringLiteral("\"%1\" names no file of the help folder.").arg(name);
        return QUrl();
    }
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
    const QUrl url = base.resolved(QUrl(subfolder + QLatin1Char('/') + encoded, QUrl::StrictMode));
    const QString folderPath = base.path() + subfolder + QLatin1Char('/');
    if (url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port()
        || !url.path(QUrl::FullyEncoded).startsWith(folderPath)) {
        why = QStringLiteral("\"%1\" names no file of the help folder.").arg(name);
        return QUrl();
    }
    return url;
}

// The network layer's error texts may quote the whole address, user name
// and password included.
QString withoutUserPart(QString text, const QUrl &url)
{
    if (url.userInfo().isEmpty())
        return text;
    text.replace(url.toString(), url.toString(QUrl::RemoveUserInfo));
    text.replace(url.toString(QUrl::FullyEncoded), url.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded));
    for (const QString &part : {url.password(QUrl::FullyDecoded), url.password(QUrl::FullyEncoded),
                                url.userName(QUrl::FullyDecoded), url.userName(QUrl::FullyEncoded)}) {
        if (!part.isEmpty())
            text.replace(part, QStringLiteral("..."));
    }
    return text;
}

} // namespace

HelpReply HelpFetch::get(const QString &subfolder, const QString &name)
{
    HelpReply out;
    const QUrl url = requestUrl(subfolder, name, out.error);
    if (!url.isValid())
        return out;
    if (gFetching) {
        out.error = QStringLiteral("Another download is still running.");
        return out;
    }
    gFetching = true;
    // The help folder may carry a user name and password; no message and no
    // log line does.
    const QString shownUrl = url.toString(QUrl::RemoveUserInfo);

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy); // neither the environment's proxy nor WPAD
    manager.setTransferTimeout(gTimeoutMs);
    QNetworkRequest request(url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!gAuthorities.isEmpty())
        tls.setCaCertificates(gAuthorities);
    request.setSslConfiguration(tls);
    // A redirect could lead anywhere; the help folder answers directly.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply *reply = manager.get(request);
    // Held back in the socket beyond a megabyte until read, so that nothing
    // piles up unread past the limit either.
    reply->setReadBufferSize(1024 * 1024);
    // The body is taken in as it comes and counted here, on the bytes read,
    // whatever the reply announced: a body past the limit is dropped and the
    // transfer stopped.
    QByteArray body;
    bool tooLarge = false;
    auto take = [&] {
        if (tooLarge)
            return;
        const QByteArray chunk = reply->read(kMaxBody + 1 - body.size());
        body += chunk;
        if (body.size() > kMaxBody || reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxBody) {
            tooLarge = true;
            body.clear();
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, take);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!reply->isFinished())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    take(); // what arrived with the end of the reply

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge) {
        out.error = QStringLiteral("The server sent more than %1 MB for %2; it was not taken.")
                        .arg(kMaxBody / (1024 * 1024))
                        .arg(shownUrl);
    } else if (status != 0 && status != 200) {
        out.error = QStringLiteral("The server answered %1 for %2.").arg(status).arg(shownUrl);
    } else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
        // Only the transfer time limit cancels a request here.
        out.error = QStringLiteral("The server did not answer in time.");
    } else if (reply->error() != QNetworkReply::NoError) {
        out.error = withoutUserPart(reply->errorString(), url);
    } else {
        out.body = body;
        out.ok = true;
    }
    if (!out.ok)
        qCWarning(lcExtraction).noquote() << "fetching" << shownUrl << "failed:" << out.error;
    delete reply;
    gFetching = false;
    return out;
}

void HelpFetch::setTrustedCertificates(const QList<QSslCertificate> &authorities)
{
    gAuthorities = authorities;
}

QList<QSslCertificate> HelpFetch::trustedCertificates()
{
    return gAuthorities;
}

void HelpFetch::setTimeoutMs(int milliseconds)
{
    gTimeoutMs = milliseconds;
}

int HelpFetch::timeoutMs()
{
    return gTimeoutMs;
}

QString getautosettings(const QString &preset, QString *error)
{
    const HelpReply reply = HelpFetch::get(QStringLiteral("auto"), preset);
    if (!reply.ok) {
        if (error)
            *error = reply.error;
        return QString();
    }
    const std::optional<QByteArray> key = toMacRoman(presetKey());
    // The transform's result is taken as ASCII; the reader's checks refuse
    // whatever else a line may carry.
    return QString::fromLatin1(presetTransform(reply.body, key.value_or(QByteArray())));
}

bool isSafePictureName(const QString &picture)
{
    if (picture.isEmpty() || picture.startsWith(QLatin1Char('.')) || picture.size() > 255)
        return false;
    for (const QChar c : picture) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return QFileInfo(picture).fileName() == picture;
}

SetAutoResult setautovars(const QString &presetText, const QString &picture)
{
    SetAutoResult result;
    const FormatApplyResult applied = applyFormatText(presetText, *UtilityMod::printerVars);
    result.keysSet = applied.applied;
    result.dropped = applied.dropped;
    if (result.nothingUsable())
        result.messages << QStringLiteral("The courier's settings could not be loaded.");
    else if (!result.dropped.isEmpty())
        result.messages << QStringLiteral("%1 of the courier's settings were not valid and were left out.")
                               .arg(result.dropped.size());

    if (!isSafePictureName(picture)) {
        if (!picture.isEmpty())
            result.messages << QStringLiteral("The example label \"%1\" has no usable file name.").arg(picture);
        return result;
    }
    QString error;
    const QString folder = userFolder(QStringLiteral("labels"), &error);
    if (folder.isEmpty()) {
        result.messages << error;
        return result;
    }
    const QString file = QDir(folder).filePath(picture);
    const HelpReply reply = HelpFetch::get(QStringLiteral("labels"), picture);
    if (reply.ok && !reply.body.isEmpty()) {
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(reply.body) == reply.body.size() && out.commit()) {
            result.pictureFetched = true;
        } else {
            result.messages << QStringLiteral("The example label could not be stored: %1").arg(out.errorString());
        }
    } else {
        result.messages << QStringLiteral("The example label could not be downloaded: %1")
                               .arg(reply.ok ? QStringLiteral("the server sent an empty file.") : reply.error);
    }
    const QFileInfo stored(file);
    if (stored.isFile() && !stored.isSymLink() && stored.size() > 0)
        result.image = file;
    return result;
}

} // namespace Extraction
