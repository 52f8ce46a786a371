#ifndef GRIDDATA_TBLGRIDDATASOURCE_H
#define GRIDDATA_TBLGRIDDATASOURCE_H

#include <QString>
#include <QVariant>
#include <QVector>

#include "TBLDataSource.h"
#include "TBLExpressions.h"
#include "TBLGridSettingParser.h"
#include "TBLGridSort.h"
#include "TBLNamedItem.h"
#include "TBLTable.h"

class TBLColSetting;
class TBLExpandRowFieldSetting;
class TBLExpandRowNode;
class TBLFieldSetting;
class TBLGridCols;
class TBLGridDataSourcePrivate;
class TBLGridRow;
class TBLGridRows;
class TBLGridSetting;
class TBLTableSetting;
class TBXCellFormat;
class TBXCustomGridRules;
class TBXColSetting;
struct TBLGridCell;
class TBLFieldSlot;
struct TBLGridCol;

// The data source of every grid: the row tree of TBLDataSource shaped by a
// grid setting. The setting decides the columns (visible, fixed), the header
// and total rows of each table, what each cell shows and how it looks, which
// cells may be edited and which row edits its reject rules refuse. Its
// expressions ask this object for the grid's variables while they evaluate.
class TBLGridDataSource : public TBLDataSource, public TBLQueryGridVarValueEvent
{
public:
    TBLGridDataSource();
    ~TBLGridDataSource() override;

