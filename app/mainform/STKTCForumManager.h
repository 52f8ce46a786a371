/*
 * Declares the process-wide object that keeps the main form given to the first instance() call and
 * finds in it the parent for its login and forum dialogs.
 */
#ifndef APP_STKTCFORUMMANAGER_H
#define APP_STKTCFORUMMANAGER_H

#include <QObject>

class STKTCMainFormIntf;

// Opens the plain forum dialogs; one per process.
class STKTCForumManager : public QObject
{
    Q_OBJECT

public:
    static STKTCForumManager* instance(STKTCMainFormIntf* mainForm);

public slots:
    void login();
    void execForum();

private:
    explicit STKTCForumManager(STKTCMainFormIntf* mainForm);
    QWidget* window() const;

    STKTCMainFormIntf* m_mainForm;
};

#endif
