#ifndef GRIDDATA_TBLDATASOURCE_H
#define GRIDDATA_TBLDATASOURCE_H

#include <QColor>
#include <QFont>
#include <QList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

#include "GInterfaceObject.h"
#include "TBLDataSourceEvents.h"
#include "TBLDataSourceObserver.h"
#include "TBLField.h"
#include "TBLRecord.h"
#include "TBLView.h"
#include "tblengine/TBLInterfaces.h"

class TBLCustomCommandLog;
class TBLCustomRowNode;
class TBLDataSourcePrivate;
class TBLViewNode;
class TBLViewNodeList;

// Turns a set of engine views into one tree of rows for a grid: views become
// masters and details by the engine's foreign-key relations, each record a
// row, detail records below their master's row, tree tables nested by parent
// key. The tree follows the engine's changes (patched in place where simple,
// rebuilt at the end of the engine's update otherwise) and tells its
// observers. The cell operations answer neutral defaults here; a grid data
// source fills them from a grid setting.
//
// Shared through retain()/releaseRef(); the COM-style counting of its
// interface parts counts nothing.
class TBLDataSource : public GNoRefInterfaceObject,
                      public ITBLViewObserver,
                      public ITBLRecordLeftViewEvent,
                      public ITBLRuleMatcherEvent
{
public:
    TBLDataSource();
    ~TBLDataSource() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT queryInterface(REFIID iid, void** out) override;

    // Cells are addressed as item-model indexes are: parent row (null for the root), row, column.
    virtual bool isEditFormCell(TBLCustomRowNode* node, int col);
    virtual QVector<TBLCustomRowNode*> rowsOfTable(int tableIndex);
    virtual int colCount();
    virtual int colWidth(int col);
    virtual void setColWidth(int col, int width);
    virtual bool colOption(int col);
    virtual int fixedEditCols();
    virtual int fixedEditRows();
    virtual bool showAsTree();
    virtual bool colSizing();
    virtual bool rowSizing();
    virtual bool colMoving();
    virtual bool totalRowAtFooter();
    virtual QVariant displayData(TBLCustomRowNode* node, int row, int col);
    // displayData of a row's cell where the row itself is at hand: the child
    // of its parent at its own position.
    virtual QVariant nodeDisplayData(TBLCustomRowNode* rowNode, int col);
    virtual QVariant editData(TBLCustomRowNode* node, int row, int col);
    virtual bool isCellEditable(TBLCustomRowNode* node, int row, int col);
    virtual bool setCellData(TBLCustomRowNode* node, int row, int col, const QVariant& value);
    virtual bool setNodeExpanded(TBLCustomRowNode* rowNode, bool expanded);
    virtual QVariant headerData(int col);
    virtual QVariant rowHeaderData(TBLCustomRowNode* node, int row, int col);
    virtual QVariant headerFont(int titleRow, int col);
    virtual int cellImageIndex(TBLCustomRowNode* node, int row, int col);
    virtual int cellImageLayout(TBLCustomRowNode* node, int row, int col);
    virtual QFont cellFont(TBLCustomRowNode* node, int row, int col);
    virtual Qt::Alignment cellAlignment(TBLCustomRowNode* node, int row, int col);
    virtual QColor cellBackColor(TBLCustomRowNode* node, int row, int col);
    virtual QColor cellForeColor(TBLCustomRowNode* node, int row, int col);
    virtual int cellEditStyle(TBLCustomRowNode* node, int row, int col);
    virtual QString cellComment(TBLCustomRowNode* node, int row, int col);
    virtual bool setCellComment(TBLCustomRowNode* node, int row, int col, const QVariant& comment);
    virtual bool isShowComment(TBLCustomRowNode* node, int row, int col);
    virtual int cellMergeValue(TBLCustomRowNode* node, int row, int col);
    virtual TBLField cellField(TBLCustomRowNode* rowNode, int col);
    virtual int cellMargin(TBLCustomRowNode* node, int row, int col);
    virtual int rowHeight(TBLCustomRowNode* node, int row, int col);
    virtual int defaultRowHeight(TBLCustomRowNode* node, int row, int col);
    virtual int titleRowHeight(int titleRow);
    virtual int cellBoundLine(TBLCustomRowNode* node, int row, int col);
    virtual const QVector<int>* visibleColMap();
    virtual int titleAlignment(int titleRow, int col);
    virtual int gridMargins(int a, int b);
    virtual void open();
    virtual void close();
    // Rebuilds the tree keeping collapsed rows and row heights.
    virtual void refresh();
    virtual void createHeaderRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent);
    virtual void createTotalRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent);

    // Engine view observer.
    void recordInserted(ITBLView* view, int32_t index) override;
    void recordDeleted(ITBLView* view, int32_t index) override;
    void recordLeftView(ITBLView* view, int32_t index, ITBLRecord* record) override;
    void recordMoved(ITBLView* view, int32_t from, int32_t to) override;
    void fieldUpdated(ITBLView* view, ITBLField* field) override;
    void reset(ITBLView* view) override;
    void schemaChanged(ITBLView* view) override;
    void beginUpdate() override;
    void endUpdate() override;

    // Reject questions of the engine; nothing is rejected here.
    bool isRejectDelete(TBLCustomRowNode* node, int isTree) override;
    bool isRejectInsert(TBLCustomRowNode* node, ITBLView* view, int isBefore, int isTree) override;
    bool isRejectInsertChild(TBLCustomRowNode* node, ITBLView* view, int isBefore, int isTree, int level) override;
    bool isRejectMove(TBLCustomRowNode* node, int isTree, int isMoveUp, int includeChild) override;
    bool isRejectLevel(TBLCustomRowNode* node, int isTree, int isLevelUp, int isFixPos) override;

    // Replaces the views; takes effect at the next open.
    void assignViews(const QVector<TBLView>& views);
    TBLViewNodeList* viewNodes() const;
    // Opens (builds the tree) or closes; observers get a reset. Nothing when unchanged.
    void setActive(bool active);
    bool isActive() const;
    bool isDirty() const;
    bool isBuilding() const;
    bool isClosing() const;
    int updateCount() const;

    TBLCustomRowNode* rootNode() const;
    // The row-th child of node (of the root for null); null when there is none.
    TBLCustomRowNode* childNode(TBLCustomRowNode* node, int row) const;
    int childCount(TBLCustomRowNode* node, int row, int col) const;
    bool hasChildren(TBLCustomRowNode* node, int row, int col) const;

    TBLCustomRowNode* currentRow() const;
    TBLRecord currentRecord() const;
    int currentCol() const;
    void setCurrentNode(TBLCustomRowNode* rowNode, int col);
    void setCurrentRow(TBLCustomRowNode* rowNode);
    void notifyCurrentChanged(TBLCustomRowNode* rowNode, int col);

    // The row inserted last for the record.
    TBLCustomRowNode* rowOfRecord(const TBLRecord& record) const;
    TBLCustomRowNode* rowOfRecordInView(const TBLRecord& record, const TBLView& view) const;
    TBLCustomRowNode* rowOfRecordInNode(const TBLRecord& record, const TBLViewNode* viewNode) const;
    // In the order they were created.
    QVector<TBLCustomRowNode*> rowsOfRecord(const TBLRecord& record) const;
    // node (unless the root) and its descendants in pre-order; null starts at the root.
    void allRows(QVector<TBLCustomRowNode*>& list, TBLCustomRowNode* node = nullptr) const;

    // The explicit count of the item models; deleted when it falls to zero.
    int retain();
    int releaseRef();

    void addObserver(TBLDataSourceObserver* observer);
    void removeObserver(TBLDataSourceObserver* observer);
    TBLDataSourceObservers& observers() const;
    // Reports a changed cell to the observers, or notes it while the reports are held.
    void notifyDataChanged(TBLCustomRowNode* parent, int position, int col);
    // While held: the record's cell changed (a null record: any cell may have).
    void noteHeldDataChange(const TBLRecord& record, int col);
    // While held, changed cells are not reported one by one: when the last hold
    // ends, the observers hear of the cells that changed (looked up anew), or,
    // past a limit or when a change named no record, once that any cell may
    // have changed, so that a batch of writes repaints the grid once. Holds nest.
    void holdDataChanges();
    void releaseDataChanges();
    bool holdsDataChanges() const;

    void setCommandLog(TBLCustomCommandLog* log);
    TBLCustomCommandLog* commandLog() const;
    // Logs the engine command of a changed cell in the application's undo log.
    void logCellChange(const TBLRecord& record, int row, int col, const QVariant& oldValue, const QVariant& newValue);

    // Application hooks (not owned), fired in order until one reports handled.
    std::vector<TBLCellValueEvent*> displayDataEvents;
    std::vector<TBLSortEvent*> beforeSortEvents;
    std::vector<TBLSortEvent*> afterSortEvents;
    std::vector<TBLCanRangeFillEvent*> canRangeFillEvents;
    std::vector<TBLRangeFillEvent*> rangeFillEvents;
    std::vector<TBLEditableEvent*> editableEvents;
    std::vector<TBLCellValueEvent*> editDataEvents;
    std::vector<TBLSetCellDataEvent*> setCellDataEvents;
    std::vector<TBLQueryCellAttributeEvent*> queryCellAttributeEvents;
    std::vector<TBLQueryCellAttributeEvent*> setCellCommentEvents;
    std::vector<TBLLogCommandEvent*> logCommandEvents;
    std::vector<TBLSetNodeExpandedEvent*> setNodeExpandedEvents;
    std::vector<TBLSetCellDataErrorEvent*> setCellDataErrorEvents;
    std::vector<TBLRowStateEvent*> restoreRowStateEvents;
    std::vector<TBLRowStateEvent*> saveRowStateEvents;
    std::vector<TBLBeforeMoveCurrentEvent*> beforeMoveCurrentEvents;
    std::vector<TBLAfterMoveCurrentEvent*> afterMoveCurrentEvents;
    std::vector<TBLCanDragEvent*> canDragEvents;
    std::vector<TBLCanDropEvent*> canDropEvents;
    std::vector<TBLDropEvent*> dropEvents;
    std::vector<TBLRowCreatedEvent*> rowCreatedEvents;

