#ifndef APP_STKTCDEFAULTPAGE_H
#define APP_STKTCDEFAULTPAGE_H

#include <QStringList>
#include <QWidget>

#include <memory>

class QPushButton;
class QTableWidget;
class QUrl;
class QWebView;
class QTimer;
class STKTCMainFormIntf;
class STKTCRecentFileCheck;

// The start page: new and open buttons, the recently saved projects, and the news
// of the product's web site (a local page when the site cannot be reached).
class STKTCDefaultPage : public QWidget
{
    Q_OBJECT

public:
    STKTCDefaultPage(STKTCMainFormIntf* mainIntf, QWidget* parent);
    ~STKTCDefaultPage() override;

    QTableWidget* recentTable() const { return m_recent; }
    QWebView* onlineView() const { return m_online; }
    QWebView* localView() const { return m_local; }
    QPushButton* newProjectButton() const { return m_newButton; }
    QPushButton* openProjectButton() const { return m_openButton; }

    // Only web addresses leave the program: other schemes are refused (false).
    static bool openWebLink(const QUrl& url);
    // Every recent file has been looked at; rows of files that answer late fill then.
    bool recentProjectsKnown() const;

public slots:
    void loadRecentProjectsInfo();

private:
    void newProject();
    void openRecent(int row);
    void onlineLoaded(bool ok);
    void localLinkClicked();
    void showRecentRows();

    STKTCMainFormIntf* m_mainIntf;
    QTableWidget* m_recent;
    QWebView* m_online;
    QWebView* m_local;
    QPushButton* m_newButton;
    QPushButton* m_openButton;
    QStringList m_recentPaths;
    QStringList m_recentDates;
    std::unique_ptr<STKTCRecentFileCheck> m_recentCheck;
    QTimer* m_recentTimer;
};

#endif
