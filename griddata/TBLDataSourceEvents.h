#ifndef GRIDDATA_TBLDATASOURCEEVENTS_H
#define GRIDDATA_TBLDATASOURCEEVENTS_H

// The application's hooks into a data source. Each handler has one operation
// whose last argument is the handled flag; a firing calls the handlers of a
// list in order and stops at the first that sets it.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

#include "TBLCommand.h"
#include "TBLField.h"
#include "TBLRecord.h"
#include "TBLView.h"

class TBLCustomRowNode;

// One cell as the table view hands it to the handlers.
struct TBLCellPos
{
    TBLCustomRowNode* node = nullptr;
    int col = 0;
    TBLField field;
    TBLRecord record;
};

// A rectangle of cells: its first and last rows and its data columns.
struct TBLCellRange
{
    TBLCustomRowNode* firstNode = nullptr;
    TBLCustomRowNode* lastNode = nullptr;
    QList<int> cols;
};

// Display and edit values of a cell.
class TBLCellValueEvent
{
public:
    virtual ~TBLCellValueEvent() = default;
    virtual void cellValue(TBLCustomRowNode* node, int col, const TBLField& field, const TBLRecord& record,
                           QVariant& value, bool& handled) = 0;
};

// Before and after a sort by a column; stop cancels the sort.
class TBLSortEvent
{
public:
    virtual ~TBLSortEvent() = default;
    virtual void sortEvent(int col, bool ascending, bool& stop) = 0;
};

class TBLCanRangeFillEvent
{
public:
    virtual ~TBLCanRangeFillEvent() = default;
    virtual void canRangeFill(const TBLCellRange* range, bool& allowed, bool& handled) = 0;
};

class TBLRangeFillEvent
{
public:
    virtual ~TBLRangeFillEvent() = default;
    virtual void rangeFill(const TBLCellRange& first, const TBLCellRange& second, bool& handled) = 0;
};

class TBLEditableEvent
{
public:
    virtual ~TBLEditableEvent() = default;
    virtual void cellEditable(TBLCustomRowNode* node, int col, const TBLField& field, const TBLRecord& record,
                              bool& editable, bool& handled) = 0;
};

// The write of an edited value; result is what the write answers when handled.
class TBLSetCellDataEvent
{
public:
    virtual ~TBLSetCellDataEvent() = default;
    virtual void setCellData(TBLCustomRowNode* node, int col, const TBLField& saveField, const TBLRecord& record,
                             QVariant& value, bool& result, bool& handled) = 0;
};

// Cell attributes by item role; also the store of cell comments.
class TBLQueryCellAttributeEvent
{
public:
    virtual ~TBLQueryCellAttributeEvent() = default;
    virtual void queryCellAttribute(TBLCustomRowNode* node, int col, const TBLField& field, const TBLRecord& record,
                                    int role, QVariant& value, bool& handled) = 0;
    // Whether the handler may change what the role answers. A handler that
    // leaves merge values alone lets a view keep them across a commit.
    virtual bool mayAnswer(int role) const
    {
        Q_UNUSED(role);
        return true;
    }
};

// The logging of a changed cell value with the engine's command of the change.
class TBLLogCommandEvent
{
public:
    virtual ~TBLLogCommandEvent() = default;
    virtual void logCommand(TBLCustomRowNode* node, int col, const QVariant& oldValue, const QVariant& newValue,
                            const TBLCommand& command, bool& handled) = 0;
};

class TBLSetNodeExpandedEvent
{
public:
    virtual ~TBLSetNodeExpandedEvent() = default;
    virtual void setNodeExpanded(TBLCustomRowNode* node, bool expanded, bool& handled) = 0;
};

// An engine error of a write; message may be replaced.
class TBLSetCellDataErrorEvent
{
public:
    virtual ~TBLSetCellDataErrorEvent() = default;
    virtual void setCellDataError(TBLCustomRowNode* node, int col, const TBLField& saveField, const TBLRecord& record,
                                  int errorCode, QString& message, bool& handled) = 0;
};

// A row's state around a refresh: true expanded, false collapsed.
class TBLRowStateEvent
{
public:
    virtual ~TBLRowStateEvent() = default;
    virtual void rowState(const TBLRecord& record, bool& state, bool& handled) = 0;
};

class TBLBeforeMoveCurrentEvent
{
public:
    virtual ~TBLBeforeMoveCurrentEvent() = default;
    virtual void beforeMoveCurrent(const TBLCellPos& oldPos, const TBLCellPos& newPos, int reason, bool* canMove,
                                   bool& handled) = 0;
};

class TBLAfterMoveCurrentEvent
{
public:
    virtual ~TBLAfterMoveCurrentEvent() = default;
    virtual void afterMoveCurrent(const TBLCellPos& oldPos, const TBLCellPos& newPos, int reason, bool& handled) = 0;
};

class TBLCanDragEvent
{
public:
    virtual ~TBLCanDragEvent() = default;
    virtual void canDrag(const QVector<TBLCustomRowNode*>& nodes, bool& result, bool& handled) = 0;
};

// Drops carry the handles of the dragged row nodes.
class TBLCanDropEvent
{
public:
    virtual ~TBLCanDropEvent() = default;
    virtual void canDrop(const QVector<qint32>& handles, TBLCustomRowNode* target, bool& accept, bool& handled) = 0;
};

class TBLDropEvent
{
public:
    virtual ~TBLDropEvent() = default;
    virtual void drop(const QVector<qint32>& handles, TBLCustomRowNode* target, bool& handled) = 0;
};

// A new record row during a build; expanded may be changed.
class TBLRowCreatedEvent
{
public:
    virtual ~TBLRowCreatedEvent() = default;
    virtual void rowCreated(TBLCustomRowNode* node, bool& expanded, bool& handled) = 0;
};

// Calls the handlers of a list in order until one reports handled; answers whether one did.
template <class Handler, class Call>
bool fireHandlers(const std::vector<Handler*>& handlers, Call call)
{
    bool handled = false;
    // A copy, so a handler may add or remove handlers of the list it is called from.
    const std::vector<Handler*> copy = handlers;
    for (Handler* h : copy) {
        call(h, handled);
        if (handled)
            return true;
    }
    return false;
}

// Asked by the engine before a structural edit of a row; true rejects it.
class ITBLRuleMatcherEvent
{
public:
    virtual bool isRejectDelete(TBLCustomRowNode* node, int isTree) = 0;
    // The view is handed over: the operation releases it.
    virtual bool isRejectInsert(TBLCustomRowNode* node, ITBLView* view, int isBefore, int isTree) = 0;
    virtual bool isRejectInsertChild(TBLCustomRowNode* node, ITBLView* view, int isBefore, int isTree, int level) = 0;
    virtual bool isRejectMove(TBLCustomRowNode* node, int isTree, int isMoveUp, int includeChild) = 0;
    virtual bool isRejectLevel(TBLCustomRowNode* node, int isTree, int isLevelUp, int isFixPos) = 0;

protected:
    ~ITBLRuleMatcherEvent() = default;
};

#endif
