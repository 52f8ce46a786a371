#ifndef APP_STKTCELEMENTLISTWIDGET_H
#define APP_STKTCELEMENTLISTWIDGET_H

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPoint>

#include <memory>

#include "GElementInfo.h"
#include "STKTCStateListener.h"

class STKTCMainFormIntf;
class QAction;
class STKTCElementListWidgetPrivate;

// The left pane of the table page: the tree of element-type groups with the
// shown types, and the elements of the current type on the current floor, with
// the element commands. Each data-changing command is one undo step.
class STKTCElementListWidget : public QFrame, public STKTCStateListener
{
    Q_OBJECT

public:
    explicit STKTCElementListWidget(STKTCMainFormIntf* mainForm);
    ~STKTCElementListWidget() override;

    void onStateChanged(int code, QVariant value1, QVariant value2) override;
    void saveUIState();
    void restoreUIState();

    GElementInfo elementInfo() const;

signals:
    void clickTreeNode(GElementInfo info);
    void refreshTable();
    void setTableIndex(int nRow);

public slots:
    void onDefineElements(QModelIndex index);
    void onModifyElements(QModelIndex index);
    void onSetElements();
    void onNewElement();
    void onCopyElement();
    void onDeleteElement();
    void onRenameElement();
    void showMenu(QPoint pos);
    void updateActions();
    // 新建 and 复制: each leaves the table on the element it made.
    QList<QAction*> elementMakingActions() const;
    void updateTreeName();
    void setElementTreeIndex(int nRow);

private:
    friend class STKTCElementListWidgetPrivate;
    std::unique_ptr<STKTCElementListWidgetPrivate> d;
};

#endif
