#ifndef APP_STKTCFLOORELEMENTCOPY_H
#define APP_STKTCFLOORELEMENTCOPY_H

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QTreeWidgetItem;
class STKTCMainFormIntf;
class STKTCProject;
class STKTCFloorElementCopyPrivate;

// How a copy meets an element of the same name on the target floor.
enum EnNamePolicy { PolicyNewName = 0, PolicyKeep = 1, PolicyOverwrite = 2, PolicyAsk = 3 };
enum EnRecursionDirection { RecursionBoth = 0, RecursionUpward = 1, RecursionDownward = 2 };

// Copies elements with their detail rows onto floors, as one undo step. Under
// PolicyAsk, ask() is called at the first clash and its answer holds for the rest
// of the run. Every name made on a floor counts for the elements after it.
void copyElementsToFloors(STKTCProject* project, const QList<int>& elementIds, const QList<int>& floorIds,
                          EnNamePolicy policy, const std::function<EnNamePolicy()>& ask);

// Copies chosen elements of one floor onto other floors of the open project.
class STKTCFloorElementCopy : public QDialog
{
    Q_OBJECT

public:
    STKTCFloorElementCopy(QString floorName, STKTCMainFormIntf* mainForm);
    ~STKTCFloorElementCopy() override;

public slots:
    void onTreeChecked(QTreeWidgetItem* pItem, int column, EnRecursionDirection oDirection);
    void onTreeChecked(QTreeWidgetItem* pItem, int column);
    void onConfirm();

private:
    void onSourceFloorChanged(QString text);

    friend class STKTCFloorElementCopyPrivate;
    std::unique_ptr<STKTCFloorElementCopyPrivate> d;
};

// The question at a name clash: a new name, keep the floor's element or overwrite it.
class STKTNamePolicyWidget : public QDialog
{
    Q_OBJECT

public:
    STKTNamePolicyWidget();

    EnNamePolicy getPolicy() const { return m_policy; }

public slots:
    void onClicked(int nID);

private:
    EnNamePolicy m_policy = PolicyNewName;
};

#endif
