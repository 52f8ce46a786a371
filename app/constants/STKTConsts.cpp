#include "STKTConsts.h"

#include <QSettings>
#include <QUrl>

namespace {

// A host name, optionally with a port; anything that would change the address beyond its
// host (a path, user info, a query, another scheme) is refused.
bool isPlainHost(const QString& host)
{
    if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@'))
        || host.contains(QLatin1Char('?')) || host.contains(QLatin1Char('#'))
        || host.contains(QLatin1Char('\\')))
        return false;
    const QUrl url(QStringLiteral("http://") + host, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

}

QString forumHost(const QSettings& settings)
{
    const QString host = settings.value(forumHostKey).toString().trimmed();
    return isPlainHost(host) ? host : defaultForumHost;
}

QString forumHost()
{
    const QSettings settings;
    return forumHost(settings);
}

QString forumSiteUrl(const QSettings& settings)
{
    return QStringLiteral("http://") + forumHost(settings);
}

QString forumSiteUrl()
{
    return QStringLiteral("http://") + forumHost();
}

QString productCenterUrl(const QSettings& settings)
{
    return forumSiteUrl(settings) + QStringLiteral("/productcenter.aspx");
}

QString productCenterUrl()
{
    return forumSiteUrl() + QStringLiteral("/productcenter.aspx");
}
