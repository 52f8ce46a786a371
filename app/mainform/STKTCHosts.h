#ifndef APP_STKTCHOSTS_H
#define APP_STKTCHOSTS_H

#include <QString>

// The addresses the main window reaches, all settings of the application's
// QSettings (the forum host is the constants' own).
namespace STKTCHosts {

// "/vrsk.aspx" of the product web site, the forum site.
QString productNewsUrl();
// A page of the forum site: "http://" + forum host + path.
QString forumPage(const QString& path);
// Scheme and host of the update service (key "updateService").
QString updateService();
// Download folder handed to the updater (key "updateSaveFolder"), ending in "/".
QString updateSaveFolder();

}

#endif
