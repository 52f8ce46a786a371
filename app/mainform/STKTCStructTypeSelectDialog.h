#ifndef APP_STKTCSTRUCTTYPESELECTDIALOG_H
#define APP_STKTCSTRUCTTYPESELECTDIALOG_H

#include <QDialog>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class STKTCMainFormIntf;
class STKTCProject;

// The structure types of a new project: each click switches a type and is
// broadcast at once; confirming stores the chosen names in the project.
class STKTCStructTypeSelectDialog : public QDialog
{
    Q_OBJECT

public:
    STKTCStructTypeSelectDialog(STKTCMainFormIntf* mainForm, QWidget* parent);

    // After a new-project command: a project was made and the previous one was
    // saved or discarded, not kept by a cancelled question.
    static bool wantedAfterNewProject(STKTCProject* project);

    QListWidget* listWidget() const { return m_list; }
    // The identifiers of the items that are on, in list order.
    QList<int> checkedIds() const;

public slots:
    void selectStructType(QListWidgetItem* pItem);
    void isSelectStructType();
    void intfBtnClicekd();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Space on the list's current type switches it, as a click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stores the choice; false when none is on (the dialog then stays).
    bool confirm();
    void showTip();

    STKTCMainFormIntf* m_mainForm;
    QListWidget* m_list;
    QCheckBox* m_noMoreTip = nullptr;
    QDialog* m_tip = nullptr;
    bool m_closing = false;
};

#endif
