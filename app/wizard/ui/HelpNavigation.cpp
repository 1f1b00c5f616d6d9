/*
 * Judges whether an address is loaded, passed to the browser or refused, and builds page addresses
 * inside a help folder. Both jobs reduce addresses to an Origin and compare those whole. The list
 * of accepted origins comes from an override held for the run, else from the build setting, else
 * from the help folder.
 */
#include "HelpNavigation.h"

#include "App.h"

#include <QStringList>

namespace HelpNavigation {

namespace {
QList<QUrl> &overrideOrigins()
{
    static QList<QUrl> origins;
    return origins;
}
} // namespace

Origin originOf(const QUrl &url)
{
    Origin o;
    if (!url.isValid() || url.host().isEmpty())
        return o;
    o.scheme = url.scheme().toLower();
    o.host = url.host(QUrl::FullyEncoded).toLower();
    // Filling in the default makes an https address without a port equal to one that writes 443.
    // Other schemes without a port keep -1.
    const int fallback = o.scheme == QLatin1String("https") ? 443 : o.scheme == QLatin1String("http") ? 80 : -1;
    o.port = url.port(fallback);
    return o;
}

Decision decide(const QUrl &url, const QList<QUrl> &origins)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return Decision::Refuse;
    if (!url.userInfo().isEmpty())
        return Decision::Refuse;
    const Origin here = originOf(url);
    // Addresses without a host all give the same empty Origin and would compare equal, so they are
    // turned away before the comparison.
    if (here.host.isEmpty())
        return Decision::Refuse;
    bool maker = false;
    for (const QUrl &origin : origins) {
        const Origin o = originOf(origin);
        if (!o.host.isEmpty() && o == here) {
            maker = true;
            break;
        }
    }
    if (!maker)
        return Decision::Refuse;
    // "guide.PDF" goes to the browser, while "guide.pdf?x=1" is loaded in the view.
    if (!url.hasQuery() && !url.hasFragment() && url.path().endsWith(QLatin1String("pdf"), Qt::CaseInsensitive))
        return Decision::OpenInBrowser;
    return Decision::Load;
}

QList<QUrl> makerOrigins()
{
    if (!overrideOrigins().isEmpty())
        return overrideOrigins();
    QList<QUrl> origins;
    const QStringList configured =
        QString::fromUtf8(CARDOVEL_MAKER_ORIGINS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &text : configured)
        origins.append(QUrl(text));
    if (origins.isEmpty() && !App::helpFolder().isEmpty())
        origins.append(QUrl(App::helpFolder()));
    return origins;
}

void setMakerOrigins(const QList<QUrl> &origins)
{
    overrideOrigins() = origins;
}

QUrl helpPage(const QString &folder, const QString &page)
{
    const QUrl base(folder);
    // The closing slash is required because resolving replaces whatever follows the last one:
    // "/help" with "a.html" would give "/a.html".
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()
        || !base.path().endsWith(QLatin1Char('/')) || base.hasQuery() || base.hasFragment())
        return {};
    if (page.isEmpty())
        return base;
    if (page.contains(QLatin1Char('/')) || page.contains(QLatin1Char('\\')) || page == QLatin1String("..")
        || page == QLatin1String("."))
        return {};
    for (const QChar c : page) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    // Encoding keeps the name a single path segment: "a?b#c" becomes "a%3Fb%23c" instead of
    // starting a query, and a colon cannot be read as the end of a scheme.
    const QUrl resolved = base.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(page)), QUrl::StrictMode));
    if (originOf(resolved) != originOf(base) || !resolved.path().startsWith(base.path()))
        return {};
    return resolved;
}

} // namespace HelpNavigation
