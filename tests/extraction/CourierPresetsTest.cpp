// Courier presets fetched from a help folder served over HTTPS on loopback,
// with a certificate authority that only this test trusts.
#include "App.h"
#include "CourierPresets.h"
#include "FormatText.h"
#include "HelpServer.h"
#include "PrinterVars.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using UtilityMod::Keys;

using namespace Extraction;
using UtilityMod::printerVars;

namespace {

class CourierPresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certs.make()) << "openssl could not make the test certificates";
        QStandardPaths::setTestModeEnabled(true);
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir(dataFolder).removeRecursively();
        server = std::make_unique<HelpServer>(certs);
        App::setHelpFolder(server->folder());
        HelpFetch::setTrustedCertificates({certs.authority});
        HelpFetch::setTimeoutMs(2000);
        setTransformKeys(QString(), QString());
        UtilityMod::SetPrintSetDefaults();
    }
    void TearDown() override
    {
        App::setHelpFolder(QString());
        HelpFetch::setTrustedCertificates({});
        HelpFetch::setTimeoutMs(30000);
        QDir(dataFolder).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
    }
    QString labelFile(const QString &name) const { return dataFolder + "/labels/" + name; }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    TestCertificates certs;
    std::unique_ptr<HelpServer> server;
    QString dataFolder;
};

TEST_F(CourierPresetsTest, PresetKeysComeBeforeThePicture)
{
    server->files["/help/auto/UPS"] = "vpExtrac=1\nvpRot=90\nvpScale=80\nvpPname=ignored\n";
    const QByteArray picture("%PDF-1.4\n\x00\xff\x01 binary\n", 19);
    server->files["/help/labels/ups.pdf"] = picture;
    QString rotationAtPictureRequest;
    server->onRequest = [&](const QByteArray &path) {
        if (path.startsWith("/help/labels/"))
            rotationAtPictureRequest = printerVars->text(Keys::extracRot);
    };

    QString error;
    const QString preset = getautosettings("UPS", &error);
    ASSERT_FALSE(preset.isEmpty()) << error.toStdString();
    const SetAutoResult r = setautovars(preset, "ups.pdf");
    EXPECT_EQ(r.keysSet, 3);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join('|').toStdString();
    EXPECT_EQ(rotationAtPictureRequest, "90");
    EXPECT_EQ(printerVars->text(Keys::extracScale), "80");
    EXPECT_TRUE(printerVars->boolean(Keys::extrac));
    ASSERT_TRUE(r.pictureFetched);
    EXPECT_EQ(r.image, labelFile("ups.pdf"));
    EXPECT_EQ(bytesOf(r.image), picture);
    EXPECT_EQ(server->log, (QList<QByteArray>{"/help/auto/UPS", "/help/labels/ups.pdf"}));
}

TEST_F(CourierPresetsTest, FailedPictureKeepsTheOldOne)
{
    server->files["/help/labels/dhl.png"] = "first picture";
    ASSERT_TRUE(setautovars("vpRot=180", "dhl.png").pictureFetched);

    server->files.remove("/help/labels/dhl.png"); // now 404
    SetAutoResult r = setautovars("vpRot=0", "dhl.png");
    EXPECT_FALSE(r.pictureFetched);
    EXPECT_EQ(bytesOf(labelFile("dhl.png")), "first picture");
    EXPECT_EQ(r.image, labelFile("dhl.png"));
    EXPECT_FALSE(r.messages.isEmpty());

    server->files["/help/labels/dhl.png"] = ""; // an empty reply is no picture either
    r = setautovars("vpRot=0", "dhl.png");
    EXPECT_EQ(bytesOf(labelFile("dhl.png")), "first picture");

    // A server that takes the connection and never answers: the time limit ends it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    App::setHelpFolder(QStringLiteral("https://127.0.0.1:%1/help/").arg(silent.serverPort()));
    r = setautovars("vpRot=0", "dhl.png");
    EXPECT_FALSE(r.pictureFetched);
    EXPECT_EQ(bytesOf(labelFile("dhl.png")), "first picture");
}

TEST_F(CourierPresetsTest, NamesStayInsideTheirFolders)
{
    QString error;
    getautosettings("a b", &error);
    getautosettings("../x", &error);
    getautosettings("q?x#y", &error);
    EXPECT_EQ(server->log, (QList<QByteArray>{"/help/auto/a%20b", "/help/auto/..%2Fx", "/help/auto/q%3Fx%23y"}));
    EXPECT_TRUE(getautosettings("..", &error).isEmpty());
    EXPECT_TRUE(getautosettings("", &error).isEmpty());
    EXPECT_EQ(server->log.size(), 3); // neither was asked for

    server->log.clear();
    for (const char *picture : {"../x", "", ".hidden", "a/b"}) {
        const SetAutoResult r = setautovars("vpRot=90", QString::fromLatin1(picture));
        EXPECT_TRUE(r.image.isEmpty()) << picture;
    }
    EXPECT_TRUE(server->log.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFolder + "/x"));

    server->files["/help/labels/a%20b"] = "spaced";
    EXPECT_TRUE(setautovars("vpRot=90", "a b").pictureFetched);
    EXPECT_EQ(bytesOf(labelFile("a b")), "spaced");
}

