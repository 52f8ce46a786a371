#ifndef APP_STKUPGRADEFAILDLG_H
#define APP_STKUPGRADEFAILDLG_H

#include <QMainWindow>

class QLabel;
class QPushButton;
class QToolButton;

// Tells the user that a project needs a newer program and offers the download page.
// Frameless: its blue title strip drags the window and holds the close button.
class STKUpgradeFailDlg : public QMainWindow
{
    Q_OBJECT

public:
    STKUpgradeFailDlg();

    QString downloadAddress() const;
    QWidget* titleWidget() const { return m_title; }

public slots:
    void openDownloadAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createTitleWidget();

    QWidget* m_title = nullptr;
    QPushButton* m_link = nullptr;
};

#endif