    bool isEditFormCell(TBLCustomRowNode* node, int col) override;
    QVector<TBLCustomRowNode*> rowsOfTable(int tableIndex) override;
    int colCount() override;
    int colWidth(int col) override;
    void setColWidth(int col, int width) override;
    bool colOption(int col) override;
    int fixedEditCols() override;
    int fixedEditRows() override;
    bool showAsTree() override;
    bool colSizing() override;
    bool rowSizing() override;
    bool colMoving() override;
    bool totalRowAtFooter() override;
    QVariant displayData(TBLCustomRowNode* node, int row, int col) override;
    QVariant nodeDisplayData(TBLCustomRowNode* rowNode, int col) override;
    QVariant editData(TBLCustomRowNode* node, int row, int col) override;
    bool isCellEditable(TBLCustomRowNode* node, int row, int col) override;
    bool setCellData(TBLCustomRowNode* node, int row, int col, const QVariant& value) override;
    bool setNodeExpanded(TBLCustomRowNode* rowNode, bool expanded) override;
    QVariant headerData(int col) override;
    QVariant rowHeaderData(TBLCustomRowNode* node, int row, int col) override;
    QVariant headerFont(int titleRow, int col) override;
    int cellImageIndex(TBLCustomRowNode* node, int row, int col) override;
    int cellImageLayout(TBLCustomRowNode* node, int row, int col) override;
    QFont cellFont(TBLCustomRowNode* node, int row, int col) override;
    Qt::Alignment cellAlignment(TBLCustomRowNode* node, int row, int col) override;
    QColor cellBackColor(TBLCustomRowNode* node, int row, int col) override;
    QColor cellForeColor(TBLCustomRowNode* node, int row, int col) override;
    int cellEditStyle(TBLCustomRowNode* node, int row, int col) override;
    QString cellComment(TBLCustomRowNode* node, int row, int col) override;
    bool setCellComment(TBLCustomRowNode* node, int row, int col, const QVariant& comment) override;
    bool isShowComment(TBLCustomRowNode* node, int row, int col) override;
    int cellMergeValue(TBLCustomRowNode* node, int row, int col) override;
    // False while a merge rule (whose expressions may read a master's fields) or
    // a cell attribute handler can make a cell's merge value read beyond its row.
    bool mergeValuesFollowTheirRow() const;
    TBLField cellField(TBLCustomRowNode* rowNode, int col) override;
    int cellMargin(TBLCustomRowNode* node, int row, int col) override;
    int rowHeight(TBLCustomRowNode* node, int row, int col) override;
    int defaultRowHeight(TBLCustomRowNode* node, int row, int col) override;
    int titleRowHeight(int titleRow) override;
    int cellBoundLine(TBLCustomRowNode* node, int row, int col) override;
    const QVector<int>* visibleColMap() override;
    int titleAlignment(int titleRow, int col) override;
    int gridMargins(int a, int b) override;
    void open() override;
    void close() override;
    void refresh() override;
    void createHeaderRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent) override;
    void createTotalRowNodes(TBLViewNode* viewNode, TBLCustomRowNode* parent) override;
    virtual void setGridSetting(TBLGridSetting* setting);
    // Pairs the table settings with the view nodes by position and binds each to its view.
    virtual void bindGridSetting();
    virtual void updateVisibleCols();
    virtual TBLRecord recordOf(TBLCustomRowNode* rowNode, int col) const;

    void recordInserted(ITBLView* view, int32_t index) override;
    void schemaChanged(ITBLView* view) override;

    // Reject rules of the row's table setting.
    bool isRejectDelete(TBLCustomRowNode* node, int isTree) override;
    bool isRejectInsert(TBLCustomRowNode* node, ITBLView* view, int isBefore, int isTree) override;
    bool isRejectInsertChild(TBLCustomRowNode* node, ITBLView* view, int isBefore, int isTree, int level) override;
    bool isRejectMove(TBLCustomRowNode* node, int isTree, int isMoveUp, int includeChild) override;
    bool isRejectLevel(TBLCustomRowNode* node, int isTree, int isLevelUp, int isFixPos) override;

    // Grid variables of the setting's expressions; contextA is the row node, contextB the column.
    void queryGridVarValue(void* contextA, int contextB, int contextC, XPRVarNode node, void* info) override;

    // Creates the grid setting when there is none, loads the file into it and installs it.
    void loadGridSetting(const QString& fileName);
    TBLGridSetting* gridSetting() const;
    bool isGridSettingLoaded() const;
    void setGridSettingLoaded(bool loaded);
    int fixedCols() const;
    TBXColSetting* colSettingOfColumn(int col) const;
    void initGrid();
    void refreshExpandRows();
    // The row nodes the table view shows, in display order.
    void setVisibleRows(const QVector<TBLCustomRowNode*>& nodes);
    TBLGridCols* gridCols() const;
    TBLGridRows* gridRows() const;

    // Cell addressing: a column number c is position c + fixedCols() of the visible-column map.
    int fieldIndexOfColumn(int col) const;
    TBLTableSetting* tableSettingOf(const TBLViewNode* viewNode) const;
    TBLFieldSetting* fieldSettingOf(const TBLCustomRowNode* node, int index) const;
    TBLFieldSetting* fieldSettingAt(TBLCustomRowNode* parent, int row, int col) const;
    const TBXCellFormat* cellFormatOf(const TBLCustomRowNode* node, int index) const;
    TBLField cellFieldRef(TBLCustomRowNode* node, const TBLFieldSetting* fieldSetting, int col) const;
    TBLField saveFieldRef(TBLCustomRowNode* node, const TBLFieldSetting* fieldSetting, int col) const;
    TBLExpandRowFieldSetting* expandRowFieldSetting(const TBLCustomRowNode* node, int index) const;
    // A data row's value before display decoration; a header or total row's.
    QVariant cellValue(TBLCustomRowNode* node, int col);
    // The same with the column's field setting already found.
    QVariant cellValue(TBLCustomRowNode* node, int col, const TBLFieldSetting* fieldSetting);
    QVariant expandRowCellValue(TBLCustomRowNode* node, int index);
    // The text a cell shows when its value cannot be computed.
    QString invalidValueLabel() const;

    // Conversions between engine fields and cell values. A name beginning with
    // '&' marks a reference field shown and written as text, '#' a look-up field.
    QVariant fieldToVariant(const TBLField& field, const QString& name) const;
    // fieldToVariant(fieldByRef(record, name), name), without a field object for
    // a plain field of the record's table.
    QVariant fieldValue(const TBLRecord& record, const QString& name) const;
    QString lookupText(const TBLField& field) const;
    void variantToField(const TBLField& field, const QVariant& value) const;
    bool writeField(const TBLField& field, const QString& name, const QVariant& value) const;
    // The field a setting's name denotes on the record, without its '&' or '#'.
    static TBLField fieldByRef(const TBLRecord& record, QString name);

    // Grid totals: aggregate variables become engine aggregates over the rows the grid shows.
    void visitNode(XPRNode& node, void* viewNode);
    void prepareTotalRowExpressions(TBLExpandRowNode* totalRow);
    QString aggregateFilter(const TBLViewNode* viewNode) const;
    QString tableAliasFor(const QString& tableName) const;
    TBLViewNode* viewNodeForTable(const QString& tableName) const;
    // The engine's text for an aggregate variable name, over viewNode's table.
    QString gridTotalText(const QString& name, const TBLViewNode* viewNode) const;

    // Sorting of the first table's rows by a model column and the setting's
    // further sort fields; column -1 sorts again by the stored sort state.
    void sortByColumn(int col, bool ascending);
    void applyDefaultSort();
    void reapplySort();
    // Leaves both unchanged when no column is the primary key.
    void primarySortColumn(int& col, bool& ascending) const;
    void buildSortKeys(int col, bool ascending);
    // Raises "Invalid Sequencing Field Name [text]" for a malformed entry.
    static QVector<TBLSortFieldEntry> parseSortFieldNames(const QString& text);
    const QVector<TBLFieldSetting*>& sortKeys() const;
    bool isSorting() const;

    // The model column that shows column setting position, -1 when none shows it.
    int viewColumnOf(int position) const;
    // Total rows of the table setting of the last top-level view.
    int footerRowCount() const;

    // Font cache, for the fore colour of the latest font computed per cell.
    QVariant cachedFontEntry(const TBLCustomRowNode* node, int index) const;
    void trimFontCache();
    int fontCacheSize() const;