protected:
    explicit TBLDataSource(TBLDataSourcePrivate* dd);

    // Empties the tree and builds every row from the view nodes.
    void buildTree();
    void buildRows(TBLViewNode* first, TBLCustomRowNode* parent);
    void buildTreeChildren(TBLViewNode* viewNode, TBLCustomRowNode* parent);
    // The rows below a record row placed in place, as a build makes them.
    void buildChildRows(TBLCustomRowNode* row);
    // A record row under parent at position (-1 appends).
    TBLCustomRowNode* createRecordRow(TBLViewNode* viewNode, TBLCustomRowNode* parent, const TBLRecord& record,
                                      int position);
    // Whether an inserted record's row is placed in the tree as it comes, under
    // parent (else the tree is rebuilt once): the one place that decides it.
    // Here: always.
    virtual bool placesInsertedRow(const TBLViewNode* viewNode, const TBLCustomRowNode* parent) const;
    // Before a change that rebuilds: the record to make current afterwards, or
    // (null) the current record or its nearest surviving neighbour.
    void rememberCurrentRecord(const TBLRecord& record);
    // While the engine's update or the cell reports are held, rows inserted and
    // deleted change the tree in place and the observers hear of them later, in
    // runs: at the end, or before anything else is told.
    bool defersRowReports() const;
    // Tells the rows changed in place since the last report: the run of inserted
    // rows, then the rows of deleted records, swept out run by run.
    void tellPendingRows();
    // Rows about to go out of the tree with all below them, before the observers
    // hear of it; what is kept by row goes here.
    virtual void rowsTakenOut(const QVector<TBLCustomRowNode*>& rows);
    // Collapses the rows whose records were collapsed before a rebuild; the handlers may decide otherwise.
    void restoreCollapsedRows(const QVector<TBLCustomRowNode*>& rows);

    std::unique_ptr<TBLDataSourcePrivate> d_ptr;