TEST_F(CourierPresetsTest, NothingUsableIsReported)
{
    server->files["/help/auto/bad"] = "vpRot=45\nvpstartStop=^XA\"\n";
    const QString preset = getautosettings("bad");
    printerVars->setValue(Keys::extracRot, "0");
    const SetAutoResult r = setautovars(preset, QString());
    EXPECT_TRUE(r.nothingUsable());
    EXPECT_EQ(r.dropped.size(), 2);
    EXPECT_EQ(printerVars->text(Keys::extracRot), "0");
    EXPECT_FALSE(r.messages.isEmpty());
}

TEST_F(CourierPresetsTest, TransformedPresetAndUntrustedServer)
{
    setTransformKeys("presetkey0123456789abcdefghijklmnopqrstu v.x", QString());
    const QByteArray key = *toMacRoman(presetKey());
    server->files["/help/auto/T"] = exportTransform("vpRot=270\n", key);
    EXPECT_EQ(getautosettings("T"), "vpRot=270\n");

    // Without the test's authority the server's certificate is not trusted.
    HelpFetch::setTrustedCertificates({});
    QString error;
    EXPECT_TRUE(getautosettings("T", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    // No help folder: nothing is asked at all.
    HelpFetch::setTrustedCertificates({certs.authority});
    server->log.clear();
    App::setHelpFolder(QString());
    EXPECT_TRUE(getautosettings("T", &error).isEmpty());
    App::setHelpFolder(QStringLiteral("http://127.0.0.1:1/help/"));
    EXPECT_TRUE(getautosettings("T", &error).isEmpty());
    EXPECT_TRUE(server->log.isEmpty());
}

// The 32 MB limit holds on the bytes read, whether the reply announces its
// length or not, and a refused body is reported as such, not as a time-out.
TEST_F(CourierPresetsTest, BodyLimitCountsTheBytesRead)
{
    constexpr qsizetype kLimit = 32 * 1024 * 1024;
    // The test's server encrypts each reply on the test's own thread: 32 MB
    // take a while on a busy machine, and the client waits meanwhile.
    HelpFetch::setTimeoutMs(60000);
    server->files["/help/labels/limit.pdf"] = QByteArray(kLimit, 'a');
    server->files["/help/labels/past.pdf"] = QByteArray(kLimit + 1, 'b');
    for (const bool withoutLengths : {false, true}) {
        server->withoutLengths = withoutLengths;
        const HelpReply atLimit = HelpFetch::get("labels", "limit.pdf");
        EXPECT_TRUE(atLimit.ok) << withoutLengths << atLimit.error.toStdString();
        EXPECT_EQ(atLimit.body.size(), kLimit);

        const HelpReply past = HelpFetch::get("labels", "past.pdf");
        EXPECT_FALSE(past.ok) << withoutLengths;
        EXPECT_TRUE(past.body.isEmpty());
        EXPECT_TRUE(past.error.contains("more than 32 MB")) << past.error.toStdString();
        EXPECT_TRUE(past.error.contains("labels/past.pdf")) << past.error.toStdString();
    }
}

// A help folder set with a user name and password: neither appears in what
// the user is told or in the log, whatever went wrong.
TEST_F(CourierPresetsTest, UserPartStaysOutOfMessagesAndLog)
{
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        logged << m;
    });
    const QString withUser = server->folder().replace("https://", "https://reader:s3cret@");
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    HelpFetch::setTimeoutMs(500);
    const QStringList folders = {
        withUser,                                                                  // 404
        QStringLiteral("https://reader:s3cret@127.0.0.1:%1/help/").arg(silent.serverPort()), // no answer
        QStringLiteral("https://reader:s3cret@127.0.0.1:1/help/"),                  // refused
        QStringLiteral("http://reader:s3cret@127.0.0.1:1/help/"),                   // no HTTPS folder
    };
    QStringList errors;
    for (const QString &folder : folders) {
        App::setHelpFolder(folder);
        const HelpReply r = HelpFetch::get("labels", "missing.pdf");
        EXPECT_FALSE(r.ok) << folder.toStdString();
        errors << r.error;
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(errors.first().contains("answered 404")) << errors.first().toStdString();
    EXPECT_TRUE(errors.at(1).contains("did not answer in time")) << errors.at(1).toStdString();
    const QString all = (errors + logged).join('\n');
    EXPECT_FALSE(all.contains("s3cret")) << all.toStdString();
    EXPECT_FALSE(all.contains("reader")) << all.toStdString();
    EXPECT_GE(logged.size(), 3);
}

} // namespace
