#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QNetworkReply>
#include <QUrl>

class QNetworkAccessManager;

// The courier step's list: the rows of the courier popup from the help
// folder's courier list (or the built-in rows), the road each row takes, and
// the fetch of the list, which runs beside the window's construction.
namespace Wizard {

inline constexpr char kCourierPrompt[] = "Choose Website Or Label Type Here";
// What Next says with the prompt row chosen: the page's own words for its
// choices.
inline constexpr char kCourierChoiceNeeded[] =
    "Please choose the website or label type you print from in the list, or choose \"Other Website Or "
    "Application\" for printing from another website or application.";
inline constexpr char kOtherWebsite[] = "Other Website Or Application";
inline constexpr char kCourierListFile[] = "helplist.html";

// One row of the courier popup. The tag is "page|mode|preset|picture|extra";
// the prompt and the last row have none.
struct CourierRow {
    QString caption;
    QString tag;
    bool hasTag = false;
};

// The popup's rows from the list text: the prompt, one row per LF-separated
// line (the empty piece after a final LF included), or the five built-in
// rows when the text is empty, then "Other Website Or Application".
// A CR ending a line (a list saved with CRLF) belongs to the line break, not
// to its last field. The page, preset and picture fields name files of the
// help folder: one that is not a single plain path segment is left empty.
QList<CourierRow> courierRows(const QString &listText);

// Whether a list field can name a file of the help folder: one segment, no
// "/", "\", ".", "..", control characters.
bool isPlainSegment(const QString &field);

// The road Next takes for a row.
enum class CourierRoute {
    Prompt,    // the prompt row: nothing happens
    Manual,    // the extraction window ("m", or no mode)
    Automatic, // the courier's preset ("a")
    Off,       // no extraction (any other mode)
};
CourierRoute courierRoute(const QString &rowText, const QString &tag);

// Field n (0 based) of a row tag.
QString tagField(const QString &tag, int index);

// The address of a file at the top of the help folder: invalid when the
// folder is no HTTPS folder ending in "/", or the name is no plain segment.
QUrl helpFolderFile(const QString &folder, const QString &name, QString *why = nullptr);

// Fetches the courier list over HTTPS without blocking: certificate checks
// (the help fetch's authorities), no proxy, no redirect, the help fetch's
// time limit. finished() carries the text of a 200 reply, or empty text for
// anything else (no help folder, a refused one, an error, the time-out).
class CourierListFetch : public QObject {
    Q_OBJECT
public:
    explicit CourierListFetch(QObject *parent = nullptr);
    ~CourierListFetch() override;
    // Starts the request; false when none is made (no or a refused folder):
    // then finished() comes at once, empty.
    bool start(const QString &helpFolder);
signals:
    void finished(const QString &listText);

private:
    void done();
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace Wizard