protected:
    explicit TBLGridDataSource(TBLGridDataSourcePrivate* dd);

    // Also not where a master's total counts the rows under it.
    bool placesInsertedRow(const TBLViewNode* viewNode, const TBLCustomRowNode* parent) const override;
    void rowsTakenOut(const QVector<TBLCustomRowNode*>& rows) override;

    // Cell triggers repaint cells when engine data change: field triggers per
    // column and field schema, macro triggers per shown cell and expression item.
    virtual void setUpFieldTriggers();
    virtual void setUpRowTriggers(TBLGridRow* row);
    void addFieldTriggers(TBLGridCol* col, int tableIndex, const XPRParserItem& item);
    // Errors of the evaluator go to the caller.
    void addRecordMacroTrigger(const TBLRecord& record, TBLGridRow* row, TBLGridCol* col, const QString& text);
    // An expression the engine rejects gets no trigger.
    void addTableMacroTrigger(const TBLTable& table, TBLGridRow* row, TBLGridCol* col, const QString& text);

private:
    Q_DISABLE_COPY(TBLGridDataSource)
    friend class TBLGridRows;
    TBLGridDataSourcePrivate* d_func() const;
    bool resolveCell(TBLGridCell& cell, TBLCustomRowNode* parent, int row, int col, bool nullParentIsRoot) const;
    const TBLField& fieldOfCell(TBLGridCell& cell) const;
    // The cell's rule list, found once per cell.
    TBXCustomGridRules* cellRules(TBLGridCell& cell) const;
    template <class Rule>
    Rule* matchCellRule(TBLGridCell& cell, int kind, bool needRecord = true) const;
    QVariant fireCellAttribute(TBLGridCell& cell, int role, const QVariant& value);
    // recordOf(node, col), held in held unless the row's own can be lent.
    const TBLRecord& rowRecord(TBLCustomRowNode* node, int col, TBLRecord& held) const;
    // cellValue of the column whose column-setting index is known.
    QVariant cellValueAt(TBLCustomRowNode* node, int col, const TBLFieldSetting* fieldSetting, int index);
    // fieldValue, with the plain field's position kept in slot between reads.
    QVariant fieldValue(const TBLRecord& record, const QString& name, TBLFieldSlot* slot) const;
    // The value of record's plain field at index, whose field schema is schema, into value.
    void valueAt(const TBLRecord& record, int index, const TBLFieldSchema& schema, QVariant& value) const;
    void fireDisplayHandlers(TBLGridCell& cell, QVariant& value);
    // The value of a record row's cell that shows a plain field of the row's
    // record, read by position, and its field setting, when no rule kind the
    // display matches and no display handler could make it show otherwise and
    // the column's slot knows the field; false, with nothing read, for any
    // other cell. Asked of the base class only, whose cells no override changes.
    bool plainCellValue(TBLCustomRowNode* node, int col, QVariant& value, const TBLFieldSetting*& fieldSetting);
    // displayData into value, for a cell the short way does not read.
    void fullDisplayData(TBLCustomRowNode* parent, int row, int col, QVariant& value);
    bool isRejected(TBLCustomRowNode* node, int kind);
    void restoreCollapsedRows();
    void clearFontCache();
    void sortRows(int col);
    TBLTableSetting* firstTableSetting() const;
    TBLTable firstTable() const;
    int clickedValueKind(const TBLFieldSetting* field) const;
};

#endif
