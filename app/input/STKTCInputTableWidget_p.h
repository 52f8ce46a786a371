#ifndef APP_STKTCINPUTTABLEWIDGET_P_H
#define APP_STKTCINPUTTABLEWIDGET_P_H

// The input table widget's private parts, shared by its sources.

#include "STKTCInputTableWidget.h"

#include <QAction>
#include <QColorDialog>
#include <QCursor>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <utility>

#include "STKTCBatchScope.h"
#include "STKTCCellColorStore.h"
#include "STKTCChangedRows.h"
#include "STKTCCommandLog.h"
#include "STKTCDetailTableLogCommand.h"
#include "STKTCElementGuard.h"
#include "STKTCGridDetailDataSource.h"
#include "STKTCInputGridRows.h"
#include "STKTCInputTableCommands.h"
#include "STKTCInputTableDelegate.h"
#include "STKTCMainFormIntf.h"
#include "STKTCProject.h"
#include "STKTCDataUpdater.h"
#include "STKTCDetailLookup.h"
#include "STKTCPrompt.h"
#include "STKTCTableChoice.h"
#include "STKTCTableDataManager.h"
#include "TBLDataSource.h"
#include "TBLField.h"
#include "TBLModel.h"
#include "TBXException.h"
#include "TBLGridDataSource.h"
#include "TBLGridDataSourceModel.h"
#include "TBLRowNode.h"
#include "TBLTable.h"
#include "TBLTableSchema.h"
#include "TBLTableView.h"
#include "TBLView.h"

namespace stktcinput {

inline bool isElementRow(const TBLRecord& rec)
{
    return rec.fieldCount() > 0 && rec.field(0).fieldName() == QLatin1String("ElementID");
}

// The row arithmetic of the widget: the edited record stands first in the
// selection while its cell is checked and closed.
class WidgetRows : public STKTCInputGridRows
{
public:
    WidgetRows(STKTCMainFormIntf* mainForm, TBLTableView* grid, STKTCInputTableWidget* widget)
        : STKTCInputGridRows(mainForm, grid), m_widget(widget)
    {
    }
    QList<TBLRecord> getSelectedRecords() const override
    {
        return m_edited.isEmpty() ? STKTCInputGridRows::getSelectedRecords() : m_edited;
    }
    void addRow(int kind) override { m_widget->addRow(kind); }

    QList<TBLRecord> m_edited;

private:
    STKTCInputTableWidget* m_widget;
};

} // namespace stktcinput

