#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// Courier presets: a recipe and an example label that the wizard's courier
// step fetches from the help folder on the maker's web server ("auto/<preset>"
// and "labels/<picture>"), so that a user who picks a courier needs no
// extraction window.
namespace Extraction {

// One file of the help folder, fetched over HTTPS: certificates checked, no
// proxy, a time limit, and the body used only for a 200 reply.
struct HelpReply {
    bool ok = false;
    QByteArray body;
    QString error; // why nothing usable came, for the user
};

class HelpFetch {
public:
    // GET <help folder><subfolder>/<name>. The name is one path segment,
    // percent-encoded, so no name can reach beyond the subfolder. Without a
    // help folder no request is made. A fetch already running (the wait runs
    // the event loop) refuses a second one.
    static HelpReply get(const QString &subfolder, const QString &name);

    // The certificate authorities trusted instead of the system's (tests
    // trust their own authority only); an empty list restores the system's.
    static void setTrustedCertificates(const QList<QSslCertificate> &authorities);
    static QList<QSslCertificate> trustedCertificates();
    // The time limit of one request; 30 seconds unless a test shortens it.
    static void setTimeoutMs(int milliseconds);
    static int timeoutMs();
};

// getautosettings: the preset of that name, through the preset transform, as
// text; empty text when the fetch failed (error says why) or gave nothing.
QString getautosettings(const QString &preset, QString *error = nullptr);

// What applying a preset did.
struct SetAutoResult {
    int keysSet = 0;         // recipe lines stored
    QStringList dropped;     // lines refused because their value was malformed
    QString image;           // the example label file to use as sample page, or empty
    bool pictureFetched = false; // a new example label was stored
    QStringList messages;    // what the user should be told, empty when all went well

    // The preset gave no recipe line at all.
    bool nothingUsable() const { return keysSet == 0; }
};

// setautovars: stores the preset's recipe lines into the settings record
// (before the picture is asked for), then fetches the example label into the
// user's "labels" folder. The old picture is replaced only by a complete
// reply; a failed fetch keeps it and says so. A picture name that is not one
// plain file name is not fetched.
SetAutoResult setautovars(const QString &presetText, const QString &picture);

// True for a picture name that can be a file of the labels folder: one
// segment, not hidden, no separators or control characters.
bool isSafePictureName(const QString &picture);

} // namespace Extraction
