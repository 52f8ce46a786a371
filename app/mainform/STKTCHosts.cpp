/*
 * Puts together the site addresses and reads the two update settings afresh at each call, so a
 * changed setting counts from the next call on.
 */
#include "STKTCHosts.h"

#include <QSettings>

#include "STKTCAppFolders.h"
#include "STKTConsts.h"

namespace STKTCHosts {

QString productNewsUrl()
{
    return forumPage(QStringLiteral("/vrsk.aspx"));
}

QString forumPage(const QString& path)
{
    return forumSiteUrl() + path;
}

QString updateService()
{
    const QString value = QSettings().value(QStringLiteral("updateService")).toString().trimmed();
    return value.isEmpty() ? QStringLiteral("http://update.example.com") : value;
}

QString updateSaveFolder()
{
    QString value = QSettings().value(QStringLiteral("updateSaveFolder")).toString().trimmed();
    // A setting that is missing or only blanks falls back to the documents folder; the slash is
    // then added only if not there yet.
    if (value.isEmpty())
        value = STKTCAppFolders::documentsFolder();
    if (!value.endsWith(u'/'))
        value += u'/';
    return value;
}

}