class STKTCInputTableWidgetPrivate
{
public:
    STKTCInputTableWidget* q;
    STKTCMainFormIntf* mainForm;
    QSplitter* splitter = nullptr;
    TBLTableView* grid = nullptr;
    TBLGridDataSourceModel* model = nullptr;
    TBLGridDataSource* source = nullptr;
    int resets = 0;
    std::unique_ptr<stktcinput::WidgetRows> rows;
    std::unique_ptr<STKTCInputTableCommands> commands;
    std::unique_ptr<STKTCDetailTableLogCommand> logCommand;
    // Open from an accepted commit until its editor has closed.
    std::unique_ptr<STKTCBatchScope> editBatch;
    // The committed text is what the cell holds already: its closing does nothing.
    bool unchangedEdit = false;
    // The rows changed since the last broadcast: where an undo leaves the view.
    STKTCChangedRows changes;
    STKTCFormulaCellEvent formulaEvent;
    QMenu* menu = nullptr;
    QAction* copyAction = nullptr;
    QAction* cutAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* addComponentAction = nullptr;
    int clipboardMode = -1;
    QList<TBLRecord> copiedRecords;
    int copiedFloorId = -1;
    int clipboardElementType = -1;
    TBLRecord cutBuffer;
    TBLRecord cutSource;
    STKTCProject* project() const { return mainForm ? mainForm->getProject() : nullptr; }
    TBLTable table(const QString& name) const { return rows->projectTable(name); }
    STKTCCommandLog* log() const
    {
        STKTCProject* p = project();
        return p ? STKTCCommandLog::instance(p->getProjectModel(), false) : nullptr;
    }
    // What a closing cell sets off may rebuild the grid's rows (a size from the
    // dictionaries, the row added after the last): the current cell goes back
    // to the edited one, so that the key goes on from there as after any edit.
    void keepEditedCell(const TBLRecord& rec, int column, int resetsBefore, int scrolledTo) const
    {
        if (resets == resetsBefore)
            return;
        // Rows come and go below the edited one only: the view stays where it was.
        grid->verticalScrollBar()->setValue(scrolledTo);
        // A rebuild still pending would drop the cell again as soon as it is set.
        if (source) {
            source->beginUpdate();
            source->endUpdate();
        }
        const QModelIndex cell = grid->indexOfRecord(rec, column);
        if (cell.isValid() && grid->currentIndex() != cell)
            grid->setCurrentIndex(cell);
    }
    void beginEditBatch()
    {
        editBatch.reset();
        editBatch.reset(new STKTCBatchScope(log()));
    }
    TBLRecord recordOf(const QModelIndex& index) const
    {
        TBLCustomRowNode* node = model ? model->nodeOfIndex(index) : nullptr;
        return node ? node->record() : TBLRecord();
    }
    void info(const char* text) const
    {
        STKTCPrompt::instance()->information(q, QStringLiteral("提示"), QString::fromUtf8(text));
    }
    bool hasChildren(int id) const
    {
        return !STKTCDetailLookup::splitPlates(table(QStringLiteral("Detail")), id).isEmpty();
    }
    void refresh() const
    {
        if (!mainForm)
            return;
        mainForm->notifyStateListeners(StateElementTypeSelected, rows->currentFloorId(), rows->currentElementType());
        mainForm->notifyStateListeners(StateElementsEdited, 0, 0);
    }
    // Below a welded section and its split plates, never between them.
    int insertPosition(const TBLRecord& target) const
    {
        int position = target.index() + 1;
        if (stktcinput::isElementRow(target))
            return position;
        const int pid = target.asInteger(QStringLiteral("pID"));
        const int parent = pid > 0 ? pid : target.id();
        const QList<TBLRecord> children = STKTCDetailLookup::splitPlates(table(QStringLiteral("Detail")), parent);
        if (!children.isEmpty())
            position = children.last().index() + 1;
        return position;
    }
    // The grid shows the rows of the choice made now, once per change of it.
    void showChoice(STKTCTableChoice::Parts parts);
    // The grid's views made for the choice: live, they follow its rows from then on.
    void assignShownViews();
    // A choice without elements has no views: they are made when one comes.
    void showNewElements();
    bool showsViews = false;
    void moveSelection(bool up);
    void watchTables()
    {
        changes.watch(table(QStringLiteral("Element")), table(QStringLiteral("Detail")),
                      table(QStringLiteral("CellColor")));
    }
    // The record's row current, centred and selected: whole after a paste; after an
    // undo or redo only its cell, as a typed value leaves it, so that the
    // column header and the rest of the row do not repaint for it.
    enum class Selected { Row, Cell };
    void showRow(const TBLRecord& record, Selected selected) const;
    void afterUndo(const STKTCChangedRows::Changes& changed);
    void selectAlone(const TBLRecord& record) const;
    void keepCursor(const TBLRecord& record, int column, const QItemSelection& selected) const;
    void selectMovedCell(const QModelIndex& index, const QString& direction, int offset) const;
    void repaint() const
    {
        grid->updateHeaders();
        grid->viewport()->update();
    }

    // The constructor's parts. The command log is the project's, started on its
    // elements and details; null without a project.
    STKTCCommandLog* startCommandLog() const;
    void bindDataSource(STKTCCommandLog* log);
    void buildContextMenu(QObject* delegate);
};

#endif
