#ifndef APP_STKTCHELPDIALOG_H
#define APP_STKTCHELPDIALOG_H

#include <QDialog>

class QTextBrowser;
class STKTCMainFormIntf;

// The about window: title, version, copyright, the program's notices and the
// maker's contacts. One per process, made on the first instance() call.
class STKTCHelpDialog : public QDialog
{
    Q_OBJECT

public:
    static STKTCHelpDialog* instance(STKTCMainFormIntf* mainForm);
    // Drops the dialog of the process (the main window goes before it).
    static void release();

    QTextBrowser* textBrowser() const { return m_browser; }
    // How many times the notices file was read.
    static int readCount();

public slots:
    void showDialog();

private:
    explicit STKTCHelpDialog(STKTCMainFormIntf* mainForm);
    ~STKTCHelpDialog() override;

    STKTCMainFormIntf* m_mainForm;
    QTextBrowser* m_browser;
};

#endif
