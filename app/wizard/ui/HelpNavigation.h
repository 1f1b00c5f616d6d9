#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Which addresses the instructions window's help view may show: only the
// maker's own pages. Kept apart from the view so that it can be tested on
// its own and so that the first, programmatic load passes the same test.
namespace HelpNavigation {

enum class Decision {
    Load,          // a maker page: shown in the view
    OpenInBrowser, // a maker PDF: the default browser gets it, the view stays
    Refuse,        // anything else: nothing happens
};

// The origin of an address: scheme and host in lower case, and the port
// (the scheme's default when none is written). Empty for an address without
// a host.
struct Origin {
    QString scheme;
    QString host;
    int port = -1;
    bool operator==(const Origin &other) const
    {
        return scheme == other.scheme && host == other.host && port == other.port;
    }
    bool operator!=(const Origin &other) const { return !(*this == other); }
};
Origin originOf(const QUrl &url);

// The decision for one address against the maker's origins. Origins are
// compared whole (scheme, host and port, never by prefix or containment);
// an address carrying a user name or password is refused, as is anything
// that is not https. A maker address whose path ends in "pdf" (any case)
// and that has no query or fragment goes to the browser.
Decision decide(const QUrl &url, const QList<QUrl> &makerOrigins);

// The maker's origins: the build setting CARDOVEL_MAKER_ORIGINS (https
// addresses separated by spaces), else the help folder's own origin.
QList<QUrl> makerOrigins();
void setMakerOrigins(const QList<QUrl> &origins); // tests; empty restores the setting

// The address of a page of the help folder: the folder (https, ending in
// "/") resolved with the page name taken as one path segment. Empty when
// the folder is no such address or the name could leave the folder (a "/",
// "\\", "..", or a control character). An empty name gives the folder.
QUrl helpPage(const QString &folder, const QString &page);

} // namespace HelpNavigation
