#include "Preferences.h"

#include "App.h"
#include "HelperMod.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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

void LoadPreferences()
{
    const QString folder = App::supportLoc();
    if (folder.isEmpty())
        return;
    QFile file(folder + kFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray plain = ProxySettings::EncryptDecrypt(file.readAll());
    const QString text = QString::fromLatin1(plain);
    if (text.trimmed().isEmpty())
        return;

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
}

void SavePreferences()
{
    if (App::quiter)
        return;
    const QString plain = ProxySettings::proxyAddress + '|' + QString::number(ProxySettings::proxyPort) + '|'
        + ProxySettings::proxyUsername + '|' + QString() + '|' + App::varpref;
    const QByteArray stored = ProxySettings::EncryptDecrypt(plain.toLatin1());

    const QString folder = App::supportLoc();
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    // Written aside and renamed over the old file, so a failed write never
    // leaves a half file behind.
    QSaveFile file(folder + kFileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(stored);
    file.commit();
}

} // namespace UtilityMod