private:
    Q_DISABLE_COPY(TBLDataSource)
    void buildNodeRows(TBLViewNode* node, TBLCustomRowNode* parent);
    void stopObserving();
    // After a rebuild: the remembered record's row current, else the first row.
    void placeCurrentAfterRebuild();
    // Where a view node's rows stand, for the rebuild and for a row placed in place alike.
    struct RowPlacement
    {
        bool top;  // under the root, or under a single-record table's row, with header and total
        bool tree; // hung from each other by their own parent keys
    };
    static RowPlacement rowPlacement(const TBLViewNode* viewNode);
    void forgetPendingRows();
    // Whether the rows of a view's deleted records can be swept out in place.
    bool sweepsDeletedRows(const TBLViewNode* viewNode) const;
    void recordGone(ITBLView* view, ITBLRecord* record);
    void sweepDeletedRows(TBLCustomRowNode* parent);
    void sweepRowsOf(const QVector<TBLRecord>& gone);
    void takeOutRows(TBLCustomRowNode* parent, int first, int last);
    void forgetRows(TBLCustomRowNode* row);
    TBLCustomRowNode* parentRowOfInserted(const TBLViewNode* viewNode, const TBLRecord& record) const;
    int insertedRowPosition(const TBLView& view, int index, const TBLViewNode* viewNode,
                            const TBLCustomRowNode* parent) const;
};

// Replaces the source's views by views of the given records, one per table in
// the order of their first record; a table whose records are all given is
// taken whole. Takes effect at the next open.
void assignRecords(TBLDataSource* source, const QVector<TBLRecord>& records);
void assignRecords(TBLDataSource* source, const QList<TBLRecord>& records);

#endif
