/*
 * Declares a frame that sits between the table grid and the rest of the main form. Grid signals
 * and menu actions arrive at its slots, project state changes come in through onStateChanged, and
 * news for the surrounding page goes out as signals. The working state lives in one private object
 * behind d, which the class and that object share as friends.
 */
#ifndef APP_STKTCINPUTTABLEWIDGET_H
#define APP_STKTCINPUTTABLEWIDGET_H

#include <QFrame>
#include <QModelIndex>
#include <QPoint>
#include <QStringList>
#include <QVariant>

#include "GElementInfo.h"
#include "STKTCStateListener.h"
#include "TBLRecord.h"
#include "TBXAbstractItemView.h"

class QKeyEvent;
class STKTCInputTableRows;
class STKTCInputTableWidgetPrivate;
class STKTCMainFormIntf;
class STKTCTableDataManager;
class TBLTableView;

// The detail input table: the grid over the command log's detail data source,
// its context menu, clipboard and row commands, and the row arithmetic behind
// every edited cell.
class STKTCInputTableWidget : public QFrame, public STKTCStateListener
{
    Q_OBJECT
public:
    // The frame is created without a parent, so whoever builds it must place it in a layout or
    // delete it. The main form is borrowed: the destructor unregisters from it but does not delete
    // it.
    explicit STKTCInputTableWidget(STKTCMainFormIntf* mainForm);
    ~STKTCInputTableWidget() override;

    // Neither the constructor nor the destructor calls this pair directly.
    void saveUIState();
    void restoreUIState();
    void setElementFilter(int floorId, int elementType);
    void onStateChanged(int state, QVariant first, QVariant second) override;

    QList<TBLRecord> getSelectedRecords() const;
    STKTCTableDataManager* getDetailCalculator() const;
    STKTCInputTableRows* rows() const;
    TBLTableView* grid() const;
    void setShowFormulaOnEdit(bool on);
    bool isShowFormulaOnEdit() const;
    // Whether the first selected row was an element row at the last click.
    static bool currentRowIsElement();
    void updateRowKindFlag();
    void restoreCollapseState();
    void refreshElementTypeNames();
    // Moves the element list to the element of the current row.
    void syncElementTreeIndex();
    int clipboardMode() const;
    bool canPaste() const;

signals:
    void reloadTreeNames();
    void setTreeNamesIndex(int nRow);
    void reSetMoveButtonState(bool, bool);

public slots:
    void clickCopy();
    void clickPaste();
    void clickCut();
    void addRow(int nPostion);
    void addRow();
    void addComponent();
    void fillColor();
    void deleteRows();
    void autoNumber();
    void exportToExcel();
    void refreshTableView();
    void addRowWhenLastRecordEdited();
    void moveUp();
    void moveDown();
    int getSelectionType();
    void setMoveButtonState();
    // The grid passes commit by reference and can read the answer once the signal returns, so the
    // connection has to stay direct; a queued one could not hand the value back.
    void onCommitPlan(QModelIndex index, QVariant data, bool& commit);
    void onDoubleClickedTable(QModelIndex index);
    void onClickedTable(QModelIndex index);
    // The position comes straight from the grid's customContextMenuRequested signal, so it is
    // relative to the grid and not to the screen.
    void showMenu(QPoint pos);
    void setSteelPlate(QString strNorm);
    void setPatternPlate(QString strNorm, double dWidth, double dWeight);
    void setHotRolledSteelSection(int nSectionId);
    void setCustiomHotRolledSteelSection(int nCustomSectionId);
    void setBall(QString strNorm, double dWeight, double dArea);
    // The three overloads differ only in the trailing lengths, and the argument count selects one:
    // eight arguments reach this one, seven the next, six the last.
    void addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID, int isUpPlane,
                           QStringList oNameList, int nLength1, int nLength2);
    void addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID, int isUpPlane,
                           QStringList oNameList, int nLength1);
    void addWeldSteelPlate(QString strName, QString strNorm, int nCount, int nSectionTypeID, int isUpPlane,
                           QStringList oNameList);
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QModelIndex index, QVariant data, bool& close);
    bool isEdoRow(QString& oElementName);
    void setDefaultGroupSectionType(QString& strSize);
    void removeSplitSteelPlate(int nID);
    void answerElementClicked(GElementInfo info);
    void treeCollapsed(int index);
    void treeexpanded(int index);
    void setCurrentElementIndex(int nRow);
    // Connected by signature text, like several slots here, so a changed name or parameter type
    // still compiles and fails only at run time.
    void setTableEnterMoveDown(TabrixAbstractItemView::CursorAction& direction);

private:
    // Copying is disabled because d is a raw pointer that the destructor deletes; two copies would
    // free it twice.
    Q_DISABLE_COPY(STKTCInputTableWidget)
    STKTCInputTableWidgetPrivate* d;
    friend class STKTCInputTableWidgetPrivate;
};

#endif
