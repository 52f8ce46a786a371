#ifndef APP_STKTCONSTS_H
#define APP_STKTCONSTS_H

#include <QString>

class QSettings;

// Names of the main window's pages, the application, the usage-log actions, and the
// addresses and files opened for the user. Compare them by text only.

// ---- Pages (the main window keys its pages by these) ----
inline const QString pageTableFrame = QStringLiteral("stkTableFrame");
inline const QString pageSheetFrame1 = QStringLiteral("stkSheetFrame1");
inline const QString pageSheetFrame2 = QStringLiteral("stkSheetFrame2");
inline const QString pageSheetFrame3 = QStringLiteral("stkSheetFrame3");
inline const QString pageSheetFrame4 = QStringLiteral("stkSheetFrame4");
inline const QString pageSheetFrame5 = QStringLiteral("stkSheetFrame5");
inline const QString pageSheetFrame6 = QStringLiteral("stkSheetFrame6");
inline const QString pageSheetFrame7 = QStringLiteral("stkSheetFrame7");
inline const QString pageSheetFrame8 = QStringLiteral("stkSheetFrame8");
inline const QString pageSheetFrame9 = QStringLiteral("stkSheetFrame9");
inline const QString pageSheetFrame10 = QStringLiteral("stkSheetFrame10");

// Given to the usage log and passed to the updater as its product id.
inline const QString appName = QStringLiteral("Ferrotab");

// ---- Usage-log actions ----
inline const QString actStructType = QStringLiteral("TWStructType");
inline const QString actSelectDetails = QStringLiteral("TWSelectDetails");
inline const QString actSetColumn = QStringLiteral("TWSetColumn");
inline const QString actDeleteRow = QStringLiteral("TWDeleteRow");
inline const QString actAddRow = QStringLiteral("TWAddRow");
inline const QString actLoginBBS = QStringLiteral("TWLoginBBS");
inline const QString actOpenBBS = QStringLiteral("TWOpenBBS");
inline const QString actNewComponentType = QStringLiteral("TWNewComponentType");
inline const QString actCalcRepor = QStringLiteral("TWCalcRepor");  // the usage service knows it without the final letter
inline const QString actOpenSectionDlg = QStringLiteral("TWOpenSectionDlg");
inline const QString actProjectName = QStringLiteral("TWProjectName");
inline const QString actNewElement = QStringLiteral("TWNewElement");
inline const QString actAddDetail = QStringLiteral("TWAddDetail");
inline const QString actReadMessage = QStringLiteral("TWReadMessage");
inline const QString actUserLoginName = QStringLiteral("TWUserLoginName");
inline const QString actFloorComponentReportTotalWeight = QStringLiteral("TWFloorComponentReportTotalWeight");
inline const QString actFloorComponentReportTotalArea = QStringLiteral("TWFloorComponentReportTotalArea");

// ---- Addresses and files ----
// Help document in the program folder.
inline const QString helpDocName = QStringLiteral("STKTHelp.doc");

// The forum host is a setting: key forumHostKey of the application's settings, falling
// back to defaultForumHost when it is missing or not a plain host name (with an optional
// port). The addresses are built from it at each call, never cached before main.
inline const QString forumHostKey = QStringLiteral("forumHost");
inline const QString defaultForumHost = QStringLiteral("bbs.example.com");

QString forumHost();
QString forumHost(const QSettings& settings);
// "http://" and the forum host.
QString forumSiteUrl();
QString forumSiteUrl(const QSettings& settings);
// The forum host's product page, offered when a project needs a newer program.
QString productCenterUrl();
QString productCenterUrl(const QSettings& settings);

#endif
