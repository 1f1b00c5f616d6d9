#include "Preferences.h"

#include "App.h"
#include "HelperMod.h"
#include "SharedFolderFile.h"
#include "System.h"

#include <QDir>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace ProxySettings {
QString proxyAddress;
qint64 proxyPort = 0;
QString proxyUsername;
QString proxyPassword;

QByteArray EncryptDecrypt(const QByteArray &bytes)
{
    QByteArray out(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(255 - quint8(bytes.at(i)));
    return out;
}

void resetState()
{
    proxyAddress.clear();
    proxyPort = 0;
    proxyUsername.clear();
    proxyPassword.clear();
}
} // namespace ProxySettings

namespace UtilityMod {

namespace {
const QString kFileName = QStringLiteral("main.prx");
// One line of five short fields; a file far larger is none of ours.
constexpr qint64 kMaxFileBytes = 64 * 1024;
// Every user who starts the application reads and replaces the one file. The
// support folder is root's and sticky, so a user may not rename over the file
// another made: it belongs to the printer administrators' group, which may
// write it in place.
constexpr unsigned kFileMode = 0664;

// A port field as the framework reads a number: leading number text, the
// fraction truncated toward zero, anything else 0. A number that is no port
// (outside 0 to 65535, or too large for any whole number) reads as 0, no port.
qint64 portFromText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value >= 0) || !(value < 65536))
        return 0;
    return HelperMod::wholeNumber(value);
}
} // namespace

QString LoadPreferences()
{
    const QString folder = App::supportLoc();
    if (folder.isEmpty())
        return QString();
    // The support folder is shared with the printer administrators and lp:
    // a link under the file's name could hand us someone else's file, whose
    // text the next save would then write back out for everyone to read.
    const platform::SharedFileResult file = platform::readSharedFile(folder, kFileName, kMaxFileBytes);
    if (!file.ok) {
        if (!file.missing)
            qCWarning(lcApp).noquote() << "The preferences were not read:" << file.error;
        return file.missing ? QString() : file.error;
    }
    const QByteArray plain = ProxySettings::EncryptDecrypt(file.bytes);
    const QString text = QString::fromLatin1(plain);
    if (text.trimmed().isEmpty())
        return QString();

    const QStringList fields = text.split('|');
    const qsizetype n = fields.size();
    if (n >= 1)
        ProxySettings::proxyAddress = fields.at(0);
    if (n >= 2)
        ProxySettings::proxyPort = portFromText(fields.at(1));
    if (n >= 3)
        ProxySettings::proxyUsername = fields.at(2);
    if (n >= 4)
        ProxySettings::proxyPassword = fields.at(3);
    if (n >= 5)
        App::varpref = fields.at(4);
    return QString();
}

QString SavePreferences()
{
    if (App::quiter)
        return QString();
    const QString plain = ProxySettings::proxyAddress + '|' + QString::number(ProxySettings::proxyPort) + '|'
        + ProxySettings::proxyUsername + '|' + QString() + '|' + App::varpref;
    const QByteArray stored = ProxySettings::EncryptDecrypt(plain.toLatin1());

    const QString folder = App::supportLoc();
    if (folder.isEmpty() || !QDir(folder).exists())
        return QString();
    // Written aside and renamed over the old file, so a failed write never
    // leaves a half file behind; from the opened folder, so a link that
    // someone who may write the folder planted is refused, not followed.
    const platform::SharedFileResult written = platform::replaceSharedGroupFile(folder, kFileName, stored, kFileMode, platform::mapGroup(QStringLiteral("admin")));
    if (!written.ok) {
        qCWarning(lcApp).noquote() << "The preferences were not saved:" << written.error;
        return written.error;
    }
    return QString();
}

} // namespace UtilityMod
