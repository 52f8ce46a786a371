#ifndef APP_STKTCDEFAULTPAGE_H
#define APP_STKTCDEFAULTPAGE_H

#include <QWidget>

class QPushButton;
class QTableWidget;
class QUrl;
class QWebView;
class STKTCMainFormIntf;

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

public slots:
    void loadRecentProjectsInfo();

private:
    void newProject();
    void openRecent(int row);
    void onlineLoaded(bool ok);
    void localLinkClicked();

    STKTCMainFormIntf* m_mainIntf;
    QTableWidget* m_recent;
    QWebView* m_online;
    QWebView* m_local;
    QPushButton* m_newButton;
    QPushButton* m_openButton;
};

#endif
