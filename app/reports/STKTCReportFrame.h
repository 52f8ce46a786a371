#ifndef APP_STKTCREPORTFRAME_H
#define APP_STKTCREPORTFRAME_H

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include "LVTReportWidget.h"
#include "STKTCFrameIntf.h"

class QHBoxLayout;
class QLineEdit;

// A report page: while it is the active page it shows one template filled from
// the report database, with its navigation and zoom bar above. Its pages are
// built on activation and kept for the next one while the report tables and the
// template stay as they were.
class STKTCReportFrame : public QFrame, public STKTCFrameIntf
{
    Q_OBJECT

public:
    STKTCReportFrame(STKTCMainFormIntf* mainForm, int number);
    ~STKTCReportFrame() override;

    void initFrame() override;
    void releaseFrame() override;
    QString getFrameName() override;
    QString getFrameTitle() override;
    // Failures while the report loads are shown, and the page stays empty; while
    // the report tables are outdated the page says how to calculate them.
    void activate() override;
    void deactivate() override;
    void saveState() override {}
    void restoreState() override {}
    bool isReportFrame() override { return true; }

    virtual void setupPaths();

    int reportNumber() const { return m_number; }
    int zoom() const { return m_zoom; }
    QString templatePath() const { return m_templatePath; }
    QString databasePath() const { return m_databasePath; }
    // Null while the page shows nothing.
    STKTCReportWidget* reportWidget() const { return m_widget.data(); }
    // What the page and its buttons say while the report tables are outdated;
    // the label is null otherwise.
    static QString notCalculatedText();
    QLabel* notCalculatedLabel() const { return m_notice.data(); }
    // What the page says above a report calculated before the project's last
    // edit; the label is null while the report is current.
    static QString behindProjectText();
    QLabel* behindProjectLabel() const { return m_behind.data(); }
    QToolBar* reportToolBar() const { return m_toolBar.data(); }

    // What the report pages left built may hold together (a share of the
    // machine's memory unless set; a negative size sets that share again).
    static void setKeptPageBudget(qint64 bytes);
    static qint64 keptPageBudget();
    // What the shown pages hold, measured when their build ended; 0 before.
    qint64 keptBytes() const { return m_keptBytes; }

    // The page's template file as written for it, relative to the program folder.
    static QString templateFile(int number);

public slots:
    void zoomIn();
    void zoomOut();

private:
    void buildToolBar();
    void buildLayout();
    void connectSharedButtons();
    void tearDown();
    void showNotCalculated();
    void showBehindNotice();
    static void dropStaleKeptPages();
    static void trimKeptPages();
    // True when the report is current or the user goes on with the figures it has.
    bool goOnBehindProject(const QString& question);

    int m_number;
    int m_zoom = 100;
    QString m_templatePath;
    QString m_databasePath;
    // What the shown pages were built from; empty while none are.
    QString m_builtStamp;
    qint64 m_keptBytes = 0;
    QPointer<QVBoxLayout> m_layout;
    QPointer<QToolBar> m_toolBar;
    QPointer<STKTCReportWidget> m_widget;
    QPointer<QLabel> m_notice;
    QPointer<QLabel> m_behind;
    QMetaObject::Connection m_printConnection;
    QMetaObject::Connection m_exportConnection;
    bool m_holdsButtons = false;
};

// The report pages, by number (a row of STKTCReportPages.h each).
template <int N>
class STKTCReportFrameN : public STKTCReportFrame
{
public:
    explicit STKTCReportFrameN(STKTCMainFormIntf* mainForm) : STKTCReportFrame(mainForm, N) {}
};

#endif
